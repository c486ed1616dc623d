#pragma once
// The four catalogue tables of the running program.
//
// The main window creates them before it starts the schedule thread and
// releases them only after that thread has reported its stop, so the thread
// never meets a released table.

class CStarFile;
class CConstellationFile;
class CNamedObjectFile;

extern CStarFile* g_pNorthStars;
extern CStarFile* g_pSouthStars;
extern CConstellationFile* g_pConstellations;
extern CNamedObjectFile* g_pNamedObjects;

// Reads the four tables from the paths in g_settings, in the order
// northern stars, southern stars, constellations, named objects. Each
// reader reports its own failures; every table exists afterwards.
void CreateCatalogueTables();

// Releases the four tables in the same order; safe when they do not exist.
void ReleaseCatalogueTables();
