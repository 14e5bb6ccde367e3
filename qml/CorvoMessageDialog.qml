import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Dialogs 1.3
import QtQuick.Window 2.12

// A message in a dialog of its own, in the look of Qt's own dialogs (as the file dialogs): a warning
// icon, the text in bold and, at the bottom right, the reject button (when it has a text) left of the
// accept button. The text wraps anywhere a word does not fit; where the dialog is lower than the text
// needs, the text scrolls and the buttons stay in sight. Opened centred over the window, within the
// screen's available area (the root back end's dialogPlace), at the size the text needs, no wider
// than the window. Keys: Tab, Shift+Tab, Left and Right move between the buttons; Enter, Return and
// Space press the one that has the focus; Escape rejects, and so does closing the dialog's window
// (the window manager's close button) while it is shown. The dialog closes as either button is
// pressed, and tells which by accepted or rejected. It does not block the window it opens over, whose
// overlay keeps the clicks and keys from what lies under it, so that closing that window always
// reaches it.
Dialog {
    id: dialog

    modality: Qt.NonModal

    // The window the dialog opens centred over.
    property QtObject over: null
    // The root back end, which tells where a dialog goes.
    property QtObject app: null
    property string text: ""
    property string acceptText: qsTr("OK")
    // No reject button when empty.
    property string rejectText: ""
    // Whether the reject button has the focus when the dialog opens (else the accept button).
    property bool rejectFocused: false

    readonly property real outerSpacing: 12
    readonly property real spacing: 6
    // The width the dialog takes where it fits: the text on as few lines as the window's width allows.
    readonly property real naturalWidth: Math.ceil(Math.max(
        Math.min(label.implicitWidth + textMargin, over !== null ? over.width : Infinity),
        buttons.width + 2 * outerSpacing))
    // The height the text needs at the dialog's width, as last placed.
    property real naturalHeight: 0
    // Beside the text: the margins, and the icon with its spacing.
    readonly property real textMargin: icon.width + spacing + 2 * outerSpacing

    // Shows the dialog, centred over the window, with the focus on its first button and its window
    // taking the keys (a dialog that does not block the window is not made active by itself).
    function show() {
        open()
        var first = rejectFocused && rejectText !== "" ? rejectButton : acceptButton
        first.forceActiveFocus()
        if (isWindow && content.Window.window !== null) {
            content.Window.window.requestActivate()
        }
        place()
    }

    // The dialog's height where the text lies on that width.
    function heightAt(dialogWidth) {
        measure.width = Math.max(1, dialogWidth - textMargin)
        return Math.ceil(2 * outerSpacing + Math.max(icon.height, measure.height) + 2 * spacing + buttons.height)
    }

    // Placed once it is shown (until the dialog has its window, a position would move its content
    // within it), and again whenever the size its text needs changes: the width first, then the
    // height the text needs at that width, in one go (a geometry set while the window system has not
    // yet taken the one before can be lost).
    function place() {
        if (over === null || app === null || !visible) {
            return
        }
        naturalHeight = heightAt(app.dialogPlace(over, naturalWidth, 1, isWindow).width)
        var spot = app.dialogPlace(over, naturalWidth, naturalHeight, isWindow)
        // Only a change is set: each set asks the window system for a new geometry.
        if (width !== spot.width) {
            width = spot.width
        }
        if (height !== spot.height) {
            height = spot.height
        }
        if (x !== spot.x) {
            x = spot.x
        }
        if (y !== spot.y) {
            y = spot.y
        }
    }

    onNaturalWidthChanged: place()
    onTextChanged: place()

    // The text laid out unseen at the width it would have, for the height it needs there.
    property Text measure: Text {
        visible: false
        text: dialog.text
        font: label.font
        wrapMode: label.wrapMode
    }

    contentItem: FocusScope {
        id: content

        // Small, so that the dialog's window is not held at the size of its first text.
        implicitWidth: buttons.width + 2 * dialog.outerSpacing
        implicitHeight: buttons.height + 2 * dialog.outerSpacing

        // Qt's dialog would only hide its window. A dialog without a window of its own lies in the
        // window it opens over, whose closing is not its own. Hidden, its window closes as the
        // program ends (a window that refuses would keep the program running).
        Connections {
            target: dialog.isWindow ? content.Window.window : null
            function onClosing(close) {
                if (dialog.visible) {
                    close.accepted = false
                    dialog.reject()
                }
            }
        }

        Keys.onPressed: {
            switch (event.key) {
            case Qt.Key_Escape:
            case Qt.Key_Back:
                dialog.reject()
                break
            case Qt.Key_Enter:
            case Qt.Key_Return:
                if (rejectButton.activeFocus) {
                    dialog.reject()
                } else {
                    dialog.accept()
                }
                break
            case Qt.Key_Left:
            case Qt.Key_Right:
                var other = rejectButton.activeFocus ? acceptButton : rejectButton
                if (other.visible) {
                    other.forceActiveFocus()
                }
                break
            default:
                return
            }
            event.accepted = true
        }

        Rectangle {
            anchors.fill: parent
            color: palette.window

            SystemPalette {
                id: palette
            }

            Image {
                id: icon
                x: dialog.outerSpacing
                y: dialog.outerSpacing
                width: 32
                height: 32
                source: "qrc:/DialogWarning.svg"
                sourceSize: Qt.size(width, height)
            }

            ScrollView {
                id: textArea
                objectName: "dialogTextArea"
                anchors {
                    left: icon.right
                    leftMargin: dialog.spacing
                    right: parent.right
                    rightMargin: dialog.outerSpacing
                    top: parent.top
                    topMargin: dialog.outerSpacing
                    bottom: buttons.top
                    bottomMargin: 2 * dialog.spacing
                }
                horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff
                frameVisible: false

                Text {
                    id: label
                    objectName: "dialogText"
                    width: textArea.viewport.width
                    text: dialog.text
                    color: palette.windowText
                    font.bold: true
                    // Anywhere a word does not fit: a long file name has no spaces to wrap at.
                    wrapMode: Text.Wrap
                }
            }

            Row {
                id: buttons
                anchors {
                    right: parent.right
                    bottom: parent.bottom
                    margins: dialog.outerSpacing
                }
                spacing: dialog.spacing

                Button {
                    id: rejectButton
                    objectName: "rejectButton"
                    visible: dialog.rejectText !== ""
                    text: dialog.rejectText
                    onClicked: dialog.reject()
                }

                Button {
                    id: acceptButton
                    objectName: "acceptButton"
                    text: dialog.acceptText
                    onClicked: dialog.accept()
                }
            }
        }
    }
}
