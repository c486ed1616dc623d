#pragma once
// The engine's reports as Qt signals. The schedule thread posts its reports
// to Handle(); they arrive on the user-interface thread and leave as the
// signals below, to be connected to the main window's slots.
//
// The redraw reports (planets, Sky, Horizon, unchanged) wait in the queue
// once at most: a newer one is dropped while one waits, since the waiting one
// will draw from the newest data anyway.

#include <QObject>

#include "platform/messages.h"
#include "platform/qt/qtbridge.h"
#include "projection/skyprojection.h"

class EngineRelay : public QObject {
    Q_OBJECT

  public:
    explicit EngineRelay(QObject* pParent = nullptr);
    // What the engine posts to; it must not outlive this relay.
    WindowHandle Handle() { return &m_target; }

  signals:
    // The first cycle after the engine started is complete.
    void firstCycle();
    // A refresh request restarted the cycle and its first steps are done.
    void cycleRestarted();
    // The Sun, Moon and planets were recomputed (once a cycle).
    void planetsReady();
    // A view that follows the observer (Sky, Horizon) has a new pass.
    void viewReady(SkyView view);
    // A cycle found the moment and place of the last one and changed nothing.
    void skyUnchanged();
    // The engine has stopped: its thread touches nothing shared any more.
    void stopped();

  protected:
    bool event(QEvent* pEvent) override;

  private:
    CWindowTarget m_target;
};
