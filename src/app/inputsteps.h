#pragma once
// The whole steps of continuous input: mouse-wheel turns and two-finger
// pinches become zoom steps, the same steps as the magnifier buttons.

#include <cmath>

// Wheel deltas in eighths of a degree (120 to a notch of a common wheel;
// touchpads send smaller parts of it): one step per whole notch, the
// remainder kept for the next delta.
class CWheelSteps {
  public:
    static constexpr int NOTCH = 120;
    // The steps this delta completes: positive in (away from the user), negative out.
    int Add(int nDelta) {
        m_nRest += nDelta;
        const int nSteps = m_nRest / NOTCH;
        m_nRest -= nSteps * NOTCH;
        return nSteps;
    }
    void Reset() { m_nRest = 0; }

  private:
    int m_nRest = 0;
};

// A pinch as the distance between two fingers: one step in each time the
// distance grows by the square root of 2 since the last step (or the
// start), one step out each time it shrinks by as much.
class CPinchSteps {
  public:
    // A step is half a zoom level, the scale by the square root of 2: the
    // chart follows the fingers.
    static constexpr double RATIO = 1.4142135623730951;
    void Begin(double dDistance) { m_dBase = dDistance; }
    int Update(double dDistance) {
        if (!(m_dBase > 0) || !(dDistance > 0) || !std::isfinite(dDistance)) {
            return 0;
        }
        int nSteps = 0;
        while (dDistance >= m_dBase * RATIO && nSteps < 8) {
            m_dBase *= RATIO;
            ++nSteps;
        }
        while (dDistance <= m_dBase / RATIO && nSteps > -8) {
            m_dBase /= RATIO;
            --nSteps;
        }
        return nSteps;
    }
    void End() { m_dBase = 0; }
    bool Active() const { return m_dBase > 0; }

  private:
    double m_dBase = 0;
};
