#pragma once
// A fixed-capacity wide text shared between threads without a data race and
// without a torn read.
//
// Writers take the sequence counter from even to odd, store the characters
// and make it even again; a reader copies the characters and keeps the copy
// only when the counter was even and unchanged across it. No fences are
// used, only ordered operations on the counter, so the thread sanitizer
// follows every step. Writers exclude
// each other on the counter itself; a reader never blocks a writer and waits
// at most for one copy of N characters. Every character is an atomic, so the
// memory model sees no race.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/thread.h"

template <std::size_t N>
class CSharedText {
    static_assert(N >= 1, "room for the terminator");

  public:
    CSharedText() {
        for (auto& c : m_chars) {
            c.store(L'\0', std::memory_order_relaxed);
        }
    }
    explicit CSharedText(const wchar_t* text) : CSharedText() { Set(text); }
    CSharedText(const CSharedText&) = delete;
    CSharedText& operator=(const CSharedText&) = delete;

    static constexpr std::size_t Capacity() { return N; }

    // Stores at most N - 1 characters of text and a terminator.
    void Set(const wchar_t* text) {
        std::uint32_t seq = BeginWrite();
        std::size_t i = 0;
        if (text != nullptr) {
            for (; i + 1 < N && text[i] != L'\0'; ++i) {
                m_chars[i].store(text[i], std::memory_order_relaxed);
            }
        }
        for (; i < N; ++i) {
            m_chars[i].store(L'\0', std::memory_order_relaxed);
        }
        m_seq.store(seq + 2, std::memory_order_release);
    }

    // Copies the whole text (N characters, terminated) as one consistent value.
    void Get(wchar_t (&out)[N]) const { Copy(out, N); }

    // Copies at most nCapacity - 1 characters and a terminator.
    void Copy(wchar_t* out, std::size_t nCapacity) const {
        if (nCapacity == 0) {
            return;
        }
        const std::size_t n = nCapacity < N ? nCapacity : N;
        for (;;) {
            const std::uint32_t before = m_seq.load(std::memory_order_acquire);
            if ((before & 1U) != 0) {
                YieldThread();
                continue;
            }
            for (std::size_t i = 0; i < n; ++i) {
                out[i] = m_chars[i].load(std::memory_order_relaxed);
            }
            // A read-modify-write that changes nothing: it reads the latest
            // counter and keeps the loads above from moving below it.
            if (m_seq.fetch_add(0, std::memory_order_acq_rel) == before) {
                break;
            }
        }
        out[n - 1] = L'\0';
    }

    // The text as a value, for callers that want a copy to keep.
    std::array<wchar_t, N> Value() const {
        std::array<wchar_t, N> out{};
        Copy(out.data(), N);
        return out;
    }

  private:
    std::uint32_t BeginWrite() {
        std::uint32_t seq = m_seq.load(std::memory_order_relaxed);
        for (;;) {
            if ((seq & 1U) == 0 &&
                m_seq.compare_exchange_weak(seq, seq + 1, std::memory_order_acquire,
                                            std::memory_order_relaxed)) {
                break;
            }
            if ((seq & 1U) != 0) {
                YieldThread();
                seq = m_seq.load(std::memory_order_relaxed);
            }
        }
        // The acquiring exchange keeps the character stores after it.
        return seq;
    }

    mutable std::atomic<std::uint32_t> m_seq{0};  // readers touch it with a no-op exchange
    std::array<std::atomic<wchar_t>, N> m_chars;
};
