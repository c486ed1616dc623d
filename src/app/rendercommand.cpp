/*
 * Draws one chart from the stored settings with the command line's options laid over them, and
 * writes it as PNG or SVG. RunRenderCommand parses the options, prepares the toolkit's environment
 * and makes the file; RenderChart fills the shared objects, computes the sky and draws a single
 * view into a RenderedChart. Order carries the meaning: stored values are loaded first, options
 * replace them next, and the sky is computed only once the moment and place are final.
 */
#include "app/rendercommand.h"

#include <QBuffer>
#include <QGuiApplication>
#include <cstdio>

#include "app/findcommand.h"
#include "app/mainwindow.h"
#include "app/programobjects.h"
#include "app/settingsfile.h"
#include "catalogue/catalogues.h"
#include "engine/schedulethread.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/qt/chartexport.h"
#include "platform/qt/surfaceimage.h"
#include "platform/registry.h"
#include "projection/skyprojection.h"
#include "settings/skysettings.h"
#include "views/skyviews.h"
#include "views/viewfonts.h"

void ApplyMomentOptions(CSkySettings& settings, const MomentOptions& options) {
    // Must run while m_bRealTime still holds the stored value, as it is cleared just below. The
    // clock supplies whichever half the options lack: with only a time of 22:00 given, the chart
    // is for today at 22:00, not for the stored date. With both given the clock is not needed.
    if (settings.m_bRealTime == 1 && (options.date.empty() || options.time.empty())) {
        const UtcDateTime now = PlatformClock().Now();
        settings.SetDateTimeToTheMinute(now.day, now.month, now.year, now.hour, now.minute);
    }
    settings.m_bGps = 0;
    settings.m_bRealTime = 0;
    const SkyMoment moment = settings.Moment();
    const std::wstring time = options.time.empty() ? std::wstring(moment.time) : options.time;
    const std::wstring date = options.date.empty() ? std::wstring(moment.date) : options.date;
    settings.SetDateTime(time.c_str(), date.c_str());
    if (options.bPlace) {
        settings.SetLatitude(options.nLatDegrees, options.dLatMinutes, options.latLetter);
        settings.SetLongitude(options.nLonDegrees, options.dLonMinutes, options.lonLetter);
    }
}

bool RenderChart(CProgramObjects& objects, const RenderOptions& options, RenderedChart* pChart,
                 std::string* pError) {
    const int nWidth = options.nWidth;
    const int nHeight = options.nHeight;
    // As the main window starts: the buffers' size, the renderers (of the
    // layout the stored pans are in, drawn at the size asked for), the
    // catalogues, then every stored setting.
    const SkyObjects sky = objects.Sky();
    for (CSkyProjection* pBuffer : sky.buffers.All()) {
        pBuffer->SetSize(nWidth, nHeight);
    }
    // A wider than tall picture passes true, so 1200 by 800 does and a square does not.
    CSkyViews views(ViewSourcesOf(sky, &objects.Fonts()), nWidth > nHeight);
    // Density is relative to 96 dots per inch: 192 gives 2.0.
    views.SetDensity(options.nDpi / 96.0);
    int nView = 0;
    {
        SettingsFile store(StoredObjectsOf(sky, &views));
        // The paths come first because the catalogues are read from the files they name. LoadAll
        // comes last because the name and mark switches are stored in the tables themselves:
        // without a table those values are dropped.
        store.LoadFilePaths();
        sky.catalogues.Read(sky.settings);
        sky.catalogues.ReadSkyData(InstallFolder() + "/Data");
        sky.buffers.FitToTables(sky.catalogues.northStars.get(), sky.catalogues.southStars.get(),
                                sky.catalogues.faintStars->Stars().size());
        store.LoadAll(&nView);
    }
    // A negative option means none was given, and the stored view stands.
    if (options.nView >= 0) {
        nView = options.nView;
    }
    // After LoadAll, whose StarMag value would otherwise replace this threshold.
    if (options.magnitude) {
        // As the Stars window's slider sets it: every view the same.
        sky.buffers.SetThreshold(
            static_cast<std::int32_t>(CSkyProjection::GreyLevel(*options.magnitude)));
    }
    ApplyMomentOptions(sky.settings, options);
    // A chart of the grid alone is no chart: a star table must hold stars.
    const bool bMade =
        (sky.catalogues.northStars != nullptr && sky.catalogues.northStars->RecordCount() > 0) ||
        (sky.catalogues.southStars != nullptr && sky.catalogues.southStars->RecordCount() > 0);
    if (!bMade) {
        *pError = "no star catalogue could be read";
    } else {
        // Needs the final moment and place; the bodies' positions used for centring below come
        // from this step.
        ComputeSkyNow(sky);
        // The option counts steps from the widest view, not from the stored zoom: 0 is the widest,
        // 3 is three steps in. A negative value keeps the stored zoom.
        if (options.nZoom >= 0) {
            views.ZoomToWidest(nView, nWidth, nHeight);
            for (int i = 0; i < options.nZoom; ++i) {
                views.Zoom(nView, +1, 0, nWidth, nHeight);
            }
        }
        const SkyTarget* pTarget = nullptr;
        // Declared outside the branch so that it outlives pTarget, which the drawing below still
        // uses.
        CSkyFinder finder;
        if (!options.center.empty()) {
            IndexSky(finder, sky);
            pTarget = finder.Find(options.center);
            if (pTarget == nullptr) {
                *pError = "nothing in the sky is called \"" + options.center + "\"";
                // This early return bypasses the release at the end, so it must do its own.
                sky.catalogues.Release();
                return false;
            }
        }
        views.With(static_cast<SkyView>(nView), [&](auto& renderer) {
            if (pTarget != nullptr) {
                double ra = 0;
                double dec = 0;
                PlaceOf(*pTarget, sky.bodies, &ra, &dec);
                // Centring moves the view, so it has to come before the draw.
                renderer.CentreOn(ra, dec, nWidth, nHeight);
            }
            pChart->record.clear();
            renderer.Surface().Record(&pChart->record);
            renderer.Draw(NO_ACTIVITY, nWidth, nHeight);
            // Detached at once, so the surface keeps no pointer to the caller's record.
            renderer.Surface().Record(nullptr);
            // The deep copy gives the caller pixels that do not depend on views, which is
            // destroyed on return.
            pChart->image = SurfaceImage(renderer.Surface()).copy();
        });
    }
    sky.catalogues.Release();
    return bMade;
}

int RunRenderCommand(int argc, char** argv) {
    RenderOptions options;
    std::string error;
    if (!ParseRenderOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "stellaro render: %s\n\n%s", error.c_str(), RenderOptionsHelp());
        return 2;
    }
    if (options.bHelp) {
        std::fputs(RenderOptionsHelp(), stdout);
        return 0;
    }
    // No display: the toolkit's off-screen platform draws the same pixels.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // One chart pixel stays one image pixel, whatever scale the user's desktop sets. Like the
    // platform above, it must be set before the application is constructed.
    qputenv("QT_SCALE_FACTOR", "1");
    RegSetReadOnly(true);
    // The toolkit sees only argv[0], so it does not try to interpret the render options. It keeps
    // a reference to this count, which must therefore outlive the application.
    int nArgs = 1;
    QGuiApplication application(nArgs, argv);
    CProgramObjects objects;
    RenderedChart chart;
    if (!RenderChart(objects, options, &chart, &error)) {
        std::fprintf(stderr, "stellaro render: %s\n", error.c_str());
        return 1;
    }
    // Night wins when both night and paper are asked for.
    const ChartScheme scheme = options.bNight   ? ChartScheme::Night
                               : options.bPaper ? ChartScheme::Paper
                                                : ChartScheme::Screen;
    // The picture is made whole first, then written as the whole file: a
    // failure leaves what was at the path as it was.
    std::string bytes;
    if (options.bSvg) {
        bytes = ChartSvg(chart.record, chart.image.width(), chart.image.height(),
                         chart.image.width(), chart.image.height(), scheme);
    } else {
        const QImage image = SchemeImage(chart.image, scheme);
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
            std::fprintf(stderr, "stellaro render: the picture could not be made\n");
            return 1;
        }
        // The length is passed because PNG data contains zero bytes.
        bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
    }
    if (!WriteWholeFile(options.output, bytes, &error)) {
        std::fprintf(stderr, "stellaro render: could not write %s: %s\n", options.output.c_str(),
                     error.c_str());
        return 1;
    }
    return 0;
}
