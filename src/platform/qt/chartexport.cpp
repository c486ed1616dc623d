/*
 * Replays a recorded list of drawing operations in one of two ways: ChartSvg writes it as SVG text
 * and PaintChart draws it with a QPainter. Both walk the record from front to back, so later
 * operations cover earlier ones, and both take star sizes, text positions, fonts and bitmap runs
 * from the same helpers, which keeps the two alike. Colours and pictures pass through SchemeColour
 * and SchemeImage on the way out. Only ChartSvg lays a ground under the chart, and neither scales
 * coordinates: the viewBox or the painter's transform does that.
 */
#include "platform/qt/chartexport.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "platform/qt/qtbridge.h"
#include "platform/qt/surfaceimage.h"

namespace {

// Recorded colours keep red in the lowest byte: 0x0000FF is pure red. QRgb has red and blue the
// other way round, so values are converted part by part and not by a cast.
int Red(std::uint32_t c) {
    return static_cast<int>(c & 0xFF);
}
int Green(std::uint32_t c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(std::uint32_t c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// A star's radius in pixels from its grey, which the views make from its
// magnitude: a faint star a dot, the brightest about three pixels across.
double StarRadius(std::uint32_t colour) {
    const int grey = std::max({Red(colour), Green(colour), Blue(colour)});
    // Gives 0.3 for black and 1.2 for full brightness; a grey of 64 gives about 0.41, as the power
    // above 1 holds faint stars down. Callers pass the recorded colour, not the scheme's, because
    // the paper scheme turns bright greys dark and would shrink the brightest stars.
    return 0.3 + 0.9 * std::pow(grey / 255.0, 1.5);
}

// The set pixels of a monochrome bitmap as runs along its rows: each run's
// left, top, width and height on the surface, every bitmap pixel a dot.
template <class Run>
void ForEachRun(const SurfaceOp& op, Run run) {
    const QImage& bitmap = MonoBitmapImage(op.nBitmap);
    if (bitmap.isNull()) {
        return;
    }
    // The palette may put either colour first, so the darker entry decides which bit value counts
    // as set.
    const unsigned black = qGray(bitmap.color(0)) < qGray(bitmap.color(1)) ? 0 : 1;
    for (int row = 0; row < bitmap.height(); ++row) {
        const uchar* bits = bitmap.constScanLine(row);
        int start = -1;
        // Goes one column past the end, where bSet is false, so that a run touching the right edge
        // is closed too.
        for (int col = 0; col <= bitmap.width(); ++col) {
            // The leftmost pixel is the top bit of its byte: column 10 is bit 5 of byte 1. The
            // width is tested first, which keeps the extra column from reading beyond the row.
            const bool bSet =
                col < bitmap.width() && ((bits[col >> 3] >> (7 - (col & 7))) & 1U) == black;
            if (bSet && start < 0) {
                start = col;
            } else if (!bSet && start >= 0) {
                // With left 10, dots 2 and columns 1 and 2 set, start is 1 and col is 3 here, so
                // the run begins at 12 and is 4 wide and 2 high.
                run(op.rect.left + start * op.dots, op.rect.top + row * op.dots,
                    (col - start) * op.dots, op.dots);
                start = -1;
            }
        }
    }
}

// Where a text's baseline starts for its rectangle and alignment, as the
// raster drawing places it.
QPointF TextAnchor(const SurfaceOp& op, const QFontMetrics& metrics) {
    const SurfaceRect& r = op.rect;
    // This x is the left end, middle or right end of the text as the alignment asks, not always
    // where the first letter goes. ChartSvg names the same choice in text-anchor, and PaintChart
    // subtracts the width.
    const double x = (op.align & TA_HCENTRE) != 0 ? (r.left + r.right) / 2.0
                     : (op.align & TA_RIGHT) != 0 ? r.right
                                                  : r.left;
    const int height = r.bottom - r.top;
    // Centring puts the middle of the font's line box in the middle of the rectangle: with top
    // 100, bottom 120, height 12 and ascent 9 the baseline is 100 + 4 + 9 = 113.
    const double y = (op.align & TA_VCENTRE) != 0
                         ? r.top + (height - metrics.height()) / 2.0 + metrics.ascent()
                     : (op.align & TA_BOTTOM) != 0 ? r.bottom - metrics.descent()
                                                   : r.top + metrics.ascent();
    return {x, y};
}

// A recorded text's font.
QFont FontOf(const SurfaceOp& op) {
    QFont font(QString::fromStdWString(op.fontFamily));
    font.setPixelSize(op.fontPixels > 0 ? op.fontPixels : 12);
    font.setBold(op.bFontBold);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

std::string Hex(std::uint32_t colour) {
    // Room for the hash sign, six digits and the terminator. 0x0000FF comes out as #ff0000.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", Red(colour), Green(colour), Blue(colour));
    return text;
}

// printf into the end of a text.
[[gnu::format(printf, 2, 3)]] void Append(std::string& out, const char* format, ...) {
    char buffer[512];
    std::va_list args;
    va_start(args, format);
    // vsnprintf returns the full length even when the buffer cuts the text short. A text of 511
    // bytes still fits; a longer one, such as a picture's data, is formatted again into a string
    // of its own size.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) {
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<std::size_t>(n));
        return;
    }
    std::string longer(static_cast<std::size_t>(n) + 1, '\0');
    // The first pass used up args, so the list is started anew.
    va_start(args, format);
    std::vsnprintf(longer.data(), longer.size(), format, args);
    va_end(args);
    out.append(longer.data(), static_cast<std::size_t>(n));
}

// A character XML 1.0 allows in a document: a tab, a line end, and the code
// points outside the controls, the surrogates and U+FFFE/U+FFFF.
bool IsXmlChar(wchar_t c) {
    static_assert(sizeof(wchar_t) == sizeof(std::uint32_t), "wide texts hold code points");
    const auto u = std::bit_cast<std::uint32_t>(c);
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
           (u >= 0xE000 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0x10FFFF);
}

// A text as the content of an element or attribute: markup escaped, and a
// character XML does not allow (a catalogue name may hold anything) as U+FFFD.
std::string Escaped(const std::wstring& text) {
    std::wstring allowed = text;
    for (wchar_t& c : allowed) {
        if (!IsXmlChar(c)) {
            c = static_cast<wchar_t>(0xFFFD);
        }
    }
    const std::string utf8 = ToQString(allowed.c_str()).toStdString();
    std::string out;
    // Going byte by byte is enough: in UTF-8 the bytes of a longer character are all 0x80 or above
    // and cannot be taken for markup. Quotation marks matter because the font family goes inside
    // an attribute.
    for (const char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string ImageDataUri(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

}  // namespace

std::uint32_t SchemeColour(ChartScheme scheme, std::uint32_t colour) {
    switch (scheme) {
        case ChartScheme::Screen:
            return colour & 0xFFFFFF;
        case ChartScheme::Night:
            // Only the red byte stays: white becomes pure red, and a colour without red becomes
            // black.
            return colour & 0xFF;
        case ChartScheme::Paper: {
            const int r = Red(colour);
            const int g = Green(colour);
            const int b = Blue(colour);
            // Greys are inverted, so a star of 200 becomes ink of 55, while other colours keep
            // their hue and are at most darkened.
            if (r == g && g == b) {
                return Rgb(255 - r, 255 - r, 255 - r);  // black ground white, white ink black
            }
            const int top = std::max({r, g, b});
            constexpr int DARKEST_INK = 150;  // colours no lighter than this on white
            if (top <= DARKEST_INK) {
                return colour & 0xFFFFFF;
            }
            // Scales all three parts by the same factor so that the largest becomes 150: (255,
            // 128, 0) turns into (150, 75, 0). The divisor is above 150 here, so never zero.
            return Rgb(r * DARKEST_INK / top, g * DARKEST_INK / top, b * DARKEST_INK / top);
        }
    }
    return colour;
}

QImage SchemeImage(const QImage& image, ChartScheme scheme) {
    if (scheme == ChartScheme::Screen) {
        return image;
    }
    // In this format each pixel is one QRgb, which the cast below relies on. scanLine detaches the
    // copy, so the caller's image stays as it was.
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const std::uint32_t c =
                SchemeColour(scheme, Rgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
            line[x] = qRgb(Red(c), Green(c), Blue(c));
        }
    }
    return out;
}

std::string ChartSvg(const SurfaceRecord& record, int nWidth, int nHeight, int nOutWidth,
                     int nOutHeight, ChartScheme scheme) {
    std::string svg;
    // width and height set the size shown, the viewBox the chart's own coordinates: an 800 by 600
    // chart put out at 1600 by 1200 is drawn twice as large with the numbers below unchanged.
    Append(svg,
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
           "viewBox=\"0 0 %d %d\">\n",
           nOutWidth, nOutHeight, nWidth, nHeight);
    // Every chart starts on its own ground, whatever the first layer is.
    Append(svg, "<rect width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", nWidth, nHeight,
           Hex(SchemeColour(scheme, 0)).c_str());
    const auto colour = [scheme](std::uint32_t c) { return Hex(SchemeColour(scheme, c)); };
    for (const SurfaceOp& op : record) {
        const SurfaceRect& r = op.rect;
        switch (op.kind) {
            // Right and bottom lie just outside the rectangle, so left 10 with right 11 is one
            // wide.
            case SurfaceOpKind::Fill:
            case SurfaceOpKind::Pixel:
                Append(svg, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n",
                       r.left, r.top, r.right - r.left, r.bottom - r.top,
                       colour(op.colour).c_str());
                break;
            case SurfaceOpKind::Star:
                Append(svg, "<circle class=\"star\" cx=\"%g\" cy=\"%g\" r=\"%.3g\" fill=\"%s\"/>\n",
                       (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0,
                       StarRadius(op.colour) * op.dots, colour(op.colour).c_str());
                break;
            case SurfaceOpKind::Polyline:
                if (op.group != nullptr) {
                    Append(svg, "<polyline class=\"%s\" ", op.group);
                } else {
                    svg += "<polyline ";
                }
                Append(svg, "fill=\"none\" stroke-width=\"%d\" stroke=\"%s\" points=\"", op.dots,
                       colour(op.colour).c_str());
                for (std::size_t i = 0; i < op.points.size(); ++i) {
                    // Half a unit moves a point from the corner of its pixel to the centre, where
                    // a stroke one wide covers exactly that pixel: at 10 it spans 10 to 11.
                    Append(svg, i == 0 ? "%g,%g" : " %g,%g", op.points[i].x + 0.5,
                           op.points[i].y + 0.5);
                }
                svg += "\"/>\n";
                break;
            case SurfaceOpKind::RoundRect:
            case SurfaceOpKind::Ellipse: {
                // The outline runs through the centres of the border pixels. For left 10 and right
                // 20 it goes from 10.5 to 19.5, so it is 9 wide, and a stroke of 1 reaches exactly
                // 10 and 20.
                const double w = r.right - r.left - 1;
                const double h = r.bottom - r.top - 1;
                if (op.kind == SurfaceOpKind::Ellipse) {
                    Append(svg, "<ellipse cx=\"%g\" cy=\"%g\" rx=\"%g\" ry=\"%g\"",
                           r.left + 0.5 + w / 2, r.top + 0.5 + h / 2, w / 2, h / 2);
                } else {
                    Append(svg,
                           "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" ry=\"%g\"",
                           r.left + 0.5, r.top + 0.5, w, h, op.cornerW / 2.0, op.cornerH / 2.0);
                }
                Append(svg, " fill=\"%s\" stroke=\"%s\" stroke-width=\"%d\"/>\n",
                       colour(op.brush).c_str(), colour(op.colour).c_str(), op.dots);
                break;
            }
            case SurfaceOpKind::Text: {
                const QFont font = FontOf(op);
                const QPointF at = TextAnchor(op, QFontMetrics(font));
                const char* anchor = (op.align & TA_HCENTRE) != 0 ? "middle"
                                     : (op.align & TA_RIGHT) != 0 ? "end"
                                                                  : "start";
                Append(svg,
                       "<text x=\"%g\" y=\"%g\" font-family=\"%s\" font-size=\"%d\"%s "
                       "text-anchor=\"%s\" fill=\"%s\">",
                       at.x(), at.y(), Escaped(font.family().toStdWString()).c_str(),
                       font.pixelSize(), font.bold() ? " font-weight=\"bold\"" : "", anchor,
                       colour(op.colour).c_str());
                svg += Escaped(op.text);
                svg += "</text>\n";
                break;
            }
            case SurfaceOpKind::Mono: {
                // All runs go into one path, each a closed box: a run at 12, 5 that is 4 wide and
                // 2 high is M12 5h4v2h-4z. A bitmap without set pixels writes no element.
                std::string path;
                ForEachRun(op, [&path](int x, int y, int w, int h) {
                    Append(path, "M%d %dh%dv%dh-%dz", x, y, w, h, w);
                });
                if (!path.empty()) {
                    Append(svg, "<path fill=\"%s\" d=\"%s\"/>\n", colour(op.colour).c_str(),
                           path.c_str());
                }
                break;
            }
            case SurfaceOpKind::Picture:
                Append(svg, "<image x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" href=\"%s\"/>\n",
                       r.right, r.bottom,
                       ImageDataUri(SchemeImage(LoadBitmapResource(op.nBitmap), scheme)).c_str());
                break;
        }
    }
    svg += "</svg>\n";
    return svg;
}

void PaintChart(QPainter& painter, const SurfaceRecord& record, ChartScheme scheme) {
    const auto colour = [scheme](std::uint32_t c) {
        const std::uint32_t m = SchemeColour(scheme, c);
        return QColor(Red(m), Green(m), Blue(m));
    };
    // The caller gets its pen, brush, font and hints back at restore; any scaling it set
    // beforehand applies to everything drawn here.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const SurfaceOp& op : record) {
        const SurfaceRect& r = op.rect;
        QPen pen(colour(op.colour));
        pen.setWidthF(op.dots);
        switch (op.kind) {
            case SurfaceOpKind::Fill:
            case SurfaceOpKind::Pixel:
                painter.fillRect(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top),
                                 colour(op.colour));
                break;
            case SurfaceOpKind::Star: {
                const double radius = StarRadius(op.colour) * op.dots;
                // An outline would add half its width to the radius.
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour(op.colour));
                painter.drawEllipse(QPointF((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0),
                                    radius, radius);
                break;
            }
            case SurfaceOpKind::Polyline: {
                QPolygonF line;
                for (const SurfacePoint& p : op.points) {
                    line << QPointF(p.x + 0.5, p.y + 0.5);
                }
                painter.setPen(pen);
                painter.drawPolyline(line);
                break;
            }
            case SurfaceOpKind::RoundRect:
            case SurfaceOpKind::Ellipse: {
                // Inset by half a unit on each side, as in ChartSvg, to leave room for the stroke.
                const QRectF box(r.left + 0.5, r.top + 0.5, r.right - r.left - 1,
                                 r.bottom - r.top - 1);
                painter.setPen(pen);
                painter.setBrush(colour(op.brush));
                if (op.kind == SurfaceOpKind::Ellipse) {
                    painter.drawEllipse(box);
                } else {
                    painter.drawRoundedRect(box, op.cornerW / 2.0, op.cornerH / 2.0);
                }
                break;
            }
            case SurfaceOpKind::Text: {
                const QFont font = FontOf(op);
                painter.setFont(font);
                painter.setPen(colour(op.colour));
                const QString text = ToQString(op.text.c_str());
                const QFontMetrics metrics(font);
                QPointF at = TextAnchor(op, metrics);
                const double width = metrics.horizontalAdvance(text);
                // drawText starts at the left end, so the anchor moves: at 100 with a width of 40
                // the text starts at 80 when centred and at 60 when right-aligned.
                if ((op.align & TA_HCENTRE) != 0) {
                    at.rx() -= width / 2;
                } else if ((op.align & TA_RIGHT) != 0) {
                    at.rx() -= width;
                }
                painter.drawText(at, text);
                break;
            }
            case SurfaceOpKind::Mono:
                ForEachRun(op, [&painter, &op, &colour](int x, int y, int w, int h) {
                    painter.fillRect(QRectF(x, y, w, h), colour(op.colour));
                });
                break;
            case SurfaceOpKind::Picture:
                painter.drawImage(QPointF(0, 0),
                                  SchemeImage(LoadBitmapResource(op.nBitmap), scheme));
                break;
        }
    }
    painter.restore();
}
