#pragma once
// Night vision: every window of the program, its menus and its message boxes
// shown in red on black only, to keep the eyes dark-adapted. One place does
// it for all: a veil over each window that keeps only the red of what lies
// under it (greys become reds of the same intensity; no blue or green is left
// on the screen). The toolkit's own windows take a dark palette beneath it,
// so no bright fill becomes a bright red one. The window manager's title
// bars are outside the program.

#include <QPalette>

class QWidget;

// Switches night vision on or off for every window, open or opened later:
// the veil, the palettes of the toolkit's windows, the tooltips' colours and
// a red pointer of the program's own.
void SetNightVision(bool bOn);
bool NightVision();

// Night vision's palette: dark red fills on black, bright red texts (each
// text at least 4.5 times as bright as what lies under it).
QPalette NightPalette();
// The palette of the toolkit's own windows (message boxes, menus, the file
// chooser, the Print dialog, tooltips): the style's by day, NightPalette()
// at night.
QPalette ToolkitPalette();
// Gives a widget ToolkitPalette() now, and again whenever night vision
// changes while it lives.
void UseToolkitPalette(QWidget* pWidget);
