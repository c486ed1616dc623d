#pragma once
// A body of the solar system computed from mean orbital elements: each
// element is its value at day number 0 plus a rate per day; the orbit is
// solved for the eccentric anomaly, turned into ecliptic coordinates,
// corrected by periodic terms where the body has them, and rotated into the
// equator of date by the obliquity of the day. No light time, aberration or
// nutation.
//
// The seven planets are plain CPlanet objects (CSolarSystem::Planets(),
// Mercury to Neptune); the Sun and the Moon derive from it (sun.h, moon.h).
//
// Sharing: the schedule thread is the only writer of the results; the user
// interface reads m_dRA, m_dDec, m_dDistance and m_dPhaseAngle while it
// draws, so those four are atomics. A reader may see some values of the new
// cycle and some of the previous one, never a torn value. The display
// switches belong to the user interface alone.

#include <atomic>
#include <cstdint>

#include "ephemeris/orbitalelements.h"

class CPlanet {
  public:
    // A planet of a row of PLANET_ELEMENTS.
    explicit CPlanet(const PlanetElements& elements);
    // A planet of the given elements at day number 0 and rates per day.
    CPlanet(std::int32_t nId, const OrbitalElements& atEpoch, const OrbitalElements& perDay);
    virtual ~CPlanet() = default;
    CPlanet(const CPlanet&) = delete;
    CPlanet& operator=(const CPlanet&) = delete;

    // Elements and obliquity for a day number.
    // Given:    d (days since 1999 Dec 31, 0h UT)
    // Returned: m_dObliquity = Norm((23.4393 - 3.563e-7 d) deg);
    //           m_current.N, i, w, M = Norm((epoch + rate d) deg) (rad);
    //           m_current.a, e = epoch + rate d
    void UpdateElements(double d);

    // A planet's perturbations from the giants (nonzero only for Jupiter,
    // Saturn and Uranus).
    // Given:    Mj, Ms, Mu   mean anomalies of Jupiter, Saturn, Uranus (rad)
    // Returned: m_dPertLongitude, m_dPertLatitude (rad)
    void ComputePerturbations(double Mj, double Ms, double Mu);

    // A planet's geocentric position.
    // Given:    xs, ys   the Sun's geocentric ecliptic x, y (AU);
    //           d, Y     day number and decimal year
    // Returned: m_dRA (rad, [0, 2pi)), m_dDec (rad), m_dDistance (AU),
    //           equator and equinox of date
    // Notes:    1) One Kepler start value, no iteration (Mercury included).
    //           2) A precession correction ((Y - 2000) 365.2422 - d) 3.82394e-5
    //              deg is added to the longitude.
    //           3) Accuracy against ERFA's apparent places, 1950-2050: see
    //              the tolerances of the cross-check test.
    void ComputePosition(double xs, double ys, double d, double Y);

    // Display switches (user interface only).
    std::int32_t m_bShow;
    unsigned char m_bShowSymbol;
    unsigned char m_bShowName;
    unsigned char m_bShowCross;
    // Results.
    std::atomic<double> m_dRA;          // right ascension (rad), [0, 2pi)
    std::atomic<double> m_dDec;         // declination (rad)
    std::atomic<double> m_dPhaseAngle;  // the Moon's phase angle (rad); 0 for the others
    std::atomic<double> m_dDistance;    // AU; the Moon's orbit radius in Earth radii
    OrbitalElements m_current;          // of the current day (angles rad, [0, 2pi))
    OrbitalElements m_atEpoch;          // at day number 0 (angles deg)
    OrbitalElements m_perDay;           // rates per day (units of m_atEpoch)
    double m_dTrueAnomaly;              // v (rad)
    double m_dEccentricAnomaly;         // E (rad)
    std::int32_t m_nId;                 // PlanetId; 0 for the Sun and the Moon
    double m_dPertLongitude;            // added to the ecliptic longitude (rad)
    double m_dPertLatitude;             // added to the ecliptic latitude (rad)
    double m_dObliquity;                // obliquity of the ecliptic of the day (rad)

  protected:
    // The Sun's and the Moon's constructors: id 0 and their element tables.
    CPlanet(const OrbitalElements& atEpoch, const OrbitalElements& perDay);
};

// Indexes of the planets, Mercury to Neptune, in CSolarSystem::Planets().
enum PlanetIndex {
    PLANET_MERCURY = 0,
    PLANET_VENUS = 1,
    PLANET_MARS = 2,
    PLANET_JUPITER = 3,
    PLANET_SATURN = 4,
    PLANET_URANUS = 5,
    PLANET_NEPTUNE = 6,
};
