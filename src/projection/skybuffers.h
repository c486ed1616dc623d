#pragma once
// The five projection buffers of the program, made from the table of views.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "projection/skyprojection.h"
#include "projection/viewtable.h"

class CStarFile;

// The five projection buffers, with their fixed capacities, and the memo
// the Sky and Horizon passes share: they repeat every cycle over both star
// tables and share what they computed for each record. A view's buffer is
// made of its row of the table of views.
class CSkyBuffers {
  public:
    // Of the table of views: each view's capacity, and the memo for those
    // that share it.
    CSkyBuffers();
    CSkyBuffers(const CSkyBuffers&) = delete;
    CSkyBuffers& operator=(const CSkyBuffers&) = delete;

    CSkyProjection& Of(SkyView view) { return *m_all[static_cast<std::size_t>(view)]; }
    const CSkyProjection& Of(SkyView view) const { return *m_all[static_cast<std::size_t>(view)]; }
    // In the views' order.
    const std::array<CSkyProjection*, SKY_VIEW_COUNT>& All() const { return m_all; }

    // Gives every buffer room for every record of the star tables it takes
    // (either may be absent; terminators included) and, after them, for
    // nFaintStars faint stars. The fixed capacities stay the least. With the
    // engine stopped.
    void FitToTables(const CStarFile* pNorth, const CStarFile* pSouth, std::size_t nFaintStars = 0);

    // The faintest grey level shown: every buffer's walk threshold, and the
    // one down to which the passes take faint stars. From the thread that
    // draws; the passes read it at their start (PassThreshold), from any
    // thread. A new one wants the passes made again (the engine's Resize).
    void SetThreshold(std::int32_t nThreshold);
    std::int32_t PassThreshold() const { return m_nPassThreshold.load(std::memory_order_relaxed); }

    // Made before the buffers that share it.
    CStarMemo memo;

  private:
    std::atomic<std::int32_t> m_nPassThreshold{0};
    std::array<std::unique_ptr<CSkyProjection>, SKY_VIEW_COUNT> m_buffers;
    std::array<CSkyProjection*, SKY_VIEW_COUNT> m_all;

  public:
    // Each view's buffer by its name.
    CSkyProjection& equatorial;
    CSkyProjection& polarNorth;
    CSkyProjection& polarSouth;
    CSkyProjection& sky;
    CSkyProjection& horizon;
};
