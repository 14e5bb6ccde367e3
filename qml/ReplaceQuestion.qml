import QtQuick 2.12

// The question the window asks before a save replaces a file that is there: Replace accepts, Cancel
// (which has the focus, so that Enter alone replaces nothing) and Escape reject. The window loads it
// when it first asks, and hands it itself as the window to open over and the root back end.
CorvoMessageDialog {
    title: qsTr("Corvo GUI")
    acceptText: qsTr("Replace")
    rejectText: qsTr("Cancel")
    rejectFocused: true

    // Asks about the file of that name.
    function ask(name) {
        text = qsTr("%1 already exists.\nDo you want to replace it?").arg(name)
        show()
    }
}
