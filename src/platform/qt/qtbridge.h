#pragma once
// The toolkit's side of the platform layer: texts, posted window messages,
// message boxes and bitmap resources.

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QString>
#include <atomic>
#include <initializer_list>
#include <string>

#include "platform/messages.h"

class QObject;

// Settles what the toolkit reads from the environment as it starts; called
// before the application object is made. On an X display the window's
// pictures go through the connection rather than shared memory (unless the
// user set QT_XCB_NO_MITSHM): with shared memory each paint of a region
// painted before waits for the server to answer, so the activity
// indicator's few rows each second would wake the program's interface and
// connection threads and the server twice over. At the window's size the
// copy costs less than that wait.
void PrepareToolkitEnvironment();

// Wide texts to and from the toolkit's strings.
QString ToQString(const wchar_t* text);
std::wstring FromQString(const QString& text);

// A posted message as it reaches a window: an event of MessageEventType().
//
// The toolkit's event queue hands the event from the posting thread to the
// receiver's with a lock of its own; SeePostedEvents makes that hand-off
// explicit in the program's own code (a release by the poster, an acquire
// by the receiver), so that a race detector, which cannot look inside the
// toolkit, sees it too. A receiver calls it before it looks at an event.
class CMessageEvent : public QEvent {
  public:
    explicit CMessageEvent(const Message& msg);
    ~CMessageEvent() override;
    CMessageEvent(const CMessageEvent&) = delete;
    CMessageEvent& operator=(const CMessageEvent&) = delete;
    const Message& Msg() const { return m_msg; }
    static void SeePostedEvents();

  private:
    Message m_msg;
};

QEvent::Type MessageEventType();

// The window handle of a toolkit object: messages posted to it from any
// thread arrive as CMessageEvents on the object's own thread. The receiver
// must outlive every thread that may post to this target.
//
// Codes named as coalesced (notifications that only say "draw again") wait
// in the queue once at most: while one is queued and not yet taken, a new
// post of the same code is dropped, since the queued one will draw from the
// newest data anyway. A sender faster than the window then cannot grow the
// queue. The receiver calls Taken(code) before it handles such a message.
class CWindowTarget : public CMessageTarget {
  public:
    static constexpr int MAX_COALESCED = 4;

    explicit CWindowTarget(QObject* pReceiver, std::initializer_list<unsigned> coalesced = {});
    bool Post(const Message& msg) override;
    void Taken(unsigned code);

  private:
    std::atomic<bool>* PendingFlag(unsigned code);

    QObject* m_pReceiver;
    unsigned m_coalesced[MAX_COALESCED] = {};
    int m_nCoalesced = 0;
    std::atomic<bool> m_bPending[MAX_COALESCED] = {};
};

// Shows the program's message boxes with the toolkit; installed at start.
class IMessageSink;
IMessageSink* ToolkitMessageSink();
void InstallToolkitMessageSink();

// Bitmap resources by id (monochrome ones come as 1-bit images). A null
// image when the id is unknown.
QImage LoadBitmapResource(int nId);
QIcon LoadIconResource(int nId);

constexpr int IDB_STARTUP_PORTRAIT = 153;   // 240 x 268 start-up picture
constexpr int IDB_STARTUP_LANDSCAPE = 200;  // 320 x 188 start-up picture
constexpr int IDI_STELLARO = 128;           // the program's icon
constexpr int IDB_MENU_TOOLBAR = 132;       // two 16 x 16 images: zoom in, zoom out
