#pragma once
// The Sun/Moon window: the Sun's and the Moon's right ascension,
// declination, elevation, azimuth and distance side by side, a picture of
// the Moon lit as it is at the window's opening, and a check box each
// (drawn in the sky views or not). Its View menu switches their symbols,
// names and crosses in the sky views.

#include <memory>

#include "ephemeris/bodies.h"
#include "settings/skysettings.h"
#include "windows/sidewindow.h"

class CSurface;
class QCheckBox;

class CSunMoonDlg : public CSideWindow {
  private:
    CSolarSystem& m_bodies;
    const CSkySettings& m_settings;

  public:
    CSunMoonDlg(CSolarSystem& bodies, const CSkySettings& settings, int nClientWidth,
                int nClientHeight, QWidget* pParent);
    ~CSunMoonDlg() override;

    void OnCommand(int nId) override;
    // OK: the boxes become the Sun's and the Moon's m_bShow.
    void accept() override;

    QCheckBox* SunBox() const { return m_pSun; }
    QCheckBox* MoonBox() const { return m_pMoon; }
    const CSurface& MoonPicture() const { return *m_pPicture; }
    bool IsNarrow() const { return m_nWidth < 241; }

  protected:
    void paintEvent(QPaintEvent* pEvent) override;

  private:
    QCheckBox* m_pSun = nullptr;
    QCheckBox* m_pMoon = nullptr;
    QAction* m_items[3] = {};  // Symbol, Name, Cross
    std::unique_ptr<CSurface> m_pPicture;
};
