#pragma once
// A fixed-capacity wide text shared between threads without a data race and
// without a torn read.
//
// The characters are written and read under a sequence counter
// (platform/seqlock.h): a reader never blocks a writer and waits at most for
// one copy of N characters. Every character is an atomic, so the memory
// model sees no race.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/seqlock.h"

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
        m_lock.Write([this, text] {
            std::size_t i = 0;
            if (text != nullptr) {
                for (; i + 1 < N && text[i] != L'\0'; ++i) {
                    m_chars[i].store(text[i], std::memory_order_relaxed);
                }
            }
            for (; i < N; ++i) {
                m_chars[i].store(L'\0', std::memory_order_relaxed);
            }
        });
    }

    // Copies the whole text (N characters, terminated) as one consistent value.
    void Get(wchar_t (&out)[N]) const { Copy(out, N); }

    // Copies at most nCapacity - 1 characters and a terminator.
    void Copy(wchar_t* out, std::size_t nCapacity) const {
        if (nCapacity == 0) {
            return;
        }
        const std::size_t n = nCapacity < N ? nCapacity : N;
        m_lock.Read([this, out, n] {
            for (std::size_t i = 0; i < n; ++i) {
                out[i] = m_chars[i].load(std::memory_order_relaxed);
            }
        });
        out[n - 1] = L'\0';
    }

    // The text as a value, for callers that want a copy to keep.
    std::array<wchar_t, N> Value() const {
        std::array<wchar_t, N> out{};
        Copy(out.data(), N);
        return out;
    }

  private:
    CSeqLock m_lock;
    std::array<std::atomic<wchar_t>, N> m_chars;
};
