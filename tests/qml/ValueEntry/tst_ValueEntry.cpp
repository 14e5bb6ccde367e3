// Typing into the value boxes of the whole program in a real window (run under Xvfb), key by key as
// a person does, against the simulated device: an entry ended by Tab or Shift+Tab is sent as Enter
// sends it, and the keys typed after it go to the next box, never into the entry that was ended;
// with no box focused, Tab enters the shown tab's first box and Shift+Tab its last. The High tab's
// Slope box stands in that order too, its focus frame on the screen's pixels, and opens its list on
// a combo box's keys. Run at scale factor 1 and 2 (tst_ValueEntry_2x). The functions run in order on
// one program.

#include "AES-Standards/KVConversions.h"
#include "CorvoGUI/Core/Serial/SerialProtocol.h"
#include "CorvoGUI/QtGUIComponents/Backends/cCorvoQmlBackend.h"
#include "CorvoGUI/QtGUIComponents/Backends/cFaderControlStripBackend.h"
#include "CorvoGUI/QtGUIComponents/Backends/cInOutFaderPanelBackend.h"
#include "CorvoGUI/QtGUIComponents/Backends/cLowMidHighPanelBackend.h"
#include "QtGUIComponents/KVNetDrivers/SignalSlotDrivers/cQtListBoxBackend.h"
#include "QtGUIComponents/KVNetDrivers/SignalSlotDrivers/cQtSignalSlotContinuousControllerDriver.h"
#include "tests/qml/Tabs/support/ProgramLink.h"
#include "tests/qml/Tabs/support/WindowItems.h"
#include "tests/qml/Tabs/support/sSentFilterRecord.h"
#include "tests/support/cQmlWarningGuard.h"
#include "tests/support/ui/cProgramUnderTest.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using nWindowItems::Find;

namespace
{

constexpr int TIMEOUT_MS = 15000;

// The gains (1/256 dB) of the control-strip records the device received for that strip, in order.
QList<GAIN> StripGains(const cSimulatedDevice& device, quint32 strip)
{
    QList<GAIN> gains;
    for (const cSimulatedDevice::sReceivedFrame& frame : device.Frames())
    {
        std::uint32_t index = 0;
        cSimulatedDeviceModel::sControlStrip record;
        if (frame.mCommand == nSerialProtocol::CMD_CONTROL_STRIP &&
            cSimulatedDeviceModel::DecodeControlStrip(frame.mPayload, index, record) && index == strip)
        {
            gains.append(GAIN(qint16(record.mGainCode)));
        }
    }
    return gains;
}

// The control value of a gain entry of whole decibels, as a value box converts it.
int GainCode(int decibels)
{
    return 32768 + decibels * 256 + (decibels > 0 ? 8 : decibels < 0 ? -8 : 0);
}

// A key with its modifiers, as a row of keys holds it.
void KeyClick(QQuickWindow* window, int keyAndModifiers)
{
    QTest::keyClick(window, Qt::Key(keyAndModifiers & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(keyAndModifiers & Qt::KeyboardModifierMask));
}

// Whether the item's edges fall on the screen's pixels.
bool OnPixels(const QQuickItem* item, qreal pixelRatio)
{
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).normalized();
    for (const qreal edge : {area.left(), area.top(), area.right(), area.bottom()})
    {
        if (std::abs(edge * pixelRatio - std::round(edge * pixelRatio)) > 1e-6)
        {
            return false;
        }
    }
    return true;
}

} // namespace

class tst_ValueEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void tabAfterAnEntry_sendsItOnceAndTheNextKeysGoToTheNextBox();
    void tabKeys_endTheEntryAsEnterDoesInEveryKindOfBox_data();
    void tabKeys_endTheEntryAsEnterDoesInEveryKindOfBox();
    void tabKeysWithNoBoxFocused_enterTheShownTabsFirstOrLastBox_data();
    void tabKeysWithNoBoxFocused_enterTheShownTabsFirstOrLastBox();
    void slopeBox_standsInTheTabOrderBetweenTheHighPassAndTheDelays_data();
    void slopeBox_standsInTheTabOrderBetweenTheHighPassAndTheDelays();
    void slopeBox_comboBoxKeysOpenItsListAndOnlyAChoiceIsSent_data();
    void slopeBox_comboBoxKeysOpenItsListAndOnlyAChoiceIsSent();

private:
    QQuickWindow* Window() const { return mProgram->Window(); }
    bool ShowTab(int tab);
    // The text input of the value box at that path (below a CorvoCombiWidget or a CorvoValueWidget).
    QQuickItem* Input(const QStringList& path) const;
    // The driver of that value box.
    cQtSignalSlotContinuousControllerDriver* Driver(const QStringList& path) const;
    // Clicks the box and types the text key by key; false when the box did not take the entry.
    bool Type(const QStringList& path, const QString& text);
    void TypeKeys(const QString& text);
    QQuickItem* SlopeBox() const
    {
        return Find(Window(), {QStringLiteral("highPanel"), QStringLiteral("slopeChooser")});
    }
    // The object name of the item that has the focus or of the nearest named item it is in.
    QString FocusedBox() const;
    // Why the Slope box does not show that it has the keyboard's focus; empty when it does, its
    // frame shown on the screen's pixels.
    QString SlopeFocusProblem() const;
    // The filter records of the High tab's high-pass sections the device got since its log was
    // cleared.
    QList<sSentFilterRecord> HighPassRecords() const;

    QTemporaryDir mHome;
    std::unique_ptr<cQmlWarningGuard> mGuard;
    std::unique_ptr<cProgramUnderTest> mProgram;
};

void tst_ValueEntry::initTestCase()
{
    QVERIFY(mHome.isValid());
    qputenv("HOME", mHome.path().toLocal8Bit());
    QVERIFY(QDir::setCurrent(mHome.path()));
    QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"),
             "a real window: run under Xvfb with QT_QPA_PLATFORM=xcb");
    // The display's own pointer waits in a corner away from the window.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());

    mGuard = std::make_unique<cQmlWarningGuard>();
    mProgram = std::make_unique<cProgramUnderTest>();
    QVERIFY(mProgram->Start());
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
    Window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(Window()));
    QVERIFY(nProgramLink::ConnectKeepingModel(*mProgram, mHome.path()));
}

void tst_ValueEntry::cleanup()
{
    const QStringList problems = mGuard->Problems();
    mGuard->Clear();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void tst_ValueEntry::cleanupTestCase()
{
    if (mProgram != nullptr)
    {
        QVERIFY(mProgram->Disconnect());
    }
    mProgram.reset();
    QML_VERIFY_NO_WARNINGS(*mGuard);
    mGuard.reset();
}

bool tst_ValueEntry::ShowTab(int tab)
{
    QQuickItem* tabBar = Find(Window(), {QStringLiteral("tabBar")});
    return nWindowItems::Click(Window(), Find(tabBar, QStringLiteral("tab%1").arg(tab))) &&
           tabBar->property("currentIndex").toInt() == tab;
}

QQuickItem* tst_ValueEntry::Input(const QStringList& path) const
{
    return Find(Find(Window(), path), QStringLiteral("valueInput"));
}

cQtSignalSlotContinuousControllerDriver* tst_ValueEntry::Driver(const QStringList& path) const
{
    const QQuickItem* input = Input(path);
    const QObject* widget = input != nullptr ? input->parentItem() : nullptr;
    return widget != nullptr ? qobject_cast<cQtSignalSlotContinuousControllerDriver*>(
                                   widget->property("driver").value<QObject*>())
                             : nullptr;
}

bool tst_ValueEntry::Type(const QStringList& path, const QString& text)
{
    QQuickItem* input = Input(path);
    if (!nWindowItems::Click(Window(), input) || !input->hasActiveFocus())
    {
        return false;
    }
    TypeKeys(text);
    return true;
}

void tst_ValueEntry::TypeKeys(const QString& text)
{
    for (const QChar key : text)
    {
        QTest::keyClick(Window(), key.toLatin1());
    }
}

QString tst_ValueEntry::FocusedBox() const
{
    for (const QQuickItem* item = Window()->activeFocusItem(); item != nullptr; item = item->parentItem())
    {
        if (!item->objectName().isEmpty() && item->objectName() != QLatin1String("valueInput"))
        {
            return item->objectName();
        }
    }
    return QStringLiteral("nothing");
}

QString tst_ValueEntry::SlopeFocusProblem() const
{
    const QQuickItem* frame = Find(SlopeBox(), QStringLiteral("focusFrame"));
    if (!SlopeBox()->hasActiveFocus())
    {
        return QStringLiteral("the focus is on ") + FocusedBox();
    }
    if (frame == nullptr || !frame->isVisible())
    {
        return QStringLiteral("no focus frame shows");
    }
    if (!OnPixels(frame, Window()->effectiveDevicePixelRatio()))
    {
        const QRectF area = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        return QStringLiteral("the focus frame falls between pixels: %1, %2, %3 x %4")
            .arg(area.x())
            .arg(area.y())
            .arg(area.width())
            .arg(area.height());
    }
    return QString();
}

QList<sSentFilterRecord> tst_ValueEntry::HighPassRecords() const
{
    // The high outputs are channels 4 and 5; their high-pass sections filter slots 0 and 1.
    QList<sSentFilterRecord> records;
    for (const sSentFilterRecord& record : sSentFilterRecord::Received(mProgram->Device()))
    {
        if ((record.Channel() == 4 || record.Channel() == 5) && record.Slot() <= 1)
        {
            records.append(record);
        }
    }
    return records;
}

void tst_ValueEntry::tabAfterAnEntry_sendsItOnceAndTheNextKeysGoToTheNextBox()
{
    const QStringList left{QStringLiteral("inputBlock"), QStringLiteral("gainBox0")};
    const QStringList right{QStringLiteral("inputBlock"), QStringLiteral("gainBox1")};
    cFaderControlStripBackend* inputL = mProgram->Backend()->backendInOutFader()->inputL();
    cFaderControlStripBackend* inputR = mProgram->Backend()->backendInOutFader()->inputR();
    QVERIFY(ShowTab(0));
    QVERIFY(nProgramLink::WaitUntilIdle(*mProgram));
    const int rightBefore = inputR->faderDriver()->networkValue();
    mProgram->Device().ClearLog();
    QSignalSpy leftChanges(inputL->faderDriver(),
                           &cQtSignalSlotContinuousControllerDriver::ValuePropertyChanged);

    // "-3", Tab, "5", Enter in the Input L box.
    QVERIFY(Type(left, QStringLiteral("-3")));
    QTest::keyClick(Window(), Qt::Key_Tab);
    QCOMPARE(inputL->faderDriver()->networkValue(), GainCode(-3));
    QVERIFY(!Input(left)->hasActiveFocus());
    QCOMPARE(Input(left)->property("text").toString(), QStringLiteral("-3.0"));
    // The Input R box takes what follows.
    QVERIFY(Input(right)->hasActiveFocus());
    QCOMPARE(Input(right)->property("text").toString(), QString());
    TypeKeys(QStringLiteral("5"));
    QCOMPARE(Input(left)->property("text").toString(), QStringLiteral("-3.0"));
    QCOMPARE(Input(right)->property("text").toString(), QStringLiteral("5"));
    QCOMPARE(inputR->faderDriver()->networkValue(), rightBefore);
    // Enter sends it there, as far as the input fader goes: 0 dB.
    QTest::keyClick(Window(), Qt::Key_Return);
    QCOMPARE(inputR->faderDriver()->networkValue(), inputR->faderDriver()->max());
    QCOMPARE(inputR->faderDriver()->networkValue(), GainCode(0));
    QCOMPARE(Input(right)->property("text").toString(), QStringLiteral("0.0"));
    QCOMPARE(Input(left)->property("text").toString(), QStringLiteral("-3.0"));
    QCOMPARE(inputL->faderDriver()->networkValue(), GainCode(-3));
    QCOMPARE(leftChanges.count(), 1);

    // The device got each strip's gain once.
    QVERIFY(nProgramLink::WaitUntilIdle(*mProgram));
    QCOMPARE(StripGains(mProgram->Device(), 0), QList<GAIN>{ConvertUWORDToGain(UWORD(GainCode(-3)))});
    QCOMPARE(StripGains(mProgram->Device(), 1), QList<GAIN>{0});
}

void tst_ValueEntry::tabKeys_endTheEntryAsEnterDoesInEveryKindOfBox_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("box");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("next");

    const int tabKey = Qt::Key_Tab;
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const QString low = QStringLiteral("lowPanel");
    const QString peq = QStringLiteral("peqBlockLeft");
    // Along the window's order of the shown tab's boxes, round from the last to the first.
    QTest::newRow("fader gain, Shift+Tab") << 0 << QStringList{"inputBlock", "gainBox1"} << "-6" << tabKey
                                           << shift << QStringList{"inputBlock", "gainBox0"};
    QTest::newRow("the last box, Tab: the first") << 0 << QStringList{"highBlock", "gainBox1"} << "-2"
                                                  << tabKey << none << QStringList{"inputBlock", "gainBox0"};
    // Shift+Tab as the X server gives it.
    QTest::newRow("the first box, Backtab: the last")
        << 0 << QStringList{"inputBlock", "gainBox0"} << "-4" << int(Qt::Key_Backtab) << shift
        << QStringList{"highBlock", "gainBox1"};
    QTest::newRow("high-pass frequency") << 1 << QStringList{low, "hpfFrequency"} << "200" << tabKey << none
                                         << QStringList{low, "lpfFrequency"};
    QTest::newRow("delay") << 1 << QStringList{low, "delayLeft"} << "2ms" << tabKey << none
                           << QStringList{low, "delayRight"};
    QTest::newRow("band frequency") << 1 << QStringList{low, peq, "frequencyBox0"} << "200" << tabKey << none
                                    << QStringList{low, peq, "gainBox0"};
    QTest::newRow("band gain") << 1 << QStringList{low, peq, "gainBox0"} << "6" << tabKey << none
                               << QStringList{low, peq, "widthBox0"};
    QTest::newRow("band width") << 1 << QStringList{low, peq, "widthBox0"} << "1/3" << tabKey << none
                                << QStringList{low, peq, "frequencyBox1"};
    QTest::newRow("band frequency, Shift+Tab") << 1 << QStringList{low, peq, "frequencyBox1"} << "3k"
                                               << tabKey << shift << QStringList{low, peq, "widthBox0"};
    // A panel's boxes in reading order: the filters, the delays, the bands, then the output faders,
    // and round from the last to the first.
    QTest::newRow("the last band box, Tab: output L")
        << 1 << QStringList{low, "peqBlockRight", "widthBox1"} << "1/3" << tabKey << none
        << QStringList{low, "outputBlock", "gainBox0"};
    QTest::newRow("output R, Tab: the high-pass frequency")
        << 1 << QStringList{low, "outputBlock", "gainBox1"} << "-6" << tabKey << none
        << QStringList{low, "hpfFrequency"};
    QTest::newRow("the high-pass frequency, Shift+Tab: output R")
        << 1 << QStringList{low, "hpfFrequency"} << "300" << tabKey << shift
        << QStringList{low, "outputBlock", "gainBox1"};
}

// The value an entry ended by Tab or Shift+Tab sends is the one Enter sends for it: the entry is
// first ended by Enter, the box's value put back, then the same entry ended by the key.
void tst_ValueEntry::tabKeys_endTheEntryAsEnterDoesInEveryKindOfBox()
{
    QFETCH(int, tab);
    QFETCH(QStringList, box);
    QFETCH(QString, entry);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, next);

    QVERIFY(ShowTab(tab));
    cQtSignalSlotContinuousControllerDriver* driver = Driver(box);
    cQtSignalSlotContinuousControllerDriver* nextDriver = Driver(next);
    QVERIFY(driver != nullptr && nextDriver != nullptr && driver != nextDriver);
    const int start = driver->networkValue();
    const QString startText = Input(box)->property("text").toString();
    const int nextStart = nextDriver->networkValue();
    const QString nextText = Input(next)->property("text").toString();

    QVERIFY(Type(box, entry));
    QTest::keyClick(Window(), Qt::Key_Return);
    const int entered = driver->networkValue();
    const QString enteredText = Input(box)->property("text").toString();
    QVERIFY2(entered != start, qPrintable(QStringLiteral("%1 sends nothing").arg(entry)));
    driver->setNetworkValue(start);
    QTRY_COMPARE(Input(box)->property("text").toString(), startText);

    QVERIFY(Type(box, entry));
    QTest::keyClick(Window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(driver->networkValue(), entered);
    QVERIFY(!Input(box)->hasActiveFocus());
    QCOMPARE(Input(box)->property("text").toString(), enteredText);
    // The next box has the focus, and what is typed now is its entry, which Escape cancels.
    QVERIFY(Input(next)->hasActiveFocus());
    QCOMPARE(Input(next)->property("text").toString(), QString());
    TypeKeys(QStringLiteral("1"));
    QCOMPARE(Input(next)->property("text").toString(), QStringLiteral("1"));
    QCOMPARE(Input(box)->property("text").toString(), enteredText);
    QTest::keyClick(Window(), Qt::Key_Escape);
    QVERIFY(!Input(next)->hasActiveFocus());
    QCOMPARE(Input(next)->property("text").toString(), nextText);
    QCOMPARE(nextDriver->networkValue(), nextStart);
    QCOMPARE(driver->networkValue(), entered);
}

void tst_ValueEntry::tabKeysWithNoBoxFocused_enterTheShownTabsFirstOrLastBox_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("box");

    const int tabKey = Qt::Key_Tab;
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Faders, Tab: input L") << 0 << tabKey << none << QStringList{"inputBlock", "gainBox0"};
    QTest::newRow("Faders, Shift+Tab: high R")
        << 0 << tabKey << shift << QStringList{"highBlock", "gainBox1"};
    const char* const panels[] = {"lowPanel", "midPanel", "highPanel"};
    for (int tab = 1; tab <= 3; ++tab)
    {
        const QString panel = QLatin1String(panels[tab - 1]);
        QTest::newRow(qPrintable(panel + ", Tab: the high-pass frequency"))
            << tab << tabKey << none << QStringList{panel, "hpfFrequency"};
        QTest::newRow(qPrintable(panel + ", Shift+Tab: output R"))
            << tab << tabKey << shift << QStringList{panel, "outputBlock", "gainBox1"};
    }
    // Shift+Tab as the X server gives it.
    QTest::newRow("highPanel, Backtab: output R")
        << 3 << int(Qt::Key_Backtab) << shift << QStringList{"highPanel", "outputBlock", "gainBox1"};
}

// A click on a tab leaves no box focused; the key then enters the shown tab's first or last box,
// whose entry Escape ends.
void tst_ValueEntry::tabKeysWithNoBoxFocused_enterTheShownTabsFirstOrLastBox()
{
    QFETCH(int, tab);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, box);

    // From another tab, so that the click shows this one.
    QVERIFY(ShowTab((tab + 1) % 4));
    QVERIFY(ShowTab(tab));
    QVERIFY(Input(box) != nullptr);
    const QQuickItem* focused = Window()->activeFocusItem();
    QVERIFY2(focused == nullptr || focused->objectName() != QLatin1String("valueInput"),
             qPrintable(focused->parentItem()->objectName()));

    QTest::keyClick(Window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    focused = Window()->activeFocusItem();
    QVERIFY2(Input(box)->hasActiveFocus(),
             qPrintable(focused != nullptr && focused->parentItem() != nullptr
                            ? focused->parentItem()->objectName() + "/" + focused->objectName()
                            : QStringLiteral("nothing")));
    QTest::keyClick(Window(), Qt::Key_Escape);
    QVERIFY(!Input(box)->hasActiveFocus());
}

void tst_ValueEntry::slopeBox_standsInTheTabOrderBetweenTheHighPassAndTheDelays_data()
{
    // The box clicked first, the keys then, and where the focus ends (the Slope box when empty).
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("end");

    const int tab = Qt::Key_Tab;
    const int shiftTab = int(Qt::Key_Tab) | int(Qt::ShiftModifier);
    // Shift+Tab as the X server gives it.
    const int backtab = int(Qt::Key_Backtab) | int(Qt::ShiftModifier);
    const QString slope;
    QTest::newRow("high-pass, Tab: Slope") << "hpfFrequency" << QList<int>{tab} << slope;
    QTest::newRow("Slope, Tab: Delay L") << "hpfFrequency" << QList<int>{tab, tab} << "delayLeft";
    QTest::newRow("Delay L, Shift+Tab: Slope") << "delayLeft" << QList<int>{shiftTab} << slope;
    QTest::newRow("Slope, Shift+Tab: high-pass")
        << "delayLeft" << QList<int>{shiftTab, shiftTab} << "hpfFrequency";
    QTest::newRow("Backtab twice: high-pass")
        << "delayLeft" << QList<int>{backtab, backtab} << "hpfFrequency";
}

// Tab and Shift+Tab stop at the Slope box, which shows a frame while it has the focus; passing it
// changes no slope and sends nothing.
void tst_ValueEntry::slopeBox_standsInTheTabOrderBetweenTheHighPassAndTheDelays()
{
    QFETCH(QString, start);
    QFETCH(QList<int>, keys);
    QFETCH(QString, end);
    const QString panel = QStringLiteral("highPanel");

    QVERIFY(ShowTab(3));
    cQtListBoxBackend* slopes = mProgram->Backend()->backendHigh()->slopeLF();
    const int slope = slopes->currentIndex();
    QVERIFY(nProgramLink::WaitUntilIdle(*mProgram));
    mProgram->Device().ClearLog();

    QVERIFY(nWindowItems::Click(Window(), Input({panel, start})));
    QVERIFY(Input({panel, start})->hasActiveFocus());
    for (const int key : keys)
    {
        KeyClick(Window(), key);
    }
    if (end.isEmpty())
    {
        const QString problem = SlopeFocusProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(!SlopeBox()->property("popupOpen").toBool());
    }
    else
    {
        QVERIFY2(Input({panel, end})->hasActiveFocus(), qPrintable(FocusedBox()));
        QVERIFY(!Find(SlopeBox(), QStringLiteral("focusFrame"))->isVisible());
        QTest::keyClick(Window(), Qt::Key_Escape);
    }
    QCOMPARE(slopes->currentIndex(), slope);
    QVERIFY(nProgramLink::WaitUntilIdle(*mProgram));
    QCOMPARE(HighPassRecords().size(), 0);
}

void tst_ValueEntry::slopeBox_comboBoxKeysOpenItsListAndOnlyAChoiceIsSent_data()
{
    // The key that opens the list, the keys in it, and the entry chosen (from the second, "18dB
    // Butterworth").
    QTest::addColumn<int>("open");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("entry");

    const int up = Qt::Key_Up;
    const int down = Qt::Key_Down;
    QTest::newRow("Space, Down, Escape: nothing")
        << int(Qt::Key_Space) << QList<int>{down, Qt::Key_Escape} << 1;
    QTest::newRow("Space, Down, Return") << int(Qt::Key_Space) << QList<int>{down, Qt::Key_Return} << 2;
    QTest::newRow("Enter, Up, Enter") << int(Qt::Key_Enter) << QList<int>{up, Qt::Key_Enter} << 0;
    QTest::newRow("Return, Down twice, Return")
        << int(Qt::Key_Return) << QList<int>{down, down, Qt::Key_Return} << 3;
    QTest::newRow("Alt+Down, Up, Return")
        << (int(Qt::Key_Down) | int(Qt::AltModifier)) << QList<int>{up, Qt::Key_Return} << 0;
    QTest::newRow("Return, Return: the current entry, nothing")
        << int(Qt::Key_Return) << QList<int>{Qt::Key_Return} << 1;
}

// With the focus on the Slope box, a combo box's keys open its list on the current entry; nothing
// is sent until an entry is chosen, Escape closes the list choosing nothing, and the box has the
// focus again, so that Tab goes on to Delay L.
void tst_ValueEntry::slopeBox_comboBoxKeysOpenItsListAndOnlyAChoiceIsSent()
{
    QFETCH(int, open);
    QFETCH(QList<int>, keys);
    QFETCH(int, entry);
    const QString panel = QStringLiteral("highPanel");

    QVERIFY(ShowTab(3));
    // In, so that the device gets the designed sections rather than the bypass.
    QQuickItem* inOut = Find(Window(), {panel, QStringLiteral("hpfInOut")});
    if (nWindowItems::ShownText(inOut) != QStringLiteral("IN"))
    {
        QVERIFY(nWindowItems::Click(Window(), inOut));
        QTRY_COMPARE(nWindowItems::ShownText(inOut), QStringLiteral("IN"));
    }
    const int start = 1;
    cQtListBoxBackend* slopes = mProgram->Backend()->backendHigh()->slopeLF();
    slopes->setCurrentIndex(start);
    QTRY_COMPARE(SlopeBox()->property("currentIndex").toInt(), start);
    QVERIFY(nProgramLink::WaitUntilIdle(*mProgram));
    mProgram->Device().ClearLog();

    QVERIFY(nWindowItems::Click(Window(), Input({panel, QStringLiteral("hpfFrequency")})));
    QTest::keyClick(Window(), Qt::Key_Tab);
    QString problem = SlopeFocusProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    KeyClick(Window(), open);
    QTRY_VERIFY(SlopeBox()->property("popupOpen").toBool());
    const QObject* popup = SlopeBox()->findChild<QObject*>(QStringLiteral("comboPopup"));
    QCOMPARE(popup->property("highlightedIndex").toInt(), start);
    QVERIFY(Find(SlopeBox(), QStringLiteral("focusFrame"))->isVisible());
    QVERIFY(nProgramLink::WaitUntilIdle(*mProgram));
    QCOMPARE(HighPassRecords().size(), 0);
    QCOMPARE(slopes->currentIndex(), start);

    for (const int key : keys)
    {
        KeyClick(Window(), key);
    }
    QTRY_VERIFY(!SlopeBox()->property("popupOpen").toBool());
    QCOMPARE(slopes->currentIndex(), entry);
    QCOMPARE(nWindowItems::ShownText(SlopeBox()), slopes->currentDescription());
    problem = SlopeFocusProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(nProgramLink::WaitUntilIdle(*mProgram));
    const QList<sSentFilterRecord> records = HighPassRecords();
    if (entry == start)
    {
        QCOMPARE(records.size(), 0);
    }
    else
    {
        // Both sections on both channels, with the slope as the filter type.
        QCOMPARE(records.size(), 4);
        for (const sSentFilterRecord& record : records)
        {
            QCOMPARE(int(record.mType), entry);
        }
    }

    QTest::keyClick(Window(), Qt::Key_Tab);
    QVERIFY2(Input({panel, QStringLiteral("delayLeft")})->hasActiveFocus(), qPrintable(FocusedBox()));
    QTest::keyClick(Window(), Qt::Key_Escape);
}

int main(int argc, char** argv)
{
    cProgramUnderTest::PrepareProcess();
    QGuiApplication application(argc, argv);
    tst_ValueEntry test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ValueEntry.moc"
