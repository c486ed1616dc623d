/*
 * Shows the Sun's and the Moon's positions side by side and edits how both bodies are drawn. The
 * constructor fills the controls from the shared CSolarSystem and draws the Moon picture once.
 * Each paint formats the bodies' current coordinates afresh but reuses that picture. Menu commands
 * write to both bodies at once, while the two check boxes are read back only in accept().
 */
#include "windows/sunmoondlg.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPainter>
#include <cwchar>

#include "ephemeris/bodies.h"
#include "ephemeris/moon.h"
#include "ephemeris/sun.h"
#include "platform/messagebox.h"
#include "platform/qt/qtbridge.h"
#include "platform/qt/surfaceimage.h"
#include "platform/surface.h"
#include "settings/skysettings.h"
#include "windows/objectformats.h"
#include "windows/planetdlg.h"

CSunMoonDlg::CSunMoonDlg(CSolarSystem& bodies, const CSkySettings& settings, int nClientWidth,
                         int nClientHeight, QWidget* pParent)
    : CSideWindow(nClientWidth, nClientHeight, QStringLiteral("Sun/Moon"), pParent),
      m_bodies(bodies),
      m_settings(settings),
      m_pPicture(new CSurface(100, 100)) {
    // Narrow, the boxes sit between the 100-pixel picture at the top and the text from 135; wide,
    // they end at 50, where the text begins.
    const int y = IsNarrow() ? 110 : 35;
    m_pSun = new QCheckBox(QStringLiteral("Sun"), this);
    m_pSun->setGeometry(90, y, 50, 15);
    m_pSun->setChecked(m_bodies.Sun().m_bShow != 0);
    m_pMoon = new QCheckBox(QStringLiteral("Moon"), this);
    m_pMoon->setGeometry(150, y, 50, 15);
    m_pMoon->setChecked(m_bodies.Moon().m_bShow != 0);
    QMenu* pView = CreateMenuBar(QStringLiteral("View"));
    if (pView == nullptr) {
        ShowMessageBox(L"Error Creating Menu Bar", nullptr, MB_OK | MB_ICONEXCLAMATION);
    } else {
        m_items[0] = AddItem(pView, QStringLiteral("Symbol"), ID_SHOW_SYMBOL, true);
        m_items[1] = AddItem(pView, QStringLiteral("Name"), ID_SHOW_NAME, true);
        m_items[2] = AddItem(pView, QStringLiteral("Cross"), ID_SHOW_CROSS, true);
        // The ticks start from the Moon's switches alone, the same ones OnCommand judges by.
        m_items[0]->setChecked(m_bodies.Moon().m_bShowSymbol != 0);
        m_items[1]->setChecked(m_bodies.Moon().m_bShowName != 0);
        m_items[2]->setChecked(m_bodies.Moon().m_bShowCross != 0);
    }
    // The picture of the phase at the moment of opening.
    DrawMoonPicture(*m_pPicture, m_bodies.Moon().m_dPhaseAngle);
}

// Defined here because the header only declares CSurface, and unique_ptr needs the complete type
// to delete it.
CSunMoonDlg::~CSunMoonDlg() = default;

void CSunMoonDlg::OnCommand(int nId) {
    // A pointer to member lets one path serve all three switches on both bodies; any other id
    // gives null and changes nothing.
    unsigned char CPlanet::*pSwitch = nId == ID_SHOW_SYMBOL  ? &CPlanet::m_bShowSymbol
                                      : nId == ID_SHOW_NAME  ? &CPlanet::m_bShowName
                                      : nId == ID_SHOW_CROSS ? &CPlanet::m_bShowCross
                                                             : nullptr;
    if (pSwitch == nullptr) {
        return;
    }
    // Judged by the Moon's switch, set in both; no repaint.
    const unsigned char value = m_bodies.Moon().*pSwitch == 0 ? 1 : 0;
    // With the Moon at 1 and the Sun at 0, value is 0 and both end up off, so the first use brings
    // differing switches into line.
    m_bodies.Moon().*pSwitch = value;
    m_bodies.Sun().*pSwitch = value;
    CheckItem(nId, value != 0);
}

void CSunMoonDlg::accept() {
    // Stored before the base closes the dialog, so a caller sees the new values once it returns.
    m_bodies.Moon().m_bShow = m_pMoon->isChecked() ? 1 : 0;
    m_bodies.Sun().m_bShow = m_pSun->isChecked() ? 1 : 0;
    QDialog::accept();
}

void CSunMoonDlg::paintEvent(QPaintEvent* pEvent) {
    CSideWindow::paintEvent(pEvent);
    QPainter painter(this);
    painter.setFont(PaintedTextFont());
    painter.setPen(SIDE_TEXT_COLOUR);
    // An opaque text background in the window's own colour.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::black);
    const int y0 = IsNarrow() ? 135 : 50;
    // The azimuth from the south toward the west, as every window gives it.
    const char* const labels[5] = {"RA", "Declination", "Elevation", "Azimuth (S)", "Distance"};
    const CPlanet* const bodies[2] = {&m_bodies.Sun(), &m_bodies.Moon()};
    wchar_t values[2][5][24];
    const Observer observer = m_settings.CurrentObserver();
    for (int b = 0; b < 2; ++b) {
        FormatEquatorial(bodies[b]->m_dRA, bodies[b]->m_dDec, values[b][0], values[b][1], 24);
        FormatHorizontal(observer, bodies[b]->m_dRA, bodies[b]->m_dDec, values[b][2], values[b][3],
                         24);
    }
    // Each body has its own factor and precision: a stored 1 prints as 149.60 for the Sun, a
    // stored 60 as 0.3827 for the Moon.
    std::swprintf(values[0][4], 24, L"%6.2f", m_bodies.Sun().m_dDistance * 149.59787);
    std::swprintf(values[1][4], 24, L"%6.4f", m_bodies.Moon().m_dDistance * 0.006378);
    // The 1 by 1 rectangles below only anchor the top left corner; without TextDontClip the text
    // would be cut to a pixel.
    const int flags = Qt::TextDontClip | Qt::AlignLeft | Qt::AlignTop;
    for (int row = 0; row < 5; ++row) {
        const int top = y0 + 20 * row;
        painter.drawText(QRect(7, top, 1, 1), flags, QString::fromLatin1(labels[row]));
        painter.drawText(QRect(90, top, 1, 1), flags, ToQString(values[0][row]));
        painter.drawText(QRect(150, top, 1, 1), flags, ToQString(values[1][row]));
    }
    // A 320 by 240 window puts the picture at (220, 70), flush right and centred in height.
    const QPoint at = IsNarrow() ? QPoint(70, 0) : QPoint(m_nWidth - 100, (m_nHeight - 100) / 2);
    painter.drawImage(at, SurfaceImage(*m_pPicture));
}
