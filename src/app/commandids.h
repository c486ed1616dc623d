#pragma once
// Command ids of the main window's menu bar.

#include "projection/skyprojection.h"

constexpr int ID_VIEW_EQUATORIAL = 32774;
constexpr int ID_VIEW_POLAR_NORTH = 32775;
constexpr int ID_VIEW_POLAR_SOUTH = 32776;
constexpr int ID_VIEW_SKY = 32777;
constexpr int ID_VIEW_HORIZON = 32804;
constexpr int ID_VIEW_CONSTELLATIONS = 32778;
constexpr int ID_VIEW_STARS = 32803;
constexpr int ID_VIEW_PLANETS = 32801;
constexpr int ID_VIEW_SUNMOON = 32802;
constexpr int ID_VIEW_SCALE = 32805;
constexpr int ID_SETUP_BASIC = 32782;
constexpr int ID_SETUP_FILES = 32784;
constexpr int ID_ZOOM_IN = 32787;
constexpr int ID_ZOOM_OUT = 32788;
// Beyond the menu bar: the keys' pans (a drag of a tenth of the view, the
// chart moving the other way, as when looking that way) and the About box.
constexpr int ID_PAN_LEFT = 32900;
constexpr int ID_PAN_RIGHT = 32901;
constexpr int ID_PAN_UP = 32902;
constexpr int ID_PAN_DOWN = 32903;
constexpr int ID_HELP_ABOUT = 32910;
constexpr int ID_VIEW_NIGHT = 32911;    // View > Night Vision
constexpr int ID_VIEW_RISESET = 32912;  // View > Rise/Set
constexpr int ID_VIEW_PRINT = 32913;    // View > Print...

constexpr int VIEW_COUNT = SKY_VIEW_COUNT;
// The View menu item of each view, in the views' order.
constexpr int VIEW_COMMANDS[VIEW_COUNT] = {ID_VIEW_EQUATORIAL, ID_VIEW_POLAR_NORTH,
                                           ID_VIEW_POLAR_SOUTH, ID_VIEW_SKY, ID_VIEW_HORIZON};
