#include "platform/qt/chartexport.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/qt/qtbridge.h"
#include "platform/qt/surfaceimage.h"

namespace {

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
    return 0.3 + 0.9 * std::pow(grey / 255.0, 1.5);
}

// The set pixels of a monochrome bitmap as runs along its rows.
template <class Run>
void ForEachRun(const SurfaceOp& op, Run run) {
    const QImage& bitmap = MonoBitmapImage(op.nBitmap);
    if (bitmap.isNull()) {
        return;
    }
    const unsigned black = qGray(bitmap.color(0)) < qGray(bitmap.color(1)) ? 0 : 1;
    for (int row = 0; row < bitmap.height(); ++row) {
        const uchar* bits = bitmap.constScanLine(row);
        int start = -1;
        for (int col = 0; col <= bitmap.width(); ++col) {
            const bool bSet =
                col < bitmap.width() && ((bits[col >> 3] >> (7 - (col & 7))) & 1U) == black;
            if (bSet && start < 0) {
                start = col;
            } else if (!bSet && start >= 0) {
                run(op.rect.left + start, op.rect.top + row, col - start);
                start = -1;
            }
        }
    }
}

// Where a text's baseline starts for its rectangle and alignment, as the
// raster drawing places it.
QPointF TextAnchor(const SurfaceOp& op, const QFontMetrics& metrics) {
    const SurfaceRect& r = op.rect;
    const double x = (op.align & TA_HCENTRE) != 0 ? (r.left + r.right) / 2.0
                     : (op.align & TA_RIGHT) != 0 ? r.right
                                                  : r.left;
    const int height = r.bottom - r.top;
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
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", Red(colour), Green(colour), Blue(colour));
    return text;
}

std::string Number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", x);
    return text;
}

std::string Escaped(const std::wstring& text) {
    const std::string utf8 = ToQString(text.c_str()).toStdString();
    std::string out;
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
            return colour & 0xFF;
        case ChartScheme::Paper: {
            const int r = Red(colour);
            const int g = Green(colour);
            const int b = Blue(colour);
            if (r == g && g == b) {
                return Rgb(255 - r, 255 - r, 255 - r);  // black ground white, white ink black
            }
            const int top = std::max({r, g, b});
            constexpr int DARKEST_INK = 150;  // colours no lighter than this on white
            if (top <= DARKEST_INK) {
                return colour & 0xFFFFFF;
            }
            return Rgb(r * DARKEST_INK / top, g * DARKEST_INK / top, b * DARKEST_INK / top);
        }
    }
    return colour;
}

QImage SchemeImage(const QImage& image, ChartScheme scheme) {
    if (scheme == ChartScheme::Screen) {
        return image;
    }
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
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(nOutWidth) +
           "\" height=\"" + std::to_string(nOutHeight) + "\" viewBox=\"0 0 " +
           std::to_string(nWidth) + " " + std::to_string(nHeight) + "\">\n";
    // Every chart starts on its own ground, whatever the first layer is.
    svg += "<rect width=\"" + std::to_string(nWidth) + "\" height=\"" + std::to_string(nHeight) +
           "\" fill=\"" + Hex(SchemeColour(scheme, 0)) + "\"/>\n";
    const auto colour = [scheme](std::uint32_t c) { return Hex(SchemeColour(scheme, c)); };
    for (const SurfaceOp& op : record) {
        const SurfaceRect& r = op.rect;
        switch (op.kind) {
            case SurfaceOpKind::Fill:
            case SurfaceOpKind::Pixel:
                svg += "<rect x=\"" + std::to_string(r.left) + "\" y=\"" + std::to_string(r.top) +
                       "\" width=\"" + std::to_string(r.right - r.left) + "\" height=\"" +
                       std::to_string(r.bottom - r.top) + "\" fill=\"" + colour(op.colour) +
                       "\"/>\n";
                break;
            case SurfaceOpKind::Star:
                svg += "<circle class=\"star\" cx=\"" + Number(r.left + 0.5) + "\" cy=\"" +
                       Number(r.top + 0.5) + "\" r=\"" + Number(StarRadius(op.colour)) +
                       "\" fill=\"" + colour(scheme == ChartScheme::Paper ? 0xFFFFFF : op.colour) +
                       "\"/>\n";
                break;
            case SurfaceOpKind::Polyline: {
                svg += "<polyline fill=\"none\" stroke-width=\"1\" stroke=\"" + colour(op.colour) +
                       "\" points=\"";
                for (std::size_t i = 0; i < op.points.size(); ++i) {
                    svg += (i == 0 ? "" : " ") + Number(op.points[i].x + 0.5) + "," +
                           Number(op.points[i].y + 0.5);
                }
                svg += "\"/>\n";
                break;
            }
            case SurfaceOpKind::RoundRect:
            case SurfaceOpKind::Ellipse: {
                const double w = r.right - r.left - 1;
                const double h = r.bottom - r.top - 1;
                const std::string paint = "\" fill=\"" + colour(op.brush) + "\" stroke=\"" +
                                          colour(op.colour) + "\" stroke-width=\"1\"/>\n";
                if (op.kind == SurfaceOpKind::Ellipse) {
                    svg += "<ellipse cx=\"" + Number(r.left + 0.5 + w / 2) + "\" cy=\"" +
                           Number(r.top + 0.5 + h / 2) + "\" rx=\"" + Number(w / 2) + "\" ry=\"" +
                           Number(h / 2) + paint;
                } else {
                    svg += "<rect x=\"" + Number(r.left + 0.5) + "\" y=\"" + Number(r.top + 0.5) +
                           "\" width=\"" + Number(w) + "\" height=\"" + Number(h) + "\" rx=\"" +
                           Number(op.cornerW / 2.0) + "\" ry=\"" + Number(op.cornerH / 2.0) + paint;
                }
                break;
            }
            case SurfaceOpKind::Text: {
                const QFont font = FontOf(op);
                const QPointF at = TextAnchor(op, QFontMetrics(font));
                const char* anchor = (op.align & TA_HCENTRE) != 0 ? "middle"
                                     : (op.align & TA_RIGHT) != 0 ? "end"
                                                                  : "start";
                svg += "<text x=\"" + Number(at.x()) + "\" y=\"" + Number(at.y()) +
                       "\" font-family=\"" + font.family().toStdString() + "\" font-size=\"" +
                       std::to_string(font.pixelSize()) + "\"" +
                       (font.bold() ? " font-weight=\"bold\"" : "") + " text-anchor=\"" + anchor +
                       "\" fill=\"" + colour(op.colour) + "\">" + Escaped(op.text) + "</text>\n";
                break;
            }
            case SurfaceOpKind::Mono: {
                std::string path;
                ForEachRun(op, [&path](int x, int y, int n) {
                    path += "M" + std::to_string(x) + " " + std::to_string(y) + "h" +
                            std::to_string(n) + "v1h-" + std::to_string(n) + "z";
                });
                if (!path.empty()) {
                    svg += "<path fill=\"" + colour(op.colour) + "\" d=\"" + path + "\"/>\n";
                }
                break;
            }
            case SurfaceOpKind::Picture:
                svg += "<image x=\"0\" y=\"0\" width=\"" + std::to_string(r.right) +
                       "\" height=\"" + std::to_string(r.bottom) + "\" href=\"" +
                       ImageDataUri(SchemeImage(LoadBitmapResource(op.nBitmap), scheme)) + "\"/>\n";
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
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const SurfaceOp& op : record) {
        const SurfaceRect& r = op.rect;
        QPen pen(colour(op.colour));
        pen.setWidthF(1.0);
        switch (op.kind) {
            case SurfaceOpKind::Fill:
            case SurfaceOpKind::Pixel:
                painter.fillRect(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top),
                                 colour(op.colour));
                break;
            case SurfaceOpKind::Star: {
                const double radius = StarRadius(op.colour);
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour(scheme == ChartScheme::Paper ? 0xFFFFFF : op.colour));
                painter.drawEllipse(QPointF(r.left + 0.5, r.top + 0.5), radius, radius);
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
                if ((op.align & TA_HCENTRE) != 0) {
                    at.rx() -= width / 2;
                } else if ((op.align & TA_RIGHT) != 0) {
                    at.rx() -= width;
                }
                painter.drawText(at, text);
                break;
            }
            case SurfaceOpKind::Mono:
                ForEachRun(op, [&painter, &op, &colour](int x, int y, int n) {
                    painter.fillRect(QRectF(x, y, n, 1), colour(op.colour));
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
