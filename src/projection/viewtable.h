#pragma once
// The five views as one table, a row a view in the order of every table of
// views (the "SkyType" index): the names a user and a script give it, the
// chart's title, its key in the settings, whether it charts the whole
// sphere, the star pass that fills its buffer (its projector's, in
// projectors.h) and what its picture shows of the layers. A view is one row
// here, one projector and one renderer class (views/skyviews.h), which holds
// its pan and zoom.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "projection/skyprojection.h"

struct SkyViewRow {
    SkyView view;
    const char* word;      // in start options and scripts: "north"
    const char* menuName;  // the View menu's item: "Polar - North"
    const wchar_t* title;  // the chart's corner title: L"Northern"
    const wchar_t* key;    // its key below Software\Orvane\Stellaro: L"North"
    bool bSphere;          // a chart of the whole sphere, whose stars stand still
    // Its buffer: the star pass that fills it, the tables it takes (north,
    // south), its least capacity, and whether it shares the memo of the
    // passes that follow the observer.
    void (CSkyProjection::*pass)(const StarRecord& star);  // one star into its buffer
    bool bNorthTable;
    bool bSouthTable;
    std::int32_t nCapacity;
    bool bMemo;
    // The picture's layers:
    bool bSeam;                       // a figure stroke across the map's edge is two pieces
    int nNamedNameLevel;              // named objects' names below this zoom
    int nGridRuns;                    // the runs of hour circles drawn: bit 0 north, bit 1 south
    bool bReducedGridInPan;           // a drag draws the grid in 2-degree steps, unlabelled
    bool bPanHorizonOnlyWithoutGrid;  // a drag draws the horizon only without the grid
};

inline constexpr SkyViewRow SKY_VIEW_ROWS[SKY_VIEW_COUNT] = {
    {SkyView::Equatorial, "equatorial", "Equatorial", L"Equatorial", L"Equatorial", true,
     &CSkyProjection::ProjectEquatorial, true, true, 9200, false, true, 6, 3, false, false},
    {SkyView::PolarNorth, "north", "Polar - North", L"Northern", L"North", true,
     &CSkyProjection::ProjectPolarNorth, true, false, 4430, false, false, 6, 1, false, false},
    {SkyView::PolarSouth, "south", "Polar - South", L"Southern", L"South", true,
     &CSkyProjection::ProjectPolarSouth, false, true, 4670, false, false, 6, 2, false, false},
    {SkyView::Sky, "sky", "Sky", L"Sky View", L"Sky", false, &CSkyProjection::ProjectSky, true,
     true, 6000, true, false, 6, 3, true, true},
    {SkyView::Horizon, "horizon", "Horizon", L"Horizon", L"Horizon", false,
     &CSkyProjection::ProjectHorizon, true, true, 6000, true, false, 5, 3, true, false},
};

constexpr const SkyViewRow& RowOf(SkyView view) {
    return SKY_VIEW_ROWS[static_cast<int>(view)];
}

// Every row in its view's place, and agreeing with IsSphereChart.
constexpr bool RowsInOrder() {
    for (int i = 0; i < SKY_VIEW_COUNT; ++i) {
        const SkyViewRow& row = SKY_VIEW_ROWS[i];
        if (static_cast<int>(row.view) != i || row.bSphere != IsSphereChart(row.view)) {
            return false;
        }
    }
    return true;
}
static_assert(RowsInOrder(), "one row a view, in the views' order");

// The view a word names ("sky"), or none.
inline std::optional<SkyView> SkyViewOfWord(std::string_view word) {
    for (const SkyViewRow& row : SKY_VIEW_ROWS) {
        if (word == row.word) {
            return row.view;
        }
    }
    return std::nullopt;
}

// The words of every view for a message: "equatorial, north, south, sky or
// horizon".
inline std::string SkyViewWords() {
    std::string words;
    for (int i = 0; i < SKY_VIEW_COUNT; ++i) {
        if (i > 0) {
            words += i + 1 == SKY_VIEW_COUNT ? " or " : ", ";
        }
        words += SKY_VIEW_ROWS[i].word;
    }
    return words;
}
