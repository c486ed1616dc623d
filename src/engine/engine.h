#pragma once
// The engine as its owner sees it: the schedule thread (schedulethread.h)
// started on a set of objects, and the requests it takes. The thread reports
// to its target window (enginemessages.h); its stop report, ENGINE_QUIT, is
// its last act, after which Reap releases it.

#include "engine/skyobjects.h"
#include "platform/messages.h"

class CPlatformThread;

class Engine {
  public:
    // An engine on the objects, reporting to hTarget once started. Both must
    // outlive every thread it starts.
    Engine(const SkyObjects& sky, WindowHandle hTarget);
    // Stops a running thread and waits for it.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Starts the thread with the cycle period; false when no thread could be
    // started. Does nothing while one runs.
    bool Start(int nCyclePeriodMs);
    // A thread has been started and not yet reaped.
    bool IsRunning() const { return m_pThread != nullptr; }
    // The running thread, or none.
    const CPlatformThread* Thread() const { return m_pThread; }

    // The requests; each does nothing without a running thread.
    // Asks the thread to stop: its stop report is its last act.
    void RequestStop();
    // Starts the cycle again from the clock, and reports ENGINE_REFRESH.
    void Refresh();
    // Projects every view again at the buffers' requested sizes, then as Refresh.
    void Resize();
    // The window the reports go to from now on; none silences the engine,
    // which holds its reports until a target is set again.
    void Silence();
    void Resume();

    // After the stop report: waits for the thread to end and releases it.
    void Reap();
    // RequestStop and Reap at once, for an owner that will not wait for the
    // report.
    void Stop();

  private:
    ScheduleStart m_start;
    CPlatformThread* m_pThread = nullptr;
};
