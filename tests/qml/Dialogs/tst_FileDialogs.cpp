// The save, recall and error dialogs of the whole program in a real window (run under Xvfb, without
// a window manager), against the simulated device, used as a person does: the buttons clicked, paths
// typed into a dialog's path field by keyboard and its buttons clicked. A recall sends the file the
// user named to the device, a refused file sends nothing, a save replaces a file that is there only
// once the user has said so, every save and recall tells its result in the window, and every dialog
// opens centred over the window with room for its rows and filter, within the screen's available
// area, its texts whole (or, where the area is too low for them, scrolling). After a double-click
// into a folder, Save and Open take what the user typed or picked there, and a save onto a folder
// says so. Run at scale factor 1 and 2 (tst_FileDialogs_2x). The functions run in order on one
// program.

#include "AES-Standards/KVConversions.h"
#include "CorvoGUI/Core/Persistence/DataFolders.h"
#include "CorvoGUI/Core/Serial/SerialProtocol.h"
#include "CorvoGUI/QtGUIComponents/Backends/cCorvoQmlBackend.h"
#include "CorvoGUI/QtGUIComponents/Backends/cFaderControlStripBackend.h"
#include "CorvoGUI/QtGUIComponents/Backends/cInOutFaderPanelBackend.h"
#include "CorvoGUI/QtGUIComponents/Backends/cSavesDialogBackend.h"
#include "QtGUIComponents/KVNetDrivers/SignalSlotDrivers/cQtSignalSlotContinuousControllerDriver.h"
#include "tests/qml/Dialogs/support/DialogWindows.h"
#include "tests/qml/Tabs/support/ProgramLink.h"
#include "tests/qml/Tabs/support/WindowItems.h"
#include "tests/support/TestFiles.h"
#include "tests/support/cQmlWarningGuard.h"
#include "tests/support/cReportCapture.h"
#include "tests/support/ui/cProgramUnderTest.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>

#include <functional>
#include <memory>

using nDialogWindows::Button;
using nDialogWindows::CloseAsTheWindowManager;
using nDialogWindows::DialogWindow;
using nDialogWindows::FileRows;
using nDialogWindows::FindItem;
using nDialogWindows::PathField;
using nDialogWindows::TextItem;

namespace
{

constexpr int TIMEOUT_MS = 15000;
const QString ERROR_TITLE = QStringLiteral("Corvo GUI");
const QString SAVE_TITLE = QStringLiteral("Select name for config save");
const QString RECALL_TITLE = QStringLiteral("Select config file to restore");
const QString FILTER = QStringLiteral("Configuration files (*.cfg)");
const QString QUESTION_TITLE = QStringLiteral("Corvo GUI");

QString ClassName(const QObject* object)
{
    return QString::fromLatin1(object->metaObject()->className());
}

bool Near(const QPointF& a, const QPointF& b)
{
    return qAbs(a.x() - b.x()) <= 1 && qAbs(a.y() - b.y()) <= 1;
}

// Whether a span lies centred over the other where that fits in the bounds, else against the bound
// it would cross.
bool PlacedAlong(int start, int length, int over, int overLength, int bound, int boundLength)
{
    const double centred = over + (overLength - length) / 2.0;
    if (centred < bound)
    {
        return start == bound;
    }
    if (centred + length > bound + boundLength)
    {
        return start + length == bound + boundLength;
    }
    return qAbs(start - centred) <= 1;
}

QString Describe(const QRect& rect)
{
    return QStringLiteral("%1, %2, %3 x %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Empty when the dialog lies within the area and over the window as PlacedAlong says, along both
// axes; else where they are.
QString PlaceFailure(const QRect& dialog, const QRect& window, const QRect& area)
{
    if (area.contains(dialog) &&
        PlacedAlong(dialog.x(), dialog.width(), window.x(), window.width(), area.x(), area.width()) &&
        PlacedAlong(dialog.y(), dialog.height(), window.y(), window.height(), area.y(), area.height()))
    {
        return QString();
    }
    return QStringLiteral("dialog at %1; window at %2; area %3")
        .arg(Describe(dialog), Describe(window), Describe(area));
}

// Empty when the text item shows its whole text within the item's window; else where it is.
QString CutFailure(const QQuickItem* text)
{
    const QRectF area = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
    const QRectF window(QPointF(), text->window()->size());
    if (!text->property("truncated").toBool() &&
        text->property("contentWidth").toReal() <= text->width() + 0.5 &&
        text->property("contentHeight").toReal() <= text->height() + 0.5 &&
        window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(area))
    {
        return QString();
    }
    return QStringLiteral("\"%1\" cut: %2 x %3 of %4 x %5 at %6, %7 in %8 x %9")
        .arg(text->property("text").toString())
        .arg(text->property("contentWidth").toReal())
        .arg(text->property("contentHeight").toReal())
        .arg(text->width())
        .arg(text->height())
        .arg(area.x())
        .arg(area.y())
        .arg(window.width())
        .arg(window.height());
}

// Empty when the text item, cut by the window, can be scrolled whole into sight: it lies in a
// flickable whose sight is within the window and whose content holds the whole text; else why not.
QString ScrollFailure(const QQuickItem* text)
{
    const QQuickItem* flickable = text->parentItem();
    while (flickable != nullptr && !flickable->inherits("QQuickFlickable"))
    {
        flickable = flickable->parentItem();
    }
    if (flickable == nullptr)
    {
        return QStringLiteral("not in a flickable");
    }
    const QRectF sight = flickable->mapRectToScene(QRectF(0, 0, flickable->width(), flickable->height()));
    const qreal content = flickable->property("contentHeight").toReal();
    if (QRectF(QPointF(), text->window()->size()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(sight) &&
        sight.height() > 0 && content + 0.5 >= text->property("contentHeight").toReal() &&
        !text->property("truncated").toBool() &&
        text->property("contentWidth").toReal() <= text->width() + 0.5)
    {
        return QString();
    }
    return QStringLiteral("\"%1\" not scrollable whole: %2 high in %3 of content, sight %4, %5, %6 x %7")
        .arg(text->property("text").toString())
        .arg(text->property("contentHeight").toReal())
        .arg(content)
        .arg(sight.x())
        .arg(sight.y())
        .arg(sight.width())
        .arg(sight.height());
}

// Empty when the message dialog's window is as high as its text needs, or as the area where that is
// lower; else how high it is.
QString HeightFailure(const QWindow* window, const QObject* dialog, const QRect& area)
{
    const int natural = qRound(dialog->property("naturalHeight").toReal());
    if (window->height() == qMin(natural, area.height()))
    {
        return QString();
    }
    return QStringLiteral(" %1 high, %2 needed, %3 available")
        .arg(window->height())
        .arg(natural)
        .arg(area.height());
}

// Empty when the item lies wholly within its window; else where it is.
QString OutOfWindow(const QQuickItem* item)
{
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (item->isVisible() &&
        QRectF(QPointF(), item->window()->size()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(area))
    {
        return QString();
    }
    return QStringLiteral("%1 at %2, %3, %4 x %5")
        .arg(item->property("text").toString())
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
}

// The texts of the file list's header, left to right, as shown; and in cut, each header or cell
// text of the rows in sight that is cut or reaches beyond the list's visible width.
QStringList HeaderTexts(QQuickWindow* dialog, QStringList& cut)
{
    QQuickItem* list = nDialogWindows::FileList(dialog);
    if (list == nullptr)
    {
        cut.append(QStringLiteral("no file list"));
        return {};
    }
    const QQuickItem* header = list->property("headerItem").value<QQuickItem*>();
    QMap<qreal, QString> headers;
    FindItem(list,
             [&](QQuickItem* item)
             {
                 const QString text = item->property("text").toString();
                 if (ClassName(item) != QLatin1String("QQuickText") || !item->isVisible() || text.isEmpty())
                 {
                     return false;
                 }
                 const QRectF area = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
                 if (area.top() < 0 || area.bottom() > list->height())
                 {
                     return false;
                 }
                 const bool inHeader = header != nullptr && header->isAncestorOf(item);
                 if (inHeader)
                 {
                     headers.insert(area.left(), text);
                 }
                 const QString failure = CutFailure(item);
                 if (!failure.isEmpty() || area.left() < -0.5 || area.right() > list->width() + 0.5)
                 {
                     cut.append(QStringLiteral("%1 %2 at %3..%4 of %5 %6")
                                    .arg(inHeader ? "header" : "cell", text)
                                    .arg(area.left())
                                    .arg(area.right())
                                    .arg(list->width())
                                    .arg(failure));
                 }
                 return false;
             });
    return headers.values();
}

} // namespace

class tst_FileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void fileDialogs_openCentredOverTheWindowWithRoomForRowsAndFilter_data();
    void fileDialogs_openCentredOverTheWindowWithRoomForRowsAndFilter();
    void recall_ofATypedPath_sendsThatFileToTheDevice();
    void recall_refused_sendsNothingAndTellsWhy_data();
    void recall_refused_sendsNothingAndTellsWhy();
    void errorDialog_liesOnTheScreenWithItsTextWhole_data();
    void errorDialog_liesOnTheScreenWithItsTextWhole();
    void save_ofATypedName_addsTheExtensionSoTheRecallDialogListsIt_data();
    void save_ofATypedName_addsTheExtensionSoTheRecallDialogListsIt();
    void save_ofAFileThatIsThere_replacesItOnlyOnceTheUserSaysSo_data();
    void save_ofAFileThatIsThere_replacesItOnlyOnceTheUserSaysSo();
    void notice_ofALongName_wrapsWithinTheWindow();
    void fileDialogs_afterADoubleClickIntoAFolder_takeWhatTheUserNamesOrTellWhy_data();
    void fileDialogs_afterADoubleClickIntoAFolder_takeWhatTheUserNamesOrTellWhy();
    void save_ontoAFolder_tellsItIsAFolderAndGoesBackToTheDialog_data();
    void save_ontoAFolder_tellsItIsAFolderAndGoesBackToTheDialog();
    void pathField_returnAndEnter_doWhatTheButtonDoes_data();
    void pathField_returnAndEnter_doWhatTheButtonDoes();

private:
    QQuickWindow* Window() const { return mProgram->Window(); }
    cSavesDialogBackend* Saves() const { return mProgram->Backend()->backendSavesDialog(); }
    cQtSignalSlotContinuousControllerDriver* InputFader() const
    {
        return mProgram->Backend()->backendInOutFader()->inputL()->faderDriver();
    }
    // The available area of the window's screen.
    QRect Area() const { return Window()->screen()->availableGeometry(); }
    // Gives the window that size, at that place of the area: "middle", "left edge" (its top left
    // corner), "right edge" (its bottom right corner), "over the left edge" (half of it beyond the
    // top left corner); and waits until it is there.
    bool PlaceWindow(const QSize& size, const QString& place);
    // Moves the input-left fader and waits until the device holds its gain.
    bool SetInputFader(float fraction);
    // The gains the input-left fader and the device's strip stand for.
    GAIN InputGain() const { return ConvertUWORDToGain(UWORD(InputFader()->networkValue())); }
    GAIN DeviceInputGain() const
    {
        return GAIN(qint16(mProgram->Device().ModelSnapshot().mStrips[0].mGainCode));
    }
    // Saves the model to the file through the back end (not the window's dialogs).
    bool SaveModel(const QString& path);
    // Clicks the button and waits for its dialog.
    QQuickWindow* OpenDialog(const QString& button, const QString& title);
    // Types the text into the dialog's path field, after selecting what it holds, as a person does.
    void TypePath(QQuickWindow* dialog, const QString& text);
    void ClickButton(QQuickWindow* dialog, const QString& text);
    // Makes the folders the dialogs walk through (once): "Walk" in the files folder holds the file
    // "Old.cfg" (row 1) and the folder "Shows" (row 2); "Shows" holds the file "Live set 01.cfg"
    // (row 1), the folder "Live set 02.cfg" (row 2) and the folders "Mix 2024.03.cfg", "Songs" and
    // "Gig 2025.01", each of them with a file "Inside.cfg". "Old.cfg" and "Live set 01.cfg" are
    // saves of the model.
    void MakeWalk();
    QString Walk() const { return mFiles + QStringLiteral("/Walk"); }
    QString Shows() const { return Walk() + QStringLiteral("/Shows"); }
    // The path with <files>, <walk> and <shows> put in.
    QString Placed(QString path) const
    {
        return path.replace("<files>", mFiles).replace("<walk>", Walk()).replace("<shows>", Shows());
    }
    // Makes the walk, moves the input fader off the walk's gain (a recall changes the model and the
    // device), clears the device's log and opens the dialog of that button; null when a step failed.
    QQuickWindow* OpenWalkDialog(const QString& button, const QString& title);
    // Clicks the row of that name in "Shows" and waits until the path field shows its path.
    void ClickShowsRow(QQuickWindow* dialog, const QString& name);
    // The notice that the file was saved or recalled, then the file written or the walk's gain on
    // the device.
    void CheckTaken(bool save, const QString& path);
    // Makes the file dialog (its object name) show the folder as a person does: its path typed into
    // the path field and Return pressed; waits until it shows the row of that text.
    void ShowFolder(QQuickWindow* dialog, const QString& name, const QString& folder, const QString& row);
    // The text of the error dialog once it is shown; the dialog is then closed by its button.
    QString ErrorText();
    QString NoticeText() const;
    // Frames the device received beside the meter polls since its log was cleared.
    int SettingFrames() const;
    // Makes the available area of the screen that rectangle (empty: the whole screen again), as a
    // window manager's panels would, and waits until the window's screen has it.
    bool SetWorkArea(const QRect& area);
    // The question before a save replaces a file, and its window once it is shown.
    QObject* Question() const { return Window()->findChild<QObject*>(QStringLiteral("replaceQuestion")); }
    QQuickWindow* QuestionWindow() const;

    QString mFiles;
    QString mDocuments;
    // The input gain both files of MakeWalk hold.
    GAIN mWalkGain = 0;
    std::unique_ptr<cQmlWarningGuard> mGuard;
    std::unique_ptr<cReportCapture> mReports;
    std::unique_ptr<cProgramUnderTest> mProgram;
};

void tst_FileDialogs::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    // A home folder of this test's own, where the dialogs open in its documents folder.
    const QDir home(QDir::homePath());
    QVERIFY(QDir(home.filePath("Documents")).removeRecursively());
    QVERIFY(QDir(home.filePath("files")).removeRecursively());
    QVERIFY(home.mkpath("Documents") && home.mkpath("files"));
    mDocuments = home.filePath("Documents");
    mFiles = home.filePath("files");
    QVERIFY(QDir::setCurrent(mFiles));
    mGuard = std::make_unique<cQmlWarningGuard>();
    mReports = std::make_unique<cReportCapture>();
    mProgram = std::make_unique<cProgramUnderTest>();
    QVERIFY(mProgram->Start());
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
    QVERIFY(nProgramLink::ConnectKeepingModel(*mProgram, mFiles));
    // More files than the dialogs must show rows for, one with a longer name.
    for (int i = 1; i <= 10; ++i)
    {
        QVERIFY(SaveModel(mDocuments + QStringLiteral("/Set %1.cfg").arg(i, 2, 10, QLatin1Char('0'))));
    }
    QVERIFY(SaveModel(mDocuments + QStringLiteral("/An evening concert, part 2.cfg")));
    QVERIFY(PlaceWindow(QSize(1280, 720), QStringLiteral("middle")));
}

void tst_FileDialogs::init()
{
    // The notice of an earlier test is let go at once.
    if (QQuickItem* notice = Window()->findChild<QQuickItem*>(QStringLiteral("savesNotice")))
    {
        notice->setVisible(false);
    }
}

void tst_FileDialogs::cleanup()
{
    // A dialog a failed test left open is closed, so that the next test starts without it.
    QStringList leftOpen;
    for (const char* name : {"saveDialog", "recallDialog", "errorDialog", "replaceQuestion"})
    {
        QObject* dialog = Window()->findChild<QObject*>(QLatin1String(name));
        if (dialog != nullptr && dialog->property("visible").toBool())
        {
            leftOpen.append(QLatin1String(name));
            QMetaObject::invokeMethod(dialog, "close");
        }
    }
    // The whole screen, with the window at its usual size and place for the next test.
    QVERIFY(SetWorkArea(QRect()));
    QVERIFY(PlaceWindow(QSize(1280, 720), QStringLiteral("middle")));
    cProgramUnderTest::Settle(100);
    QML_VERIFY_NO_WARNINGS(*mGuard);
    QVERIFY2(leftOpen.isEmpty(), qPrintable(leftOpen.join(", ") + " left open"));
}

void tst_FileDialogs::cleanupTestCase()
{
    mProgram.reset();
    mReports.reset();
    mGuard.reset();
}

bool tst_FileDialogs::PlaceWindow(const QSize& size, const QString& place)
{
    const QRect area = Area();
    QRect geometry(QPoint(), size);
    if (place == QLatin1String("left edge"))
    {
        geometry.moveTopLeft(area.topLeft());
    }
    else if (place == QLatin1String("over the left edge"))
    {
        geometry.moveTopLeft(area.topLeft() - QPoint(size.width() / 2, size.height() / 2));
    }
    else if (place == QLatin1String("right edge"))
    {
        geometry.moveBottomRight(area.bottomRight());
    }
    else
    {
        geometry.moveCenter(area.center());
    }
    Window()->setGeometry(geometry);
    return cProgramUnderTest::WaitFor(
        [&] { return Window()->geometry() == geometry && Window()->contentItem()->size() == QSizeF(size); },
        TIMEOUT_MS);
}

bool tst_FileDialogs::SetInputFader(float fraction)
{
    InputFader()->setValue(fraction);
    return cProgramUnderTest::WaitFor([this] { return DeviceInputGain() == InputGain(); }, TIMEOUT_MS) &&
           nProgramLink::WaitUntilIdle(*mProgram);
}

bool tst_FileDialogs::SaveModel(const QString& path)
{
    // Told on this thread while the context lives: an answer after the function has returned is
    // dropped with it.
    int answers = 0;
    const QObject context;
    connect(Saves(), &cSavesDialogBackend::saveFinished, &context, [&answers] { ++answers; });
    Saves()->saveConfig(QUrl::fromLocalFile(path));
    const bool answered = cProgramUnderTest::WaitFor([&answers] { return answers > 0; }, TIMEOUT_MS);
    return answered && Saves()->operationSuccess() && QFile::exists(path);
}

QQuickWindow* tst_FileDialogs::OpenDialog(const QString& button, const QString& title)
{
    return nDialogWindows::OpenFileDialog(*mProgram, button, title, TIMEOUT_MS);
}

void tst_FileDialogs::TypePath(QQuickWindow* dialog, const QString& text)
{
    QVERIFY2(nDialogWindows::TypePath(dialog, text, TIMEOUT_MS), qPrintable(text));
}

void tst_FileDialogs::ClickButton(QQuickWindow* dialog, const QString& text)
{
    QVERIFY2(nDialogWindows::ClickButton(dialog, text), qPrintable(text));
}

void tst_FileDialogs::MakeWalk()
{
    if (QFile::exists(Walk()))
    {
        return;
    }
    for (const QString& folder : {QStringLiteral("/Live set 02.cfg"), QStringLiteral("/Mix 2024.03.cfg"),
                                  QStringLiteral("/Songs"), QStringLiteral("/Gig 2025.01")})
    {
        QVERIFY(QDir().mkpath(Shows() + folder));
        QVERIFY(WriteFile(Shows() + folder + QStringLiteral("/Inside.cfg"), "kept"));
    }
    QVERIFY(SetInputFader(0.2f));
    mWalkGain = InputGain();
    QVERIFY(SaveModel(Walk() + QStringLiteral("/Old.cfg")));
    QVERIFY(SaveModel(Shows() + QStringLiteral("/Live set 01.cfg")));
}

QQuickWindow* tst_FileDialogs::OpenWalkDialog(const QString& button, const QString& title)
{
    MakeWalk();
    if (QTest::currentTestFailed() || !SetInputFader(0.7f) || InputGain() == mWalkGain)
    {
        return nullptr;
    }
    mProgram->Device().ClearLog();
    return OpenDialog(button, title);
}

void tst_FileDialogs::ClickShowsRow(QQuickWindow* dialog, const QString& name)
{
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((row = TextItem(dialog, name)) != nullptr, TIMEOUT_MS);
    QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, nWindowItems::Centre(row));
    QTRY_COMPARE_WITH_TIMEOUT(PathField(dialog)->property("text").toString(),
                              Shows() + QLatin1Char('/') + name, TIMEOUT_MS);
}

void tst_FileDialogs::CheckTaken(bool save, const QString& path)
{
    QTRY_VERIFY_WITH_TIMEOUT(!NoticeText().isEmpty(), TIMEOUT_MS);
    QCOMPARE(NoticeText(), (save ? "Saved " : "Recalled ") + QFileInfo(path).fileName());
    if (save)
    {
        QVERIFY(ReadFile(path).size() > 16);
    }
    else
    {
        QTRY_COMPARE_WITH_TIMEOUT(DeviceInputGain(), mWalkGain, TIMEOUT_MS);
        QVERIFY(mProgram->Device().CountFrames(nSerialProtocol::CMD_CONTROL_STRIP) > 0);
    }
}

void tst_FileDialogs::ShowFolder(QQuickWindow* dialog, const QString& name, const QString& folder,
                                 const QString& row)
{
    TypePath(dialog, folder);
    QTest::keyClick(dialog, Qt::Key_Return);
    const QObject* fileDialog = Window()->findChild<QObject*>(name);
    QTRY_COMPARE_WITH_TIMEOUT(fileDialog->property("folder").toUrl(), QUrl::fromLocalFile(folder),
                              TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(TextItem(dialog, row) != nullptr, TIMEOUT_MS);
}

QString tst_FileDialogs::ErrorText()
{
    QQuickWindow* dialog = nullptr;
    if (!cProgramUnderTest::WaitFor([&] { return (dialog = DialogWindow(ERROR_TITLE)) != nullptr; },
                                    TIMEOUT_MS))
    {
        return QStringLiteral("<no error dialog>");
    }
    QObject* errorDialog = Window()->findChild<QObject*>(QStringLiteral("errorDialog"));
    const QString text = errorDialog->property("text").toString();
    // Centred over the window where it fits, within the screen's available area, the text whole, or
    // where the area is lower than the text needs, scrolling; its button in sight.
    QString failure = QStringLiteral("not exposed");
    const auto placed = [&]
    {
        failure = PlaceFailure(dialog->geometry(), Window()->geometry(), Area());
        const QQuickItem* shown = TextItem(dialog, text);
        failure += shown == nullptr ? QStringLiteral(" no text")
                   : dialog->height() < errorDialog->property("naturalHeight").toReal() ? ScrollFailure(shown)
                                                                                        : CutFailure(shown);
        const QQuickItem* ok = Button(dialog, QStringLiteral("OK"));
        failure += ok == nullptr ? QStringLiteral(" no OK button") : OutOfWindow(ok);
        failure += HeightFailure(dialog, errorDialog, Area());
        return failure.isEmpty();
    };
    if (!QTest::qWaitForWindowExposed(dialog) || !cProgramUnderTest::WaitFor(placed, TIMEOUT_MS))
    {
        return QStringLiteral("<%1> ").arg(failure) + text;
    }
    ClickButton(dialog, QStringLiteral("OK"));
    cProgramUnderTest::WaitFor([] { return DialogWindow(ERROR_TITLE) == nullptr; }, TIMEOUT_MS);
    return text;
}

bool tst_FileDialogs::SetWorkArea(const QRect& area)
{
    QScreen* screen = Window()->screen();
    const QRect wanted = area.isEmpty() ? screen->geometry() : area;
    if (screen->availableGeometry() == wanted)
    {
        return true;
    }
    // The X server's root window property, in its own pixels.
    const qreal ratio = Window()->devicePixelRatio();
    const QStringList arguments = area.isEmpty() ? QStringList{"-root", "-remove", "_NET_WORKAREA"}
                                                 : QStringList{"-root",
                                                               "-f",
                                                               "_NET_WORKAREA",
                                                               "32c",
                                                               "-set",
                                                               "_NET_WORKAREA",
                                                               QStringLiteral("%1, %2, %3, %4")
                                                                   .arg(qRound(area.x() * ratio))
                                                                   .arg(qRound(area.y() * ratio))
                                                                   .arg(qRound(area.width() * ratio))
                                                                   .arg(qRound(area.height() * ratio))};
    if (QProcess::execute(QStringLiteral("xprop"), arguments) != 0)
    {
        return false;
    }
    return cProgramUnderTest::WaitFor([&] { return screen->availableGeometry() == wanted; }, TIMEOUT_MS);
}

QQuickWindow* tst_FileDialogs::QuestionWindow() const
{
    QObject* question = Question();
    const QQuickItem* content = question != nullptr && question->property("visible").toBool()
                                    ? question->property("contentItem").value<QQuickItem*>()
                                    : nullptr;
    return content != nullptr && content->window() != nullptr && content->window()->isVisible()
               ? content->window()
               : nullptr;
}

QString tst_FileDialogs::NoticeText() const
{
    const QQuickItem* notice = Window()->findChild<QQuickItem*>(QStringLiteral("savesNotice"));
    const QQuickItem* text = Window()->findChild<QQuickItem*>(QStringLiteral("noticeText"));
    return notice != nullptr && notice->isVisible() ? text->property("text").toString() : QString();
}

int tst_FileDialogs::SettingFrames() const
{
    int frames = 0;
    for (std::uint8_t command : mProgram->Device().Commands())
    {
        frames += command == nSerialProtocol::CMD_METERS ? 0 : 1;
    }
    return frames;
}

void tst_FileDialogs::fileDialogs_openCentredOverTheWindowWithRoomForRowsAndFilter_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("window");
    // Where the window is on the screen (PlaceWindow); maximised, it takes the whole available area.
    QTest::addColumn<QString>("place");

    const QSize maximised = QGuiApplication::primaryScreen()->availableSize();
    const struct
    {
        QSize mSize;
        const char* mPlace;
    } windows[] = {{QSize(1280, 720), "middle"},
                   {QSize(640, 480), "middle"},
                   {QSize(640, 480), "left edge"},
                   {QSize(640, 480), "right edge"},
                   {QSize(640, 480), "over the left edge"},
                   {maximised, "left edge"}};
    for (const auto& window : windows)
    {
        const QString at = QStringLiteral(" at %1 x %2, %3")
                               .arg(window.mSize.width())
                               .arg(window.mSize.height())
                               .arg(window.mSize == maximised ? "maximised" : window.mPlace);
        QTest::newRow(qPrintable("save" + at)) << "saveButton" << SAVE_TITLE << window.mSize << window.mPlace;
        QTest::newRow(qPrintable("recall" + at))
            << "recallButton" << RECALL_TITLE << window.mSize << window.mPlace;
    }
}

void tst_FileDialogs::fileDialogs_openCentredOverTheWindowWithRoomForRowsAndFilter()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QSize, window);
    QFETCH(QString, place);
    QVERIFY(PlaceWindow(window, place));

    QQuickWindow* dialog = OpenDialog(button, title);
    QVERIFY(dialog != nullptr);
    // At a size relative to the window; wider only where the names need it, up to the window's
    // width.
    const QSize expected(qMin(window.width(), qMax(480, qRound(window.width() * 0.6))),
                         qMin(window.height(), qMax(360, qRound(window.height() * 0.7))));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->height(), expected.height(), TIMEOUT_MS);
    QVERIFY2(dialog->width() >= expected.width() && dialog->width() <= qMax(window.width(), expected.width()),
             qPrintable(QString::number(dialog->width())));
    QTRY_VERIFY2_WITH_TIMEOUT(PlaceFailure(dialog->geometry(), Window()->geometry(), Area()).isEmpty(),
                              qPrintable(PlaceFailure(dialog->geometry(), Window()->geometry(), Area())),
                              TIMEOUT_MS);
    // The list shows each file's name, size and modified time, their titles and rows whole.
    QStringList cut;
    const auto whole = [&]
    {
        cut.clear();
        return HeaderTexts(dialog, cut) == QStringList{"Filename", "Size", "Modified"} && cut.isEmpty();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(
        whole(), qPrintable(HeaderTexts(dialog, cut).join(", ") + "; cut: " + cut.join("; ")), TIMEOUT_MS);
    // The documents folder, with more files than rows in sight.
    QObject* fileDialog =
        Window()->findChild<QObject*>(button == "saveButton" ? "saveDialog" : "recallDialog");
    QCOMPARE(fileDialog->property("folder").toUrl(), QUrl::fromLocalFile(mDocuments));
    QTRY_VERIFY2_WITH_TIMEOUT(FileRows(dialog, true) >= 8,
                              qPrintable(QString::number(FileRows(dialog, true))), TIMEOUT_MS);
    const QQuickItem* filter = TextItem(dialog, FILTER);
    QVERIFY(filter != nullptr);
    QVERIFY(!filter->property("truncated").toBool());
    QVERIFY(filter->mapRectToScene(QRectF(0, 0, filter->width(), filter->height()))
                .intersected(QRectF(QPointF(), dialog->size()))
                .size() == QSizeF(filter->width(), filter->height()));

    ClickButton(dialog, QStringLiteral("Cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(DialogWindow(title) == nullptr, TIMEOUT_MS);
}

void tst_FileDialogs::recall_ofATypedPath_sendsThatFileToTheDevice()
{
    // The typed file, the default file and the model each hold another input gain.
    const QString typed = mFiles + QStringLiteral("/Typed.cfg");
    QVERIFY(SetInputFader(0.3f));
    const GAIN typedGain = InputGain();
    QVERIFY(SaveModel(typed));
    QVERIFY(SetInputFader(0.6f));
    QVERIFY(SaveModel(GetSaveFilePath()));
    QVERIFY(SetInputFader(0.9f));
    QVERIFY(InputGain() != typedGain);
    mProgram->Device().ClearLog();

    QQuickWindow* dialog = OpenDialog("recallButton", RECALL_TITLE);
    QVERIFY(dialog != nullptr);
    TypePath(dialog, typed);
    ClickButton(dialog, QStringLiteral("Open"));

    QTRY_COMPARE_WITH_TIMEOUT(NoticeText(), QString("Recalled Typed.cfg"), TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(InputGain(), typedGain, TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceInputGain(), typedGain, TIMEOUT_MS);
    QVERIFY(mProgram->Device().CountFrames(nSerialProtocol::CMD_CONTROL_STRIP) > 0);
    // Centred over the window.
    const QQuickItem* notice = Window()->findChild<QQuickItem*>(QStringLiteral("savesNotice"));
    QVERIFY(Near(notice->mapToScene(QPointF(notice->width() / 2, notice->height() / 2)),
                 QPointF(Window()->width() / 2.0, Window()->height() / 2.0)));
}

void tst_FileDialogs::recall_refused_sendsNothingAndTellsWhy_data()
{
    QTest::addColumn<QString>("file");
    // The file's bytes: "valid" a saves file of the model, "cut" its first half, "odd" all but its
    // last byte, "missing" none; else the bytes themselves.
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("error");

    const QString damaged =
        "%1 could not be recalled.\nIt is not a configuration file of this program, or it is damaged.";
    QTest::newRow("not a saves file") << "Notes.cfg"
                                      << "some notes of the user's" << damaged.arg("Notes.cfg");
    QTest::newRow("cut in half") << "Cut.cfg"
                                 << "cut" << damaged.arg("Cut.cfg");
    QTest::newRow("its last byte cut") << "Odd.cfg"
                                       << "odd" << damaged.arg("Odd.cfg");
    QTest::newRow("missing") << "Missing.cfg"
                             << "missing"
                             << "Missing.cfg could not be recalled.\nThe file does not exist.";
    // Open with nothing typed or picked: the field still shows the folder.
    QTest::newRow("no file named") << ""
                                   << ""
                                   << "Nothing was recalled.\nNo file was chosen.";
}

void tst_FileDialogs::recall_refused_sendsNothingAndTellsWhy()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(QString, error);
    const QString path = mFiles + QLatin1Char('/') + file;
    const QByteArray valid = ReadFile(mFiles + QStringLiteral("/Typed.cfg"));
    QVERIFY(valid.size() > 16);
    if (content == "cut")
    {
        QVERIFY(WriteFile(path, valid.left(valid.size() / 16 * 8)));
    }
    else if (content == "odd")
    {
        QVERIFY(WriteFile(path, valid.left(valid.size() - 1)));
    }
    else if (!file.isEmpty() && content != "missing")
    {
        QVERIFY(WriteFile(path, content.toUtf8()));
    }
    const GAIN gain = InputGain();
    QVERIFY(nProgramLink::WaitUntilIdle(*mProgram));
    mProgram->Device().ClearLog();

    QQuickWindow* dialog = OpenDialog("recallButton", RECALL_TITLE);
    QVERIFY(dialog != nullptr);
    if (!file.isEmpty())
    {
        TypePath(dialog, path);
    }
    ClickButton(dialog, QStringLiteral("Open"));

    QCOMPARE(ErrorText(), error);
    QVERIFY(NoticeText().isEmpty());
    QVERIFY(nProgramLink::WaitUntilIdle(*mProgram));
    QCOMPARE(SettingFrames(), 0);
    QCOMPARE(InputGain(), gain);
}

void tst_FileDialogs::errorDialog_liesOnTheScreenWithItsTextWhole_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("file");
    // The screen's available area; empty for the whole screen.
    QTest::addColumn<QRect>("area");

    const QString longName =
        "The evening concert in the great hall with the choir and the orchestra, second half.cfg";
    const QString oneWord =
        QString("Evening_concert_in_the_great_hall_with_the_choir_and_the_orchestra_second_"
                "half_as_played_and_recorded_on_the_night_of_the_opening.cfg");
    const QRect screen;
    QTest::newRow("short name, 640 x 480 at the left edge") << QSize(640, 480) << "left edge"
                                                            << "Damaged.cfg" << screen;
    QTest::newRow("long name, 640 x 480 at the left edge")
        << QSize(640, 480) << "left edge" << longName << screen;
    QTest::newRow("long name, 640 x 480 at the right edge")
        << QSize(640, 480) << "right edge" << longName << screen;
    QTest::newRow("short name, 640 x 480 over the left edge") << QSize(640, 480) << "over the left edge"
                                                              << "Damaged.cfg" << screen;
    QTest::newRow("long name without spaces, 640 x 480 at the left edge")
        << QSize(640, 480) << "left edge" << oneWord << screen;
    QTest::newRow("long name, 1280 x 720 in the middle")
        << QSize(1280, 720) << "middle" << longName << screen;
    // Lower than the text needs: the dialog takes the area's height, and its text scrolls.
    QTest::newRow("long name without spaces, an area lower than the dialog")
        << QSize(640, 480) << "left edge" << oneWord << QRect(0, 0, 640, 100);
}

void tst_FileDialogs::errorDialog_liesOnTheScreenWithItsTextWhole()
{
    QFETCH(QSize, window);
    QFETCH(QString, place);
    QFETCH(QString, file);
    QFETCH(QRect, area);
    const QString path = mFiles + QLatin1Char('/') + file;
    QVERIFY(WriteFile(path, QByteArray(64, 'x')));
    QVERIFY(SetWorkArea(area));
    QVERIFY(PlaceWindow(window, place));

    QQuickWindow* dialog = OpenDialog("recallButton", RECALL_TITLE);
    QVERIFY(dialog != nullptr);
    TypePath(dialog, path);
    ClickButton(dialog, QStringLiteral("Open"));
    QCOMPARE(ErrorText(), file +
                              " could not be recalled.\nIt is not a configuration file of this program, or "
                              "it is damaged.");
    // Held at the area's height where that is lower than the text needs.
    QObject* errorDialog = Window()->findChild<QObject*>(QStringLiteral("errorDialog"));
    QCOMPARE(errorDialog->property("height").toReal() < errorDialog->property("naturalHeight").toReal(),
             !area.isEmpty());
}

void tst_FileDialogs::save_ofATypedName_addsTheExtensionSoTheRecallDialogListsIt_data()
{
    QTest::addColumn<QString>("typed");
    // The file written, in the documents folder.
    QTest::addColumn<QString>("file");

    QTest::newRow("a name") << "Evening"
                            << "Evening.cfg";
    QTest::newRow("a name with a dot in it") << "Show v1.2"
                                             << "Show v1.2.cfg";
    QTest::newRow("a name ending in .CFG keeps it") << "Loud.CFG"
                                                    << "Loud.CFG";
}

void tst_FileDialogs::save_ofATypedName_addsTheExtensionSoTheRecallDialogListsIt()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    // A name alone is taken within the folder shown, the documents folder.
    QQuickWindow* dialog = OpenDialog("saveButton", SAVE_TITLE);
    QVERIFY(dialog != nullptr);
    TypePath(dialog, typed);
    ClickButton(dialog, QStringLiteral("Save"));
    QTRY_VERIFY_WITH_TIMEOUT(!NoticeText().isEmpty(), TIMEOUT_MS);
    QCOMPARE(NoticeText(), "Saved " + file);
    QVERIFY(QFile::exists(mDocuments + QLatin1Char('/') + file));
    QVERIFY(typed == file || !QFile::exists(mDocuments + QLatin1Char('/') + typed));

    dialog = OpenDialog("recallButton", RECALL_TITLE);
    QVERIFY(dialog != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(TextItem(dialog, file) != nullptr, TIMEOUT_MS);
    ClickButton(dialog, QStringLiteral("Cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(DialogWindow(RECALL_TITLE) == nullptr, TIMEOUT_MS);
}

void tst_FileDialogs::save_ofAFileThatIsThere_replacesItOnlyOnceTheUserSaysSo_data()
{
    // In the documents folder, the folder the dialog shows.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("there");
    // Typed into the path field; empty: the file's row clicked. A leading "*": the row of another
    // file ("An evening concert, part 2.cfg") clicked first.
    QTest::addColumn<QString>("typed");
    // The question's button clicked, or the keys pressed in it.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("a row clicked, Cancel") << "Set 01.cfg" << true << ""
                                           << "Cancel" << false;
    QTest::newRow("a row clicked, Escape") << "Set 02.cfg" << true << ""
                                           << "key Escape" << false;
    QTest::newRow("a row clicked, Enter: Cancel has the focus") << "Set 03.cfg" << true << ""
                                                                << "key Enter" << false;
    QTest::newRow("a row clicked, Replace") << "Set 04.cfg" << true << ""
                                            << "Replace" << true;
    QTest::newRow("a row clicked, Tab and Return: Replace") << "Set 05.cfg" << true << ""
                                                            << "key Tab Return" << true;
    QTest::newRow("a row clicked, Right and Enter: Replace") << "Set 06.cfg" << true << ""
                                                             << "key Right Enter" << true;
    QTest::newRow("a name typed without .cfg, its file there: Cancel") << "Set 07.cfg" << true << "Set 07"
                                                                       << "Cancel" << false;
    QTest::newRow("a name typed without .cfg, its file there: Replace") << "Set 08.cfg" << true << "Set 08"
                                                                        << "Replace" << true;
    QTest::newRow("a new name typed: saved without a question") << "Encore.cfg" << false << "Encore"
                                                                << "" << true;
    // Closed by the window manager's close button.
    QTest::newRow("a row clicked, the question closed") << "Set 09.cfg" << true << ""
                                                        << "close" << false;
    QTest::newRow("a name with a dot typed without .cfg, its file there: Cancel")
        << "Set 1.5.cfg" << true << "Set 1.5"
        << "Cancel" << false;
    // Another file's row clicked before the name is typed: the typed file is asked about and saved,
    // the clicked one left alone.
    QTest::newRow("a row clicked, then another name typed, its file there: Replace")
        << "Set 10.cfg" << true << "*Set 10"
        << "Replace" << true;
    QTest::newRow("a row clicked, then a new name typed: saved without a question")
        << "Encore 2.cfg" << false << "*Encore 2"
        << "" << true;
}

// Before a save replaces a file that is there, the window asks; nothing is written until the user
// says Replace. Cancel (and Escape) go back to the file dialog, in its folder and with its path
// field as it was, the file's bytes and modification time as they were.
void tst_FileDialogs::save_ofAFileThatIsThere_replacesItOnlyOnceTheUserSaysSo()
{
    QFETCH(QString, file);
    QFETCH(bool, there);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(bool, replaced);
    const QString path = mDocuments + QLatin1Char('/') + file;
    const QByteArray before = "an earlier show, kept until the user says otherwise";
    const QDateTime modified(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    if (there)
    {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(earlier.write(before) == before.size());
        // Written out first, so that closing it writes nothing more.
        QVERIFY(earlier.flush());
        QVERIFY(earlier.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    else
    {
        QVERIFY(!QFile::exists(path));
    }
    // Every save's answer, the window's and the ones below, told on this thread while the function
    // runs (also when a check fails: a later answer goes with the context).
    int saves = 0;
    const QObject context;
    connect(Saves(), &cSavesDialogBackend::saveFinished, &context, [&saves] { ++saves; });

    const QString other = QStringLiteral("An evening concert, part 2.cfg");
    const QByteArray otherBefore = ReadFile(mDocuments + QLatin1Char('/') + other);
    QVERIFY(otherBefore.size() > 16);
    QQuickWindow* dialog = OpenDialog("saveButton", SAVE_TITLE);
    QVERIFY(dialog != nullptr);
    const bool otherFirst = typed.startsWith(QLatin1Char('*'));
    if (typed.isEmpty() || otherFirst)
    {
        const QString clicked = otherFirst ? other : file;
        QQuickItem* row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((row = TextItem(dialog, clicked)) != nullptr, TIMEOUT_MS);
        QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, nWindowItems::Centre(row));
        QTRY_COMPARE_WITH_TIMEOUT(PathField(dialog)->property("text").toString(),
                                  mDocuments + QLatin1Char('/') + clicked, TIMEOUT_MS);
    }
    if (!typed.isEmpty())
    {
        TypePath(dialog, typed.mid(otherFirst ? 1 : 0));
    }
    const QString field = PathField(dialog)->property("text").toString();
    ClickButton(dialog, QStringLiteral("Save"));

    if (there)
    {
        // The question, over the window and whole, with the focus on Cancel; the window dimmed.
        QQuickWindow* question = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((question = QuestionWindow()) != nullptr, TIMEOUT_MS);
        QCOMPARE(question->title(), QUESTION_TITLE);
        const QString text = file + " already exists.\nDo you want to replace it?";
        QCOMPARE(Question()->property("text").toString(), text);
        QString failure;
        const auto shown = [&]
        {
            failure = PlaceFailure(question->geometry(), Window()->geometry(), Area());
            const QQuickItem* label = TextItem(question, text);
            failure += label == nullptr ? QStringLiteral(" no text") : CutFailure(label);
            for (const QString& button : {QStringLiteral("Cancel"), QStringLiteral("Replace")})
            {
                const QQuickItem* item = Button(question, button);
                failure += item == nullptr ? " no " + button : OutOfWindow(item);
            }
            failure += HeightFailure(question, Question(), Area());
            const QQuickItem* cancel = Button(question, QStringLiteral("Cancel"));
            failure += cancel != nullptr && cancel->hasActiveFocus() ? QString()
                                                                     : QStringLiteral(" Cancel unfocused");
            return QTest::qWaitForWindowExposed(question) && failure.isEmpty();
        };
        QVERIFY2(cProgramUnderTest::WaitFor(shown, TIMEOUT_MS), qPrintable(failure));
        QVERIFY(Window()->findChild<QQuickItem*>(QStringLiteral("overlay"))->isVisible());
        QVERIFY(DialogWindow(SAVE_TITLE) == nullptr);
        QCOMPARE(ReadFile(path), before);

        if (answer.startsWith(QLatin1String("key ")))
        {
            const QMap<QString, Qt::Key> keys{{"Escape", Qt::Key_Escape},
                                              {"Enter", Qt::Key_Enter},
                                              {"Return", Qt::Key_Return},
                                              {"Tab", Qt::Key_Tab},
                                              {"Right", Qt::Key_Right}};
            for (const QString& key : answer.mid(4).split(QLatin1Char(' ')))
            {
                QTest::keyClick(question, keys.value(key));
            }
        }
        else if (answer == QLatin1String("close"))
        {
            QVERIFY(CloseAsTheWindowManager(question));
        }
        else
        {
            ClickButton(question, answer);
        }
        QTRY_VERIFY_WITH_TIMEOUT(QuestionWindow() == nullptr, TIMEOUT_MS);
    }
    if (replaced)
    {
        QTRY_COMPARE_WITH_TIMEOUT(NoticeText(), "Saved " + file, TIMEOUT_MS);
        QVERIFY(DialogWindow(SAVE_TITLE) == nullptr);
        QVERIFY(QuestionWindow() == nullptr);
        const QByteArray after = ReadFile(path);
        QVERIFY(after.size() > 16 && after != before);
        QVERIFY(!Window()->findChild<QQuickItem*>(QStringLiteral("overlay"))->isVisible());
    }
    else
    {
        // Back in the file dialog, in its folder, the path field as it was; then cancelled there.
        QQuickWindow* again = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((again = DialogWindow(SAVE_TITLE)) != nullptr, TIMEOUT_MS);
        QCOMPARE(Window()->findChild<QObject*>("saveDialog")->property("folder").toUrl(),
                 QUrl::fromLocalFile(mDocuments));
        QTRY_COMPARE_WITH_TIMEOUT(PathField(again)->property("text").toString(), field, TIMEOUT_MS);
        QVERIFY(Window()->findChild<QQuickItem*>(QStringLiteral("overlay"))->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(again));
        ClickButton(again, QStringLiteral("Cancel"));
        QTRY_VERIFY_WITH_TIMEOUT(DialogWindow(SAVE_TITLE) == nullptr, TIMEOUT_MS);
        QVERIFY(!Window()->findChild<QQuickItem*>(QStringLiteral("overlay"))->isVisible());
    }
    // A save of the window's would have been answered before this one's: the saves manager takes
    // its requests in order.
    QVERIFY(SaveModel(mFiles + QStringLiteral("/After.cfg")));
    QCOMPARE(saves, replaced ? 2 : 1);
    QCOMPARE(ReadFile(mDocuments + QLatin1Char('/') + other), otherBefore);
    if (!replaced)
    {
        QCOMPARE(ReadFile(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
        QVERIFY(NoticeText().isEmpty());
    }
}

void tst_FileDialogs::notice_ofALongName_wrapsWithinTheWindow()
{
    QVERIFY(PlaceWindow(QSize(640, 480), QStringLiteral("left edge")));
    const QString name =
        "The evening concert in the great hall with the choir and the orchestra, second half, as "
        "played and recorded on the night of the opening, with the encore and the speeches.cfg";
    QQuickWindow* dialog = OpenDialog("saveButton", SAVE_TITLE);
    QVERIFY(dialog != nullptr);
    TypePath(dialog, mFiles + QLatin1Char('/') + name);
    ClickButton(dialog, QStringLiteral("Save"));
    QTRY_COMPARE_WITH_TIMEOUT(NoticeText(), "Saved " + name, TIMEOUT_MS);

    // Within the window, its text wrapped within it.
    const QQuickItem* notice = Window()->findChild<QQuickItem*>(QStringLiteral("savesNotice"));
    const QQuickItem* text = Window()->findChild<QQuickItem*>(QStringLiteral("noticeText"));
    const QRectF area = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
    QVERIFY2(
        QRectF(QPointF(), Window()->size()).contains(area),
        qPrintable(
            QString("%1, %2, %3 x %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
    QVERIFY2(CutFailure(text).isEmpty(), qPrintable(CutFailure(text)));
    QVERIFY(text->property("lineCount").toInt() > 1);
}

void tst_FileDialogs::fileDialogs_afterADoubleClickIntoAFolder_takeWhatTheUserNamesOrTellWhy_data()
{
    QTest::addColumn<QString>("button");
    // Typed into the path field in the folder entered ("Shows"); empty: nothing.
    QTest::addColumn<QString>("typed");
    // The row clicked then; empty: none.
    QTest::addColumn<QString>("picked");
    // One of: the file saved or recalled (told by a notice); the error told; the folder the dialog
    // went into, open there.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("entered");

    const QString noSave = "Nothing was saved.\nNo file was named.";
    const QString noRecall = "Nothing was recalled.\nNo file was chosen.";
    const QString folder = "<shows>/Live set 02.cfg";
    QTest::newRow("save: a name typed") << "saveButton"
                                        << "Live set 03"
                                        << ""
                                        << "<shows>/Live set 03.cfg"
                                        << ""
                                        << "";
    QTest::newRow("save: a whole path typed") << "saveButton"
                                              << "<files>/Live set 04"
                                              << ""
                                              << "<files>/Live set 04.cfg"
                                              << ""
                                              << "";
    QTest::newRow("save: nothing typed or picked") << "saveButton"
                                                   << ""
                                                   << ""
                                                   << "" << noSave << "";
    QTest::newRow("save: a folder's row picked") << "saveButton"
                                                 << ""
                                                 << "Live set 02.cfg"
                                                 << ""
                                                 << "" << folder;
    QTest::newRow("save: a name typed, then a folder's row picked") << "saveButton"
                                                                    << "Live set 05"
                                                                    << "Live set 02.cfg"
                                                                    << ""
                                                                    << "" << folder;
    QTest::newRow("recall: a name typed") << "recallButton"
                                          << "Live set 01.cfg"
                                          << ""
                                          << "<shows>/Live set 01.cfg"
                                          << ""
                                          << "";
    QTest::newRow("recall: a whole path typed") << "recallButton"
                                                << "<walk>/Old.cfg"
                                                << ""
                                                << "<walk>/Old.cfg"
                                                << ""
                                                << "";
    QTest::newRow("recall: nothing typed or picked") << "recallButton"
                                                     << ""
                                                     << ""
                                                     << "" << noRecall << "";
    QTest::newRow("recall: a folder's row picked") << "recallButton"
                                                   << ""
                                                   << "Live set 02.cfg"
                                                   << ""
                                                   << "" << folder;
    QTest::newRow("recall: a file's row picked") << "recallButton"
                                                 << ""
                                                 << "Live set 01.cfg"
                                                 << "<shows>/Live set 01.cfg"
                                                 << ""
                                                 << "";
}

// After a double-click into a folder (in the folder above, "Shows" is row 2; in it, row 2 is the
// folder "Live set 02.cfg"), Save and Open take what the user typed, within the folder shown; a row
// picked there is entered (a folder) or taken (a file); where nothing is named, the window says so.
void tst_FileDialogs::fileDialogs_afterADoubleClickIntoAFolder_takeWhatTheUserNamesOrTellWhy()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, picked);
    QFETCH(QString, file);
    QFETCH(QString, error);
    QFETCH(QString, entered);
    const bool save = button == QLatin1String("saveButton");
    const QString title = save ? SAVE_TITLE : RECALL_TITLE;
    const QString name = save ? QStringLiteral("saveDialog") : QStringLiteral("recallDialog");
    QQuickWindow* dialog = OpenWalkDialog(button, title);
    QVERIFY(dialog != nullptr);
    const QObject* fileDialog = Window()->findChild<QObject*>(name);
    ShowFolder(dialog, name, Walk(), QStringLiteral("Shows"));
    QQuickItem* row = TextItem(dialog, QStringLiteral("Shows"));
    QVERIFY(row != nullptr);
    QTest::mouseDClick(dialog, Qt::LeftButton, Qt::NoModifier, nWindowItems::Centre(row));
    QTRY_COMPARE_WITH_TIMEOUT(fileDialog->property("folder").toUrl(), QUrl::fromLocalFile(Shows()),
                              TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(TextItem(dialog, QStringLiteral("Live set 02.cfg")) != nullptr, TIMEOUT_MS);
    if (!typed.isEmpty())
    {
        TypePath(dialog, Placed(typed));
    }
    if (!picked.isEmpty())
    {
        ClickShowsRow(dialog, picked);
    }
    ClickButton(dialog, save ? QStringLiteral("Save") : QStringLiteral("Open"));

    if (entered.isEmpty())
    {
        QTRY_VERIFY2_WITH_TIMEOUT(DialogWindow(title) == nullptr,
                                  qPrintable("still open in " + fileDialog->property("folder").toString()),
                                  TIMEOUT_MS);
    }
    if (!file.isEmpty())
    {
        CheckTaken(save, Placed(file));
        return;
    }
    if (!error.isEmpty())
    {
        QCOMPARE(ErrorText(), error);
    }
    else
    {
        QTRY_COMPARE_WITH_TIMEOUT(fileDialog->property("folder").toUrl(),
                                  QUrl::fromLocalFile(Placed(entered)), TIMEOUT_MS);
        QVERIFY(DialogWindow(title) != nullptr);
        ClickButton(dialog, QStringLiteral("Cancel"));
        QTRY_VERIFY_WITH_TIMEOUT(DialogWindow(title) == nullptr, TIMEOUT_MS);
    }
    QVERIFY(NoticeText().isEmpty());
    QVERIFY(nProgramLink::WaitUntilIdle(*mProgram));
    QCOMPARE(SettingFrames(), 0);
}

void tst_FileDialogs::save_ontoAFolder_tellsItIsAFolderAndGoesBackToTheDialog_data()
{
    // Typed into the path field in "Shows".
    QTest::addColumn<QString>("typed");
    // The folder's name.
    QTest::addColumn<QString>("folder");

    QTest::newRow("its name without .cfg") << "Live set 02"
                                           << "Live set 02.cfg";
    QTest::newRow("its whole path without .cfg") << "<shows>/Live set 02"
                                                 << "Live set 02.cfg";
    QTest::newRow("its name with a dot in it, without .cfg") << "Mix 2024.03"
                                                             << "Mix 2024.03.cfg";
}

// A save of a name that names a folder once .cfg is added writes nothing and says that it is a
// folder, then the save dialog is back in its folder with the name as typed, as after Cancel of the
// replace question.
void tst_FileDialogs::save_ontoAFolder_tellsItIsAFolderAndGoesBackToTheDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, folder);
    MakeWalk();
    const QString path = Shows() + QLatin1Char('/') + folder;
    QQuickWindow* dialog = OpenDialog("saveButton", SAVE_TITLE);
    QVERIFY(dialog != nullptr);
    ShowFolder(dialog, QStringLiteral("saveDialog"), Shows(), QStringLiteral("Live set 01.cfg"));
    TypePath(dialog, Placed(typed));
    ClickButton(dialog, QStringLiteral("Save"));

    QCOMPARE(ErrorText(), folder + " could not be saved.\nIt is a folder, not a configuration file.");
    QQuickWindow* again = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((again = DialogWindow(SAVE_TITLE)) != nullptr, TIMEOUT_MS);
    QCOMPARE(Window()->findChild<QObject*>("saveDialog")->property("folder").toUrl(),
             QUrl::fromLocalFile(Shows()));
    QTRY_COMPARE_WITH_TIMEOUT(PathField(again)->property("text").toString(), Placed(typed), TIMEOUT_MS);
    QVERIFY(Window()->findChild<QQuickItem*>(QStringLiteral("overlay"))->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(again));
    ClickButton(again, QStringLiteral("Cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(DialogWindow(SAVE_TITLE) == nullptr, TIMEOUT_MS);
    QVERIFY(NoticeText().isEmpty());
    QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Inside.cfg"});
    QCOMPARE(ReadFile(path + QStringLiteral("/Inside.cfg")), QByteArray("kept"));
}

void tst_FileDialogs::pathField_returnAndEnter_doWhatTheButtonDoes_data()
{
    QTest::addColumn<QString>("button");
    // The row clicked in "Shows" before typing; empty: none.
    QTest::addColumn<QString>("picked");
    // Typed into the path field in "Shows".
    QTest::addColumn<QString>("typed");
    // "Return" or "Enter" in the path field, or "button": the dialog's Save or Open.
    QTest::addColumn<QString>("way");
    // Whether the dialog's button is clicked after that.
    QTest::addColumn<bool>("thenButton");
    // One of: the file saved or recalled (told by a notice); the error told (after which a save
    // dialog comes back in "Shows" with the text as typed, and a recall dialog opens in "Shows"
    // next time); the folder the dialog went into, open there.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("entered");

    const struct
    {
        const char* mName;
        const char* mButton;
        const char* mPicked;
        const char* mTyped;
        QStringList mWays;
        bool mThenButton;
        const char* mFile;
        const char* mError;
        const char* mEntered;
    } cases[] = {
        // clang-format off
        {"save: a name",
         "saveButton", "", "Encore", {"Return", "Enter", "button"}, false,
         "<shows>/Encore.cfg", "", ""},
        {"save: a folder's name",
         "saveButton", "", "Songs", {"Return", "button"}, false,
         "", "", "<shows>/Songs"},
        {"save: a folder's name with a dot",
         "saveButton", "", "Gig 2025.01", {"Return", "button"}, false,
         "", "", "<shows>/Gig 2025.01"},
        {"save: a folder's name ending in .cfg",
         "saveButton", "", "Live set 02.cfg", {"Return", "button"}, false,
         "", "", "<shows>/Live set 02.cfg"},
        {"save: a folder's whole path",
         "saveButton", "", "<walk>", {"Return", "button"}, false,
         "", "", "<walk>"},
        {"save: a name in a missing folder",
         "saveButton", "", "Sub/Song", {"Return", "button"}, false,
         "", "Song.cfg could not be saved.\nThe folder Sub does not exist.", ""},
        {"save: a whole path in a missing folder",
         "saveButton", "", "<files>/missing/Night", {"button"}, false,
         "", "Night.cfg could not be saved.\nThe folder missing does not exist.", ""},
        {"save: a name in a folder that takes no file",
         "saveButton", "", "/sys/Song", {"Return", "button"}, false,
         "", "Song.cfg could not be saved.\nThe folder sys cannot be written.", ""},
        {"save: a row clicked, then another folder entered, then Save",
         "saveButton", "Live set 01.cfg", "<walk>", {"Return"}, true,
         "", "Nothing was saved.\nNo file was named.", ""},
        {"recall: a file's name",
         "recallButton", "", "Live set 01.cfg", {"Return", "Enter", "button"}, false,
         "<shows>/Live set 01.cfg", "", ""},
        {"recall: a folder's name",
         "recallButton", "", "Songs", {"Return", "button"}, false,
         "", "", "<shows>/Songs"},
        {"recall: a folder's whole path",
         "recallButton", "", "<walk>", {"Return", "button"}, false,
         "", "", "<walk>"},
        {"recall: the folder shown",
         "recallButton", "", "<shows>", {"Return", "button"}, false,
         "", "", "<shows>"},
        {"recall: a name in a missing folder",
         "recallButton", "", "Sub/Song.cfg", {"Return", "button"}, false,
         "", "Song.cfg could not be recalled.\nThe file does not exist.", ""},
        {"recall: a row clicked, then another folder entered, then Open",
         "recallButton", "Live set 01.cfg", "<walk>", {"Return"}, true,
         "", "Nothing was recalled.\nNo file was chosen.", ""},
        // clang-format on
    };
    for (const auto& c : cases)
    {
        for (const QString& way : c.mWays)
        {
            QTest::addRow("%s, %s", c.mName, qPrintable(way))
                << c.mButton << c.mPicked << c.mTyped << way << c.mThenButton << c.mFile << c.mError
                << c.mEntered;
        }
    }
}

// Return and Enter in the path field take the same way as the dialog's Save or Open button, within
// the folder shown ("Shows"): a typed folder is entered, anything else is taken as a file there;
// a save whose folder is missing or cannot be written says why and comes back as typed.
void tst_FileDialogs::pathField_returnAndEnter_doWhatTheButtonDoes()
{
    QFETCH(QString, button);
    QFETCH(QString, picked);
    QFETCH(QString, typed);
    QFETCH(QString, way);
    QFETCH(bool, thenButton);
    QFETCH(QString, file);
    QFETCH(QString, error);
    QFETCH(QString, entered);
    const bool save = button == QLatin1String("saveButton");
    const QString title = save ? SAVE_TITLE : RECALL_TITLE;
    const QString name = save ? QStringLiteral("saveDialog") : QStringLiteral("recallDialog");
    const QString choose = save ? QStringLiteral("Save") : QStringLiteral("Open");
    QQuickWindow* dialog = OpenWalkDialog(button, title);
    QVERIFY(dialog != nullptr);
    const QObject* fileDialog = Window()->findChild<QObject*>(name);
    ShowFolder(dialog, name, Shows(), QStringLiteral("Live set 01.cfg"));
    if (!picked.isEmpty())
    {
        ClickShowsRow(dialog, picked);
    }
    TypePath(dialog, Placed(typed));
    if (way == QLatin1String("button"))
    {
        ClickButton(dialog, choose);
    }
    else
    {
        // Enter as the keypad gives it.
        if (way == QLatin1String("Return"))
        {
            QTest::keyClick(dialog, Qt::Key_Return);
        }
        else
        {
            QTest::keyClick(dialog, Qt::Key_Enter, Qt::KeypadModifier);
        }
    }
    if (thenButton)
    {
        QTRY_COMPARE_WITH_TIMEOUT(fileDialog->property("folder").toUrl(), QUrl::fromLocalFile(Placed(typed)),
                                  TIMEOUT_MS);
        ClickButton(dialog, choose);
    }

    if (!file.isEmpty())
    {
        CheckTaken(save, Placed(file));
        QVERIFY(DialogWindow(title) == nullptr);
        // The next row saves it again.
        QVERIFY(!save || QFile::remove(Placed(file)));
        return;
    }
    if (!entered.isEmpty())
    {
        // Still open, in that folder, its path in the field.
        QTRY_COMPARE_WITH_TIMEOUT(fileDialog->property("folder").toUrl(),
                                  QUrl::fromLocalFile(Placed(entered)), TIMEOUT_MS);
        QTRY_COMPARE_WITH_TIMEOUT(PathField(dialog)->property("text").toString(), Placed(entered),
                                  TIMEOUT_MS);
        QVERIFY(DialogWindow(title) != nullptr);
        ClickButton(dialog, QStringLiteral("Cancel"));
        QTRY_VERIFY_WITH_TIMEOUT(DialogWindow(title) == nullptr, TIMEOUT_MS);
    }
    else
    {
        QCOMPARE(ErrorText(), error);
        QQuickWindow* again = nullptr;
        if (save && !thenButton)
        {
            // Back, in its folder, the text as typed.
            QTRY_VERIFY_WITH_TIMEOUT((again = DialogWindow(SAVE_TITLE)) != nullptr, TIMEOUT_MS);
            QTRY_COMPARE_WITH_TIMEOUT(PathField(again)->property("text").toString(), Placed(typed),
                                      TIMEOUT_MS);
        }
        else
        {
            // Closed, and opens again in its folder.
            QVERIFY(DialogWindow(title) == nullptr);
            again = OpenDialog(button, title);
            QVERIFY(again != nullptr);
        }
        QCOMPARE(fileDialog->property("folder").toUrl(), QUrl::fromLocalFile(thenButton ? Walk() : Shows()));
        QVERIFY(QTest::qWaitForWindowExposed(again));
        ClickButton(again, QStringLiteral("Cancel"));
        QTRY_VERIFY_WITH_TIMEOUT(DialogWindow(title) == nullptr, TIMEOUT_MS);
    }
    QVERIFY(NoticeText().isEmpty());
    QVERIFY(!QFile::exists(Shows() + QStringLiteral("/Sub")));
    QVERIFY(nProgramLink::WaitUntilIdle(*mProgram));
    QCOMPARE(SettingFrames(), 0);
}

int main(int argc, char** argv)
{
    cProgramUnderTest::PrepareProcess();
    QGuiApplication application(argc, argv);
    tst_FileDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_FileDialogs.moc"
