#include "platform/qt/nightvision.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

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
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(pWindow->rect());
        raise();
        show();
    }

  protected:
    void paintEvent(QPaintEvent* pEvent) override {
        (void)pEvent;
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(rect(), QColor(255, 0, 0));
    }
};

CVeil* VeilOf(QWidget* pWindow) {
    for (QObject* pChild : pWindow->children()) {
        if (pChild->objectName() == QLatin1String(VEIL_NAME)) {
            return static_cast<CVeil*>(pChild);
        }
    }
    return nullptr;
}

void Veil(QWidget* pWindow) {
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
        pWindow->update();
        return;
    }
    if (pVeil != nullptr) {
        pVeil->setGeometry(pWindow->rect());
        pVeil->raise();
    }
}

// Every window as it shows, grows or gains a child keeps its veil on top.
class CNightFilter : public QObject {
  protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        auto* pWidget = qobject_cast<QWidget*>(pObject);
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
        return false;
    }
};

}  // namespace

void SetNightVision(bool bOn) {
    // The filter watches the windows only while night vision is on.
    static CNightFilter* s_pFilter = nullptr;
    g_bNight = bOn;
    if (bOn && s_pFilter == nullptr && qApp != nullptr) {
        s_pFilter = new CNightFilter;
        qApp->installEventFilter(s_pFilter);
    } else if (!bOn && s_pFilter != nullptr) {
        qApp->removeEventFilter(s_pFilter);
        delete s_pFilter;
        s_pFilter = nullptr;
    }
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        Veil(pWindow);
    }
}

bool NightVision() {
    return g_bNight;
}
