#pragma once
// The Rise/Set window: for the observer's place and a day, the rise,
// transit and set times of the nine bodies with their azimuths at rise and
// set and altitudes at transit, and the morning and evening times of the
// three twilights. It opens on the chart's day; its Day menu (and the Left
// and Right keys) step to the day before or after and back. The day and its
// times are universal, or the system zone's when local time is chosen (its
// Local Time item, the Scale window's box: the same stored choice). Worked
// out at its opening and at each change.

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

// The Day menu's commands.
constexpr int ID_RISESET_PREVIOUS_DAY = 32857;
constexpr int ID_RISESET_CHART_DAY = 32858;
constexpr int ID_RISESET_NEXT_DAY = 32859;
constexpr int ID_RISESET_LOCAL_TIME = 32860;

class CRiseSetDlg : public CSideWindow {
  private:
    CSkySettings& m_settings;

  public:
    CRiseSetDlg(CSkySettings& settings, int nClientWidth, int nClientHeight, QWidget* pParent);

    // The date and place line, and the table's rows.
    const std::wstring& Heading() const { return m_heading; }
    const std::vector<RiseSetRow>& Rows() const { return m_rows; }

    void OnCommand(int nId) override;

  protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

  private:
    // The table of the day shown, and the columns that fit it.
    void Compute();
    // The font and the columns' left edges that fit the rows in the width.
    void FitColumns();

    int m_nDayOffset = 0;  // days from the chart's
    std::wstring m_heading;
    std::vector<RiseSetRow> m_rows;
    std::size_t m_nFirstTwilightRow = 0;
    QFont m_font;
    int m_left[RISE_SET_COLUMNS] = {};
};
