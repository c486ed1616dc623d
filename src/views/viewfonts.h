#pragma once
// The two fonts of the sky views.

#include "platform/surface.h"

class CViewFonts {
  public:
    CViewFonts();
    ~CViewFonts() = default;
    CViewFonts(const CViewFonts&) = delete;
    CViewFonts& operator=(const CViewFonts&) = delete;

    CPlatformFont m_titleFont;  // "Tahoma Bold", 12 points: the view title
    CPlatformFont m_labelFont;  // "Tahoma", 8 points: every other text
};
