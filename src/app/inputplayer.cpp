/*
 * Plays a script of user actions on the main window, for runs without a person at the controls.
 * ParsePlayScript turns the text into a flat list of steps; CInputPlayer runs them one at a time
 * from a single-shot timer, so the event loop turns between steps, also inside a dialog's own
 * loop. m_nNext names the step to run: Run moves it on before acting, except for steps that are
 * polled until they are done. While the player lives it also receives the program's message boxes
 * and answers them from a queue. The first failure ends the play and closes the windows.
 */
#include "app/inputplayer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <type_traits>

#include "app/commandids.h"
#include "app/stellarodlg.h"
#include "base/skyconstants.h"
#include "catalogue/catalogues.h"
#include "catalogue/constellationfile.h"
#include "catalogue/namedobjectfile.h"
#include "catalogue/starfile.h"
#include "platform/qt/qtbridge.h"
#include "platform/widetext.h"
#include "projection/skyprojection.h"
#include "settings/skysettings.h"
#include "views/skyviews.h"

namespace {

// Set by Fail and not cleared again. It lives outside the player, so the result can still be asked
// for after the player is gone.
bool g_bFailed = false;

// The failure message for 'ready' says "within a minute", so the two have to change together.
constexpr long long READY_TIMEOUT_MS = 60000;

struct Name {
    const char* word;
    int nValue;
};

// The numbers index VIEW_COMMANDS when a 'view' step runs, so they must keep to that table's
// order.
constexpr Name VIEW_NAMES[] = {
    {"equatorial", 0}, {"north", 1}, {"south", 2}, {"sky", 3}, {"horizon", 4}};
constexpr Name WINDOW_NAMES[] = {{"constellations", ID_VIEW_CONSTELLATIONS},
                                 {"stars", ID_VIEW_STARS},
                                 {"planets", ID_VIEW_PLANETS},
                                 {"sunmoon", ID_VIEW_SUNMOON},
                                 {"scale", ID_VIEW_SCALE},
                                 {"setup", ID_SETUP_BASIC},
                                 {"files", ID_SETUP_FILES}};
constexpr Name KEY_NAMES[] = {{"enter", Qt::Key_Return}, {"escape", Qt::Key_Escape}};
constexpr Name ANSWER_NAMES[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
constexpr Name ZOOM_NAMES[] = {{"in", +1}, {"out", -1}};

// The match is exact, including case, and *pnValue is left alone when the word is not in the
// table. The size comes from the array itself, so a new entry needs no count changed.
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

// Takes the whole word or nothing: "12x" stops at the x and is refused. The empty word needs its
// own test, because strtoll would read it as 0 with nothing left over. A number too large for
// strtoll comes back as the largest long long, which the range test refuses for the limits used
// here.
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

// The steady clock does not jump when the system time is set, so timeouts and timed loops keep
// their length.
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A control's text as the user reads it: without its shortcut marks.
QString Plain(const QString& text) {
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    return plain.trimmed();
}

// Both case and shortcut marks are ignored, so a script's "save as" matches an item whose text is
// "Save &As".
bool Matches(const QString& text, const std::string& wanted) {
    return Plain(text).compare(QString::fromStdString(wanted), Qt::CaseInsensitive) == 0;
}

// One script line into a step; the error names what is wrong.
bool ParseLine(const std::vector<std::string>& words, const std::string& rest, PlayStep* pStep,
               std::string* pError) {
    const std::string& op = words[0];
    const std::size_t nArgs = words.size() - 1;
    // An argument that is not there reads as an empty string, so number() reports it as a bad
    // value instead of reading past the end.
    auto arg = [&words](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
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
    auto noArgs = [&](PlayOp kind) {
        if (nArgs != 0) {
            *pError = "'" + op + "' takes nothing after it";
            return false;
        }
        pStep->op = kind;
        return true;
    };
    // The value found in the table goes to n[0]; nothing else of the step is set by these
    // operations.
    auto named = [&](PlayOp kind, const auto& names, const char* what) {
        pStep->op = kind;
        if (nArgs != 1 || !Lookup(names, arg(1), &pStep->n[0])) {
            *pError = "'" + op + "' takes " + what;
            return false;
        }
        return true;
    };
    if (op == "ready") {
        return noArgs(PlayOp::Ready);
    }
    if (op == "reload") {
        return noArgs(PlayOp::Reload);
    }
    if (op == "report") {
        return noArgs(PlayOp::Report);
    }
    if (op == "end") {
        return noArgs(PlayOp::End);
    }
    if (op == "exit") {
        return noArgs(PlayOp::Exit);
    }
    if (op == "view") {
        return named(PlayOp::View, VIEW_NAMES, "equatorial, north, south, sky or horizon");
    }
    if (op == "open") {
        return named(PlayOp::Open, WINDOW_NAMES,
                     "constellations, stars, planets, sunmoon, scale, setup or files");
    }
    if (op == "key") {
        return named(PlayOp::Key, KEY_NAMES, "enter or escape");
    }
    if (op == "answer") {
        return named(PlayOp::Answer, ANSWER_NAMES, "ok, cancel, yes or no");
    }
    if (op == "zoom") {
        pStep->op = PlayOp::Zoom;
        // n[0] holds the direction, +1 or -1, and n[1] the count, which stays 1 when the script
        // gives none.
        pStep->n[1] = 1;
        if ((nArgs != 1 && nArgs != 2) || !Lookup(ZOOM_NAMES, arg(1), &pStep->n[0])) {
            *pError = "'zoom' takes in or out, and a count";
            return false;
        }
        return nArgs == 1 || number(2, 1, 1000, &pStep->n[1]);
    }
    if (op == "drag") {
        pStep->op = PlayOp::Drag;
        // n[0] to n[3] hold the two points as X1 Y1 X2 Y2, and n[4] the number of moves between
        // them, five unless given.
        pStep->n[4] = 5;
        if (nArgs != 4 && nArgs != 5) {
            *pError = "'drag' takes X1 Y1 X2 Y2 and a number of steps";
            return false;
        }
        for (std::size_t i = 0; i < 4; ++i) {
            if (!number(i + 1, -10000, 10000, &pStep->n[i])) {
                return false;
            }
        }
        return nArgs == 4 || number(5, 1, 1000, &pStep->n[4]);
    }
    if (op == "wait") {
        pStep->op = PlayOp::Wait;
        // The comma expression stores the message and then yields false, so a wrong number of
        // arguments fails like a bad number.
        return nArgs == 1 ? number(1, 0, 600000, &pStep->n[0])
                          : (*pError = "'wait' takes a number of milliseconds", false);
    }
    if (op == "repeat") {
        // "repeat 20": twenty rounds; "repeat 180s": rounds until 180 seconds have passed.
        pStep->op = PlayOp::Repeat;
        std::string count = arg(1);
        // "180s" becomes n[0] = 180 with n[1] = 1 to mark seconds. A lone "s" keeps its letter and
        // is then refused as a number.
        if (nArgs == 1 && count.size() > 1 && count.back() == 's') {
            count.pop_back();
            pStep->n[1] = 1;
        }
        long long value = 0;
        if (nArgs != 1 || !ReadInt(count, 1, 1000000000, &value)) {
            *pError = "'repeat' takes a number of rounds (20) or of seconds (180s)";
            return false;
        }
        pStep->n[0] = static_cast<int>(value);
        return true;
    }
    if (op == "menu" || op == "button") {
        pStep->op = op == "menu" ? PlayOp::Menu : PlayOp::Button;
        // The raw rest of the line is used, not the split words, so that spaces inside an item's
        // text are kept as written.
        pStep->text = rest;
        if (rest.empty()) {
            *pError = "'" + op + "' takes the text of the item";
            return false;
        }
        return true;
    }
    *pError = "unknown step '" + op + "'";
    return false;
}

}  // namespace

// The steps are gathered in a local script and moved out at the end, so *pScript is untouched when
// parsing fails.
bool ParsePlayScript(const std::string& text, PlayScript* pScript, std::string* pError) {
    PlayScript script;
    std::vector<std::size_t> open;  // indexes of the repeats not yet ended
    std::istringstream lines(text);
    std::string line;
    int nLine = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number in an error is the line in the
        // script's own text.
        ++nLine;
        // A '#' starts a comment wherever it stands, so the text of a menu item or button cannot
        // contain one.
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
        // The carriage return is trimmed as well, for scripts with Windows line ends. When only
        // blanks are left, the first erase empties the string and the second has nothing to
        // remove.
        rest.erase(0, rest.find_first_not_of(" \t\r"));
        rest.erase(rest.find_last_not_of(" \t\r") + 1);

        PlayStep step;
        step.nLine = nLine;
        std::string error;
        if (!ParseLine(words, rest, &step, &error)) {
            *pError = "line " + std::to_string(nLine) + ": " + error;
            return false;
        }
        // The size of the list before the push is the index this step will get. With a 'repeat' at
        // 2 and its 'end' at 5, step 2 gets nJump 5 and step 5 gets nJump 2. An 'end' closes the
        // innermost open 'repeat', so loops may be nested.
        if (step.op == PlayOp::Repeat) {
            open.push_back(script.steps.size());
        } else if (step.op == PlayOp::End) {
            if (open.empty()) {
                *pError = "line " + std::to_string(nLine) + ": 'end' without its 'repeat'";
                return false;
            }
            step.nJump = static_cast<int>(open.back());
            script.steps[open.back()].nJump = static_cast<int>(script.steps.size());
            open.pop_back();
        }
        script.steps.push_back(step);
    }
    // When several are open, the innermost one is named.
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

bool InputPlayerFailed() {
    return g_bFailed;
}

// The player keeps a reference to the main window and does not own it, so the window must outlive
// the player.
CInputPlayer::CInputPlayer(CStellaroDlg& dlg, PlayScript script)
    : m_dlg(dlg), m_script(std::move(script)) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);  // a wait lasts no less than it says
    connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
    SetMessageSink(this);
}

// The toolkit's sink goes back in place, so that no later message box is sent to a player that no
// longer exists.
CInputPlayer::~CInputPlayer() {
    SetMessageSink(ToolkitMessageSink());
}

// Nothing runs inside this call; the first step waits until the event loop is running.
void CInputPlayer::Start() {
    m_timer.start(0);
}

// The box is printed whether or not an answer waits, and flushed at once so that it can be read
// while the program is still running. Answers are used first in, first out, so an 'answer' step
// has to come before the step that raises its box. With none queued the real box is shown.
int CInputPlayer::Show(const MessageBoxRequest& request) {
    std::printf("box: %s: %s\n", WideToUtf8(request.caption.c_str()).c_str(),
                WideToUtf8(request.text.c_str()).c_str());
    std::fflush(stdout);
    if (m_answers.empty()) {
        return ToolkitMessageSink()->Show(request);
    }
    const int nAnswer = m_answers.front();
    m_answers.pop_front();
    return nAnswer;
}

void CInputPlayer::Step() {
    if (m_bDone || m_nNext >= m_script.steps.size()) {
        m_bDone = true;
        return;
    }
    const PlayStep& step = m_script.steps[m_nNext];
    // The next step is due once this one has run, even when this one opens
    // a window and runs its own event loop until the window closes.
    m_timer.start(0);
    // Starting the timer again replaces the zero delay set above, so a step that is waiting is
    // polled every 10 ms and does not spin. Run returns true after a failure, which leaves the
    // timer stopped as Fail left it.
    if (!Run(step)) {
        m_timer.start(10);  // come back to this step
    }
}

// Returns false when the step is not finished and must be run again, with m_nNext unchanged; true
// when it is done or has failed.
bool CInputPlayer::Run(const PlayStep& step) {
    // What the user does on the main window itself, which a side window or
    // a message box in front of it keeps from them.
    const bool bOnMainWindow = step.op == PlayOp::View || step.op == PlayOp::Zoom ||
                               step.op == PlayOp::Drag || step.op == PlayOp::Open ||
                               step.op == PlayOp::Reload || step.op == PlayOp::Exit;
    // A reload already under way comes through here at each poll, so it is let past even if a
    // window has come up in the meantime.
    if (bOnMainWindow && !m_bReloading && ActiveWindow() != &m_dlg) {
        Fail(step, "a window is open in front of the main window");
        return true;
    }
    switch (step.op) {
        case PlayOp::Wait:
            ++m_nNext;
            // Replaces the immediate start made in Step, so the next step does not run before the
            // wait is over.
            m_timer.start(step.n[0]);  // the next step when the wait is over
            return true;
        case PlayOp::Ready: {
            const long long now = NowMs();
            // The clock starts at the first poll and is kept over the later ones. It goes back to
            // -1 on success, so that another 'ready' in the script gets its full time.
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
            m_nReadyStartMs = -1;
            std::printf("first sky shown\n");
            std::fflush(stdout);
            ++m_nNext;
            return true;
        }
        case PlayOp::Reload:
            // The first pass starts the reload and later passes only watch for its end;
            // m_bReloading tells them apart.
            if (!m_bReloading) {
                if (!m_dlg.IsEngineRunning()) {
                    Fail(step, "no engine is running to reload");
                    return true;
                }
                m_bReloading = true;
                // The function stands in for the files dialog: it reports a change and returns
                // Accepted without showing a window.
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
            m_bReloading = false;
            ++m_nNext;
            return true;
        default:
            break;
    }

    // Moved on before the action, because an action such as 'open' may run a dialog's event loop
    // and come back here through the timer. That inner call must find the following step, or it
    // would open the same window again.
    ++m_nNext;
    switch (step.op) {
        case PlayOp::View:
            m_dlg.OnCommand(VIEW_COMMANDS[step.n[0]]);
            break;
        case PlayOp::Zoom:
            for (int i = 0; i < step.n[1]; ++i) {
                m_dlg.OnCommand(step.n[0] > 0 ? ID_ZOOM_IN : ID_ZOOM_OUT);
            }
            break;
        case PlayOp::Drag:
            Drag(step);
            break;
        case PlayOp::Open:
            m_dlg.OnCommand(step.n[0]);  // runs until a later step closes it
            break;
        case PlayOp::Menu: {
            QWidget* pWindow = ActiveWindow();
            for (QAction* pAction : pWindow->findChildren<QAction*>()) {
                // Takes the first enabled action with this text and looks no further, so of two
                // items with the same text only one is triggered.
                if (Matches(pAction->text(), step.text) && pAction->isEnabled()) {
                    pAction->trigger();
                    return true;
                }
            }
            Fail(step, "no menu item '" + step.text + "' in the active window");
            break;
        }
        case PlayOp::Button: {
            QWidget* pWindow = ActiveWindow();
            for (QAbstractButton* pButton : pWindow->findChildren<QAbstractButton*>()) {
                // The tooltip is tried too, which lets a script name a button that shows only an
                // icon.
                if ((Matches(pButton->text(), step.text) ||
                     Matches(pButton->toolTip(), step.text)) &&
                    pButton->isVisible() && pButton->isEnabled()) {
                    pButton->click();
                    return true;
                }
            }
            Fail(step, "no button '" + step.text + "' in the active window");
            break;
        }
        case PlayOp::Key: {
            const auto key = static_cast<Qt::Key>(step.n[0]);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QWidget* pWindow = ActiveWindow();
            // The key goes to the window itself and not to the control that has the focus.
            QCoreApplication::sendEvent(pWindow, &press);
            QCoreApplication::sendEvent(pWindow, &release);
            break;
        }
        case PlayOp::Answer:
            // Only queued here; the next message box to come up takes it.
            m_answers.push_back(step.n[0]);
            break;
        case PlayOp::Report:
            Report();
            break;
        // m_nNext already points past the 'repeat', so it is the first step of the body. For
        // "repeat 180s" the rounds are -1 and the deadline is 180000 ms from now.
        case PlayOp::Repeat:
            // A timed loop counts milliseconds left instead of rounds.
            m_loops.push_back({m_nNext, step.n[1] == 1 ? -1 : step.n[0],
                               step.n[1] == 1 ? NowMs() + 1000LL * step.n[0] : 0});
            break;
        case PlayOp::End: {
            if (m_loops.empty()) {
                break;
            }
            Loop& loop = m_loops.back();
            // The body has run once by the time this is reached, so it always runs at least once.
            // "repeat 3" counts down to 2 and 1, going back each time, and stops at 0 after three
            // rounds. A timed loop looks at the clock only here, so a round that has begun is
            // finished even past the deadline.
            const bool bAgain = loop.nRounds < 0 ? NowMs() < loop.nDeadlineMs : --loop.nRounds > 0;
            if (bAgain) {
                m_nNext = loop.nFirst;
            } else {
                m_loops.pop_back();
            }
            break;
        }
        case PlayOp::Exit:
            m_dlg.close();  // the title bar's close button
            break;
        default:
            break;
    }
    return true;
}

// Gives the main window when no modal window is up, so the result is not null.
QWidget* CInputPlayer::ActiveWindow() const {
    QWidget* pModal = QApplication::activeModalWidget();
    return pModal != nullptr ? pModal : &m_dlg;
}

void CInputPlayer::Drag(const PlayStep& step) {
    auto send = [this](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(p), QPointF(m_dlg.mapToGlobal(p)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&m_dlg, &event);
    };
    const QPoint from(step.n[0], step.n[1]);
    const QPoint to(step.n[2], step.n[3]);
    const int nSteps = step.n[4];
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= nSteps; ++i) {
        // Each point is worked out from the start, so rounding does not add up. From (0,0) to
        // (100,50) in five steps the moves go to (20,10), (40,20) and so on, and the last lands
        // exactly on the end point.
        send(QEvent::MouseMove, from + (to - from) * i / nSteps, Qt::LeftButton);
    }
    // Qt reports the buttons still held after the event, so the release carries none.
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void CInputPlayer::Fail(const PlayStep& step, const std::string& message) {
    std::fprintf(stderr, "stellaro: play: line %d: %s\n", step.nLine, message.c_str());
    g_bFailed = true;
    // Set before the windows are closed, so a step that still comes due while they close does
    // nothing.
    m_bDone = true;
    m_timer.stop();
    CloseAll();
}

void CInputPlayer::CloseAll() {
    // The open windows one at a time, each left to end its own loop, then
    // the main window without saving.
    auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (pDialog != nullptr && pDialog != &m_dlg) {
        pDialog->done(QDialog::Rejected);
        // The dialog's loop can end only after this call has returned. The next round then sees
        // the window that was behind it, until no dialog is left and the main window is cancelled.
        QTimer::singleShot(0, this, [this] { CloseAll(); });
        return;
    }
    m_dlg.OnCancel();
}

// Writes the state as one line of name=value fields, so that a script's result can be compared as
// text.
void CInputPlayer::Report() const {
    std::string line = "report: view=" + std::to_string(m_dlg.CurrentView());
    // Each view's zoom and pan, in the views' order; the Horizon view's pan
    // is its azimuth.
    static const char* const kNames[SKY_VIEW_COUNT] = {"equatorial", "north", "south", "sky",
                                                       "horizon"};
    for (int i = 0; i < SKY_VIEW_COUNT; ++i) {
        // The function is called with the renderer in its own type, so the test on CHorizonView is
        // settled at compile time and each branch is built only for views that have its members.
        WithSkyRenderer(static_cast<SkyView>(i), [&line, i](const auto& view) {
            char text[96];
            if constexpr (std::is_same_v<std::decay_t<decltype(view)>, CHorizonView>) {
                std::snprintf(text, sizeof(text), " %s=%d azimuth=%.4f", kNames[i], view.m_nZoom,
                              view.m_dViewAzimuth / sky::RAD_PER_DEG);
            } else {
                std::snprintf(text, sizeof(text), " %s=%d:%.0f,%.0f", kNames[i], view.m_nZoom,
                              view.m_dPanX, view.m_dPanY);
            }
            line += text;
        });
    }
    line += " scales=";
    // One digit for each scale, in the order of the settings array.
    for (const int bOn : g_settings.m_bScales) {
        line += bOn != 0 ? '1' : '0';
    }
    line += " realtime=" + std::to_string(g_settings.m_bRealTime.load());
    line += " threshold=" + std::to_string(g_projEquatorial.m_nThreshold);
    // Tables that are not loaded leave their fields out, so the line gets shorter and does not
    // show zeros for them.
    if (g_pConstellations != nullptr) {
        line += " names=" + std::to_string(g_pConstellations->m_bShowNames);
        line += " zodiac=" + std::to_string(g_pConstellations->m_bShowZodiacSymbols);
        line += " constellations=" + std::to_string(g_pConstellations->EntryCount());
    }
    if (g_pNamedObjects != nullptr) {
        line += " objectnames=" + std::to_string(g_pNamedObjects->m_bShowObjectNames);
        line += " marks=" + std::to_string(g_pNamedObjects->m_bShowObjectMarks);
    }
    // The two star counts are written as a pair, north then south, and only when both tables are
    // there.
    if (g_pNorthStars != nullptr && g_pSouthStars != nullptr) {
        line += " stars=" + std::to_string(g_pNorthStars->RecordCount()) + "," +
                std::to_string(g_pSouthStars->RecordCount());
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}
