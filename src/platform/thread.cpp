/*
 * Wraps a pthread and its message queue in one object. Start creates the object and the thread,
 * Trampoline notes the object in a thread-local pointer, runs the entry and keeps its result, and
 * Join or the destructor collects the thread. Posting goes through the object, while the peek and
 * wait functions find the calling thread's own queue through that pointer and return false on a
 * thread not started here.
 */
#include "platform/thread.h"

#include <pthread.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <ctime>

#include <atomic>

namespace {

thread_local CPlatformThread* t_pCurrent = nullptr;
std::atomic<int> g_nFailStarts{0};

}  // namespace

CPlatformThread::CPlatformThread(Entry entry, void* pParam, int nNice)
    : m_entry(entry), m_pParam(pParam), m_nNice(nNice) {}

CPlatformThread* CPlatformThread::Start(Entry entry, void* pParam, int nNice,
                                        std::size_t nStackBytes) {
    // Takes one off the failure count, if there is any, without a lock. A failed exchange reloads
    // nFail, so two starts racing for a count of 1 end with one refused and the other going on
    // with 0.
    int nFail = g_nFailStarts.load();
    while (nFail > 0 && !g_nFailStarts.compare_exchange_weak(nFail, nFail - 1)) {
    }
    if (nFail > 0) {
        return nullptr;
    }
    auto* pThread = new CPlatformThread(entry, pParam, nNice);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (nStackBytes != 0) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        nStackBytes *= 8;  // instrumented code needs far more stack
#endif
        // pthread_attr_setstacksize refuses a size below this minimum, which would leave the
        // default stack in place.
        const std::size_t nMinimum = PTHREAD_STACK_MIN;
        (void)pthread_attr_setstacksize(&attributes, std::max(nStackBytes, nMinimum));
    }
    pthread_t hThread;
    const int nError = pthread_create(&hThread, &attributes, &CPlatformThread::Trampoline, pThread);
    pthread_attr_destroy(&attributes);
    if (nError != 0) {
        pThread->m_bJoined = true;  // nothing to join
        delete pThread;
        return nullptr;
    }
    // The new thread may already be running by now, so Trampoline does without m_hThread.
    pThread->m_hThread = hThread;
    return pThread;
}

void* CPlatformThread::Trampoline(void* pSelf) {
    auto* pThread = static_cast<CPlatformThread*>(pSelf);
    t_pCurrent = pThread;
    // A per-thread nice value: on Linux, PRIO_PROCESS with a thread id names
    // one thread. Lowering priority always succeeds; a failure is harmless.
    if (pThread->m_nNice != 0) {
        (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), pThread->m_nNice);
    }
    pThread->m_nResult = pThread->m_entry(pThread->m_pParam);
    // Stored after the result and with release order: whoever sees IsRunning() false also sees the
    // final m_nResult.
    pThread->m_bRunning.store(false, std::memory_order_release);
    return nullptr;
}

CPlatformThread::~CPlatformThread() {
    // The thread works on this object's members, so it has to end before they are destroyed.
    Join();
}

unsigned CPlatformThread::Join() {
    if (!m_bJoined) {
        pthread_join(static_cast<pthread_t>(m_hThread), nullptr);
        m_bJoined = true;
    }
    return m_nResult;
}

bool CPlatformThread::PostThreadMessage(unsigned code, std::uintptr_t wParam,
                                        std::intptr_t lParam) {
    return m_queue.Post(Message{code, wParam, lParam});
}

double CPlatformThread::CpuSeconds() const {
    clockid_t clock;
    timespec ts{};
    // A joined thread's handle is no longer valid, so the flag is tested before the handle is
    // used.
    if (m_bJoined || pthread_getcpuclockid(static_cast<pthread_t>(m_hThread), &clock) != 0 ||
        clock_gettime(clock, &ts) != 0) {
        return 0;
    }
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void CPlatformThread::FailNextStartsForTest(int nCount) {
    g_nFailStarts.store(nCount);
}

bool PeekThreadMessage(unsigned first, unsigned last, Message* out) {
    if (t_pCurrent == nullptr) {
        return false;
    }
    return t_pCurrent->Queue().TakeInRange(first, last, out);
}

bool WaitThreadMessage(std::chrono::steady_clock::time_point deadline, unsigned first,
                       unsigned last) {
    if (t_pCurrent == nullptr) {
        return false;
    }
    return t_pCurrent->Queue().WaitUntil(deadline, first, last);
}

void YieldThread() {
    sched_yield();
}

CPlatformThread* CurrentPlatformThread() {
    return t_pCurrent;
}
