// Closing the program's window ends the program, whatever dialogs were shown before and whatever is
// open then: the whole program in a real window (Xvfb, no window manager), its window closed as a
// window manager's close button does, and its event loop run as the program's entry runs it. A
// dialog open then goes as Cancel: nothing is saved or recalled. Run at scale factor 1 and 2
// (tst_ProgramEnd_2x). Each row prints how long the program took to end after the close.

#include "CorvoGUI/QtGUIComponents/Backends/cCorvoQmlBackend.h"
#include "CorvoGUI/QtGUIComponents/Backends/cSavesDialogBackend.h"
#include "tests/qml/Dialogs/support/DialogWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ui/cProgramUnderTest.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace nDialogWindows;

namespace
{

constexpr int TIMEOUT_MS = 15000;
// How long the event loop may run once the window is closed before the program counts as running on.
constexpr int END_TIMEOUT_MS = 10000;
const QString SAVE_TITLE = QStringLiteral("Select name for config save");
const QString RECALL_TITLE = QStringLiteral("Select config file to restore");
const QString MESSAGE_TITLE = QStringLiteral("Corvo GUI");
const QByteArray EARLIER = "an earlier show, kept unless the user replaces it";

// The titles of the windows shown while it watches.
class cShownWindows : public QObject
{
public:
    cShownWindows() { QCoreApplication::instance()->installEventFilter(this); }
    ~cShownWindows() override { QCoreApplication::instance()->removeEventFilter(this); }
    cShownWindows(const cShownWindows&) = delete;
    cShownWindows& operator=(const cShownWindows&) = delete;

    QStringList mTitles;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWindowType())
        {
            mTitles.append(static_cast<QWindow*>(watched)->title());
        }
        return false;
    }
};

} // namespace

class tst_ProgramEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void closingTheWindow_endsTheProgram_data();
    void closingTheWindow_endsTheProgram();

private:
    QQuickWindow* Window() const { return mProgram->Window(); }
    QString Documents() const { return QDir::homePath() + QStringLiteral("/Documents"); }
    // Shows the dialog the row names and returns its window.
    QQuickWindow* ShowDialog(const QString& dialog);
    // Closes the dialog's window as the row says: a button of that text, a key, or the window
    // manager's close button.
    bool CloseDialog(QQuickWindow* window, const QString& closing);

    std::unique_ptr<cProgramUnderTest> mProgram;
};

void tst_ProgramEnd::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
}

void tst_ProgramEnd::cleanup()
{
    mProgram.reset();
}

QQuickWindow* tst_ProgramEnd::ShowDialog(const QString& dialog)
{
    const bool recall = dialog.startsWith(QLatin1String("recall"));
    QQuickWindow* files = OpenFileDialog(*mProgram, recall ? "recallButton" : "saveButton",
                                         recall ? RECALL_TITLE : SAVE_TITLE, TIMEOUT_MS);
    if (files == nullptr)
    {
        return nullptr;
    }
    if (dialog == QLatin1String("save dialog"))
    {
        return TypePath(files, QStringLiteral("Typed"), TIMEOUT_MS) ? files : nullptr;
    }
    if (dialog == QLatin1String("recall dialog"))
    {
        return TypePath(files, Documents() + QStringLiteral("/Set.cfg"), TIMEOUT_MS) ? files : nullptr;
    }
    if (dialog == QLatin1String("recall error"))
    {
        if (!TypePath(files, Documents() + QStringLiteral("/Missing.cfg"), TIMEOUT_MS) ||
            !ClickButton(files, QStringLiteral("Open")))
        {
            return nullptr;
        }
    }
    else if (dialog == QLatin1String("question") || dialog == QLatin1String("folder error"))
    {
        const QString typed =
            dialog == QLatin1String("question") ? QStringLiteral("Set") : QStringLiteral("Sub/Song");
        if (!TypePath(files, typed, TIMEOUT_MS) || !ClickButton(files, QStringLiteral("Save")))
        {
            return nullptr;
        }
    }
    else if (!ClickButton(files, QStringLiteral("Save")))
    {
        return nullptr;
    }
    return WaitForDialog(MESSAGE_TITLE, TIMEOUT_MS);
}

bool tst_ProgramEnd::CloseDialog(QQuickWindow* window, const QString& closing)
{
    if (closing == QLatin1String("window manager"))
    {
        return CloseAsTheWindowManager(window);
    }
    if (closing == QLatin1String("Escape"))
    {
        QTest::keyClick(window, Qt::Key_Escape);
        return true;
    }
    return ClickButton(window, closing);
}

void tst_ProgramEnd::closingTheWindow_endsTheProgram_data()
{
    // The dialog shown: "recall error" ("Missing.cfg could not be recalled."), "save error"
    // ("Nothing was saved."), "folder error" ("Song.cfg could not be saved." into a missing folder,
    // after which the save dialog comes back), "question" (before a save replaces "Set.cfg"), "save
    // dialog" (a name typed), "recall dialog" (the path of "Set.cfg" typed); empty: none.
    QTest::addColumn<QString>("dialog");
    // How it was closed before the window: a button's text, "Escape", "window manager"; empty: it is
    // open when the window is closed.
    QTest::addColumn<QString>("closing");

    QTest::newRow("no dialog") << ""
                               << "";
    for (const char* dialog : {"recall error", "save error"})
    {
        for (const char* closing : {"OK", "Escape", "window manager"})
        {
            QTest::addRow("%s closed by %s", dialog, closing) << dialog << closing;
        }
    }
    // Not replaced: the save dialog comes back, and is cancelled.
    for (const char* closing : {"Cancel", "Escape", "window manager", "Replace"})
    {
        QTest::addRow("question closed by %s", closing) << "question" << closing;
    }
    QTest::newRow("folder error closed by OK") << "folder error"
                                               << "OK";
    for (const char* dialog : {"save dialog", "recall dialog"})
    {
        for (const char* closing : {"Cancel", "Escape", "window manager"})
        {
            QTest::addRow("%s closed by %s", dialog, closing) << dialog << closing;
        }
    }
    for (const char* dialog : {"recall error", "folder error", "question", "save dialog", "recall dialog"})
    {
        QTest::addRow("%s open", dialog) << dialog << "";
    }
}

void tst_ProgramEnd::closingTheWindow_endsTheProgram()
{
    QFETCH(QString, dialog);
    QFETCH(QString, closing);
    const QString set = Documents() + QStringLiteral("/Set.cfg");
    QVERIFY(QDir(Documents()).removeRecursively() && QDir().mkpath(Documents()));
    QVERIFY(WriteFile(set, EARLIER));

    mProgram = std::make_unique<cProgramUnderTest>();
    QVERIFY(mProgram->Start());
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
    // Every save's and recall's answer.
    QObject answers;
    int saves = 0;
    int recalls = 0;
    cSavesDialogBackend* backend = mProgram->Backend()->backendSavesDialog();
    connect(backend, &cSavesDialogBackend::saveFinished, &answers, [&saves] { ++saves; });
    connect(backend, &cSavesDialogBackend::recallFinished, &answers, [&recalls] { ++recalls; });

    if (!dialog.isEmpty())
    {
        QQuickWindow* shown = ShowDialog(dialog);
        QVERIFY2(shown != nullptr, "the dialog was not shown");
        if (!closing.isEmpty())
        {
            QVERIFY(CloseDialog(shown, closing));
            if ((dialog == QLatin1String("question") && closing != QLatin1String("Replace")) ||
                dialog == QLatin1String("folder error"))
            {
                QQuickWindow* again = WaitForDialog(SAVE_TITLE, TIMEOUT_MS);
                QVERIFY2(again != nullptr, "the save dialog did not come back");
                QVERIFY(ClickButton(again, QStringLiteral("Cancel")));
            }
            QVERIFY(cProgramUnderTest::WaitFor(
                []
                {
                    return DialogWindow(SAVE_TITLE) == nullptr && DialogWindow(RECALL_TITLE) == nullptr &&
                           DialogWindow(MESSAGE_TITLE) == nullptr;
                },
                TIMEOUT_MS));
            if (closing == QLatin1String("Replace"))
            {
                QVERIFY(cProgramUnderTest::WaitFor([&saves] { return saves == 1; }, TIMEOUT_MS));
            }
        }
    }

    // Closed as the window manager's close button does, then the event loop runs as in the program's
    // entry, until the program quits or the time runs out.
    bool ended = true;
    QTimer::singleShot(END_TIMEOUT_MS, &answers,
                       [&ended]
                       {
                           ended = false;
                           QCoreApplication::exit(1);
                       });
    QElapsedTimer elapsed;
    elapsed.start();
    const cShownWindows opened;
    QVERIFY(CloseAsTheWindowManager(Window()));
    const int code = QGuiApplication::exec();
    const qint64 took = elapsed.elapsed();
    // Nothing opened once the window was closed.
    QCOMPARE(opened.mTitles, QStringList());
    QVERIFY2(ended, qPrintable(QStringLiteral("still running %1 ms after the window was closed").arg(took)));
    QCOMPARE(code, 0);
    QVERIFY(!Window()->isVisible());
    // Then the program's shutdown, as its entry does once the event loop has ended.
    mProgram->Stop();
    qInfo().noquote() << QStringLiteral(
                             "the event loop ended %1 ms and the program %2 ms after the window was closed")
                             .arg(took)
                             .arg(elapsed.elapsed());

    // Nothing but a Replace saved or recalled anything.
    const bool replaced = closing == QLatin1String("Replace");
    const bool failedSave = dialog == QLatin1String("save error") || dialog == QLatin1String("folder error");
    QCOMPARE(saves, replaced || failedSave ? 1 : 0);
    QCOMPARE(recalls, dialog == QLatin1String("recall error") ? 1 : 0);
    QCOMPARE(ReadFile(set) == EARLIER, !replaced);
    QVERIFY(!QFile::exists(Documents() + QStringLiteral("/Typed.cfg")));
}

int main(int argc, char** argv)
{
    cProgramUnderTest::PrepareProcess();
    QGuiApplication application(argc, argv);
    tst_ProgramEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ProgramEnd.moc"
