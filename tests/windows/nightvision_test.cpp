// Night vision: every window, rendered with it on, has no pixel with a blue
// or green part above a small bound and no bright fill, and the pointer is
// red; with it off the windows are as before.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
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
#include "windows/filesdlg.h"

namespace {

// Pixels lit beyond a dark red: texts, marks and edges, never a fill.
int BrightPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += qRed(image.pixel(x, y)) > 128 ? 1 : 0;
        }
    }
    return n;
}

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
    StagedWindowObjects staged;
    // Every side window in both layouts, and the toolkit's windows.
    const auto windows = EveryWindow(staged.objects);
    int nColouredByDay = 0;
    for (const bool bNight : {false, true}) {
        SetNightVision(bNight);
        if (bNight) {
            // A red pointer of the program's own.
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            const QImage pointer = QApplication::overrideCursor()->pixmap().toImage();
            EXPECT_GT(BrightPixels(pointer), 20);
            EXPECT_EQ(ColouredPixels(pointer), 0);
        }
        for (const auto& make : windows) {
            const std::unique_ptr<QWidget> pWindow = make();
            pWindow->show();
            QApplication::processEvents();
            const QImage image = pWindow->grab().toImage();
            const int n = ColouredPixels(image);
            if (bNight) {
                EXPECT_EQ(n, 0) << pWindow->metaObject()->className();
                // Dark red on black: what is bright is text and marks, a
                // small part of the window.
                EXPECT_LT(BrightPixels(image), image.width() * image.height() / 8)
                    << pWindow->metaObject()->className() << " "
                    << pWindow->windowTitle().toStdString();
            } else {
                nColouredByDay += n;
            }
            pWindow->hide();
        }
    }
    SetNightVision(false);
    EXPECT_GT(nColouredByDay, 1000);                     // by day the windows have their colours
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the system's pointer by day
}

}  // namespace
