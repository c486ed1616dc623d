#pragma once
// Platform threads with their own message queues.
//
// A thread is started with an entry, a parameter and a priority. Priorities
// are per-thread nice values on Linux: the user interface runs at 0, the GPS
// thread at THREAD_NICE_GPS, the schedule thread at THREAD_NICE_SCHEDULE, so
// the schedule thread always comes last.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/threadqueue.h"

constexpr int THREAD_NICE_UI = 0;
constexpr int THREAD_NICE_GPS = 5;
constexpr int THREAD_NICE_SCHEDULE = 10;

class CPlatformThread {
  public:
    using Entry = unsigned (*)(void* pParam);

    // Starts a thread running entry(pParam) at the given nice value, with a
    // stack of nStackBytes (0: the default stack). Returns nullptr when no
    // thread could be started.
    static CPlatformThread* Start(Entry entry, void* pParam, int nNice,
                                  std::size_t nStackBytes = 0);

    // Waits for the thread to end (if it has not been joined yet) and frees it.
    ~CPlatformThread();
    CPlatformThread(const CPlatformThread&) = delete;
    CPlatformThread& operator=(const CPlatformThread&) = delete;

    // Posts a message to the thread's queue; false when the queue is full.
    bool PostThreadMessage(unsigned code, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

    // Waits for the thread to end; returns the entry's result.
    unsigned Join();

    // True until the entry has returned.
    bool IsRunning() const { return m_bRunning.load(std::memory_order_acquire); }

    CThreadQueue& Queue() { return m_queue; }

    // The processor time the thread has used, in seconds (0 once it has been joined).
    double CpuSeconds() const;

    // Stands in for thread creation failing, so that tests can reach the
    // program's "cannot start a thread" paths. Off by default.
    static void FailNextStartsForTest(int nCount);

  private:
    CPlatformThread(Entry entry, void* pParam, int nNice);
    static void* Trampoline(void* pSelf);

    Entry m_entry;
    void* m_pParam;
    int m_nNice;
    unsigned long m_hThread = 0;  // pthread_t
    bool m_bJoined = false;
    unsigned m_nResult = 0;
    std::atomic<bool> m_bRunning{true};
    CThreadQueue m_queue;
};

// Takes the oldest message with a code in [first, last] from the calling
// thread's own queue without waiting. False when there is none, or when the
// calling thread was not started by CPlatformThread.
bool PeekThreadMessage(unsigned first, unsigned last, Message* out);

// Waits on the calling thread's queue until a message with a code in
// [first, last] is queued or the deadline passes. Returns at once when the
// thread has no queue.
bool WaitThreadMessage(std::chrono::steady_clock::time_point deadline, unsigned first,
                       unsigned last);

// Lets any other ready thread run (a zero-length sleep).
void YieldThread();

// The calling thread's platform thread object, or nullptr.
CPlatformThread* CurrentPlatformThread();
