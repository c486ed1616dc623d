/*
 * Shows a table of the seven planets in a side window and lets the user pick which of them are
 * drawn. The constructor builds the menu and the check boxes from the CSolarSystem and
 * CSkySettings it is given, OnCommand writes menu choices straight into those two objects, and
 * paintEvent reads both afresh at each paint. The check boxes work differently: their state
 * reaches the planets only in accept. Planet arrays are indexed 0 to 6 while table rows run from 1
 * to 7, row 0 being the heading, hence the shifts by one.
 */
#include "windows/planetdlg.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPainter>
#include <cwchar>

#include "ephemeris/bodies.h"
#include "ephemeris/planet.h"
#include "platform/messagebox.h"
#include "platform/qt/qtbridge.h"
#include "settings/skysettings.h"

namespace {

const char* const NAMES[7] = {"Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune"};
// The bitmaps handed to TintedBitmap. NAMES, SYMBOLS, SYMBOL_LEFT and the planets' array share one
// index, so an entry moved in one must move in the others.
constexpr int SYMBOLS[7] = {163, 166, 169, 167, 168, 170, 171};
constexpr int SYMBOL_LEFT[7] = {99, 99, 95, 97, 99, 99, 98};
const QColor& TEXT_COLOUR = SIDE_TEXT_COLOUR;

}  // namespace

CPlanetDlg::CPlanetDlg(CSolarSystem& bodies, CSkySettings& settings, int nClientWidth,
                       int nClientHeight, QWidget* pParent)
    : CSideWindow(nClientWidth, nClientHeight, QStringLiteral("Planets"), pParent),
      m_bodies(bodies),
      m_settings(settings),
      m_layout(PlanetWindowLayout(nClientWidth, nClientHeight)) {
    QMenu* pView = CreateMenuBar(QStringLiteral("View"));
    // Without a menu the window still opens: m_items keeps its null pointers, which CheckModeItem
    // tests for, and the check boxes are made regardless.
    if (pView == nullptr) {
        ShowMessageBox(L"Error Creating Menu Bar", nullptr, MB_OK | MB_ICONEXCLAMATION);
    } else {
        m_items[0] = AddItem(pView, QStringLiteral("RA/Dec"), ID_PLANET_RADEC, true);
        m_items[1] = AddItem(pView, QStringLiteral("Az/Elv"), ID_PLANET_AZELV, true);
        m_items[2] = AddItem(pView, QStringLiteral("Distance"), ID_PLANET_DISTANCE, true);
        pView->addSeparator();
        m_items[3] = AddItem(pView, QStringLiteral("Symbol"), ID_SHOW_SYMBOL, true);
        m_items[4] = AddItem(pView, QStringLiteral("Name"), ID_SHOW_NAME, true);
        m_items[5] = AddItem(pView, QStringLiteral("Cross"), ID_SHOW_CROSS, true);
        CheckModeItem();
        // Mercury stands for all seven, because OnCommand writes one value to every planet.
        const CPlanet& mercury = m_bodies.Planets()[PLANET_MERCURY];
        m_items[3]->setChecked(mercury.m_bShowSymbol != 0);
        m_items[4]->setChecked(mercury.m_bShowName != 0);
        m_items[5]->setChecked(mercury.m_bShowCross != 0);
    }
    for (int i = 0; i < 7; ++i) {
        auto* pBox = new QCheckBox(QString::fromLatin1(NAMES[i]), this);
        pBox->setLayoutDirection(Qt::RightToLeft);  // the label to the left of the box
        pBox->setGeometry(7, m_layout.nBoxY[i + 1], 80, 15);
        pBox->setChecked(m_bodies.Planets()[i].m_bShow != 0);
        pBox->raise();
        m_boxes[i] = pBox;
    }
}

void CPlanetDlg::CheckModeItem() {
    // The first three items stand in the order of the modes, so m is both the item's index and the
    // stored table number.
    for (int m = 0; m < 3; ++m) {
        if (m_items[m] != nullptr) {
            m_items[m]->setChecked(m_settings.m_nPlanetTable == m);  // none for another value
        }
    }
}

void CPlanetDlg::OnCommand(int nId) {
    // Relies on the three ids being consecutive: ID_PLANET_AZELV gives 32850 - 32849 = 1, the
    // elevation and azimuth table.
    if (nId >= ID_PLANET_RADEC && nId <= ID_PLANET_DISTANCE) {
        m_settings.m_nPlanetTable = nId - ID_PLANET_RADEC;
        CheckModeItem();
        repaint();
        return;
    }
    // A switch of all seven planets, judged by Mercury's; no repaint.
    unsigned char CPlanet::*pSwitch = BodySwitchOf(nId);
    if (pSwitch == nullptr) {
        return;
    }
    // Worked out before the loop, which overwrites Mercury's own switch. Planets that differed
    // come out alike: Mercury on and Venus off turns all seven off.
    const unsigned char value = m_bodies.Planets()[PLANET_MERCURY].*pSwitch != 0 ? 0 : 1;
    for (CPlanet& planet : m_bodies.Planets()) {
        planet.*pSwitch = value;
    }
    CheckItem(nId, value != 0);
}

void CPlanetDlg::accept() {
    // Menu choices have already taken effect by now; only the boxes wait for OK.
    for (int i = 0; i < 7; ++i) {
        m_bodies.Planets()[i].m_bShow = m_boxes[i]->isChecked() ? 1 : 0;
    }
    QDialog::accept();
}

void CPlanetDlg::paintEvent(QPaintEvent* pEvent) {
    CSideWindow::paintEvent(pEvent);
    QPainter painter(this);
    painter.setFont(PaintedTextFont());
    painter.setPen(TEXT_COLOUR);
    const int r = m_layout.nRowHeight;
    const int flags = Qt::TextDontClip;
    // The rectangle is narrower than the word, which runs on to the right because of TextDontClip.
    painter.drawText(QRect(7, 0, 10, r), flags | Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Planets"));
    for (int k = 1; k <= 7; ++k) {
        painter.drawImage(QPoint(SYMBOL_LEFT[k - 1], m_layout.nSymbolTop[k]),
                          TintedBitmap(SYMBOLS[k - 1], TEXT_COLOUR));
    }
    const int mode = m_settings.m_nPlanetTable;
    const int c = m_layout.nColumnSplit;
    const int end = m_layout.nColumnEnd;
    // A mode other than 0, 1 or 2 leaves only the heading, the symbols and the boxes.
    if (mode == 0 || mode == 1) {
        painter.drawText(QRect(120, 0, c - 120, r), flags | Qt::AlignCenter,
                         mode == 0 ? QStringLiteral("RA") : QStringLiteral("Elv"));
        // The azimuth from the south, as every window gives it.
        painter.drawText(QRect(c, 0, end - c, r), flags | Qt::AlignCenter,
                         mode == 0 ? QStringLiteral("Dec") : QStringLiteral("Az (S)"));
        // Taken once, so that all rows are worked out for the same observer.
        const Observer observer = m_settings.CurrentObserver();
        for (int k = 1; k <= 7; ++k) {
            const CPlanet& planet = m_bodies.Planets()[k - 1];
            wchar_t first[24];
            wchar_t second[24];
            if (mode == 0) {
                FormatEquatorial(planet.m_dRA, planet.m_dDec, first, second, 24);
            } else {
                FormatHorizontal(observer, planet.m_dRA, planet.m_dDec, first, second, 24);
            }
            painter.drawText(QRect(120, r * k, c - 120, r),
                             flags | Qt::AlignRight | Qt::AlignVCenter, ToQString(first));
            painter.drawText(QRect(c, r * k, end - c, r), flags | Qt::AlignRight | Qt::AlignVCenter,
                             ToQString(second));
        }
    } else if (mode == 2) {
        painter.drawText(QRect(120, 0, 80, r), flags | Qt::AlignCenter,
                         QStringLiteral("Million Km"));
        for (int k = 1; k <= 7; ++k) {
            wchar_t text[24];
            // Converts astronomical units to millions of kilometres: 1.5 gives 224.3968.
            std::swprintf(text, 24, L"%7.4f", m_bodies.Planets()[k - 1].m_dDistance * 149.59787);
            painter.drawText(QRect(120, r * k, 80, r), flags | Qt::AlignRight | Qt::AlignVCenter,
                             ToQString(text));
        }
    }
}
