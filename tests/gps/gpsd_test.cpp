// The GPS thread reading from gpsd: Debian's gpsfake runs a private gpsd on a
// free local port and replays a capture into it, over and over; the thread,
// set to the port "gpsd", must come to offer gpsd's last fix of that capture.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gps/capturecheck.h"
#include "gps/gpsmessages.h"
#include "gps/gpsreceiver.h"
#include "gps/gpsthread.h"
#include "platform/registry.h"
#include "platform/thread.h"
#include "settings/skysettings.h"
#include "support/nmeacaptures.h"
#include "support/testsupport.h"

namespace {

constexpr const char* kGpsfake = "/usr/bin/gpsfake";

// A local port nobody listens on just now.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t n = sizeof(address);
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &n) != 0) {
        close(s);
        return -1;
    }
    close(s);
    return ntohs(address.sin_port);
}

bool Accepts(int nPort) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(nPort));
    const bool bAccepted = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(s);
    return bAccepted;
}

// gpsfake and the gpsd it starts, in a process group of their own. Spawned,
// not forked: a child of a threaded process may only exec.
class CGpsfake {
  public:
    CGpsfake(const std::string& capture, int nPort, const std::string& log) {
        const std::string port = std::to_string(nPort);
        // -p: gpsfake is a client too and writes gpsd's reports to the log.
        // -c: 5 ms between sentences, a receiver's second in tens of
        // milliseconds, slow enough for each report to be seen.
        std::vector<std::string> args = {kGpsfake, "-q", "-p", "-c", "0.005", "-P", port, capture};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        std::string path = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
        char* envp[] = {path.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&m_pid, kGpsfake, &actions, &attributes, argv.data(), envp) != 0) {
            m_pid = -1;
        }
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CGpsfake() { Stop(); }
    // Asks gpsfake to stop its daemon and end; what is left after two
    // seconds (gpsfake does not always leave its loop) is killed.
    void Stop() {
        if (m_pid <= 0) {
            return;
        }
        kill(-m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200 && waitpid(m_pid, &status, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(-m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

  private:
    pid_t m_pid = -1;
};

class GpsdSource : public ::testing::Test {
  protected:
    void SetUp() override {
        if (access(kGpsfake, X_OK) != 0) {
            if (RunningInCi()) {
                FAIL() << kGpsfake << " is missing: the gpsd-clients package is not installed";
            }
            GTEST_SKIP() << kGpsfake << " is missing (Debian's gpsd-clients): nothing to test with";
        }
        m_nPort = FreePort();
        ASSERT_GT(m_nPort, 0);
        UsePortMap(m_folder, "/dev/null", "127.0.0.1:" + std::to_string(m_nPort));
        g_settings.m_szPort.Set(GPSD_PORT_NAME);
        g_gps.SetTimeDate(L"00:00:00", L"00/00/00");
        g_gps.SetPosition(L"", L"");
        g_gps.SetFix(0);
    }
    void TearDown() override {
        StopGpsThread();
        m_pGpsfake.reset();
        RegUseDefaultPaths();
        g_settings.m_szPort.Set(L"COM2");
    }
    // Starts gpsfake on the capture; false when its gpsd does not listen
    // within 20 seconds.
    bool Replay(const std::string& capture) {
        m_pGpsfake = std::make_unique<CGpsfake>(capture, m_nPort, m_folder.File("gpsfake.log"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Accepts(m_nPort)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    // Starts the GPS thread on the port "gpsd"; false when it did not open.
    bool Start() {
        return StartGpsThread(static_cast<WindowHandle>(m_pWindow.get())) &&
               m_pWindow->WaitFor(WM_GPS_OPENED, 1, std::chrono::seconds(10));
    }
    // Replays the capture and starts the GPS thread on it. Now and then
    // gpsfake's replay fails to start or never reaches its gpsd (no report
    // at all, a port taken in between): such a replay is begun again on a
    // new port, three times at the most.
    void ReplayAndStart(const std::string& capture) {
        const std::string log = m_folder.File("gpsfake.log");
        std::string failures;
        for (int nTry = 0; nTry < 3; ++nTry) {
            if (Replay(capture) && Start()) {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
                while (std::chrono::steady_clock::now() < deadline) {
                    if (ReadTextFile(log).find("{\"class\":\"TPV\"") != std::string::npos) {
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            }
            failures += "[" + FailureText() + "] " + ReadTextFile(log) + "\n";
            StopGpsThread();
            m_pGpsfake.reset();
            m_pWindow = std::make_unique<CRecordingTarget>();
            m_nPort = FreePort();
            UsePortMap(m_folder, "/dev/null", "127.0.0.1:" + std::to_string(m_nPort));
        }
        FAIL() << "gpsfake's gpsd sent no report in three replays:\n" << failures;
    }
    static std::string FailureText() {
        wchar_t text[128];
        g_gps.GetFailureText(text, 128);
        return WideToUtf8(text);
    }

    CTempFolder m_folder;
    std::unique_ptr<CRecordingTarget> m_pWindow = std::make_unique<CRecordingTarget>();
    int m_nPort = -1;
    std::unique_ptr<CGpsfake> m_pGpsfake;
};

TEST_F(GpsdSource, NothingListeningSaysSoAndTheThreadStopsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(StartGpsThread(static_cast<WindowHandle>(m_pWindow.get())));
    ASSERT_TRUE(m_pWindow->WaitFor(WM_GPS_STOPPED, 1, std::chrono::seconds(5)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(m_pWindow->Codes(), (std::vector<unsigned>{WM_GPS_OPEN_FAILED, WM_GPS_STOPPED}));
    EXPECT_EQ(FailureText(), "gpsd is not running on 127.0.0.1:" + std::to_string(m_nPort) + ".");
}

TEST_F(GpsdSource, GpsdGoingAwaySaysSoAndTheThreadEnds) {
    const std::vector<NmeaCapture> captures = ListNmeaCaptures();
    if (captures.empty()) {
        GTEST_SKIP() << "no NMEA captures at " << STELLARO_SHARED_DATA;
    }
    ReplayAndStart(captures.front().Path());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_pWindow->WaitFor(WM_GPS_RMC, 1, std::chrono::seconds(20)));
    m_pGpsfake->Stop();
    ASSERT_TRUE(m_pWindow->WaitFor(WM_GPS_STOPPED, 1, std::chrono::seconds(5)));
    const std::vector<unsigned> codes = m_pWindow->Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), WM_GPS_LOST), 1);
    EXPECT_EQ(FailureText(), "gpsd on 127.0.0.1:" + std::to_string(m_nPort) + " has gone away.");
    EXPECT_EQ(g_gps.HasFix(), 0);
}

class GpsdCaptureTest : public GpsdSource, public ::testing::WithParamInterface<NmeaCapture> {};

// gpsd's own reading is what its reports say (gpsd's versions read some
// receivers differently from the one that made the .chk files), so the fix
// to reach is the last of the capture in the reports this gpsd sends.
TEST_P(GpsdCaptureTest, ReportsGpsdsLastFix) {
    const NmeaCapture& capture = GetParam();
    const GpsdReading chk = ReadGpsdReading(capture.Path() + ".chk");
    ReplayAndStart(capture.Path());
    ASSERT_FALSE(HasFatalFailure());
    if (!chk.bAnyFix) {
        // Several passes of the capture: never a fix, never a position.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        EXPECT_EQ(g_gps.HasFix(), 0);
        double lat = 0;
        double lon = 0;
        EXPECT_FALSE(ReceiverPosition(g_gps, &lat, &lon));
        return;
    }
    // The replay goes round: wait until the receiver offers gpsd's last fix.
    GpsdReading gpsd;
    gpsd.bAnyFix = false;
    double dBest = -1;
    bool bSeen = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; !bSeen && std::chrono::steady_clock::now() < deadline; ++i) {
        if (i % 200 == 0) {
            gpsd.bAnyFix = LatestGpsdFix(ReadTextFile(m_folder.File("gpsfake.log")),
                                         &gpsd.dLatitude, &gpsd.dLongitude, &gpsd.fixTime);
        }
        const double metres = MetresFromGpsd(g_gps, gpsd);
        // A fix without a time (a receiver that sends no date) has only its place.
        const bool bSameSecond =
            gpsd.bAnyFix && (gpsd.fixTime.empty() || ReceiverTime(g_gps) == gpsd.fixTime);
        if (bSameSecond && metres >= 0 && (dBest < 0 || metres < dBest)) {
            dBest = metres;
        }
        // Position and time are taken only with a fix: offering them is the fix.
        bSeen = bSameSecond && metres >= 0 && metres < 1.0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("figure: %s gpsd %s %.9f %.9f, stellaro %s, %.3f m\n", capture.TestName().c_str(),
                gpsd.fixTime.c_str(), gpsd.dLatitude, gpsd.dLongitude, ReceiverTime(g_gps).c_str(),
                dBest);
    EXPECT_TRUE(bSeen) << "gpsd's last fix " << gpsd.fixTime << " " << gpsd.dLatitude << " "
                       << gpsd.dLongitude << "; closest in that second " << dBest << " m";
    EXPECT_TRUE(g_pGpsThread->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Captures, GpsdCaptureTest, ::testing::ValuesIn(ListNmeaCaptures()),
                         [](const ::testing::TestParamInfo<NmeaCapture>& param) {
                             return param.param.TestName();
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GpsdCaptureTest);

}  // namespace
