#pragma once
// A deep-sky object for the tests and seeds of the sky data: the Andromeda
// Galaxy as the bundled file has it, with every field known.

#include "catalogue/deepskyfile.h"

inline DeepSkyObject AndromedaGalaxy() {
    DeepSkyObject o;
    o.kind = DeepSkyKind::Galaxy;
    o.messier = 31;
    o.ra = 0.18648;
    o.dec = 0.72028;
    o.centiMagnitude = 436;
    o.majorTenths = 1778;
    o.minorTenths = 697;
    o.positionAngle = 35;
    o.designation = "NGC 224";
    o.names = {"Andromeda Galaxy", "PGC 2557"};
    return o;
}
