import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Window 2.12

// A button that shows the current entry of a list of texts and opens a grid of all entries in a
// modal popup. A choice sets currentIndex and emits activated; a new currentIndexSource (the value
// from the model) sets currentIndex and emits activatedBySource. In the open popup the keys move a
// highlight from the current entry (Up and Down by a row, Left and Right by an entry), Enter and
// Return choose the highlighted entry, and Escape closes the popup choosing nothing.
// Tab and Shift+Tab stop at the box, which then shows a frame; there Space, Enter, Return and
// Alt+Down open the popup, and once it closes the box has the focus again.
Item {
    id: combo

    property var model: []
    property int currentIndex: -1
    property int currentIndexSource: -1
    property int columns: 1
    property string noSelectionText: ""
    property real itemWidth: width
    property real itemHeight: height
    readonly property real globalScale: Styles.globalScaleOf(Window.window)
    readonly property int count: model ? model.length : 0
    readonly property string currentText: currentIndex >= 0 && currentIndex < count ? String(model[currentIndex])
                                                                                     : noSelectionText
    readonly property bool popupOpen: popup.opened
    // The frame of a focused box shows (also while the popup it opened is open).
    readonly property bool focusShown: activeFocus || popup.refocusBox

    // Where the box's top-left corner falls in the window: the sum of its own and its ancestors'
    // places, so that the binding follows every move of the layout.
    readonly property point windowPosition: {
        var x = 0
        var y = 0
        for (var item = combo; item !== null; item = item.parent) {
            x += item.x
            y += item.y
        }
        return Qt.point(x, y)
    }
    readonly property real pixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1

    signal activated()
    signal activatedBySource()

    implicitWidth: 120
    implicitHeight: 32
    activeFocusOnTab: true

    Keys.onPressed: {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                || (event.key === Qt.Key_Down && (event.modifiers & Qt.AltModifier))) {
            event.accepted = true
            openPopup()
        }
    }

    // A window coordinate on the nearest edge between the screen's pixels.
    function onPixelEdge(coordinate) {
        return Math.round(coordinate * pixelRatio) / pixelRatio
    }

    function integerModel(n) {
        var list = []
        for (var i = 1; i <= n; ++i) {
            list.push(i)
        }
        return list
    }

    function revertToCurrentIndexSource() {
        if (currentIndexSource !== currentIndex) {
            currentIndex = currentIndexSource
            activatedBySource()
        }
    }

    onCurrentIndexSourceChanged: revertToCurrentIndexSource()
    Component.onCompleted: revertToCurrentIndexSource()

    function choose(index) {
        currentIndex = index
        popup.close()
        activated()
    }

    // Moves the highlight by that many entries; where there is no entry, it stays.
    function moveHighlight(step) {
        var next = popup.highlightedIndex + step
        if (next >= 0 && next < count) {
            popup.highlightedIndex = next
        }
    }

    // Sizes the grid to fit the window (shrinking the items, at most to half their size) and places
    // it below the box, moved up or left as far as needed to stay inside the window.
    function openPopup() {
        var window = Window.window
        if (window === null || count === 0) {
            return
        }
        var columnCount = Math.max(1, columns)
        var rows = Math.ceil(count / columnCount)
        var width = itemWidth * columnCount
        var height = itemHeight * rows
        var shrink = 1
        if (height > window.height || width > window.width) {
            shrink = Math.max(0.5, Math.min(window.height / height, window.width / width))
        }
        popup.cellWidth = itemWidth * shrink
        popup.cellHeight = itemHeight * shrink
        var below = combo.mapToItem(null, 0, combo.height)
        var popupWidth = popup.cellWidth * columnCount
        var popupHeight = popup.cellHeight * rows
        popup.x = Math.max(0, Math.min(below.x, window.width - popupWidth))
        popup.y = Math.max(0, Math.min(below.y, window.height - popupHeight))
        popup.highlightedIndex = Math.max(0, Math.min(count - 1, currentIndex))
        popup.refocusBox = activeFocus
        popup.open()
    }

    // The box on the screen's pixels, however its place in the layout falls between them, so that its
    // outline and focus frame are drawn crisp.
    Item {
        id: face
        x: combo.onPixelEdge(combo.windowPosition.x) - combo.windowPosition.x
        y: combo.onPixelEdge(combo.windowPosition.y) - combo.windowPosition.y
        width: combo.onPixelEdge(combo.windowPosition.x + combo.width) - combo.onPixelEdge(combo.windowPosition.x)
        height: combo.onPixelEdge(combo.windowPosition.y + combo.height) - combo.onPixelEdge(combo.windowPosition.y)

        CorvoButton {
            id: box
            objectName: "comboButton"
            anchors.fill: parent
            text: combo.currentText
            showPopupIndicator: true
            elideText: true
            onClicked: combo.openPopup()
        }

        // On the box's outline, in the colour and width of the value boxes' frames (a stroke of 2.5 on
        // a box 75 wide at scale 1), to whole pixels.
        Rectangle {
            objectName: "focusFrame"
            anchors.fill: parent
            visible: combo.focusShown
            color: "transparent"
            radius: box.radius
            border.color: Styles.colorHighlight2
            border.width: Math.max(1, Math.round(2.5 * combo.globalScale * combo.pixelRatio)) / combo.pixelRatio
        }
    }

    Connections {
        target: combo.Window.window
        ignoreUnknownSignals: true
        function onWidthChanged() {
            popup.close()
        }
        function onHeightChanged() {
            popup.close()
        }
    }

    Popup {
        id: popup
        objectName: "comboPopup"
        parent: Overlay.overlay
        modal: true
        // Open, it has the keys: Tab goes round inside it, not to the value boxes under it.
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        property real cellWidth: combo.itemWidth
        property real cellHeight: combo.itemHeight
        // The entry the keys move and choose, which the pointer moves too.
        property int highlightedIndex: 0
        // Whether the box had the focus as the popup opened, and so takes it back as it closes.
        property bool refocusBox: false

        onClosed: {
            if (refocusBox) {
                refocusBox = false
                // With no reason given: with Qt.PopupFocusReason the box would only get the flag.
                combo.forceActiveFocus()
            }
        }

        background: Rectangle {
            color: Styles.colorBG
            border.color: Styles.colorTextHighlight
            border.width: 1
            radius: 4 * combo.globalScale
        }

        contentItem: Grid {
            columns: Math.max(1, combo.columns)
            focus: true

            Keys.onUpPressed: combo.moveHighlight(-columns)
            Keys.onDownPressed: combo.moveHighlight(columns)
            Keys.onLeftPressed: combo.moveHighlight(-1)
            Keys.onRightPressed: combo.moveHighlight(1)
            Keys.onReturnPressed: combo.choose(popup.highlightedIndex)
            Keys.onEnterPressed: combo.choose(popup.highlightedIndex)

            Repeater {
                model: combo.count

                Rectangle {
                    objectName: "comboItem" + index
                    width: popup.cellWidth
                    height: popup.cellHeight
                    radius: 4 * combo.globalScale
                    color: index === popup.highlightedIndex ? Styles.colorHighlight : Styles.colorBG
                    border.color: index === combo.currentIndex ? Styles.colorHighlight2 : "transparent"
                    border.width: 1

                    Text {
                        anchors.fill: parent
                        anchors.leftMargin: 6 * combo.globalScale
                        anchors.rightMargin: 6 * combo.globalScale
                        text: String(combo.model[index])
                        color: index === combo.currentIndex ? Styles.colorTextHighlight : Styles.colorText
                        font.family: Styles.fonts.family
                        font.bold: true
                        font.pixelSize: Math.max(1, parent.height * 0.4)
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }

                    MouseArea {
                        id: itemArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onContainsMouseChanged: {
                            if (containsMouse) {
                                popup.highlightedIndex = index
                            }
                        }
                        onClicked: combo.choose(index)
                    }
                }
            }
        }
    }
}
