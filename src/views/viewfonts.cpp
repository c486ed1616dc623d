/*
 * Makes the sky views' two fonts, sized in tenths of a point.
 */
#include "views/viewfonts.h"

CViewFonts::CViewFonts() : m_titleFont(L"Tahoma Bold", 120), m_labelFont(L"Tahoma", 80) {}
