#include "views/viewfonts.h"

CViewFonts* g_pFonts = nullptr;

CViewFonts::CViewFonts() : m_titleFont(L"Tahoma Bold", 120), m_labelFont(L"Tahoma", 80) {}
