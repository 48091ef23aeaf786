// The objects behind GDI handles (inside the layer and for code that bridges
// to Qt directly).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <vector>

#include "AfxGdi.h"

enum class AfxGdiKind { Pen, Brush, Font, Bitmap, Palette, Region };

struct AfxGdiObj {
  AfxGdiKind kind;
  bool stock = false;
  LOGPEN pen{};
  LOGBRUSH brush{};
  QImage pattern;             // BS_PATTERN: the pattern bitmap (monochrome drawn in text/bk colours)
  bool patternMono = false;
  LOGFONT font{};
  bool notation = false;     // the notation font (AFX_NOTATION_FACE)
  QImage image;               // bitmaps: Format_RGB32; monochrome ones hold only black and white
  QImage hires;               // a bitmap's picture at twice the resolution, until something draws into it
  bool mono = false;
  std::vector<PALETTEENTRY> palette;
  QRegion region;
  explicit AfxGdiObj(AfxGdiKind k) : kind(k) {}
};

// The union of the non-empty rectangles, made in the region's banded form
// in one pass (many cost little more than a few).
QRegion AfxRegionOfRects(const RECT* rects, int count);

inline QColor AfxQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF AfxColorRef(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

// The Qt font of a logical font: the face mapped to the fonts this layer
// ships with (DejaVu Sans for the proportional faces, DejaVu Sans Mono for the
// fixed ones, DejaVu Serif for the serif ones), drawn without antialiasing
// so that pictures come out the same everywhere.
QFont AfxQFont(const LOGFONT& lf);
// The logical font of the default GUI font (8 point MS Sans Serif, -11 pixels).
LOGFONT AfxDefaultLogFont();

HGDIOBJ AfxNewGdiObj(AfxGdiKind kind);

// The notation font at a logical font's height (its pixel size the em for a
// negative height, the cell for a positive one); invalid without the file.
class QRawFont;
QRawFont AfxNotationRawFont(const LOGFONT& lf);
