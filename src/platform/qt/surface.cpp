#include "platform/surface.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>
#include <mutex>

#include "platform/qt/qtbridge.h"
#include "platform/qt/surfaceimage.h"

namespace {

QColor ToQColor(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QRgb ToQRgb(std::uint32_t colour) {
    return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// Monochrome resources, loaded once each and kept as 1-bit images.
const QImage& MonoBitmap(int nId) {
    static std::mutex s_lock;
    static QHash<int, QImage> s_cache;
    std::lock_guard<std::mutex> guard(s_lock);
    auto it = s_cache.find(nId);
    if (it == s_cache.end()) {
        QImage image = LoadBitmapResource(nId);
        if (!image.isNull()) {
            image = image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
        }
        it = s_cache.insert(nId, image);
    }
    return it.value();
}

}  // namespace

struct CPlatformFont::Impl {
    QFont font;
};

CPlatformFont::CPlatformFont(const wchar_t* face, int nTenthsOfPoint) : m_pImpl(new Impl) {
    QString family = ToQString(face);
    bool bBold = false;
    if (family.endsWith(QStringLiteral(" Bold"))) {
        family.chop(5);
        bBold = true;
    }
    m_pImpl->font = QFont(family);
    m_pImpl->font.setBold(bBold);
    m_pImpl->font.setPixelSize((nTenthsOfPoint * 96 + 360) / 720);
    m_pImpl->font.setStyleStrategy(QFont::NoAntialias);
}

CPlatformFont::~CPlatformFont() = default;

struct CSurface::Impl {
    QImage image;
    QColor pen = Qt::white;
    QColor brush = Qt::black;
    QColor text = Qt::white;
    std::uint32_t textColour = 0xFFFFFF;
    const CPlatformFont* pFont = nullptr;

    void Setup(QPainter& painter) const {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        QPen qpen(pen);
        qpen.setWidth(0);  // cosmetic: one pixel whatever the transform
        painter.setPen(qpen);
    }
};

const QImage& SurfaceImage(const CSurface& surface) {
    return surface.Get().image;
}

CSurface::CSurface(int nWidth, int nHeight) : m_pImpl(new Impl) {
    m_pImpl->image = QImage(nWidth, nHeight, QImage::Format_RGB32);
    m_pImpl->image.fill(Qt::black);
}

CSurface::~CSurface() = default;

int CSurface::Width() const {
    return m_pImpl->image.width();
}

int CSurface::Height() const {
    return m_pImpl->image.height();
}

bool CSurface::DrawPicture(int nBitmapId) {
    const QImage picture = LoadBitmapResource(nBitmapId);
    if (picture.isNull()) {
        return false;
    }
    QPainter painter(&m_pImpl->image);
    painter.drawImage(0, 0, picture);
    return true;
}

void CSurface::FillRect(int nLeft, int nTop, int nRight, int nBottom, std::uint32_t colour) {
    QPainter painter(&m_pImpl->image);
    painter.fillRect(QRect(QPoint(nLeft, nTop), QPoint(nRight - 1, nBottom - 1)), ToQColor(colour));
}

void CSurface::SetPixel(int x, int y, std::uint32_t colour) {
    QImage& image = m_pImpl->image;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
        return;
    }
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = ToQRgb(colour);
}

std::uint32_t CSurface::GetPixel(int x, int y) const {
    const QImage& image = m_pImpl->image;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
        return 0;
    }
    const QRgb pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    return Rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

void CSurface::SetPen(std::uint32_t colour) {
    m_pImpl->pen = ToQColor(colour);
}

void CSurface::SetBrush(std::uint32_t colour) {
    m_pImpl->brush = ToQColor(colour);
}

void CSurface::Polyline(const SurfacePoint* pPoints, int nCount) {
    if (nCount < 2) {
        return;
    }
    QPoint points[64];
    QPainter painter(&m_pImpl->image);
    m_pImpl->Setup(painter);
    // In chunks that share their end points, so a polyline of any length draws whole.
    int nStart = 0;
    while (nStart + 1 < nCount) {
        const int n = std::min(nCount - nStart, 64);
        for (int i = 0; i < n; ++i) {
            points[i] = QPoint(pPoints[nStart + i].x, pPoints[nStart + i].y);
        }
        painter.drawPolyline(points, n);
        nStart += n - 1;
    }
}

void CSurface::RoundRect(int nLeft, int nTop, int nRight, int nBottom, int nCornerW, int nCornerH) {
    QPainter painter(&m_pImpl->image);
    m_pImpl->Setup(painter);
    painter.setBrush(m_pImpl->brush);
    // An aliased one-pixel outline of a rectangle of width w covers w + 1
    // columns: the shape covers left..right-1 and top..bottom-1.
    painter.drawRoundedRect(QRect(nLeft, nTop, nRight - nLeft - 1, nBottom - nTop - 1),
                            nCornerW / 2.0, nCornerH / 2.0);
}

void CSurface::Ellipse(int nLeft, int nTop, int nRight, int nBottom) {
    QPainter painter(&m_pImpl->image);
    m_pImpl->Setup(painter);
    painter.setBrush(m_pImpl->brush);
    painter.drawEllipse(QRect(nLeft, nTop, nRight - nLeft - 1, nBottom - nTop - 1));
}

void CSurface::SetFont(const CPlatformFont* pFont) {
    m_pImpl->pFont = pFont;
}

const CPlatformFont* CSurface::Font() const {
    return m_pImpl->pFont;
}

void CSurface::SetTextColour(std::uint32_t colour) {
    m_pImpl->text = ToQColor(colour);
    m_pImpl->textColour = colour;
}

void CSurface::DrawText(const wchar_t* text, int nLength, int nLeft, int nTop, int nRight,
                        int nBottom, unsigned align) {
    if (text == nullptr || nLength <= 0) {
        return;
    }
    QPainter painter(&m_pImpl->image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (m_pImpl->pFont != nullptr) {
        painter.setFont(m_pImpl->pFont->Get().font);
    }
    painter.setPen(m_pImpl->text);
    painter.setBackgroundMode(Qt::TransparentMode);
    int flags = Qt::TextDontClip;
    flags |= (align & TA_HCENTRE) != 0 ? Qt::AlignHCenter
             : (align & TA_RIGHT) != 0 ? Qt::AlignRight
                                       : Qt::AlignLeft;
    flags |= (align & TA_VCENTRE) != 0  ? Qt::AlignVCenter
             : (align & TA_BOTTOM) != 0 ? Qt::AlignBottom
                                        : Qt::AlignTop;
    painter.drawText(QRect(QPoint(nLeft, nTop), QPoint(nRight - 1, nBottom - 1)), flags,
                     QString::fromWCharArray(text, nLength));
}

bool CSurface::BlitMono(int nBitmapId, int x, int y) {
    const QImage& bitmap = MonoBitmap(nBitmapId);
    if (bitmap.isNull()) {
        return false;
    }
    QImage& image = m_pImpl->image;
    const QRgb add = ToQRgb(m_pImpl->textColour);
    // In a 1-bit image converted from black on white, black has the darker index.
    const int black = qGray(bitmap.color(0)) < qGray(bitmap.color(1)) ? 0 : 1;
    for (int row = 0; row < bitmap.height(); ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= image.height()) {
            continue;
        }
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(ty));
        for (int col = 0; col < bitmap.width(); ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= image.width() || bitmap.pixelIndex(col, row) != black) {
                continue;
            }
            line[tx] = line[tx] | add;
        }
    }
    return true;
}

bool CSurface::BitmapSize(int nBitmapId, int* pnWidth, int* pnHeight) {
    const QImage& bitmap = MonoBitmap(nBitmapId);
    if (bitmap.isNull()) {
        return false;
    }
    *pnWidth = bitmap.width();
    *pnHeight = bitmap.height();
    return true;
}

bool CSurface::CombineBitmap(int nBitmapId, int x, int y, CombineOp op) {
    const QImage bitmap = LoadBitmapResource(nBitmapId).convertToFormat(QImage::Format_RGB32);
    if (bitmap.isNull()) {
        return false;
    }
    QImage& image = m_pImpl->image;
    for (int row = 0; row < bitmap.height(); ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= image.height()) {
            continue;
        }
        const QRgb* src = reinterpret_cast<const QRgb*>(bitmap.constScanLine(row));
        QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(ty));
        for (int col = 0; col < bitmap.width(); ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= image.width()) {
                continue;
            }
            // The colour channels; the unused top byte stays opaque.
            const QRgb rgb = op == COMBINE_OR ? (dst[tx] | src[col]) : (dst[tx] & src[col]);
            dst[tx] = rgb | 0xFF000000U;
        }
    }
    return true;
}

std::size_t CSurface::MemoryBytes() const {
    return static_cast<std::size_t>(m_pImpl->image.sizeInBytes());
}
