#pragma once
// The Stars window: the named objects of m_tables.namedObjects with their right
// ascension and declination and a tick for each the charts mark and name,
// and a slider for the limiting magnitude of all five sky views. The ticks
// and the View switches act on the table at once; the magnitude only on OK.

#include "catalogue/catalogues.h"
#include "projection/skybuffers.h"
#include "projection/skyprojection.h"
#include "windows/marklist.h"

class QSlider;

constexpr int IDC_STARS_SLIDER = 1022;
constexpr int IDC_STARS_LIST = 1023;
constexpr int ID_STARS_ALL = 32789;
constexpr int ID_STARS_NONE = 32790;
constexpr int ID_STARS_NAME = 32832;
constexpr int ID_STARS_MARK = 32846;

// The limiting magnitude of a grey-level threshold: a star is drawn when
// its grey level, 255 - (m + 1.46) 25, is at least the threshold.
double LimitingMagnitude(int nThreshold);

class CStarsDlg : public CMarkListWindow {
  private:
    Catalogues& m_tables;
    CSkyBuffers& m_buffers;

  public:
    CStarsDlg(Catalogues& tables, CSkyBuffers& buffers, int nClientWidth, int nClientHeight,
              QWidget* pParent);

    void OnCommand(int nId) override;
    // OK: the slider becomes the threshold of every sky view.
    void accept() override;

    QSlider* Slider() const { return m_pSlider; }
    // The magnitude text under the list.
    QString MagnitudeText() const;

  protected:
    void OnTap(int nRow) override;
    void paintEvent(QPaintEvent* pEvent) override;

  private:
    void FillList();
    void RefreshList();

    QSlider* m_pSlider = nullptr;
    int m_nThreshold = 0;
};
