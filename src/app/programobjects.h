#pragma once
// The program's state: the objects the engine, the windows, the store and
// the renderers work on, made in one place in the order they depend on one
// another and destroyed in the reverse order.

#include <memory>

#include "engine/skyobjects.h"
#include "gps/gpsthread.h"
#include "views/skyviews.h"
#include "views/viewfonts.h"

class CProgramObjects {
  public:
    // The settings at their defaults and the moment of start, an idle
    // receiver, no catalogue tables yet, the bodies of their elements, empty
    // buffers, no GPS thread and the views' fonts. The fonts need a running
    // toolkit application.
    CProgramObjects();
    ~CProgramObjects();
    CProgramObjects(const CProgramObjects&) = delete;
    CProgramObjects& operator=(const CProgramObjects&) = delete;

    CSkySettings& Settings() { return *m_pSettings; }
    CGpsReceiver& Gps() { return *m_pGps; }
    Catalogues& Tables() { return *m_pCatalogues; }
    CSolarSystem& Bodies() { return *m_pBodies; }
    CSkyBuffers& Buffers() { return *m_pBuffers; }
    CGpsThread& GpsThread() { return *m_pGpsThread; }
    const CViewFonts& Fonts() const { return *m_pFonts; }

    // The engine's share of them.
    SkyObjects Sky() { return {*m_pSettings, *m_pGps, *m_pCatalogues, *m_pBodies, *m_pBuffers}; }

    // The engine's cycle period (ScheduleStart::nCyclePeriodMs), a start
    // parameter: each engine started from now on takes it.
    int CyclePeriodMs() const { return m_nCyclePeriodMs; }
    void SetCyclePeriodMs(int nMilliseconds) {
        m_nCyclePeriodMs = nMilliseconds < 0 ? 0 : nMilliseconds;
    }

  private:
    std::unique_ptr<CSkySettings> m_pSettings;
    std::unique_ptr<CGpsReceiver> m_pGps;
    std::unique_ptr<Catalogues> m_pCatalogues;
    std::unique_ptr<CSolarSystem> m_pBodies;
    std::unique_ptr<CSkyBuffers> m_pBuffers;
    std::unique_ptr<CGpsThread> m_pGpsThread;  // stopped before the receiver goes
    std::unique_ptr<CViewFonts> m_pFonts;
    int m_nCyclePeriodMs = DEFAULT_CYCLE_PERIOD_MS;
};

// What renderers draw from: the engine's objects and a set of fonts (none:
// no texts).
inline ViewSources ViewSourcesOf(const SkyObjects& sky, const CViewFonts* pFonts) {
    return {sky.settings, sky.gps, sky.catalogues, sky.bodies, sky.buffers, pFonts};
}
