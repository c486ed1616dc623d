#pragma once
// A chart's recorded drawing (platform/surfacerecord.h) as vectors: an SVG
// file, or the operations on a painter (a printer's page), in one of three
// colour schemes; and a chart's pixels in a scheme.

#include <QImage>
#include <string>

#include "platform/surfacerecord.h"

class QPainter;

enum class ChartScheme {
    Screen,  // the colours as drawn
    Night,   // red on black only: each colour keeps its red
    Paper,   // white ground, black stars, greys inverted and colours darkened
};

// A colour (red in the low byte) in a scheme.
std::uint32_t SchemeColour(ChartScheme scheme, std::uint32_t colour);

// The pixels of a picture in a scheme (Screen: unchanged).
QImage SchemeImage(const QImage& image, ChartScheme scheme);

// The record of a chart of nWidth x nHeight pixels as an SVG document of
// nOutWidth x nOutHeight: lines as polylines, texts as text, stars as
// circles of class "star" whose radius grows with their brightness, a
// bitmap's set pixels as a path.
std::string ChartSvg(const SurfaceRecord& record, int nWidth, int nHeight, int nOutWidth,
                     int nOutHeight, ChartScheme scheme);

// The record's operations on a painter, in the chart's pixel coordinates
// (the painter's transform scales them), with vector stars.
void PaintChart(QPainter& painter, const SurfaceRecord& record, ChartScheme scheme);
