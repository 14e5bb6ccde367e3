import QtQuick 2.12

// The window's error dialog, with its OK button; the window loads it when it first tells an error,
// and hands it itself as the window to open over and the root back end, which tells where a dialog
// goes.
CorvoMessageDialog {
    title: qsTr("Corvo GUI")

    // Shows the text, centred over the window.
    function tell(message) {
        text = message
        show()
    }
}
