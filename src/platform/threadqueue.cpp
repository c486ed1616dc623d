/*
 * Keeps messages in arrival order in a ring guarded by one mutex. Post adds at the back and
 * signals, WaitUntil sleeps until a matching message is there but leaves it queued, and
 * TakeInRange is what removes it.
 */
#include "platform/threadqueue.h"

bool CThreadQueue::Post(const Message& msg) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_nCount == QUEUE_CAPACITY) {
            return false;
        }
        m_ring[(m_nFirst + m_nCount) % QUEUE_CAPACITY] = msg;
        ++m_nCount;
    }
    // All waiters are woken because each may wait for a different range of codes.
    m_arrived.notify_all();
    return true;
}

bool CThreadQueue::TakeInRange(unsigned first, unsigned last, Message* out) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (std::size_t i = 0; i < m_nCount; ++i) {
        const std::size_t at = (m_nFirst + i) % QUEUE_CAPACITY;
        const unsigned code = m_ring[at].code;
        if (code < first || code > last) {
            continue;
        }
        *out = m_ring[at];
        // Close the gap: shift the younger messages one place towards the front.
        for (std::size_t j = i; j + 1 < m_nCount; ++j) {
            m_ring[(m_nFirst + j) % QUEUE_CAPACITY] = m_ring[(m_nFirst + j + 1) % QUEUE_CAPACITY];
        }
        // Slot m_nFirst holds the oldest message again, even when the one taken was the oldest.
        --m_nCount;
        return true;
    }
    return false;
}

// The caller must hold m_lock; WaitUntil's predicate runs with it held.
bool CThreadQueue::HasInRange(unsigned first, unsigned last) const {
    for (std::size_t i = 0; i < m_nCount; ++i) {
        const unsigned code = m_ring[(m_nFirst + i) % QUEUE_CAPACITY].code;
        if (code >= first && code <= last) {
            return true;
        }
    }
    return false;
}

bool CThreadQueue::WaitUntil(std::chrono::steady_clock::time_point deadline, unsigned first,
                             unsigned last) {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_arrived.wait_until(guard, deadline,
                                [this, first, last] { return HasInRange(first, last); });
}

std::size_t CThreadQueue::Count() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nCount;
}
