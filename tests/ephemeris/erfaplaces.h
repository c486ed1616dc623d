#pragma once
// ERFA's geocentric apparent places of date (light time, aberration, true
// equator and equinox of date), the reference the method is checked and
// timed against.

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace erfaref {

constexpr double AU_LIGHT_DAYS = ERFA_AULT / ERFA_DAYSEC;  // light time for 1 AU, days

// TT - UT in seconds, roughly (the Moon moves half an arcminute a minute).
inline double DeltaT(double year) {
    const double years[] = {1950, 1975, 2000, 2025, 2050};
    const double seconds[] = {29.1, 45.5, 63.8, 69.2, 78.0};
    int k = 0;
    while (k < 3 && year > years[k + 1]) {
        ++k;
    }
    const double t = (year - years[k]) / (years[k + 1] - years[k]);
    return seconds[k] + t * (seconds[k + 1] - seconds[k]);
}

enum Body { SUN = -2, MOON = -1 };  // planets: ERFA's numbers 1 (Mercury) to 8

// The Earth's place and the frame of date at one moment: what every body's
// apparent place at that moment shares.
struct Epoch {
    double tt1;
    double tt2;
    double pvh[2][3];   // the Earth, heliocentric (AU, AU/day)
    double pvb[2][3];   // the Earth, barycentric
    double rnpb[3][3];  // GCRS to the true equator and equinox of date

    Epoch(double t1, double t2) : tt1(t1), tt2(t2) {
        eraEpv00(tt1, tt2, pvh, pvb);
        eraPnm06a(tt1, tt2, rnpb);
    }
};

struct Apparent {
    double ra;        // rad, [0, 2pi)
    double dec;       // rad
    double distance;  // AU, geocentric
};

// ERFA's geocentric apparent right ascension and declination of date.
// (ERFA takes no const arrays: the epoch comes as a copy.)
inline Apparent ApparentAt(Epoch epoch, int body) {
    double p[3];
    if (body == MOON) {
        double pv[2][3];
        eraMoon98(epoch.tt1, epoch.tt2, pv);
        eraCp(pv[0], p);
    } else if (body == SUN) {
        eraSxp(-1.0, epoch.pvh[0], p);
    } else {
        double tau = 0;
        for (int k = 0; k < 3; ++k) {  // light time
            double pv[2][3];
            eraPlan94(epoch.tt1, epoch.tt2 - tau, body, pv);
            eraPmp(pv[0], epoch.pvh[0], p);
            tau = eraPm(p) * AU_LIGHT_DAYS;
        }
    }
    double n[3];
    double modulus = 0;
    eraPn(p, &modulus, n);
    double apparent[3];
    if (body == MOON) {
        eraCp(n, apparent);  // the Moon moves with the Earth: no annual aberration
    } else {
        double v[3];
        eraSxp(AU_LIGHT_DAYS, epoch.pvb[1], v);
        const double bm1 = std::sqrt(1 - eraPdp(v, v));
        eraAb(n, v, eraPm(epoch.pvh[0]), bm1, apparent);
    }
    double ofDate[3];
    eraRxp(epoch.rnpb, apparent, ofDate);
    double ra = 0;
    double dec = 0;
    eraC2s(ofDate, &ra, &dec);
    return {eraAnp(ra), dec, modulus};
}

inline void ErfaApparent(int body, double tt1, double tt2, double* pRa, double* pDec) {
    const Apparent a = ApparentAt(Epoch(tt1, tt2), body);
    *pRa = a.ra;
    *pDec = a.dec;
}

}  // namespace erfaref
