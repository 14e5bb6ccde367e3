#pragma once

#include <QString>

#include <functional>

class QQuickItem;
class QQuickWindow;
class QWindow;
class cProgramUnderTest;

// The program's dialogs as a person meets them in a real window (Xvfb, xcb, no window manager): a
// dialog is a window of its own, found by its title; its path field, buttons and texts are found
// along its item tree; keys and clicks go to its window. GUI thread.
namespace nDialogWindows
{

// The first item at or below root that is what is sought (depth first along the child items).
QQuickItem* FindItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& sought);

// The shown dialog window of that title; null when none is shown.
QQuickWindow* DialogWindow(const QString& title);

// The dialog window of that title once it is shown, exposed and taking the keys (the focus window);
// null when that did not happen in time.
QQuickWindow* WaitForDialog(const QString& title, int timeoutMs);

// A file dialog's path field; the visible button of that text; the visible text item of that text.
QQuickItem* PathField(QQuickWindow* dialog);
QQuickItem* Button(QQuickWindow* dialog, const QString& text);
QQuickItem* TextItem(QQuickWindow* dialog, const QString& text);

// A file dialog's file list (the list view of its table); null when there is none.
QQuickItem* FileList(QQuickWindow* dialog);
// The rows of a file dialog's list that are made (inSight: and lie whole within the list).
int FileRows(QQuickWindow* dialog, bool inSight);

// Clicks the window's button of that object name and waits for the file dialog of that title, shown,
// taking the keys and with its list's rows made (in sight or not: a dialog held lower than its list has none
// in sight); null when that did not happen in time.
QQuickWindow* OpenFileDialog(cProgramUnderTest& program, const QString& button, const QString& title,
                             int timeoutMs);

// Clicks the path field, selects what it holds and types the text, as a person does, into the window
// that takes the keys; true once the field holds the text.
bool TypePath(QQuickWindow* dialog, const QString& text, int timeoutMs);
// Clicks the visible button of that text; false when there is none.
bool ClickButton(QQuickWindow* dialog, const QString& text);

// Asks the window to close as a window manager's close button does: WM_DELETE_WINDOW, one of the
// window's WM_PROTOCOLS, sent to it from an X connection of its own. False when it could not be sent.
bool CloseAsTheWindowManager(const QWindow* window);

} // namespace nDialogWindows
