#include "platform/qt/qtbridge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <algorithm>
#include <atomic>

#include "platform/messagebox.h"
#include "platform/qt/nightvision.h"
#include "platform/qt/screenfit.h"

QString ToQString(const wchar_t* text) {
    return text != nullptr ? QString::fromWCharArray(text) : QString();
}

std::wstring FromQString(const QString& text) {
    return text.toStdWString();
}

QEvent::Type MessageEventType() {
    static const auto s_type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return s_type;
}

namespace {

// Counts the events made for posting; see CMessageEvent::SeePostedEvents.
std::atomic<unsigned> g_nPostedEvents{0};

}  // namespace

CMessageEvent::CMessageEvent(const Message& msg) : QEvent(MessageEventType()), m_msg(msg) {}

CMessageEvent::~CMessageEvent() {
    SeePostedEvents();  // the toolkit deletes a posted event on the receiver's thread
}

void CMessageEvent::SeePostedEvents() {
    (void)g_nPostedEvents.load(std::memory_order_acquire);
}

CWindowTarget::CWindowTarget(QObject* pReceiver, std::initializer_list<unsigned> coalesced)
    : m_pReceiver(pReceiver) {
    for (const unsigned code : coalesced) {
        if (m_nCoalesced < MAX_COALESCED) {
            m_coalesced[m_nCoalesced++] = code;
        }
    }
}

std::atomic<bool>* CWindowTarget::PendingFlag(unsigned code) {
    for (int i = 0; i < m_nCoalesced; ++i) {
        if (m_coalesced[i] == code) {
            return &m_bPending[i];
        }
    }
    return nullptr;
}

void CWindowTarget::Taken(unsigned code) {
    if (std::atomic<bool>* pPending = PendingFlag(code)) {
        pPending->store(false, std::memory_order_release);
    }
}

bool CWindowTarget::Post(const Message& msg) {
    if (m_pReceiver == nullptr) {
        return false;
    }
    std::atomic<bool>* pPending = PendingFlag(msg.code);
    if (pPending != nullptr && pPending->exchange(true, std::memory_order_acq_rel)) {
        return true;  // one is queued already and will draw from the newest data
    }
    auto* pEvent = new CMessageEvent(msg);
    g_nPostedEvents.fetch_add(1, std::memory_order_release);  // the event is whole
    QCoreApplication::postEvent(m_pReceiver, pEvent);
    return true;
}

namespace {

class CToolkitMessageSink : public IMessageSink {
  public:
    int Show(const MessageBoxRequest& request) override {
        QMessageBox box;
        // Message boxes keep the style's own colours by day, whatever the
        // windows use, and night vision's at night.
        UseToolkitPalette(&box);
        box.setWindowTitle(QString::fromStdWString(request.caption));
        box.setText(QString::fromStdWString(request.text));
        switch (request.flags & MB_ICONMASK) {
            case MB_ICONSTOP:
                box.setIcon(QMessageBox::Critical);
                break;
            case MB_ICONEXCLAMATION:
                box.setIcon(QMessageBox::Warning);
                break;
            case MB_ICONQUESTION:
                box.setIcon(QMessageBox::Question);
                break;
            default:
                box.setIcon(QMessageBox::NoIcon);
                break;
        }
        switch (request.flags & MB_BUTTONMASK) {
            case MB_OKCANCEL:
                box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
                box.setDefaultButton(QMessageBox::Ok);
                break;
            case MB_YESNO:
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
                box.setDefaultButton(QMessageBox::Yes);
                break;
            default:
                box.setStandardButtons(QMessageBox::Ok);
                break;
        }
        // The box wraps a long text to its own width limit only as it is
        // shown; measured before that, it would ask for the whole text on
        // one line. Wrapped now, its size is about what it will take.
        if (auto* pLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            pLabel->setWordWrap(true);
        }
        // A long text on a small screen takes the screen's width and
        // scrolls, its buttons within reach.
        const QSize room = DialogRoom(box);
        if (box.sizeHint().height() > room.height()) {
            box.setStyleSheet(
                QStringLiteral("QLabel { min-width: %1px; }").arg(std::max(room.width() - 48, 80)));
        }
        const int nExecuted = ExecFitting(box, room);
        QAbstractButton* pClicked = box.clickedButton();
        switch (pClicked != nullptr ? box.standardButton(pClicked) : nExecuted) {
            case QMessageBox::Ok:
                return IDOK;
            case QMessageBox::Yes:
                return IDYES;
            case QMessageBox::No:
                return IDNO;
            default:
                return IDCANCEL;
        }
    }
};

}  // namespace

IMessageSink* ToolkitMessageSink() {
    static CToolkitMessageSink s_sink;
    return &s_sink;
}

void InstallToolkitMessageSink() {
    SetMessageSink(ToolkitMessageSink());
}

QImage LoadBitmapResource(int nId) {
    QImage image(QStringLiteral(":/bitmaps/%1.png").arg(nId));
    if (image.isNull()) {
        image = QImage(QStringLiteral(":/bitmaps/%1.pbm").arg(nId));
    }
    return image;
}

QIcon LoadIconResource(int nId) {
    return QIcon(QStringLiteral(":/icons/%1.png").arg(nId));
}

void PrepareToolkitEnvironment() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
}
