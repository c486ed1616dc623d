// Charts to files: the render command's picture against the main window's
// for the same state, its SVG as vectors, and the paper and night schemes.

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "app/commands.h"
#include "app/mainwindow.h"
#include "app/programobjects.h"
#include "app/rendercommand.h"
#include "catalogue/namedobjectfile.h"
#include "engine/enginemessages.h"
#include "engine/schedulethread.h"
#include "platform/paths.h"
#include "platform/qt/chartexport.h"
#include "platform/registry.h"
#include "platform/surfacerecord.h"
#include "platform/thread.h"
#include "platform/widetext.h"
#include "projection/skyprojection.h"
#include "settings/skysettings.h"
#include "support/stagedsettings.h"
#include "views/skyviews.h"
#include "views/viewfonts.h"

namespace {

class RenderTest : public ::testing::Test {
  protected:
    void TearDown() override {
        m_objects.SetCyclePeriodMs(DEFAULT_CYCLE_PERIOD_MS);
        m_objects.Settings().m_bRealTime = 0;
    }
    static RenderOptions Options(int nView) {
        RenderOptions options;
        options.nView = nView;
        options.date = L"21/12/2026";
        options.time = L"22:00:00";
        options.bPlace = true;
        options.nLatDegrees = 51;
        options.dLatMinutes = 28.9;
        options.latLetter = L'N';
        options.nLonDegrees = 0;
        options.dLonMinutes = 0.2;
        options.lonLetter = L'W';
        return options;
    }
    CProgramObjects m_objects;
    CTempFolder m_folder;
    CStagedSettings m_staged{m_folder, m_objects.Settings()};
};

// A chart with no star table to draw from is no chart: refused, with the reason.
TEST_F(RenderTest, NoReadableStarCatalogueIsNoChart) {
    CRecordingSink sink;  // the readers' boxes
    CopyWide(m_objects.Settings().m_szNorthStarFile, SETTINGS_PATH_CHARS,
             L"/nonexistent/north.ctd");
    CopyWide(m_objects.Settings().m_szSouthStarFile, SETTINGS_PATH_CHARS,
             L"/nonexistent/south.ctd");
    RenderedChart chart;
    std::string error;
    EXPECT_FALSE(RenderChart(m_objects, Options(3), &chart, &error));  // the Sky view
    EXPECT_EQ(error, "no star catalogue could be read");
    EXPECT_FALSE(sink.requests.empty());
    SetDefaultCataloguePaths(m_objects.Settings());
}

// --magnitude sets the faintest stars drawn, as the Stars window's slider:
// each step fainter draws more stars, and none beyond the limit.
TEST_F(RenderTest, MagnitudeLimitsTheStarsDrawn) {
    std::size_t nLast = 0;
    for (const double magnitude : {2.0, 4.0, 6.0}) {
        RenderOptions options = Options(0);
        options.magnitude = magnitude;
        RenderedChart chart;
        std::string error;
        ASSERT_TRUE(RenderChart(m_objects, options, &chart, &error)) << error;
        std::size_t nStars = 0;
        for (const SurfaceOp& op : chart.record) {
            if (op.kind == SurfaceOpKind::Star) {
                ++nStars;
                EXPECT_LE(CSkyProjection::MagnitudeOfGrey(op.colour & 0xFFU), magnitude + 0.04);
            }
        }
        EXPECT_GT(nStars, nLast) << magnitude;
        nLast = nStars;
    }
}

// Whatever a catalogue's names hold, the SVG is XML a strict reader takes:
// markup escaped, and characters XML does not allow replaced by U+FFFD.
TEST_F(RenderTest, SvgOfHostileTextsIsXml) {
    SurfaceOp text;
    text.kind = SurfaceOpKind::Text;
    text.rect = SurfaceRect{10, 10, 100, 30};
    text.colour = 0xFF0000;
    text.fontFamily = std::wstring(L"Ta\x01homa\"<");
    text.fontPixels = 11;
    const std::wstring hostile[] = {std::wstring(L"a\x01"
                                                 L"b\x1f c"),
                                    std::wstring(L"\xFFFE\xFFFF"),
                                    std::wstring(1, static_cast<wchar_t>(0xD800)),
                                    std::wstring(L"<&>\"'"),
                                    std::wstring(L"tab\tline\nend\r"),
                                    std::wstring(1, static_cast<wchar_t>(0x110000))};
    SurfaceRecord record;
    for (const std::wstring& name : hostile) {
        text.text = name;
        record.push_back(text);
    }
    const std::string svg = ChartSvg(record, 240, 268, 240, 268, ChartScheme::Screen);
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QStringLiteral("text")) {
            texts << xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    ASSERT_EQ(texts.size(), 6);
    EXPECT_EQ(texts[0], QString::fromUtf8("a\uFFFDb\uFFFD c"));
    EXPECT_EQ(texts[3], QStringLiteral("<&>\"'"));
}

// A catalogue whose names hold what XML does not allow: the SVG of every
// view is still XML that a strict reader takes, with the names drawn.
TEST_F(RenderTest, SvgOfEveryViewIsXmlWhateverTheNames) {
    CRecordingSink sink;
    std::vector<NamedObject> objects;
    const char* const names[] = {
        "ctl\x01"
        "char",
        "unit\x1f"
        "sep",
        "bom\xEF\xBF\xBE", "none\xEF\xBF\xBF", "<&\"markup\">"};
    // Spread over the sphere, so that every view shows some of them.
    for (int i = 0; i < 400; ++i) {
        objects.push_back(NamedObject{names[i % 5],
                                      (i * 0.618034 - static_cast<int>(i * 0.618034)) * 6.2831853,
                                      std::asin(1.0 - 2.0 * (i + 0.5) / 400.0)});
    }
    const std::vector<std::uint8_t> bytes = EncodeNamedObjectFile(objects);
    WriteTextFile(m_folder.File("hostile.ctd"), std::string(bytes.begin(), bytes.end()));
    CopyWide(m_objects.Settings().m_szNamedObjectFile, SETTINGS_PATH_CHARS,
             Utf8ToWide(m_folder.File("hostile.ctd")).c_str());
    for (int nView = 0; nView < SKY_VIEW_COUNT; ++nView) {
        SCOPED_TRACE(nView);
        RenderedChart chart;
        std::string error;
        RenderOptions options = Options(nView);
        options.nZoom = 3;  // names are written from a zoom in on
        ASSERT_TRUE(RenderChart(m_objects, options, &chart, &error)) << error;
        const std::string svg =
            ChartSvg(chart.record, chart.image.width(), chart.image.height(), chart.image.width(),
                     chart.image.height(), ChartScheme::Screen);
        QXmlStreamReader xml(QByteArray::fromStdString(svg));
        int nReplaced = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QStringLiteral("text")) {
                nReplaced += xml.readElementText().contains(QChar(0xFFFD)) ? 1 : 0;
            }
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_GT(nReplaced, 0);  // the hostile names were drawn
    }
    SetDefaultCataloguePaths(m_objects.Settings());
}

// The main window at the same moment and place, each view as it shows it
// (the sky's part of the window, at scale 1), then the render command's
// chart of each view: the same pixels.
TEST_F(RenderTest, PictureEqualsTheWindowsOnEveryView) {
    QImage window[VIEW_COUNT];
    {
        MainWindow dlg(m_objects, false);
        m_objects.SetCyclePeriodMs(3600 * 1000);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.IsDataReady(); }, 20000));
        m_objects.Settings().m_bRealTime = 0;
        m_objects.Settings().m_bGps = 0;
        m_objects.Settings().SetDateTime(L"22:00:00", L"21/12/2026");
        m_objects.Settings().SetLatitude(51, 28.9, L'N');
        m_objects.Settings().SetLongitude(0, 0.2, L'W');
        const int tick = dlg.Tick();
        const_cast<CPlatformThread*>(dlg.EngineThread())->PostThreadMessage(ENGINE_REFRESH);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.Tick() != tick; }, 20000));
        QTest::qWait(100);  // the cycle's last notifications
        for (int v = 0; v < VIEW_COUNT; ++v) {
            dlg.Trigger(ViewCommand(v));
            QImage image(dlg.size(), QImage::Format_RGB32);
            dlg.render(&image);
            window[v] = image.copy(0, 0, MainWindow::PORTRAIT_WIDTH, MainWindow::PORTRAIT_HEIGHT);
        }
        dlg.EndWithoutSaving();
        dlg.StopThreadsAndRelease();
    }
    for (int v = 0; v < VIEW_COUNT; ++v) {
        RenderedChart chart;
        std::string error;
        ASSERT_TRUE(RenderChart(m_objects, Options(v), &chart, &error)) << error;
        ASSERT_EQ(chart.image.size(), window[v].size());
        // Alike but for the window's "Fixed time", the corner's last line.
        const QRect fixedTimeLine(MainWindow::PORTRAIT_WIDTH / 2, 50,
                                  MainWindow::PORTRAIT_WIDTH / 2, 10);
        int nDiffering = 0;
        int nInLine = 0;
        for (int y = 0; y < chart.image.height(); ++y) {
            for (int x = 0; x < chart.image.width(); ++x) {
                const bool bDiffers =
                    (chart.image.pixel(x, y) & 0xFFFFFF) != (window[v].pixel(x, y) & 0xFFFFFF);
                (fixedTimeLine.contains(x, y) ? nInLine : nDiffering) += bDiffers ? 1 : 0;
            }
        }
        EXPECT_EQ(nDiffering, 0) << "view " << v;
        EXPECT_GT(nInLine, 20) << "view " << v;
        int nLit = 0;
        for (int y = 0; y < chart.image.height(); ++y) {
            for (int x = 0; x < chart.image.width(); ++x) {
                nLit += (chart.image.pixel(x, y) & 0xFFFFFF) != 0;
            }
        }
        EXPECT_GT(nLit, 1000) << "view " << v << " is drawn";
    }
}

// The density sizes what is drawn, the size how much sky shows: at twice
// the size and twice the dots per inch a chart is the same chart, each star
// a square of four pixels at twice its place (to a pixel), each text in a
// font twice as large; at twice the size and the same dots per inch the
// stars stay pixels, and the names of a closer zoom come in.
TEST_F(RenderTest, TheDensitySizesTheDrawingAndTheSizeTheSky) {
    for (const int v : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "view " << v);
        std::string error;
        RenderedChart base;
        ASSERT_TRUE(RenderChart(m_objects, Options(v), &base, &error)) << error;
        RenderOptions options = Options(v);
        options.nWidth = 480;
        options.nHeight = 536;
        options.nDpi = 192;
        RenderedChart dense;
        ASSERT_TRUE(RenderChart(m_objects, options, &dense, &error)) << error;
        EXPECT_EQ(dense.image.size(), QSize(480, 536));
        const auto ofKind = [](const RenderedChart& chart, SurfaceOpKind kind) {
            std::vector<SurfaceOp> ops;
            std::copy_if(chart.record.begin(), chart.record.end(), std::back_inserter(ops),
                         [kind](const SurfaceOp& op) { return op.kind == kind; });
            return ops;
        };
        const std::vector<SurfaceOp> stars = ofKind(base, SurfaceOpKind::Star);
        const std::vector<SurfaceOp> denseStars = ofKind(dense, SurfaceOpKind::Star);
        ASSERT_GT(stars.size(), 500U);
        ASSERT_EQ(denseStars.size(), stars.size());
        for (std::size_t i = 0; i < stars.size(); ++i) {
            const SurfaceRect& r = denseStars[i].rect;
            EXPECT_EQ(r.right - r.left, 2);
            EXPECT_EQ(r.bottom - r.top, 2);
            // The Equatorial chart is a whole turn wide: a star on its 0h
            // seam may stand at either edge.
            int dx = r.left - 2 * stars[i].rect.left;
            if (v == 0 && std::abs(dx) > 240) {
                dx -= dx > 0 ? 480 : -480;
            }
            EXPECT_NEAR(dx, 0, 2) << i;
            EXPECT_NEAR(r.top, 2 * stars[i].rect.top, 2) << i;
            EXPECT_EQ(denseStars[i].colour, stars[i].colour) << i;
        }
        const std::vector<SurfaceOp> texts = ofKind(base, SurfaceOpKind::Text);
        const std::vector<SurfaceOp> denseTexts = ofKind(dense, SurfaceOpKind::Text);
        ASSERT_EQ(denseTexts.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(denseTexts[i].text, texts[i].text);
            EXPECT_NEAR(denseTexts[i].fontPixels, 2 * texts[i].fontPixels, 1) << i;
        }

        options.nDpi = 96;
        RenderedChart wide;
        ASSERT_TRUE(RenderChart(m_objects, options, &wide, &error)) << error;
        const std::vector<SurfaceOp> wideStars = ofKind(wide, SurfaceOpKind::Star);
        EXPECT_EQ(wideStars.size(), stars.size());
        EXPECT_TRUE(std::all_of(wideStars.begin(), wideStars.end(), [](const SurfaceOp& op) {
            return op.rect.right - op.rect.left == 1;
        }));
        EXPECT_GT(ofKind(wide, SurfaceOpKind::Text).size(), texts.size());
    }
}

// The chart's names: everything a text draws but the title, the corner's
// lines (right-aligned), the grid's hour numbers and the compass letters.
bool IsName(const SurfaceOp& op) {
    if (op.kind != SurfaceOpKind::Text || op.bFontBold || (op.align & TA_RIGHT) != 0) {
        return false;
    }
    if (std::all_of(op.text.begin(), op.text.end(),
                    [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
        return false;
    }
    for (const std::uint32_t colour : {FIGURE_COLOUR, VIOLET, RED, Rgb(208, 208, 208), YELLOW}) {
        if (op.colour == colour) {
            return true;
        }
    }
    return false;
}

// The pairs of a name and another text whose boxes overlap.
int NameOverlaps(const SurfaceRecord& record) {
    std::vector<const SurfaceOp*> texts;
    for (const SurfaceOp& op : record) {
        if (op.kind == SurfaceOpKind::Text) {
            texts.push_back(&op);
        }
    }
    int n = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const SurfaceRect& a = texts[i]->box;
            const SurfaceRect& b = texts[j]->box;
            const bool bMeet =
                a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
            n += bMeet && (IsName(*texts[i]) || IsName(*texts[j])) ? 1 : 0;
        }
    }
    return n;
}

// With tidy labels (the default) no name's box meets another text's, at any
// size, zoomed out or in; without them, names fall on each other and on the
// corner's lines as they always did.
TEST_F(RenderTest, TidyNamesNeverOverlapAnotherText) {
    struct Size {
        int w, h, dpi;
    };
    // The switch as a user stores it: the render reads the settings file.
    auto storeTidy = [](std::uint32_t value) {
        HREGKEY hKey = nullptr;
        ASSERT_TRUE(RegOpenKey(REG_ROOT_CURRENT_USER, L"Software\\Orvane\\Stellaro", &hKey));
        EXPECT_TRUE(RegSetDword(hKey, L"TidyLabels", value));
        RegCloseKey(hKey);
    };
    int nUntidy = 0;
    for (const Size size :
         {Size{240, 268, 96}, Size{320, 188, 96}, Size{1920, 1080, 96}, Size{3840, 2160, 192}}) {
        int nNames = 0;
        int nTidyOverlaps = 0;
        const int nUntidyBefore = nUntidy;
        for (int v = 0; v < VIEW_COUNT; ++v) {
            for (const int nZoom : {0, 2}) {
                SCOPED_TRACE(testing::Message()
                             << size.w << "x" << size.h << " view " << v << " zoom " << nZoom);
                RenderOptions options = Options(v);
                options.nWidth = size.w;
                options.nHeight = size.h;
                options.nDpi = size.dpi;
                options.nZoom = nZoom;
                std::string error;
                storeTidy(1);
                RenderedChart tidy;
                ASSERT_TRUE(RenderChart(m_objects, options, &tidy, &error)) << error;
                EXPECT_EQ(NameOverlaps(tidy.record), 0);
                nTidyOverlaps += NameOverlaps(tidy.record);
                nNames +=
                    static_cast<int>(std::count_if(tidy.record.begin(), tidy.record.end(), IsName));
                if (nZoom == 2) {
                    EXPECT_GT(std::count_if(tidy.record.begin(), tidy.record.end(), IsName), 3);
                }
                storeTidy(0);
                RenderedChart untidy;
                ASSERT_TRUE(RenderChart(m_objects, options, &untidy, &error)) << error;
                nUntidy += NameOverlaps(untidy.record);
                // Only the texts move: every other operation is the same.
                auto drawing = [](const RenderedChart& chart) {
                    std::vector<std::tuple<int, int, int, std::uint32_t>> ops;
                    for (const SurfaceOp& op : chart.record) {
                        if (op.kind != SurfaceOpKind::Text) {
                            ops.emplace_back(static_cast<int>(op.kind), op.rect.left, op.rect.top,
                                             op.colour);
                        }
                    }
                    return ops;
                };
                EXPECT_EQ(drawing(tidy), drawing(untidy));
            }
        }
        std::printf(
            "figure: %dx%d at %d dpi, five views at two zooms: %d names, overlaps tidy "
            "%d, untidy %d\n",
            size.w, size.h, size.dpi, nNames, nTidyOverlaps, nUntidy - nUntidyBefore);
    }
    EXPECT_GT(nUntidy, 20);
}

// The SVG parses as XML and holds a circle for every star the chart draws
// and a text element for every text; night vision leaves no green or blue.
TEST_F(RenderTest, SvgHoldsEveryStarAsACircleAndEveryTextAsText) {
    for (const int v : {3, 0}) {
        RenderedChart chart;
        std::string error;
        ASSERT_TRUE(RenderChart(m_objects, Options(v), &chart, &error)) << error;
        const auto count = [&chart](SurfaceOpKind kind) {
            return std::count_if(chart.record.begin(), chart.record.end(),
                                 [kind](const SurfaceOp& op) { return op.kind == kind; });
        };
        ASSERT_GT(count(SurfaceOpKind::Star), 500) << "view " << v;
        for (const ChartScheme scheme : {ChartScheme::Screen, ChartScheme::Night}) {
            const std::string svg = ChartSvg(chart.record, 240, 268, 480, 536, scheme);
            QXmlStreamReader xml(QByteArray::fromStdString(svg));
            long stars = 0;
            long texts = 0;
            bool bOnlyRed = true;
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement) {
                    continue;
                }
                const QXmlStreamAttributes attributes = xml.attributes();
                stars += xml.name() == QStringLiteral("circle") &&
                         attributes.value(QStringLiteral("class")) == QStringLiteral("star");
                texts += xml.name() == QStringLiteral("text");
                for (const char* paint : {"fill", "stroke"}) {
                    const QString colour = attributes.value(QString::fromLatin1(paint)).toString();
                    if (colour.startsWith(QLatin1Char('#')) &&
                        !colour.endsWith(QStringLiteral("0000"))) {
                        bOnlyRed = false;
                    }
                }
            }
            ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
            EXPECT_EQ(stars, count(SurfaceOpKind::Star)) << "view " << v;
            EXPECT_EQ(texts, count(SurfaceOpKind::Text)) << "view " << v;
            EXPECT_EQ(bOnlyRed, scheme == ChartScheme::Night) << "view " << v;
        }
        // On paper: a white ground, the stars in black.
        QImage page(480, 536, QImage::Format_RGB32);
        page.fill(Qt::gray);
        QPainter painter(&page);
        painter.scale(2, 2);
        PaintChart(painter, chart.record, ChartScheme::Paper);
        painter.end();
        int nWhite = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                // White, or the lightest grey of the faintest stars' dots.
                nWhite += qRed(page.pixel(x, y)) >= 0xE0 && qGreen(page.pixel(x, y)) >= 0xE0 &&
                          qBlue(page.pixel(x, y)) >= 0xE0;
            }
        }
        EXPECT_GT(nWhite, page.width() * page.height() / 2) << "the ground is white";
        const auto star =
            std::find_if(chart.record.begin(), chart.record.end(), [](const SurfaceOp& op) {
                return op.kind == SurfaceOpKind::Star && (op.colour & 0xFF) > 200;
            });
        ASSERT_NE(star, chart.record.end());
        EXPECT_LT(qGray(page.pixel(2 * star->rect.left + 1, 2 * star->rect.top + 1)), 128)
            << "a bright star is dark on paper";
    }
}

// View > Print... without its dialog: the current view on a PDF page, as
// vectors (a text a PDF reader can find, not only an image), and in real
// time without the activity indicator the window shows.
TEST_F(RenderTest, PrintPutsTheViewOnThePage) {
    m_objects.Settings().m_bRealTime = 1;
    {
        MainWindow dlg(m_objects, false);
        m_objects.SetCyclePeriodMs(3600 * 1000);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.IsDataReady(); }, 20000));
        dlg.Trigger(ViewCommand(SkyView::Sky));
        const auto indicators = [](const SurfaceRecord& record) {
            return std::count_if(record.begin(), record.end(), [](const SurfaceOp& op) {
                return op.kind == SurfaceOpKind::RoundRect;
            });
        };
        SurfaceRecord shown;
        dlg.Views()->Sky().Surface().Record(&shown);
        dlg.Views()->Draw(static_cast<int>(SkyView::Sky), dlg.Tick(), 240, 268);
        dlg.Views()->Sky().Surface().Record(nullptr);
        EXPECT_EQ(indicators(shown), 2);
        EXPECT_EQ(indicators(dlg.RecordCurrentView()), 0);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        const QString file = QString::fromStdString(m_folder.File("chart.pdf"));
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        dlg.PrintCurrentView(printer);
        QFile pdf(file);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_GT(bytes.size(), 20000) << "a page of some thousand stars and lines";
        EXPECT_FALSE(bytes.contains("/Subtype /Image")) << "vectors, not a picture";
        dlg.EndWithoutSaving();
        dlg.StopThreadsAndRelease();
    }
}

}  // namespace
