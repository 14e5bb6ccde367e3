// The whole program in process in a real window (run under Xvfb), against the simulated device on a
// pty, driven with the mouse as a person does: connect, move a fader, watch the meters, save and
// recall a configuration, let a framework peer set gains, disconnect and quit. The functions run in
// order on one program.

#include "AES-Standards/KVConversions.h"
#include "CorvoGUI/QtGUIComponents/Backends/cCorvoQmlBackend.h"
#include "CorvoGUI/QtGUIComponents/Backends/cFaderControlStripBackend.h"
#include "CorvoGUI/QtGUIComponents/Backends/cInOutFaderPanelBackend.h"
#include "CorvoGUI/QtGUIComponents/Backends/cLowMidHighPanelBackend.h"
#include "CorvoGUI/QtGUIComponents/Backends/cSavesDialogBackend.h"
#include "CorvoGUI/QtGUIComponents/Backends/cSerialConnectionBackend.h"
#include "QtGUIComponents/KVNetDrivers/SignalSlotDrivers/cQtSignalSlotContinuousControllerDriver.h"
#include "tests/qml/WindowSupport/SceneSearch.h"
#include "tests/support/cQmlWarningGuard.h"
#include "tests/support/cReportCapture.h"
#include "tests/support/network/PeerFrames.h"
#include "tests/support/network/cLinkingPeer.h"
#include "tests/support/ui/cProgramUnderTest.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <chrono>
#include <future>
#include <memory>

namespace
{

constexpr std::uint8_t CMD_CONTROL_STRIP = 6;
constexpr std::uint8_t CMD_DISCONNECT = 15;
constexpr int TIMEOUT_MS = 15000;

// The names of this process's threads (as the system shows them), sorted.
QStringList ThreadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
        {
            names.append(QString::fromUtf8(comm.readAll()).trimmed());
        }
    }
    names.sort();
    return names;
}

// A control-strip record as the device received it: strip index and gain (signed, 1/256 dB).
struct sStripRecord
{
    quint32 mIndex = 0;
    GAIN mGain = 0;
};

QList<sStripRecord> StripRecords(const cSimulatedDevice& device)
{
    QList<sStripRecord> records;
    for (const cSimulatedDevice::sReceivedFrame& frame : device.Frames())
    {
        std::uint32_t index = 0;
        cSimulatedDeviceModel::sControlStrip strip;
        if (frame.mCommand == CMD_CONTROL_STRIP &&
            cSimulatedDeviceModel::DecodeControlStrip(frame.mPayload, index, strip))
        {
            records.append({index, GAIN(qint16(strip.mGainCode))});
        }
    }
    return records;
}

// The gain the device holds for a strip.
GAIN DeviceGain(const cSimulatedDevice& device, int strip)
{
    return GAIN(qint16(device.ModelSnapshot().mStrips[std::size_t(strip)].mGainCode));
}

// Where a peer sets a strip's gain: the fader of the Faders tab, the fader of the strip's panel
// tab, or the control-strip unit itself.
enum eGainTarget
{
    FADERS_TAB_FADER,
    PANEL_TAB_FADER,
    STRIP_UNIT,
};

constexpr quint16 FADER_VALUE = 0; // parameter 4096 of a fader
constexpr quint16 UNIT_GAIN = 2;   // parameter 4098 of a control-strip unit
constexpr int MINUS_10_DB = 32768 - 10 * 256;
constexpr int MINUS_40_DB = 32768 - 40 * 256; // the faders' lower end
constexpr GAIN MINUS_INFINITY = -32767;

// Strips 0 to 7 are input, low, mid and high, left and right; a pair's block on the Faders tab and
// its panel tab (none for the input).
const QStringList kBlocks{"inputBlock", "lowBlock", "midBlock", "highBlock"};
const QStringList kPanels{QString(), "lowPanel", "midPanel", "highPanel"};

QString BoxText(const QQuickItem* box)
{
    return box->property("text").toString();
}

qreal CapCentre(const QQuickItem* cap)
{
    return cap->y() + cap->height() / 2;
}

QString UnitName(int strip)
{
    const QString side = strip % 2 == 0 ? "L" : "R";
    return strip < 2 ? QString("InOutFader:Input %1 Control Strip Unit").arg(side)
                     : QString("InOutFader:%1 Control Strip Unit%2").arg(side).arg(strip / 2);
}

} // namespace

class tst_EndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void connectButton_connectsAndSyncs();
    void faderDrag_sendsTheStripsRecords();
    void deviceMeters_moveTheMeterItems();
    void saveAndRecall_bringTheModelBack();
    void peerSetsAGain_everyBoxAndCapShowWhatTheDeviceGets_data();
    void peerSetsAGain_everyBoxAndCapShowWhatTheDeviceGets();
    void disconnectAndQuit_leaveNothingRunning();

private:
    QQuickItem* Below(const QString& parent, const QString& child) const;
    void Click(const QQuickItem* item);
    // Drags the input-left fader's knob by dy pixels, in steps.
    void DragInputFader(int dy);
    cSerialConnectionBackend* Serial() const { return mProgram->Backend()->backendSerialConnection(); }
    cQtSignalSlotContinuousControllerDriver* InputFader() const
    {
        return mProgram->Backend()->backendInOutFader()->inputL()->faderDriver();
    }
    // The gain the input-left fader stands for.
    GAIN InputGain() const { return ConvertUWORDToGain(UWORD(InputFader()->networkValue())); }
    QString StatusText() const { return mProgram->Item("statusText")->property("text").toString(); }
    bool OverlayShown() const { return mProgram->Item("overlay")->isVisible(); }
    // A strip's fader strip back end on the Faders tab, or on its panel tab.
    cFaderControlStripBackend* FadersTabStrip(int strip) const;
    cFaderControlStripBackend* PanelTabStrip(int strip) const;
    // A strip's gain box ("gainBox") or fader ("fader") on the Faders tab (panel 0) or its panel tab.
    QQuickItem* StripItem(int panel, int strip, const QString& kind) const;
    // Clicks that tab and waits until its panel is shown.
    bool ShowTab(int tab);
    // Runs the peer's blocking exchange on a thread of its own while the event loop goes on (the
    // program accepts framework connections on the GUI thread); its result.
    static bool PeerDoes(const std::function<bool()>& exchange);

    QTemporaryDir mFolder;
    QStringList mThreadsBefore;
    std::unique_ptr<cQmlWarningGuard> mGuard;
    std::unique_ptr<cReportCapture> mReports;
    std::unique_ptr<cProgramUnderTest> mProgram;
};

void tst_EndToEnd::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    // The display's own pointer waits in a corner away from every window, so that no real pointer event
    // (with no button down) comes between the test's presses and releases.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    QVERIFY(mFolder.isValid());
    // The device's link is named relative to the working directory.
    QVERIFY(QDir::setCurrent(mFolder.path()));
    // Qt's own threads (the display's event queue) take their names once they run: until then they
    // go by the process's name, which only this thread keeps.
    QFile ownName(QStringLiteral("/proc/thread-self/comm"));
    QVERIFY(ownName.open(QIODevice::ReadOnly));
    const QString processName = QString::fromUtf8(ownName.readAll()).trimmed();
    cProgramUnderTest::WaitFor([&] { return ThreadNames().count(processName) == 1; }, TIMEOUT_MS);
    mThreadsBefore = ThreadNames();
    mGuard = std::make_unique<cQmlWarningGuard>();
    mReports = std::make_unique<cReportCapture>();
    mProgram = std::make_unique<cProgramUnderTest>();
    QVERIFY(mProgram->Start());
    QVERIFY(QTest::qWaitForWindowExposed(mProgram->Window()));
}

void tst_EndToEnd::cleanup()
{
    QML_VERIFY_NO_WARNINGS(*mGuard);
}

void tst_EndToEnd::cleanupTestCase()
{
    mProgram.reset();
    mReports.reset();
    mGuard.reset();
}

QQuickItem* tst_EndToEnd::Below(const QString& parent, const QString& child) const
{
    return FindInScene(mProgram->Item(parent), child);
}

void tst_EndToEnd::Click(const QQuickItem* item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(mProgram->Window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void tst_EndToEnd::DragInputFader(int dy)
{
    const QQuickItem* knob = FindInScene(Below("inputBlock", "fader0"), "faderKnob");
    QVERIFY(knob != nullptr);
    const QPoint from = knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2)).toPoint();
    QQuickWindow* window = mProgram->Window();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i)
    {
        QTest::mouseMove(window, from + QPoint(0, dy * i / steps));
        cProgramUnderTest::Settle(20);
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, dy));
}

cFaderControlStripBackend* tst_EndToEnd::FadersTabStrip(int strip) const
{
    cInOutFaderPanelBackend* panel = mProgram->Backend()->backendInOutFader();
    cFaderControlStripBackend* const strips[] = {panel->inputL(), panel->inputR(), panel->lowL(),
                                                 panel->lowR(),   panel->midL(),   panel->midR(),
                                                 panel->highL(),  panel->highR()};
    return strips[strip];
}

cFaderControlStripBackend* tst_EndToEnd::PanelTabStrip(int strip) const
{
    cCorvoQmlBackend* root = mProgram->Backend();
    cLowMidHighPanelBackend* const panels[] = {nullptr, root->backendLow(), root->backendMid(),
                                               root->backendHigh()};
    cLowMidHighPanelBackend* panel = panels[strip / 2];
    return strip % 2 == 0 ? panel->outFadersL() : panel->outFadersR();
}

QQuickItem* tst_EndToEnd::StripItem(int panel, int strip, const QString& kind) const
{
    const QQuickItem* block =
        panel == 0
            ? mProgram->Item(kBlocks[strip / 2])
            : FindInScene(FindInScene(mProgram->Window()->contentItem(), kPanels[panel]), "outputBlock");
    return FindInScene(block, kind + QString::number(strip % 2));
}

bool tst_EndToEnd::ShowTab(int tab)
{
    QQuickItem* tabItem = FindInScene(mProgram->Item("tabBar"), QString("tab%1").arg(tab));
    if (tabItem == nullptr)
    {
        return false;
    }
    Click(tabItem);
    const QQuickItem* content = mProgram->Window()->contentItem();
    const QString panel = tab == 0 ? QString("fadersPanel") : kPanels[tab];
    return cProgramUnderTest::WaitFor(
        [&]
        {
            const QQuickItem* shown = FindInScene(content, panel);
            return shown != nullptr && shown->isVisible();
        },
        TIMEOUT_MS);
}

bool tst_EndToEnd::PeerDoes(const std::function<bool()>& exchange)
{
    std::future<bool> done = std::async(std::launch::async, exchange);
    cProgramUnderTest::WaitFor(
        [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 4 * TIMEOUT_MS);
    // The exchange ends within its own time limits.
    return done.get();
}

void tst_EndToEnd::connectButton_connectsAndSyncs()
{
    QVERIFY(
        cProgramUnderTest::WaitFor([this] { return StatusText() == "Status: Device Detected"; }, TIMEOUT_MS));
    Click(mProgram->Item("connectButton"));
    QVERIFY2(cProgramUnderTest::WaitFor(
                 [this]
                 {
                     return Serial()->state() == CONNECTION_STATE_CONNECTED && !OverlayShown() &&
                            StatusText() == "Status: Connected, V1.2";
                 },
                 TIMEOUT_MS),
             qPrintable(StatusText() + "\n" + mReports->Lines().join("")));
    QCOMPARE(mProgram->Item("statusText")->property("color").value<QColor>(), QColor("#39b54a"));
    QCOMPARE(mProgram->Item("connectButton")->property("source").toUrl(), QUrl("qrc:/Connected.svg"));
}

void tst_EndToEnd::faderDrag_sendsTheStripsRecords()
{
    cSimulatedDevice& device = mProgram->Device();
    device.ClearLog();
    const int before = InputFader()->networkValue();

    DragInputFader(150);
    QVERIFY(InputFader()->networkValue() < before);
    // The device ends with the fader's gain; every record went to that strip.
    QVERIFY2(
        cProgramUnderTest::WaitFor(
            [&]
            {
                const QList<sStripRecord> records = StripRecords(device);
                return !records.isEmpty() && records.last().mGain == InputGain();
            },
            TIMEOUT_MS),
        qPrintable(QString("fader gain %1, %2 records").arg(InputGain()).arg(StripRecords(device).size())));
    for (const sStripRecord& record : StripRecords(device))
    {
        QCOMPARE(record.mIndex, 0u);
    }
    QCOMPARE(DeviceGain(device, 0), InputGain());
}

void tst_EndToEnd::deviceMeters_moveTheMeterItems()
{
    const QQuickItem* leftMeter = Below("inputBlock", "meter0");
    const QQuickItem* rightMeter = Below("inputBlock", "meter1");
    QVERIFY(leftMeter != nullptr && rightMeter != nullptr);
    const QQuickItem* leftCover = FindInScene(leftMeter, "meterCover");
    const QQuickItem* rightCover = FindInScene(rightMeter, "meterCover");
    QVERIFY(leftCover != nullptr && rightCover != nullptr);
    const qreal full = qRound(leftMeter->height());
    QCOMPARE(leftCover->height(), full);

    // Input left near full scale: its meter lights up, the right one stays dark.
    mProgram->Device().UpdateModel([](cSimulatedDeviceModel& model) { model.mMeters[0] = 0x7FFFFFFF; });
    QVERIFY2(cProgramUnderTest::WaitFor([&] { return leftCover->height() < full / 2; }, TIMEOUT_MS),
             qPrintable(QString::number(leftCover->height())));
    QCOMPARE(rightCover->height(), full);

    // Silence: the meter falls back.
    mProgram->Device().UpdateModel([](cSimulatedDeviceModel& model) { model.mMeters[0] = 0; });
    QVERIFY2(cProgramUnderTest::WaitFor([&] { return leftCover->height() == full; }, TIMEOUT_MS),
             qPrintable(QString::number(leftCover->height())));
}

void tst_EndToEnd::saveAndRecall_bringTheModelBack()
{
    cSavesDialogBackend* saves = mProgram->Backend()->backendSavesDialog();
    int answers = 0;
    connect(saves, &cSavesDialogBackend::operationSuccessChanged, this, [&] { ++answers; });
    const QUrl file = QUrl::fromLocalFile(mFolder.filePath("Faders.cfg"));
    const int saved = InputFader()->networkValue();
    const GAIN savedGain = InputGain();

    // The buttons open their dialogs over the dimmed window; the file then goes to the back end as the
    // dialog's accepted handler sends it.
    const struct
    {
        const char* mButton;
        const char* mDialog;
    } steps[] = {{"saveButton", "saveDialog"}, {"recallButton", "recallDialog"}};
    for (const auto& step : steps)
    {
        // Each dialog is made when its button is first clicked.
        Click(mProgram->Item(step.mButton));
        QObject* dialog = nullptr;
        QVERIFY(cProgramUnderTest::WaitFor(
            [&]
            {
                dialog = mProgram->Window()->findChild<QObject*>(step.mDialog);
                return dialog != nullptr && dialog->property("visible").toBool();
            },
            TIMEOUT_MS));
        QVERIFY(OverlayShown());
        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
        QVERIFY(cProgramUnderTest::WaitFor([&] { return !OverlayShown(); }, TIMEOUT_MS));

        const int answersBefore = answers;
        if (step.mDialog == QLatin1String("saveDialog"))
        {
            saves->saveConfig(file);
            QVERIFY(cProgramUnderTest::WaitFor([&] { return answers > answersBefore; }, TIMEOUT_MS));
            QVERIFY(saves->operationSuccess());
            QVERIFY(QFile(file.toLocalFile()).size() > 0);
            // Changed after the save.
            DragInputFader(60);
            QVERIFY(InputFader()->networkValue() != saved);
        }
        else
        {
            saves->recallConfig(file);
            QVERIFY(cProgramUnderTest::WaitFor([&] { return answers > answersBefore; }, TIMEOUT_MS));
            QVERIFY(saves->operationSuccess());
        }
    }
    QVERIFY(cProgramUnderTest::WaitFor([&] { return InputFader()->networkValue() == saved; }, TIMEOUT_MS));
    QVERIFY(cProgramUnderTest::WaitFor([&] { return DeviceGain(mProgram->Device(), 0) == savedGain; },
                                       TIMEOUT_MS));
}

void tst_EndToEnd::peerSetsAGain_everyBoxAndCapShowWhatTheDeviceGets_data()
{
    QTest::addColumn<int>("strip");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("value");
    QTest::addColumn<GAIN>("deviceGain");
    QTest::addColumn<QString>("text");

    // A fader at its lower end is off: minus infinity, as a drag to the bottom gives.
    QTest::newRow("input L fader to its lower end")
        << 0 << int(FADERS_TAB_FADER) << MINUS_40_DB << MINUS_INFINITY << "-Inf";
    QTest::newRow("input R fader to its lower end")
        << 1 << int(FADERS_TAB_FADER) << MINUS_40_DB << MINUS_INFINITY << "-Inf";
    QTest::newRow("low L fader to its lower end")
        << 2 << int(FADERS_TAB_FADER) << MINUS_40_DB << MINUS_INFINITY << "-Inf";
    QTest::newRow("mid R fader to its lower end")
        << 5 << int(FADERS_TAB_FADER) << MINUS_40_DB << MINUS_INFINITY << "-Inf";
    QTest::newRow("high L fader to its lower end")
        << 6 << int(FADERS_TAB_FADER) << MINUS_40_DB << MINUS_INFINITY << "-Inf";
    QTest::newRow("high R fader to its lower end")
        << 7 << int(FADERS_TAB_FADER) << MINUS_40_DB << MINUS_INFINITY << "-Inf";
    QTest::newRow("Low tab's L fader to its lower end")
        << 2 << int(PANEL_TAB_FADER) << MINUS_40_DB << MINUS_INFINITY << "-Inf";
    QTest::newRow("Mid tab's R fader to its lower end")
        << 5 << int(PANEL_TAB_FADER) << MINUS_40_DB << MINUS_INFINITY << "-Inf";
    // The strip's own -40 dB is no fader's doing: stored, sent and shown as -40 dB.
    QTest::newRow("low R strip to -40 dB")
        << 3 << int(STRIP_UNIT) << MINUS_40_DB << GAIN(-40 * 256) << "-40.0";
}

void tst_EndToEnd::peerSetsAGain_everyBoxAndCapShowWhatTheDeviceGets()
{
    QFETCH(int, strip);
    QFETCH(int, target);
    QFETCH(int, value);
    QFETCH(GAIN, deviceGain);
    QFETCH(QString, text);

    const int panelTab = strip / 2;
    QString name = UnitName(strip);
    quint16 parameter = UNIT_GAIN;
    if (target != STRIP_UNIT)
    {
        const cFaderControlStripBackend* set =
            target == FADERS_TAB_FADER ? FadersTabStrip(strip) : PanelTabStrip(strip);
        name = set->faderDriver()->netObjectName();
        parameter = FADER_VALUE;
    }
    // Each row starts on the Faders tab.
    QVERIFY(ShowTab(0));
    cLinkingPeer peer;
    cLinkingPeer::sParameter gain{0, parameter};
    QVERIFY2(PeerDoes([&] { return peer.Connect("127.0.0.1") && peer.Find(qPrintable(name), gain.mHandle); }),
             qPrintable(name));
    cSimulatedDevice& device = mProgram->Device();
    QQuickItem* fadersTabBox = StripItem(0, strip, "gainBox");
    const QQuickItem* fadersTabFader = StripItem(0, strip, "fader");
    QVERIFY(fadersTabBox != nullptr && fadersTabFader != nullptr);
    const QQuickItem* fadersTabCap = FindInScene(fadersTabFader, "faderKnob");
    QVERIFY(fadersTabCap != nullptr);

    // From a gain well inside the range.
    QVERIFY(PeerDoes([&] { return peer.Set(gain, nPeerFrames::Word(MINUS_10_DB)); }));
    cProgramUnderTest::WaitFor(
        [&] { return DeviceGain(device, strip) == -10 * 256 && BoxText(fadersTabBox) == "-10.0"; },
        TIMEOUT_MS);
    QCOMPARE(DeviceGain(device, strip), GAIN(-10 * 256));
    QCOMPARE(BoxText(fadersTabBox), QString("-10.0"));

    QVERIFY(PeerDoes([&] { return peer.Set(gain, nPeerFrames::Word(quint16(value))); }));
    cProgramUnderTest::WaitFor([&] { return DeviceGain(device, strip) == deviceGain; }, TIMEOUT_MS);
    QCOMPARE(DeviceGain(device, strip), deviceGain);
    // Each box shows it once its driver has it, and the cap (on the same driver) stands at the
    // bottom, where a drag to the bottom leaves it.
    if (panelTab != 0)
    {
        QVERIFY(ShowTab(panelTab));
        const QQuickItem* box = StripItem(panelTab, strip, "gainBox");
        const QQuickItem* fader = StripItem(panelTab, strip, "fader");
        QVERIFY(box != nullptr && fader != nullptr && box->isVisible());
        const QQuickItem* cap = FindInScene(fader, "faderKnob");
        QVERIFY(cap != nullptr);
        cProgramUnderTest::WaitFor([&] { return BoxText(box) == text; }, TIMEOUT_MS);
        QCOMPARE(BoxText(box), text);
        QCOMPARE(CapCentre(cap), fader->property("minPosition").toReal());
        QVERIFY(ShowTab(0));
    }
    QVERIFY(fadersTabBox->isVisible());
    cProgramUnderTest::WaitFor([&] { return BoxText(fadersTabBox) == text; }, TIMEOUT_MS);
    QCOMPARE(BoxText(fadersTabBox), text);
    QCOMPARE(CapCentre(fadersTabCap), fadersTabFader->property("minPosition").toReal());
    peer.Close();
}

void tst_EndToEnd::disconnectAndQuit_leaveNothingRunning()
{
    mProgram->Device().ClearLog();
    Click(mProgram->Item("connectButton"));
    QVERIFY(cProgramUnderTest::WaitFor(
        [this] { return Serial()->state() == CONNECTION_STATE_IDLE && !Serial()->GetConnect(); },
        TIMEOUT_MS));
    QVERIFY(
        cProgramUnderTest::WaitFor([this] { return StatusText() == "Status: Device Detected"; }, TIMEOUT_MS));
    QCOMPARE(mProgram->Device().CountFrames(CMD_DISCONNECT), 1);

    mProgram->Stop();
    QVERIFY(mProgram->Backend() == nullptr);
    // Every thread the program started has ended (the simulated device's goes with it). Idle threads
    // of Qt's pool are let go; Qt's D-Bus connection thread, started for the platform, stays with
    // the application.
    mProgram.reset();
    QThreadPool::globalInstance()->waitForDone(5000);
    const auto withoutQtDBus = [](QStringList names)
    {
        names.removeAll(QStringLiteral("QDBusConnection"));
        return names;
    };
    cProgramUnderTest::WaitFor([&] { return withoutQtDBus(ThreadNames()) == withoutQtDBus(mThreadsBefore); },
                               5000);
    QCOMPARE(withoutQtDBus(ThreadNames()), withoutQtDBus(mThreadsBefore));
    const QStringList errors = mReports->Lines().filter("ERROR:");
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join("")));
}

int main(int argc, char** argv)
{
    cProgramUnderTest::PrepareProcess();
    QGuiApplication application(argc, argv);
    tst_EndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_EndToEnd.moc"
