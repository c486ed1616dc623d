/*
 * Finds an object by name among the loaded sky tables and turns its place into text, long for the
 * terminal and short for the chart's panel. RunFindCommand parses the options and hands over to
 * FindInSky, which loads settings and catalogues, lays the options over them, computes the solar
 * system, and then indexes, searches and describes. Each of those steps reads what the one before
 * it left in the shared sky objects, so their order matters. Both descriptions use Degrees and
 * HoursToRising, and so agree on rounding and on rising times.
 */
#include "app/findcommand.h"

#include <QGuiApplication>
#include <cmath>
#include <cstdio>

#include "app/rendercommand.h"
#include "app/settingsfile.h"
#include "base/horizontal.h"
#include "catalogue/catalogues.h"
#include "engine/schedulethread.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Rounds to whole degrees; 0.7854 radians gives "+45°" when bSigned is set and "45°" when not.
std::string Degrees(double radians, bool bSigned) {
    const double degrees = radians * 180 / PI;
    char text[16];
    std::snprintf(text, sizeof(text), bSigned ? "%+.0f°" : "%.0f°", degrees);
    return text;
}

// The next time within a day the target's altitude goes above the horizon
// (-34' for refraction), by six-minute steps narrowed to the minute; the
// hours after the moment, or a negative number when it does not rise.
double HoursToRising(const SkyTarget& target, const SkyObjects& sky, const SkyMoment& moment) {
    constexpr double HORIZON = -34.0 / 60 * PI / 180;
    // The sky turns a little faster than the clock: six hours by the clock move the sidereal angle
    // by about 90.25 degrees, not 90.
    constexpr double SIDEREAL_PER_SOLAR = 1.00273790935;
    double ra = 0;
    double dec = 0;
    // The place is taken once and held for the whole search; only the sidereal time changes from
    // step to step.
    PlaceOf(target, sky.bodies, &ra, &dec);
    auto altitudeAt = [&](double hours) {
        const double theta = moment.observer.siderealTime + hours * SIDEREAL_PER_SOLAR * PI / 12;
        return HorizontalOf(Observer{moment.observer.latitude, theta}, ra, dec).altitude;
    };
    double before = altitudeAt(0);
    for (double h = 0.1; h <= 24.0; h += 0.1) {
        const double now = altitudeAt(h);
        // Only a crossing from below to above counts, so a target already up at hour 0 has to set
        // first.
        if (before <= HORIZON && now > HORIZON) {
            double low = h - 0.1;
            double high = h;
            // Four halvings bring the 0.1 hour bracket to 0.00625 hours, under the limit of 30
            // seconds. The upper end stays above the horizon throughout, so the returned time is
            // just after the rising.
            while (high - low > 1.0 / 120) {
                const double middle = (low + high) / 2;
                (altitudeAt(middle) > HORIZON ? high : low) = middle;
            }
            return high;
        }
        before = now;
    }
    return -1;
}

}  // namespace

// A table that is not loaded is null and is passed over: its objects cannot be found, but the rest
// still can.
void IndexSky(CSkyFinder& finder, const SkyObjects& sky) {
    finder.AddBodies();
    if (sky.catalogues.faintStars != nullptr) {
        finder.AddDesignatedStars(*sky.catalogues.faintStars);
    }
    if (sky.catalogues.namedObjects != nullptr) {
        finder.AddNamedObjects(*sky.catalogues.namedObjects);
    }
    if (sky.catalogues.constellations != nullptr) {
        finder.AddConstellations(*sky.catalogues.constellations);
    }
    if (sky.catalogues.deepSky != nullptr) {
        finder.AddDeepSky(*sky.catalogues.deepSky);
    }
}

std::string DescribeTarget(const SkyTarget& target, const SkyObjects& sky) {
    const SkyMoment moment = sky.settings.Moment();
    double ra = 0;
    double dec = 0;
    PlaceOf(target, sky.bodies, &ra, &dec);
    std::string text = target.name;
    if (!target.aliases.empty()) {
        text += " (";
        for (std::size_t i = 0; i < target.aliases.size(); ++i) {
            text += (i > 0 ? ", " : "") + target.aliases[i];
        }
        text += ")";
    }
    text += "\n  kind: " + target.kindText + "\n";
    text += "  right ascension " + RightAscensionText(ra) + ", declination " +
            DeclinationText(dec) + (target.body >= 0 ? " (of date)\n" : " (J2000)\n");
    if (target.magnitude) {
        char magnitude[32];
        std::snprintf(magnitude, sizeof(magnitude), "  magnitude %.2f\n", *target.magnitude);
        text += magnitude;
    }
    const HorizontalPoint point = HorizontalOf(moment.observer, ra, dec);
    // The program's azimuths count from the south; people's from the north.
    const double fromNorth = std::fmod(point.azimuth + PI + 4 * PI, 2 * PI);
    text += "  altitude " + Degrees(point.altitude, true) + ", azimuth " +
            Degrees(fromNorth, false) + " (from the north through the east), at " +
            WideToUtf8(moment.date) + " " + WideToUtf8(moment.time) + " UT\n";
    if (point.altitude <= 0) {
        const double hours = HoursToRising(target, sky, moment);
        if (hours < 0) {
            text += "  below the horizon, and it does not rise within a day\n";
        } else {
            // Rounded to whole minutes before the split, so that 1.995 hours becomes 120 minutes
            // and prints as 2h00m, not 1h60m.
            const int minutes = static_cast<int>(std::lround(hours * 60));
            char rises[96];
            std::snprintf(rises, sizeof(rises), "  below the horizon; it rises in %dh%02dm\n",
                          minutes / 60, minutes % 60);
            text += rises;
        }
    }
    return text;
}

bool FindInSky(CProgramObjects& objects, const FindOptions& options, std::string* pText,
               std::string* pError) {
    const SkyObjects sky = objects.Sky();
    {
        // The file paths are loaded first because Read takes them from the settings; the remaining
        // settings follow once the tables are read. LoadAll wants somewhere to put a view number,
        // which is not used here.
        SettingsFile store(StoredObjectsOf(sky, nullptr));
        store.LoadFilePaths();
        sky.catalogues.Read(sky.settings);
        int nView = 0;
        store.LoadAll(&nView);
    }
    // Problems with the sky data do not stop the search, so *pError may hold text even when the
    // function returns true.
    for (const std::string& problem : sky.catalogues.ReadSkyData(InstallFolder() + "/Data")) {
        *pError += problem + "\n";
    }
    // After the user's settings, so that the options win, and before the solar system is computed
    // for the chosen moment.
    ApplyMomentOptions(sky.settings, options);
    ComputeSolarSystem(sky, true);
    CSkyFinder finder;
    IndexSky(finder, sky);
    const SkyTarget* pTarget = finder.Find(options.name);
    if (pTarget == nullptr) {
        *pError += "nothing in the sky is called \"" + options.name + "\"";
    } else {
        *pText = DescribeTarget(*pTarget, sky);
    }
    // Released only after the text is built from the tables; from here on pTarget is only compared
    // with null.
    sky.catalogues.Release();
    return pTarget != nullptr;
}

std::vector<std::wstring> FoundLines(const SkyTarget& target, const SkyObjects& sky) {
    const SkyMoment moment = sky.settings.Moment();
    double ra = 0;
    double dec = 0;
    PlaceOf(target, sky.bodies, &ra, &dec);
    std::vector<std::wstring> lines;
    std::string name = target.name;
    if (!target.aliases.empty()) {
        name += " (" + target.aliases.front() + ")";
    }
    lines.push_back(Utf8ToWide(name));
    std::string kind = target.kindText;
    if (target.magnitude) {
        char magnitude[32];
        std::snprintf(magnitude, sizeof(magnitude), ", magnitude %.1f", *target.magnitude);
        kind += magnitude;
    }
    lines.push_back(Utf8ToWide(kind));
    const HorizontalPoint point = HorizontalOf(moment.observer, ra, dec);
    if (point.altitude > 0) {
        // Half a turn moves the zero from south to north, and two whole turns more keep the
        // argument of fmod positive for a negative azimuth. Due south, 0, becomes 5 PI, which
        // leaves PI, or 180 degrees.
        const double fromNorth = std::fmod(point.azimuth + PI + 4 * PI, 2 * PI);
        lines.push_back(Utf8ToWide("Altitude " + Degrees(point.altitude, false) + ", azimuth " +
                                   Degrees(fromNorth, false)));
    } else {
        const double hours = HoursToRising(target, sky, moment);
        if (hours < 0) {
            lines.emplace_back(L"Below the horizon; it does not rise today");
        } else {
            const int minutes = static_cast<int>(std::lround(hours * 60));
            lines.push_back(
                Utf8ToWide("Below the horizon; rises in " + std::to_string(minutes / 60) + "h" +
                           (minutes % 60 < 10 ? "0" : "") + std::to_string(minutes % 60) + "m"));
        }
    }
    return lines;
}

int RunFindCommand(int argc, char** argv) {
    FindOptions options;
    std::string error;
    if (!ParseFindOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "stellaro find: %s\n\n%s", error.c_str(), FindOptionsHelp());
        return 2;
    }
    if (options.bHelp) {
        std::fputs(FindOptionsHelp(), stdout);
        return 0;
    }
    // A platform chosen in the environment is kept. The variable has to be set before
    // QGuiApplication is built, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    RegSetReadOnly(true);
    // Qt is shown the program name alone, so it does not try to read the command's own options.
    // The application keeps a reference to this count, which must therefore live as long as it
    // does.
    int nArgs = 1;
    QGuiApplication application(nArgs, argv);
    CProgramObjects objects;
    std::string text;
    const bool bFound = FindInSky(objects, options, &text, &error);
    std::fputs(text.c_str(), stdout);
    std::string line;
    for (const char c : error) {
        if (c == '\n') {
            std::fprintf(stderr, "stellaro find: %s\n", line.c_str());
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    // The "nothing is called" message ends without a newline, so the loop leaves it here to be
    // printed.
    if (!line.empty()) {
        std::fprintf(stderr, "stellaro find: %s\n", line.c_str());
    }
    return bFound ? 0 : 1;
}
