#pragma once
// The program-wide objects (programobjects.cpp).

#include "engine/skyobjects.h"

// The engine's objects of the program.
SkyObjects ProgramSky();
