#pragma once
// A day's rise, transit and set times of the nine bodies and the Sun's
// twilights, for an observer's place and a universal date, from the
// program's own ephemerides and time base.
//
// The altitudes are searched through the day: every body is sampled every
// six minutes, and each change of sign of its altitude above its horizon
// (or of its hour angle, for a transit) is narrowed by bisection to a
// fraction of a second. The horizons are those of the almanacs: the Sun's
// upper limb touching it with refraction, -0.833 degrees for its centre;
// the topocentric Moon's upper limb, -34' less its semi-diameter; a planet
// at -34'. The twilights are the Sun's centre at -6, -12 and -18 degrees.

#include "ephemeris/bodies.h"

// Up to this many crossings of one kind in a day: the Moon rises twice at
// most, and a body that grazes the horizon may cross it a few times more;
// further crossings are counted but not kept.
constexpr int MAX_DAY_CROSSINGS = 3;

struct Crossing {
    double hours;  // from the day's start: universal time, or a zone's, [0, 24]
    double angle;  // rise and set: azimuth (rad, from the south toward the west, -pi..pi);
                   // transit: altitude (rad)
};

struct DayCrossings {
    int nRises = 0;     // up through the horizon (for a twilight: it begins, in the morning)
    int nSets = 0;      // down through it (a twilight: it ends, in the evening)
    int nTransits = 0;  // upper transits: across the meridian on the pole's far side
    Crossing rises[MAX_DAY_CROSSINGS] = {};
    Crossing sets[MAX_DAY_CROSSINGS] = {};
    Crossing transits[MAX_DAY_CROSSINGS] = {};
    // With neither a rise nor a set: above the horizon all day, or below it.
    bool bAlwaysUp = false;
    bool bNeverRises = false;
};

enum Twilight { TWILIGHT_CIVIL, TWILIGHT_NAUTICAL, TWILIGHT_ASTRONOMICAL, TWILIGHT_COUNT };

// The Sun's altitude (rad) that each twilight ends at.
extern const double TWILIGHT_ALTITUDES[TWILIGHT_COUNT];

struct RiseSetDay {
    DayCrossings bodies[BODY_COUNT];         // in the order of CSolarSystem::All()
    DayCrossings twilights[TWILIGHT_COUNT];  // the Sun's centre through each twilight's altitude
};

struct RiseSetPlace {
    double latitude;     // rad, north positive
    double longitude;    // rad, east positive
    double dayNumber;    // of 0 h UT of the day (days since 2000 January 0.0 UT)
    double decimalYear;  // of the date, as the time base gives it
    // The searched day's start in hours of universal time from 0 h UT of
    // the date: 0 for the universal day, minus the zone's offset for a
    // zone's day (-1 for a day of UT+1). The crossings' hours count from it.
    double startHours = 0;
};

// The place and day of a date text "dd/mm/yyyy" (the program's form).
RiseSetPlace RiseSetPlaceOf(double latitude, double longitude, const wchar_t* date);

// The day from its start to 24 hours later. Touches none of the program's own bodies:
// safe beside the engine.
RiseSetDay ComputeRiseSet(const RiseSetPlace& place);
