#pragma once
// The drawing operations of a surface as a list, in the order they were
// made: what a picture is made of, for writing it as vectors (a file, a
// printer page) instead of pixels. Coordinates are the surface's pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

enum class SurfaceOpKind {
    Fill,       // rect, colour
    Pixel,      // x, y (rect.left, rect.top), colour
    Star,       // a star's pixel: x, y, colour (its grey tells its brightness)
    Polyline,   // points, pen
    RoundRect,  // rect, corner (w, h), pen, brush
    Ellipse,    // rect, pen, brush
    Text,       // rect, align, text, font, colour
    Mono,       // bitmap id at (x, y), colour: the bitmap's set pixels
    Picture,    // colour bitmap id at (x, y), copied
};

struct SurfaceRect {
    int left;
    int top;
    int right;   // exclusive
    int bottom;  // exclusive
};

struct SurfaceOp {
    SurfaceOpKind kind = SurfaceOpKind::Fill;
    SurfaceRect rect{};
    std::uint32_t colour = 0;  // fill, pixel, text and bitmap colour; the pen of outlines
    std::uint32_t brush = 0;
    int cornerW = 0;
    int cornerH = 0;
    unsigned align = 0;
    int nBitmap = 0;
    std::wstring text;
    std::wstring fontFamily;  // a text's font, as the toolkit resolved it
    int fontPixels = 0;
    bool bFontBold = false;
    std::vector<SurfacePoint> points;
    SurfaceRect box{};  // a text's box: TextSize placed by TextOrigin
    // The surface's dot: a pixel's, a star's and a bitmap pixel's side, a pen's width.
    int dots = 1;
    // The layer it belongs to where vectors name it (the class "dso" of the
    // deep-sky symbols), or none: a text of static storage.
    const char* group = nullptr;
};

using SurfaceRecord = std::vector<SurfaceOp>;
