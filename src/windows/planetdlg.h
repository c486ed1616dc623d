#pragma once
// The Planets window: the seven planets with a check box each (drawn in the
// sky views or not), their symbols, and their right ascension and
// declination, elevation and azimuth, or distance (m_settings.m_nPlanetTable).
// Its View menu chooses the columns and switches the planets' symbols,
// names and crosses in the sky views.

#include "ephemeris/bodies.h"
#include "settings/skysettings.h"
#include "windows/objectformats.h"
#include "windows/sidewindow.h"

class QCheckBox;

constexpr int ID_PLANET_RADEC = 32849;
constexpr int ID_PLANET_AZELV = 32850;
constexpr int ID_PLANET_DISTANCE = 32851;
constexpr int ID_SHOW_SYMBOL = 32835;
constexpr int ID_SHOW_NAME = 32836;
constexpr int ID_SHOW_CROSS = 32837;

class CPlanetDlg : public CSideWindow {
  private:
    CSolarSystem& m_bodies;
    CSkySettings& m_settings;

  public:
    CPlanetDlg(CSolarSystem& bodies, CSkySettings& settings, int nClientWidth, int nClientHeight,
               QWidget* pParent);

    void OnCommand(int nId) override;
    // OK: the boxes become the planets' m_bShow.
    void accept() override;

    QCheckBox* Box(int nPlanet) const { return m_boxes[nPlanet]; }

  protected:
    void paintEvent(QPaintEvent* pEvent) override;

  private:
    void CheckModeItem();

    PlanetLayout m_layout;
    QCheckBox* m_boxes[7] = {};
    QAction* m_items[6] = {};  // RA/Dec, Az/Elv, Distance, Symbol, Name, Cross
};
