#pragma once
// Dialogs that fit the screen. A dialog of the toolkit's own (a message box
// with a long text, the file chooser, the Print dialog) may want more room
// than a small screen has; shown through ExecFitting it runs as it is where
// it fits, and otherwise inside a frame of the screen's size that scrolls,
// so that every control stays within reach.

#include <QSize>

class QDialog;

// The room a dialog has on the screen it shows on: the screen's available
// area less the window manager's frame.
QSize DialogRoom(const QDialog& dialog);

// Runs the dialog modally, in a scrolling frame of the room's size when
// its own size does not fit there; the dialog's result either way.
int ExecFitting(QDialog& dialog, const QSize& room);
int ExecFitting(QDialog& dialog);
