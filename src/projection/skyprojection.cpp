#include "projection/skyprojection.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>

#include "base/horizontal.h"
#include "base/numeric.h"
#include "base/skyconstants.h"
#include "catalogue/faintstarfile.h"
#include "catalogue/starfile.h"
#include "projection/projectors.h"
#include "projection/skybuffers.h"

namespace {

static_assert(FAINT_SOURCE_BASE == 2 * CStarFile::MAX_RECORDS,
              "the faint stars' places follow the most the two tables hand out");

constexpr int FRESH = 4;  // in m_nMiddle: published and not yet taken by the reader

std::int32_t Trunc(double v) {
    return TruncToInt32(v);
}

}  // namespace

CStarMemo::CStarMemo(int nRecords)
    : m_pEntries(new Entry[static_cast<std::size_t>(nRecords > 0 ? nRecords : 0)]),
      m_nRecords(nRecords > 0 ? nRecords : 0) {
    // Every entry starts with NaNs of their own and NaN results: a record
    // with exactly those bits would give NaNs anyway, which no pass stores.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < m_nRecords; ++i) {
        m_pEntries[i] = Entry{DeclinationTrig::None(),
                              NO_ANGLE_BITS,
                              NO_ANGLE_BITS,
                              NO_ANGLE_BITS,
                              nan,
                              nan,
                              nan,
                              nan,
                              0};
    }
}

CStarMemo::~CStarMemo() {
    delete[] m_pEntries;
}

void CStarMemo::ReserveVectors(std::size_t nStars) {
    if (nStars > m_vectors.size()) {
        m_vectors.resize(nStars, VectorEntry{NO_ANGLE_BITS, NO_ANGLE_BITS, {0, 0, 0}});
    }
}

const SkyVector& CStarMemo::VectorOf(std::size_t nIndex, double ra, double dec) {
    ReserveVectors(nIndex + 1);
    VectorEntry& e = m_vectors[nIndex];
    const std::uint64_t raBits = std::bit_cast<std::uint64_t>(ra);
    const std::uint64_t decBits = std::bit_cast<std::uint64_t>(dec);
    if (e.raBits != raBits || e.decBits != decBits) {
        e = VectorEntry{raBits, decBits, SkyVector::Of(ra, dec)};
    }
    return e.v;
}

CSkyProjection::CSkyProjection(int nCapacity, CStarMemo* pMemo)
    : m_nThreshold(0),
      m_nWriteSlot(0),
      m_nReadSlot(1),
      m_nMiddle(2),
      m_nCount(0),
      m_nReadPos(0),
      m_nWritePos(0),
      m_nCapacity(nCapacity),
      m_pMemo(pMemo) {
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

void CSkyProjection::Reserve(int nRecords) {
    const int nWanted =
        std::min(nRecords, FAINT_SOURCE_BASE + static_cast<int>(FAINT_STAR_MAX_STARS));
    if (nWanted <= m_nCapacity) {
        return;
    }
    for (Slot& slot : m_slots) {
        delete[] slot.pEntries;
        // Not cleared: no walk reads past the count a pass wrote, so the
        // pages stay untouched until a pass fills them.
        slot.pEntries = new ProjectedStar[static_cast<std::size_t>(nWanted) + 1];
        slot.nCount = 0;
    }
    m_nCapacity = nWanted;
    m_nCount = 0;
    m_nReadPos = 0;
    m_nWritePos = 0;
    m_nMiddle.store(m_nMiddle.load(std::memory_order_relaxed) & 3, std::memory_order_relaxed);
}

namespace {

// The views' buffers of their rows, in the views' order.
std::array<std::unique_ptr<CSkyProjection>, SKY_VIEW_COUNT> BuffersOfRows(CStarMemo* pMemo) {
    std::array<std::unique_ptr<CSkyProjection>, SKY_VIEW_COUNT> buffers;
    for (int v = 0; v < SKY_VIEW_COUNT; ++v) {
        const SkyViewRow& row = SKY_VIEW_ROWS[v];
        buffers[static_cast<std::size_t>(v)] =
            std::make_unique<CSkyProjection>(row.nCapacity, row.bMemo ? pMemo : nullptr);
    }
    return buffers;
}

}  // namespace

CSkyBuffers::CSkyBuffers()
    : memo(2 * CStarFile::MAX_RECORDS),
      m_buffers(BuffersOfRows(&memo)),
      m_all{m_buffers[0].get(), m_buffers[1].get(), m_buffers[2].get(), m_buffers[3].get(),
            m_buffers[4].get()},
      equatorial(Of(SkyView::Equatorial)),
      polarNorth(Of(SkyView::PolarNorth)),
      polarSouth(Of(SkyView::PolarSouth)),
      sky(Of(SkyView::Sky)),
      horizon(Of(SkyView::Horizon)) {}

void CSkyBuffers::FitToTables(const CStarFile* pNorth, const CStarFile* pSouth,
                              std::size_t nFaintStars) {
    // Every record of a table's walk: its stars and the terminator.
    const auto records = [](const CStarFile* pTable) {
        return pTable != nullptr && pTable->RecordCount() >= 0 ? pTable->RecordCount() + 1 : 0;
    };
    const int nNorth = records(pNorth);
    const int nSouth = records(pSouth);
    const int nFaint = static_cast<int>(std::min<std::size_t>(nFaintStars, FAINT_STAR_MAX_STARS));
    for (const SkyViewRow& row : SKY_VIEW_ROWS) {
        const int nTables = (row.bNorthTable ? nNorth : 0) + (row.bSouthTable ? nSouth : 0);
        // The faint stars after the most the tables can hand out.
        Of(row.view).Reserve(nFaint > 0 ? FAINT_SOURCE_BASE + nFaint : nTables);
    }
}

void CSkyBuffers::SetThreshold(std::int32_t nThreshold) {
    for (CSkyProjection* pBuffer : m_all) {
        pBuffer->m_nThreshold = nThreshold;
    }
    m_nPassThreshold.store(nThreshold, std::memory_order_relaxed);
}

std::uint32_t CSkyProjection::GreyLevel(double magnitude) {
    // Modulo 2^32: the low byte of 255 - trunc(...) for every magnitude,
    // with no overflow for one beyond any scale.
    const std::uint32_t g = 255U - static_cast<std::uint32_t>(Trunc((magnitude + 1.46) * 25.0));
    return g & 0xFFU;
}

double CSkyProjection::MagnitudeOfGrey(std::uint32_t grey) {
    return (255.0 - static_cast<double>(grey & 0xFFU)) / 25.0 - 1.46;
}

bool CSkyProjection::BrightEnough(double magnitude, std::int32_t nThreshold) {
    const double steps = (magnitude + 1.46) * 25.0;
    if (!(steps > -1.0 && steps < 256.0)) {
        return false;  // beyond the grey levels either way, or NaN
    }
    const std::int32_t g = 255 - Trunc(steps);
    return g >= nThreshold && g >= 0 && g <= 255;
}

void CSkyProjection::RequestSize(int nWidth, int nHeight) {
    m_requestedSize.store((std::uint64_t{static_cast<std::uint32_t>(nWidth)} << 32) |
                              static_cast<std::uint32_t>(nHeight),
                          std::memory_order_release);
}

void CSkyProjection::BeginPass(const Observer& observer) {
    const std::uint64_t size = m_requestedSize.exchange(0, std::memory_order_acquire);
    if (size != 0) {
        SetSize(static_cast<int>(size >> 32), static_cast<int>(size & 0xFFFFFFFFU));
    }
    m_nWritePos = 0;
    m_nInputPos = 0;
    m_frame = ObserverFrame::Of(observer);
    m_sinTheta = std::sin(m_frame.theta);
    m_cosTheta = std::cos(m_frame.theta);
}

CStarMemo::Entry& CSkyProjection::EntryOf(const StarRecord& star, std::int32_t nSource) {
    CStarMemo::Entry* pEntry = m_pMemo != nullptr ? m_pMemo->At(nSource) : nullptr;
    const bool bScratch = pEntry == nullptr;
    CStarMemo::Entry& e = bScratch ? m_scratch : *pEntry;
    const std::uint64_t raBits = std::bit_cast<std::uint64_t>(star.ra);
    if (bScratch) {
        e.dec = DeclinationTrig::Of(star.dec);
        e.raBits = ~raBits;
    } else if (e.dec.Hold(star.dec)) {
        e.raBits = ~raBits;  // what follows from the declination is gone too
    }
    if (e.raBits != raBits || e.phiBits != m_frame.phiBits || e.thetaBits != m_frame.thetaBits) {
        // The stages of HorizontalOf (base/horizontal.h) up to the altitude's sine.
        e.raBits = raBits;
        e.phiBits = m_frame.phiBits;
        e.thetaBits = m_frame.thetaBits;
        e.cosH = std::cos(HourAngleOf(m_frame, star.ra));
        e.sinAlt = SinAltitudeOf(m_frame, e.dec, e.cosH);
        e.state = 0;
    }
    return e;
}

double CSkyProjection::Altitude(CStarMemo::Entry& e) const {
    if ((e.state & CStarMemo::HAS_ALTITUDE) == 0) {
        e.h = AltitudeOfSine(e.sinAlt);
        e.state |= CStarMemo::HAS_ALTITUDE;
    }
    return e.h;
}

double CSkyProjection::Azimuth(const StarRecord& star, CStarMemo::Entry& e) const {
    if ((e.state & CStarMemo::HAS_AZIMUTH) == 0) {
        e.A = AzimuthOf(m_frame, e.dec, HourAngleOf(m_frame, star.ra), e.cosH);
        e.state |= CStarMemo::HAS_AZIMUTH;
    }
    return e.A;
}

void CSkyProjection::Store(std::int32_t x, std::int32_t y, double magnitude, std::int32_t nSource) {
    const std::uint32_t g = GreyLevel(magnitude);
    m_slots[m_nWriteSlot].pEntries[m_nWritePos] =
        ProjectedStar{x, y, g + 256 * g + 65536 * g, nSource};
    ++m_nWritePos;
}

void CSkyProjection::ProjectEquatorial(const StarRecord& star) {
    const std::int32_t nSource = m_nInputPos++;
    if (m_nWritePos >= m_nCapacity) {
        return;
    }
    Store(SaturatingSub(m_nWidth128, Trunc(EquatorialProjector::RaUnits(*this, star.ra))),
          SaturatingSub(m_nHeight64, Trunc(EquatorialProjector::DecUnits(*this, star.dec))),
          star.magnitude, nSource);
}

template <bool NORTH>
void CSkyProjection::ProjectPolar(const StarRecord& star) {
    const std::int32_t nSource = m_nInputPos++;
    if (m_nWritePos >= m_nCapacity) {
        return;
    }
    const MapPoint p = PolarProjector<NORTH>::Of(*this, star.ra, star.dec);
    Store(Trunc(p.x), Trunc(p.y), star.magnitude, nSource);
}

void CSkyProjection::ProjectPolarNorth(const StarRecord& star) {
    ProjectPolar<true>(star);
}

void CSkyProjection::ProjectPolarSouth(const StarRecord& star) {
    ProjectPolar<false>(star);
}

// The Sky and Horizon routines compute the altitude h and azimuth A by the
// stages of HorizontalOf, with the observer's trigonometry taken once a pass
// and the rest from the memo where it holds, and leave a star that cannot be
// stored before its asin and atan2.
void CSkyProjection::ProjectSky(const StarRecord& star) {
    const std::int32_t nSource = m_nInputPos++;
    if (m_nWritePos >= m_nCapacity) {
        return;
    }
    CStarMemo::Entry& e = EntryOf(star, nSource);
    // sin h <= 0 (or NaN) gives h <= 0, rho >= W64: on or below the horizon.
    if (!(e.sinAlt > 0)) {
        return;
    }
    const double rho = SkyProjector::Radius(*this, Altitude(e));
    if (!SkyProjector::AboveHorizon(*this, rho)) {
        return;  // on or below the horizon
    }
    const MapPoint p = SkyProjector::Of(rho, Azimuth(star, e));
    Store(Trunc(p.x), Trunc(p.y), star.magnitude, nSource);
}

void CSkyProjection::ProjectHorizon(const StarRecord& star) {
    const std::int32_t nSource = m_nInputPos++;
    if (m_nWritePos >= m_nCapacity) {
        return;
    }
    CStarMemo::Entry& e = EntryOf(star, nSource);
    // sin h < -0.001 (or NaN) gives h < -0.001, far below the -0.0001 kept.
    if (!(e.sinAlt >= -0.001)) {
        return;
    }
    const double h = Altitude(e);
    if (!(h > -0.0001)) {
        return;
    }
    const MapPoint p = HorizonProjector::Of(HorizontalPoint{h, Azimuth(star, e)});
    Store(Trunc(p.x), Trunc(p.y), star.magnitude, nSource);
}

// With H = theta - ra, cos d cos H = x cos theta + y sin theta and cos d sin
// H = x sin theta - y cos theta: sin h = cos d cos H cos phi + sin d sin phi,
// and the azimuth's atan2(sin H, sin phi cos H - cos phi tan d), both of its
// arguments times cos d > 0.
CSkyProjection::TurnedVector CSkyProjection::Turn(const SkyVector& v) const {
    const double cosDecCosH = v.x * m_cosTheta + v.y * m_sinTheta;
    return {cosDecCosH * m_frame.cosPhi + v.z * m_frame.sinPhi, v.x * m_sinTheta - v.y * m_cosTheta,
            m_frame.sinPhi * cosDecCosH - m_frame.cosPhi * v.z};
}

void CSkyProjection::ProjectSkyVector(const SkyVector& v, double magnitude, std::int32_t nSource) {
    if (m_nWritePos >= m_nCapacity) {
        return;
    }
    const TurnedVector t = Turn(v);
    if (!(t.sinAlt > 0)) {
        return;
    }
    const double rho = SkyProjector::Radius(*this, AltitudeOfSine(std::fmin(t.sinAlt, 1.0)));
    if (!SkyProjector::AboveHorizon(*this, rho)) {
        return;
    }
    // sin A and cos A as the parts over their length (at the zenith, A = 0).
    const double length = std::sqrt(t.east * t.east + t.north * t.north);
    const double sinA = length > 0 ? t.east / length : 0.0;
    const double cosA = length > 0 ? t.north / length : 1.0;
    Store(Trunc(sinA * rho), Trunc(cosA * rho), magnitude, nSource);
}

void CSkyProjection::ProjectHorizonVector(const SkyVector& v, double magnitude,
                                          std::int32_t nSource) {
    if (m_nWritePos >= m_nCapacity) {
        return;
    }
    const TurnedVector t = Turn(v);
    if (!(t.sinAlt >= -0.001)) {
        return;
    }
    const double h = AltitudeOfSine(std::fmin(t.sinAlt, 1.0));
    if (!(h > -0.0001)) {
        return;
    }
    const MapPoint p = HorizonProjector::Of(HorizontalPoint{h, std::atan2(t.east, t.north)});
    Store(Trunc(p.x), Trunc(p.y), magnitude, nSource);
}

void CSkyProjection::EndPass(const SkyFrame& frame) {
    m_slots[m_nWriteSlot].nCount = m_nWritePos;
    m_slots[m_nWriteSlot].frame = frame;
    m_slots[m_nWriteSlot].nWidth = m_nWidth;
    m_slots[m_nWriteSlot].nHeight = m_nHeight;
    // Publish the finished slot and take the previous middle one to write next.
    const int previous = m_nMiddle.exchange(m_nWriteSlot | FRESH, std::memory_order_acq_rel);
    m_nWriteSlot = previous & 3;
}

void CSkyProjection::PublishFrame(const SkyFrame& frame) {
    const std::lock_guard<std::mutex> guard(m_frameLock);
    m_published = frame;
}

SkyFrame CSkyProjection::PublishedFrame() const {
    const std::lock_guard<std::mutex> guard(m_frameLock);
    return m_published;
}

const SkyFrame& CSkyProjection::TakeNewestPass() {
    PublishedCount();
    return m_slots[m_nReadSlot].frame;
}

int CSkyProjection::PublishedCount() {
    if ((m_nMiddle.load(std::memory_order_relaxed) & FRESH) != 0) {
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

bool CSkyProjection::FirstOfLastWalk(ProjectedStar* pStar) {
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
