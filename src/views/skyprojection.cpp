/*
 * Projects star records into map coordinates and hands whole passes of them to a reader on another
 * thread. BeginPass, one projection call per star and EndPass fill the writer's slot and swap it
 * with the middle one. FirstVisible swaps the reader's slot for the middle one if that is new, and
 * NextVisible walks it, skipping entries darker than the threshold.
 */
#include "views/skyprojection.h"

#include <cmath>

#include "catalogue/starfile.h"
#include "engine/skyconstants.h"
#include "settings/skysettings.h"
#include "views/horizontal.h"
#include "views/viewmath.h"

namespace {

// The two bits below it hold the slot number, 0 to 2, which is why the number is read back with &
// 3.
constexpr int FRESH = 4;  // in m_nMiddle: published and not yet taken by the reader

std::int32_t Trunc(double v) {
    return TruncToInt32(v);
}

}  // namespace

CSkyProjection::CSkyProjection(int nCapacity)
    : m_nThreshold(0),
      m_nWriteSlot(0),
      m_nReadSlot(1),
      m_nMiddle(2),
      m_nCount(0),
      m_nReadPos(0),
      m_nWritePos(0),
      m_nCapacity(nCapacity) {
    for (Slot& slot : m_slots) {
        // One entry beyond the capacity: the walk's look-ahead stays inside.
        slot.pEntries = new ProjectedStar[static_cast<std::size_t>(nCapacity) + 1]();
        slot.nCount = 0;
    }
    SetSize(240, 268);
}

CSkyProjection::~CSkyProjection() {
    for (Slot& slot : m_slots) {
        delete[] slot.pEntries;
    }
}

// Magnitude -1.46 gives 255, and magnitude 1.0 gives 255 - trunc(61.5) = 194.
std::uint32_t CSkyProjection::GreyLevel(double magnitude) {
    // Modulo 2^32: the low byte of 255 - trunc(...) for every magnitude,
    // with no overflow for one beyond any scale.
    const std::uint32_t g = 255U - static_cast<std::uint32_t>(Trunc((magnitude + 1.46) * 25.0));
    return g & 0xFFU;
}

void CSkyProjection::BeginPass() {
    m_nWritePos = 0;
}

void CSkyProjection::Store(std::int32_t x, std::int32_t y, double magnitude) {
    const std::uint32_t g = GreyLevel(magnitude);
    m_slots[m_nWriteSlot].pEntries[m_nWritePos] = ProjectedStar{x, y, g + 256 * g + 65536 * g};
    ++m_nWritePos;
}

void CSkyProjection::ProjectEquatorial(const StarRecord& star) {
    if (m_nWritePos >= m_nCapacity) {
        return;
    }
    // Right ascension 0 lands on the right edge and grows to the left; declination +90 degrees
    // lands on row 0.
    Store(SaturatingSub(m_nWidth128, Trunc(m_dWidth64 * star.ra * sky::INV_PI)),
          SaturatingSub(m_nHeight64, Trunc(m_dHeight128 * star.dec * sky::INV_PI)), star.magnitude);
}

void CSkyProjection::ProjectPolarNorth(const StarRecord& star) {
    if (m_nWritePos >= m_nCapacity) {
        return;
    }
    // The pole has radius 0 and the equator W64. The hemisphere is not tested, so a southern star
    // would be stored outside the disc.
    const double rho = m_dWidth64 - m_dWidth128 * star.dec * sky::INV_PI;
    Store(Trunc(rho * std::sin(star.ra)), Trunc(rho * std::cos(star.ra)), star.magnitude);
}

void CSkyProjection::ProjectPolarSouth(const StarRecord& star) {
    if (m_nWritePos >= m_nCapacity) {
        return;
    }
    const double rho = m_dWidth128 * star.dec * sky::INV_PI + m_dWidth64;
    Store(Trunc(rho * std::sin(star.ra)), Trunc(rho * std::cos(star.ra)), star.magnitude);
}

void CSkyProjection::ProjectSky(const StarRecord& star) {
    if (m_nWritePos >= m_nCapacity) {
        return;
    }
    double h = 0;
    double A = 0;
    HorizontalOf(star.ra, star.dec, &h, &A);
    const double rho = m_dWidth64 - m_dWidth128 * h * sky::INV_PI;
    // The zenith has radius 0 and altitude 0 has W64. The negated comparison also refuses a NaN.
    if (!(std::fabs(rho) < m_dWidth64)) {
        return;  // on or below the horizon
    }
    Store(Trunc(std::sin(A) * rho), Trunc(std::cos(A) * rho), star.magnitude);
}

void CSkyProjection::ProjectHorizon(const StarRecord& star) {
    if (m_nWritePos >= m_nCapacity) {
        return;
    }
    double h = 0;
    double A = 0;
    HorizontalOf(star.ra, star.dec, &h, &A);
    if (!(h > -0.0001)) {
        return;
    }
    Store(Trunc(A * 4096.0), Trunc(h * 4096.0), star.magnitude);
}

void CSkyProjection::EndPass() {
    // The count must be in place before the exchange, since the reader may take the slot at once.
    m_slots[m_nWriteSlot].nCount = m_nWritePos;
    // Publish the finished slot and take the previous middle one to write next.
    const int previous = m_nMiddle.exchange(m_nWriteSlot | FRESH, std::memory_order_acq_rel);
    m_nWriteSlot = previous & 3;
}

int CSkyProjection::PublishedCount() {
    if ((m_nMiddle.load(std::memory_order_relaxed) & FRESH) != 0) {
        // The old read slot goes back without FRESH, so the next call keeps this slot until
        // another pass is published.
        const int fresh = m_nMiddle.exchange(m_nReadSlot, std::memory_order_acq_rel);
        m_nReadSlot = fresh & 3;
    }
    m_nCount = m_slots[m_nReadSlot].nCount;
    return m_nCount;
}

bool CSkyProjection::SkipToVisible(ProjectedStar* pStar) {
    const ProjectedStar* pEntries = m_slots[m_nReadSlot].pEntries;
    while (m_nReadPos < m_nCount &&
           static_cast<std::int32_t>(pEntries[m_nReadPos].color & 0xFFU) < m_nThreshold) {
        ++m_nReadPos;
    }
    if (m_nReadPos >= m_nCount) {
        return false;
    }
    *pStar = pEntries[m_nReadPos];
    return true;
}

bool CSkyProjection::FirstVisible(ProjectedStar* pStar) {
    PublishedCount();
    m_nReadPos = 0;
    return SkipToVisible(pStar);
}

bool CSkyProjection::NextVisible(ProjectedStar* pStar) {
    ++m_nReadPos;
    return SkipToVisible(pStar);
}

std::size_t CSkyProjection::MemoryBytes() const {
    return sizeof(*this) + 3 * (static_cast<std::size_t>(m_nCapacity) + 1) * sizeof(ProjectedStar);
}
