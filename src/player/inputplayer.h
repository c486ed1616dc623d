#pragma once
// Plays a script of user input into the running program (start option
// --play FILE): the same commands, stylus drags, keys, menu items and
// buttons that a user gives, through the same paths, one step at a time
// from the event loop. Side windows run modally as always; the steps after
// an "open" act on the window it opened until a key closes it.
//
// Script lines ('#' starts a comment; words are separated by blanks):
//
//   ready                     wait until the first sky has been computed
//   view NAME                 equatorial, north, south, sky or horizon
//   zoom in|out [N]           the magnifier buttons, N times (default 1)
//   drag X1 Y1 X2 Y2 [STEPS]  a stylus drag on the chart in STEPS moves (default 5)
//   tap X Y                   a stylus tap on the chart; prints "tap:" and the
//                             identify panel's lines, joined by " | "
//   wheel in|out [N]          N notches of the mouse wheel on the chart (default 1)
//   pinch in|out [N]          N two-finger pinches on the chart (in: fingers apart)
//   open NAME                 constellations, stars, planets, sunmoon, riseset, scale,
//                             setup, files, find
//   type TEXT                 the text's characters as keys to the active window's
//                             focused field
//   find NAME                 what View > Find… finds by that name, shown: the view
//                             turned to it, marked, its panel
//   menu TEXT                 trigger the active window's menu item TEXT
//   button TEXT               click the active window's button (its text or tool tip)
//   choose TEXT               pick the item TEXT from the list of the active window's
//                             box that offers it (a port, a baud rate, a letter)
//   key NAME                  a key to the active window: enter, escape (its OK or
//                             Cancel command), plus, minus, left, right, up, down, 1-5, n
//   answer ok|cancel|yes|no   the answer to the next message box (else the box is shown);
//                             the answers that open a script answer the boxes
//                             shown while the program starts
//   wait MS                   let the program run for MS milliseconds
//   moment DD/MM/YYYY HH:MM:SS hold the clock at that universal moment (fixed time),
//                             as Set Up's fields and OK do: pictures that repeat
//   reload                    the Files dialog's OK with a changed path: the engine
//                             stops, the catalogues are read again, a new engine starts
//   report                    print the state of the views, the switches and the
//                             receiver (switched on, port, baud, fix, time) on one line
//   repeat N ... end          the lines between, N times (nested as deep as wanted);
//                             "repeat 180s": until 180 seconds have passed
//   exit                      the title bar's close button (asks "OK to Exit Stellaro?")
//
// Output (standard output): "report: ..." lines, and "box: CAPTION: TEXT"
// for every message box, answered or shown. A step that cannot be done
// prints "stellaro: play: line N: ..." to standard error, closes the open
// windows and ends the program without saving, and sets the flag the
// player was made with, so that main ends with exit code 3.

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "app/commands.h"
#include "platform/messagebox.h"
#include "projection/skyprojection.h"

class MainWindow;
class QWidget;

// The steps of a script, one type each, with what that step needs.
namespace play {
struct Ready {};
struct View {
    SkyView view;
};
struct Zoom {
    int nDirection;  // +1 in, -1 out
    int nCount;
};
struct Tap {
    int x;  // in the window
    int y;
};
struct Wheel {
    int nDirection;  // +1 away from the user (in), -1 toward (out)
    int nCount;      // notches
};
struct Pinch {
    int nDirection;  // +1 fingers apart (in), -1 together (out)
    int nCount;      // pinches, each from 40 to 100 pixels apart or back
};
struct Drag {
    int x1;
    int y1;
    int x2;
    int y2;
    int nMoves;
};
struct Open {
    Command command;  // the main window's command that opens the window
};
struct Menu {
    std::string text;
};
struct Button {
    std::string text;  // its text or tool tip
};
struct Choose {
    std::string text;  // the item, as the list shows it
};
struct Type {
    std::string text;  // UTF-8
};
struct Find {
    std::string name;
};
struct Key {
    int nKey;  // the toolkit's key code
};
struct Answer {
    int nAnswer;  // IDOK, IDCANCEL, IDYES or IDNO
};
struct Wait {
    int nMs;
};
struct Moment {
    std::wstring date;  // "dd/mm/yyyy"
    std::wstring time;  // "hh:mm:ss"
};
struct Reload {};
struct Report {};
struct Repeat {
    long long nCount;  // rounds, or seconds when bSeconds
    bool bSeconds;
    std::size_t nEnd;  // the index of its end
};
struct End {
    std::size_t nRepeat;  // the index of its repeat
};
struct Exit {};
}  // namespace play

using PlayAction =
    std::variant<play::Ready, play::View, play::Zoom, play::Tap, play::Wheel, play::Pinch,
                 play::Drag, play::Open, play::Menu, play::Button, play::Choose, play::Type,
                 play::Find, play::Key, play::Answer, play::Wait, play::Moment, play::Reload,
                 play::Report, play::Repeat, play::End, play::Exit>;

struct PlayStep {
    PlayAction action;
    int nLine = 0;  // in the script, for messages
};

struct PlayScript {
    std::vector<PlayStep> steps;
};

// Reads a script; false with *pError ("line N: ...") for a line that is not
// a step, a number out of range, or a repeat without its end.
bool ParsePlayScript(const std::string& text, PlayScript* pScript, std::string* pError);
bool LoadPlayScript(const std::string& path, PlayScript* pScript, std::string* pError);

class CInputPlayer : public QObject, private IMessageSink {
  public:
    // *pbFailed becomes true when a step fails; it must outlive the player.
    CInputPlayer(MainWindow& dlg, PlayScript script, bool* pbFailed);
    ~CInputPlayer() override;
    CInputPlayer(const CInputPlayer&) = delete;
    CInputPlayer& operator=(const CInputPlayer&) = delete;

    // Starts playing once the event loop runs.
    void Start();

  private:
    int Show(const MessageBoxRequest& request) override;
    void Step();
    // Carries out one step; false when the player must come back to the
    // same step later (the first sky not computed yet, a reload not done).
    bool Run(const PlayStep& step);
    // One overload per kind of step, each with Run's answer. Run counts a
    // step as done before it calls the overload of a step that does not
    // wait (a window opened runs its own loop until a later step closes it);
    // Ready, Wait and Reload move on themselves.
    bool Do(const PlayStep& step, const play::Ready& ready);
    bool Do(const PlayStep& step, const play::View& view);
    bool Do(const PlayStep& step, const play::Zoom& zoom);
    bool Do(const PlayStep& step, const play::Tap& tap);
    bool Do(const PlayStep& step, const play::Wheel& wheel);
    bool Do(const PlayStep& step, const play::Pinch& pinch);
    bool Do(const PlayStep& step, const play::Drag& drag);
    bool Do(const PlayStep& step, const play::Open& open);
    bool Do(const PlayStep& step, const play::Menu& menu);
    bool Do(const PlayStep& step, const play::Type& type);
    bool Do(const PlayStep& step, const play::Find& find);
    bool Do(const PlayStep& step, const play::Button& button);
    bool Do(const PlayStep& step, const play::Choose& choose);
    bool Do(const PlayStep& step, const play::Key& key);
    bool Do(const PlayStep& step, const play::Answer& answer);
    bool Do(const PlayStep& step, const play::Wait& wait);
    bool Do(const PlayStep& step, const play::Moment& moment);
    bool Do(const PlayStep& step, const play::Reload& reload);
    bool Do(const PlayStep& step, const play::Report& report);
    bool Do(const PlayStep& step, const play::Repeat& repeat);
    bool Do(const PlayStep& step, const play::End& end);
    bool Do(const PlayStep& step, const play::Exit& exit);
    void Fail(const PlayStep& step, const std::string& message);
    void CloseAll();
    QWidget* ActiveWindow() const;

    MainWindow& m_dlg;
    PlayScript m_script;
    bool* m_pbFailed;
    std::size_t m_nNext = 0;
    struct Loop {
        std::size_t nFirst;     // the first step inside the loop
        long long nRounds;      // rounds left; -1 for a timed loop
        long long nDeadlineMs;  // a timed loop ends at its first end after this
    };
    std::vector<Loop> m_loops;
    std::deque<int> m_answers;
    QTimer m_timer;
    long long m_nReadyStartMs = -1;  // when the current ready step began waiting
    bool m_bReloading = false;
    bool m_bDone = false;
};
