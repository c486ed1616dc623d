#pragma once
// A test's own engine objects: settings at their defaults, an idle receiver,
// no catalogue tables, fresh bodies and empty buffers.

#include "engine/skyobjects.h"
#include "views/skyviews.h"

struct TestSky {
    CSkySettings settings;
    CGpsReceiver gps;
    Catalogues catalogues;
    CSolarSystem bodies;
    CSkyBuffers buffers;

    SkyObjects Objects() { return {settings, gps, catalogues, bodies, buffers}; }
    // What renderers of these objects draw from, with a set of fonts or none.
    ViewSources Views(const CViewFonts* pFonts) {
        return {settings, gps, catalogues, bodies, buffers, pFonts};
    }
};
