#include "app/programobjects.h"

CProgramObjects::CProgramObjects()
    : m_pSettings(std::make_unique<CSkySettings>()),
      m_pGps(std::make_unique<CGpsReceiver>()),
      m_pCatalogues(std::make_unique<Catalogues>()),
      m_pBodies(std::make_unique<CSolarSystem>()),
      m_pBuffers(std::make_unique<CSkyBuffers>()),
      m_pGpsThread(std::make_unique<CGpsThread>(*m_pGps, *m_pSettings)),
      m_pFonts(std::make_unique<CViewFonts>()) {}

// Members go in the reverse order: the GPS thread is stopped before the
// receiver and the settings it uses.
CProgramObjects::~CProgramObjects() = default;
