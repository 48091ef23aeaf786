/*
 * Wraps pens, brushes, fonts, bitmaps, palettes and regions around handles that point to a record,
 * whose kind tells which of its fields count. A typical create call makes a record with
 * AfxNewGdiObj, fills it and passes it to Attach, which deletes what the wrapper held before, so
 * one wrapper can be created again and again. Arguments that are checked are checked before the
 * record is made, so a refused call leaves the old object in place. Pictures are kept as QImage in
 * RGB32 and areas as QRegion. FromHandle takes another path, through a cache of wrappers for each
 * class.
 */
#include "CGdiObject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "AfxGdiImpl.h"
#include "AfxResImpl.h"
#include "CDC.h"

namespace {
// Temporary wrappers for handles met through FromHandle; they never own
// their handles, and are let go of (detached) at exit.
template <class T>
struct TempWrappers {
  std::map<HGDIOBJ, T*> map;
  ~TempWrappers() {
    for (auto& [h, w] : map) {
      w->Detach();
      delete w;
    }
  }
};

// The static map exists once for each T, so the same handle gives the same wrapper pointer each
// time it is asked for. The map deletes the wrappers itself, so a caller must not delete what it
// gets.
template <class T>
T* TempWrapper(HGDIOBJ h) {
  if (!h) return nullptr;
  static TempWrappers<T> temps;
  auto it = temps.map.find(h);
  if (it != temps.map.end()) return it->second;
  T* w = new T;
  w->m_hObject = h;
  temps.map[h] = w;
  return w;
}

// Sizes below 1 are raised to 1. The pixels are uninitialised, so a caller must fill or write all
// of them.
QImage MakeImage(int w, int h) {
  QImage img(w > 0 ? w : 1, h > 0 ? h : 1, QImage::Format_RGB32);
  return img;
}
}  // namespace

// A null handle is refused and the current object stays. Otherwise the current object is deleted
// before the new handle is taken over.
BOOL CGdiObject::Attach(HGDIOBJ h) {
  if (!h) return FALSE;
  DeleteObject();
  m_hObject = h;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

// The wrapper is empty afterwards even when the global function reports failure; the result only
// passes that report on.
BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  BOOL ok = ::DeleteObject(m_hObject);
  m_hObject = nullptr;
  return ok;
}

BOOL CGdiObject::CreateStockObject(int index) {
  HGDIOBJ h = GetStockObject(index);
  return h ? Attach(h) : FALSE;
}

// Returns the number of bytes written, or 0 when there is no object, the buffer is smaller than
// the structure, or the kind has no structure here, as with palettes and regions.
int CGdiObject::GetObject(int size, LPVOID out) const {
  if (!m_hObject || !out) return 0;
  switch (m_hObject->kind) {
    case AfxGdiKind::Pen:
      if (size < (int)sizeof(LOGPEN)) return 0;
      memcpy(out, &m_hObject->pen, sizeof(LOGPEN));
      return sizeof(LOGPEN);
    case AfxGdiKind::Brush:
      if (size < (int)sizeof(LOGBRUSH)) return 0;
      memcpy(out, &m_hObject->brush, sizeof(LOGBRUSH));
      return sizeof(LOGBRUSH);
    case AfxGdiKind::Font:
      if (size < (int)sizeof(LOGFONT)) return 0;
      memcpy(out, &m_hObject->font, sizeof(LOGFONT));
      return sizeof(LOGFONT);
    case AfxGdiKind::Bitmap:
      if (size < (int)sizeof(BITMAP)) return 0;
      return static_cast<const CBitmap*>(this)->GetBitmap((BITMAP*)out);
    default:
      return 0;
  }
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  // LOGPEN keeps the width as a point: x is the width and y stays 0.
  LOGPEN lp{(UINT)style, {width, 0}, color};
  return CreatePenIndirect(&lp);
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lp) {
  HGDIOBJ h = AfxNewGdiObj(AfxGdiKind::Pen);
  h->pen = *lp;
  return Attach(h);
}

CPen* CPen::FromHandle(HPEN h) { return TempWrapper<CPen>(h); }

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  HGDIOBJ h = AfxNewGdiObj(AfxGdiKind::Brush);
  h->brush = {BS_SOLID, color, 0};
  return Attach(h);
}

BOOL CBrush::CreateHatchBrush(int index, COLORREF color) {
  HGDIOBJ h = AfxNewGdiObj(AfxGdiKind::Brush);
  h->brush = {BS_HATCHED, color, (ULONG_PTR)index};
  return Attach(h);
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  if (!bitmap || !bitmap->m_hObject) return FALSE;
  HGDIOBJ h = AfxNewGdiObj(AfxGdiKind::Brush);
  h->brush = {BS_PATTERN, 0, 0};
  // A copy of the picture, so that the brush keeps its pattern when the bitmap is changed or
  // deleted later.
  h->pattern = bitmap->m_hObject->image.copy();
  h->patternMono = bitmap->m_hObject->mono;
  return Attach(h);
}

BOOL CBrush::CreateSysColorBrush(int index) { return CreateSolidBrush(GetSysColor(index)); }

CBrush* CBrush::FromHandle(HBRUSH h) { return TempWrapper<CBrush>(h); }

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return FALSE;
  // One byte longer than the field and zeroed, so the name is terminated even when it fills all of
  // lfFaceName.
  char face[LF_FACESIZE + 1] = {};
  memcpy(face, lf->lfFaceName, LF_FACESIZE);
  bool notation = lstrcmpi(face, AFX_NOTATION_FACE) == 0;
  // The notation font is its own file or nothing: never a substitute face.
  if (notation && (lf->lfCharSet != SYMBOL_CHARSET || !AfxHasNotationFont())) return FALSE;
  HGDIOBJ h = AfxNewGdiObj(AfxGdiKind::Font);
  h->font = *lf;
  h->notation = notation;
  return Attach(h);
}

BOOL CFont::CreatePointFont(int pointTenths, LPCSTR face, CDC* dc) {
  LOGFONT lf{};
  // There are 720 tenths of a point to the inch: 120 tenths at 96 pixels an inch give 120 * 96 /
  // 720 = 16, stored as -16. The minus sign asks for a character height, not a cell height.
  lf.lfHeight = -MulDiv(pointTenths, dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96, 720);
  lf.lfWeight = FW_NORMAL;
  // The last byte is left alone and is already zero from the initialiser, so a long name is cut
  // but still terminated.
  strncpy(lf.lfFaceName, face ? face : "", LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
  LOGFONT lf{height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
             outPrecision, clipPrecision, quality, pitchAndFamily, {}};
  strncpy(lf.lfFaceName, face ? face : "", LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* lf) const { return GetObject(sizeof(LOGFONT), lf); }

CFont* CFont::FromHandle(HFONT h) { return TempWrapper<CFont>(h); }

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width <= 0 || height <= 0) return FALSE;
  HGDIOBJ h = AfxNewGdiObj(AfxGdiKind::Bitmap);
  h->image = MakeImage(width, height);
  // Only one plane of one bit counts as monochrome.
  h->mono = planes * bitsPerPixel == 1;
  if (!bits) {
    h->image.fill(0xFF000000u);
    return Attach(h);
  }
  // Row by row through the image's own lines: one detach for the picture,
  // not one a pixel.
  const BYTE* p = (const BYTE*)bits;
  if (h->mono) {
    // Monochrome rows are padded to 16 bits: a width of 17 takes (32 / 16) * 2 = 4 bytes.
    const int stride = ((width + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(h->image.scanLine(y));
      const BYTE* row = p + (size_t)y * stride;
      // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 with mask 0x20. A
      // set bit becomes white, a clear one black.
      for (int x = 0; x < width; ++x) line[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0xFF000000u;
    }
  } else if (bitsPerPixel == 32 || bitsPerPixel == 24) {
    const int bytes = bitsPerPixel / 8;
    // Rows of 24 bits are padded to 4 bytes: a width of 5 has 15 bytes of pixels and a stride of
    // 16. Rows of 32 bits need no padding.
    const int stride = bitsPerPixel == 32 ? width * 4 : ((width * 3 + 3) / 4) * 4;
    for (int y = 0; y < height; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(h->image.scanLine(y));
      const BYTE* q = p + (size_t)y * stride;
      // The source bytes are in the order blue, green, red. A fourth byte is skipped, and qRgb
      // makes the pixel opaque.
      for (int x = 0; x < width; ++x, q += bytes) line[x] = qRgb(q[2], q[1], q[0]);
    }
  } else {
    h->image.fill(0xFF000000u);
  }
  return Attach(h);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  // A memory DC without a bitmap of its own is monochrome, as on the platform.
  bool mono = dc && dc->IsMonochrome();
  if (!CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr)) return FALSE;
  // Compatible with a window's DC on a screen of more pixels than logical
  // units: as many pixels as the window has, so that a copy to it is sharp.
  const qreal dpr = !mono && dc && dc->GetImage() ? dc->GetImage()->devicePixelRatio() : 1.0;
  if (dpr > 1.0) {
    // Replaces the image CreateBitmap made. A width of 100 at a ratio of 1.5 gets 150 pixels; with
    // the ratio set on the image, GetBitmap still reports 100.
    m_hObject->image = MakeImage((int)std::ceil(width * dpr), (int)std::ceil(height * dpr));
    m_hObject->image.fill(0xFF000000u);
    m_hObject->image.setDevicePixelRatio(dpr);
  }
  return TRUE;
}

BOOL CBitmap::LoadBitmap(LPCSTR name) {
  QImage img;
  if (!AfxFindBitmapResource(name, &img)) return FALSE;
  HGDIOBJ h = AfxNewGdiObj(AfxGdiKind::Bitmap);
  h->image = img.convertToFormat(QImage::Format_RGB32);
  QImage twice;
  // The picture of double size is optional: without it the load still succeeds. GetBitmap measures
  // the normal image, so the reported size doesn't depend on it.
  if (AfxFindBitmapResource2x(name, &twice)) {
    h->hires = twice.convertToFormat(QImage::Format_RGB32);
    h->hires.setDevicePixelRatio(2.0);
  }
  return Attach(h);
}

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCE(id)); }

BOOL CBitmap::LoadFromFile(LPCSTR path) {
  QImage img;
  if (!path || !img.load(QString::fromUtf8(path)) || img.isNull()) return FALSE;
  HGDIOBJ h = AfxNewGdiObj(AfxGdiKind::Bitmap);
  h->image = img.convertToFormat(QImage::Format_RGB32);
  return Attach(h);
}

// Sizes are in logical units, not in pixels of the image: 150 pixels at a ratio of 1.5 are
// reported as 100, with 400 bytes a row. bmBits is null, so the pixels can't be reached this way.
int CBitmap::GetBitmap(BITMAP* out) const {
  if (!m_hObject || !out) return 0;
  const QImage& img = m_hObject->image;
  out->bmType = 0;
  out->bmWidth = (LONG)std::lround(img.width() / img.devicePixelRatio());
  out->bmHeight = (LONG)std::lround(img.height() / img.devicePixelRatio());
  out->bmPlanes = 1;
  out->bmBitsPixel = m_hObject->mono ? 1 : 32;
  // The monochrome stride follows the same 16-bit padding that CreateBitmap reads.
  out->bmWidthBytes = m_hObject->mono ? ((out->bmWidth + 15) / 16) * 2 : out->bmWidth * 4;
  out->bmBits = nullptr;
  return sizeof(BITMAP);
}

CSize CBitmap::GetBitmapDimension() const {
  if (!m_hObject) return CSize();
  const QImage& img = m_hObject->image;
  return CSize((int)std::lround(img.width() / img.devicePixelRatio()), (int)std::lround(img.height() / img.devicePixelRatio()));
}

CBitmap* CBitmap::FromHandle(HBITMAP h) { return TempWrapper<CBitmap>(h); }

BOOL CPalette::CreatePalette(const LOGPALETTE* lp) {
  if (!lp) return FALSE;
  HGDIOBJ h = AfxNewGdiObj(AfxGdiKind::Palette);
  // The entries run on past the declared array, so the caller must supply as many as palNumEntries
  // says.
  h->palette.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return Attach(h);
}

BOOL CPalette::CreateHalftonePalette(CDC*) {
  // The 20 reserved colours, then a 6 x 6 x 6 colour cube: 236 entries.
  HGDIOBJ h = AfxNewGdiObj(AfxGdiKind::Palette);
  h->palette = GetStockObject(DEFAULT_PALETTE)->palette;
  // Steps of 51 reach from 0 to 255 in six levels. Blue runs fastest, so after 20 entries the
  // colour at levels r, g, b has index 20 + 36r + 6g + b: levels 1, 2, 3 are at 71.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) h->palette.push_back({(BYTE)(r * 51), (BYTE)(g * 51), (BYTE)(b * 51), 0});
  return Attach(h);
}

UINT CPalette::GetEntryCount() const { return m_hObject ? (UINT)m_hObject->palette.size() : 0; }

// Copies until count or the end of the palette is reached and returns how many were copied, which
// is 0 when start lies past the end.
UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const {
  if (!m_hObject) return 0;
  UINT n = 0;
  for (; n < count && start + n < m_hObject->palette.size(); ++n) out[n] = m_hObject->palette[start + n];
  return n;
}

// Compares squared distances, which rank the same as true ones. Between black and white, the grey
// 128, 128, 128 is nearer to white: 3 * 127 * 127 = 48387 against 3 * 128 * 128 = 49152. An empty
// palette gives CLR_INVALID.
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color) {
  if (!pal || pal->palette.empty()) return CLR_INVALID;
  UINT best = 0;
  long bestD = -1;
  for (size_t i = 0; i < pal->palette.size(); ++i) {
    const auto& e = pal->palette[i];
    long dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color), db = e.peBlue - GetBValue(color);
    long d = dr * dr + dg * dg + db * db;
    // A negative bestD means nothing has been compared yet. The strict comparison keeps the lowest
    // index among equally near entries.
    if (bestD < 0 || d < bestD) { bestD = d; best = (UINT)i; }
  }
  return best;
}

UINT CPalette::GetNearestPaletteIndex(COLORREF color) const { return ::GetNearestPaletteIndex(m_hObject, color); }

CPalette* CPalette::FromHandle(HPALETTE h) { return TempWrapper<CPalette>(h); }

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) {
  HGDIOBJ h = AfxNewGdiObj(AfxGdiKind::Region);
  // Right and bottom are exclusive. An empty or inverted rectangle still gives a region object,
  // only an empty one, which can serve as the target of CombineRgn.
  if (r > l && b > t) h->region = QRegion(l, t, r - l, b - t);
  return Attach(h);
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT r) { return CreateRectRgn(r->left, r->top, r->right, r->bottom); }

QRegion AfxRegionOfRects(const RECT* rects, int count) {
  // Made in the region's own form at once: bands of rows, each band the
  // merged spans of the rectangles covering all of its rows, a band that
  // repeats the one above it joined to it. Uniting the rectangles one by
  // one costs as much each time as the region already holds.
  std::vector<QRect> in;
  // A negative count must not reach the cast, where it would become a huge size.
  in.reserve(count > 0 ? (size_t)count : 0);
  for (int i = 0; i < count; ++i) {
    const RECT& r = rects[i];
    if (r.right > r.left && r.bottom > r.top) in.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  if (in.size() <= 1) return in.empty() ? QRegion() : QRegion(in[0]);
  // Ordered by top, so that next moves through the input once while the bands go down.
  std::sort(in.begin(), in.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
  // Every row where a rectangle begins or ends; bands lie between them.
  std::vector<int> edges;
  edges.reserve(in.size() * 2);
  // QRect counts its bottom row as inside, so the edge is one below it.
  for (const QRect& r : in) edges.push_back(r.top()), edges.push_back(r.bottom() + 1);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<QRect> out, active;
  std::vector<std::pair<int, int>> spans, above;   // [left, right) of the band, of the one above
  size_t next = 0, aboveAt = 0;
  int aboveEnd = INT_MIN;
  // Rectangles (0,0,10,10) and (5,5,15,15) have the edges 0, 5, 10, 15 and give three bands: rows
  // 0 to 5 with the span [0,10), 5 to 10 with [0,15) and 10 to 15 with [5,15).
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const int top = edges[e], end = edges[e + 1];
    // No rectangle begins or ends inside a band, so one that covers the top row covers the whole
    // band.
    std::erase_if(active, [top](const QRect& r) { return r.bottom() < top; });
    while (next < in.size() && in[next].top() <= top) active.push_back(in[next++]);
    spans.clear();
    for (const QRect& r : active) spans.emplace_back(r.left(), r.right() + 1);
    std::sort(spans.begin(), spans.end());
    size_t n = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
      // Merges in place, n being the number of finished spans. Spans that only touch are merged
      // too: [0,5) and [5,9) become [0,9).
      if (n && spans[i].first <= spans[n - 1].second) spans[n - 1].second = std::max(spans[n - 1].second, spans[i].second);
      else spans[n++] = spans[i];
    }
    spans.resize(n);
    // A gap between rectangles: with above cleared, the next band can't be joined across it.
    if (spans.empty()) {
      above.clear();
      continue;
    }
    if (aboveEnd == top && spans == above) {
      // The entries from aboveAt on are the band above; they are made taller instead of adding new
      // ones. Two rectangles of equal width stacked edge to edge thus end as one.
      for (size_t i = aboveAt; i < out.size(); ++i) out[i].setBottom(end - 1);
    } else {
      aboveAt = out.size();
      for (const auto& [l, r] : spans) out.emplace_back(l, top, r - l, end - top);
      above = spans;
    }
    aboveEnd = end;
  }
  QRegion region;
  // setRects takes the list as it is, so it must already be sorted by row and then from left to
  // right, without overlaps, as the loop leaves it.
  region.setRects(out.data(), (int)out.size());
  return region;
}

BOOL CRgn::AfxCreateFromRects(const RECT* rects, int count) {
  HGDIOBJ h = AfxNewGdiObj(AfxGdiKind::Region);
  if (rects) h->region = AfxRegionOfRects(rects, count);
  return Attach(h);
}

// The target must already hold a region. A missing b counts as empty, so RGN_AND then gives an
// empty region and RGN_OR gives a.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  if (!m_hObject || !a || !a->m_hObject) return RGN_ERROR;
  // Both operands are copied and the result is stored last, so the target may also be a or b, and
  // an unknown mode leaves it unchanged.
  QRegion ra = a->m_hObject->region, rb = b && b->m_hObject ? b->m_hObject->region : QRegion();
  QRegion out;
  switch (mode) {
    case RGN_AND: out = ra.intersected(rb); break;
    case RGN_OR: out = ra.united(rb); break;
    case RGN_XOR: out = ra.xored(rb); break;
    case RGN_DIFF: out = ra.subtracted(rb); break;
    case RGN_COPY: out = ra; break;
    default: return RGN_ERROR;
  }
  m_hObject->region = out;
  if (out.isEmpty()) return NULLREGION;
  return out.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL CRgn::PtInRegion(POINT p) const { return m_hObject && m_hObject->region.contains(QPoint(p.x, p.y)); }

// Fills the box with exclusive right and bottom edges, hence left plus width and not QRect's own
// right. Without a region the box isn't written; an empty region writes all zeros and returns
// NULLREGION.
int CRgn::GetRgnBox(LPRECT out) const {
  if (!m_hObject) return RGN_ERROR;
  QRect b = m_hObject->region.boundingRect();
  *out = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  if (m_hObject->region.isEmpty()) return NULLREGION;
  return m_hObject->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

CRgn* CRgn::FromHandle(HRGN h) { return TempWrapper<CRgn>(h); }
