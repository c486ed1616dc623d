#pragma once
// What one picture shows of one engine cycle: the cycle's moment and where
// the Sun, the Moon and the planets stood at it. The engine makes one frame
// a cycle, after the planets, and hands it on whole; nobody changes a frame
// once it is handed on, so a picture drawn from one never mixes two cycles.
// The Sky and Horizon buffers carry the frame of each pass with the pass;
// the sphere charts, whose stars stand still, take the newest one.

#include <array>
#include <bitset>

#include "settings/skysettings.h"

struct BodyPlace {
    double ra;   // right ascension (rad), [0, 2pi)
    double dec;  // declination (rad)
};

// Mercury to Neptune, the Moon, the Sun (the order of the bodies' table).
constexpr int SKY_FRAME_BODIES = 9;
// The constellation table's entries (CConstellationFile::MAX_ENTRIES).
constexpr int SKY_FRAME_FIGURES = 100;

struct SkyFrame {
    SkyMoment moment{};
    std::array<BodyPlace, SKY_FRAME_BODIES> bodies{};
    double moonPhaseAngle = 0;  // rad
    // The figures above the horizon (bit n: entry n), as the table's last
    // classification found them when the frame was made: the frames of the
    // Sky and Horizon passes are made after the cycle's classification (the
    // sphere charts, handed theirs before it, draw every figure anyway).
    std::bitset<SKY_FRAME_FIGURES> figuresAbove;
};
