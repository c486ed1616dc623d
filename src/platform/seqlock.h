#pragma once
// A sequence counter that lets a group of atomic values be written together
// and read as one consistent set, without a lock that a reader could hold up.
//
// Writers take the counter from even to odd, store the values and make it
// even again; writers exclude each other on the counter itself. A reader
// loads the values and keeps them only when the counter was even and
// unchanged across its loads. No fences are used, only ordered operations on
// the counter, so the thread sanitizer follows every step; the values
// themselves must be atomics (loaded and stored relaxed), so the memory
// model sees no race.

#include <atomic>
#include <cstdint>

#include "platform/thread.h"

class CSeqLock {
  public:
    CSeqLock() = default;
    CSeqLock(const CSeqLock&) = delete;
    CSeqLock& operator=(const CSeqLock&) = delete;

    // Calls write() with the other writers kept out and the readers told to
    // try again.
    template <class Fn>
    void Write(Fn write) {
        const std::uint32_t seq = BeginWrite();
        write();
        m_seq.store(seq + 2, std::memory_order_release);
    }

    // Calls read() until it ran without a writer in between; read() must
    // only load (it may run more than once).
    template <class Fn>
    void Read(Fn read) const {
        for (;;) {
            const std::uint32_t before = m_seq.load(std::memory_order_acquire);
            if ((before & 1U) != 0) {
                YieldThread();
                continue;
            }
            read();
            // A read-modify-write that changes nothing: it reads the latest
            // counter and keeps the loads above from moving below it.
            if (m_seq.fetch_add(0, std::memory_order_acq_rel) == before) {
                return;
            }
        }
    }

  private:
    std::uint32_t BeginWrite() {
        std::uint32_t seq = m_seq.load(std::memory_order_relaxed);
        for (;;) {
            if ((seq & 1U) == 0 &&
                m_seq.compare_exchange_weak(seq, seq + 1, std::memory_order_acquire,
                                            std::memory_order_relaxed)) {
                // The acquiring exchange keeps the value stores after it.
                return seq;
            }
            if ((seq & 1U) != 0) {
                YieldThread();
                seq = m_seq.load(std::memory_order_relaxed);
            }
        }
    }

    mutable std::atomic<std::uint32_t> m_seq{0};  // readers touch it with a no-op exchange
};
