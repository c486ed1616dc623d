#pragma once
// What a picture shows of the stars: its pixels in a star's grey that no
// other layer uses.

#include <cstdint>

#include "platform/surface.h"

inline int StarPixels(const CSurface& surface) {
    int n = 0;
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            const std::uint32_t c = surface.GetPixel(x, y);
            const int r = static_cast<int>(c & 0xFF);
            if (c == Rgb(r, r, r) && r > 0 && r < 200 && r != 96 && r != 128) {
                ++n;
            }
        }
    }
    return n;
}
