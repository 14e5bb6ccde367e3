/*
 * Finds and drives the program's dialogs as top-level windows of their own under xcb. A dialog is
 * picked from the application's top-level windows by title and visibility. Items inside it are
 * found by a depth-first walk from its content item, with predicates on class name, a property or
 * text. The waits go through cProgramUnderTest::WaitFor until the window is exposed and is the
 * focus window, and for file dialogs until list rows exist. Only then do synthetic clicks and keys
 * sent to that window reach it.
 */
#include "tests/qml/Dialogs/support/DialogWindows.h"

#include "tests/qml/Tabs/support/WindowItems.h"
#include "tests/support/ui/cProgramUnderTest.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace nDialogWindows
{

namespace
{

QString ClassName(const QObject* object)
{
    return QString::fromLatin1(object->metaObject()->className());
}

} // namespace

// Pre-order: root is tested before its children and the first match ends the walk. A null root
// gives null. A predicate that always returns false therefore visits every item.
QQuickItem* FindItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& sought)
{
    if (root == nullptr || sought(root))
    {
        return root;
    }
    for (QQuickItem* child : root->childItems())
    {
        if (QQuickItem* found = FindItem(child, sought))
        {
            return found;
        }
    }
    return nullptr;
}

// Takes the first visible window with that exact title. If that window is not a QQuickWindow the
// result is null, without searching further.
QQuickWindow* DialogWindow(const QString& title)
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
    {
        if (window->title() == title && window->isVisible())
        {
            return qobject_cast<QQuickWindow*>(window);
        }
    }
    return nullptr;
}

QQuickWindow* WaitForDialog(const QString& title, int timeoutMs)
{
    QQuickWindow* dialog = nullptr;
    const bool shown = cProgramUnderTest::WaitFor(
        [&]
        {
            // The assignment inside the condition keeps the window last found for the return.
            return (dialog = DialogWindow(title)) != nullptr && dialog->isExposed() &&
                   QGuiApplication::focusWindow() == dialog;
        },
        timeoutMs);
    return shown ? dialog : nullptr;
}

QQuickItem* PathField(QQuickWindow* dialog)
{
    // Matches the first item in depth-first order that has a placeholderText property at all,
    // whatever its value.
    return FindItem(dialog->contentItem(),
                    [](QQuickItem* item) { return item->property("placeholderText").isValid(); });
}

QQuickItem* Button(QQuickWindow* dialog, const QString& text)
{
    return FindItem(dialog->contentItem(),
                    [&](QQuickItem* item)
                    {
                        // A prefix match on the class name, so class names that extend "Button"
                        // match too. Hidden buttons with the same text are skipped.
                        return ClassName(item).startsWith(QLatin1String("Button")) &&
                               item->property("text").toString() == text && item->isVisible();
                    });
}

QQuickItem* TextItem(QQuickWindow* dialog, const QString& text)
{
    return FindItem(dialog->contentItem(),
                    [&](QQuickItem* item)
                    {
                        return ClassName(item) == QLatin1String("QQuickText") &&
                               item->property("text").toString() == text && item->isVisible();
                    });
}

QQuickItem* FileList(QQuickWindow* dialog)
{
    // The list view is sought only inside the table, not anywhere in the dialog.
    QQuickItem* table = FindItem(dialog->contentItem(), [](QQuickItem* item)
                                 { return ClassName(item).startsWith(QLatin1String("TableView")); });
    return table == nullptr
               ? nullptr
               : FindItem(table, [](QQuickItem* item) { return item->inherits("QQuickListView"); });
}

int FileRows(QQuickWindow* dialog, bool inSight)
{
    QQuickItem* list = FileList(dialog);
    // The rows are the children of the list view's contentItem.
    QQuickItem* rows = list == nullptr ? nullptr : list->property("contentItem").value<QQuickItem*>();
    if (rows == nullptr)
    {
        return 0;
    }
    int counted = 0;
    for (const QQuickItem* row : rows->childItems())
    {
        // The row is mapped into the list's coordinates. With inSight, it counts only if it lies
        // within 0 to the list's height. For example, with a list 300 high, a row at 280 that is
        // 30 high ends at 310 and counts only when inSight is false.
        const QRectF area = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
        counted += row->inherits("QQuickFocusScope") && row->isVisible() && area.height() > 0 &&
                           (!inSight || (area.top() >= 0 && area.bottom() <= list->height()))
                       ? 1
                       : 0;
    }
    return counted;
}

QQuickWindow* OpenFileDialog(cProgramUnderTest& program, const QString& button, const QString& title,
                             int timeoutMs)
{
    if (!nWindowItems::Click(program.Window(), program.Item(button)))
    {
        return nullptr;
    }
    QQuickWindow* dialog = nullptr;
    const bool shown = cProgramUnderTest::WaitFor(
        [&]
        {
            return (dialog = DialogWindow(title)) != nullptr && dialog->isExposed() &&
                   QGuiApplication::focusWindow() == dialog && FileRows(dialog, false) > 0;
        },
        timeoutMs);
    // The dialog places itself and fits its columns once it is shown.
    cProgramUnderTest::Settle(100);
    // The settle runs even after a timeout.
    return shown ? dialog : nullptr;
}

bool TypePath(QQuickWindow* dialog, const QString& text, int timeoutMs)
{
    QQuickItem* field = PathField(dialog);
    if (field == nullptr)
    {
        return false;
    }
    // Keys go to the window and reach whichever item has focus, so the field must hold active
    // focus first.
    QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, nWindowItems::Centre(field));
    if (!cProgramUnderTest::WaitFor(
            [&] { return field->hasActiveFocus() && QGuiApplication::focusWindow() == dialog; }, timeoutMs))
    {
        return false;
    }
    // Ctrl+A selects the existing text so that the typing replaces it.
    QTest::keyClick(dialog, Qt::Key_A, Qt::ControlModifier);
    for (const QChar key : text)
    {
        QTest::keyClick(dialog, key.toLatin1());
    }
    // Key clicks may be handled later, so this waits until the field holds the whole text.
    return cProgramUnderTest::WaitFor([&] { return field->property("text").toString() == text; }, timeoutMs);
}

bool ClickButton(QQuickWindow* dialog, const QString& text)
{
    QQuickItem* button = Button(dialog, text);
    if (button == nullptr)
    {
        return false;
    }
    QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, nWindowItems::Centre(button));
    return true;
}

bool CloseAsTheWindowManager(const QWindow* window)
{
    // A separate connection to the default display, which is disconnected below even when it
    // failed.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto atom = [connection](const char* name)
    {
        // only_if_exists is 0, so the atom is created if it is missing. A failed reply gives
        // XCB_ATOM_NONE.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    bool sent = false;
    if (xcb_connection_has_error(connection) == 0)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(window->winId());
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask, X delivers the event to the client that created the window.
        xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        // A round trip: the server has taken the event once it answers.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        // Counts as sent only when both atoms resolved and the connection is still error-free
        // after the round trip.
        sent = event.type != XCB_ATOM_NONE && event.data.data32[0] != XCB_ATOM_NONE &&
               xcb_connection_has_error(connection) == 0;
    }
    xcb_disconnect(connection);
    return sent;
}

} // namespace nDialogWindows
