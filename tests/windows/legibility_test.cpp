// Legibility: every text of every window, by day and by night, stands out
// from what lies under it by at least 4.5:1 (the contrast ratio of the web's
// accessibility guidelines), measured on the window's picture: a text's
// colour as its control's palette gives it (red alone at night, under the
// veil) against the colour most of the rest of its control shows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogues.h"
#include "platform/paths.h"
#include "platform/qt/nightvision.h"
#include "settings/skysettings.h"
#include "sidewindows.h"
#include "support/testsupport.h"

namespace {

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(QRgb c) {
    return 0.2126 * Linear(qRed(c)) + 0.7152 * Linear(qGreen(c)) + 0.0722 * Linear(qBlue(c));
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Reading {
    std::string where;
    double contrast;
};

// The text of a control, the palette role it is drawn in, or none.
bool TextOf(const QWidget* pWidget, QString* pText) {
    if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget)) {
        *pText = pLabel->text();
    } else if (const auto* pButton = qobject_cast<const QAbstractButton*>(pWidget)) {
        *pText = pButton->text();
    } else if (const auto* pEdit = qobject_cast<const QLineEdit*>(pWidget)) {
        *pText = pEdit->text();
    } else if (const auto* pCombo = qobject_cast<const QComboBox*>(pWidget)) {
        *pText = pCombo->isEditable() ? QString() : pCombo->currentText();  // else its edit
    } else if (const auto* pMenu = qobject_cast<const QMenu*>(pWidget)) {
        *pText = pMenu->actions().isEmpty() ? QString() : pMenu->actions().front()->text();
    } else {
        return false;
    }
    return !pText->trimmed().isEmpty();
}

QPalette::ColorRole InkRole(const QWidget* pWidget) {
    if (qobject_cast<const QLineEdit*>(pWidget) != nullptr ||
        qobject_cast<const QMenu*>(pWidget) != nullptr) {
        return QPalette::Text;
    }
    return pWidget->foregroundRole();
}

// The smallest contrast of the window's texts, each against the colour
// most of its control shows.
std::vector<Reading> Measure(QWidget& window, bool bNight) {
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double scale = image.width() / static_cast<double>(window.width());
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.push_back(&window);
    std::vector<Reading> readings;
    for (QWidget* pWidget : widgets) {
        QString text;
        // A control that cannot be used is exempt, as the guidelines have it.
        if (!pWidget->isVisibleTo(&window) || !pWidget->isEnabled() || !TextOf(pWidget, &text)) {
            continue;
        }
        const QRect area(pWidget->mapTo(&window, QPoint(0, 0)), pWidget->size());
        const QRect pixels =
            QRect(static_cast<int>(area.left() * scale), static_cast<int>(area.top() * scale),
                  static_cast<int>(area.width() * scale), static_cast<int>(area.height() * scale))
                .adjusted(3, 3, -3, -3)
                .intersected(image.rect());
        if (pixels.isEmpty()) {
            continue;
        }
        QColor ink = pWidget->palette().color(QPalette::Active, InkRole(pWidget));
        if (bNight) {
            ink = QColor(ink.red(), 0, 0);  // the veil keeps the red alone
        }
        QHash<QRgb, int> counts;
        QRgb nearest = 0;
        int nearestDistance = 1 << 30;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QRgb p = image.pixel(x, y) & 0xFFFFFFU;
                const int dr = qRed(p) - ink.red();
                const int dg = qGreen(p) - ink.green();
                const int db = qBlue(p) - ink.blue();
                const int d = dr * dr + dg * dg + db * db;
                if (d > 48 * 48) {
                    ++counts[p];  // the ground: what is not the text's colour
                }
                if (d < nearestDistance) {
                    nearestDistance = d;
                    nearest = p;
                }
            }
        }
        QRgb ground = 0;
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                ground = it.key();
            }
        }
        readings.push_back({window.windowTitle().toStdString() + ": " +
                                pWidget->metaObject()->className() + " \"" + text.toStdString() +
                                "\"",
                            Contrast(nearest, ground)});
    }
    return readings;
}

TEST(Legibility, EveryTextStandsOutFromWhatLiesUnderItInBothSchemes) {
    StagedWindowObjects staged;
    const auto windows = EveryWindow(staged.objects);
    for (const bool bNight : {false, true}) {
        SetNightVision(bNight);
        Reading least{"", 100};
        int nTexts = 0;
        for (const auto& make : windows) {
            const std::unique_ptr<QWidget> pWindow = make();
            pWindow->show();
            QApplication::processEvents();
            Reading leastHere{"", 100};
            for (const Reading& reading : Measure(*pWindow, bNight)) {
                ++nTexts;
                EXPECT_GE(reading.contrast, 4.5) << (bNight ? "night: " : "day: ") << reading.where;
                if (reading.contrast < leastHere.contrast) {
                    leastHere = reading;
                }
            }
            if (leastHere.contrast < least.contrast) {
                least = leastHere;
            }
            if (std::getenv("STELLARO_CONTRAST_TABLE") != nullptr) {
                std::printf("| %s | %dx%d | %.2f:1 | %s |\n", bNight ? "night" : "day",
                            pWindow->width(), pWindow->height(), leastHere.contrast,
                            leastHere.where.c_str());
            }
            pWindow->hide();
        }
        EXPECT_GT(nTexts, 100);
        std::printf("%s: %d texts, the least contrast %.2f:1 (%s)\n", bNight ? "night" : "day",
                    nTexts, least.contrast, least.where.c_str());
    }
    SetNightVision(false);
}

}  // namespace
