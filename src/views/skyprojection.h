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
#include <cstdint>

#include "views/mapsize.h"

struct StarRecord;

struct ProjectedStar {
    std::int32_t x;       // horizontal, in the view's plane
    std::int32_t y;       // vertical, in the view's plane
    std::uint32_t color;  // grey g in red, green and blue: g + 256 g + 65536 g
};

class CSkyProjection : public CMapSize {
  public:
    // nMemoRecords: how many records of a pass keep their declination's sine,
    // cosine and tangent from one pass to the next (the Sky and Horizon
    // buffers, whose passes repeat every cycle); 0 for none.
    explicit CSkyProjection(int nCapacity, int nMemoRecords = 0);
    virtual ~CSkyProjection();
    CSkyProjection(const CSkyProjection&) = delete;
    CSkyProjection& operator=(const CSkyProjection&) = delete;

    // SetSize (CMapSize): the client size in pixels and the values derived from it.

    // A pass: BeginPass, one projection routine per star, EndPass. The Sky
    // and Horizon routines take the observer of g_settings (m_dLatitude,
    // m_dSiderealTime) as it was at BeginPass.
    void BeginPass();
    void ProjectEquatorial(const StarRecord& star);
    void ProjectPolarNorth(const StarRecord& star);
    void ProjectPolarSouth(const StarRecord& star);
    void ProjectSky(const StarRecord& star);
    void ProjectHorizon(const StarRecord& star);
    void EndPass();

    // The walk: every entry of the newest complete pass whose grey level is
    // at least m_nThreshold, in buffer order.
    bool FirstVisible(ProjectedStar* pStar);
    bool NextVisible(ProjectedStar* pStar);

    // The published count of the slot the walk reads (the reader's side).
    int PublishedCount();

    int Capacity() const { return m_nCapacity; }
    std::size_t MemoryBytes() const;

    std::int32_t m_nThreshold;  // lowest grey level the walk hands out, 0..255

    // The grey level of a magnitude: 255 - trunc((m + 1.46) 25), low 8 bits.
    static std::uint32_t GreyLevel(double magnitude);

  private:
    // A declination and its sine, cosine and tangent.
    struct DeclinationTrig {
        std::uint64_t bits;  // of the declination; the entry holds for it alone
        double sinDec;
        double cosDec;
        double tanDec;
    };
    struct Slot {
        ProjectedStar* pEntries;
        std::int32_t nCount;
    };
    void Store(std::int32_t x, std::int32_t y, double magnitude);
    // The trigonometry of the next record's declination: from the memo when
    // the record at this place of the pass had the same declination last time.
    const DeclinationTrig& TrigOf(double dec);
    // sin h of a star for the pass's observer, and its hour angle's cosine.
    double SinAltitude(const StarRecord& star, const DeclinationTrig& d, double* pH,
                       double* pCosH) const;
    bool SkipToVisible(ProjectedStar* pStar);

    Slot m_slots[3];
    int m_nWriteSlot;            // the writer's slot (schedule thread)
    int m_nReadSlot;             // the reader's slot (user interface)
    std::atomic<int> m_nMiddle;  // newest published slot, bit 4: not yet taken
    std::int32_t m_nCount;       // published count of the reader's slot
    std::int32_t m_nReadPos;
    std::int32_t m_nWritePos;
    std::int32_t m_nCapacity;
    // The pass's observer: latitude phi's sine and cosine, sidereal time.
    double m_dSinPhi = 0;
    double m_dCosPhi = 1;
    double m_dTheta = 0;
    DeclinationTrig* m_pMemo;  // m_nMemoRecords entries, or none
    std::int32_t m_nMemoRecords;
    std::int32_t m_nInputPos = 0;  // records given to this pass so far
    DeclinationTrig m_scratch{};   // beyond the memo
};

extern CSkyProjection g_projEquatorial;
extern CSkyProjection g_projPolarNorth;
extern CSkyProjection g_projPolarSouth;
extern CSkyProjection g_projSky;
extern CSkyProjection g_projHorizon;
