#pragma once
// The Rise/Set window: for the observer's place and the current universal
// date, the rise, transit and set times (UT) of the nine bodies with their
// azimuths at rise and set and altitudes at transit, and the morning and
// evening times of the three twilights. Worked out once, at its opening.

#include <QFont>
#include <array>
#include <string>
#include <vector>

#include "ephemeris/riseset.h"
#include "settings/skysettings.h"
#include "windows/sidewindow.h"

constexpr int RISE_SET_COLUMNS = 7;  // name, rise, azimuth, transit, altitude, set, azimuth
using RiseSetRow = std::array<std::wstring, RISE_SET_COLUMNS>;

// The table's texts: a head row, a row per body (and one more for each
// second or third crossing of a day), a head row for the twilights and a
// row each. Times "hh:mm" UT, angles in whole degrees, azimuths from the
// south toward the west as the program gives them; "always up" or "never
// rises" where the body neither rises nor sets, a twilight "all night" or
// "none" where the Sun stays above or below its altitude all day.
std::vector<RiseSetRow> RiseSetRows(const RiseSetDay& day);

class CRiseSetDlg : public CSideWindow {
  private:
    const CSkySettings& m_settings;

  public:
    CRiseSetDlg(const CSkySettings& settings, int nClientWidth, int nClientHeight,
                QWidget* pParent);

    // The date and place line, and the table's rows.
    const std::wstring& Heading() const { return m_heading; }
    const std::vector<RiseSetRow>& Rows() const { return m_rows; }

  protected:
    void paintEvent(QPaintEvent* pEvent) override;

  private:
    // The font and the columns' left edges that fit the rows in the width.
    void FitColumns();

    std::wstring m_heading;
    std::vector<RiseSetRow> m_rows;
    std::size_t m_nFirstTwilightRow = 0;
    QFont m_font;
    int m_left[RISE_SET_COLUMNS] = {};
};
