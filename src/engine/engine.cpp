/*
 * Owns the schedule thread and turns its owner's calls into messages posted to that thread's
 * queue. A non-null m_pThread means started and not yet reaped; without one, requests are dropped.
 */
#include "engine/engine.h"

#include "engine/enginemessages.h"
#include "engine/schedulethread.h"
#include "platform/thread.h"

Engine::Engine(const SkyObjects& sky, WindowHandle hTarget) : m_start{sky, hTarget} {}

Engine::~Engine() {
    Stop();
}

bool Engine::Start(int nCyclePeriodMs) {
    if (m_pThread != nullptr) {
        return true;
    }
    // Set before the start, because the thread reads m_start through the pointer it is given.
    m_start.nCyclePeriodMs = nCyclePeriodMs;
    m_pThread = CPlatformThread::Start(&ScheduleThreadProc, &m_start, THREAD_NICE_SCHEDULE);
    return m_pThread != nullptr;
}

void Engine::RequestStop() {
    if (m_pThread != nullptr) {
        m_pThread->PostThreadMessage(ENGINE_QUIT);
    }
}

void Engine::Refresh() {
    if (m_pThread != nullptr) {
        m_pThread->PostThreadMessage(ENGINE_REFRESH);
    }
}

void Engine::Resize() {
    if (m_pThread != nullptr) {
        m_pThread->PostThreadMessage(ENGINE_RESIZE);
    }
}

void Engine::Silence() {
    if (m_pThread != nullptr) {
        m_pThread->PostThreadMessage(ENGINE_TARGET, 0);
    }
}

void Engine::Resume() {
    if (m_pThread != nullptr) {
        m_pThread->PostThreadMessage(ENGINE_TARGET, WindowToParam(m_start.hTarget));
    }
}

void Engine::Reap() {
    if (m_pThread != nullptr) {
        // The thread's loop ends only on ENGINE_QUIT, so that must be posted before this wait.
        // Clearing the pointer afterwards lets Start run again.
        m_pThread->Join();
        delete m_pThread;
        m_pThread = nullptr;
    }
}

void Engine::Stop() {
    RequestStop();
    Reap();
}
