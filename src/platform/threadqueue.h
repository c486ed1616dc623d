#pragma once
// A thread's message queue: any thread posts, the owning thread takes.
//
// The queue is a fixed ring of QUEUE_CAPACITY messages allocated with the
// object; posting never allocates, and a post to a full queue is refused
// (returns false) rather than blocking the poster.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "platform/messages.h"

class CThreadQueue {
  public:
    static constexpr std::size_t QUEUE_CAPACITY = 256;

    CThreadQueue() = default;
    CThreadQueue(const CThreadQueue&) = delete;
    CThreadQueue& operator=(const CThreadQueue&) = delete;

    // Appends a message; wakes a waiting owner. False when the queue is full.
    bool Post(const Message& msg);

    // Takes the oldest message whose code lies in [first, last] and removes it,
    // without waiting. Messages outside the range keep their places.
    // Returns false when there is none.
    bool TakeInRange(unsigned first, unsigned last, Message* out);

    // Waits until a message with a code in [first, last] is queued or the
    // deadline passes, whichever comes first; returns at once when one is
    // already queued. True when such a message is queued on return.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline, unsigned first = 0,
                   unsigned last = ~0U);

    std::size_t Count() const;

  private:
    bool HasInRange(unsigned first, unsigned last) const;

    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    Message m_ring[QUEUE_CAPACITY];
    std::size_t m_nFirst = 0;  // index of the oldest message
    std::size_t m_nCount = 0;
};
