#include "app/scaledlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

#include "platform/qt/qtbridge.h"
#include "settings/skysettings.h"

namespace {

// Labels in the order of m_bScales.
const char* const LABELS[CScaleDlg::BOX_COUNT] = {
    "Horizon Line", "Celestial Grid", "Ecliptic", "Galactic Equator",
    "Title",        "Universal Time", "Date",     "Local Siderial Time",
    "Position"};

constexpr int BOX_WIDTH = 150;
constexpr int BOX_HEIGHT = 15;
constexpr int MENU_BAR_HEIGHT = 26;

}  // namespace

CScaleDlg::CScaleDlg(int nClientWidth, QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("Scale"));
    const bool bNarrow = nClientWidth < 241;
    const int nWidth = bNarrow ? 240 : 320;
    const int nHeight = bNarrow ? 268 : 188;
    setFixedSize(nWidth, nHeight + MENU_BAR_HEIGHT);

    // Button-type controls: red text on dark blue; the window stays black.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(208, 0, 0));
    palette.setColor(QPalette::Button, QColor(64, 64, 64));
    palette.setColor(QPalette::ButtonText, QColor(208, 0, 0));
    palette.setColor(QPalette::Base, QColor(0, 0, 64));
    palette.setColor(QPalette::Text, QColor(208, 0, 0));
    setPalette(palette);
    setAutoFillBackground(true);

    for (int i = 0; i < BOX_COUNT; ++i) {
        auto* pBox = new QCheckBox(QString::fromLatin1(LABELS[i]), this);
        pBox->setChecked(g_settings.m_bScales[i] == 1);
        pBox->setPalette(palette);
        pBox->setAutoFillBackground(false);
        int x = 7;
        int y = 10 + 20 * i;
        if (i >= 4) {
            // The second group: below the first in a narrow window, beside it otherwise.
            x = bNarrow ? 7 : 157;
            y = bNarrow ? 100 + 20 * (i - 4) : 10 + 20 * (i - 4);
        }
        pBox->setGeometry(x, y, BOX_WIDTH, BOX_HEIGHT);
        m_boxes[i] = pBox;
    }

    // An empty menu bar along the bottom.
    auto* pBar = new QWidget(this);
    pBar->setGeometry(0, nHeight, nWidth, MENU_BAR_HEIGHT);
    pBar->setAutoFillBackground(true);
    QPalette barPalette = pBar->palette();
    barPalette.setColor(QPalette::Window, QColor(0, 0, 128));
    pBar->setPalette(barPalette);
}

void CScaleDlg::accept() {
    for (int i = 0; i < BOX_COUNT; ++i) {
        g_settings.m_bScales[i] = m_boxes[i]->isChecked() ? 1 : 0;
    }
    QDialog::accept();
}

void CScaleDlg::closeEvent(QCloseEvent* pEvent) {
    // The title bar's close button is the dialog's OK command.
    pEvent->ignore();
    accept();
}

void CScaleDlg::keyPressEvent(QKeyEvent* pEvent) {
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(pEvent);  // Escape: reject, nothing changes
}
