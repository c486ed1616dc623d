#pragma once
// The program-wide objects (programobjects.cpp).

#include "engine/skyobjects.h"
#include "views/skyviews.h"

// The engine's objects of the program.
SkyObjects ProgramSky();
// What renderers draw from: the engine's objects and a set of fonts (none:
// no texts).
inline ViewSources ViewSourcesOf(const SkyObjects& sky, const CViewFonts* pFonts) {
    return {sky.settings, sky.gps, sky.catalogues, sky.bodies, sky.buffers, pFonts};
}
