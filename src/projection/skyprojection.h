#pragma once
// The stars of one sky view, projected once per pass into the view's plane
// with the grey level in which each is drawn.
//
// Map units: for the Equatorial, polar and Sky views 1/128 of a pixel at the
// fitted zoom level, so the whole map spans 128 times the client width; the
// Horizon view stores azimuth and altitude in 1/4096 radian.
//
// Hand-off between the engine and the renderers: a pass writes into a slot
// of its own and EndPass publishes that slot whole; a walk takes the newest
// published slot at FirstVisible and keeps it to its end. Three slots (the
// reader's, the writer's and the newest published one) are exchanged with
// one atomic swap each, so neither side ever waits and a walk always reads
// one complete pass: the one before, or the new one.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "base/horizontal.h"
#include "projection/mapsize.h"
#include "projection/skyframe.h"

struct StarRecord;

struct ProjectedStar {
    std::int32_t x;       // horizontal, in the view's plane
    std::int32_t y;       // vertical, in the view's plane
    std::uint32_t color;  // grey g in red, green and blue: g + 256 g + 65536 g
    // The record's place in the pass: 0 for the first record of the star
    // tables' walk; FAINT_SOURCE_BASE + i for the faint stars' star i.
    std::int32_t source;
};

// The places of the faint stars in a pass start here, after the most that
// the two star tables' walks can hand out.
constexpr std::int32_t FAINT_SOURCE_BASE = 2 * 9200;

// A star as the Sky and Horizon passes take a faint one: its direction as a
// unit vector of the equator's frame (x toward 0h, z toward the north
// pole), made once, so that a pass needs no trigonometry of the star's own.
struct SkyVector {
    double x;
    double y;
    double z;
    static SkyVector Of(double ra, double dec) {
        const double c = std::cos(dec);
        return {c * std::cos(ra), c * std::sin(ra), std::sin(dec)};
    }
};

// What the Sky and Horizon passes computed for each record of a pass, by the
// record's place in the pass: its declination's sine, cosine and tangent,
// and for the observer of the pass that computed it the hour angle's cosine,
// the altitude's sine and, where that pass went so far, the altitude and the
// azimuth. Every entry names the numbers it was computed from (the bits of
// the declination, the right ascension, the latitude and the sidereal time)
// and holds for those alone, so a pass takes from it exactly what it would
// compute. The Sky and Horizon buffers share one, so the Horizon pass of a
// cycle takes the Sky pass's work; both passes run on one thread (the
// engine's). Allocated once.
class CStarMemo {
  public:
    explicit CStarMemo(int nRecords);
    ~CStarMemo();
    CStarMemo(const CStarMemo&) = delete;
    CStarMemo& operator=(const CStarMemo&) = delete;

    struct Entry {
        DeclinationTrig dec;
        // For the observer (phiBits, thetaBits) and the right ascension raBits:
        std::uint64_t raBits;
        std::uint64_t phiBits;
        std::uint64_t thetaBits;
        double cosH;
        double sinAlt;
        double h;        // when HAS_ALTITUDE
        double A;        // when HAS_AZIMUTH
        unsigned state;  // HAS_ALTITUDE | HAS_AZIMUTH
    };
    static constexpr unsigned HAS_ALTITUDE = 1;
    static constexpr unsigned HAS_AZIMUTH = 2;

    // The entry of a place in the pass, or nullptr beyond the memo.
    Entry* At(int nPlace) { return nPlace < m_nRecords ? &m_pEntries[nPlace] : nullptr; }
    std::size_t MemoryBytes() const {
        return sizeof(Entry) * static_cast<std::size_t>(m_nRecords) +
               sizeof(VectorEntry) * m_vectors.capacity();
    }

    // The vector of the faint star of an index, made good for its right
    // ascension and declination (kept with their bits, like the entries).
    // Grows to the index on the thread of the passes.
    const SkyVector& VectorOf(std::size_t nIndex, double ra, double dec);
    // Room for the vectors of nStars faint stars at once.
    void ReserveVectors(std::size_t nStars);

  private:
    struct VectorEntry {
        std::uint64_t raBits;
        std::uint64_t decBits;
        SkyVector v;
    };
    Entry* m_pEntries;
    int m_nRecords;
    std::vector<VectorEntry> m_vectors;
};

class CSkyProjection : public CMapSize {
  public:
    // pMemo: what the Sky and Horizon passes keep from pass to pass (the
    // buffers whose passes repeat every cycle); none for the others.
    explicit CSkyProjection(int nCapacity, CStarMemo* pMemo = nullptr);
    virtual ~CSkyProjection();
    CSkyProjection(const CSkyProjection&) = delete;
    CSkyProjection& operator=(const CSkyProjection&) = delete;

    // SetSize (CMapSize): the client size in pixels and the values derived
    // from it, with no pass running (before the engine starts). While one
    // may run, RequestSize asks for a size from any thread, and the next
    // BeginPass takes it.
    void RequestSize(int nWidth, int nHeight);
    // The size the pass a walk reads was projected at (the reader's side,
    // after TakeNewestPass).
    int PassWidth() const { return m_slots[m_nReadSlot].nWidth; }
    int PassHeight() const { return m_slots[m_nReadSlot].nHeight; }

    // A pass: BeginPass, one projection routine per star, EndPass. The Sky
    // and Horizon routines project for the observer given to BeginPass; the
    // sphere charts need none.
    void BeginPass(const Observer& observer);
    void BeginPass() { BeginPass(Observer{0.0, 0.0}); }
    void ProjectEquatorial(const StarRecord& star);
    void ProjectPolarNorth(const StarRecord& star);
    void ProjectPolarSouth(const StarRecord& star);
    void ProjectSky(const StarRecord& star);
    void ProjectHorizon(const StarRecord& star);
    // The place in the pass of the next record given (the walk's records
    // take the places after it in turn).
    void SetSource(std::int32_t nSource) { m_nInputPos = nSource; }
    // The Sky and Horizon routines for a faint star, at a place of its own:
    // the same altitude and azimuth from the star's vector turned into the
    // observer's frame, to the last bits or so rather than by the stages of
    // HorizontalOf that the tables' stars keep to the bit, and without the
    // memo.
    void ProjectSkyVector(const SkyVector& v, double magnitude, std::int32_t nSource);
    void ProjectHorizonVector(const SkyVector& v, double magnitude, std::int32_t nSource);
    // Publishes the pass with the frame it was computed for (the Sky and
    // Horizon passes), or with none (the sphere charts' fixed passes).
    void EndPass(const SkyFrame& frame);
    void EndPass() { EndPass(SkyFrame{}); }

    // The sphere charts' frame: the newest the engine handed on, for the
    // pictures drawn over the buffer's fixed pass. Either thread.
    void PublishFrame(const SkyFrame& frame);
    SkyFrame PublishedFrame() const;

    // The reader's side: takes the newest complete pass for the walks that
    // follow (FirstOfLastWalk) and gives the frame published with it.
    const SkyFrame& TakeNewestPass();

    // The walk: every entry of the newest complete pass whose grey level is
    // at least m_nThreshold, in buffer order.
    bool FirstVisible(ProjectedStar* pStar);
    bool NextVisible(ProjectedStar* pStar);
    // The same walk over the pass the last walk read, without taking a
    // newer one: what the picture drawn from that walk shows.
    bool FirstOfLastWalk(ProjectedStar* pStar);

    // The published count of the slot the walk reads (the reader's side).
    int PublishedCount();

    int Capacity() const { return m_nCapacity; }
    // Room for nRecords stars a pass when that is more than the capacity
    // (never less, never beyond what two full star files and the most faint
    // stars hold). The room is memory the system gives as the passes fill
    // it. The passes start again from empty. Only while no pass and no walk runs: with the
    // engine stopped, on the thread that draws.
    void Reserve(int nRecords);
    std::size_t MemoryBytes() const;

    std::int32_t m_nThreshold;  // lowest grey level the walk hands out, 0..255

    // The grey level of a magnitude: 255 - trunc((m + 1.46) 25), low 8 bits.
    static std::uint32_t GreyLevel(double magnitude);
    // A grey level's magnitude, to the 0.04 of a level: GreyLevel's inverse.
    static double MagnitudeOfGrey(std::uint32_t grey);
    // A star of the magnitude has a grey level of at least nThreshold, with
    // no wrapping: 255 - trunc((m + 1.46) 25) within nThreshold..255 and
    // 0..255. What a faint star needs to be taken into a pass.
    static bool BrightEnough(double magnitude, std::int32_t nThreshold);

  private:
    struct Slot {
        ProjectedStar* pEntries;
        std::int32_t nCount;
        SkyFrame frame;           // of the pass in the slot
        std::int32_t nWidth = 0;  // the size it was projected at
        std::int32_t nHeight = 0;
    };
    void Store(std::int32_t x, std::int32_t y, double magnitude, std::int32_t nSource);
    // The polar routines, of one hemisphere's projector each.
    template <bool NORTH>
    void ProjectPolar(const StarRecord& star);
    // The memo entry of the record at nSource in the pass, made good for the
    // star and the pass's observer: its declination's trigonometry, cos H and sin h.
    CStarMemo::Entry& EntryOf(const StarRecord& star, std::int32_t nSource);
    // h and A of an entry, computed when the entry does not have them yet.
    double Altitude(CStarMemo::Entry& e) const;
    double Azimuth(const StarRecord& star, CStarMemo::Entry& e) const;
    bool SkipToVisible(ProjectedStar* pStar);

    Slot m_slots[3];
    int m_nWriteSlot;            // the writer's slot (schedule thread)
    int m_nReadSlot;             // the reader's slot (user interface)
    std::atomic<int> m_nMiddle;  // newest published slot, bit 4: not yet taken
    std::int32_t m_nCount;       // published count of the reader's slot
    std::int32_t m_nReadPos;
    std::int32_t m_nWritePos;
    std::int32_t m_nCapacity;
    ObserverFrame m_frame = ObserverFrame::Of(Observer{0.0, 0.0});  // the pass's observer
    double m_sinTheta = 0;  // of the pass's sidereal time, for the vector routines
    double m_cosTheta = 1;
    // A vector's altitude's sine and its east and north parts in the
    // observer's frame (the azimuth is atan2(east, north)).
    struct TurnedVector {
        double sinAlt;
        double east;
        double north;
    };
    TurnedVector Turn(const SkyVector& v) const;
    CStarMemo* m_pMemo;              // or none
    std::int32_t m_nInputPos = 0;    // records given to this pass so far
    CStarMemo::Entry m_scratch{};    // without a memo, or beyond it
    mutable std::mutex m_frameLock;  // guards m_published
    SkyFrame m_published{};
    // A size asked for (width in the high half, height in the low), 0 for none.
    std::atomic<std::uint64_t> m_requestedSize{0};
};

// The five views, in the order of every table of views (stored as "SkyType").
enum class SkyView : int { Equatorial = 0, PolarNorth = 1, PolarSouth = 2, Sky = 3, Horizon = 4 };
constexpr int SKY_VIEW_COUNT = 5;

// The view of a stored or menu index; none outside 0 to 4.
inline std::optional<SkyView> SkyViewOf(int nIndex) {
    if (nIndex < 0 || nIndex >= SKY_VIEW_COUNT) {
        return std::nullopt;
    }
    return static_cast<SkyView>(nIndex);
}

// True for the charts of the whole sphere (Equatorial and the polar views),
// whose stars stand still; false for Sky and Horizon, which follow the
// observer and the sidereal time.
constexpr bool IsSphereChart(SkyView view) {
    return view == SkyView::Equatorial || view == SkyView::PolarNorth ||
           view == SkyView::PolarSouth;
}
