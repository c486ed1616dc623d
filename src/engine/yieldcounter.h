#pragma once
// Lets other threads run once every YIELD_EVERY stars of a long pass.
//
// One counter serves both star passes of the schedule thread and is never
// reset between passes or cycles, so the yields fall every 101 stars of the
// thread's whole life.

#include "platform/thread.h"

class CYieldCounter {
  public:
    static constexpr int YIELD_EVERY = 101;

    using YieldFn = void (*)();
    explicit CYieldCounter(YieldFn yield = &YieldThread) : m_yield(yield) {}

    // Counts one star; yields when the count runs out and starts it again.
    void Tick() {
        --m_nLeft;
        if (m_nLeft < 0) {
            m_yield();
            m_nLeft = YIELD_EVERY - 1;
        }
    }

    int Left() const { return m_nLeft; }

  private:
    YieldFn m_yield;
    int m_nLeft = YIELD_EVERY - 1;  // 100: the 101st star yields
};
