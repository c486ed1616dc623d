// The Set Up dialog: its fields, their checks, the buttons that act at once,
// and the GPS switch over a pseudo-terminal mapped to a port.

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "gps/gpsmessages.h"
#include "gps/gpsthread.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/qt/dataexchange.h"
#include "platform/registry.h"
#include "platform/thread.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"
#include "support/nmeasentence.h"
#include "support/testsupport.h"
#include "testwindows.h"
#include "windows/setupdlg.h"

namespace {

// Drives the Set Up dialog through its controls and checks what reaches the shared settings, the
// system clock and the message boxes. Most tests build a CSetUpDlg over the fixture's relay, type
// or click, and read back the settings, the recorded messages or the controls. For the GPS, bytes
// written to the master end of a pseudo-terminal reach the GPS thread as receiver output, and the
// thread's notices come back to the dialog through the Qt event loop. So a test waits with
// qWaitFor rather than reading a result straight after a click, and the thread must be stopped
// before the terminal closes.
constexpr double RAD_PER_DEG = 0.017453292519943295;

// Nine characters are the eight of "21:30:00" and the terminating null.
std::wstring Text(const CSharedText<9>& text) {
    wchar_t out[9];
    text.Get(out);
    return out;
}
// Eleven characters hold a date such as "05/11/2026", day first, and its null.
std::wstring Text(const CSharedText<11>& text) {
    wchar_t out[11];
    text.Get(out);
    return out;
}

// Gives each test the same known start: 21:30 on 5 November 2026, 33°30' S, 151°12' E, fixed time,
// GPS off, port COM5 at 4800 baud. The tests compare against these values, so a change here must
// be carried into their expectations.
class SetUpDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come first: openpty fills m_name with the slave's device path, which the port map
        // below needs. A failure here ends the test before its body runs.
        ASSERT_EQ(openpty(&m_master, &m_slave, m_name, nullptr, nullptr), 0);
        UsePortMap(m_folder, m_name);  // COM5: the pseudo-terminal, COM6: no device
        SetPlatformClock(&m_clock);
        m_objects.sky.settings.SetDateTime(L"21:30:00", L"05/11/2026");
        m_objects.sky.settings.SetLatitude(33, 30.0, L'S');
        m_objects.sky.settings.SetLongitude(151, 12.0, L'E');
        m_objects.sky.settings.m_bRealTime = 0;
        m_objects.sky.settings.m_bGps = 0;
        m_objects.sky.settings.m_bSlaveHeading = 1;
        m_objects.sky.settings.m_nBaud = 4800;
        m_objects.sky.settings.m_port.Set(L"COM5");
    }
    void TearDown() override {
        // The thread goes first, while the terminal it may be reading still exists; the
        // descriptors are closed only after it has stopped.
        m_objects.gpsThread.Stop();
        // The stopped thread's last notices go nowhere, not to the next test's dialog.
        QCoreApplication::processEvents();
        close(m_master);
        close(m_slave);
        // The platform holds a pointer to m_clock, a member that dies with the fixture, so the
        // pointer must not stay behind.
        SetPlatformClock(nullptr);
        RegUseDefaultPaths();
    }
    static QString FieldOf(const CSetUpDlg& dialog, int nId) {
        return FieldText(dialog.Control(nId));
    }
    // Plays the receiver: what is written to the master end can be read from the slave, the device
    // COM5 maps to. A short write fails the test, but a fatal assertion in a helper returns from
    // the helper only, so the calling test runs on.
    void Write(const std::string& text) {
        ASSERT_EQ(write(m_master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    CTempFolder m_folder;
    // Keeps the message boxes as a list of requests, so a test can check the text, the icon and,
    // just as often, that nothing was said.
    CRecordingSink m_sink;
    // Deliberately unlike the settings' date and time, so a value copied from the clock cannot be
    // mistaken for one that was there before.
    CManualClock m_clock{UtcDateTime{2027, 3, 4, 5, 6, 7, 0}};
    int m_master = -1;
    int m_slave = -1;
    char m_name[256] = {};
    // Declared last and so destroyed first, while the clock, the sink and the folder are still
    // there.
    TestWindows m_objects;
};

TEST_F(SetUpDialog, OpensWithTheSettings) {
    CSetUpDlg dialog(m_objects.gpsRelay, 240, 268, nullptr);
    EXPECT_TRUE(m_sink.requests.empty());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Up"));
    // The settings' padded text is shown without its zeros: day "05" becomes "5". The signed
    // position is split into degrees, minutes and a letter, so -33.5 degrees appears as 33, 30 and
    // S.
    const std::pair<int, const char*> fields[] = {
        {IDC_DAY, "5"},           {IDC_MONTH, "11"},      {IDC_YEAR, "2026"},
        {IDC_HOUR, "21"},         {IDC_MINUTE, "30"},     {IDC_LAT_DEGREES, "33"},
        {IDC_LAT_MINUTES, "30"},  {IDC_LAT_LETTER, "S"},  {IDC_LONG_DEGREES, "151"},
        {IDC_LONG_MINUTES, "12"}, {IDC_LONG_LETTER, "E"}, {IDC_BAUD, "4800"},
        {IDC_PORT, "COM5"}};
    for (const auto& [nId, text] : fields) {
        EXPECT_EQ(FieldOf(dialog, nId), QString::fromLatin1(text)) << nId;
    }
    EXPECT_EQ(dialog.Button(IDC_TIME_MODE)->text(), QStringLiteral("Fixed Time"));
    EXPECT_EQ(dialog.Button(IDC_GPS)->text(), QStringLiteral("GPS off"));
    EXPECT_TRUE(dialog.Item(ID_GPS_SLAVE_HEADING)->isChecked());
    // The menu: the heading switch flips; syncing needs a running GPS.
    dialog.Item(ID_GPS_SLAVE_HEADING)->trigger();
    // The fixture set this to 1. The menu item writes the setting at once, with no need for OK.
    EXPECT_EQ(m_objects.sky.settings.m_bSlaveHeading, 0);
    EXPECT_FALSE(dialog.Item(ID_GPS_SLAVE_HEADING)->isChecked());
    // The GPS is off, so the request is refused with one message and the item must not stay
    // ticked.
    dialog.Item(ID_GPS_SYNC_CLOCK)->trigger();
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].text,
              L"Synchronizing the system clock requires the GPS to be active.");
    EXPECT_FALSE(dialog.Item(ID_GPS_SYNC_CLOCK)->isChecked());
    // The port list: COM1 to COM9, the gpsd daemon, then the system's devices.
    const auto* pPorts = qobject_cast<QComboBox*>(dialog.Control(IDC_PORT));
    // Index n holds COM(n+1) up to index 8, and gpsd follows at 9. Other tests choose ports by
    // these indices: 7 for COM8, 9 for gpsd.
    ASSERT_GE(pPorts->count(), 10);
    EXPECT_EQ(pPorts->itemText(8), QStringLiteral("COM9"));
    EXPECT_EQ(pPorts->itemText(9), QStringLiteral("gpsd"));
}

TEST(PortChoices, TheSystemsDevicesFollowWithTheirStableNames) {
    const std::vector<SerialAlias> aliases = {
        {"/dev/serial/by-id/usb-u-blox_GNSS_receiver-if00", "/dev/ttyACM0"},
        {"/dev/serial/by-id/usb-Prolific_USB-Serial-if00-port0", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-gone-if00", "/dev/ttyUSB7"}};  // no such device listed
    // The devices go in with ttyUSB0 first and come out with ttyACM0 first, each followed by its
    // alias. The alias whose target is not among the devices is dropped.
    const QStringList ports = PortChoices({"/dev/ttyUSB0", "/dev/ttyACM0"}, aliases);
    // Nine COM names, gpsd, and two devices with two names each: 9 + 1 + 4 = 14.
    ASSERT_EQ(ports.size(), 14);
    EXPECT_EQ(
        ports.mid(9),
        (QStringList{"gpsd", "/dev/ttyACM0", "/dev/serial/by-id/usb-u-blox_GNSS_receiver-if00",
                     "/dev/ttyUSB0", "/dev/serial/by-id/usb-Prolific_USB-Serial-if00-port0"}));
}

// A device named by its path, as the list offers it, opens without the
// Ports key; the field takes such a path whole.
TEST_F(SetUpDialog, APortNamedByItsDevicePathOpens) {
    CSetUpDlg dialog(m_objects.gpsRelay, 240, 268, nullptr);
    // The slave's path is longer than the four characters allowed to a COM name; the refusal of
    // "COM10" in a later test shows that limit still holds for other text.
    SetFieldText(dialog.Control(IDC_PORT), QString::fromLatin1(m_name));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(WideToUtf8(m_objects.sky.settings.m_port.Value().data()), std::string(m_name));
    // A second dialog proves that the port is taken from the settings the first one stored, not
    // from the text left in a field.
    CSetUpDlg second(m_objects.gpsRelay, 240, 268, nullptr);
    second.Button(IDC_GPS)->click();
    // qWaitFor keeps the event loop running, which the thread's notices need to be delivered; a
    // plain sleep would block them. The 20 seconds are only an upper limit, since the wait ends as
    // soon as the text changes.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return second.Button(IDC_GPS)->text() == QStringLiteral("GPS on"); }, 20000));
    EXPECT_TRUE(m_sink.requests.empty());
}

TEST_F(SetUpDialog, GpsdThatIsNotRunningIsNamed) {
    // Replaces the fixture's map, this time with an address for gpsd. It has to be in place before
    // the GPS is switched on.
    UsePortMap(m_folder, m_name, "127.0.0.1:1");  // nothing listens on port 1
    CSetUpDlg dialog(m_objects.gpsRelay, 240, 268, nullptr);
    auto* pPorts = qobject_cast<QComboBox*>(dialog.Control(IDC_PORT));
    pPorts->setCurrentIndex(9);
    // Setting the index from code does not emit Qt's activated signal, as a user's choice would,
    // so the test calls the handler itself.
    dialog.OnControl(IDC_PORT);
    // The choice is stored without OK, and the GPS started below uses it.
    EXPECT_STREQ(m_objects.sky.settings.m_port.Value().data(), L"gpsd");
    dialog.Button(IDC_GPS)->click();
    // Nobody switches the GPS off here: the thread ends by itself when the connection is refused,
    // and the button has to follow.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_objects.gpsThread.IsStarted(); }, 20000));
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].text, L"gpsd is not running on 127.0.0.1:1.");
    EXPECT_EQ(dialog.Button(IDC_GPS)->text(), QStringLiteral("GPS off"));
}

TEST_F(SetUpDialog, SyncSystemTimeIsCheckedUntilAGoodSentenceSetsTheClock) {
    CSetUpDlg dialog(m_objects.gpsRelay, 240, 268, nullptr);
    dialog.Button(IDC_GPS)->click();
    // Syncing is refused while the GPS is off, so the test waits for the port to open before it
    // makes the request.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dialog.Button(IDC_GPS)->text() == QStringLiteral("GPS on"); }, 20000));
    dialog.Item(ID_GPS_SYNC_CLOCK)->trigger();
    EXPECT_TRUE(dialog.Item(ID_GPS_SYNC_CLOCK)->isChecked());
    // A cold start's sentences and a receiver's default date leave it waiting.
    Write(NmeaSentence("GPRMC,,V,,,,,,,,,,N") + "\r\n" +
          NmeaSentence("GPRMC,000012,V,,,,,,,010180,,,N") + "\r\n");
    // That something does not happen cannot be waited for, so the thread gets a fixed time in
    // which it could have set the clock wrongly.
    QTest::qWait(300);
    EXPECT_EQ(m_clock.SetCount(), 0);
    EXPECT_TRUE(dialog.Item(ID_GPS_SYNC_CLOCK)->isChecked());
    {
        // A dialog opened meanwhile shows the request waiting too.
        CSetUpDlg second(m_objects.gpsRelay, 240, 268, nullptr);
        // The waiting request therefore lives outside the dialog that made it, and a new dialog
        // reads it when it is built.
        EXPECT_TRUE(second.Item(ID_GPS_SYNC_CLOCK)->isChecked());
    }
    CSetUpDlg third(m_objects.gpsRelay, 240, 268, nullptr);  // the one the thread reports to now
    // Status A marks the data valid, and 171501.00 with 211226 means 17:15:01 on 21 December 2026.
    // This is the first sentence fit to set the clock.
    Write(NmeaSentence("GNRMC,171501.00,A,4807.0380,N,01131.0000,E,0.1,10.0,211226,,,A") + "\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !third.Item(ID_GPS_SYNC_CLOCK)->isChecked(); }, 20000));
    // Exactly one set: the request is used up by the first good sentence, which is also why the
    // item loses its tick.
    EXPECT_EQ(m_clock.SetCount(), 1);
    // The manual clock started in March 2027, so the year 2026 can only have come from the
    // sentence.
    const UtcDateTime now = m_clock.Now();
    EXPECT_EQ(now.year, 2026);
    EXPECT_EQ(now.day, 21);
    EXPECT_EQ(now.hour, 17);
    // The same button switches a running GPS off. The thread ends a little later, hence the wait.
    third.Button(IDC_GPS)->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_objects.gpsThread.IsStarted(); }, 20000));
    EXPECT_TRUE(m_sink.requests.empty());
}

TEST_F(SetUpDialog, ARolloverDateIsRefusedAndASimulatorIsNamed) {
    CSetUpDlg dialog(m_objects.gpsRelay, 240, 268, nullptr);
    EXPECT_FALSE(dialog.Status()->isVisible());
    dialog.Button(IDC_GPS)->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dialog.Button(IDC_GPS)->text() == QStringLiteral("GPS on"); }, 20000));
    dialog.Item(ID_GPS_SYNC_CLOCK)->trigger();
    QTest::qWait(300);  // the thread takes the request between two reads
    // A Telit HE910 just after the April 2019 week rollover: 1999, never 2099.
    Write(NmeaSentence("GPRMC,000231.42,A,4829.0005,N,00022.0016,E,0.16,212.28,220899,,,A") +
          "\r\n");
    // The tick goes here as well, though the clock was not set: a refused date ends the request
    // instead of leaving it to wait for a better one.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !dialog.Item(ID_GPS_SYNC_CLOCK)->isChecked(); }, 20000));
    EXPECT_EQ(m_clock.SetCount(), 0);
    ASSERT_EQ(m_sink.requests.size(), 1U);
    // The message spells out the date as it was understood: 220899 is 22/08/1999, and the fraction
    // of 000231.42 is dropped to give 00:02:31.
    EXPECT_EQ(m_sink.requests[0].text,
              L"The GPS gives the date 22/08/1999 00:02:31, which cannot be now: the system "
              L"clock was not set.");
    // A Garmin Geko 201 in demo mode.
    Write(NmeaSentence("GPRMC,214350,V,4023.8600,N,00339.1630,W,10.8,0.0,140605,2.5,W,S") + "\r\n" +
          NmeaSentence("GPGGA,214350,4023.8600,N,00339.1630,W,8,09,2.0,695.7,M,51.6,M,,") + "\r\n");
    // A child widget counts as visible only while its window is shown, so without this the wait
    // below could never succeed.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Status()->isVisible(); }, 20000));
    EXPECT_EQ(dialog.Status()->text(), QStringLiteral("The GPS receiver on COM5 is simulating."));
    dialog.Button(IDC_GPS)->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_objects.gpsThread.IsStarted(); }, 20000));
    // The status speaks of a running receiver, so it is hidden again once the GPS is off.
    EXPECT_FALSE(dialog.Status()->isVisible());
}

TEST_F(SetUpDialog, OkChecksEveryFieldBeforeApplyingAny) {
    // Each row spoils one field and names the message it must cause. The degrees default to valid
    // values that differ from the settings, so a dialog that applied fields one by one would give
    // itself away by a changed latitude. Rows that need the limit of a range override them: 90
    // degrees leaves room for 0 minutes only, and so does 180.
    const struct {
        int nId;
        const char* text;
        const wchar_t* message;
        const char* latDegrees = "10";  // would apply
        const char* longDegrees = "0";
    } refusals[] = {
        {IDC_MONTH, "13", L"Please enter an integer between 1 and 12."},
        {IDC_YEAR, "1899", L"Please enter an integer between 1900 and 2100."},
        {IDC_MINUTE, "x", L"Please enter an integer."},
        {IDC_LAT_MINUTES, "60.5", L"Please enter a number between 0 and 60."},
        {IDC_LONG_MINUTES, "east", L"Please enter a number."},
        {IDC_LAT_LETTER, "NS", L"Please enter no more than 1 characters."},
        {IDC_PORT, "COM10", L"Please enter no more than 4 characters."},
        // Beyond a pole, or past 180 degrees of longitude.
        {IDC_LAT_MINUTES, "10", L"Please enter a number between 0 and 0.", "90"},
        {IDC_LONG_MINUTES, "0.5", L"Please enter a number between 0 and 0.", "10", "180"},
    };
    for (const auto& refusal : refusals) {
        // A new dialog for each row, so the bad text of one cannot cause the refusal of the next.
        CSetUpDlg dialog(m_objects.gpsRelay, 240, 268, nullptr);
        dialog.show();
        SetFieldText(dialog.Control(IDC_LAT_DEGREES), QString::fromLatin1(refusal.latDegrees));
        SetFieldText(dialog.Control(IDC_LONG_DEGREES), QString::fromLatin1(refusal.longDegrees));
        // Written after the degrees, so the row's own text is the last word on the field it names.
        SetFieldText(dialog.Control(refusal.nId), QString::fromLatin1(refusal.text));
        // Drops the message of the row before; the count of one below then belongs to this accept
        // alone, and shows that checking stops at the first bad field.
        m_sink.requests.clear();
        dialog.accept();
        ASSERT_EQ(m_sink.requests.size(), 1U) << refusal.text;
        EXPECT_EQ(m_sink.requests[0].text, refusal.message);
        // The flags carry more than the icon, so the mask picks out the icon bits before the
        // comparison.
        EXPECT_EQ(m_sink.requests[0].flags & MB_ICONMASK,
                  static_cast<unsigned>(MB_ICONEXCLAMATION));
        EXPECT_TRUE(dialog.isVisible()) << refusal.text;
        // Still the fixture's 33°30' S. Had the typed 10 degrees been applied before the bad field
        // was found, this would be -10.5 degrees.
        EXPECT_NEAR(m_objects.sky.settings.m_dLatitude, -33.5 * RAD_PER_DEG, 1e-12);
    }
    // The edges of the ranges pass: hour 24 and day 0 reach the settings as typed.
    CSetUpDlg dialog(m_objects.gpsRelay, 240, 268, nullptr);
    dialog.show();
    const std::pair<int, const char*> typed[] = {
        {IDC_HOUR, "24"},         {IDC_MINUTE, "7"},      {IDC_DAY, "0"},
        {IDC_MONTH, "2"},         {IDC_YEAR, "2030"},     {IDC_LAT_DEGREES, "48"},
        {IDC_LAT_MINUTES, "7.5"}, {IDC_LAT_LETTER, "n"},  {IDC_LONG_DEGREES, "11"},
        {IDC_LONG_MINUTES, "31"}, {IDC_LONG_LETTER, "W"}, {IDC_BAUD, "9600"},
        {IDC_PORT, "COM3"}};
    for (const auto& [nId, text] : typed) {
        SetFieldText(dialog.Control(nId), QString::fromLatin1(text));
    }
    // The last refused row left its message in the sink, and the next check expects none.
    m_sink.requests.clear();
    dialog.accept();
    EXPECT_TRUE(m_sink.requests.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Hour 24 is kept rather than turned into 0 of the next day, the minute 7 is padded to two
    // digits, and the seconds, which have no field, become 00.
    EXPECT_EQ(Text(m_objects.sky.settings.m_time), L"24:07:00");
    EXPECT_EQ(Text(m_objects.sky.settings.m_date), L"00/02/2030");
    // Only "S" is south and only "W" is west.
    EXPECT_NEAR(m_objects.sky.settings.m_dLatitude, (48 + 7.5 / 60) * RAD_PER_DEG, 1e-12);
    // 11 degrees 31 minutes is 11.5167 degrees, negative because the letter is W. The lower-case
    // "n" above leaves the latitude positive: 48 + 7.5 / 60 = 48.125.
    EXPECT_NEAR(m_objects.sky.settings.m_dLongitude, -(11 + 31.0 / 60) * RAD_PER_DEG, 1e-12);
    EXPECT_EQ(m_objects.sky.settings.m_nBaud, 9600);
    EXPECT_STREQ(m_objects.sky.settings.m_port.Value().data(), L"COM3");
}

// The OK button applies the typed place; the title bar's close button, like
// CANCEL, leaves the settings as they were.
// A place found by name: the list offers what starts with the text, accents
// and case aside; Enter takes the first and fills the position, the dialog
// staying open; OK applies it. Without the place table there is no finder.
TEST_F(SetUpDialog, APlaceFoundByNameFillsThePosition) {
    // Set before the dialog is built: whether there is a place field at all is decided from the
    // installation found then.
    SetInstallFolder(StagedInstallation());
    {
        CSetUpDlg dialog(m_objects.gpsRelay, 240, 268, nullptr);
        dialog.show();
        auto* pPlace = qobject_cast<QLineEdit*>(dialog.Control(IDC_PLACE));
        ASSERT_NE(pPlace, nullptr);
        pPlace->setFocus();
        // Real key presses, because QLineEdit emits textEdited for typing but not for text set
        // from code.
        QTest::keyClicks(pPlace, "zurich");
        ASSERT_NE(dialog.PlaceCompleter(), nullptr);
        // Kept for the second search as well, so the completer has to refill this same model
        // rather than replace it.
        const QAbstractItemModel* pOffers = dialog.PlaceCompleter()->model();
        ASSERT_EQ(pOffers->rowCount(), 1);
        EXPECT_EQ(pOffers->index(0, 0).data().toString(), QStringLiteral("Zürich, Switzerland"));
        // With the popup closed, Return is tested on the field itself and not as a choice from the
        // list.
        dialog.PlaceCompleter()->popup()->hide();
        QTest::keyClick(pPlace, Qt::Key_Return);
        // Return in a QDialog normally presses the default button; here it must only choose the
        // place.
        EXPECT_TRUE(dialog.isVisible());
        const std::pair<int, const char*> fields[] = {
            {IDC_LAT_DEGREES, "47"}, {IDC_LAT_MINUTES, "22"},       {IDC_LAT_LETTER, "N"},
            {IDC_LONG_DEGREES, "8"}, {IDC_LONG_MINUTES, "31.9833"}, {IDC_LONG_LETTER, "E"}};
        for (const auto& [nId, text] : fields) {
            EXPECT_EQ(FieldOf(dialog, nId), QString::fromUtf8(text)) << nId;
        }
        EXPECT_EQ(pPlace->text(), QStringLiteral("Zürich, Switzerland"));
        // Many places start with "Spring": the list is the finder's dozen.
        pPlace->clear();
        QTest::keyClicks(pPlace, "spring");
        EXPECT_GT(pOffers->rowCount(), 1);
        EXPECT_LE(pOffers->rowCount(), 12);
        dialog.PlaceCompleter()->popup()->hide();
        // The finder now holds "spring", yet the position is still Zürich's: typing and the offers
        // alone move nothing, and OK applies what the position fields hold.
        dialog.Button(IDC_SETUP_OK)->click();
        EXPECT_NEAR(m_objects.sky.settings.m_dLatitude, (47 + 22 / 60.0) * RAD_PER_DEG, 1e-9);
        EXPECT_NEAR(m_objects.sky.settings.m_dLongitude, (8 + 31.9833 / 60) * RAD_PER_DEG, 1e-9);
    }
    CTempFolder empty;
    // An existing folder with nothing in it, so the place table is missing and the dialog must do
    // without both the field and its completer.
    SetInstallFolder(empty.Path());
    CSetUpDlg without(m_objects.gpsRelay, 240, 268, nullptr);
    EXPECT_EQ(without.Control(IDC_PLACE), nullptr);
    EXPECT_EQ(without.PlaceCompleter(), nullptr);
    // The install folder is set outside the fixture, and TearDown does not touch it; it must not
    // go on naming a folder that is deleted when this test ends.
    SetInstallFolder("");
    EXPECT_TRUE(m_sink.requests.empty());
}

TEST_F(SetUpDialog, OkAppliesAndTheCloseBoxCancels) {
    // The order matters: the close box runs first and must leave -33.5 degrees, which OK then
    // replaces. The other way round, the close box would find -40.5.
    for (const bool bOk : {false, true}) {
        CSetUpDlg dialog(m_objects.gpsRelay, 240, 268, nullptr);
        dialog.show();
        SetFieldText(dialog.Control(IDC_LAT_DEGREES), QStringLiteral("40"));
        if (bOk) {
            dialog.Button(IDC_SETUP_OK)->click();
        } else {
            dialog.close();
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), bOk ? QDialog::Accepted : QDialog::Rejected);
        // Only the degrees were typed. The 30 minutes and the S stay from the settings, so 40
        // becomes -40.5.
        EXPECT_NEAR(m_objects.sky.settings.m_dLatitude, (bOk ? -40.5 : -33.5) * RAD_PER_DEG, 1e-12)
            << (bOk ? "OK" : "close box");
    }
    EXPECT_TRUE(m_sink.requests.empty());
}

TEST_F(SetUpDialog, SystemTimeAndTimeModeActAtOnceAndSurviveCancel) {
    CSetUpDlg dialog(m_objects.gpsRelay, 240, 268, nullptr);
    dialog.Button(IDC_SYSTEM_TIME)->click();
    // The clock stands at 05:06:07; the seconds are dropped when its time is taken over.
    EXPECT_EQ(Text(m_objects.sky.settings.m_time), L"05:06:00");
    EXPECT_EQ(Text(m_objects.sky.settings.m_date), L"04/03/2027");
    EXPECT_EQ(FieldOf(dialog, IDC_HOUR), QStringLiteral("5"));
    EXPECT_EQ(FieldOf(dialog, IDC_MINUTE), QStringLiteral("06"));  // a clock's two digits
    EXPECT_EQ(FieldOf(dialog, IDC_YEAR), QStringLiteral("2027"));
    dialog.Button(IDC_TIME_MODE)->click();
    EXPECT_EQ(m_objects.sky.settings.m_bRealTime, 1);
    EXPECT_EQ(dialog.Button(IDC_TIME_MODE)->text(), QStringLiteral("Real Time"));
    // A combo box's chosen item applies at once.
    auto* pPort = qobject_cast<QComboBox*>(dialog.Control(IDC_PORT));
    pPort->setCurrentIndex(7);
    // Called by hand, as setting the index from code does not count as the user's choice.
    dialog.OnControl(IDC_PORT);
    EXPECT_STREQ(m_objects.sky.settings.m_port.Value().data(), L"COM8");
    dialog.Button(IDC_SETUP_CANCEL)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // CANCEL discards typed fields only; what the buttons and the port list stored before it
    // stays.
    EXPECT_EQ(Text(m_objects.sky.settings.m_time), L"05:06:00");
    EXPECT_EQ(m_objects.sky.settings.m_bRealTime, 1);
    EXPECT_EQ(m_clock.SetCount(), 0);  // reading the clock never sets it
}

TEST_F(SetUpDialog, GpsOnAPortWithoutADeviceComesBackOff) {
    // COM6 is in the port map, but its path leads to no device, so the failure comes from opening
    // the device and not from looking up the name.
    m_objects.sky.settings.m_port.Set(L"COM6");
    CSetUpDlg dialog(m_objects.gpsRelay, 240, 268, nullptr);
    // A thread that cannot be started: said, and nothing changes.
    CPlatformThread::FailNextStartsForTest(1);
    dialog.Button(IDC_GPS)->click();
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].text, L"Error creating GPS thread.");
    EXPECT_FALSE(m_objects.gpsThread.IsStarted());
    EXPECT_EQ(m_objects.sky.settings.m_bGps, 0);
    EXPECT_EQ(m_objects.sky.settings.m_bRealTime, 0);
    // Clears the message of the failed start, so the one counted below comes from the thread that
    // did run.
    m_sink.requests.clear();
    dialog.Button(IDC_GPS)->click();
    // This time the thread starts, cannot open the device, reports it and ends without being
    // asked.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_objects.gpsThread.IsStarted(); }, 20000));
    // The device and the system's reason, named.
    ASSERT_EQ(m_sink.requests.size(), 1U);
    EXPECT_EQ(m_sink.requests[0].text, L"Unable to open GPS on " +
                                           Utf8ToWide(m_folder.File("no-such-device")) +
                                           L" (COM6): No such file or directory.");
    EXPECT_EQ(dialog.Button(IDC_GPS)->text(), QStringLiteral("GPS off"));
    // A port that never opened changes no other setting.
    EXPECT_EQ(m_objects.sky.settings.m_bGps, 0);
    // Real time is switched on only when a port opens; the test of a working GPS sees the same
    // setting become 1.
    EXPECT_EQ(m_objects.sky.settings.m_bRealTime, 0);
    EXPECT_EQ(dialog.Button(IDC_TIME_MODE)->text(), QStringLiteral("Fixed Time"));
}

TEST_F(SetUpDialog, TheGpsOutlivesTheDialogAndReportsToTheNextOne) {
    // Kept as it is and later compared for exact equality, since a setting that is not written
    // cannot change even by rounding.
    const double latitude = m_objects.sky.settings.m_dLatitude;
    {
        CSetUpDlg dialog(m_objects.gpsRelay, 240, 268, nullptr);
        dialog.show();
        dialog.Button(IDC_GPS)->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return dialog.Button(IDC_GPS)->text() == QStringLiteral("GPS on"); }, 20000));
        EXPECT_EQ(m_objects.sky.settings.m_bGps, 1);
        EXPECT_EQ(m_objects.sky.settings.m_bRealTime, 1);  // the receiver's clock, once open
        SetFieldText(dialog.Control(IDC_LAT_DEGREES), QStringLiteral("10"));
        // Accepted without applying the 10 degrees, which would have given 10.5 degrees south.
        dialog.accept();  // the GPS supplies the position: the field is not applied
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(m_objects.sky.settings.m_dLatitude, latitude);
    }
    // Sentences while no dialog is open go nowhere.
    const std::string rmc =
        NmeaSentence("GPRMC,010101,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W") + "\r\n";
    Write(rmc);
    // Lets the thread read the sentence while there is no dialog to report to; neither a crash nor
    // a message may follow.
    QTest::qWait(50);
    CSetUpDlg dialog(m_objects.gpsRelay, 240, 268, nullptr);
    // No wait here: the new dialog must show the running GPS as soon as it is built, from the
    // shared state and not from a notice.
    EXPECT_EQ(dialog.Button(IDC_GPS)->text(), QStringLiteral("GPS on"));
    const int nBefore = dialog.Activity()->value();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each pass sends another sentence, so the test does not depend on one that was read
            // before this dialog began to listen.
            Write(rmc);
            QTest::qWait(20);
            return dialog.Activity()->value() != nBefore;
        },
        20000));
    // The GPS was started from a dialog that no longer exists; the new one must be able to stop it
    // all the same.
    dialog.Button(IDC_GPS)->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_objects.gpsThread.IsStarted(); }, 20000));
    EXPECT_EQ(dialog.Button(IDC_GPS)->text(), QStringLiteral("GPS off"));
    EXPECT_EQ(m_objects.sky.settings.m_bGps, 0);
    EXPECT_TRUE(m_sink.requests.empty());
}

}  // namespace
