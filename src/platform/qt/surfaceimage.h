#pragma once
// The toolkit image behind a drawing surface, for the window that copies it
// to the screen.

#include <QImage>

#include "platform/surface.h"

const QImage& SurfaceImage(const CSurface& surface);

// The toolkit's text flags for a surface text alignment (never clipped).
int ToolkitTextFlags(unsigned align);

// Whether surfaces keep their painter open between operations and copy
// texts drawn before (the default), or draw every operation afresh with a
// painter of its own: the reference that tests hold the fast form to.
void SetSurfaceReuse(bool bReuse);

// Forgets every text drawn so far: the next drawing of each shapes it anew
// (what a first Draw after the start meets), for benchmarks and tests.
void ClearSurfaceTextCache();

// The toolkit font of a platform font; the toolkit's default for nullptr.
QFont ToolkitFont(const CPlatformFont* pFont);

// The set pixels of a monochrome bitmap resource, or a null image.
const QImage& MonoBitmapImage(int nBitmapId);
