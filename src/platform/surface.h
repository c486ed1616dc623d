#pragma once
// An off-screen drawing surface: a 32-bit RGB image and the drawing
// operations the sky views need. Colours cross this interface as 32-bit
// values with red in the low byte, then green, then blue. Every pixel
// written outside the image is discarded. Polylines, rounded rectangles,
// ellipses and text are drawn without antialiasing with one-pixel pens;
// set pixel and the monochrome OR blit write the image memory directly.
//
// Density: a surface for a screen of more than 96 dots per inch draws its
// texts larger by the ratio, and its dots (pixels, stars, bitmaps' pixels)
// and pens as squares and widths of Dots() pixels, the ratio rounded. At
// density 1, the default, every operation is as described above.
//
// The toolkit's image and painter live behind this interface
// (platform/qt/surface.cpp), so the code that draws needs no toolkit header.

#include <cstdint>
#include <memory>
#include <vector>

struct SurfaceOp;  // platform/surfacerecord.h

struct SurfacePoint {
    int x;
    int y;
};

constexpr std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16);
}

// Text alignment inside a rectangle.
enum TextAlign : unsigned {
    TA_LEFT = 0x0,
    TA_HCENTRE = 0x1,
    TA_RIGHT = 0x2,
    TA_TOP = 0x0,
    TA_VCENTRE = 0x4,
    TA_BOTTOM = 0x8,
};

// A point font by face name ("Tahoma", "Tahoma Bold", "Arial"), resolved by
// the system's font configuration; sizes convert at 96 dots per inch, so a
// text has the same pixel size on every machine.
class CPlatformFont {
  public:
    CPlatformFont(const wchar_t* face, int nTenthsOfPoint);
    ~CPlatformFont();
    CPlatformFont(const CPlatformFont&) = delete;
    CPlatformFont& operator=(const CPlatformFont&) = delete;
    struct Impl;
    const Impl& Get() const { return *m_pImpl; }

  private:
    std::unique_ptr<Impl> m_pImpl;
};

class CSurface {
  public:
    CSurface(int nWidth, int nHeight);
    ~CSurface();
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    int Width() const;
    int Height() const;
    // A new size, black; nothing happens when the size is the same.
    void Resize(int nWidth, int nHeight);

    // Dots per inch over 96 (1 by default), and the side of a dot in pixels.
    void SetDensity(double dDensity);
    double Density() const;
    int Dots() const;

    // Copies a colour bitmap resource to the image's top left corner; false
    // when the resource does not exist.
    bool DrawPicture(int nBitmapId);

    void FillRect(int nLeft, int nTop, int nRight, int nBottom, std::uint32_t colour);
    void SetPixel(int x, int y, std::uint32_t colour);
    // Copies a w x h block of another surface's pixels from (sx, sy) to
    // (dx, dy); the parts outside either image are left out.
    void CopyPixels(const CSurface& from, int sx, int sy, int w, int h, int dx, int dy);
    // A star's pixel: the same pixel as SetPixel, kept as a star by a record.
    // A dot of more than one pixel has (x, y) at its centre, or just above
    // and left of it.
    void PlotStar(int x, int y, std::uint32_t colour);
    std::uint32_t GetPixel(int x, int y) const;  // 0 outside the image

    void SetPen(std::uint32_t colour);    // solid, one pixel wide
    void SetBrush(std::uint32_t colour);  // solid
    void Polyline(const SurfacePoint* pPoints, int nCount);
    void RoundRect(int nLeft, int nTop, int nRight, int nBottom, int nCornerW, int nCornerH);
    void Ellipse(int nLeft, int nTop, int nRight, int nBottom);

    void SetFont(const CPlatformFont* pFont);
    const CPlatformFont* Font() const;
    void SetTextColour(std::uint32_t colour);
    // Draws the text in the rectangle with the alignment, not clipped, on a
    // transparent background.
    void DrawText(const wchar_t* text, int nLength, int nLeft, int nTop, int nRight, int nBottom,
                  unsigned align);
    // The box DrawText would give the text, in the current font: its
    // characters' advances wide and the font's height high, placed in the
    // rectangle by the alignment.
    SurfacePoint TextSize(const wchar_t* text, int nLength) const;
    static SurfacePoint TextOrigin(SurfacePoint size, int nLeft, int nTop, int nRight, int nBottom,
                                   unsigned align);

    // ORs the text colour into the image at the set (black) pixels of a
    // monochrome bitmap resource, its top left corner at (x, y), each of its
    // pixels a dot; false when the resource does not exist.
    bool BlitMono(int nBitmapId, int x, int y);
    // The size of a bitmap resource; false when it does not exist.
    static bool BitmapSize(int nBitmapId, int* pnWidth, int* pnHeight);

    // Combines a colour bitmap resource into the image, channel by channel,
    // its top left corner at (x, y); false when the resource does not exist.
    enum CombineOp { COMBINE_OR, COMBINE_AND };
    bool CombineBitmap(int nBitmapId, int x, int y, CombineOp op);

    std::size_t MemoryBytes() const;

    // While a record is set, every drawing operation is also appended to it
    // (platform/surfacerecord.h); nullptr stops recording. The record must
    // outlive its use here.
    void Record(std::vector<SurfaceOp>* pRecord);
    // The layer the operations that follow belong to, as a record keeps it
    // (SurfaceOp::group); nullptr for none. A text of static storage.
    void SetGroup(const char* group);

    struct Impl;
    Impl& Get() { return *m_pImpl; }
    const Impl& Get() const { return *m_pImpl; }

  private:
    std::unique_ptr<Impl> m_pImpl;
};
