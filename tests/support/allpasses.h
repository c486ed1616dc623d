#pragma once
// One pass of every star into all five projection buffers, as the engine's
// passes would leave them (each polar buffer with its own hemisphere), for
// tests and benchmarks that draw without the schedule thread.

#include <vector>

#include "catalogue/starfile.h"
#include "engine/schedulethread.h"
#include "projection/skyprojection.h"
#include "settings/skysettings.h"

// The frame of the settings' moment and the bodies as they stand, handed to
// the sphere charts as the engine does after the planets: what a test that
// moved the moment, the place or a body does before it draws.
inline void PublishSettingsFrame() {
    PublishSphereFrame(SkyFrameOf(g_settings.Moment()));
}

inline void ProjectIntoAllBuffers(const std::vector<StarRecord>& stars) {
    const SkyFrame frame = SkyFrameOf(g_settings.Moment());
    PublishSphereFrame(frame);
    for (CSkyProjection* pBuffer : AllProjections()) {
        pBuffer->BeginPass(frame.moment.observer);
    }
    for (const StarRecord& star : stars) {
        g_projEquatorial.ProjectEquatorial(star);
        if (star.dec >= 0) {
            g_projPolarNorth.ProjectPolarNorth(star);
        } else {
            g_projPolarSouth.ProjectPolarSouth(star);
        }
        g_projSky.ProjectSky(star);
        g_projHorizon.ProjectHorizon(star);
    }
    for (CSkyProjection* pBuffer : AllProjections()) {
        pBuffer->EndPass(frame);
    }
}

// Every record of a table's walk, terminator included.
inline void AppendTableRecords(const CStarFile& table, std::vector<StarRecord>* pStars) {
    StarRecord star;
    int nCursor = table.GetFirstStar(&star);
    if (nCursor < 0) {
        return;
    }
    do {
        pStars->push_back(star);
    } while (table.GetNextStar(&nCursor, &star));
}
