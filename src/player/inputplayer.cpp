/*
 * Plays a text script on the main window as a user would. The text is parsed and checked as a
 * whole into a list of steps; then a single-shot timer calls Step, which passes the step at
 * m_nNext to Run, and Run picks the Do overload for its type. Do returns false to have the same
 * step tried again. A step may open a window that runs its own event loop, and later steps then
 * run inside that call, so the timer is set and m_nNext usually moved before a step acts. A
 * failure ends the script and closes the program.
 */
#include "player/inputplayer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <type_traits>

#include "app/commands.h"
#include "app/mainwindow.h"
#include "app/startoptions.h"
#include "base/skyconstants.h"
#include "catalogue/catalogues.h"
#include "catalogue/constellationfile.h"
#include "catalogue/namedobjectfile.h"
#include "catalogue/starfile.h"
#include "gps/gpsreceiver.h"
#include "platform/qt/qtbridge.h"
#include "platform/widetext.h"
#include "projection/skyprojection.h"
#include "projection/viewtable.h"
#include "settings/skysettings.h"
#include "views/skyviews.h"

namespace {

// How long a 'ready' step waits for the first sky before the script fails.
constexpr long long READY_TIMEOUT_MS = 60000;

// The steps that act on the main window itself.
template <class Action>
constexpr bool ON_MAIN_WINDOW =
    std::is_same_v<Action, play::View> || std::is_same_v<Action, play::Zoom> ||
    std::is_same_v<Action, play::Wheel> || std::is_same_v<Action, play::Pinch> ||
    std::is_same_v<Action, play::Tap> || std::is_same_v<Action, play::Drag> ||
    std::is_same_v<Action, play::Open> || std::is_same_v<Action, play::Reload> ||
    std::is_same_v<Action, play::Find> || std::is_same_v<Action, play::Exit>;

// The steps that may have to be taken again, or set their own time for the next.
template <class Action>
constexpr bool WAITS = std::is_same_v<Action, play::Ready> ||
                       std::is_same_v<Action, play::Reload> || std::is_same_v<Action, play::Wait>;

// One word of the script and the number it stands for; Lookup searches the tables of these.
struct Name {
    const char* word;
    int nValue;
};

// Lets a command stand in a table of int values; ParseLine casts it back for the Open step.
constexpr int CommandValue(Command command) {
    return static_cast<int>(command);
}
// ParseLine's error text lists these words by hand, so a word added here has to be added there
// too. The same holds for the key and answer tables.
constexpr Name WINDOW_NAMES[] = {{"constellations", CommandValue(Command::Constellations)},
                                 {"stars", CommandValue(Command::Stars)},
                                 {"planets", CommandValue(Command::Planets)},
                                 {"sunmoon", CommandValue(Command::SunMoon)},
                                 {"riseset", CommandValue(Command::RiseSet)},
                                 {"scale", CommandValue(Command::Scale)},
                                 {"setup", CommandValue(Command::SetUpBasic)},
                                 {"files", CommandValue(Command::SetUpFiles)},
                                 {"find", CommandValue(Command::Find)}};
constexpr Name KEY_NAMES[] = {{"enter", Qt::Key_Return}, {"escape", Qt::Key_Escape},
                              {"plus", Qt::Key_Plus},    {"minus", Qt::Key_Minus},
                              {"left", Qt::Key_Left},    {"right", Qt::Key_Right},
                              {"up", Qt::Key_Up},        {"down", Qt::Key_Down},
                              {"1", Qt::Key_1},          {"2", Qt::Key_2},
                              {"3", Qt::Key_3},          {"4", Qt::Key_4},
                              {"5", Qt::Key_5},          {"n", Qt::Key_N}};
constexpr Name ANSWER_NAMES[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
// The sign is carried through to the step: it picks the zoom button, the way the wheel turns and
// whether the fingers part or close.
constexpr Name ZOOM_NAMES[] = {{"in", +1}, {"out", -1}};

// Compares whole words, case included, and leaves *pnValue alone when the word is not in the
// table.
template <std::size_t N>
bool Lookup(const Name (&names)[N], const std::string& word, int* pnValue) {
    for (const Name& name : names) {
        if (word == name.word) {
            *pnValue = name.nValue;
            return true;
        }
    }
    return false;
}

// Accepts a decimal number and nothing after it: for "12x" strtoll stops at the 'x', end does not
// point at the terminator and the word is refused. A number too large for long long comes back as
// the largest one, which the range test turns down for any smaller nMax. *pnValue changes only on
// success.
bool ReadInt(const std::string& word, long long nMin, long long nMax, long long* pnValue) {
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 10);
    if (*end != '\0' || value < nMin || value > nMax) {
        return false;
    }
    *pnValue = value;
    return true;
}

// Read from a clock that never goes back, so a change of the system's time does not stretch or cut
// a timed loop or the wait for the first sky.
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A control's text as the user reads it: without its shortcut marks.
QString Plain(const QString& text) {
    // "&Stars " becomes "Stars". Each '&' goes, a doubled one too, so a script names such an item
    // without it.
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    return plain.trimmed();
}

// The whole text has to agree, case aside; a part of a label is not enough.
bool Matches(const QString& text, const std::string& wanted) {
    return Plain(text).compare(QString::fromStdString(wanted), Qt::CaseInsensitive) == 0;
}

// One script line into a step's action; the error names what is wrong.
bool ParseLine(const std::vector<std::string>& words, const std::string& rest, PlayAction* pAction,
               std::string* pError) {
    // words holds at least the operation, since ParsePlayScript skips blank lines. *pAction is set
    // only when the whole line is right; otherwise *pError is set and the result is false.
    const std::string& op = words[0];
    const std::size_t nArgs = words.size() - 1;
    // A word that is not there reads as an empty text, which ReadInt and Lookup refuse, so a
    // missing argument ends as an error and not as a read past the end.
    auto arg = [&words](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
    // For "wait 700000" the error reads: 'wait' takes a whole number from 0 to 600000, not
    // '700000'. The ranges passed in below all fit an int, so the cast loses nothing.
    auto number = [&](std::size_t i, long long nMin, long long nMax, int* pnOut) {
        long long value = 0;
        if (!ReadInt(arg(i), nMin, nMax, &value)) {
            *pError = "'" + op + "' takes a whole number from " + std::to_string(nMin) + " to " +
                      std::to_string(nMax) + ", not '" + arg(i) + "'";
            return false;
        }
        *pnOut = static_cast<int>(value);
        return true;
    };
    auto noArgs = [&](const PlayAction& action) {
        if (nArgs != 0) {
            *pError = "'" + op + "' takes nothing after it";
            return false;
        }
        *pAction = action;
        return true;
    };
    // A step of one name from a table: its value, or the error.
    auto named = [&](const auto& names, const char* what, int* pnValue) {
        if (nArgs != 1 || !Lookup(names, arg(1), pnValue)) {
            *pError = "'" + op + "' takes " + what;
            return false;
        }
        return true;
    };
    int nValue = 0;
    if (op == "ready") {
        return noArgs(play::Ready{});
    }
    if (op == "reload") {
        return noArgs(play::Reload{});
    }
    if (op == "report") {
        return noArgs(play::Report{});
    }
    if (op == "end") {
        // The 0 is only a start value: ParsePlayScript puts in the index of the repeat this end
        // belongs to.
        return noArgs(play::End{0});
    }
    if (op == "exit") {
        return noArgs(play::Exit{});
    }
    if (op == "view") {
        const std::optional<SkyView> view = nArgs == 1 ? SkyViewOfWord(arg(1)) : std::nullopt;
        if (!view) {
            *pError = "'view' takes " + SkyViewWords();
            return false;
        }
        *pAction = play::View{*view};
        return true;
    }
    if (op == "open") {
        if (!named(WINDOW_NAMES,
                   "constellations, stars, planets, sunmoon, riseset, scale, setup, files or find",
                   &nValue)) {
            return false;
        }
        *pAction = play::Open{static_cast<Command>(nValue)};
        return true;
    }
    if (op == "key") {
        if (!named(KEY_NAMES, "enter, escape, plus, minus, left, right, up, down, 1 to 5 or n",
                   &nValue)) {
            return false;
        }
        *pAction = play::Key{nValue};
        return true;
    }
    if (op == "answer") {
        if (!named(ANSWER_NAMES, "ok, cancel, yes or no", &nValue)) {
            return false;
        }
        *pAction = play::Answer{nValue};
        return true;
    }
    if (op == "tap") {
        play::Tap tap{0, 0};
        if (nArgs != 2) {
            *pError = "'tap' takes X Y";
            return false;
        }
        if (!number(1, -10000, 10000, &tap.x) || !number(2, -10000, 10000, &tap.y)) {
            return false;
        }
        *pAction = tap;
        return true;
    }
    if (op == "wheel" || op == "pinch") {
        // "wheel in 3": three notches away from the user; "pinch out": fingers closing.
        int nDirection = 0;
        // One notch or one pinch when the line gives no count.
        int nCount = 1;
        if ((nArgs != 1 && nArgs != 2) || !Lookup(ZOOM_NAMES, arg(1), &nDirection)) {
            *pError = "'" + op + "' takes in or out, and a count";
            return false;
        }
        if (nArgs == 2 && !number(2, 1, 1000, &nCount)) {
            return false;
        }
        if (op == "wheel") {
            *pAction = play::Wheel{nDirection, nCount};
        } else {
            *pAction = play::Pinch{nDirection, nCount};
        }
        return true;
    }
    if (op == "zoom") {
        play::Zoom zoom{0, 1};
        if ((nArgs != 1 && nArgs != 2) || !Lookup(ZOOM_NAMES, arg(1), &zoom.nDirection)) {
            *pError = "'zoom' takes in or out, and a count";
            return false;
        }
        if (nArgs == 2 && !number(2, 1, 1000, &zoom.nCount)) {
            return false;
        }
        *pAction = zoom;
        return true;
    }
    if (op == "drag") {
        play::Drag drag{0, 0, 0, 0, 5};
        if (nArgs != 4 && nArgs != 5) {
            *pError = "'drag' takes X1 Y1 X2 Y2 and a number of steps";
            return false;
        }
        // Words 1 to 4 fill the two points in the order they are written, and the first one that
        // is no valid number ends the line with its error.
        int* const points[4] = {&drag.x1, &drag.y1, &drag.x2, &drag.y2};
        for (std::size_t i = 0; i < 4; ++i) {
            if (!number(i + 1, -10000, 10000, points[i])) {
                return false;
            }
        }
        // At least one move, because the drag divides its way by this number.
        if (nArgs == 5 && !number(5, 1, 1000, &drag.nMoves)) {
            return false;
        }
        *pAction = drag;
        return true;
    }
    if (op == "moment") {
        play::Moment moment;
        // Both texts are tried here, so a wrong date is reported before the script starts and not
        // in the middle of a run.
        if (nArgs != 2 || !ReadDate(arg(1).c_str(), &moment.date) ||
            !ReadTime(arg(2).c_str(), &moment.time)) {
            *pError = "'moment' takes a universal date and time, DD/MM/YYYY HH:MM:SS";
            return false;
        }
        *pAction = moment;
        return true;
    }
    if (op == "wait") {
        if (nArgs != 1) {
            *pError = "'wait' takes a number of milliseconds";
            return false;
        }
        if (!number(1, 0, 600000, &nValue)) {
            return false;
        }
        *pAction = play::Wait{nValue};
        return true;
    }
    if (op == "repeat") {
        // "repeat 20": twenty rounds; "repeat 180s": rounds until 180 seconds have passed.
        play::Repeat repeat{0, false, 0};
        std::string count = arg(1);
        // "180s" becomes 180 with bSeconds set. A lone "s" keeps its letter and is then refused as
        // a number.
        if (nArgs == 1 && count.size() > 1 && count.back() == 's') {
            count.pop_back();
            repeat.bSeconds = true;
        }
        if (nArgs != 1 || !ReadInt(count, 1, 1000000000, &repeat.nCount)) {
            *pError = "'repeat' takes a number of rounds (20) or of seconds (180s)";
            return false;
        }
        *pAction = repeat;
        return true;
    }
    if (op == "type" || op == "find") {
        // The text comes from rest and not from words, so blanks inside it stay as they were
        // written.
        if (rest.empty()) {
            *pError = "'" + op + "' takes a text";
            return false;
        }
        if (op == "type") {
            *pAction = play::Type{rest};
        } else {
            *pAction = play::Find{rest};
        }
        return true;
    }
    if (op == "menu" || op == "button" || op == "choose") {
        if (rest.empty()) {
            *pError = "'" + op + "' takes the text of the item";
            return false;
        }
        if (op == "menu") {
            *pAction = play::Menu{rest};
        } else if (op == "choose") {
            *pAction = play::Choose{rest};
        } else {
            *pAction = play::Button{rest};
        }
        return true;
    }
    *pError = "unknown step '" + op + "'";
    return false;
}

}  // namespace

// Builds the script in a local object and hands it over only when the last line is right, so
// *pScript is unchanged after an error. Loops are tied together on the way with a stack of open
// repeats: for repeat, tap and end at indexes 0, 1 and 2, the repeat gets nEnd 2 and the end gets
// nRepeat 0. Loops may be nested; an end closes the innermost one.
bool ParsePlayScript(const std::string& text, PlayScript* pScript, std::string* pError) {
    PlayScript script;
    std::vector<std::size_t> open;  // indexes of the repeats not yet ended
    std::istringstream lines(text);
    std::string line;
    int nLine = 0;
    while (std::getline(lines, line)) {
        ++nLine;
        // Cut before anything else is read, so no text in a script can hold a '#'.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
        if (words.empty()) {
            continue;
        }
        // The text after the first word, for menu items and buttons.
        const std::size_t start = line.find(words[0]) + words[0].size();
        std::string rest = line.substr(start);
        // Blanks at both ends go, and with them the '\r' of a Windows line end. When nothing
        // follows the word, the search gives npos and the whole rest is erased.
        rest.erase(0, rest.find_first_not_of(" \t\r"));
        rest.erase(rest.find_last_not_of(" \t\r") + 1);

        PlayStep step;
        step.nLine = nLine;
        std::string error;
        if (!ParseLine(words, rest, &step.action, &error)) {
            *pError = "line " + std::to_string(nLine) + ": " + error;
            return false;
        }
        if (std::holds_alternative<play::Repeat>(step.action)) {
            // The step is added further down, so the present size is the index it is about to get.
            open.push_back(script.steps.size());
        } else if (auto* pEnd = std::get_if<play::End>(&step.action)) {
            if (open.empty()) {
                *pError = "line " + std::to_string(nLine) + ": 'end' without its 'repeat'";
                return false;
            }
            // Filled in before the step is moved into the list, while pEnd still points at it.
            pEnd->nRepeat = open.back();
            std::get<play::Repeat>(script.steps[open.back()].action).nEnd = script.steps.size();
            open.pop_back();
        }
        script.steps.push_back(std::move(step));
    }
    // Several repeats may be open here; the error names the line of the innermost.
    if (!open.empty()) {
        *pError = "line " + std::to_string(script.steps[open.back()].nLine) +
                  ": 'repeat' without its 'end'";
        return false;
    }
    *pScript = std::move(script);
    return true;
}

bool LoadPlayScript(const std::string& path, PlayScript* pScript, std::string* pError) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *pError = "cannot read " + path;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!ParsePlayScript(text, pScript, pError)) {
        *pError = path + ": " + *pError;
        return false;
    }
    return true;
}

// The window and *pbFailed are kept by address and must outlive the player. The player sets
// *pbFailed on a failure but never clears it, so the caller gives it its first value.
CInputPlayer::CInputPlayer(MainWindow& dlg, PlayScript script, bool* pbFailed)
    : m_dlg(dlg), m_script(std::move(script)), m_pbFailed(pbFailed) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);  // a wait lasts no less than it says
    connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
    // The answers that open the script are ready before the window starts:
    // they answer the boxes shown while it starts (a settings file set
    // aside, a catalogue that cannot be read).
    while (m_nNext < m_script.steps.size() &&
           std::holds_alternative<play::Answer>(m_script.steps[m_nNext].action)) {
        m_answers.push_back(std::get<play::Answer>(m_script.steps[m_nNext].action).nAnswer);
        // The step is passed over, or Step would queue the same answer a second time.
        ++m_nNext;
    }
    // From here on Show is called for the program's message boxes, also before Start.
    SetMessageSink(this);
}

CInputPlayer::~CInputPlayer() {
    // The toolkit's sink is put back so that no message box is sent to a player that is gone.
    SetMessageSink(ToolkitMessageSink());
}

void CInputPlayer::Start() {
    // The first step runs from the event loop, not inside this call.
    m_timer.start(0);
}

// Prints the box, then answers it from the queue, oldest answer first, without showing it: after
// "answer yes" and "answer ok" the first box gets yes and the second ok. When the queue is empty
// the toolkit's own box is shown instead.
int CInputPlayer::Show(const MessageBoxRequest& request) {
    std::printf("box: %s: %s\n", WideToUtf8(request.caption.c_str()).c_str(),
                WideToUtf8(request.text.c_str()).c_str());
    // Flushed at once, so that the line is out before a box that may keep the program waiting.
    std::fflush(stdout);
    if (m_answers.empty()) {
        return ToolkitMessageSink()->Show(request);
    }
    const int nAnswer = m_answers.front();
    m_answers.pop_front();
    return nAnswer;
}

void CInputPlayer::Step() {
    // After the last step the timer is not set again: the player falls idle and the program goes
    // on running.
    if (m_bDone || m_nNext >= m_script.steps.size()) {
        m_bDone = true;
        return;
    }
    // The reference stays good even when later steps run inside this one, because the list of
    // steps does not change once the player is made.
    const PlayStep& step = m_script.steps[m_nNext];
    // The next step is due once this one has run, even when this one opens
    // a window and runs its own event loop until the window closes.
    m_timer.start(0);
    if (!Run(step)) {
        // This replaces the wait of 0 set above, so a step that is not done yet is looked at every
        // 10 ms and not in a busy loop.
        m_timer.start(10);  // come back to this step
    }
}

// Returns what the step's Do returns: true leaves the timer as it is, false makes Step come back
// to the step at m_nNext. After a failure the result has to be true, because false would start the
// timer that Fail has stopped.
bool CInputPlayer::Run(const PlayStep& step) {
    return std::visit(
        [this, &step](const auto& action) {
            using Action = std::decay_t<decltype(action)>;
            // Decided by type when compiling, so a new kind of step has to be entered in
            // ON_MAIN_WINDOW to get this check. It is left out while a reload is under way, so a
            // modal window open during the reload does not end the script.
            if constexpr (ON_MAIN_WINDOW<Action>) {
                // What the user does on the main window itself, which a side
                // window or a message box in front of it keeps from them.
                if (!m_bReloading && ActiveWindow() != &m_dlg) {
                    Fail(step, "a window is open in front of the main window");
                    return true;
                }
            }
            // Moved on before the step acts: if the step opens a window, the timer fires in that
            // window's loop and must find the next step, not this one again. The steps in WAITS
            // move m_nNext themselves once they are done.
            if constexpr (!WAITS<Action>) {
                ++m_nNext;
            }
            return Do(step, action);
        },
        step.action);
}

bool CInputPlayer::Do(const PlayStep& step, const play::Wait& wait) {
    (void)step;
    ++m_nNext;
    // Starting the timer again replaces the wait of 0 that Step has set.
    m_timer.start(wait.nMs);  // the next step when the wait is over
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Moment& moment) {
    (void)step;
    // As Set Up's OK: the engine held while the moment changes, then a new cycle.
    m_dlg.RunSetUp([this, &moment] {
        // The lambda takes the place of the dialog and returns what its OK would. It holds moment
        // by reference, which is a part of the script's own step.
        CSkySettings& settings = m_dlg.Objects().Settings();
        settings.m_bGps = 0;
        settings.m_bRealTime = 0;
        // The time comes first here, the reverse of the order in the script line.
        settings.SetDateTime(moment.time.c_str(), moment.date.c_str());
        return static_cast<int>(QDialog::Accepted);
    });
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Ready& ready) {
    (void)ready;
    const long long now = NowMs();
    // A negative start means that no wait is under way. The first visit notes the time and the
    // later ones, 10 ms apart, measure from it.
    if (m_nReadyStartMs < 0) {
        m_nReadyStartMs = now;
    }
    if (!m_dlg.IsDataReady()) {
        if (now - m_nReadyStartMs > READY_TIMEOUT_MS) {
            Fail(step, "the first sky was not computed within a minute");
            return true;
        }
        return false;
    }
    // Set back so that another 'ready' step gets its full time.
    m_nReadyStartMs = -1;
    std::printf("first sky shown\n");
    std::fflush(stdout);
    ++m_nNext;
    return true;
}

// Works in two stages over many visits: the first asks for the reload and returns false, the later
// ones return false until the new engine runs. m_bReloading tells them apart.
bool CInputPlayer::Do(const PlayStep& step, const play::Reload& reload) {
    (void)reload;
    if (!m_bReloading) {
        if (!m_dlg.IsEngineRunning()) {
            Fail(step, "no engine is running to reload");
            return true;
        }
        // Set before the call, so that a visit made while RunFiles is still at work goes to the
        // waiting stage and does not ask for a second reload.
        m_bReloading = true;
        // Stands in for the window that chooses the files: it reports a change and an OK, whether
        // or not a file is different.
        m_dlg.RunFiles([](bool* pbChanged) {
            *pbChanged = true;
            return static_cast<int>(QDialog::Accepted);
        });
        return false;
    }
    // Done once the new engine runs on the new tables.
    if (m_dlg.IsReloading() || !m_dlg.IsEngineRunning()) {
        return false;
    }
    // From here on a window in front of the main window stops the main window's steps again.
    m_bReloading = false;
    ++m_nNext;
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::View& view) {
    (void)step;
    m_dlg.Trigger(ViewCommand(view.view));
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Zoom& zoom) {
    (void)step;
    for (int i = 0; i < zoom.nCount; ++i) {
        m_dlg.ZoomByButton(zoom.nDirection > 0 ? +1 : -1);
    }
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Drag& drag) {
    (void)step;
    // Points are given in the chart's own pixels and the screen position is worked out from them.
    // sendEvent returns only when the chart has handled the event, so the events cannot overtake
    // each other.
    auto send = [this](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(p), QPointF(m_dlg.Chart()->mapToGlobal(p)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(m_dlg.Chart(), &event);
    };
    const QPoint from(drag.x1, drag.y1);
    const QPoint to(drag.x2, drag.y2);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= drag.nMoves; ++i) {
        // Multiplied before it is divided, so the last move ends exactly at the second point. From
        // x 100 to 200 in 5 moves gives 120, 140, 160, 180 and 200.
        send(QEvent::MouseMove, from + (to - from) * i / drag.nMoves, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Tap& tap) {
    (void)step;
    const QPoint at(tap.x, tap.y);
    // The press reports the left button as held and the release reports none, as Qt does for a
    // real click.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(
            type, QPointF(at), QPointF(m_dlg.Chart()->mapToGlobal(at)), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_dlg.Chart(), &event);
    }
    // Prints what the chart identified at the point, the texts parted by bars, as in "tap: Vega |
    // Lyra". With nothing identified the line is just "tap:".
    std::string line = "tap:";
    const char* separator = " ";
    for (const std::wstring& text : m_dlg.IdentifiedText()) {
        line += separator + WideToUtf8(text.c_str());
        separator = " | ";
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Wheel& wheel) {
    (void)step;
    const QPoint centre(m_dlg.Chart()->width() / 2, m_dlg.Chart()->height() / 2);
    for (int i = 0; i < wheel.nCount; ++i) {
        // Qt counts 120 for one notch of a common wheel, so "wheel in 3" sends three events of
        // +120 and "wheel out" one of -120. There is no pixel distance, as with a plain mouse
        // wheel.
        QWheelEvent event(QPointF(centre), QPointF(m_dlg.Chart()->mapToGlobal(centre)), QPoint(),
                          QPoint(0, wheel.nDirection * 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_dlg.Chart(), &event);
    }
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Pinch& pinch) {
    (void)step;
    // Two fingers about the centre, moved apart (in) or together (out) in
    // eight moves, each pinch from 40 to 100 pixels apart or back.
    static const QPointingDevice s_screen(
        QStringLiteral("script touch screen"), 4242, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 2, 0);
    const QPointF centre = m_dlg.Chart()->mapToGlobal(
        QPointF(m_dlg.Chart()->width() / 2.0, m_dlg.Chart()->height() / 2.0));
    // dHalf is each finger's distance from the centre, so the fingers are twice that apart. The
    // point ids 1 and 2 stay the same in all events, which lets them be followed as the same two
    // fingers.
    auto send = [this, centre](QEvent::Type type, QEventPoint::State state, double dHalf) {
        const QList<QEventPoint> points = {
            QEventPoint(1, state, centre - QPointF(dHalf, 0), centre - QPointF(dHalf, 0)),
            QEventPoint(2, state, centre + QPointF(dHalf, 0), centre + QPointF(dHalf, 0))};
        QTouchEvent event(type, &s_screen, Qt::NoModifier, points);
        QCoreApplication::sendEvent(m_dlg.Chart(), &event);
    };
    for (int n = 0; n < pinch.nCount; ++n) {
        const double dFrom = pinch.nDirection > 0 ? 20.0 : 50.0;
        const double dTo = pinch.nDirection > 0 ? 50.0 : 20.0;
        send(QEvent::TouchBegin, QEventPoint::Pressed, dFrom);
        for (int i = 1; i <= 8; ++i) {
            // For "in" the distance grows by 30 / 8 = 3.75 a move: 23.75, 27.5 and on to 50 at the
            // eighth.
            send(QEvent::TouchUpdate, QEventPoint::Updated, dFrom + (dTo - dFrom) * i / 8);
        }
        send(QEvent::TouchEnd, QEventPoint::Released, dTo);
    }
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Open& open) {
    (void)step;
    m_dlg.Trigger(open.command);  // runs until a later step closes it
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Menu& menu) {
    QWidget* pWindow = ActiveWindow();
    for (QAction* pAction : pWindow->findChildren<QAction*>()) {
        // The first item that has the text and is enabled is taken; a disabled one of the same
        // name is passed over.
        if (Matches(pAction->text(), menu.text) && pAction->isEnabled()) {
            // This may open a window and return only when it is closed, so nothing of the list or
            // the window is used afterwards.
            pAction->trigger();
            return true;
        }
    }
    Fail(step, "no menu item '" + menu.text + "' in the active window");
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Type& type) {
    QWidget* pWindow = ActiveWindow();
    // Chosen once for the whole text: if the focus moves while typing, the rest still goes to the
    // same widget. With no focus in the window, the window itself gets the keys.
    QWidget* pField = pWindow->focusWidget() != nullptr ? pWindow->focusWidget() : pWindow;
    for (const QChar c : QString::fromStdString(type.text)) {
        // The character travels in the event's text and the key code is left unknown, so a field
        // takes it in but a shortcut by key code does not answer. Script steps for such keys use
        // 'key'.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(pField, &press);
        QCoreApplication::sendEvent(pField, &release);
    }
    (void)step;
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Find& find) {
    if (!m_dlg.FindByName(find.name)) {
        // Fail has already stopped the timer, so the true below only tells Step not to start it
        // again.
        Fail(step, "nothing in the sky is called '" + find.name + "'");
    }
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Button& button) {
    QWidget* pWindow = ActiveWindow();
    for (QAbstractButton* pButton : pWindow->findChildren<QAbstractButton*>()) {
        // The tool tip is compared as well, so a button that shows only an icon can be pressed by
        // its name. Hidden and disabled buttons are passed over, as a user could not press them.
        if ((Matches(pButton->text(), button.text) || Matches(pButton->toolTip(), button.text)) &&
            pButton->isVisible() && pButton->isEnabled()) {
            pButton->click();
            return true;
        }
    }
    Fail(step, "no button '" + button.text + "' in the active window");
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Choose& choose) {
    QWidget* pWindow = ActiveWindow();
    const QString wanted = QString::fromStdString(choose.text);
    for (QComboBox* pBox : pWindow->findChildren<QComboBox*>()) {
        // Compares whole items without regard to case and gives -1 when the list does not have the
        // text.
        const int nIndex = pBox->findText(wanted, Qt::MatchFixedString);
        if (nIndex >= 0 && pBox->isVisible() && pBox->isEnabled()) {
            // As a pick from the open list: the box shows the item, then
            // tells its window.
            pBox->setCurrentIndex(nIndex);
            // setCurrentIndex does not send these two signals, which Qt keeps for a choice made by
            // the user; a window that listens to them would otherwise miss the choice.
            emit pBox->activated(nIndex);
            emit pBox->textActivated(pBox->itemText(nIndex));
            return true;
        }
    }
    Fail(step, "no list offers '" + choose.text + "' in the active window");
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Key& key) {
    (void)step;
    const auto code = static_cast<Qt::Key>(key.nKey);
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
    QWidget* pWindow = ActiveWindow();
    // Sent to the window and not to its focus widget, unlike the characters of a 'type' step.
    QCoreApplication::sendEvent(pWindow, &press);
    QCoreApplication::sendEvent(pWindow, &release);
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Answer& answer) {
    (void)step;
    // Only queued, so the line has to stand before the step that brings up the box. Inside a loop
    // each round queues it again.
    m_answers.push_back(answer.nAnswer);
    return true;
}

// Run has already moved m_nNext, so it is the first step of the loop's body and the place an end
// goes back to. A round count of -1 marks a timed loop, whose deadline is fixed here: "repeat
// 180s" ends 180000 ms from now.
bool CInputPlayer::Do(const PlayStep& step, const play::Repeat& repeat) {
    (void)step;
    // A timed loop counts milliseconds left instead of rounds.
    m_loops.push_back({m_nNext, repeat.bSeconds ? -1 : repeat.nCount,
                       repeat.bSeconds ? NowMs() + 1000LL * repeat.nCount : 0});
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::End& end) {
    (void)step;
    (void)end;
    if (m_loops.empty()) {
        return true;
    }
    Loop& loop = m_loops.back();
    // Tested after the body, so a loop runs at least once. "repeat 3" counts down to 2, 1 and 0
    // and stops at the third end. A timed loop looks at the clock only here, so a round that has
    // begun is played to its end.
    const bool bAgain = loop.nRounds < 0 ? NowMs() < loop.nDeadlineMs : --loop.nRounds > 0;
    if (bAgain) {
        // Back to the first step after the repeat, not to the repeat itself, which would put a
        // second loop on the stack.
        m_nNext = loop.nFirst;
    } else {
        // The loop around this one, if any, is now the last on the stack. When it comes round
        // again, the inner repeat runs anew with its full count or time.
        m_loops.pop_back();
    }
    return true;
}

bool CInputPlayer::Do(const PlayStep& step, const play::Exit& exit) {
    (void)step;
    (void)exit;
    m_dlg.close();  // the title bar's close button
    return true;
}

QWidget* CInputPlayer::ActiveWindow() const {
    // Only modal windows count; without one the main window is the answer, so the result is never
    // null.
    QWidget* pModal = QApplication::activeModalWidget();
    return pModal != nullptr ? pModal : &m_dlg;
}

// Names the script line on stderr, notes the failure for the caller and ends both the script and
// the program. Step has already set the timer for the next step, so it is stopped before the
// windows are closed.
void CInputPlayer::Fail(const PlayStep& step, const std::string& message) {
    std::fprintf(stderr, "stellaro: play: line %d: %s\n", step.nLine, message.c_str());
    *m_pbFailed = true;
    m_bDone = true;
    m_timer.stop();
    CloseAll();
}

void CInputPlayer::CloseAll() {
    // The open windows one at a time, each left to end its own loop, then
    // the main window without saving.
    auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Without an open modal dialog, or when the modal widget is not a QDialog, the main window is
    // ended at once.
    if (pDialog != nullptr) {
        pDialog->done(QDialog::Rejected);
        // The next round comes from the event loop, after this dialog's own loop has had the
        // chance to return. With this as its context, the call is dropped if the player is
        // destroyed first.
        QTimer::singleShot(0, this, [this] { CloseAll(); });
        return;
    }
    m_dlg.EndWithoutSaving();
}

// Prints the program's state as one line of key=value parts. Parts whose tables or views are not
// there are left out, so a reader has to look for the keys and not count places.
bool CInputPlayer::Do(const PlayStep& step, const play::Report& report) {
    (void)step;
    (void)report;
    CProgramObjects& objects = m_dlg.Objects();
    const CSkySettings& settings = objects.Settings();
    const Catalogues& tables = objects.Tables();
    std::string line = "report: view=" + std::to_string(m_dlg.CurrentView());
    // Each view's zoom and pan, in the views' order; the Horizon view's pan
    // is its azimuth.
    for (int i = 0; i < SKY_VIEW_COUNT && m_dlg.Views() != nullptr; ++i) {
        m_dlg.Views()->With(static_cast<SkyView>(i), [&line, i](const auto& view) {
            char text[96];
            // This view has no pan in pixels, so it gets a format of its own. The angle is kept in
            // radians and divided by the radians in a degree.
            if constexpr (std::is_same_v<std::decay_t<decltype(view)>, CHorizonView>) {
                std::snprintf(text, sizeof(text), " %s=%d azimuth=%.4f", SKY_VIEW_ROWS[i].word,
                              view.m_nZoom, view.m_dViewAzimuth / sky::RAD_PER_DEG);
            } else {
                std::snprintf(text, sizeof(text), " %s=%d:%.0f,%.0f", SKY_VIEW_ROWS[i].word,
                              view.m_nZoom, view.m_dPanX, view.m_dPanY);
            }
            line += text;
        });
    }
    line += " scales=";
    // One digit for each scale in its stored order: on, off, on gives "101".
    for (const int bOn : settings.m_scales) {
        line += bOn != 0 ? '1' : '0';
    }
    line += " realtime=" + std::to_string(settings.m_bRealTime.load());
    line += " threshold=" + std::to_string(objects.Buffers().equatorial.m_nThreshold);
    if (tables.constellations != nullptr) {
        line += " names=" + std::to_string(tables.constellations->m_bShowNames);
        line += " zodiac=" + std::to_string(tables.constellations->m_bShowZodiacSymbols);
        line += " constellations=" + std::to_string(tables.constellations->EntryCount());
        int nShown = 0;
        ForEachConstellation(*tables.constellations,
                             [&nShown](int, const char*, const char*, std::uint32_t flags) {
                                 // Only the CF_SHOWN bit counts; other flags of the entry do not
                                 // matter here.
                                 nShown += (flags & CF_SHOWN) != 0 ? 1 : 0;
                             });
        line += " figures=" + std::to_string(nShown);
    }
    if (tables.namedObjects != nullptr) {
        line += " objectnames=" + std::to_string(tables.namedObjects->m_bShowObjectNames);
        line += " marks=" + std::to_string(tables.namedObjects->m_bShowObjectMarks);
        int nTicked = 0;
        ForEachNamedObject(*tables.namedObjects,
                           [&nTicked](int, std::int32_t shown, const char*, double, double) {
                               // Just the value 1 counts as ticked, not every value other than 0.
                               nTicked += shown == 1 ? 1 : 0;
                           });
        line += " ticked=" + std::to_string(nTicked);
    }
    // Both star tables must be there, or neither count is printed; the north's comes first.
    if (tables.northStars != nullptr && tables.southStars != nullptr) {
        line += " stars=" + std::to_string(tables.northStars->RecordCount()) + "," +
                std::to_string(tables.southStars->RecordCount());
    }
    // The receiver: switched on, where and how fast it is read, and what it
    // last said.
    line += " gps=" + std::to_string(settings.m_bGps.load());
    line += " port=" + WideToUtf8(settings.m_port.Value().data());
    line += " baud=" + std::to_string(settings.m_nBaud.load());
    line += " gpsfix=" + std::to_string(objects.Gps().HasFix());
    wchar_t time[GPS_TIME_CHARS];
    wchar_t date[GPS_DATE_CHARS];
    objects.Gps().GetTimeText(time);
    objects.Gps().GetDateText(date);
    line += " gpstime=" + WideToUtf8(date) + "," + WideToUtf8(time);
    std::printf("%s\n", line.c_str());
    // Flushed so that a program reading the output has the line while the script goes on.
    std::fflush(stdout);
    return true;
}
