// The GPS thread reading from gpsd: Debian's gpsfake runs a private gpsd on a
// free local port and replays a capture into it, over and over; the thread,
// set to the port "gpsd", must come to offer gpsd's last fix of that capture.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gps/capturecheck.h"
#include "gps/gpsdclient.h"
#include "gps/gpsmessages.h"
#include "gps/gpsreceiver.h"
#include "gps/gpsthread.h"
#include "platform/clock.h"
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
//
// Neither cleans up after itself when stopped. gpsfake's control socket is
// $TMPDIR/gpsfake-PID.sock, and a stale one of an earlier run with the same
// PID makes gpsfake add its device to nobody (no report ever comes): so the
// socket goes in the test's own folder. gpsd's shared-memory export, keyed by
// the port, outlives it and fills the system's table of segments: so it is
// removed after each replay.
class CGpsfake {
  public:
    CGpsfake(const std::string& capture, int nPort, const std::string& log,
             const std::string& folder)
        : m_nPort(nPort) {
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
        std::string tmpdir = "TMPDIR=" + folder;
        char* envp[] = {path.data(), tmpdir.data(), nullptr};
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
        // gpsfake's key for its gpsd: 'Gp' and the port.
        const key_t key = static_cast<key_t>(0x47700000 | (m_nPort & 0xFFFF));
        const int segment = shmget(key, 0, 0);
        if (segment >= 0) {
            shmctl(segment, IPC_RMID, nullptr);
        }
    }

  private:
    pid_t m_pid = -1;
    int m_nPort;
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
        m_settings.m_port.Set(GPSD_PORT_NAME);
        m_gps.SetTimeDate(L"00:00:00", L"00/00/00");
        m_gps.SetPosition(L"", L"");
        m_gps.SetFix(0);
    }
    void TearDown() override {
        m_thread.Stop();
        m_pGpsfake.reset();
        RegUseDefaultPaths();
    }
    // Starts gpsfake on the capture; false when its gpsd does not listen
    // within 20 seconds.
    bool Replay(const std::string& capture) {
        m_pGpsfake = std::make_unique<CGpsfake>(capture, m_nPort, m_folder.File("gpsfake.log"),
                                                m_folder.Path());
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
        return m_thread.Start(static_cast<WindowHandle>(m_pWindow.get())) &&
               m_pWindow->WaitFor(GPS_OPENED, 1, std::chrono::seconds(10));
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
            m_thread.Stop();
            m_pGpsfake.reset();
            m_pWindow = std::make_unique<CRecordingTarget>();
            m_nPort = FreePort();
            UsePortMap(m_folder, "/dev/null", "127.0.0.1:" + std::to_string(m_nPort));
        }
        FAIL() << "gpsfake's gpsd sent no report in three replays:\n" << failures;
    }
    std::string FailureText() const {
        wchar_t text[128];
        m_gps.GetFailureText(text, 128);
        return WideToUtf8(text);
    }

    CTempFolder m_folder;
    std::unique_ptr<CRecordingTarget> m_pWindow = std::make_unique<CRecordingTarget>();
    int m_nPort = -1;
    std::unique_ptr<CGpsfake> m_pGpsfake;
    CSkySettings m_settings;
    CGpsReceiver m_gps;
    CGpsThread m_thread{m_gps, m_settings};  // ends before the window it reports to
};

TEST_F(GpsdSource, NothingListeningSaysSoAndTheThreadStopsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_thread.Start(static_cast<WindowHandle>(m_pWindow.get())));
    ASSERT_TRUE(m_pWindow->WaitFor(GPS_STOPPED, 1, std::chrono::seconds(5)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(m_pWindow->Codes(), (std::vector<unsigned>{GPS_OPEN_FAILED, GPS_STOPPED}));
    EXPECT_EQ(FailureText(), "gpsd is not running on 127.0.0.1:" + std::to_string(m_nPort) + ".");
}

TEST_F(GpsdSource, GpsdGoingAwaySaysSoAndTheThreadEnds) {
    const std::vector<NmeaCapture> captures = ListNmeaCaptures();
    if (captures.empty()) {
        GTEST_SKIP() << "no NMEA captures at " << STELLARO_SHARED_DATA;
    }
    ReplayAndStart(captures.front().Path());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_pWindow->WaitFor(GPS_RMC, 1, std::chrono::seconds(20)));
    m_pGpsfake->Stop();
    ASSERT_TRUE(m_pWindow->WaitFor(GPS_STOPPED, 1, std::chrono::seconds(5)));
    const std::vector<unsigned> codes = m_pWindow->Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), GPS_LOST), 1);
    EXPECT_EQ(FailureText(), "gpsd on 127.0.0.1:" + std::to_string(m_nPort) + " has gone away.");
    EXPECT_EQ(m_gps.HasFix(), 0);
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
        EXPECT_EQ(m_gps.HasFix(), 0);
        double lat = 0;
        double lon = 0;
        EXPECT_FALSE(ReceiverPosition(m_gps, &lat, &lon));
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
        const double metres = MetresFromGpsd(m_gps, gpsd);
        // A fix without a time (a receiver that sends no date) has only its place.
        const bool bSameSecond =
            gpsd.bAnyFix && (gpsd.fixTime.empty() || ReceiverTime(m_gps) == gpsd.fixTime);
        if (bSameSecond && metres >= 0 && (dBest < 0 || metres < dBest)) {
            dBest = metres;
        }
        // Position and time are taken only with a fix: offering them is the fix.
        bSeen = bSameSecond && metres >= 0 && metres < 1.0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("figure: %s gpsd %s %.9f %.9f, stellaro %s, %.3f m\n", capture.TestName().c_str(),
                gpsd.fixTime.c_str(), gpsd.dLatitude, gpsd.dLongitude, ReceiverTime(m_gps).c_str(),
                dBest);
    EXPECT_TRUE(bSeen) << "gpsd's last fix " << gpsd.fixTime << " " << gpsd.dLatitude << " "
                       << gpsd.dLongitude << "; closest in that second " << dBest << " m";
    EXPECT_TRUE(m_thread.Thread()->IsRunning());
}

// A stand-in for gpsd on a free local port: it takes one client, sends it
// its lines (each a report, or anything at all) and keeps the connection
// open until it is destroyed. With bDeaf it listens but never answers: its
// queue of one is kept full, so a connection's first packet goes unanswered,
// as from a host that is down.
class CFakeGpsd {
  public:
    explicit CFakeGpsd(std::vector<std::string> lines, bool bDeaf = false)
        : m_lines(std::move(lines)) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof(address);
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_listen, bDeaf ? 0 : 8) != 0 ||
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &n) != 0) {
            return;
        }
        m_nPort = ntohs(address.sin_port);
        if (bDeaf) {
            // The first connection fills the queue of one; the next ones are ignored.
            for (int& s : m_fill) {
                s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                (void)connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return;
        }
        m_thread = std::thread([this] { Serve(); });
    }
    ~CFakeGpsd() {
        m_bStop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        for (const int s : m_fill) {
            if (s >= 0) {
                close(s);
            }
        }
        close(m_listen);
    }
    CFakeGpsd(const CFakeGpsd&) = delete;
    CFakeGpsd& operator=(const CFakeGpsd&) = delete;
    int Port() const { return m_nPort; }

  private:
    // Every client gets the lines (the opening reaches gpsd once before
    // libgps connects).
    void Serve() {
        std::vector<int> clients;
        while (!m_bStop) {
            pollfd one{m_listen, POLLIN, 0};
            if (poll(&one, 1, 20) != 1) {
                continue;
            }
            const int client = accept(m_listen, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            clients.push_back(client);
            for (const std::string& line : m_lines) {
                for (std::size_t at = 0; !m_bStop && at < line.size();) {
                    const ssize_t n =
                        send(client, line.data() + at, line.size() - at, MSG_NOSIGNAL);
                    if (n <= 0) {
                        break;
                    }
                    at += static_cast<std::size_t>(n);
                }
            }
        }
        for (const int client : clients) {
            close(client);
        }
    }

    std::vector<std::string> m_lines;
    int m_listen = -1;
    int m_nPort = -1;
    int m_fill[2] = {-1, -1};
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

const std::string kVersion =
    "{\"class\":\"VERSION\",\"release\":\"3.22\",\"rev\":\"3.22\",\"proto_major\":3,"
    "\"proto_minor\":14}\n";

GpsdAddress LocalAddress(int nPort) {
    return GpsdAddress{"127.0.0.1", std::to_string(nPort)};
}

// Each TPV report alone through the gpsd client, with a clock request
// waiting: what it may change. libgps rolls an impossible time into another
// day; the report's own text is what counts.
TEST(GpsdReports, OnlyARealMomentSetsTheClockAndOnlyAFixMovesThePlace) {
    struct Row {
        const char* name;
        std::string tpv;
        bool bPosition;  // a fix, and its place taken
        bool bClock;     // the clock set, to 2026-12-25 21:40:00
    };
    const auto tpv = [](const std::string& members) {
        return "{\"class\":\"TPV\",\"device\":\"/dev/ttyUSB0\"," + members +
               ",\"lat\":51.48166666,\"lon\":-0.00061,\"track\":84.4}\n";
    };
    const Row rows[] = {
        {"a 3D fix of a real moment", tpv(R"("mode":3,"time":"2026-12-25T21:40:00.000Z")"), true,
         true},
        {"a 2D fix, no fraction", tpv(R"("mode":2,"time":"2026-12-25T21:40:00Z")"), true, true},
        {"30 February", tpv(R"("mode":3,"time":"2026-02-30T12:00:00Z")"), true, false},
        {"hour 24", tpv(R"("mode":3,"time":"2026-12-25T24:00:00Z")"), true, false},
        {"every field out of range", tpv(R"("mode":3,"time":"2027-13-45T99:99:99Z")"), true, false},
        {"2099: past the years a date text holds", tpv(R"("mode":3,"time":"2099-12-31T23:59:59Z")"),
         true, false},
        {"1970: libgps's zero", tpv(R"("mode":3,"time":"1970-01-01T00:00:00Z")"), true, false},
        {"a time zone that is not UTC", tpv(R"("mode":3,"time":"2026-12-25T21:40:00+01:00")"), true,
         false},
        {"mode 99", tpv(R"("mode":99,"time":"2026-12-25T21:40:00.000Z")"), false, false},
        {"no fix", tpv(R"("mode":1,"time":"2026-12-25T21:40:00.000Z")"), false, false},
        {"a simulated fix", tpv(R"("status":8,"mode":3,"time":"2026-12-25T21:40:00.000Z")"), false,
         false},
        {"a fix typed in", tpv(R"("status":7,"mode":3,"time":"2026-12-25T21:40:00.000Z")"), false,
         false},
        {"an estimated fix", tpv(R"("status":6,"mode":2,"time":"2026-12-25T21:40:00.000Z")"), true,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFakeGpsd gpsd({kVersion, row.tpv});
        CManualClock clock(UtcDateTime{2000, 1, 1, 9, 0, 0, 0});
        SetPlatformClock(&clock);
        CGpsReceiver gps;
        gps.RequestClockSync();
        CGpsdClient client;
        ASSERT_EQ(client.Open(LocalAddress(gpsd.Port())), GPSD_OPENED);
        int nReports = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (nReports < 2 && std::chrono::steady_clock::now() < deadline) {
            int nTpv = 0;
            const int n = client.Read(100, &gps, &nTpv);
            ASSERT_GE(n, 0);
            nReports += n;
        }
        ASSERT_EQ(nReports, 2);
        double lat = 0;
        double lon = 0;
        EXPECT_EQ(ReceiverPosition(gps, &lat, &lon), row.bPosition);
        EXPECT_EQ(gps.HasFix(), row.bPosition ? 1 : 0);
        EXPECT_EQ(clock.SetCount(), row.bClock ? 1 : 0);
        EXPECT_EQ(ReceiverTime(gps), row.bClock ? "21:40:00" : "00:00:00");
        if (row.bClock) {
            const UtcDateTime now = clock.Now();
            EXPECT_EQ(now.year * 10000 + now.month * 100 + now.day, 20261225);
            EXPECT_EQ(now.hour * 3600 + now.minute * 60 + now.second, 21 * 3600 + 40 * 60);
        }
        SetPlatformClock(nullptr);
    }
}

TEST(GpsdReports, ALineLongerThanGpsdSendsEndsTheConnection) {
    for (const std::string& line :
         {"{\"class\":\"TPV\",\"x\":\"" + std::string(GPSD_REPORT_MAX_CHARS, 'x') + "\"}\n",
          std::string(3 * GPSD_REPORT_MAX_CHARS, '{')}) {
        SCOPED_TRACE(line.size());
        CFakeGpsd gpsd({kVersion, line});
        CGpsReceiver gps;
        CGpsdClient client;
        ASSERT_EQ(client.Open(LocalAddress(gpsd.Port())), GPSD_OPENED);
        int n = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (n >= 0 && std::chrono::steady_clock::now() < deadline) {
            int nTpv = 0;
            n = client.Read(100, &gps, &nTpv);
        }
        EXPECT_EQ(n, GPSD_READ_OVERLONG);
        EXPECT_FALSE(client.IsOpen());
    }
}

TEST(GpsdReports, AHostThatDoesNotAnswerIsGivenUpInTime) {
    const CFakeGpsd deaf({}, true);
    CGpsdClient client;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.Open(LocalAddress(deaf.Port())), GPSD_NO_ANSWER);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(GPSD_CONNECT_TIMEOUT_MS - 100));
    EXPECT_LT(waited, std::chrono::milliseconds(GPSD_CONNECT_TIMEOUT_MS + 1000));
}

// The GPS thread on the port "gpsd" against the stand-in: what it says.
class FakeGpsdThread : public ::testing::Test {
  protected:
    void SetUp() override { m_settings.m_port.Set(GPSD_PORT_NAME); }
    void TearDown() override {
        m_thread.Stop();
        RegUseDefaultPaths();
    }
    void Use(const CFakeGpsd& gpsd) {
        UsePortMap(m_folder, "/dev/null", "127.0.0.1:" + std::to_string(gpsd.Port()));
    }
    std::string FailureText() const {
        wchar_t text[160];
        m_gps.GetFailureText(text, 160);
        return WideToUtf8(text);
    }
    CTempFolder m_folder;
    CRecordingTarget m_window;
    CSkySettings m_settings;
    CGpsReceiver m_gps;
    CGpsThread m_thread{m_gps, m_settings};  // ends before the window it reports to
};

TEST_F(FakeGpsdThread, AStopWhileTheHostDoesNotAnswerWaitsNoLongerThanTheOpening) {
    const CFakeGpsd deaf({}, true);
    Use(deaf);
    ASSERT_TRUE(m_thread.Start(static_cast<WindowHandle>(&m_window)));
    const auto start = std::chrono::steady_clock::now();
    m_thread.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(GPSD_CONNECT_TIMEOUT_MS + 1000));
    EXPECT_EQ(m_window.Codes(), (std::vector<unsigned>{GPS_OPEN_FAILED, GPS_STOPPED}));
    EXPECT_EQ(FailureText(),
              "gpsd on 127.0.0.1:" + std::to_string(deaf.Port()) + " does not answer.");
}

TEST_F(FakeGpsdThread, AnOverlongReportIsSaidToBeOne) {
    const CFakeGpsd gpsd({kVersion, std::string(3 * GPSD_REPORT_MAX_CHARS, 'x') + "\n"});
    Use(gpsd);
    ASSERT_TRUE(m_thread.Start(static_cast<WindowHandle>(&m_window)));
    ASSERT_TRUE(m_window.WaitFor(GPS_STOPPED, 1, std::chrono::seconds(10)));
    const std::vector<unsigned> codes = m_window.Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), GPS_LOST), 1);
    EXPECT_EQ(FailureText(), "gpsd on 127.0.0.1:" + std::to_string(gpsd.Port()) +
                                 " sent a report longer than gpsd's own limit of " +
                                 std::to_string(GPSD_REPORT_MAX_CHARS) +
                                 " characters; the connection was closed.");
}

INSTANTIATE_TEST_SUITE_P(Captures, GpsdCaptureTest, ::testing::ValuesIn(ListNmeaCaptures()),
                         [](const ::testing::TestParamInfo<NmeaCapture>& param) {
                             return param.param.TestName();
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GpsdCaptureTest);

}  // namespace
