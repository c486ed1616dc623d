/*
 * Lays out one check box per display switch, filled from the settings when the dialog is built and
 * copied back only in accept, so closing it any other way leaves the settings untouched.
 */
#include "app/scaledlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

#include "platform/qt/qtbridge.h"
#include "settings/skysettings.h"

namespace {

// Labels in the order of m_scales, then local time.
const char* const LABELS[CScaleDlg::BOX_COUNT] = {
    "Horizon Line", "Celestial Grid", "Ecliptic", "Galactic Equator",
    "Title",        "Universal Time", "Date",     "Local Sidereal Time",
    "Position",     "Local Time"};

constexpr int BOX_WIDTH = 150;
constexpr int BOX_HEIGHT = 15;

}  // namespace

CScaleDlg::CScaleDlg(CSkySettings& settings, int nClientWidth, QWidget* pParent)
    : CSideWindow(nClientWidth < 241 ? 240 : 320, nClientWidth < 241 ? 268 : 188,
                  QStringLiteral("Scale"), pParent),
      m_settings(settings) {
    // Same limit as the window size above: a width of 240 gives one column in 240 by 268, 241
    // gives two in 320 by 188.
    const bool bNarrow = nClientWidth < 241;
    for (int i = 0; i < BOX_COUNT; ++i) {
        auto* pBox = new QCheckBox(QString::fromLatin1(LABELS[i]), this);
        pBox->setChecked(
            (i < SCALE_COUNT ? m_settings.m_scales[i] : m_settings.m_bLocalTime.load()) == 1);
        int x = 7;
        int y = 10 + 20 * i;
        // Box 4 goes to (7, 100) when narrow and to (157, 10) when wide; box 9, the last, to y 200
        // or 110.
        if (i >= 4) {
            // The second group: below the first in a narrow window, beside it otherwise.
            x = bNarrow ? 7 : 157;
            y = bNarrow ? 100 + 20 * (i - 4) : 10 + 20 * (i - 4);
        }
        pBox->setGeometry(x, y, BOX_WIDTH, BOX_HEIGHT);
        m_boxes[i] = pBox;
    }
    CreateMenuBar(QString());  // an empty menu bar along the bottom
}

void CScaleDlg::accept() {
    for (int i = 0; i < SCALE_COUNT; ++i) {
        m_settings.m_scales[i] = m_boxes[i]->isChecked() ? 1 : 0;
    }
    m_settings.m_bLocalTime = m_boxes[LOCAL_TIME_BOX]->isChecked() ? 1 : 0;
    QDialog::accept();
}
