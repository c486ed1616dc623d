/*
 * Unpacks the message event that carries an engine report, tells m_target that the report has left
 * the queue, and emits the one signal chosen for its code. Events of other types go on to QObject,
 * and a code without a case is taken and dropped.
 */
#include "app/enginerelay.h"

#include "engine/enginemessages.h"

// The listed codes are the ones that may wait once at most; first cycle, refresh and quit are left
// out.
EngineRelay::EngineRelay(QObject* pParent)
    : QObject(pParent),
      m_target(this,
               {ENGINE_PLANETS_READY, ENGINE_SKY_READY, ENGINE_HORIZON_READY, ENGINE_UNCHANGED}) {}

bool EngineRelay::event(QEvent* pEvent) {
    CMessageEvent::SeePostedEvents();
    if (pEvent->type() != MessageEventType()) {
        return QObject::event(pEvent);
    }
    const unsigned code = static_cast<CMessageEvent*>(pEvent)->Msg().code;
    m_target.Taken(code);  // before the handling: a newer one queues again
    switch (code) {
        case ENGINE_FIRST_CYCLE:
            emit firstCycle();
            break;
        case ENGINE_REFRESH:
            emit cycleRestarted();
            break;
        case ENGINE_PLANETS_READY:
            emit planetsReady();
            break;
        case ENGINE_SKY_READY:
            emit viewReady(SkyView::Sky);
            break;
        case ENGINE_HORIZON_READY:
            emit viewReady(SkyView::Horizon);
            break;
        case ENGINE_UNCHANGED:
            emit skyUnchanged();
            break;
        case ENGINE_QUIT:
            emit stopped();
            break;
        default:
            break;
    }
    return true;
}
