/*
 * Turns the program's windows red by laying a multiplying child widget over each and by swapping
 * palettes and the pointer. SetNightVision sets g_bNight, then installs or removes an
 * application-wide event filter, changes the colours and visits the windows already there. The
 * filter catches windows that show, resize or gain a child later. Both paths end in Veil, which
 * reads g_bNight to make, refit or delete the cover. The state is plain statics without locks, so
 * calls belong on the toolkit's own thread.
 */
#include "platform/qt/nightvision.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QToolTip>
#include <QWidget>

#include <iterator>

#include "platform/qt/qtbridge.h"

namespace {

constexpr char VEIL_NAME[] = "nightVisionVeil";

bool g_bNight = false;

// Over the whole of its window, above every other child: multiplies what
// lies under it by pure red.
class CVeil : public QWidget {
  public:
    explicit CVeil(QWidget* pWindow) : QWidget(pWindow) {
        setObjectName(QString::fromLatin1(VEIL_NAME));
        // Clicks and moves pass through to the controls beneath, and no background is filled in
        // that would hide them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(pWindow->rect());
        raise();
        // A child made after its window is already visible stays hidden until it is shown
        // explicitly.
        show();
    }

  protected:
    void paintEvent(QPaintEvent* pEvent) override {
        (void)pEvent;
        QPainter painter(this);
        // Multiply scales each channel by the fill's: red by 255/255, green and blue by 0, so
        // (200, 180, 90) becomes (200, 0, 0).
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(rect(), QColor(255, 0, 0));
    }
};

// Finds the veil by object name among the window's direct children. The static_cast relies on no
// other child bearing that name.
CVeil* VeilOf(QWidget* pWindow) {
    for (QObject* pChild : pWindow->children()) {
        if (pChild->objectName() == QLatin1String(VEIL_NAME)) {
            return static_cast<CVeil*>(pChild);
        }
    }
    return nullptr;
}

void Veil(QWidget* pWindow) {
    // The QWidget constructor sends ChildAdded to the window at once, and the filter calls Veil
    // again before the new veil has its name. VeilOf would not find it, and veils would be made
    // without end.
    static bool s_bMaking = false;  // the veil's own arrival is a child added
    if (s_bMaking) {
        return;
    }
    CVeil* pVeil = VeilOf(pWindow);
    if (g_bNight && pVeil == nullptr) {
        s_bMaking = true;
        pVeil = new CVeil(pWindow);
        s_bMaking = false;
    }
    if (!g_bNight && pVeil != nullptr) {
        delete pVeil;
        // The pixels stay red until the window paints itself again.
        pWindow->update();
        return;
    }
    if (pVeil != nullptr) {
        // A veil that exists may be too small after a resize, or lie below a child just added,
        // since new children go on top.
        pVeil->setGeometry(pWindow->rect());
        pVeil->raise();
    }
}

// Every window as it shows, grows or gains a child keeps its veil on top.
class CNightFilter : public QObject {
  protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        auto* pWidget = qobject_cast<QWidget*>(pObject);
        // Installed on the application, the filter sees the events of every object; those of child
        // widgets and other objects are passed over.
        if (pWidget != nullptr && pWidget->isWindow() &&
            pWidget->objectName() != QLatin1String(VEIL_NAME)) {
            // The event may have been posted by another thread: the hand-off
            // before it is looked at, as every receiver of posted events does.
            CMessageEvent::SeePostedEvents();
            switch (pEvent->type()) {
                case QEvent::Show:
                case QEvent::Resize:
                case QEvent::ChildAdded:
                    Veil(pWidget);
                    break;
                default:
                    break;
            }
        }
        // False lets the event go on to its receiver; the filter just watches.
        return false;
    }
};

constexpr char TOOLKIT_PALETTE[] = "stellaroToolkitPalette";

// An arrow pointer in red with a black edge, for the dark.
QCursor RedPointer() {
    QPixmap picture(16, 24);
    // A new pixmap's contents are undefined, so it is cleared before the arrow is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPoint arrow[] = {{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}};
    painter.setPen(Qt::black);
    painter.setBrush(QColor(200, 0, 0));
    painter.drawPolygon(arrow, static_cast<int>(std::size(arrow)));
    painter.end();
    // The hot spot (0, 0) is the arrow's tip, the polygon's first point.
    return QCursor(picture, 0, 0);
}

// Reaches the widgets marked by UseToolkitPalette and leaves the others alone. Walking the live
// widgets means that no list has to be kept as they come and go.
void ApplyToolkitPalettes() {
    const QPalette palette = ToolkitPalette();
    for (QWidget* pWidget : QApplication::allWidgets()) {
        if (pWidget->property(TOOLKIT_PALETTE).toBool()) {
            pWidget->setPalette(palette);
        }
    }
    QToolTip::setPalette(palette);
}

}  // namespace

// Every colour set here has zero green and blue, so the veil's multiplication leaves it unchanged:
// (32, 0, 0) stays (32, 0, 0). Active and Inactive are alike, so a window does not change colour
// when it loses the focus.
QPalette NightPalette() {
    QPalette palette;
    const QColor text(255, 0, 0);
    const QColor fill(32, 0, 0);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::black);
        palette.setColor(group, QPalette::AlternateBase, fill);
        palette.setColor(group, QPalette::ToolTipBase, Qt::black);
        palette.setColor(group, QPalette::Button, fill);
        palette.setColor(group, QPalette::Highlight, QColor(64, 0, 0));
        palette.setColor(group, QPalette::Light, QColor(96, 0, 0));
        palette.setColor(group, QPalette::Midlight, QColor(64, 0, 0));
        palette.setColor(group, QPalette::Mid, QColor(48, 0, 0));
        palette.setColor(group, QPalette::Dark, QColor(24, 0, 0));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
              QPalette::BrightText, QPalette::HighlightedText, QPalette::PlaceholderText,
              QPalette::Link}) {
            palette.setColor(group, role, text);
        }
    }
    // Disabled texts dimmer, still readable.
    palette.setColor(QPalette::Disabled, QPalette::Window, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::Base, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::Button, fill);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, QColor(176, 0, 0));
    }
    return palette;
}

QPalette ToolkitPalette() {
    // By day the style is asked rather than the application's palette, so a marked widget does not
    // follow a palette the program has set for itself.
    return g_bNight ? NightPalette() : QApplication::style()->standardPalette();
}

void UseToolkitPalette(QWidget* pWidget) {
    pWidget->setProperty(TOOLKIT_PALETTE, true);
    pWidget->setPalette(ToolkitPalette());
}

// Repeating a call with the same value is harmless, since the filter, palette and pointer each
// remember whether they are in place. Without an application object these three are left for a
// later call.
void SetNightVision(bool bOn) {
    // The filter watches the windows only while night vision is on.
    static CNightFilter* s_pFilter = nullptr;
    // Set before anything else, because ToolkitPalette and Veil read it further down.
    g_bNight = bOn;
    if (bOn && s_pFilter == nullptr && qApp != nullptr) {
        s_pFilter = new CNightFilter;
        qApp->installEventFilter(s_pFilter);
    } else if (!bOn && s_pFilter != nullptr) {
        qApp->removeEventFilter(s_pFilter);
        delete s_pFilter;
        s_pFilter = nullptr;
    }
    if (qApp != nullptr) {
        // The program's palette dark red at night, as it was by day after.
        static QPalette s_day;
        static bool s_bNightPalette = false;
        // The day palette is saved on the change alone; a second "on" would otherwise save the
        // night palette as the one to restore.
        if (bOn && !s_bNightPalette) {
            s_day = QApplication::palette();
            QApplication::setPalette(NightPalette());
            s_bNightPalette = true;
        } else if (!bOn && s_bNightPalette) {
            QApplication::setPalette(s_day);
            s_bNightPalette = false;
        }
        ApplyToolkitPalettes();
        // A pointer of its own in the dark; the system's again by day.
        static bool s_bPointer = false;
        // Override cursors form a stack, so each one set needs one restore. The flag keeps it to
        // one, and a repeated "on" leaves no red pointer behind by day.
        if (bOn && !s_bPointer) {
            QApplication::setOverrideCursor(RedPointer());
            s_bPointer = true;
        } else if (!bOn && s_bPointer) {
            QApplication::restoreOverrideCursor();
            s_bPointer = false;
        }
    }
    // Windows already open may send no event for the filter to catch, so they are visited here;
    // when switching off, this same pass deletes their veils.
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        Veil(pWindow);
    }
}

bool NightVision() {
    return g_bNight;
}
