// The GPS thread over a pseudo-terminal: the test writes NMEA into the
// master side while the thread reads the slave side through the port mapping.

#include "gps/gpsthread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>

#include "gps/gpsmessages.h"
#include "gps/gpsreceiver.h"
#include "platform/registry.h"
#include "platform/serialport.h"
#include "platform/thread.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"
#include "support/nmeasentence.h"
#include "support/testsupport.h"

namespace {

std::string Sentence(const std::string& body) {
    return NmeaSentence(body) + "\r\n";
}

class GpsThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&m_master, &m_slave, m_name, nullptr, nullptr), 0);
        UsePortMap(m_folder, m_name);  // COM5: the pseudo-terminal, COM6: no device
        m_settings.m_port.Set(L"COM5");
        m_settings.m_nBaud = 4800;
        m_gps.SetTimeDate(L"00:00:00", L"00/00/00");
        m_gps.SetFix(0);
    }
    void TearDown() override {
        m_thread.Stop();
        if (m_master >= 0) {
            close(m_master);
        }
        close(m_slave);  // the test's own handle on the slave side
        RegUseDefaultPaths();
    }
    void Write(const std::string& text) {
        ASSERT_EQ(write(m_master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void Start() { ASSERT_TRUE(m_thread.Start(static_cast<WindowHandle>(&m_window))); }

    CTempFolder m_folder;
    CRecordingTarget m_window;
    int m_master = -1;
    int m_slave = -1;
    char m_name[256] = {};
    CSkySettings m_settings;
    CGpsReceiver m_gps;
    CGpsThread m_thread{m_gps, m_settings};  // ends before the window it reports to
};

TEST_F(GpsThreadTest, OpensReadsReportsAndStops) {
    Start();
    ASSERT_TRUE(m_window.WaitFor(GPS_OPENED));
    // At the receiver's pace: one second's sentences in small pieces.
    for (int i = 0; i < 5; ++i) {
        const std::string rmc = Sentence("GPRMC,20304" + std::to_string(i) +
                                         ",A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A");
        Write(rmc.substr(0, 20));
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        Write(rmc.substr(20) + Sentence("GPGSA,A,3,17,28,06,01,,,,,,,,,1.8,1.1,1.5"));
    }
    ASSERT_TRUE(m_window.WaitFor(GPS_RMC, 5));
    // GPS_RMC is posted before its sentence is parsed: wait for the texts.
    wchar_t lat[GPS_LATITUDE_CHARS];
    wchar_t time[GPS_TIME_CHARS];
    for (int i = 0; i < 200; ++i) {
        m_gps.GetTimeText(time);
        if (std::wstring(time) == L"20:30:44") {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_gps.GetLatitudeText(lat);
    EXPECT_STREQ(lat, L"37 47.0873S");
    EXPECT_STREQ(time, L"20:30:44");
    EXPECT_EQ(m_gps.HasFix(), 1);
    // A second program cannot open the port while the thread holds it.
    PortHandle hOther = INVALID_PORT;
    EXPECT_FALSE(OpenSerialPort(L"COM5:", &hOther));
    std::string reason;
    EXPECT_FALSE(OpenSerialDevice(SerialDevicePath(L"COM5:"), &hOther, &reason));
    EXPECT_EQ(reason, "another program is using it");
    m_thread.Thread()->PostThreadMessage(GPS_STOP);
    ASSERT_TRUE(m_window.WaitFor(GPS_STOPPED));
    m_thread.Thread()->Join();
    const std::vector<unsigned> codes = m_window.Codes();
    EXPECT_EQ(codes.front(), GPS_OPENED);
    EXPECT_EQ(codes.back(), GPS_STOPPED);
    EXPECT_TRUE(m_thread.ReapEnded());
    EXPECT_FALSE(m_thread.IsStarted());
}

TEST_F(GpsThreadTest, WrongBaudStreamOpensButNeverParses) {
    Start();
    ASSERT_TRUE(m_window.WaitFor(GPS_OPENED));
    std::string noise;
    for (int i = 0; i < 2000; ++i) {
        noise.push_back(static_cast<char>(0x80 | (i * 37 & 0x7F)));  // what a wrong rate looks like
    }
    Write(noise);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(m_gps.HasFix(), 0);
    const std::vector<unsigned> codes = m_window.Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), GPS_RMC), 0);
}

TEST_F(GpsThreadTest, WriterVanishingMidStreamLeavesAThreadThatStillStops) {
    Start();
    ASSERT_TRUE(m_window.WaitFor(GPS_OPENED));
    Write(Sentence("GPRMC,010101,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W")
              .substr(0, 30));
    close(m_master);  // the receiver unplugged: reads now fail
    m_master = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(m_thread.Thread()->IsRunning());
    const double cpu = m_thread.Thread()->CpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LT(m_thread.Thread()->CpuSeconds() - cpu, 0.05);  // no spinning on failed reads
    m_thread.Thread()->PostThreadMessage(GPS_STOP);
    EXPECT_TRUE(m_window.WaitFor(GPS_STOPPED));
}

TEST_F(GpsThreadTest, WriterClosingAndReopeningItsSideIsReadOnAfterwards) {
    // The line itself is kept by a second handle, as a receiver's driver keeps
    // the device while the program on its far side closes and opens it again.
    const int keeper = dup(m_master);
    ASSERT_GE(keeper, 0);
    Start();
    ASSERT_TRUE(m_window.WaitFor(GPS_OPENED));
    const std::string rmc =
        Sentence("GPRMC,020202,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W");
    Write(rmc.substr(0, 25));
    close(m_master);
    m_master = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double cpu = m_thread.Thread()->CpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_LT(m_thread.Thread()->CpuSeconds() - cpu, 0.05);  // a closed writer is silence
    m_master = dup(keeper);
    close(keeper);
    ASSERT_GE(m_master, 0);
    // The cut sentence is lost with its line; the next whole one is read.
    Write("\r\n" + rmc);
    ASSERT_TRUE(m_window.WaitFor(GPS_RMC));
    wchar_t time[GPS_TIME_CHARS] = {};
    for (int i = 0; i < 200 && std::wstring(time) != L"02:02:02"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_gps.GetTimeText(time);
    }
    EXPECT_STREQ(time, L"02:02:02");
    m_thread.Thread()->PostThreadMessage(GPS_STOP);
    EXPECT_TRUE(m_window.WaitFor(GPS_STOPPED));
}

TEST_F(GpsThreadTest, HostileStreamsNeitherStallNorSpinTheThread) {
    Start();
    ASSERT_TRUE(m_window.WaitFor(GPS_OPENED));
    ASSERT_EQ(fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK), 0);
    // Writes as much as the terminal takes, for a while; a full buffer just waits.
    const auto flood = [this](const auto& nextChunk, std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            const std::string chunk = nextChunk();
            if (write(m_master, chunk.data(), chunk.size()) < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    };
    // An endless line without CR LF, then random bytes at full speed.
    flood([] { return std::string(4096, 'x'); }, std::chrono::milliseconds(300));
    unsigned seed = 12345;
    flood(
        [&seed] {
            std::string bytes(4096, '\0');
            for (char& c : bytes) {
                seed = seed * 1103515245U + 12345U;
                c = static_cast<char>(seed >> 16);
            }
            return bytes;
        },
        std::chrono::milliseconds(300));
    // A good sentence after a line end is still read, once the thread has
    // worked through the backlog (a flood far faster than any serial line).
    const std::string rmc =
        "\r\n" + Sentence("GPRMC,010101,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W");
    bool bRead = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!bRead && std::chrono::steady_clock::now() < deadline) {
        // A write the terminal refuses is tried again on the next round.
        if (write(m_master, rmc.data(), rmc.size()) < 0) {
            bRead = false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::vector<unsigned> codes = m_window.Codes();
        bRead = std::count(codes.begin(), codes.end(), GPS_RMC) > 0;
    }
    EXPECT_TRUE(bRead);
    // Silence costs no processor time, and a stop is honoured.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double cpu = m_thread.Thread()->CpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LT(m_thread.Thread()->CpuSeconds() - cpu, 0.05);
    m_thread.Thread()->PostThreadMessage(GPS_STOP);
    EXPECT_TRUE(m_window.WaitFor(GPS_STOPPED));
}

TEST_F(GpsThreadTest, FailedOpeningReportsAndEnds) {
    m_settings.m_port.Set(L"COM6");
    Start();
    ASSERT_TRUE(m_window.WaitFor(GPS_STOPPED));
    EXPECT_EQ(m_window.Codes(), (std::vector<unsigned>{GPS_OPEN_FAILED, GPS_STOPPED}));
}

TEST_F(GpsThreadTest, StopDuringTheOpeningPassStillReportsTheOpening) {
    Start();
    m_thread.Thread()->PostThreadMessage(GPS_STOP);
    ASSERT_TRUE(m_window.WaitFor(GPS_STOPPED));
    EXPECT_EQ(m_window.Codes(), (std::vector<unsigned>{GPS_OPENED, GPS_STOPPED}));
}

TEST_F(GpsThreadTest, WithoutAWindowNothingIsPostedAndTheEndIsRecorded) {
    m_settings.m_bGps = 1;
    m_settings.m_port.Set(L"COM6");  // the opening will fail
    ASSERT_TRUE(m_thread.Start(nullptr));
    for (int i = 0; i < 200 && m_thread.Thread()->IsRunning(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(m_thread.Thread()->IsRunning());
    // Nothing will clear the pointer for it: the user interface reaps it.
    EXPECT_TRUE(m_thread.ReapEnded());
    EXPECT_FALSE(m_thread.IsStarted());
    EXPECT_EQ(m_settings.m_bGps.load(), 0);
    EXPECT_FALSE(m_thread.ReapEnded());
}

TEST(SerialPort, NamesAndDefaults) {
    RegConfigure("/nonexistent/user.reg", "/nonexistent/machine.reg", "/nonexistent/t.reg");
    CRecordingSink sink;
    EXPECT_EQ(SerialDevicePath(L"COM1:"), "/dev/ttyS0");
    EXPECT_EQ(SerialDevicePath(L"COM2:"), "/dev/ttyUSB0");
    EXPECT_EQ(SerialDevicePath(L"COM3:"), "/dev/ttyACM0");
    EXPECT_EQ(SerialDevicePath(L"COM10:"), "");
    EXPECT_EQ(SerialDevicePath(L"LPT1:"), "");
    RegUseDefaultPaths();
    // A setting may name a device by its path under /dev/, and nothing else.
    EXPECT_TRUE(IsDevicePortName(L"/dev/ttyUSB0"));
    EXPECT_TRUE(IsDevicePortName(L"/dev/serial/by-id/usb-u-blox_GNSS_receiver-if00"));
    for (const wchar_t* other :
         {L"COM2", L"gpsd", L"/home/me/fifo", L"/dev/../etc/passwd", L"dev/ttyUSB0", L""}) {
        EXPECT_FALSE(IsDevicePortName(other)) << WideToUtf8(other);
    }
}

// The stable names of a folder of links, each with the device it leads to;
// a link that leads nowhere is left out.
TEST(SerialPort, AliasesResolveTheirLinks) {
    CTempFolder folder;
    WriteTextFile(folder.File("ttyACM0"), "");
    ASSERT_EQ(mkdir(folder.File("by-id").c_str(), 0700), 0);
    ASSERT_EQ(symlink("../ttyACM0", folder.File("by-id/usb-u-blox-if00").c_str()), 0);
    ASSERT_EQ(symlink("../gone", folder.File("by-id/usb-gone-if00").c_str()), 0);
    const std::vector<SerialAlias> aliases = SerialAliases(folder.File("by-id"));
    ASSERT_EQ(aliases.size(), 1U);
    EXPECT_EQ(aliases[0].link, folder.File("by-id/usb-u-blox-if00"));
    char device[PATH_MAX];
    ASSERT_NE(realpath(folder.File("ttyACM0").c_str(), device), nullptr);
    EXPECT_EQ(aliases[0].device, device);
    EXPECT_TRUE(SerialAliases(folder.File("none")).empty());
}

TEST_F(GpsThreadTest, ASilentReceiverIsSaidToBeSilentUntilDataComesAgain) {
    Start();
    ASSERT_TRUE(m_window.WaitFor(GPS_OPENED));
    Write(Sentence("GPRMC,203040,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A"));
    for (int i = 0; i < 200 && m_gps.HasFix() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(m_gps.HasFix(), 1);
    const auto silentFrom = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_window.WaitFor(GPS_STATUS, 1, std::chrono::seconds(10)));
    EXPECT_GE(std::chrono::steady_clock::now() - silentFrom,
              std::chrono::milliseconds(GPS_SILENCE_LIMIT_MS - 100));
    EXPECT_EQ(m_gps.Status(), GPS_STATUS_SILENT);
    EXPECT_EQ(m_gps.HasFix(), 0);
    wchar_t text[96];
    m_gps.GetStatusText(text, 96);
    EXPECT_STREQ(text, L"No data from the GPS receiver on COM5.");
    Write(Sentence("GPGSV,3,1,12,17,72,207,32"));
    ASSERT_TRUE(m_window.WaitFor(GPS_STATUS, 2, std::chrono::seconds(5)));
    EXPECT_EQ(m_gps.Status(), GPS_STATUS_RECEIVING);
    m_gps.GetStatusText(text, 96);
    EXPECT_STREQ(text, L"");
}

}  // namespace
