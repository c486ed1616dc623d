#include "windows/risesetdlg.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cwchar>

#include "base/skyconstants.h"
#include "ephemeris/orbitmath.h"
#include "platform/clock.h"
#include "platform/qt/qtbridge.h"
#include "settings/skysettings.h"
#include "views/skyviews.h"

namespace {

const QColor& TEXT_COLOUR = SIDE_TEXT_COLOUR;
const QColor HEAD_COLOUR(255, 64, 64);
constexpr int MARGIN = 4;       // pixels left of the first column and right of the last
constexpr int MINIMUM_GAP = 3;  // pixels between two columns

// The cell of an event that does not happen on the day.
const wchar_t* const NO_CROSSING = L"\u2014";

std::wstring Clock(double hours) {
    // To the nearest minute, the last minute of the day held at 23:59.
    const int minutes = std::min(static_cast<int>(std::lround(hours * 60)), 24 * 60 - 1);
    wchar_t text[8];
    std::swprintf(text, 8, L"%02d:%02d", minutes / 60, minutes % 60);
    return text;
}

std::wstring Degrees(double angle) {
    wchar_t text[8];
    std::swprintf(text, 8, L"%d\u00b0", static_cast<int>(std::lround(angle * sky::DEG_PER_RAD)));
    return text;
}

std::wstring Azimuth(double azimuth) {
    std::wstring text = Degrees(NormalizeAngle(azimuth));
    return text == L"360\u00b0" ? L"0\u00b0" : text;
}

// The rows of one body or twilight: one line per crossing of the kind that
// has most, at least one.
void AddRows(std::vector<RiseSetRow>& rows, const std::wstring& name, const DayCrossings& e,
             bool bTwilight) {
    const int lines =
        std::max({1, std::min(e.nRises, MAX_DAY_CROSSINGS), std::min(e.nSets, MAX_DAY_CROSSINGS),
                  bTwilight ? 0 : std::min(e.nTransits, MAX_DAY_CROSSINGS)});
    for (int i = 0; i < lines; ++i) {
        RiseSetRow row;
        row[0] = i == 0 ? name : L"";
        if (i < e.nRises && i < MAX_DAY_CROSSINGS) {
            row[bTwilight ? 3 : 1] = Clock(e.rises[i].hours);
            row[2] = bTwilight ? L"" : Azimuth(e.rises[i].angle);
        }
        if (!bTwilight && i < e.nTransits && i < MAX_DAY_CROSSINGS) {
            row[3] = Clock(e.transits[i].hours);
            row[4] = Degrees(e.transits[i].angle);
        }
        if (i < e.nSets && i < MAX_DAY_CROSSINGS) {
            row[5] = Clock(e.sets[i].hours);
            row[6] = bTwilight ? L"" : Azimuth(e.sets[i].angle);
        }
        const bool bCircumpolar = e.bAlwaysUp || e.bNeverRises;
        if (i == 0 && bCircumpolar) {
            row[bTwilight ? 3 : 1] = bTwilight ? (e.bAlwaysUp ? L"all night" : L"none")
                                               : (e.bAlwaysUp ? L"always up" : L"never rises");
        }
        if (i == 0 && !bTwilight) {
            // An event the day does not have (the Moon misses a rise, a
            // transit and a set about one day in 29) says so, not a blank.
            for (const std::size_t column : {1U, 3U, 5U}) {
                if (row[column].empty() && (column == 3 || !bCircumpolar)) {
                    row[column] = NO_CROSSING;
                }
            }
        }
        rows.push_back(row);
    }
}

// The date nDays after a date (before, for a negative count), by the calendar.
UtcDateTime DateDaysFrom(const UtcDateTime& date, int nDays) {
    UtcDateTime noon;
    noon.year = date.year;
    noon.month = date.month;
    noon.day = date.day + nDays;
    noon.hour = 12;
    return UtcOfSeconds(SecondsOf(noon));
}

// The days the time base counts: 1 March 1900 to 28 February 2100.
bool InTimeBase(const UtcDateTime& date) {
    const int key = date.year * 10000 + date.month * 100 + date.day;
    return key >= 19000301 && key <= 21000228;
}

}  // namespace

std::vector<RiseSetRow> RiseSetRows(const RiseSetDay& day) {
    std::vector<RiseSetRow> rows;
    // Azimuths count from the south toward the west: "(S)" says so.
    rows.push_back({L"", L"Rise", L"Az (S)", L"Transit", L"Alt", L"Set", L"Az (S)"});
    for (int b = 0; b < BODY_COUNT; ++b) {
        AddRows(rows, BODY_NAMES[b], day.bodies[b], false);
    }
    rows.push_back({L"Twilight", L"", L"", L"Begins", L"", L"Ends", L""});
    const wchar_t* const twilights[TWILIGHT_COUNT] = {L"Civil", L"Nautical", L"Astronomical"};
    for (int w = 0; w < TWILIGHT_COUNT; ++w) {
        AddRows(rows, twilights[w], day.twilights[w], true);
    }
    return rows;
}

CRiseSetDlg::CRiseSetDlg(CSkySettings& settings, int nClientWidth, int nClientHeight,
                         QWidget* pParent)
    : CSideWindow(nClientWidth, nClientHeight, QStringLiteral("Rise/Set"), pParent),
      m_settings(settings) {
    QMenu* pDay = CreateMenuBar(QStringLiteral("Day"));
    AddItem(pDay, QStringLiteral("Previous Day"), ID_RISESET_PREVIOUS_DAY, false);
    AddItem(pDay, QStringLiteral("Chart's Day"), ID_RISESET_CHART_DAY, false);
    AddItem(pDay, QStringLiteral("Next Day"), ID_RISESET_NEXT_DAY, false);
    pDay->addSeparator();
    AddItem(pDay, QStringLiteral("Local Time"), ID_RISESET_LOCAL_TIME, true);
    Compute();
}

void CRiseSetDlg::OnCommand(int nId) {
    switch (nId) {
        case ID_RISESET_PREVIOUS_DAY:
            --m_nDayOffset;
            break;
        case ID_RISESET_CHART_DAY:
            m_nDayOffset = 0;
            break;
        case ID_RISESET_NEXT_DAY:
            ++m_nDayOffset;
            break;
        case ID_RISESET_LOCAL_TIME:
            m_settings.m_bLocalTime = m_settings.m_bLocalTime == 1 ? 0 : 1;
            break;
        default:
            return;
    }
    Compute();
    update();
}

void CRiseSetDlg::keyPressEvent(QKeyEvent* pEvent) {
    if (pEvent->key() == Qt::Key_Left || pEvent->key() == Qt::Key_Right) {
        OnCommand(pEvent->key() == Qt::Key_Left ? ID_RISESET_PREVIOUS_DAY : ID_RISESET_NEXT_DAY);
        return;
    }
    CSideWindow::keyPressEvent(pEvent);
}

void CRiseSetDlg::Compute() {
    const bool bLocal = m_settings.m_bLocalTime == 1;
    CheckItem(ID_RISESET_LOCAL_TIME, bLocal);
    const SkyMoment moment = m_settings.Moment();
    // The chart's day on the chosen clock, then the days stepped from it,
    // within the dates the time base takes.
    UtcDateTime chart = UtcOf(moment);
    if (bLocal) {
        chart = LocalClockOf(chart).local;
    }
    while (m_nDayOffset != 0 && !InTimeBase(DateDaysFrom(chart, m_nDayOffset))) {
        m_nDayOffset += m_nDayOffset > 0 ? -1 : 1;
    }
    const UtcDateTime shown = DateDaysFrom(chart, m_nDayOffset);
    wchar_t dateText[16];
    std::swprintf(dateText, 16, L"%02d/%02d/%04d", shown.day, shown.month, shown.year);
    RiseSetPlace place = RiseSetPlaceOf(moment.observer.latitude, moment.longitude, dateText);
    std::wstring clock = L"UT";
    if (bLocal) {
        // The zone's day runs from its midnight, at its offset of that noon.
        UtcDateTime noon = shown;
        noon.hour = 12;
        const ZoneClock zone = LocalClockOf(noon);
        place.startHours = -zone.nOffsetMinutes / 60.0;
        clock = zone.zone;
    }
    m_rows = RiseSetRows(ComputeRiseSet(place));
    m_nFirstTwilightRow = 0;
    while (m_nFirstTwilightRow < m_rows.size() && m_rows[m_nFirstTwilightRow][0] != L"Twilight") {
        ++m_nFirstTwilightRow;
    }
    ++m_nFirstTwilightRow;  // the row after the twilights' head
    wchar_t latitude[40];
    wchar_t longitude[40];
    FormatPositionLine(moment.observer.latitude, L'N', L'S', latitude, 40);
    FormatPositionLine(moment.longitude, L'E', L'W', longitude, 40);
    m_heading = std::wstring(dateText) + L" " + clock + L"  " + latitude + L" " + longitude;
    FitColumns();
}

void CRiseSetDlg::FitColumns() {
    // Each column as wide as its widest text (a twilight's name and a
    // circumpolar text run on into the empty columns beside them), the room
    // left over shared out between the columns; a narrower font where the
    // texts would not fit.
    const auto isTwilight = [this](std::size_t r) { return r >= m_nFirstTwilightRow; };
    m_font = PaintedTextFont();
    int widths[RISE_SET_COLUMNS] = {};
    int total = 0;
    for (int pixels = m_font.pixelSize(); pixels >= 8; --pixels) {
        m_font.setPixelSize(pixels);
        const QFontMetrics metrics(m_font);
        total = 0;
        for (int c = 0; c < RISE_SET_COLUMNS; ++c) {
            widths[c] = 0;
            for (std::size_t r = 0; r < m_rows.size(); ++r) {
                const bool bRunsOn = (c == 0 && isTwilight(r)) ||
                                     (c == 1 && m_rows[r][2].empty() && !isTwilight(r)) ||
                                     (c == 3 && isTwilight(r));
                if (!bRunsOn) {
                    const std::wstring& text = m_rows[r][static_cast<std::size_t>(c)];
                    widths[c] =
                        std::max(widths[c], metrics.horizontalAdvance(ToQString(text.c_str())));
                }
            }
            total += widths[c];
        }
        if (total + (RISE_SET_COLUMNS - 1) * MINIMUM_GAP + 2 * MARGIN <= m_nWidth) {
            break;
        }
    }
    const int gap = std::max(MINIMUM_GAP, (m_nWidth - 2 * MARGIN - total) / (RISE_SET_COLUMNS - 1));
    m_left[0] = MARGIN;
    for (int c = 1; c < RISE_SET_COLUMNS; ++c) {
        m_left[c] = m_left[c - 1] + widths[c - 1] + gap;
    }
}

void CRiseSetDlg::paintEvent(QPaintEvent* pEvent) {
    CSideWindow::paintEvent(pEvent);
    QPainter painter(this);
    painter.setFont(m_font);
    const int lines = static_cast<int>(m_rows.size()) + 1;
    const int rowHeight = std::clamp((m_nHeight - 4) / lines, 10, 16);
    const int flags = Qt::TextDontClip | Qt::AlignLeft | Qt::AlignVCenter;
    painter.setPen(HEAD_COLOUR);
    painter.drawText(QRect(MARGIN, 0, m_nWidth, rowHeight), flags, ToQString(m_heading.c_str()));
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const bool bHead = r == 0 || r + 1 == m_nFirstTwilightRow;
        painter.setPen(bHead ? HEAD_COLOUR : TEXT_COLOUR);
        const int top = rowHeight * static_cast<int>(r + 1);
        for (int c = 0; c < RISE_SET_COLUMNS; ++c) {
            painter.drawText(QRect(m_left[c], top, 1, rowHeight), flags,
                             ToQString(m_rows[r][static_cast<std::size_t>(c)].c_str()));
        }
    }
}
