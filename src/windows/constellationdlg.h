#pragma once
// The Constellations window: every constellation of m_tables.constellations with
// its abbreviation, full name, hemisphere and visibility, and a tick or a
// cross for whether the sky views draw its figure. A tap on a row flips
// that figure; six buttons flip groups (all, none, northern, southern,
// visible, zodiac); the View menu switches the names and zodiac symbols.
// Every change acts on the table at once; OK and Cancel only close.

#include "catalogue/catalogues.h"
#include "windows/marklist.h"

constexpr int IDC_CONSTELLATION_LIST = 1017;
constexpr int ID_CON_ALL = 32789;
constexpr int ID_CON_NONE = 32790;
constexpr int ID_CON_NORTH = 32826;
constexpr int ID_CON_SOUTH = 32827;
constexpr int ID_CON_VISIBLE = 32828;
constexpr int ID_CON_ZODIAC = 32829;
constexpr int ID_CON_NAMES = 32832;
constexpr int ID_CON_ZODIAC_SYMBOLS = 32830;

// The table rows of the twelve zodiac constellations, Aries to Pisces.
constexpr int ZODIAC_ROWS[12] = {6, 77, 37, 11, 45, 85, 48, 72, 71, 15, 3, 65};

class CConstellationDlg : public CMarkListWindow {
  private:
    Catalogues& m_tables;

  public:
    CConstellationDlg(Catalogues& tables, int nClientWidth, int nClientHeight, QWidget* pParent);

    void OnCommand(int nId) override;

  protected:
    void OnTap(int nRow) override { ToggleRow(nRow); }

  private:
    void FillList();
    void RefreshList();
    void ToggleRow(int nRow);
};
