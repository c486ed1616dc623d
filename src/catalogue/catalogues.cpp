#include "catalogue/catalogues.h"

#include "catalogue/constellationfile.h"
#include "catalogue/namedobjectfile.h"
#include "catalogue/starfile.h"
#include "settings/skysettings.h"

CStarFile* g_pNorthStars = nullptr;
CStarFile* g_pSouthStars = nullptr;
CConstellationFile* g_pConstellations = nullptr;
CNamedObjectFile* g_pNamedObjects = nullptr;

void CreateCatalogueTables() {
    g_pNorthStars = new CStarFile(g_settings.m_szNorthStarFile);
    g_pSouthStars = new CStarFile(g_settings.m_szSouthStarFile);
    g_pConstellations = new CConstellationFile(g_settings.m_szConstellationFile);
    g_pNamedObjects = new CNamedObjectFile(g_settings.m_szNamedObjectFile);
}

void ReleaseCatalogueTables() {
    delete g_pNorthStars;
    g_pNorthStars = nullptr;
    delete g_pSouthStars;
    g_pSouthStars = nullptr;
    delete g_pConstellations;
    g_pConstellations = nullptr;
    delete g_pNamedObjects;
    g_pNamedObjects = nullptr;
}
