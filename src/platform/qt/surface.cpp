#include "platform/surface.h"

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/qt/qtbridge.h"
#include "platform/qt/surfaceimage.h"
#include "platform/surfacerecord.h"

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
    QString key;  // the font's description, for the text cache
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
    m_pImpl->key = m_pImpl->font.key();
}

CPlatformFont::~CPlatformFont() = default;

QFont ToolkitFont(const CPlatformFont* pFont) {
    return pFont != nullptr ? pFont->Get().font : QFont();
}

const QImage& MonoBitmapImage(int nBitmapId) {
    return MonoBitmap(nBitmapId);
}

// Texts as they were drawn once: the pixels of each on a transparent image
// cut to them, and where that image stands from the top left corner of the
// text's rectangle. Text is drawn without smoothing, so every pixel is
// either the text colour or untouched, and an image moved by whole pixels
// draws the same pixels. Shared by every surface (the views write the same
// names and corner texts); the least recently used text goes when full.
// A text as the toolkit draws it, on a painter that does not smooth text.
void DrawPlainText(QPainter& painter, const QFont& font, const QColor& colour, const QRect& rect,
                   int flags, const QString& text) {
    painter.setFont(font);
    painter.setPen(colour);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(rect, flags, text);
}

// Where a text drawn in a rectangle lands, near enough for a bound: for one
// line of letters below the combining marks, from its characters' advances
// (which the font engine keeps), as laying the line out costs several times
// more than drawing it; other texts are laid out. Kerning moves a letter by
// a pixel or two, well inside the margin the caller adds, and the caller cuts
// to the pixels actually set.
QRect TextBound(const QFontMetrics& metrics, const QRect& rect, int flags, const QString& text) {
    int width = 0;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x0300) {
            return metrics.boundingRect(rect, flags, text);
        }
        width += metrics.horizontalAdvance(c);
    }
    const int height = metrics.height();
    const int x = (flags & Qt::AlignHCenter) != 0 ? rect.left() + (rect.width() - width) / 2
                  : (flags & Qt::AlignRight) != 0 ? rect.right() + 1 - width
                                                  : rect.left();
    const int y = (flags & Qt::AlignVCenter) != 0  ? rect.top() + (rect.height() - height) / 2
                  : (flags & Qt::AlignBottom) != 0 ? rect.bottom() + 1 - height
                                                   : rect.top();
    return QRect(x, y, width, height);
}

struct TextKey {
    QString text;
    QString font;  // QFont::key() of the font: a font at another address may be the same one
    QRgb colour;
    int flags;
    QSize rect;
    bool operator==(const TextKey& other) const {
        return colour == other.colour && flags == other.flags && rect == other.rect &&
               text == other.text && font == other.font;
    }
};

struct TextKeyHash {
    std::size_t operator()(const TextKey& key) const {
        std::size_t h = qHash(key.text) ^ (qHash(key.font) << 1);
        for (const std::size_t part : {std::size_t{key.colour}, static_cast<std::size_t>(key.flags),
                                       static_cast<std::size_t>(key.rect.width()),
                                       static_cast<std::size_t>(key.rect.height())}) {
            h = h * 1000003U ^ part;
        }
        return h;
    }
};

struct CachedText {
    QImage image;
    QPoint offset;
    std::uint64_t nLastUse;
};

class CTextCache {
  public:
    static constexpr std::size_t MAX_TEXTS = 1024;

    // The text drawn in a rectangle of the key's size at the origin (a copy:
    // the pixels themselves are shared).
    CachedText Get(const TextKey& key, const QFont& font, const QColor& colour) {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_nUses;
        auto it = m_texts.find(key);
        if (it != m_texts.end()) {
            it->second.nLastUse = m_nUses;
            return it->second;
        }
        if (m_texts.size() >= MAX_TEXTS) {
            m_texts.erase(
                std::min_element(m_texts.begin(), m_texts.end(), [](const auto& a, const auto& b) {
                    return a.second.nLastUse < b.second.nLastUse;
                }));
        }
        return m_texts.emplace(key, Draw(key, font, colour)).first->second;
    }

  private:
    CachedText Draw(const TextKey& key, const QFont& font, const QColor& colour) {
        const QRect rect(QPoint(0, 0), QPoint(key.rect.width() - 1, key.rect.height() - 1));
        // Where the text goes, with room around it for any glyph's overhang.
        const QFontMetrics metrics(font);
        const int margin = metrics.height() + 2;
        const QRect bound = TextBound(metrics, rect, key.flags, key.text)
                                .adjusted(-margin, -margin, margin, margin);
        // Drawn on one scratch image whose painter stays open (a painter's
        // start costs more than most texts), cleared where the text goes; a
        // text too large for it gets an image of its own.
        const bool bScratch = bound.width() <= SCRATCH_WIDTH && bound.height() <= SCRATCH_HEIGHT;
        QImage own;
        QPainter ownPainter;
        QImage* pImage = &m_scratch;
        QPainter* pPainter = &m_scratchPainter;
        if (bScratch) {
            if (m_scratch.isNull()) {
                m_scratch =
                    QImage(SCRATCH_WIDTH, SCRATCH_HEIGHT, QImage::Format_ARGB32_Premultiplied);
            }
            if (!m_scratchPainter.isActive()) {
                m_scratchPainter.begin(&m_scratch);
                m_scratchPainter.setRenderHint(QPainter::Antialiasing, false);
                m_scratchPainter.setRenderHint(QPainter::TextAntialiasing, false);
            }
            m_scratchPainter.setCompositionMode(QPainter::CompositionMode_Source);
            m_scratchPainter.fillRect(QRect(QPoint(0, 0), bound.size()), Qt::transparent);
            m_scratchPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            own = QImage(bound.size(), QImage::Format_ARGB32_Premultiplied);
            own.fill(Qt::transparent);
            ownPainter.begin(&own);
            ownPainter.setRenderHint(QPainter::Antialiasing, false);
            ownPainter.setRenderHint(QPainter::TextAntialiasing, false);
            pImage = &own;
            pPainter = &ownPainter;
        }
        DrawPlainText(*pPainter, font, colour, rect.translated(-bound.topLeft()), key.flags,
                      key.text);
        if (!bScratch) {
            ownPainter.end();
        }
        // Cut to the pixels the text set (the raster painter has written
        // them to the image's memory already).
        const QImage& image = *pImage;
        int left = bound.width();
        int top = bound.height();
        int right = -1;
        int bottom = -1;
        // Transparent is all zero bits: an empty row is skipped whole, and a
        // row with pixels is read from each end to its first set pixel.
        static const QRgb s_clear[SCRATCH_WIDTH] = {};
        for (int y = 0; y < bound.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const int width = bound.width();
            if (width <= SCRATCH_WIDTH &&
                std::memcmp(line, s_clear, static_cast<std::size_t>(width) * sizeof(QRgb)) == 0) {
                continue;
            }
            int first = 0;
            while (first < width && qAlpha(line[first]) == 0) {
                ++first;
            }
            if (first == width) {
                continue;
            }
            int last = width - 1;
            while (qAlpha(line[last]) == 0) {
                --last;
            }
            left = std::min(left, first);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y;
        }
        if (right < 0) {
            return CachedText{QImage(), QPoint(0, 0), m_nUses};
        }
        const QRect used(QPoint(left, top), QPoint(right, bottom));
        return CachedText{image.copy(used), bound.topLeft() + used.topLeft(), m_nUses};
    }

    static constexpr int SCRATCH_WIDTH = 512;
    static constexpr int SCRATCH_HEIGHT = 128;
    QImage m_scratch;
    QPainter m_scratchPainter;  // open on m_scratch from the first text on

  public:
    void Clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_texts.clear();
    }

  private:
    std::mutex m_lock;
    std::unordered_map<TextKey, CachedText, TextKeyHash> m_texts;
    std::uint64_t m_nUses = 0;
};

CTextCache& TextCache() {
    static CTextCache s_cache;
    return s_cache;
}

std::atomic<bool> g_bSurfaceReuse{true};

// The painter stays open from one drawing operation to the next (opening
// one costs more than a short polyline or text), and is closed before
// anything reads or writes the image's memory directly. Each operation sets
// every painter state that it depends on.
struct CSurface::Impl {
    QImage image;
    QColor pen = Qt::white;
    QColor brush = Qt::black;
    QColor text = Qt::white;
    std::uint32_t textColour = 0xFFFFFF;
    const CPlatformFont* pFont = nullptr;
    mutable QPainter painter;  // open on the image, or not
    QFont initialFont;         // the painter's font when it opens
    bool bOutlinePen = false;  // the painter's pen is the outline pen of colour `pen`
    std::uint32_t penColour = 0xFFFFFF;
    std::uint32_t brushColour = 0;
    SurfaceRecord* pRecord = nullptr;
    const char* group = nullptr;
    double density = 1;
    int dots = 1;
    // The view fonts at this density, made at their first use.
    struct ScaledFont {
        QFont font;
        QString key;
    };
    std::unordered_map<const CPlatformFont*, ScaledFont> scaledFonts;

    // The font a text is drawn in, and its key for the text cache.
    const QFont& FontOf(const CPlatformFont* pOf, QString* pKey) {
        if (pOf == nullptr) {
            *pKey = initialFont.key();
            return initialFont;
        }
        if (density == 1) {
            *pKey = pOf->Get().key;
            return pOf->Get().font;
        }
        auto it = scaledFonts.find(pOf);
        if (it == scaledFonts.end()) {
            QFont font = pOf->Get().font;
            font.setPixelSize(
                std::max(1, static_cast<int>(std::lround(pOf->Get().font.pixelSize() * density))));
            it = scaledFonts.emplace(pOf, ScaledFont{font, font.key()}).first;
        }
        *pKey = it->second.key;
        return it->second.font;
    }

    // Appends the operation make() builds to the record, when one is set;
    // nothing is built while none is.
    template <class Make>
    void Keep(Make make) const {
        if (pRecord != nullptr) {
            pRecord->push_back(make());
        }
    }
    // Writes a pixel inside the image; false for one outside it.
    bool WritePixel(int x, int y, std::uint32_t colour) {
        EndPainting();
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
            return false;
        }
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = ToQRgb(colour);
        return true;
    }
    // The dot of a point: a pixel, or the square of dots pixels about it.
    SurfaceRect DotAt(int x, int y) const {
        const int left = x - (dots - 1) / 2;
        const int top = y - (dots - 1) / 2;
        return {left, top, left + dots, top + dots};
    }
    // Writes the dot's pixels inside the image; false when none is.
    bool WriteDot(int x, int y, std::uint32_t colour) {
        if (dots == 1) {
            return WritePixel(x, y, colour);
        }
        EndPainting();
        const SurfaceRect r = DotAt(x, y);
        const int left = std::max(r.left, 0);
        const int top = std::max(r.top, 0);
        const int right = std::min(r.right, image.width());
        const int bottom = std::min(r.bottom, image.height());
        if (left >= right || top >= bottom) {
            return false;
        }
        const QRgb rgb = ToQRgb(colour);
        for (int row = top; row < bottom; ++row) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            std::fill(line + left, line + right, rgb);
        }
        return true;
    }
    SurfaceOp Op(SurfaceOpKind kind, SurfaceRect rect, std::uint32_t colour) const {
        SurfaceOp op;
        op.kind = kind;
        op.rect = rect;
        op.colour = colour;
        op.brush = brushColour;
        op.dots = dots;
        op.group = group;
        return op;
    }

    // The open painter, never antialiasing.
    QPainter& Painter() {
        if (!g_bSurfaceReuse.load(std::memory_order_relaxed)) {
            EndPainting();  // a painter of its own for every operation
        }
        if (!painter.isActive()) {
            painter.begin(&image);
            initialFont = painter.font();
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            bOutlinePen = false;
        }
        return painter;
    }
    // Before the image's memory is touched directly.
    void EndPainting() const {
        if (painter.isActive()) {
            painter.end();
        }
    }

    // The open painter with the pen of outlines.
    QPainter& OutlinePainter() {
        QPainter& p = Painter();
        if (!bOutlinePen || p.pen().color() != pen) {
            QPen qpen(pen);
            qpen.setWidth(dots == 1 ? 0 : dots);  // 0, cosmetic: one pixel whatever the transform
            p.setPen(qpen);
            bOutlinePen = true;
        }
        return p;
    }
};

void ClearSurfaceTextCache() {
    TextCache().Clear();
}

void SetSurfaceReuse(bool bReuse) {
    g_bSurfaceReuse.store(bReuse, std::memory_order_relaxed);
}

int ToolkitTextFlags(unsigned align) {
    int flags = Qt::TextDontClip;
    flags |= (align & TA_HCENTRE) != 0 ? Qt::AlignHCenter
             : (align & TA_RIGHT) != 0 ? Qt::AlignRight
                                       : Qt::AlignLeft;
    flags |= (align & TA_VCENTRE) != 0  ? Qt::AlignVCenter
             : (align & TA_BOTTOM) != 0 ? Qt::AlignBottom
                                        : Qt::AlignTop;
    return flags;
}

const QImage& SurfaceImage(const CSurface& surface) {
    surface.Get().EndPainting();
    return surface.Get().image;
}

CSurface::CSurface(int nWidth, int nHeight) : m_pImpl(new Impl) {
    m_pImpl->image = QImage(nWidth, nHeight, QImage::Format_RGB32);
    m_pImpl->image.fill(Qt::black);
}

CSurface::~CSurface() = default;

void CSurface::Resize(int nWidth, int nHeight) {
    if (nWidth == Width() && nHeight == Height()) {
        return;
    }
    m_pImpl->EndPainting();
    m_pImpl->image = QImage(nWidth, nHeight, QImage::Format_RGB32);
    m_pImpl->image.fill(Qt::black);
}

void CSurface::SetDensity(double dDensity) {
    if (!(dDensity > 0) || dDensity == m_pImpl->density) {
        return;
    }
    m_pImpl->density = dDensity;
    m_pImpl->dots = std::max(1, static_cast<int>(std::lround(dDensity)));
    m_pImpl->scaledFonts.clear();
    m_pImpl->bOutlinePen = false;
}

double CSurface::Density() const {
    return m_pImpl->density;
}

int CSurface::Dots() const {
    return m_pImpl->dots;
}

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
    m_pImpl->Painter().drawImage(0, 0, picture);
    m_pImpl->Keep([&] {
        SurfaceOp op =
            m_pImpl->Op(SurfaceOpKind::Picture, {0, 0, picture.width(), picture.height()}, 0);
        op.nBitmap = nBitmapId;
        return op;
    });
    return true;
}

void CSurface::FillRect(int nLeft, int nTop, int nRight, int nBottom, std::uint32_t colour) {
    m_pImpl->Painter().fillRect(QRect(QPoint(nLeft, nTop), QPoint(nRight - 1, nBottom - 1)),
                                ToQColor(colour));
    m_pImpl->Keep([&] {
        return m_pImpl->Op(SurfaceOpKind::Fill, {nLeft, nTop, nRight, nBottom}, colour);
    });
}

void CSurface::SetPixel(int x, int y, std::uint32_t colour) {
    if (m_pImpl->WriteDot(x, y, colour)) {
        m_pImpl->Keep(
            [&] { return m_pImpl->Op(SurfaceOpKind::Pixel, m_pImpl->DotAt(x, y), colour); });
    }
}

void CSurface::CopyPixels(const CSurface& from, int sx, int sy, int w, int h, int dx, int dy) {
    m_pImpl->EndPainting();
    from.m_pImpl->EndPainting();
    QImage& image = m_pImpl->image;
    const QImage& source = from.m_pImpl->image;
    // The block cut to both images, once.
    const int left = std::max({0, -sx, -dx});
    const int top = std::max({0, -sy, -dy});
    const int right = std::min({w, source.width() - sx, image.width() - dx});
    const int bottom = std::min({h, source.height() - sy, image.height() - dy});
    if (right <= left || bottom <= top) {
        return;
    }
    const std::size_t nBytes = static_cast<std::size_t>(right - left) * sizeof(QRgb);
    for (int row = top; row < bottom; ++row) {
        const QRgb* src = reinterpret_cast<const QRgb*>(source.constScanLine(sy + row)) + sx + left;
        QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(dy + row)) + dx + left;
        std::memcpy(dst, src, nBytes);
    }
}

void CSurface::PlotStar(int x, int y, std::uint32_t colour) {
    if (m_pImpl->WriteDot(x, y, colour)) {
        m_pImpl->Keep(
            [&] { return m_pImpl->Op(SurfaceOpKind::Star, m_pImpl->DotAt(x, y), colour); });
    }
}

std::uint32_t CSurface::GetPixel(int x, int y) const {
    m_pImpl->EndPainting();
    const QImage& image = m_pImpl->image;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
        return 0;
    }
    const QRgb pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    return Rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

void CSurface::SetPen(std::uint32_t colour) {
    m_pImpl->pen = ToQColor(colour);
    m_pImpl->penColour = colour;
}

void CSurface::SetBrush(std::uint32_t colour) {
    m_pImpl->brush = ToQColor(colour);
    m_pImpl->brushColour = colour;
}

void CSurface::Polyline(const SurfacePoint* pPoints, int nCount) {
    if (nCount < 2) {
        return;
    }
    QPoint points[64];
    QPainter& painter = m_pImpl->OutlinePainter();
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
    m_pImpl->Keep([&] {
        SurfaceOp op = m_pImpl->Op(SurfaceOpKind::Polyline, {}, m_pImpl->penColour);
        op.points.assign(pPoints, pPoints + nCount);
        return op;
    });
}

void CSurface::RoundRect(int nLeft, int nTop, int nRight, int nBottom, int nCornerW, int nCornerH) {
    QPainter& painter = m_pImpl->OutlinePainter();
    painter.setBrush(m_pImpl->brush);
    // An aliased one-pixel outline of a rectangle of width w covers w + 1
    // columns: the shape covers left..right-1 and top..bottom-1.
    painter.drawRoundedRect(QRect(nLeft, nTop, nRight - nLeft - 1, nBottom - nTop - 1),
                            nCornerW / 2.0, nCornerH / 2.0);
    m_pImpl->Keep([&] {
        SurfaceOp op = m_pImpl->Op(SurfaceOpKind::RoundRect, {nLeft, nTop, nRight, nBottom},
                                   m_pImpl->penColour);
        op.cornerW = nCornerW;
        op.cornerH = nCornerH;
        return op;
    });
}

void CSurface::Ellipse(int nLeft, int nTop, int nRight, int nBottom) {
    QPainter& painter = m_pImpl->OutlinePainter();
    painter.setBrush(m_pImpl->brush);
    painter.drawEllipse(QRect(nLeft, nTop, nRight - nLeft - 1, nBottom - nTop - 1));
    m_pImpl->Keep([&] {
        return m_pImpl->Op(SurfaceOpKind::Ellipse, {nLeft, nTop, nRight, nBottom},
                           m_pImpl->penColour);
    });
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
    m_pImpl->Keep([&] {
        SurfaceOp op =
            m_pImpl->Op(SurfaceOpKind::Text, {nLeft, nTop, nRight, nBottom}, m_pImpl->textColour);
        op.align = align;
        QString unused;
        const QFont font =
            m_pImpl->pFont != nullptr ? m_pImpl->FontOf(m_pImpl->pFont, &unused) : QFont();
        op.fontFamily = font.family().toStdWString();
        op.fontPixels = QFontInfo(font).pixelSize();
        op.bFontBold = font.bold();
        const SurfacePoint size = TextSize(text, nLength);
        const SurfacePoint at = TextOrigin(size, nLeft, nTop, nRight, nBottom, align);
        op.box = {at.x, at.y, at.x + size.x, at.y + size.y};
        op.text.assign(text, static_cast<std::size_t>(nLength));
        return op;
    });
    QPainter& painter = m_pImpl->Painter();
    const int flags = ToolkitTextFlags(align);
    QString fontKey;
    const QFont& font = m_pImpl->FontOf(m_pImpl->pFont, &fontKey);
    QString string = QString::fromWCharArray(text, nLength);
    if (!g_bSurfaceReuse.load(std::memory_order_relaxed)) {
        m_pImpl->bOutlinePen = false;
        DrawPlainText(painter, font, m_pImpl->text,
                      QRect(QPoint(nLeft, nTop), QPoint(nRight - 1, nBottom - 1)), flags, string);
        return;
    }
    // Shaping a text costs far more than copying its pixels: each text is
    // drawn once and copied from then on.
    const TextKey key{std::move(string), std::move(fontKey), m_pImpl->text.rgb(), flags,
                      QSize(nRight - nLeft, nBottom - nTop)};
    const CachedText cached = TextCache().Get(key, font, m_pImpl->text);
    if (!cached.image.isNull()) {
        painter.drawImage(QPoint(nLeft, nTop) + cached.offset, cached.image);
    }
}

SurfacePoint CSurface::TextSize(const wchar_t* text, int nLength) const {
    if (text == nullptr || nLength <= 0) {
        return {0, 0};
    }
    QString unused;
    const QFontMetrics metrics(m_pImpl->FontOf(m_pImpl->pFont, &unused));
    const QString string = QString::fromWCharArray(text, nLength);
    int width = 0;
    for (const QChar c : string) {
        width += metrics.horizontalAdvance(c);
    }
    return {width, metrics.height()};
}

SurfacePoint CSurface::TextOrigin(SurfacePoint size, int nLeft, int nTop, int nRight, int nBottom,
                                  unsigned align) {
    // As the toolkit aligns a line in a rectangle that does not clip it.
    const int w = nRight - nLeft;
    const int h = nBottom - nTop;
    const int x = (align & TA_HCENTRE) != 0 ? nLeft + (w - size.x) / 2
                  : (align & TA_RIGHT) != 0 ? nRight - size.x
                                            : nLeft;
    const int y = (align & TA_VCENTRE) != 0  ? nTop + (h - size.y) / 2
                  : (align & TA_BOTTOM) != 0 ? nBottom - size.y
                                             : nTop;
    return {x, y};
}

bool CSurface::BlitMono(int nBitmapId, int x, int y) {
    const QImage& bitmap = MonoBitmap(nBitmapId);
    if (bitmap.isNull()) {
        return false;
    }
    m_pImpl->EndPainting();
    QImage& image = m_pImpl->image;
    const QRgb add = ToQRgb(m_pImpl->textColour);
    const int n = m_pImpl->dots;
    // In a 1-bit image converted from black on white, black has the darker index.
    const unsigned black = qGray(bitmap.color(0)) < qGray(bitmap.color(1)) ? 0 : 1;
    const int nWidth = image.width();
    const int nHeight = image.height();
    for (int row = 0; row < bitmap.height() * n; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= nHeight) {
            continue;
        }
        // Format_Mono: the leftmost pixel in the most significant bit.
        const uchar* bits = bitmap.constScanLine(row / n);
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(ty));
        for (int col = 0; col < bitmap.width() * n; ++col) {
            const int tx = x + col;
            const int source = col / n;
            const unsigned index = (bits[source >> 3] >> (7 - (source & 7))) & 1U;
            if (tx < 0 || tx >= nWidth || index != black) {
                continue;
            }
            line[tx] = line[tx] | add;
        }
    }
    m_pImpl->Keep([&] {
        SurfaceOp op = m_pImpl->Op(SurfaceOpKind::Mono,
                                   {x, y, x + bitmap.width() * n, y + bitmap.height() * n},
                                   m_pImpl->textColour);
        op.nBitmap = nBitmapId;
        return op;
    });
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
    m_pImpl->EndPainting();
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

void CSurface::SetGroup(const char* group) {
    m_pImpl->group = group;
}

void CSurface::Record(SurfaceRecord* pRecord) {
    m_pImpl->pRecord = pRecord;
}

std::size_t CSurface::MemoryBytes() const {
    return static_cast<std::size_t>(m_pImpl->image.sizeInBytes());
}
