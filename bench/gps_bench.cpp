// The NMEA parser's throughput, and the GPS thread's processor time while a
// receiver sends at 4800 baud (480 characters a second) into a
// pseudo-terminal.

#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "gps/gpsmessages.h"
#include "gps/gpsreceiver.h"
#include "gps/gpsthread.h"
#include "platform/registry.h"
#include "platform/thread.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"
#include "support/nmeasentence.h"

namespace {

std::string Sentence(const std::string& body) {
    // The line end is added here, so sentences joined into one string stay separate lines in the
    // stream.
    return NmeaSentence(body) + "\r\n";
}

// One second of a SiRF receiver's default output, close to what 4800 baud carries.
std::string OneSecond() {
    // The three GSV parts belong together: four satellites each make the 12 announced. The last
    // four have an empty final field, a satellite in view without a signal strength, so the parser
    // meets empty fields too.
    return Sentence("GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000") +
           Sentence("GPGSA,A,3,17,28,06,01,30,20,26,13,,,,,1.8,1.1,1.5") +
           Sentence("GPRMC,030719.000,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A") +
           Sentence("GPGSV,3,1,12,17,72,207,32,28,59,095,31,06,35,347,25,01,29,132,23") +
           Sentence("GPGSV,3,2,12,30,25,263,20,20,20,313,19,26,15,060,18,13,10,330,17") +
           Sentence("GPGSV,3,3,12,11,05,045,,19,03,250,,24,02,120,,02,01,180,");
}

// One second of a multi-constellation receiver: the combined talker, GNS and
// ZDA, satellites of four systems and a high-precision RMC of 88 characters.
std::string OneModernSecond() {
    // Each GSV here is part 1 of a group of two or three whose other parts do not follow, so no
    // satellite group is completed in this stream.
    return Sentence("GNRMC,014500.00,A,4404.1306024,N,12118.8446777,W,0.013,,231221,,,D,V") +
           Sentence(
               "GNGGA,014500.00,4404.1306024,N,12118.8446777,W,4,12,0.99,1107.0,M,-21.5,M,1.0,"
               "0000") +
           Sentence(
               "GNGNS,014500.00,4404.1306024,N,12118.8446777,W,RRRN,24,0.6,1107.0,-21.5,1.0,0000,"
               "V") +
           Sentence("GNGSA,A,3,05,13,15,18,20,23,24,,,,,,1.33,0.99,0.89,1") +
           Sentence("GPGSV,3,1,11,05,46,143,46,13,33,053,43,15,50,063,45,18,29,289,43,1") +
           Sentence("GLGSV,2,1,07,65,40,043,41,71,19,160,38,72,52,099,46,73,16,217,37,1") +
           Sentence("GAGSV,2,1,06,02,38,309,42,03,30,087,41,05,69,040,45,09,26,271,40,7") +
           Sentence("GBGSV,2,1,08,11,43,069,46,12,50,285,45,14,14,170,37,22,62,056,48,1") +
           Sentence("GNZDA,014500.00,23,12,2021,00,00");
}

// The receiver fed a stream in the port's 82-byte reads.
void ParseStream(benchmark::State& state, const std::string& second) {
    std::string stream;
    // Whole seconds are appended until the stream holds at least 64 KiB, so it ends on a sentence
    // boundary and the next iteration's start follows on cleanly. The text must not be empty, or
    // this loop would not end.
    while (stream.size() < 64 * 1024) {
        stream += second;
    }
    // One receiver serves all iterations: its construction is not timed, and what it holds carries
    // over from one pass to the next.
    CGpsReceiver gps;
    for (auto _ : state) {
        // Reads ignore sentence boundaries, so a sentence may be split between two calls. The last
        // read takes what is left: 200 bytes in reads of 82 go as 82, 82 and 36.
        for (std::size_t at = 0; at < stream.size(); at += CGpsReceiver::NMEA_READ_BYTES) {
            gps.FeedBytes(stream.data() + at,
                          std::min(CGpsReceiver::NMEA_READ_BYTES, stream.size() - at));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(stream.size()));
}

void BM_ParseBytes(benchmark::State& state) {
    ParseStream(state, OneSecond());
}
BENCHMARK(BM_ParseBytes)->Unit(benchmark::kMicrosecond);

void BM_ParseModernBytes(benchmark::State& state) {
    ParseStream(state, OneModernSecond());
}
BENCHMARK(BM_ParseModernBytes)->Unit(benchmark::kMicrosecond);

void BM_GpsThreadAt4800Baud(benchmark::State& state) {
    constexpr int kSeconds = 5;
    int master = -1;
    int slave = -1;
    char name[256] = {};
    openpty(&master, &slave, name, nullptr, nullptr);
    char folder[] = "/tmp/stellaro-gps-XXXXXX";
    // mkdtemp writes the final name over the X's, so the pattern must be a writable array and not
    // a literal.
    const std::string root = mkdtemp(folder);
    const std::string hive = root + "/user.reg";
    std::FILE* file = std::fopen(hive.c_str(), "w");
    // This value ties the port name COM5 to the pseudo-terminal's slave side, while the benchmark
    // writes to the master. The file is closed before RegConfigure names it, so its text is
    // complete on disk.
    std::fprintf(file,
                 "Windows Registry Editor Version 5.00\n"
                 "[HKEY_CURRENT_USER\\Software\\Orvane\\Stellaro\\Ports]\n\"COM5:\"=\"%s\"\n",
                 name);
    std::fclose(file);
    RegConfigure(hive, root + "/machine.reg", root + "/none.reg");
    CSkySettings settings;
    CGpsReceiver receiver;
    CGpsThread thread(receiver, settings);
    settings.m_port.Set(L"COM5");
    double dCpu = 0;
    for (auto _ : state) {
        thread.Start(nullptr);
        // Time for the thread to start up before the first reading of its processor time, which
        // keeps that cost out of the figure.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double start = thread.Thread()->CpuSeconds();
        const std::string second = OneSecond();
        for (int s = 0; s < kSeconds; ++s) {
            // 480 characters a second, in ten bursts.
            for (int burst = 0; burst < 10; ++burst) {
                // Multiplying before dividing makes each burst start where the last one ended,
                // with no character lost or sent twice: 437 characters give bursts of 43 or 44,
                // the last from 393 to 437.
                const std::size_t from = second.size() * burst / 10;
                const std::size_t to = second.size() * (burst + 1) / 10;
                if (write(master, second.data() + from, to - from) < 0) {
                    break;  // the reader's side has gone: the rest of the second is lost
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        // Read before Stop, while the thread still exists, and so without the cost of ending it.
        dCpu = thread.Thread()->CpuSeconds() - start;
        thread.Stop();
    }
    close(master);
    close(slave);
    std::remove(hive.c_str());
    // Seconds of processor time become milliseconds per minute of sending: 0.002 s over 5 s gives
    // 2 ms x 12 = 24.
    state.counters["gps_cpu_ms_per_min"] = dCpu * 1000 * 60 / kSeconds;
    state.counters["chars_per_s"] = static_cast<double>(OneSecond().size());
}
// One iteration is fixed because the thread here mostly sleeps: left to choose, the library would
// repeat the run many times to gather enough processor time. The result to read is the counter,
// not the iteration's time.
BENCHMARK(BM_GpsThreadAt4800Baud)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
