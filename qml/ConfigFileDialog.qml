import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Dialogs 1.3
import QtQuick.Window 2.12

// A dialog for a configuration file; the window loads one for saving and one for recalling when its
// button is first clicked, sets its title and selectExisting, and hands it the saves back end, the
// folder to open in, itself as the window to open over and the root back end.
FileDialog {
    id: configFileDialog

    // The saves dialog back end, which tells the file the user named.
    property QtObject saves: null
    // The window the dialog opens over: centred on it, at a size relative to it.
    property QtObject over: null
    // The root back end, which tells where a dialog goes.
    property QtObject app: null

    // The window's overlay keeps the clicks and keys from what lies under the dialog; the window is
    // not blocked, so that closing it always ends the program.
    modality: Qt.NonModal
    nameFilters: [qsTr("Configuration files (*.cfg)")]
    defaultSuffix: "cfg"

    // Opens centred over the window, at a size relative to it (Qt's own dialog would take the size it
    // last had), with room for the file list's rows and the whole filter, within the screen's
    // available area. Its path field holds typed, the text the user typed there before, when given.
    function openOver(typed) {
        if (over !== null) {
            openingWidth = Math.min(over.width, Math.max(480, Math.round(over.width * 0.6)))
            width = openingWidth
            height = Math.min(over.height, Math.max(360, Math.round(over.height * 0.7)))
        }
        // Qt's own dialog keeps what was typed into its path field last time; it opens showing the
        // folder, as its field does until the user types.
        var field = pathField()
        if (field !== null) {
            watchPath(field)
            takePathKeys(field)
            field.text = typed !== undefined ? typed : urlToPath(folder)
        }
        pathEdited = typed !== undefined
        takeChooseButton()
        open()
        // Its window takes the keys: a dialog that does not block the window is not made active by
        // itself.
        if (pathKeys !== null) {
            pathKeys.activateWindow()
        }
        // Placed once it is shown: until the dialog has its window, a position would move its
        // content within it.
        place()
        fitColumns()
    }

    // Centred over the window, within the screen's available area.
    function place() {
        if (over === null || app === null) {
            return
        }
        var spot = app.dialogPlace(over, width, height, isWindow)
        width = spot.width
        height = spot.height
        x = spot.x
        y = spot.y
    }

    // Qt's own dialog lists each file's name, type, size, modified and accessed time, sizing the
    // columns to the rows but not to their titles, so that titles are cut and the last columns lie
    // beyond the list's edge. The list shows the name, size and modified time: the type (the filter's
    // own) and the accessed time are hidden; size and modified time are as wide as their widest row
    // and their title, and the name takes the rest. Where the names need more, the dialog widens, up
    // to the window's width (or its own, when larger) within the screen; longer names are cut at
    // their end. Again whenever the rows or the list's width change.
    property Item fileList: null
    property int openingWidth: 0
    property TextMetrics titleMetrics: TextMetrics {}
    function fitColumns() {
        if (fileList === null) {
            fileList = findItem(configFileDialog.contentItem, function(item) {
                return typeof item.getColumn === "function" && item.rowCount !== undefined
                       && item.viewport !== undefined && item.flickableItem !== undefined
            })
            if (fileList === null) {
                return
            }
            fileList.getColumn(1).visible = false
            fileList.getColumn(4).visible = false
            fileList.rowCountChanged.connect(refit)
            fileList.flickableItem.contentItem.childrenChanged.connect(refit)
            fileList.viewport.widthChanged.connect(refit)
            fileList.clicked.connect(markPathPut)
            fileList.modelChanged.connect(listAnyCase)
            listAnyCase()
        }
        fitRows()
    }

    // The list's filter matches ".cfg" in any case, as a save takes it: "Show.CFG" is listed too.
    // Qt's own dialog makes its list's model when it is first shown.
    function listAnyCase() {
        if (fileList.model) {
            fileList.model.caseSensitive = false
        }
    }

    // Once for every change that comes in the same turn of the event loop.
    function refit() {
        Qt.callLater(fitRows)
    }

    // The list's rows and the path field go after the dialog's functions.
    Component.onDestruction: {
        if (fileList !== null) {
            fileList.rowCountChanged.disconnect(refit)
            fileList.flickableItem.contentItem.childrenChanged.disconnect(refit)
            fileList.viewport.widthChanged.disconnect(refit)
            fileList.clicked.disconnect(markPathPut)
            fileList.modelChanged.disconnect(listAnyCase)
        }
        if (pathInput !== null) {
            pathInput.textEdited.disconnect(markPathEdited)
        }
        if (pathKeys !== null) {
            pathKeys.destroy()
        }
    }

    function titleWidth(column) {
        titleMetrics.text = column.title
        // The header's margins (12 before a title aligned left, 8 after one aligned right), and room
        // for rounding.
        return Math.ceil(titleMetrics.advanceWidth) + 16
    }

    // A column's width follows its rows only where it has rows in sight; the width is whole pixels,
    // the rows' widths not (a pixel more keeps them whole).
    function fitToRows(column) {
        column.width = titleWidth(column)
        column.resizeToContents()
        column.width = Math.max(column.width + 1, titleWidth(column))
    }

    function fitRows() {
        if (fileList === null || !visible) {
            return
        }
        var names = fileList.getColumn(0)
        var sizes = fileList.getColumn(2)
        var times = fileList.getColumn(3)
        fitToRows(sizes)
        fitToRows(times)
        fitToRows(names)
        var room = Math.floor(fileList.viewport.width) - sizes.width - times.width
        var widest = over !== null ? Math.max(over.width, openingWidth) : width
        if (names.width > room && width < widest) {
            width = Math.min(widest, width + names.width - room)
            place()
            room = Math.floor(fileList.viewport.width) - sizes.width - times.width
        }
        names.width = Math.max(titleWidth(names), room)
    }

    // The file the user named (typed into the path field or picked), as a URL; empty when none.
    function chosenFile() {
        return saves.chosenFile(fileUrl, typedPath(), folder, !selectExisting)
    }

    // The folder that the path field names, as a URL: the folder shown only when the user typed it;
    // for a save also the folder the name with .cfg added names; empty when none.
    function typedFolder() {
        return saves.typedFolder(typedPath(), folder, pathEdited, !selectExisting)
    }

    // Qt's own dialog's Save or Open button goes into the folder of its list's current row, which
    // outlives a change of folder (nothing is shown selected in the new folder); a save otherwise
    // takes the path field as Return there does, which resolves a name within the process's working
    // folder, and an open only the list's selection. It is hidden, and the dialog's own button, of
    // the same text, takes its place (choose).
    property Item chooseButton: null
    property Component chooseButtonComponent: Component {
        Button {
            // Qt's own button, whose text it shows.
            property Item replaced: null
            objectName: "chooseButton"
            text: replaced !== null ? replaced.text : ""
            onClicked: configFileDialog.choose()
        }
    }

    // Qt's own button is the last of its bottom row, the row of the filter box.
    function takeChooseButton() {
        if (chooseButton !== null) {
            return
        }
        var filter = findItem(configFileDialog.contentItem, function(item) {
            return item.currentText !== undefined && item.textRole !== undefined
        })
        var row = filter !== null ? filter.parent : null
        var qtButton = row !== null ? row.children[row.children.length - 1] : null
        if (qtButton === null || typeof qtButton.clicked !== "function" || qtButton.text === undefined) {
            return
        }
        qtButton.visible = false
        chooseButton = chooseButtonComponent.createObject(row, { replaced: qtButton })
    }

    // Qt's own path field takes Return and Enter as its own: it resolves a name within the process's
    // working folder, and goes into the folder of a path it cannot take. Here they do what Save or
    // Open does (choose): a shortcut of the field's window, which comes before the field's own keys,
    // while the field has the focus. Made in the field, which lies in the dialog's window.
    property Item pathKeys: null
    property Component pathKeysComponent: Component {
        Item {
            // The path field.
            property Item field: null

            // Makes the dialog's window the one that takes the keys.
            function activateWindow() {
                if (Window.window !== null) {
                    Window.window.requestActivate()
                }
            }

            Shortcut {
                sequences: ["Return", "Enter"]
                enabled: field !== null && field.activeFocus
                onActivated: configFileDialog.choose()
            }
        }
    }

    function takePathKeys(field) {
        if (pathKeys === null) {
            pathKeys = pathKeysComponent.createObject(field, { field: field })
        }
    }

    // Save or Open, and Return or Enter in the path field. A row the user picked in the folder
    // shown, with nothing typed into the path field since, is entered when it is a folder and taken
    // when it is a file. Otherwise a folder that the field names is entered, and anything else is
    // taken as the file the field names, within the folder shown (chosenFile); where that is no
    // file, the window says why.
    function choose() {
        var rows = fileList !== null ? fileList.model : null
        var row = pickedRow()
        configFileDialog.clearSelection()
        if (row >= 0 && !pathEdited) {
            if (rows.isFolder(row)) {
                folder = rows.get(row, "fileURL")
                return
            }
            // Shown in the field as a click on the row shows it, for the dialog to open with again.
            pathField().text = rows.get(row, "filePath")
            configFileDialog.addSelection(rows.get(row, "fileURL"))
        } else {
            var entered = saves.typedFolder(typedPath(), folder, pathEdited, false)
            if (entered.toString() !== "") {
                enter(entered)
                return
            }
        }
        configFileDialog.accept()
    }

    // Shows the folder, its path in the field as the dialog puts it (also when it is the folder
    // shown already).
    function enter(url) {
        folder = url
        pathField().text = urlToPath(url)
        pathEdited = false
    }

    // The row picked in the list (Qt's own selection, cleared with each folder shown); -1 when none.
    function pickedRow() {
        var picked = -1
        if (fileList !== null && fileList.model) {
            fileList.selection.forEach(function(row) {
                if (row < fileList.model.count) {
                    picked = row
                }
            })
        }
        return picked
    }

    // Whether the user typed into the path field since the dialog put its text there (on opening,
    // with each folder it shows and with each row clicked): until then, the field holds the folder
    // shown or the row's path.
    property bool pathEdited: false
    // The field's text input, which tells the user's edits apart from the dialog's.
    property Item pathInput: null
    function watchPath(field) {
        if (pathInput !== null) {
            return
        }
        pathInput = findItem(field, function(item) {
            return item !== field && typeof item.textEdited === "function"
        })
        if (pathInput !== null) {
            pathInput.textEdited.connect(markPathEdited)
        }
    }

    function markPathEdited() {
        pathEdited = true
    }

    function markPathPut() {
        pathEdited = false
    }

    onFolderChanged: {
        pathEdited = false
        if (fileList !== null) {
            fileList.selection.clear()
        }
    }

    // The text of the path field of Qt's own dialog; a platform dialog has no such field and names
    // its file itself.
    function typedPath() {
        var field = pathField()
        return field !== null ? field.text : ""
    }

    function pathField() {
        return findItem(configFileDialog.contentItem, function(item) {
            return item.placeholderText !== undefined && item.text !== undefined
        })
    }

    // The first item at or below item that is what is sought; null when none is.
    function findItem(item, sought) {
        if (item === undefined || item === null) {
            return null
        }
        if (sought(item)) {
            return item
        }
        for (var i = 0; i < item.children.length; ++i) {
            var found = findItem(item.children[i], sought)
            if (found !== null) {
                return found
            }
        }
        return null
    }
}
