#pragma once
// Night vision: every window of the program, its menus and its message boxes
// shown in red on black only, to keep the eyes dark-adapted. One place does
// it for all: a veil over each window that keeps only the red of what lies
// under it (greys become reds of the same intensity; no blue or green is left
// on the screen). The window manager's title bars are outside the program.

class QWidget;

// Switches night vision on or off for every window, open or opened later.
void SetNightVision(bool bOn);
bool NightVision();
