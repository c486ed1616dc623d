#pragma once
// One pass of every star into all five projection buffers, as the engine's
// passes would leave them (each polar buffer with its own hemisphere), for
// tests and benchmarks that draw without the schedule thread.

#include <vector>

#include "catalogue/starfile.h"
#include "engine/schedulethread.h"
#include "engine/skyobjects.h"

// The frame of the settings' moment and the bodies as they stand, handed to
// the sphere charts as the engine does after the planets: what a test that
// moved the moment, the place or a body does before it draws.
inline void PublishSettingsFrame(const SkyObjects& sky) {
    PublishSphereFrame(sky.buffers, SkyFrameOf(sky, sky.settings.Moment()));
}

inline void ProjectIntoAllBuffers(const SkyObjects& sky, const std::vector<StarRecord>& stars) {
    CSkyBuffers& buffers = sky.buffers;
    const SkyFrame frame = SkyFrameOf(sky, sky.settings.Moment());
    PublishSphereFrame(buffers, frame);
    for (CSkyProjection* pBuffer : buffers.All()) {
        pBuffer->BeginPass(frame.moment.observer);
    }
    for (const StarRecord& star : stars) {
        buffers.equatorial.ProjectEquatorial(star);
        if (star.dec >= 0) {
            buffers.polarNorth.ProjectPolarNorth(star);
        } else {
            buffers.polarSouth.ProjectPolarSouth(star);
        }
        buffers.sky.ProjectSky(star);
        buffers.horizon.ProjectHorizon(star);
    }
    for (CSkyProjection* pBuffer : buffers.All()) {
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
