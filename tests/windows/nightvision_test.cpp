// Night vision: every window, rendered with it on, has no pixel with a blue
// or green part above a small bound; with it off the windows are as before.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "catalogue/catalogues.h"
#include "platform/paths.h"
#include "platform/qt/nightvision.h"
#include "settings/skysettings.h"
#include "sidewindows.h"
#include "support/testsupport.h"

namespace {

int ColouredPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            n += (qGreen(c) > 8 || qBlue(c) > 8) ? 1 : 0;
        }
    }
    return n;
}

TEST(NightVision, EveryWindowIsRedOnBlackOnly) {
    SetInstallFolder(StagedInstallation());
    TestWindows objects;
    SetDefaultCataloguePaths(objects.sky.settings);
    objects.sky.catalogues.Read(objects.sky.settings);
    CRecordingSink sink;
    // Every side window in both layouts, a message box and a menu.
    std::vector<std::function<std::unique_ptr<QWidget>()>> windows;
    for (const SideWindowMaker& window : EverySideWindow()) {
        windows.emplace_back([&window, &objects] { return window.make(objects, 240, 268); });
        windows.emplace_back([&window, &objects] { return window.make(objects, 320, 188); });
    }
    const std::function<std::unique_ptr<QWidget>()> others[] = {
        [] {
            auto pBox = std::make_unique<QMessageBox>();
            pBox->setText(QStringLiteral("OK to Exit Stellaro?"));
            pBox->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            return std::unique_ptr<QWidget>(std::move(pBox));
        },
        [] {
            auto pMenu = std::make_unique<QMenu>();
            pMenu->addAction(QStringLiteral("Night Vision"));
            pMenu->addAction(QStringLiteral("Equatorial"));
            return std::unique_ptr<QWidget>(std::move(pMenu));
        },
    };
    windows.insert(windows.end(), std::begin(others), std::end(others));
    int nColouredByDay = 0;
    for (const bool bNight : {false, true}) {
        SetNightVision(bNight);
        for (const auto& make : windows) {
            const std::unique_ptr<QWidget> pWindow = make();
            pWindow->show();
            QApplication::processEvents();
            const int n = ColouredPixels(pWindow->grab().toImage());
            if (bNight) {
                EXPECT_EQ(n, 0) << pWindow->metaObject()->className();
            } else {
                nColouredByDay += n;
            }
            pWindow->hide();
        }
    }
    SetNightVision(false);
    EXPECT_GT(nColouredByDay, 1000);  // by day the windows have their colours
    SetInstallFolder("");
}

}  // namespace
