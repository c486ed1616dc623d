#pragma once
// The main window's commands: each is a QAction of the window, shown in its
// menus or on its buttons, with the keys that trigger it.

#include "projection/skyprojection.h"

enum class Command {
    // View: one per row of the table of views, in its order (ViewCommand).
    View,
    // View: the side windows, night vision and printing.
    Constellations = View + SKY_VIEW_COUNT,
    Stars,
    Planets,
    SunMoon,
    RiseSet,
    Scale,
    NightVision,
    Print,
    // SetUp.
    SetUpBasic,
    SetUpFiles,
    About,
    // The menu bar's buttons.
    ZoomIn,
    ZoomOut,
    // The keys alone: a drag of a tenth of the view, the chart moving the
    // other way, as when looking that way.
    PanLeft,
    PanRight,
    PanUp,
    PanDown,
    // View: the current view back to its opening centre and zoom.
    ResetView,
    // View: names placed so that none overlaps another (a stored switch).
    TidyLabels,
    // View: the galaxies, clusters and nebulae drawn (a stored switch).
    DeepSky,
    // View: an object found by name, centred and marked (Ctrl+F, /).
    Find,
    // View > Time: back to the clock's own moment; a run forward or back,
    // ten times faster at each press; the clock's own rate from the moment
    // shown; and the steps of the moment shown, forward and back.
    TimeNow,
    TimeRunForward,
    TimeRunBack,
    TimeClockRate,
    StepMinuteForward,
    StepMinuteBack,
    StepHourForward,
    StepHourBack,
    StepDayForward,
    StepDayBack,
    StepSiderealDayForward,
    StepSiderealDayBack,
    StepWeekForward,
    StepWeekBack,
    StepYearForward,
    StepYearBack,
    // View > Time: the time bar over the chart's foot, for fingers (stored).
    TimeBar,
};
constexpr int COMMAND_COUNT = static_cast<int>(Command::TimeBar) + 1;

// The units of View > Time's steps.
enum class TimeStep { Minute, Hour, Day, SiderealDay, Week, Year };

constexpr int VIEW_COUNT = SKY_VIEW_COUNT;
// The command that shows a view (0 Equatorial .. 4 Horizon).
constexpr Command ViewCommand(int nView) {
    return static_cast<Command>(static_cast<int>(Command::View) + nView);
}
constexpr Command ViewCommand(SkyView view) {
    return ViewCommand(static_cast<int>(view));
}
