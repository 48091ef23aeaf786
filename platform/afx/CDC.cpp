#include "CDC.h"
#include "AfxWndClass.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QFile>
#include <QPainter>
#include <QPolygon>
#include <QPrinter>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "AfxGdiImpl.h"
#include "AfxText.h"
#include "CWnd.h"

struct CDC::State {
  HGDIOBJ pen, brush, font, bitmap, palette;
  COLORREF textColor, bkColor;
  int bkMode, rop2;
  UINT textAlign;
  CPoint curPos, viewportOrg, windowOrg;
  int mapMode;
  CSize windowExt, viewportExt;
  bool hasClip;
  QRegion clip;
};

namespace {
QRegion* Clip(void* p) { return static_cast<QRegion*>(p); }

std::map<HDC, CDC*>& DcMap() {
  static std::map<HDC, CDC*> m;
  return m;
}

// Inverts a rectangle's pixels in place, as the raster operation that
// inverts the destination does, on the 32-bit images windows paint into.
// The painter's own path splits a tall thin rectangle (a Now line, a caret)
// into a span per row and hands the spans to worker threads, which costs
// far more than the pixels. Returns false where it cannot stand in.
void InvertPixels(QImage* img, const QRegion& area) {
  uchar* bits = img->bits();
  const qsizetype stride = img->bytesPerLine();
  for (const QRect& a : area) {
    for (int y = a.top(); y <= a.bottom(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
      for (int x = a.left(); x <= a.right(); ++x) line[x] = ~line[x] | 0xFF000000u;
    }
  }
}

bool InvertInPlace(QPainter& p, QImage* img, const QRect& r) {
  if (!img || img->format() != QImage::Format_RGB32 || p.compositionMode() != QPainter::RasterOp_NotDestination)
    return false;
  const QTransform t = p.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return false;
  QRegion area(t.mapRect(r.normalized()));
  area &= QRegion(img->rect());
  if (p.hasClipping()) area &= t.map(p.clipRegion());
  InvertPixels(img, area);
  return true;
}

QPainter::CompositionMode Rop2Mode(int rop2) {
  switch (rop2) {
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

// Blits: the raster operations the system uses, by their codes.
bool RopMode(DWORD rop, QPainter::CompositionMode* mode, bool* usesSource, bool* usesPattern) {
  *usesSource = true;
  *usesPattern = false;
  switch (rop) {
    case SRCCOPY: *mode = QPainter::CompositionMode_Source; return true;
    case SRCAND: *mode = QPainter::RasterOp_SourceAndDestination; return true;
    case SRCPAINT: *mode = QPainter::RasterOp_SourceOrDestination; return true;
    case SRCINVERT: *mode = QPainter::RasterOp_SourceXorDestination; return true;
    case SRCERASE: *mode = QPainter::RasterOp_SourceAndNotDestination; return true;
    case 0x00220326: *mode = QPainter::RasterOp_NotSourceAndDestination; return true;  // destination AND NOT source
    case NOTSRCCOPY: *mode = QPainter::RasterOp_NotSource; return true;
    case NOTSRCERASE: *mode = QPainter::RasterOp_NotSourceAndNotDestination; return true;
    case MERGEPAINT: *mode = QPainter::RasterOp_NotSourceOrDestination; return true;
    case DSTINVERT: *usesSource = false; *mode = QPainter::RasterOp_NotDestination; return true;
    case PATCOPY: *usesSource = false; *usesPattern = true; *mode = QPainter::CompositionMode_Source; return true;
    case PATINVERT: *usesSource = false; *usesPattern = true; *mode = QPainter::RasterOp_SourceXorDestination; return true;
    case DSTANDNOTPAT:
      *usesSource = false;
      *usesPattern = true;
      *mode = QPainter::RasterOp_NotSourceAndDestination;
      return true;
    case BLACKNESS: *usesSource = false; *mode = QPainter::RasterOp_ClearDestination; return true;
    case WHITENESS: *usesSource = false; *mode = QPainter::RasterOp_SetDestination; return true;
    default: return false;
  }
}

int Sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// An image's extent in logical units: a window's image on a screen of more
// pixels than logical units holds devicePixelRatio pixels for each unit.
QRect LogicalRect(const QImage* image) {
  if (!image) return QRect();
  const qreal d = image->devicePixelRatio();
  return QRect(0, 0, (int)std::lround(image->width() / d), (int)std::lround(image->height() / d));
}
}  // namespace

// What a batch's shared painter holds between calls: the clip last applied
// (valid until a call changes the painter's clip itself) and the state a
// painter has when it begins, which every call finds and leaves.
struct CDCBatchState {
  bool clipValid = false;
  int clipKind = 0;   // CDCPainter::ClipKind
  QRect clipRect;
  QRegion clip;
  QPen pen;
  QBrush brush;
  QFont font;
};

// Spans of one colour (row, first, past the last pixel) moved by (dx, dy):
// a line's ink, or one digit's in a number.
struct SpanRun {
  const std::vector<std::array<short, 3>>* spans;
  int dx, dy;
};

// One painting operation on the DC's image, with its origin and clipping.
struct CDCPainter {
  QPainter own;
  // The context's own painter for this call, or the batch's shared one:
  // a call finds it as a fresh painter with the context's clip, origin and
  // background, and leaves it so (what calls change is put back after each;
  // the clip and origin are applied again only when they differ).
  QPainter& p;
  CDCBatchState* const batch;
  // Pixels per logical unit of the image drawn into (1, or 2 at twice the scale).
  qreal dpr;
  // Set by a call that changes the painter's clip itself.
  bool clipTouched = false;
  enum ClipKind { kNoClip, kClipRect, kClipRegion };
  // area: where the call draws, in logical units (it touches no pixel
  // outside); within: a rectangle of its own it is clipped to besides the
  // context's clip. With an area the painter is clipped only to the part of
  // the context's clip the call can reach: not at all when the area lies
  // inside it, to one rectangle when that is all it meets. A region of many
  // rectangles (a window's update region) costs the painter far more to
  // set up than most calls cost to draw.
  CDCPainter(const CDC* dc, const QRect* area = nullptr, const QRect* within = nullptr)
      : p(BatchPainter(dc) ? *dc->m_batch : own),
        batch(dc->m_batch ? static_cast<CDCBatchState*>(dc->m_batchState) : nullptr),
        dpr(dc->m_image ? dc->m_image->devicePixelRatio() : 1.0) {
    // Where a painter draws is not followed: a background under it is no
    // longer known to be as filled.
    ++dc->m_nPainted;
    dc->m_bFresh = false;
    if (!batch) {
      if (dc->m_image) own.begin(dc->m_image);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setRenderHint(QPainter::TextAntialiasing, false);
    }
    ApplyClip(dc, area, within);
    if (dc->Scaled()) {
      QTransform t;
      t.translate(dc->m_viewportOrg.x, dc->m_viewportOrg.y);
      t.scale((qreal)dc->m_viewportExt.cx / dc->m_windowExt.cx, (qreal)dc->m_viewportExt.cy / dc->m_windowExt.cy);
      t.translate(-dc->m_windowOrg.x, -dc->m_windowOrg.y);
      if (batch || !t.isIdentity()) p.setWorldTransform(t);
      if (batch && p.brushOrigin() != QPoint(0, 0)) p.setBrushOrigin(0, 0);
    } else {
      const int dx = dc->m_viewportOrg.x - dc->m_windowOrg.x, dy = dc->m_viewportOrg.y - dc->m_windowOrg.y;
      const QTransform t = QTransform::fromTranslate(dx, dy);
      if (!batch || p.worldTransform() != t) p.setWorldTransform(t);
      if (!batch || p.brushOrigin() != QPoint(-dx, -dy)) p.setBrushOrigin(-dx, -dy);
    }
    const QColor bk = AfxQColor(dc->Resolve(dc->m_bkColor));
    if (!batch || p.background().color() != bk || p.background().style() != Qt::SolidPattern) p.setBackground(bk);
    const Qt::BGMode mode = dc->m_bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode;
    if (!batch || p.backgroundMode() != mode) p.setBackgroundMode(mode);
  }
  // A batch's painter, opened by the first call that draws through one
  // (many batches draw only straight into the image and need none); null
  // outside a batch.
  static QPainter* BatchPainter(const CDC* dc) {
    if (dc->m_nBatch == 0 || dc->m_batch || !dc->m_image) return dc->m_batch;
    CDC* d = const_cast<CDC*>(dc);
    d->m_batch = new QPainter(d->m_image);
    d->m_batch->setRenderHint(QPainter::Antialiasing, false);
    d->m_batch->setRenderHint(QPainter::TextAntialiasing, false);
    auto* s = new CDCBatchState;
    s->pen = d->m_batch->pen();
    s->brush = d->m_batch->brush();
    s->font = d->m_batch->font();
    d->m_batchState = s;
    return d->m_batch;
  }
  // The clip in device units (what the context's region is in), set under
  // no world transform; the transform is set after it.
  void ApplyClip(const CDC* dc, const QRect* area, const QRect* within) {
    const QRegion* full = dc->m_clip ? Clip(dc->m_clip) : nullptr;
    ClipKind kind = full ? kClipRegion : kNoClip;
    QRect rect;
    QRegion part;
    const QRegion* region = full;
    if (area && !dc->Scaled()) {
      const QPoint d(dc->m_viewportOrg.x - dc->m_windowOrg.x, dc->m_viewportOrg.y - dc->m_windowOrg.y);
      const QRect a = area->translated(d);
      const QRect e = within ? a & within->translated(d) : a;
      if (!full) {
        kind = e == a ? kNoClip : kClipRect;
        rect = e;
      } else if (full->rectCount() <= 1 || e.isEmpty() || !full->boundingRect().intersects(e)) {
        rect = full->boundingRect() & e;
        kind = rect == a ? kNoClip : kClipRect;
      } else {
        part = full->intersected(e);
        if (part.rectCount() <= 1) {
          rect = part.boundingRect();
          kind = rect == a ? kNoClip : kClipRect;
        } else {
          region = &part;
        }
      }
    }
    if (!batch) {
      if (kind == kClipRect) p.setClipRect(rect);
      else if (kind == kClipRegion) p.setClipRegion(*region);
      return;
    }
    const bool same = batch->clipValid && batch->clipKind == kind &&
                      (kind == kNoClip || (kind == kClipRect ? batch->clipRect == rect : batch->clip == *region));
    if (!same) {
      if (kind == kNoClip) {
        p.setClipping(false);
      } else {
        p.resetTransform();
        if (kind == kClipRect) {
          p.setClipRect(rect);
          batch->clipRect = rect;
        } else {
          p.setClipRegion(*region);
          batch->clip = *region;
        }
      }
    }
    batch->clipValid = true;
    batch->clipKind = kind;
  }
  ~CDCPainter() {
    if (!batch) return;
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (p.pen() != batch->pen) p.setPen(batch->pen);
    if (p.brush() != batch->brush) p.setBrush(batch->brush);
    if (p.font() != batch->font) p.setFont(batch->font);
    if (clipTouched) batch->clipValid = false;
  }
  CDCPainter(const CDCPainter&) = delete;
  CDCPainter& operator=(const CDCPainter&) = delete;
  // The platform's pixels: each one a whole logical unit, however many
  // pixels of the image it covers.
  void Points(const QPolygon& pts, const QColor& c) {
    if (dpr == 1.0) {
      QPen pen(c);
      pen.setWidth(0);
      pen.setCosmetic(true);
      p.setPen(pen);
      p.drawPoints(pts);
      return;
    }
    for (const QPoint& pt : pts) p.fillRect(QRect(pt, QSize(1, 1)), c);
  }
  // A thin pen's stroke covers the unit right of and below its line, as
  // at one pixel per unit.
  // A rectangle in logical units as the device's pixels it covers: its
  // corners mapped, right and bottom exclusive; the painter then draws in
  // device units. Without scaling it is the rectangle itself, drawn through
  // the origin's translation.
  QRect Area(const CDC* dc, int l, int t, int r, int b) {
    if (!dc->Scaled()) return QRect(l, t, r - l, b - t);
    POINT c[2] = {{l, t}, {r, b}};
    dc->LPtoDP(c, 2);
    p.resetTransform();
    return QRect(QPoint(std::min(c[0].x, c[1].x), std::min(c[0].y, c[1].y)),
                 QPoint(std::max(c[0].x, c[1].x) - 1, std::max(c[0].y, c[1].y) - 1));
  }
  void AlignThinStroke(const QPen& pen) {
    if (dpr != 1.0 && pen.style() != Qt::NoPen && pen.widthF() <= 1.0) p.translate(0.5, 0.5);
  }
  // Inverts a rectangle of the context's units straight in its image,
  // through the origin and the clip, without a painter: what the Now line
  // and the drag lines cost on every move. Returns false where the painter
  // has to do it (a mapping mode, another image format, a fractional scale).
  static bool InvertDirect(const CDC* dc, QRect r) {
    QImage* img = dc->m_image;
    if (!img || dc->Scaled() || img->format() != QImage::Format_RGB32) return false;
    const qreal dpr = img->devicePixelRatio();
    const int k = (int)dpr;
    if (k < 1 || k != dpr) return false;
    r.translate(dc->m_viewportOrg.x - dc->m_windowOrg.x, dc->m_viewportOrg.y - dc->m_windowOrg.y);
    if (dc->m_bFresh) dc->NoteDrawn(r);
    r = QRect(r.x() * k, r.y() * k, r.width() * k, r.height() * k) & img->rect();
    if (r.isEmpty()) return true;
    if (!dc->m_clip) {
      InvertPixels(img, QRegion(r));
      return true;
    }
    const QRegion& clip = *Clip(dc->m_clip);
    InvertPixels(img, (k == 1 ? clip : QTransform::fromScale(k, k).map(clip)) & r);
    return true;
  }
  // The pixels a drawing at a logical rectangle may write straight into the
  // context's image: a 32-bit image of a whole number of pixels a unit,
  // no mapping mode, not a printer's page, not shared with another image.
  // k: its pixels a unit; 0 where the painter has to draw.
  static int DirectScale(const CDC* dc) {
    const QImage* img = dc->m_image;
    if (!img || dc->Scaled() || dc->m_printer || !img->isDetached()) return 0;
    if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied) return 0;
    const qreal dpr = img->devicePixelRatio();
    const int k = (int)dpr;
    return k >= 1 && k == dpr ? k : 0;
  }
  // Hands each part of the logical rectangle a (cut to within, when given)
  // that the context's clip shows to f, in the image's pixels: the clip's
  // rectangles are walked in their bands, with no region made.
  // The rectangles' common part, or an empty rectangle: what QRect's own
  // operator gives for the upright rectangles drawn here, inline (it is a
  // call into the library, made many times for each small drawing).
  static QRect Meet(const QRect& a, const QRect& b) {
    const int l = std::max(a.left(), b.left()), t = std::max(a.top(), b.top());
    const int r = std::min(a.right(), b.right()), bottom = std::min(a.bottom(), b.bottom());
    return l <= r && t <= bottom ? QRect(QPoint(l, t), QPoint(r, bottom)) : QRect();
  }
  template <class F>
  static void ForEachShown(const CDC* dc, int k, QRect a, const QRect* within, F&& f) {
    if (within) a = Meet(a, *within);
    a.translate(dc->m_viewportOrg.x - dc->m_windowOrg.x, dc->m_viewportOrg.y - dc->m_windowOrg.y);
    if (a.isEmpty()) return;
    if (dc->m_bFresh) dc->NoteDrawn(a);
    const QRect bounds(0, 0, dc->m_image->width(), dc->m_image->height());
    auto hand = [&](const QRect& r) {
      const QRect px = Meet(QRect(r.x() * k, r.y() * k, r.width() * k, r.height() * k), bounds);
      if (!px.isEmpty()) f(px);
    };
    if (!dc->m_clip) {
      hand(a);
      return;
    }
    const QRegion& clip = *Clip(dc->m_clip);
    if (clip.rectCount() <= 1) {
      const QRect part = Meet(a, clip.boundingRect());
      if (!part.isEmpty()) hand(part);
      return;
    }
    // The bands above a are passed over by a search: the rectangles run top
    // to bottom, and no band ends above the one before it.
    const QRect* const end = clip.end();
    const QRect* r = std::lower_bound(clip.begin(), end, a.top(),
                                      [](const QRect& c, int top) { return c.bottom() < top; });
    for (; r != end && r->top() <= a.bottom(); ++r) {
      // Most rectangles of the bands a crosses lie beside it; the rest meet it.
      if (r->right() < a.left() || r->left() > a.right()) continue;
      hand(Meet(*r, a));
    }
  }
  // A logical rectangle filled with one opaque colour straight in the image.
  static bool FillDirect(const CDC* dc, const QRect& a, QRgb colour, const QRect* within = nullptr) {
    const int k = DirectScale(dc);
    if (!k) return false;
    QImage* img = dc->m_image;
    uchar* bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    colour |= 0xFF000000u;
    ForEachShown(dc, k, a, within, [&](const QRect& px) {
      for (int y = px.top(); y <= px.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride) + px.left();
        std::fill(line, line + px.width(), colour);
      }
    });
    return true;
  }
  // The part src of a picture drawn at the logical point (x, y) straight in
  // the image, as the painter draws it over what is there: a picture of as
  // many pixels a unit as the image, opaque or with its alpha blended
  // (within: a logical rectangle it is cut to besides the clip).
  static bool ImageDirect(const CDC* dc, int x, int y, const QImage& image, QRect src, const QRect* within) {
    const int k = DirectScale(dc);
    // A picture of the image itself (overlapping copies) is the painter's.
    if (!k || image.devicePixelRatio() != k || image.constBits() == dc->m_image->constBits()) return false;
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
      return false;
    src &= image.rect();
    if (src.isEmpty()) return true;
    // The logical rectangle covered: the part's pixels from (x, y) on.
    const QRect a(x, y, (src.width() + k - 1) / k, (src.height() + k - 1) / k);
    const int dx = dc->m_viewportOrg.x - dc->m_windowOrg.x, dy = dc->m_viewportOrg.y - dc->m_windowOrg.y;
    // The image pixel where the part's first pixel lands.
    const int ox = (x + dx) * k - src.x(), oy = (y + dy) * k - src.y();
    QImage* img = dc->m_image;
    uchar* bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    const uchar* from = image.constBits();
    const qsizetype fromStride = image.bytesPerLine();
    const QRect placed = src.translated(ox, oy);
    // A picture with alpha drawn again and again (a thumb) is looked at a
    // row at a time once, not at every drawing.
    const std::vector<uint8_t>* kinds = format == QImage::Format_RGB32 ? nullptr : RowKinds(image);
    ForEachShown(dc, k, a, within, [&](QRect px) {
      px = Meet(px, placed);
      if (px.isEmpty()) return;
      uchar* d = bits + px.top() * stride + px.left() * (qsizetype)sizeof(QRgb);
      const uchar* s = from + (px.top() - oy) * fromStride + (px.left() - ox) * (qsizetype)sizeof(QRgb);
      const int n = px.width();
      for (int row = px.top() - oy, past = row + px.height(); row < past; ++row, d += stride, s += fromStride) {
        const uint8_t kind = kinds ? (*kinds)[(size_t)row] : kMixedRow;
        if (kind == kOpaqueRow) memcpy(d, s, (size_t)n * sizeof(QRgb));
        else if (kind == kMixedRow) BlendRow(reinterpret_cast<QRgb*>(d), reinterpret_cast<const QRgb*>(s), n, format);
      }
    });
    return true;
  }
  // What each row of a picture with alpha is as a whole: every pixel
  // opaque, every pixel nothing at all (0), or neither.
  static constexpr uint8_t kMixedRow = 0, kOpaqueRow = 1, kClearRow = 2;
  static std::vector<uint8_t> KindsOfRows(const QImage& image) {
    std::vector<uint8_t> kinds((size_t)image.height(), kMixedRow);
    for (int y = 0; y < image.height(); ++y) {
      const QRgb* s = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      QRgb all = 0xFFFFFFFFu, any = 0;
      for (int i = 0; i < image.width(); ++i) all &= s[i], any |= s[i];
      kinds[(size_t)y] = qAlpha(all) == 255 ? kOpaqueRow : any == 0 ? kClearRow : kMixedRow;
    }
    return kinds;
  }
  // The rows' kinds of the few pictures drawn last, by their contents' key
  // (which changes when a picture is changed).
  static const std::vector<uint8_t>* RowKinds(const QImage& image) {
    struct Known {
      qint64 key = 0;
      std::vector<uint8_t> kinds;
    };
    thread_local std::array<Known, 8> known;
    thread_local size_t next = 0;
    const qint64 key = image.cacheKey();
    for (const Known& k : known)
      if (k.key == key && k.kinds.size() == (size_t)image.height()) return &k.kinds;
    Known& k = known[next];
    next = (next + 1) % known.size();
    k.key = key;
    k.kinds = KindsOfRows(image);
    return &k.kinds;
  }
  // Runs of spans of one opaque colour (from the logical rectangle a's
  // corner) filled straight in an image of one pixel a unit.
  // box: where the spans lie, from a's corner.
  static bool SpansDirect(const CDC* dc, const QRect& a, const SpanRun* runs, size_t nRuns, const QRect& box,
                          QRgb colour, const QRect* within) {
    if (DirectScale(dc) != 1) return false;
    QImage* img = dc->m_image;
    uchar* bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    const int ox = a.x() + dc->m_viewportOrg.x - dc->m_windowOrg.x, oy = a.y() + dc->m_viewportOrg.y - dc->m_windowOrg.y;
    colour |= 0xFF000000u;
    // The parts of the clip the spans' bounds meet (the spans lie within
    // them): where together they show all of it, however many bands of the
    // clip it crosses, the spans are filled as they are, once.
    const QRect placed = box.translated(ox, oy);
    std::array<QRect, 16> parts;
    size_t count = 0;
    long long shown = 0;
    bool many = false;
    ForEachShown(dc, 1, a, within, [&](const QRect& px) {
      const QRect part = CDCPainter::Meet(px, placed);
      if (part.isEmpty()) return;
      shown += (long long)part.width() * part.height();
      if (count < parts.size()) parts[count++] = part;
      else many = true;
    });
    if (count == 0) return true;
    if (!many && shown == (long long)placed.width() * placed.height()) {
      for (size_t i = 0; i < nRuns; ++i) {
        const int rx = ox + runs[i].dx, ry = oy + runs[i].dy;
        for (const auto& [row, first, past] : *runs[i].spans) {
          QRgb* line = reinterpret_cast<QRgb*>(bits + (row + ry) * stride) + rx;
          for (int x = first; x < past; ++x) line[x] = colour;
        }
      }
      return true;
    }
    auto fillWithin = [&](const QRect& px) {
      for (size_t i = 0; i < nRuns; ++i) {
        const int rx = ox + runs[i].dx, ry = oy + runs[i].dy;
        for (const auto& [row, first, past] : *runs[i].spans) {
          const int y = row + ry;
          if (y < px.top() || y > px.bottom()) continue;
          const int x0 = std::max(first + rx, px.left()), x1 = std::min(past + rx, px.right() + 1);
          if (x0 < x1) {
            QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
            std::fill(line + x0, line + x1, colour);
          }
        }
      }
    };
    if (!many) {
      for (size_t i = 0; i < count; ++i) fillWithin(parts[i]);
      return true;
    }
    ForEachShown(dc, 1, a, within, [&](const QRect& px) {
      const QRect part = CDCPainter::Meet(px, placed);
      if (!part.isEmpty()) fillWithin(part);
    });
    return true;
  }
  // c x a / 255 per channel of a premultiplied pixel, rounded.
  static QRgb ByteMul(QRgb c, uint a) {
    quint64 t = ((quint64)c | ((quint64)c << 24)) & 0x00FF00FF00FF00FFull;
    t *= a;
    t = (t + ((t >> 8) & 0x00FF00FF00FF00FFull) + 0x0080008000800080ull) >> 8;
    t &= 0x00FF00FF00FF00FFull;
    return (QRgb)t | (QRgb)(t >> 24);
  }
  static void BlendRow(QRgb* d, const QRgb* s, int n, QImage::Format format) {
    if (format == QImage::Format_RGB32) {
      // Opaque pixels (0xffRRGGBB): a copy.
      memcpy(d, s, (size_t)n * sizeof(QRgb));
      return;
    }
    // Most rows of a keyed picture (a thumb, a face) are wholly opaque or
    // wholly clear: a row is looked at as one before its pixels are.
    QRgb all = 0xFFFFFFFFu, any = 0;
    for (int i = 0; i < n; ++i) all &= s[i], any |= s[i];
    if (qAlpha(all) == 255) {
      memcpy(d, s, (size_t)n * sizeof(QRgb));
      return;
    }
    if (any == 0) return;
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    for (int i = 0; i < n; ++i) {
      QRgb c = s[i];
      const uint alpha = qAlpha(c);
      if (alpha == 255) {
        d[i] = c;
      } else if (c != 0 && (premultiplied || alpha != 0)) {
        if (!premultiplied) c = qPremultiply(c);
        d[i] = c + ByteMul(d[i], 255 - alpha);
      }
    }
  }
};

namespace {
// The context found last: a widget's drawing asks for the same one many
// times over.
CDC* s_pLastFound = nullptr;
}  // namespace

CDC::CDC() {
  AfxEnsureApplication();   // fonts and text need the application object
  m_pen = GetStockObject(BLACK_PEN);
  m_brush = GetStockObject(WHITE_BRUSH);
  m_font = GetStockObject(SYSTEM_FONT);
  m_palette = GetStockObject(DEFAULT_PALETTE);
  m_bitmap = nullptr;
  m_hDC = reinterpret_cast<HDC>(this);
  DcMap()[m_hDC] = this;
}

CDC::~CDC() {
  delete m_batch;
  delete static_cast<CDCBatchState*>(m_batchState);
  DeleteDC();
  DcMap().erase(m_hDC);
  if (s_pLastFound == this) s_pLastFound = nullptr;
  delete Clip(m_clip);
  delete static_cast<std::vector<State>*>(m_saved);
}

CDC* CDC::FromHandle(HDC h) {
  if (s_pLastFound && s_pLastFound->m_hDC == h) return s_pLastFound;
  auto it = DcMap().find(h);
  if (it == DcMap().end()) return nullptr;
  return s_pLastFound = it->second;
}

void CDC::AttachImage(QImage* image) {
  m_image = image;
  m_bFresh = false;
}

BOOL CDC::AfxIsFreshBackground(const void* owner, const RECT& r) const {
  if (!m_bFresh || owner != m_freshOwner || Scaled() || !m_image || m_image != m_freshImage) return FALSE;
  // Filled under a clip of many rectangles: only under the same clip.
  if (m_bFreshClip && (!m_clip || !(*Clip(m_clip) == m_freshClip))) return FALSE;
  const QRect asked = QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1))
                          .translated(m_viewportOrg.x - m_windowOrg.x, m_viewportOrg.y - m_windowOrg.y);
  // What a fill would change: the part the clip shows (its box, a little
  // more than a clip of many rectangles shows).
  const QRect shown = CDCPainter::Meet(asked, m_clip ? Clip(m_clip)->boundingRect() : LogicalRect(m_image));
  if (shown.isEmpty()) return TRUE;
  if (CDCPainter::Meet(shown, m_freshArea) != shown) return FALSE;
  uint64_t columns;
  int top, bottom;
  FreshCells(shown, &columns, &top, &bottom);
  for (int row = top; row <= bottom; ++row)
    if (m_freshCells[row] & columns) return FALSE;
  return TRUE;
}

void CDC::FreshCells(const QRect& a, uint64_t* columns, int* top, int* bottom) const {
  const int first = (a.left() - m_freshArea.left()) / m_nFreshCellW, last = (a.right() - m_freshArea.left()) / m_nFreshCellW;
  *columns = (~0ull >> (63 - last)) & (~0ull << first);
  *top = (a.top() - m_freshArea.top()) / m_nFreshCellH;
  *bottom = (a.bottom() - m_freshArea.top()) / m_nFreshCellH;
}

void CDC::AfxNoteFreshBackground(const void* owner, const RECT& r) {
  const bool kept = m_bFresh && owner == m_freshOwner && m_image == m_freshImage;
  m_bFresh = false;
  if (Scaled() || !m_image || !CDCPainter::DirectScale(this)) return;
  QRect area = QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1))
                   .translated(m_viewportOrg.x - m_windowOrg.x, m_viewportOrg.y - m_windowOrg.y);
  // A part of the owner's background filled again (a strip drawn over, or
  // one the record does not hold whole): the record stays as it is.
  if (kept) {
    m_bFresh = true;
    return;
  }
  m_bFreshClip = false;
  m_freshClip = QRegion();
  if (m_clip) {
    const QRegion& clip = *Clip(m_clip);
    if (clip.rectCount() > 1) {
      m_bFreshClip = true;
      m_freshClip = clip;
    }
    area = CDCPainter::Meet(area, clip.boundingRect());
  }
  area = CDCPainter::Meet(area, LogicalRect(m_image));
  if (area.isEmpty()) return;
  m_freshOwner = owner;
  m_freshImage = m_image;
  m_freshArea = area;
  const int columns = 64, rows = (int)std::size(m_freshCells);
  m_nFreshCellW = (area.width() + columns - 1) / columns;
  m_nFreshCellH = (area.height() + rows - 1) / rows;
  std::fill(m_freshCells, m_freshCells + (area.height() + m_nFreshCellH - 1) / m_nFreshCellH, 0);
  m_bFresh = true;
}

void CDC::NoteDrawn(const QRect& a) const {
  const QRect part = CDCPainter::Meet(a, m_freshArea);
  if (part.isEmpty()) return;
  uint64_t columns;
  int top, bottom;
  FreshCells(part, &columns, &top, &bottom);
  for (int row = top; row <= bottom; ++row) m_freshCells[row] |= columns;
}

void CDC::Flushed() {
  if (m_memory && m_bitmap && !m_bitmap->hires.isNull()) m_bitmap->hires = QImage();
}

QImage* CDC::GetImage() const { return m_image; }

void CDC::AfxBeginBatch() {
  // The shared painter opens at the first call that needs it.
  ++m_nBatch;
}

void CDC::AfxEndBatch() {
  if (m_nBatch == 0 || --m_nBatch != 0) return;
  delete m_batch;
  m_batch = nullptr;
  delete static_cast<CDCBatchState*>(m_batchState);
  m_batchState = nullptr;
}

void CDC::AfxDrawImage(int x, int y, const QImage& image) {
  if (!m_image || image.isNull()) return;
  {
    if (CDCPainter::ImageDirect(this, x, y, image, image.rect(), nullptr)) {
      Flushed();
      return;
    }
    const QRect area = QRectF(QPointF(x, y), image.deviceIndependentSize()).toAlignedRect();
    CDCPainter dp(this, &area);
    dp.p.drawImage(x, y, image);
  }
  Flushed();
}

void CDC::AfxDrawImage(int x, int y, const QImage& image, int sx, int sy, int sw, int sh) {
  if (!m_image || image.isNull() || sw < 1 || sh < 1) return;
  {
    if (CDCPainter::ImageDirect(this, x, y, image, QRect(sx, sy, sw, sh), nullptr)) {
      Flushed();
      return;
    }
    const qreal d = image.devicePixelRatio();
    const QRect area = QRectF(x, y, sw / d, sh / d).toAlignedRect();
    CDCPainter dp(this, &area);
    dp.p.drawImage(QPoint(x, y), image, QRect(sx, sy, sw, sh));
  }
  Flushed();
}

BOOL CDC::CreateDC(LPCSTR, LPCSTR, LPCSTR, const void*) {
  delete m_ownImage;
  m_ownImage = new QImage(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), QImage::Format_RGB32);
  m_ownImage->fill(Qt::white);
  m_image = m_ownImage;
  return TRUE;
}

BOOL CDC::CreateCompatibleDC(CDC*) {
  m_memory = true;
  CBitmap b;
  b.CreateBitmap(1, 1, 1, 1, nullptr);
  m_defaultBitmap = b.Detach();
  m_bitmap = m_defaultBitmap;
  m_image = &m_defaultBitmap->image;
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (m_defaultBitmap) {
    ::DeleteObject(m_defaultBitmap);
    m_defaultBitmap = nullptr;
  }
  delete m_ownImage;
  m_ownImage = nullptr;
  m_image = nullptr;
  m_bitmap = nullptr;
  return TRUE;
}

int CDC::SaveDC() {
  auto*& v = reinterpret_cast<std::vector<State>*&>(m_saved);
  if (!v) v = new std::vector<State>;
  State s{m_pen, m_brush, m_font, m_bitmap, m_palette, m_textColor, m_bkColor, m_bkMode, m_rop2,
          m_textAlign, m_curPos, m_viewportOrg, m_windowOrg, m_mapMode, m_windowExt, m_viewportExt, m_clip != nullptr,
          m_clip ? *Clip(m_clip) : QRegion()};
  v->push_back(s);
  return (int)v->size();
}

BOOL CDC::RestoreDC(int saved) {
  auto* v = static_cast<std::vector<State>*>(m_saved);
  if (!v || v->empty()) return FALSE;
  size_t idx = saved < 0 ? v->size() + saved : (size_t)saved - 1;
  if (idx >= v->size()) return FALSE;
  State s = (*v)[idx];
  v->resize(idx);
  m_pen = s.pen; m_brush = s.brush; m_font = s.font; m_palette = s.palette;
  if (m_memory && s.bitmap) {
    m_bitmap = s.bitmap;
    m_image = &m_bitmap->image;
    m_bFresh = false;
  }
  m_textColor = s.textColor; m_bkColor = s.bkColor; m_bkMode = s.bkMode; m_rop2 = s.rop2;
  m_textAlign = s.textAlign; m_curPos = s.curPos; m_viewportOrg = s.viewportOrg; m_windowOrg = s.windowOrg;
  m_mapMode = s.mapMode; m_windowExt = s.windowExt; m_viewportExt = s.viewportExt;
  delete Clip(m_clip);
  m_clip = s.hasClip ? new QRegion(s.clip) : nullptr;
  return TRUE;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ obj) {
  if (!obj) return nullptr;
  HGDIOBJ old = nullptr;
  switch (obj->kind) {
    case AfxGdiKind::Pen: old = m_pen; m_pen = obj; break;
    case AfxGdiKind::Brush: old = m_brush; m_brush = obj; break;
    case AfxGdiKind::Font: old = m_font; m_font = obj; break;
    case AfxGdiKind::Bitmap:
      if (!m_memory) return nullptr;   // only memory DCs take bitmaps
      old = m_bitmap;
      m_bitmap = obj;
      m_image = &obj->image;
      m_bFresh = false;
      break;
    case AfxGdiKind::Region: SelectClipRgn(CRgn::FromHandle(obj)); return nullptr;
    case AfxGdiKind::Palette: old = m_palette; m_palette = obj; break;
  }
  return old;
}

CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ old = SelectObject(GetStockObject(index));
  if (!old) return nullptr;
  switch (old->kind) {
    case AfxGdiKind::Pen: return CPen::FromHandle(old);
    case AfxGdiKind::Brush: return CBrush::FromHandle(old);
    case AfxGdiKind::Font: return CFont::FromHandle(old);
    default: return nullptr;
  }
}

CPen* CDC::SelectObject(CPen* pen) { return pen ? CPen::FromHandle(SelectObject(pen->m_hObject)) : nullptr; }
CBrush* CDC::SelectObject(CBrush* b) { return b ? CBrush::FromHandle(SelectObject(b->m_hObject)) : nullptr; }
CFont* CDC::SelectObject(CFont* f) { return f ? CFont::FromHandle(SelectObject(f->m_hObject)) : nullptr; }
CBitmap* CDC::SelectObject(CBitmap* b) { return b ? CBitmap::FromHandle(SelectObject(b->m_hObject)) : nullptr; }
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(m_pen); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle(m_brush); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(m_font); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle(m_bitmap); }

CPalette* CDC::SelectPalette(CPalette* pal, BOOL) {
  if (!pal || !pal->m_hObject) return nullptr;
  HGDIOBJ old = m_palette;
  m_palette = pal->m_hObject;
  return CPalette::FromHandle(old);
}

UINT CDC::RealizePalette() { return m_palette ? (UINT)m_palette->palette.size() : 0; }

COLORREF CDC::Resolve(COLORREF c) const {
  if ((c >> 24) == 0x01) {
    UINT i = c & 0xFFFF;
    if (m_palette && i < m_palette->palette.size()) {
      const auto& e = m_palette->palette[i];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return 0;
  }
  if ((c >> 24) == 0x02 && AfxGetDisplayBitsPerPixel() <= 8 && m_palette) {
    UINT i = ::GetNearestPaletteIndex(m_palette, c & 0xFFFFFF);
    const auto& e = m_palette->palette[i];
    return RGB(e.peRed, e.peGreen, e.peBlue);
  }
  return c & 0xFFFFFF;
}

COLORREF CDC::SetTextColor(COLORREF c) { COLORREF o = m_textColor; m_textColor = c; return o; }
COLORREF CDC::SetBkColor(COLORREF c) { COLORREF o = m_bkColor; m_bkColor = c; return o; }
int CDC::SetBkMode(int mode) { int o = m_bkMode; m_bkMode = mode; return o; }
int CDC::SetROP2(int mode) { int o = m_rop2; m_rop2 = mode; return o; }
UINT CDC::SetTextAlign(UINT flags) { UINT o = m_textAlign; m_textAlign = flags; return o; }

BOOL CDC::IsMonochrome() const { return m_memory && m_bitmap && m_bitmap->mono; }

int CDC::GetDeviceCaps(int index) const {
  switch (index) {
    case HORZRES: return m_image && !m_ownImage ? LogicalRect(m_image).width() : GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return m_image && !m_ownImage ? LogicalRect(m_image).height() : GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL: return IsMonochrome() ? 1 : AfxGetDisplayBitsPerPixel();
    case PLANES: return 1;
    case NUMCOLORS: return AfxGetDisplayBitsPerPixel() <= 8 ? 20 : -1;
    case LOGPIXELSX: case LOGPIXELSY: return m_printer && m_nPrinterDpi > 0 ? m_nPrinterDpi : 96;
    case RASTERCAPS: return RC_BITBLT | (AfxGetDisplayBitsPerPixel() <= 8 ? RC_PALETTE : 0);
    case SIZEPALETTE: return AfxGetDisplayBitsPerPixel() <= 8 ? (1 << AfxGetDisplayBitsPerPixel()) : 0;
    case TECHNOLOGY: return m_printer ? DT_RASPRINTER : DT_RASDISPLAY;
    default: return 0;
  }
}

int CDC::Escape(int escape, int inCount, LPCSTR, LPVOID) {
  // The query for an escape's support answers "not supported" for every one,
  // so callers take their own drawing path; other escapes are not
  // implemented (0).
  (void)escape;
  (void)inCount;
  return 0;
}

int CDC::SetMapMode(int mode) {
  if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
  int old = m_mapMode;
  m_mapMode = mode;
  if (mode == MM_TEXT) {
    m_windowExt = CSize(1, 1);
    m_viewportExt = CSize(1, 1);
  } else if (mode == MM_ISOTROPIC) {
    FixIsotropic();
  }
  return old;
}

CSize CDC::SetWindowExt(int cx, int cy) {
  CSize old = m_windowExt;
  if (!Scaled() || cx == 0 || cy == 0) return old;
  m_windowExt = CSize(cx, cy);
  FixIsotropic();
  return old;
}

CSize CDC::SetViewportExt(int cx, int cy) {
  CSize old = m_viewportExt;
  if (!Scaled() || cx == 0 || cy == 0) return old;
  m_viewportExt = CSize(cx, cy);
  FixIsotropic();
  return old;
}

// Isotropic: the axis that would stretch more is cut to the other's scale,
// each keeping its sign.
void CDC::FixIsotropic() {
  if (m_mapMode != MM_ISOTROPIC) return;
  const double sx = std::abs((double)m_viewportExt.cx / m_windowExt.cx);
  const double sy = std::abs((double)m_viewportExt.cy / m_windowExt.cy);
  if (sx > sy) {
    int cx = MulDiv(std::abs(m_windowExt.cx), std::abs(m_viewportExt.cy), std::abs(m_windowExt.cy));
    m_viewportExt.cx = m_viewportExt.cx < 0 ? -cx : cx;
  } else if (sy > sx) {
    int cy = MulDiv(std::abs(m_windowExt.cy), std::abs(m_viewportExt.cx), std::abs(m_windowExt.cx));
    m_viewportExt.cy = m_viewportExt.cy < 0 ? -cy : cy;
  }
}

CPoint CDC::SetViewportOrg(int x, int y) { CPoint o = m_viewportOrg; m_viewportOrg = CPoint(x, y); return o; }
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  CPoint o = m_viewportOrg;
  m_viewportOrg.Offset(dx, dy);
  return o;
}
CPoint CDC::SetWindowOrg(int x, int y) { CPoint o = m_windowOrg; m_windowOrg = CPoint(x, y); return o; }
void CDC::LPtoDP(LPPOINT p, int n) const {
  for (int i = 0; i < n; ++i) {
    p[i].x = MulDiv(p[i].x - m_windowOrg.x, m_viewportExt.cx, m_windowExt.cx) + m_viewportOrg.x;
    p[i].y = MulDiv(p[i].y - m_windowOrg.y, m_viewportExt.cy, m_windowExt.cy) + m_viewportOrg.y;
  }
}
void CDC::DPtoLP(LPPOINT p, int n) const {
  for (int i = 0; i < n; ++i) {
    p[i].x = MulDiv(p[i].x - m_viewportOrg.x, m_windowExt.cx, m_viewportExt.cx) + m_windowOrg.x;
    p[i].y = MulDiv(p[i].y - m_viewportOrg.y, m_windowExt.cy, m_viewportExt.cy) + m_windowOrg.y;
  }
}

static int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CDC::SelectClipRgn(CRgn* rgn) {
  delete Clip(m_clip);
  m_clip = nullptr;
  if (!rgn || !rgn->m_hObject) return SIMPLEREGION;
  m_clip = new QRegion(rgn->m_hObject->region);
  return RegionKind(*Clip(m_clip));
}

// The clip region combined with a rectangle in device coordinates.
static int CombineClip(void*& clip, const QImage* image, int l, int t, int r, int b, bool intersect) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  QRegion rr(r > l && b > t ? QRegion(l, t, r - l, b - t) : QRegion());
  QRegion cur = clip ? *Clip(clip) : QRegion(LogicalRect(image));
  delete Clip(clip);
  clip = new QRegion(intersect ? cur.intersected(rr) : cur.subtracted(rr));
  return RegionKind(*Clip(clip));
}

int CDC::CombineClipRect(int l, int t, int r, int b, bool intersect) {
  POINT c[2] = {{l, t}, {r, b}};
  LPtoDP(c, 2);
  return CombineClip(m_clip, m_image, c[0].x, c[0].y, c[1].x, c[1].y, intersect);
}

int CDC::IntersectClipRect(int l, int t, int r, int b) { return CombineClipRect(l, t, r, b, true); }
int CDC::ExcludeClipRect(int l, int t, int r, int b) { return CombineClipRect(l, t, r, b, false); }

int CDC::GetClipBox(LPRECT r) const {
  QRect b = m_clip ? Clip(m_clip)->boundingRect() : LogicalRect(m_image);
  POINT c[2] = {{b.left(), b.top()}, {b.left() + b.width(), b.top() + b.height()}};
  DPtoLP(c, 2);
  *r = RECT{std::min(c[0].x, c[1].x), std::min(c[0].y, c[1].y), std::max(c[0].x, c[1].x), std::max(c[0].y, c[1].y)};
  return m_clip ? RegionKind(*Clip(m_clip)) : SIMPLEREGION;
}

BOOL CDC::PtVisible(int x, int y) const {
  CPoint p(x, y);
  LPtoDP(&p);
  if (!m_image || !LogicalRect(m_image).contains(p.x, p.y)) return FALSE;
  return !m_clip || Clip(m_clip)->contains(QPoint(p.x, p.y));
}

// Pens and brushes as Qt draws them.
static QPen MakePen(HGDIOBJ pen, COLORREF color, qreal dpr = 1.0) {
  const LOGPEN& lp = pen->pen;
  if (lp.lopnStyle == PS_NULL) return QPen(Qt::NoPen);
  QPen qp(AfxQColor(color));
  int w = lp.lopnWidth.x;
  if (w <= 1) {
    // One pixel of the platform: one logical unit wide, however many pixels that is.
    qp.setWidth(dpr == 1.0 ? 0 : 1);
    qp.setCosmetic(dpr == 1.0);
    switch (lp.lopnStyle) {
      case PS_DASH: qp.setDashPattern({18, 6}); break;
      case PS_DOT: qp.setDashPattern({3, 3}); break;
      case PS_DASHDOT: qp.setDashPattern({9, 6, 3, 6}); break;
      case PS_DASHDOTDOT: qp.setDashPattern({9, 3, 3, 3, 3, 3}); break;
      default: break;
    }
    qp.setCapStyle(Qt::FlatCap);
  } else {
    qp.setWidth(w);
    qp.setCapStyle(Qt::RoundCap);
    qp.setJoinStyle(Qt::RoundJoin);
  }
  return qp;
}

static QBrush MakeBrush(HGDIOBJ brush, COLORREF color, COLORREF text, COLORREF bk) {
  const LOGBRUSH& lb = brush->brush;
  switch (lb.lbStyle) {
    case BS_NULL: return QBrush(Qt::NoBrush);
    case BS_HATCHED: {
      Qt::BrushStyle s = Qt::HorPattern;
      switch ((int)lb.lbHatch) {
        case HS_VERTICAL: s = Qt::VerPattern; break;
        case HS_FDIAGONAL: s = Qt::FDiagPattern; break;
        case HS_BDIAGONAL: s = Qt::BDiagPattern; break;
        case HS_CROSS: s = Qt::CrossPattern; break;
        case HS_DIAGCROSS: s = Qt::DiagCrossPattern; break;
        default: break;
      }
      return QBrush(AfxQColor(color), s);
    }
    case BS_PATTERN: {
      QImage img = brush->pattern;
      if (brush->patternMono) {
        // Monochrome patterns draw their 0 bits in the text colour and their 1 bits in the background colour.
        QRgb t = AfxQColor(text).rgb(), b = AfxQColor(bk).rgb();
        for (int y = 0; y < img.height(); ++y)
          for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, (img.pixel(x, y) & 0xFFFFFF) ? b : t);
      }
      return QBrush(img);
    }
    default: return QBrush(AfxQColor(color));
  }
}

CPoint CDC::MoveTo(int x, int y) {
  CPoint o = m_curPos;
  m_curPos = CPoint(x, y);
  return o;
}

BOOL CDC::LineTo(int x, int y) {
  if (!m_image) return FALSE;
  CPoint a = m_curPos, b(x, y);
  m_curPos = b;
  if (a == b || m_pen->pen.lopnStyle == PS_NULL || m_rop2 == R2_NOP) return TRUE;
  if (m_rop2 == R2_NOT && m_pen->pen.lopnWidth.x <= 1 && m_pen->pen.lopnStyle == PS_SOLID && (a.x == b.x || a.y == b.y)) {
    // Along an axis the run of pixels is one rectangle, last pixel left out.
    const int x0 = a.x <= b.x ? a.x : b.x + 1, y0 = a.y <= b.y ? a.y : b.y + 1;
    if (CDCPainter::InvertDirect(this, QRect(x0, y0, a.x != b.x ? std::abs(b.x - a.x) : 1, a.y != b.y ? std::abs(b.y - a.y) : 1))) {
      Flushed();
      return TRUE;
    }
  }
  CDCPainter dp(this);
  COLORREF c = m_rop2 == R2_BLACK ? 0 : (m_rop2 == R2_WHITE ? RGB(255, 255, 255) : Resolve(m_pen->pen.lopnColor));
  dp.p.setCompositionMode(Rop2Mode(m_rop2));
  int dx = b.x - a.x, dy = b.y - a.y;
  bool thin = m_pen->pen.lopnWidth.x <= 1;
  if (thin && m_pen->pen.lopnStyle == PS_SOLID) {
    // The platform's lines leave out their last pixel. A thin pen is one
    // device pixel whatever the scale: a scaled line runs between its
    // mapped ends.
    if (Scaled()) {
      LPtoDP(&a);
      LPtoDP(&b);
      dp.p.resetTransform();
      dx = b.x - a.x;
      dy = b.y - a.y;
    }
    if (dx == 0 || dy == 0) {
      // Along an axis the run of pixels is one rectangle, last pixel left out.
      const int x0 = dx >= 0 ? a.x : b.x + 1, y0 = dy >= 0 ? a.y : b.y + 1;
      const QRect run(x0, y0, dx ? std::abs(dx) : 1, dy ? std::abs(dy) : 1);
      if (!InvertInPlace(dp.p, m_image, run)) dp.p.fillRect(run, AfxQColor(c));
      Flushed();
      return TRUE;
    }
    QPolygon pts;
    int adx = std::abs(dx), ady = std::abs(dy), sx = Sign(dx), sy = Sign(dy);
    int cx = a.x, cy = a.y;
    if (adx >= ady) {
      int err = adx / 2;
      for (int i = 0; i < adx; ++i) {
        pts << QPoint(cx, cy);
        cx += sx;
        err -= ady;
        if (err < 0) { cy += sy; err += adx; }
      }
    } else {
      int err = ady / 2;
      for (int i = 0; i < ady; ++i) {
        pts << QPoint(cx, cy);
        cy += sy;
        err -= adx;
        if (err < 0) { cx += sx; err += ady; }
      }
    }
    dp.Points(pts, AfxQColor(c));
  } else {
    QPen pen = MakePen(m_pen, c, dp.dpr);
    dp.p.setPen(pen);
    dp.AlignThinStroke(pen);
    QPoint end(b.x, b.y);
    if (thin) {
      if (std::abs(dx) >= std::abs(dy))
        end = QPoint(b.x - Sign(dx), a.y + (int)std::lround((double)dy * (std::abs(dx) - 1) / std::abs(dx)));
      else
        end = QPoint(a.x + (int)std::lround((double)dx * (std::abs(dy) - 1) / std::abs(dy)), b.y - Sign(dy));
    }
    dp.p.drawLine(QPoint(a.x, a.y), end);
  }
  Flushed();
  return TRUE;
}

BOOL CDC::Polyline(const POINT* pts, int count) {
  if (count < 2) return FALSE;
  CPoint save = m_curPos;
  if (m_image && m_pen->pen.lopnWidth.x > 1 && m_pen->pen.lopnStyle != PS_NULL && m_rop2 == R2_COPYPEN) {
    // A wide pen strokes each segment on its own as LineTo does; the
    // painter and the pen are made once for all of them. (Mixes that
    // invert count each stroke's overlaps: those go segment by segment.)
    CDCPainter dp(this);
    const COLORREF c = m_rop2 == R2_BLACK ? 0 : (m_rop2 == R2_WHITE ? RGB(255, 255, 255) : Resolve(m_pen->pen.lopnColor));
    dp.p.setCompositionMode(Rop2Mode(m_rop2));
    const QPen pen = MakePen(m_pen, c, dp.dpr);
    dp.p.setPen(pen);
    dp.AlignThinStroke(pen);
    // Along an axis, a round pen two pixels wide covers the pixels one
    // around its segment (its caps reach one pixel past each end): those go
    // out as rectangles, without stroking.
    const bool axisRects = m_pen->pen.lopnWidth.x == 2 && dp.dpr == 1.0 && !Scaled();
    QVector<QLine> lines;
    QVector<QRect> rects;
    for (int i = 1; i < count; ++i) {
      const POINT& a = pts[i - 1];
      const POINT& b = pts[i];
      if (a.x == b.x && a.y == b.y) continue;
      if (axisRects && (a.x == b.x || a.y == b.y)) {
        const int l = std::min(a.x, b.x) - 1, t = std::min(a.y, b.y) - 1;
        rects.append(QRect(l, t, std::max(a.x, b.x) + 1 - l, std::max(a.y, b.y) + 1 - t));
      } else {
        lines.append(QLine(a.x, a.y, b.x, b.y));
      }
    }
    if (!rects.isEmpty()) {
      const QColor color = AfxQColor(c);
      for (const QRect& r : rects) dp.p.fillRect(r, color);
    }
    if (!lines.isEmpty()) dp.p.drawLines(lines);
    Flushed();
    return TRUE;
  }
  MoveTo(pts[0].x, pts[0].y);
  for (int i = 1; i < count; ++i) LineTo(pts[i].x, pts[i].y);
  m_curPos = save;
  return TRUE;
}

BOOL CDC::Polygon(const POINT* pts, int count) {
  if (!m_image || count < 2) return FALSE;
  CDCPainter dp(this);
  dp.p.setCompositionMode(Rop2Mode(m_rop2));
  dp.p.setPen(MakePen(m_pen, Resolve(m_pen->pen.lopnColor), dp.dpr));
  dp.AlignThinStroke(dp.p.pen());
  dp.p.setBrush(MakeBrush(m_brush, Resolve(m_brush->brush.lbColor), Resolve(m_textColor), Resolve(m_bkColor)));
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
  dp.p.drawPolygon(poly);
  Flushed();
  return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
  if (!m_image) return FALSE;
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  if (r - l < 2 || b - t < 2) return TRUE;
  CDCPainter dp(this);
  dp.p.setCompositionMode(Rop2Mode(m_rop2));
  QBrush br = MakeBrush(m_brush, Resolve(m_brush->brush.lbColor), Resolve(m_textColor), Resolve(m_bkColor));
  if (m_pen->pen.lopnStyle == PS_NULL) {
    // Without a pen the filled area is one pixel smaller on the right and bottom.
    dp.p.fillRect(QRect(l, t, r - l - 1, b - t - 1), br);
  } else {
    dp.p.setPen(MakePen(m_pen, Resolve(m_pen->pen.lopnColor), dp.dpr));
    dp.AlignThinStroke(dp.p.pen());
    dp.p.setBrush(br);
    dp.p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
  }
  Flushed();
  return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
  if (!m_image) return FALSE;
  CDCPainter dp(this);
  dp.p.setCompositionMode(Rop2Mode(m_rop2));
  dp.p.setPen(MakePen(m_pen, Resolve(m_pen->pen.lopnColor), dp.dpr));
  dp.AlignThinStroke(dp.p.pen());
  dp.p.setBrush(MakeBrush(m_brush, Resolve(m_brush->brush.lbColor), Resolve(m_textColor), Resolve(m_bkColor)));
  dp.p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
  Flushed();
  return TRUE;
}

BOOL CDC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  if (!m_image) return FALSE;
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
  // Degrees counter-clockwise from three o'clock, y upwards.
  const double a1 = std::atan2(cy - y1, x1 - cx) * 180.0 / M_PI, a2 = std::atan2(cy - y2, x2 - cx) * 180.0 / M_PI;
  double span = a2 - a1;
  if (span <= 0) span += 360.0;
  CDCPainter dp(this);
  dp.p.setCompositionMode(Rop2Mode(m_rop2));
  dp.p.setPen(MakePen(m_pen, Resolve(m_pen->pen.lopnColor), dp.dpr));
  dp.AlignThinStroke(dp.p.pen());
  dp.p.setBrush(Qt::NoBrush);
  dp.p.drawArc(QRect(l, t, r - l - 1, b - t - 1), (int)std::lround(a1 * 16), (int)std::lround(span * 16));
  Flushed();
  return TRUE;
}

BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h) {
  if (!m_image) return FALSE;
  CDCPainter dp(this);
  dp.p.setCompositionMode(Rop2Mode(m_rop2));
  dp.p.setPen(MakePen(m_pen, Resolve(m_pen->pen.lopnColor), dp.dpr));
  dp.AlignThinStroke(dp.p.pen());
  dp.p.setBrush(MakeBrush(m_brush, Resolve(m_brush->brush.lbColor), Resolve(m_textColor), Resolve(m_bkColor)));
  dp.p.drawRoundedRect(QRect(l, t, r - l - 1, b - t - 1), w / 2.0, h / 2.0);
  Flushed();
  return TRUE;
}

void CDC::FillRect(LPCRECT r, CBrush* brush) {
  if (!m_image || !brush || !brush->m_hObject || IsRectEmpty(r)) return;
  CDCPainter dp(this);
  dp.p.setCompositionMode(QPainter::CompositionMode_Source);
  dp.p.fillRect(dp.Area(this, r->left, r->top, r->right, r->bottom),
                MakeBrush(brush->m_hObject, Resolve(brush->m_hObject->brush.lbColor), Resolve(m_textColor),
                          Resolve(m_bkColor)));
  Flushed();
}

void CDC::FillSolidRect(LPCRECT r, COLORREF c) {
  // Leaves the background colour set to the fill colour, as the class library does.
  SetBkColor(c);
  if (!m_image || IsRectEmpty(r)) return;
  const QRect area(QPoint(r->left, r->top), QPoint(r->right - 1, r->bottom - 1));
  if (!CDCPainter::FillDirect(this, area, AfxQColor(Resolve(c)).rgb())) {
    CDCPainter dp(this, &area);
    dp.p.setCompositionMode(QPainter::CompositionMode_Source);
    dp.p.fillRect(dp.Area(this, r->left, r->top, r->right, r->bottom), AfxQColor(Resolve(c)));
  }
  Flushed();
}

void CDC::AfxFillRects(const RECT* rects, int count, COLORREF c) {
  if (!m_image || !rects || count <= 0) return;
  CDCPainter dp(this);
  dp.p.setCompositionMode(QPainter::CompositionMode_Source);
  const QColor color = AfxQColor(Resolve(c));
  for (int i = 0; i < count; ++i) {
    const RECT& r = rects[i];
    if (r.right > r.left && r.bottom > r.top) dp.p.fillRect(dp.Area(this, r.left, r.top, r.right, r.bottom), color);
  }
  Flushed();
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, c);
}

void CDC::FrameRect(LPCRECT r, CBrush* brush) {
  if (IsRectEmpty(r)) return;
  RECT e;
  e = {r->left, r->top, r->right, r->top + 1}; FillRect(&e, brush);
  e = {r->left, r->bottom - 1, r->right, r->bottom}; FillRect(&e, brush);
  e = {r->left, r->top, r->left + 1, r->bottom}; FillRect(&e, brush);
  e = {r->right - 1, r->top, r->right, r->bottom}; FillRect(&e, brush);
}

void CDC::InvertRect(LPCRECT r) {
  if (!m_image || IsRectEmpty(r)) return;
  if (CDCPainter::InvertDirect(this, QRect(QPoint(r->left, r->top), QPoint(r->right - 1, r->bottom - 1)).normalized())) {
    Flushed();
    return;
  }
  CDCPainter dp(this);
  dp.p.setCompositionMode(QPainter::RasterOp_NotDestination);
  const QRect area = dp.Area(this, r->left, r->top, r->right, r->bottom);
  if (!InvertInPlace(dp.p, m_image, area)) dp.p.fillRect(area, Qt::black);
  Flushed();
}

void CDC::DrawFocusRect(LPCRECT r) {
  // A dotted frame drawn by XOR, so that drawing it twice removes it.
  if (!m_image || IsRectEmpty(r)) return;
  CDCPainter dp(this);
  dp.p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  QPolygon pts;
  for (int x = r->left; x < r->right; x += 2) { pts << QPoint(x, r->top); }
  for (int x = r->left + ((r->bottom - 1 - r->top) & 1); x < r->right; x += 2) pts << QPoint(x, r->bottom - 1);
  for (int y = r->top + 2; y < r->bottom - 1; y += 2) pts << QPoint(r->left, y);
  for (int y = r->top + ((r->right - 1 - r->left) & 1); y < r->bottom - 1; y += 2)
    if (y > r->top) pts << QPoint(r->right - 1, y);
  dp.Points(pts, Qt::white);
  Flushed();
}

BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush) {
  if (!m_image || !rgn || !rgn->m_hObject || !brush || !brush->m_hObject) return FALSE;
  CDCPainter dp(this);
  dp.clipTouched = true;
  dp.p.setClipRegion(rgn->m_hObject->region, m_clip ? Qt::IntersectClip : Qt::ReplaceClip);
  dp.p.fillRect(rgn->m_hObject->region.boundingRect(),
                MakeBrush(brush->m_hObject, Resolve(brush->m_hObject->brush.lbColor), Resolve(m_textColor),
                          Resolve(m_bkColor)));
  Flushed();
  return TRUE;
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
  RECT r{x, y, x + cx, y + cy};
  Draw3dRect(&r, tl, br);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
  COLORREF bk = m_bkColor;
  int x = r->left, y = r->top, cx = r->right - r->left, cy = r->bottom - r->top;
  FillSolidRect(x, y, cx - 1, 1, tl);
  FillSolidRect(x, y, 1, cy - 1, tl);
  FillSolidRect(x + cx - 1, y, 1, cy, br);
  FillSolidRect(x, y + cy - 1, cx, 1, br);
  m_bkColor = bk;
}

BOOL CDC::DrawEdge(LPRECT r, UINT edge, UINT flags) {
  // Two rings, outer then inner, each with its top-left and bottom-right colour.
  CRect rc(*r);
  COLORREF bk = m_bkColor;
  struct Ring { bool on; COLORREF tl, br; };
  bool soft = flags & BF_SOFT;
  Ring outer{false, 0, 0}, inner{false, 0, 0};
  if (edge & BDR_RAISEDOUTER)
    outer = {true, GetSysColor(soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)};
  else if (edge & BDR_SUNKENOUTER)
    outer = {true, GetSysColor(soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)};
  if (edge & BDR_RAISEDINNER)
    inner = {true, GetSysColor(soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)};
  else if (edge & BDR_SUNKENINNER)
    inner = {true, GetSysColor(soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)};
  if (flags & BF_MONO) {
    if (outer.on) outer.tl = outer.br = GetSysColor(COLOR_WINDOWFRAME);
    if (inner.on) inner.tl = inner.br = GetSysColor(COLOR_WINDOWFRAME);
  }
  for (const Ring& ring : {outer, inner}) {
    if (!ring.on || rc.IsRectEmpty()) continue;
    if (flags & BF_TOP) FillSolidRect(rc.left, rc.top, rc.Width(), 1, ring.tl);
    if (flags & BF_LEFT) FillSolidRect(rc.left, rc.top, 1, rc.Height(), ring.tl);
    if (flags & BF_BOTTOM) FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, ring.br);
    if (flags & BF_RIGHT) FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), ring.br);
    if (flags & BF_LEFT) rc.left++;
    if (flags & BF_TOP) rc.top++;
    if (flags & BF_RIGHT) rc.right--;
    if (flags & BF_BOTTOM) rc.bottom--;
  }
  if (flags & BF_MIDDLE) FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
  if (flags & BF_ADJUST) *r = rc;
  m_bkColor = bk;
  return TRUE;
}

BOOL CDC::DrawFrameControl(LPRECT r, UINT type, UINT state) {
  if (type != DFC_CAPTION || (state & 0xFF) != DFCS_CAPTIONCLOSE || !r) return FALSE;
  const bool pushed = (state & DFCS_PUSHED) != 0;
  CRect rc(*r);
  FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
  DrawEdge(&rc, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // The cross, two pixels thick, in the middle of a square inside the edges;
  // one pixel down and right when pushed.
  int side = std::min(rc.Width(), rc.Height()) - 8;
  if (side < 2) return TRUE;
  int x = rc.left + (rc.Width() - side) / 2 + (pushed ? 1 : 0);
  int y = rc.top + (rc.Height() - side) / 2 + (pushed ? 1 : 0);
  COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  for (int i = 0; i < side; ++i) {
    FillSolidRect(x + i, y + i, i + 1 < side ? 2 : 1, 1, ink);
    FillSolidRect(x + side - 1 - i - (i + 1 < side ? 1 : 0), y + i, i + 1 < side ? 2 : 1, 1, ink);
  }
  return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
  SetPixelV(x, y, c);
  return GetPixel(x, y);
}

BOOL CDC::SetPixelV(int x, int y, COLORREF c) {
  CPoint p(x, y);
  LPtoDP(&p);
  if (!m_image || !LogicalRect(m_image).contains(p.x, p.y)) return FALSE;
  if (m_clip && !Clip(m_clip)->contains(QPoint(p.x, p.y))) return FALSE;
  const qreal d = m_image->devicePixelRatio();
  if (d == 1.0) {
    if (m_bFresh) NoteDrawn(QRect(p.x, p.y, 1, 1));
    m_image->setPixel(p.x, p.y, AfxQColor(Resolve(c)).rgb());
  } else {
    CDCPainter dp(this);
    dp.p.resetTransform();
    dp.clipTouched = true;
    dp.p.setClipping(false);
    dp.p.setCompositionMode(QPainter::CompositionMode_Source);
    dp.p.fillRect(QRect(p.x, p.y, 1, 1), AfxQColor(Resolve(c)));
  }
  Flushed();
  return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const {
  CPoint p(x, y);
  LPtoDP(&p);
  if (!m_image || !LogicalRect(m_image).contains(p.x, p.y)) return CLR_INVALID;
  const qreal d = m_image->devicePixelRatio();
  return AfxColorRef(m_image->pixel((int)(p.x * d), (int)(p.y * d)));
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
  return StretchBlt(x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
  if (!m_image) return FALSE;
  QPainter::CompositionMode mode;
  bool usesSource, usesPattern;
  if (!RopMode(rop, &mode, &usesSource, &usesPattern)) return FALSE;
  CDCPainter dp(this);
  dp.p.setCompositionMode(mode);
  if (Scaled()) {
    // Scaled: the area's device pixels, the source stretched onto them.
    QRect area = dp.Area(this, x, y, x + w, y + h);
    x = area.x(); y = area.y(); w = area.width(); h = area.height();
  }
  QRect dst(x, y, w, h);
  if (!usesSource) {
    if (usesPattern) {
      QBrush brush = MakeBrush(m_brush, Resolve(m_brush->brush.lbColor), Resolve(m_textColor), Resolve(m_bkColor));
      if (mode == QPainter::CompositionMode_Source) {
        dp.p.fillRect(dst, brush);
      } else {
        // The painter mixes a textured brush into the target only by copy:
        // the pattern is laid out first (anchored where the painter would
        // anchor it) and mixed in as an image.
        QImage laid(dst.size(), QImage::Format_RGB32);
        QPainter lp(&laid);
        lp.setBrushOrigin(-dst.topLeft() + dp.p.brushOrigin());
        lp.fillRect(laid.rect(), brush);
        lp.end();
        dp.p.drawImage(dst.topLeft(), laid);
      }
    } else if (!InvertInPlace(dp.p, m_image, dst))
      dp.p.fillRect(dst, Qt::black);
    Flushed();
    return TRUE;
  }
  if (!src || !src->m_image) return FALSE;
  CPoint so(src->m_viewportOrg.x - src->m_windowOrg.x, src->m_viewportOrg.y - src->m_windowOrg.y);
  // The source's own pixels of the area: several per unit on an image at a
  // higher resolution, which then lands pixel for pixel on one as fine.
  // A resource picture unchanged since it was loaded is copied from its
  // drawing at twice the resolution onto an image as fine.
  const AfxGdiObj* srcBitmap = src->m_memory ? src->m_bitmap : nullptr;
  const QImage* from = srcBitmap && !srcBitmap->hires.isNull() && !srcBitmap->mono && dp.dpr == 2.0 && sw == w &&
                               sh == h && src->m_image == &srcBitmap->image
                           ? &srcBitmap->hires
                           : src->m_image;
  const qreal sd = from->devicePixelRatio();
  bool srcMono = src->IsMonochrome(), dstMono = IsMonochrome();
  const QRect srcArea(sx + so.x, sy + so.y, sw, sh);
  if (sd == 1.0 && sw == w && sh == h && srcMono == dstMono && from != m_image && from->rect().contains(srcArea)) {
    // Pixel for pixel from inside another image: drawn from it in place.
    dp.p.drawImage(QPoint(x, y), *from, srcArea);
    Flushed();
    return TRUE;
  }
  QImage piece = sd == 1.0 ? from->copy(sx + so.x, sy + so.y, sw, sh)
                           : from->copy((int)std::lround((sx + so.x) * sd), (int)std::lround((sy + so.y) * sd),
                                                (int)std::lround(sw * sd), (int)std::lround(sh * sd));
  piece.setDevicePixelRatio(1.0);
  if (srcMono && !dstMono) {
    // Monochrome to colour: 0 bits take the text colour, 1 bits the background colour.
    const QRgb t = AfxQColor(Resolve(m_textColor)).rgb(), b = AfxQColor(Resolve(m_bkColor)).rgb();
    const int pw = piece.width(), ph = piece.height();
    for (int yy = 0; yy < ph; ++yy) {
      QRgb* line = (QRgb*)piece.scanLine(yy);
      for (int xx = 0; xx < pw; ++xx) line[xx] = (line[xx] & 0xFFFFFF) ? b : t;
    }
  } else if (!srcMono && dstMono) {
    // Colour to monochrome: the source's background colour becomes white, everything else black.
    const QRgb bk = AfxQColor(src->Resolve(src->m_bkColor)).rgb() & 0xFFFFFF;
    const int pw = piece.width(), ph = piece.height();
    for (int yy = 0; yy < ph; ++yy) {
      QRgb* line = (QRgb*)piece.scanLine(yy);
      for (int xx = 0; xx < pw; ++xx) line[xx] = (line[xx] & 0xFFFFFF) == bk ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  if (sd != 1.0) {
    piece.setDevicePixelRatio(sd);
    if (sw == w && sh == h) dp.p.drawImage(QPoint(x, y), piece);
    else dp.p.drawImage(QRect(x, y, std::abs(w), std::abs(h)), piece);
    Flushed();
    return TRUE;
  }
  if (sw != w || sh != h) piece = piece.scaled(std::abs(w), std::abs(h), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  dp.p.drawImage(QPoint(x, y), piece);
  Flushed();
  return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return StretchBlt(x, y, w, h, nullptr, 0, 0, w, h, rop); }

namespace {
// The glyphs of the notation font at the bytes of a text, one for each.
QVector<quint32> NotationGlyphs(const QRawFont& raw, LPCSTR text, int len) {
  QString s;
  for (int i = 0; i < len; i++) s.append(QChar((ushort)(unsigned char)text[i]));
  return raw.glyphIndexesForString(s);
}
qreal NotationAdvance(const QRawFont& raw, const QVector<quint32>& glyphs) {
  qreal w = 0;
  for (const QPointF& a : raw.advancesForGlyphIndexes(glyphs)) w += a.x();
  return w;
}
}  // namespace

DWORD CDC::GetGlyphOutline(UINT ch, UINT format, LPGLYPHMETRICS gm, DWORD, LPVOID, const MAT2* mat) const {
  if (format != GGO_METRICS || !gm) return GDI_ERROR;
  if (mat && (mat->eM11.value != 1 || mat->eM11.fract || mat->eM22.value != 1 || mat->eM22.fract ||
              mat->eM12.value || mat->eM12.fract || mat->eM21.value || mat->eM21.fract))
    return GDI_ERROR;
  QRawFont raw;
  char c = (char)ch;
  QVector<quint32> glyphs;
  if (m_font->notation) {
    raw = AfxNotationRawFont(m_font->font);
    if (!raw.isValid()) return GDI_ERROR;
    glyphs = NotationGlyphs(raw, &c, 1);
  } else {
    QFont f = AfxQFont(m_font->font);
    f.setHintingPreference(QFont::PreferNoHinting);
    raw = QRawFont::fromFont(f);
    if (!raw.isValid()) return GDI_ERROR;
    glyphs = raw.glyphIndexesForString(AfxToQString(&c, 1));
  }
  if (glyphs.isEmpty()) return GDI_ERROR;
  // The outline's own extent (the engine's bounding box pads it for drawing).
  QRectF box = raw.pathForGlyph(glyphs[0]).boundingRect();
  // The pixels the outline covers at least half of, as the unhinted outline
  // is rasterised.
  int left = (int)std::lround(box.left()), right = (int)std::lround(box.right());
  int top = (int)std::lround(box.top()), bottom = (int)std::lround(box.bottom());
  gm->gmBlackBoxX = (UINT)std::max(right - left, 1);
  gm->gmBlackBoxY = (UINT)std::max(bottom - top, 1);
  gm->gmptGlyphOrigin = POINT{left, -top};
  gm->gmCellIncX = (short)std::lround(NotationAdvance(raw, glyphs));
  gm->gmCellIncY = 0;
  return 1;
}

// Text in a font of the symbol face: its codes stand for the symbols the
// face draws there, shown from a font that has them (the rest as ANSI).
static QString FontText(const LOGFONT& lf, LPCSTR text, int len) {
  char face[LF_FACESIZE + 1] = {};
  memcpy(face, lf.lfFaceName, LF_FACESIZE);
  if (lf.lfCharSet == SHIFTJIS_CHARSET) return AfxToQString(text, len, AfxCodePageOfCharSet(lf.lfCharSet));
  if (lstrcmpi(face, "Symbol") != 0) return AfxToQString(text, len);
  static const struct {
    unsigned char code;
    char16_t ch;
  } symbols[] = {{0xA3, u'\u2264'}, {0xA5, u'\u221E'}, {0xB0, u'\u00B0'}, {0xB1, u'\u00B1'},
                 {0xB3, u'\u2265'}, {0xB4, u'\u00D7'}, {0xB8, u'\u00F7'}, {0xAE, u'\u2192'}};
  if (len < 0) len = (int)strlen(text);
  QString out;
  for (int i = 0; i < len; ++i) {
    const unsigned char c = (unsigned char)text[i];
    QChar q;
    for (const auto& s : symbols)
      if (s.code == c) q = QChar(s.ch);
    out += q.isNull() ? AfxToQString(text + i, 1) : QString(q);
  }
  return out;
}

BOOL CDC::GetTextExtentPoint(LPCSTR text, int len, LPSIZE out) const {
  *out = GetTextExtent(text, len);
  return TRUE;
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
  if (m_font->notation) {
    QRawFont raw = AfxNotationRawFont(m_font->font);
    if (!raw.isValid()) return FALSE;
    *tm = TEXTMETRIC{};
    tm->tmAscent = (LONG)std::ceil(raw.ascent());
    tm->tmDescent = (LONG)std::ceil(raw.descent());
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmAveCharWidth = (LONG)std::lround(raw.averageCharWidth());
    tm->tmMaxCharWidth = (LONG)std::lround(raw.maxCharWidth());
    tm->tmWeight = FW_NORMAL;
    tm->tmCharSet = SYMBOL_CHARSET;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = (CHAR)0x7E;
    tm->tmDefaultChar = ' ';
    tm->tmBreakChar = ' ';
    tm->tmPitchAndFamily = 1 | 6;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
    return TRUE;
  }
  QFont f = AfxQFont(m_font->font);
  QFontMetrics fm(f);
  *tm = TEXTMETRIC{};
  tm->tmHeight = fm.height();
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmInternalLeading = std::max(0, fm.height() - f.pixelSize());
  tm->tmExternalLeading = std::max(0, fm.leading());
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  tm->tmWeight = m_font->font.lfWeight ? m_font->font.lfWeight : FW_NORMAL;
  tm->tmItalic = m_font->font.lfItalic;
  tm->tmUnderlined = m_font->font.lfUnderline;
  tm->tmStruckOut = m_font->font.lfStrikeOut;
  tm->tmCharSet = m_font->font.lfCharSet;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = (CHAR)0xFF;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  bool fixed = f.family().contains("Mono");
  // The pitch bit is set for variable-pitch fonts, as the platform reports it.
  tm->tmPitchAndFamily = (BYTE)((fixed ? 0 : 1) | 6 | (m_font->font.lfPitchAndFamily & 0xF0));
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  return TRUE;
}

namespace {
// A line of text shaped once: its width and glyph runs laid out from the
// origin with the baseline at the font's ascent. Views draw the same texts
// on every repaint (names, numbers, cell values), and shaping dominated
// their paint: the lines are kept per thread, keyed by the font and the
// text, and the whole set is dropped when it grows past a bound.
struct ShapedLine {
  int width = 0, ascent = 0, height = 0;
  QList<QGlyphRun> runs;
  // The font's underline and strike-out, drawn as rectangles below the
  // runs (a run's own decoration does not show on every device).
  bool underline = false, strikeOut = false;
  qreal underlinePos = 0, strikeOutPos = 0, lineWidth = 1;
  // Every pixel the line can touch, from its origin: the glyphs' boxes, the
  // advance box and the decorations, a pixel wider all round.
  QRect ink;
  // The line drawn in a colour into a picture of its ink (premultiplied,
  // clear around the glyphs), made when the line is drawn in that colour a
  // second time: a value or a label drawn on every repaint is then one copy
  // of a picture, where the glyph run costs the painter many times that.
  struct Ink {
    QRgb colour;
    QImage picture;
    // The picture as spans of its one colour (row, first, past the last
    // pixel), where it has nothing else (text drawn without smoothing): a
    // few fills in place of a blend of every pixel.
    std::vector<std::array<short, 3>> spans;
    bool solid = false;
    // The spans' bounds (an empty rectangle when there are none).
    QRect box;
    void Bound() {
      box = QRect();
      for (const auto& [row, first, past] : spans) box |= QRect(first, row, past - first, 1);
    }
  };
  mutable std::vector<Ink> inks;
  // A number put together from its digits' own lines (where the font's
  // digits neither kern nor join): the ink of any opaque colour, as spans
  // from the ink's corner, known without drawing it.
  bool composed = false;
  std::vector<std::array<short, 3>> composedSpans;
};

// The runs and decorations of a line whose layout origin is at origin.
void DrawRuns(QPainter& p, const ShapedLine& line, QPoint origin, const QColor& colour) {
  p.setPen(colour);
  for (const QGlyphRun& run : line.runs) p.drawGlyphRun(origin, run);
  const qreal baseline = origin.y() + line.ascent;
  // One row below the metrics' position, where the painter's own underline lies.
  if (line.underline) p.fillRect(QRectF(origin.x(), baseline + line.underlinePos + 1, line.width, line.lineWidth), colour);
  if (line.strikeOut) p.fillRect(QRectF(origin.x(), baseline - line.strikeOutPos, line.width, line.lineWidth), colour);
}

// The line's picture in a colour; null the first time it is asked for in
// that colour (the caller draws the runs), and for lines too large to keep
// or drawn in more colours than a few.
const ShapedLine::Ink* InkPicture(const ShapedLine& line, const QColor& colour) {
  static constexpr size_t kColours = 4;
  static constexpr int kMaxPixels = 256 * 64;
  if (line.ink.width() * line.ink.height() > kMaxPixels) return nullptr;
  const QRgb rgb = colour.rgba();
  if (line.composed && colour.alpha() == 255) {
    for (ShapedLine::Ink& k : line.inks)
      if (k.colour == rgb) return &k;
    if (line.inks.size() >= kColours) return nullptr;
    ShapedLine::Ink k{rgb, QImage(line.ink.size(), QImage::Format_ARGB32_Premultiplied), line.composedSpans, true, QRect()};
    k.picture.fill(Qt::transparent);
    for (const auto& [row, first, past] : k.spans) {
      QRgb* px = reinterpret_cast<QRgb*>(k.picture.scanLine(row));
      std::fill(px + first, px + past, rgb);
    }
    k.Bound();
    line.inks.push_back(std::move(k));
    return &line.inks.back();
  }
  for (ShapedLine::Ink& k : line.inks) {
    if (k.colour != rgb) continue;
    if (k.picture.isNull()) {
      k.picture = QImage(line.ink.size(), QImage::Format_ARGB32_Premultiplied);
      k.picture.fill(Qt::transparent);
      QPainter p(&k.picture);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setRenderHint(QPainter::TextAntialiasing, false);
      DrawRuns(p, line, -line.ink.topLeft(), colour);
      p.end();
      k.solid = colour.alpha() == 255;
      for (int y = 0; k.solid && y < k.picture.height(); ++y) {
        const QRgb* px = reinterpret_cast<const QRgb*>(k.picture.constScanLine(y));
        for (int x = 0; x < k.picture.width();) {
          if (px[x] == 0) {
            ++x;
            continue;
          }
          if (px[x] != rgb) {
            k.solid = false;
            break;
          }
          const int first = x;
          while (x < k.picture.width() && px[x] == rgb) ++x;
          k.spans.push_back({(short)y, (short)first, (short)x});
        }
      }
      if (!k.solid) k.spans.clear();
      k.Bound();
    }
    return &k;
  }
  if (line.inks.size() < kColours) line.inks.push_back({rgb, QImage(), {}, false, QRect()});
  return nullptr;
}

// The font as a key: all of the logical font but the unused tail of its
// name (zeroed).
struct FontKey {
  std::array<char, offsetof(LOGFONT, lfFaceName) + LF_FACESIZE> bytes{};
  explicit FontKey(const LOGFONT& lf) {
    const size_t faceAt = offsetof(LOGFONT, lfFaceName);
    memcpy(bytes.data(), &lf, faceAt);
    memcpy(bytes.data() + faceAt, lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  }
  bool operator==(const FontKey& o) const { return bytes == o.bytes; }
};
struct FontKeyHash {
  size_t operator()(const FontKey& k) const { return std::hash<std::string_view>()({k.bytes.data(), k.bytes.size()}); }
};

// The text's own bytes as the key of its line: a line found again is
// neither converted nor hashed as Unicode.
struct TextKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
};

// A line shaped and laid out on its own.
ShapedLine LaidOut(const LOGFONT& lf, std::string_view raw) {
  const int len = (int)raw.size();
  const QString text = FontText(lf, raw.data(), len);
  const QFont f = AfxQFont(lf);
  const QFontMetrics fm(f);
  ShapedLine line;
  QTextLayout layout(text, f);
  layout.beginLayout();
  QTextLine l = layout.createLine();
  if (l.isValid()) {
    l.setLineWidth(1e6);
    l.setPosition(QPointF(0, 0));
  }
  layout.endLayout();
  line.runs = layout.glyphRuns();
  for (QGlyphRun& run : line.runs) {
    run.setUnderline(false);
    run.setStrikeOut(false);
  }
  line.underline = f.underline();
  line.strikeOut = f.strikeOut();
  line.underlinePos = fm.underlinePos();
  line.strikeOutPos = fm.strikeOutPos();
  line.lineWidth = std::max<qreal>(1, fm.lineWidth());
  line.width = fm.horizontalAdvance(text);
  line.ascent = fm.ascent();
  line.height = fm.height();
  QRectF ink(0, 0, line.width, line.height);
  for (const QGlyphRun& run : line.runs) ink |= run.boundingRect();
  if (line.underline) ink |= QRectF(0, line.ascent + line.underlinePos + 1, line.width, line.lineWidth);
  if (line.strikeOut) ink |= QRectF(0, line.ascent - line.strikeOutPos, line.width, line.lineWidth);
  line.ink = ink.toAlignedRect().adjusted(-1, -1, 1, 1);
  return line;
}

// A font's ten digits, each laid out alone, and their ink drawn in black
// (spans from each ink's corner): numbers are then put together from them,
// the same glyphs at the same places as a layout of the whole number gives.
struct DigitLines {
  ShapedLine digit[10];
  std::vector<std::array<short, 3>> spans[10];
  // Each digit's spans' bounds, from its ink's corner (empty: none).
  QRect box[10];
};

// The ink of a line drawn without smoothing in opaque black, as spans;
// false where it has pixels of any other colour.
bool BlackSpans(const ShapedLine& line, std::vector<std::array<short, 3>>* spans) {
  QImage picture(line.ink.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    DrawRuns(p, line, -line.ink.topLeft(), Qt::black);
  }
  const QRgb black = qRgb(0, 0, 0);
  for (int y = 0; y < picture.height(); ++y) {
    const QRgb* px = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width();) {
      if (px[x] == 0) {
        ++x;
        continue;
      }
      if (px[x] != black) return false;
      const int first = x;
      while (x < picture.width() && px[x] == black) ++x;
      spans->push_back({(short)y, (short)first, (short)x});
    }
  }
  return true;
}

// A number's ink put together from its digits' (each where the advances
// before it end): the ink's rectangle from the layout origin, returned; its
// advance; each digit's spans as a run from the ink's corner, appended to
// runs; with box, the spans' bounds from the digits' own (empty: none).
QRect DigitInk(const DigitLines& d, std::string_view number, int* width, std::vector<SpanRun>* runs,
               QRect* box = nullptr) {
  int il = INT_MAX, it = INT_MAX, ir = INT_MIN, ib = INT_MIN;
  int x = 0;
  for (char c : number) {
    const QRect& ink = d.digit[c - '0'].ink;
    il = std::min(il, ink.left() + x), ir = std::max(ir, ink.right() + x);
    it = std::min(it, ink.top()), ib = std::max(ib, ink.bottom());
    x += d.digit[c - '0'].width;
  }
  *width = x;
  int bl = INT_MAX, bt = INT_MAX, br = INT_MIN, bb = INT_MIN;
  x = 0;
  for (char c : number) {
    const int k = c - '0';
    const ShapedLine& one = d.digit[k];
    const int ax = one.ink.left() + x - il, ay = one.ink.top() - it;
    runs->push_back({&d.spans[k], ax, ay});
    if (box && !d.box[k].isEmpty()) {
      bl = std::min(bl, d.box[k].left() + ax), br = std::max(br, d.box[k].right() + ax);
      bt = std::min(bt, d.box[k].top() + ay), bb = std::max(bb, d.box[k].bottom() + ay);
    }
    x += one.width;
  }
  if (box) *box = bl > br ? QRect() : QRect(QPoint(bl, bt), QPoint(br, bb));
  return QRect(QPoint(il, it), QPoint(ir, ib));
}

// The line of a number from its digits' lines: one run of their glyphs,
// each digit where the advances before it end.
ShapedLine Composed(const DigitLines& d, std::string_view number) {
  const ShapedLine& lead = d.digit[number[0] - '0'];
  ShapedLine line;
  line.ascent = lead.ascent;
  line.height = lead.height;
  line.composed = true;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  QRectF box;
  int x = 0;
  for (char c : number) {
    const ShapedLine& one = d.digit[c - '0'];
    const QGlyphRun& run = one.runs.front();
    glyphs.append(run.glyphIndexes().front());
    positions.append(run.positions().front() + QPointF(x, 0));
    box |= run.boundingRect().translated(x, 0);
    x += one.width;
  }
  std::vector<SpanRun> runs;
  line.ink = DigitInk(d, number, &line.width, &runs);
  for (const SpanRun& r : runs)
    for (const auto& [row, first, past] : *r.spans)
      line.composedSpans.push_back({(short)(row + r.dy), (short)(first + r.dx), (short)(past + r.dx)});
  QGlyphRun run = lead.runs.front();
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  run.setBoundingRect(box);
  line.runs.append(run);
  return line;
}

// Counts the times the fonts' digits were dropped (a pointer kept to them
// holds only while it is unchanged).
thread_local unsigned t_nDigitsDropped = 0;

// The font's digits where a number can be put together from them, checked
// once per font: every pair of digits (a sequence holding each pair once)
// laid out together has the glyphs of the digits alone at the sums of their
// advances, and its ink drawn is the digits' inks put together. Null where
// the font kerns, joins, smooths or decorates them.
const DigitLines* DigitsOf(const LOGFONT& lf, const FontKey& key) {
  thread_local std::unordered_map<FontKey, std::unique_ptr<DigitLines>, FontKeyHash> fonts;
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second.get();
  if (fonts.size() >= 256) {
    fonts.clear();
    ++t_nDigitsDropped;
  }
  std::unique_ptr<DigitLines>& entry = fonts[key];
  auto d = std::make_unique<DigitLines>();
  for (int i = 0; i < 10; ++i) {
    const char c = (char)('0' + i);
    d->digit[i] = LaidOut(lf, std::string_view(&c, 1));
    const ShapedLine& one = d->digit[i];
    if (one.underline || one.strikeOut || one.runs.size() != 1 || one.runs.front().glyphIndexes().size() != 1 ||
        !BlackSpans(one, &d->spans[i]))
      return nullptr;
  }
  // Each ordered pair of digits side by side once: the cyclic sequence of
  // the pairs' Lyndon words (0 01 02 .. 09 1 12 .. 9), closed by its first
  // digit.
  std::string pairs;
  for (int a = 0; a < 10; ++a) {
    pairs += (char)('0' + a);
    for (int b = a + 1; b < 10; ++b) pairs += {(char)('0' + a), (char)('0' + b)};
  }
  pairs += '0';
  const ShapedLine whole = LaidOut(lf, pairs);
  const ShapedLine put = Composed(*d, pairs);
  if (whole.runs.size() != 1 || whole.width != put.width || whole.ink != put.ink ||
      whole.runs.front().glyphIndexes() != put.runs.front().glyphIndexes() ||
      whole.runs.front().positions() != put.runs.front().positions())
    return nullptr;
  std::vector<std::array<short, 3>> drawn;
  if (!BlackSpans(whole, &drawn)) return nullptr;
  // The two inks pixel by pixel (the digits' spans may overlap).
  const int w = put.ink.width();
  std::vector<char> a((size_t)w * put.ink.height()), b(a.size());
  for (const auto& [row, first, past] : drawn) std::fill(&a[(size_t)row * w + first], &a[(size_t)row * w + past], 1);
  for (const auto& [row, first, past] : put.composedSpans)
    std::fill(&b[(size_t)row * w + first], &b[(size_t)row * w + past], 1);
  if (a != b) return nullptr;
  for (int i = 0; i < 10; ++i)
    for (const auto& [row, first, past] : d->spans[i]) d->box[i] |= QRect(first, row, past - first, 1);
  entry = std::move(d);
  return entry.get();
}

const ShapedLine& Shaped(const LOGFONT& lf, LPCSTR bytes, int len) {
  // The lines of each font by their text; the font of the last lookup is
  // found again without a search (a view draws in few fonts at a time).
  using Lines = std::unordered_map<std::string, ShapedLine, TextKeyHash, std::equal_to<>>;
  thread_local std::unordered_map<FontKey, Lines, FontKeyHash> fonts;
  thread_local size_t count = 0;
  thread_local std::optional<FontKey> lastKey;
  thread_local Lines* last = nullptr;
  if (!bytes || len < 0) len = bytes ? (int)strlen(bytes) : 0;
  const std::string_view raw(bytes ? bytes : "", (size_t)len);
  const FontKey key(lf);
  if (!last || !(*lastKey == key)) {
    last = &fonts[key];
    lastKey = key;
  }
  Lines& lines = *last;
  // A line measured and then drawn is found the second time without a
  // search.
  thread_local const Lines* recentIn = nullptr;
  thread_local const std::pair<const std::string, ShapedLine>* recent = nullptr;
  if (recent && recentIn == &lines && recent->first == raw) return recent->second;
  auto it = lines.find(raw);
  if (it != lines.end()) {
    recentIn = &lines;
    recent = &*it;
    return it->second;
  }
  recent = nullptr;
  if (count >= 4096) {
    for (auto& [font, each] : fonts) each.clear();
    count = 0;
  }
  ++count;
  if (raw.size() > 1 && std::all_of(raw.begin(), raw.end(), [](char c) { return c >= '0' && c <= '9'; }))
    if (const DigitLines* digits = DigitsOf(lf, key)) {
      return lines.emplace(std::string(raw), Composed(*digits, raw)).first->second;
    }
  return lines.emplace(std::string(raw), LaidOut(lf, raw)).first->second;
}

// Where a line of the width and metrics drawn at (x, y) in the alignment
// starts: x moved to its left edge, its top returned.
int AlignText(UINT align, int width, int ascent, int height, int* x, int y) {
  if ((align & TA_CENTER) == TA_CENTER) *x -= width / 2;
  else if (align & TA_RIGHT) *x -= width;
  if ((align & TA_BASELINE) == TA_BASELINE) return y - ascent;
  if (align & TA_BOTTOM) return y - height;
  return y;
}

// A number in a font whose numbers are put together from its digits (one
// digit is its own line): its advance and metrics and, with spans, its ink as
// each digit's spans placed from the ink's corner and their bounds, from the
// digits' own lines as they are (the pixels of the number's own line). Nothing is looked up
// or kept for the number itself: a panel's many widgets draw ever-changing
// values from the ten digits they all share.
struct DigitNumber {
  int width = 0, ascent = 0, height = 0;
  QRect ink, box;
  const std::vector<SpanRun>* runs = nullptr;
};
bool AsDigitNumber(const LOGFONT& lf, LPCSTR bytes, int len, bool withSpans, DigitNumber* out) {
  if (!bytes || len < 0) len = bytes ? (int)strlen(bytes) : 0;
  if (len < 1) return false;
  for (int i = 0; i < len; ++i)
    if (bytes[i] < '0' || bytes[i] > '9') return false;
  // The font of the last number, found again by its bytes as they are.
  thread_local LOGFONT lastFont;
  thread_local const DigitLines* last = nullptr;
  thread_local unsigned lastDropped = 0;
  thread_local bool known = false;
  if (!known || memcmp(&lf, &lastFont, sizeof lf) != 0 || lastDropped != t_nDigitsDropped) {
    last = DigitsOf(lf, FontKey(lf));
    lastFont = lf;
    lastDropped = t_nDigitsDropped;
    known = true;
  }
  if (!last) return false;
  const ShapedLine& lead = last->digit[bytes[0] - '0'];
  out->ascent = lead.ascent;
  out->height = lead.height;
  if (!withSpans) {
    int x = 0;
    for (int i = 0; i < len; ++i) x += last->digit[bytes[i] - '0'].width;
    out->width = x;
    return true;
  }
  thread_local std::vector<SpanRun> runs;
  runs.clear();
  out->ink = DigitInk(*last, std::string_view(bytes, (size_t)len), &out->width, &runs, &out->box);
  // A line's ink too large to keep is drawn by the painter.
  if (out->ink.width() * out->ink.height() > 256 * 64) return false;
  out->runs = &runs;
  return true;
}
}  // namespace

CSize CDC::GetTextExtent(LPCSTR text, int len) const {
  if (m_font->notation) {
    QRawFont raw = AfxNotationRawFont(m_font->font);
    if (!raw.isValid() || !text) return CSize(0, 0);
    if (len < 0) len = (int)strlen(text);
    return CSize((int)std::lround(NotationAdvance(raw, NotationGlyphs(raw, text, len))),
                 (int)std::ceil(raw.ascent() + raw.descent()));
  }
  DigitNumber number;
  if (AsDigitNumber(m_font->font, text, len, false, &number)) return CSize(number.width, number.height);
  // Measured as drawn: the shaped line keeps its advance and height.
  const ShapedLine& line = Shaped(m_font->font, text, len);
  return CSize(line.width, line.height);
}

void CDC::TextLine(int x, int y, LPCSTR s, int len, const RECT* within) {
  if (m_font->notation) {
    CDCPainter dp(this);
    QRawFont raw = AfxNotationRawFont(m_font->font);
    if (!raw.isValid()) return;
    QVector<quint32> glyphs = NotationGlyphs(raw, s, len);
    QVector<QPointF> pos;
    qreal w = 0;
    for (const QPointF& a : raw.advancesForGlyphIndexes(glyphs)) {
      pos.append(QPointF(w, 0));
      w += a.x();
    }
    int iw = (int)std::lround(w), ascent = (int)std::ceil(raw.ascent());
    int height = ascent + (int)std::ceil(raw.descent());
    const int top = AlignText(m_textAlign, iw, ascent, height, &x, y);
    if (m_bkMode == OPAQUE) dp.p.fillRect(QRect(x, top, iw, height), AfxQColor(Resolve(m_bkColor)));
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(pos);
    dp.p.setPen(AfxQColor(Resolve(m_textColor)));
    dp.p.drawGlyphRun(QPointF(x, top + ascent), run);
    return;
  }
  // A number in one opaque colour at one pixel a unit: its digits' spans
  // straight into the image.
  DigitNumber number;
  const QColor colour = AfxQColor(Resolve(m_textColor));
  if (colour.alpha() == 255 && !Scaled() && m_image->devicePixelRatio() == 1.0 && CDCPainter::DirectScale(this) == 1 &&
      AsDigitNumber(m_font->font, s, len, true, &number)) {
    const int top = AlignText(m_textAlign, number.width, number.ascent, number.height, &x, y);
    QRect clipTo;
    if (within) clipTo = QRect(QPoint(within->left, within->top), QPoint(within->right - 1, within->bottom - 1));
    const QRect* cut = within ? &clipTo : nullptr;
    if (m_bkMode == OPAQUE)
      CDCPainter::FillDirect(this, QRect(x, top, number.width, number.height), AfxQColor(Resolve(m_bkColor)).rgb(), cut);
    CDCPainter::SpansDirect(this, number.ink.translated(x, top), number.runs->data(), number.runs->size(), number.box,
                            colour.rgba(), cut);
    return;
  }
  const ShapedLine& line = Shaped(m_font->font, s, len);
  const int w = line.width;
  const int top = AlignText(m_textAlign, w, line.ascent, line.height, &x, y);
  // Where the glyphs land is known only at one pixel a unit without a
  // mapping (otherwise the painter shapes for its own pixels).
  const bool exact = !Scaled() && m_image->devicePixelRatio() == 1.0;
  const QRect ink = line.ink.translated(x, top);
  QRect clipTo;
  if (within) clipTo = QRect(QPoint(within->left, within->top), QPoint(within->right - 1, within->bottom - 1));
  // The layout's baseline is at its ascent, which is the font's.
  const ShapedLine::Ink* inked = exact ? InkPicture(line, colour) : nullptr;
  const QImage* picture = inked ? &inked->picture : nullptr;
  if (picture && CDCPainter::DirectScale(this) == 1) {
    // A line drawn before: its picture copied straight into the image.
    const QRect* cut = within ? &clipTo : nullptr;
    if (m_bkMode == OPAQUE) CDCPainter::FillDirect(this, QRect(x, top, w, line.height), AfxQColor(Resolve(m_bkColor)).rgb(), cut);
    const SpanRun whole{&inked->spans, 0, 0};
    if (inked->solid) CDCPainter::SpansDirect(this, ink, &whole, 1, inked->box, inked->colour, cut);
    else CDCPainter::ImageDirect(this, ink.left(), ink.top(), *picture, picture->rect(), cut);
    return;
  }
  CDCPainter dp(this, exact ? &ink : nullptr, exact && within ? &clipTo : nullptr);
  if (m_bkMode == OPAQUE) dp.p.fillRect(QRect(x, top, w, line.height), AfxQColor(Resolve(m_bkColor)));
  dp.p.setBackgroundMode(Qt::TransparentMode);
  if (dp.p.deviceTransform().type() <= QTransform::TxTranslate) {
    if (picture) dp.p.drawImage(ink.topLeft(), *picture);
    else DrawRuns(dp.p, line, QPoint(x, top), colour);
  } else {
    dp.p.setPen(colour);
    // Scaled, the painter shapes for the pixels it draws: their advances
    // are not the layout's. The font's own decorations come with the text.
    dp.p.setFont(AfxQFont(m_font->font));
    dp.p.drawText(QPoint(x, top + line.ascent), FontText(m_font->font, s, len));
  }
}

BOOL CDC::TextOut(int x, int y, LPCSTR text, int len) {
  if (!m_image || !text) return FALSE;
  if (len < 0) len = (int)strlen(text);
  if (m_textAlign & TA_UPDATECP) {
    // The text starts at the current position, which moves on past it
    // (labels drawn in pieces of different fonts).
    const UINT align = m_textAlign;
    m_textAlign &= ~(UINT)TA_UPDATECP;
    TextLine(m_curPos.x, m_curPos.y, text, len);
    m_textAlign = align;
    m_curPos.x += GetTextExtent(text, len).cx;
  } else {
    TextLine(x, y, text, len);
  }
  Flushed();
  return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCSTR text, UINT len, const int*) {
  if (!m_image) return FALSE;
  if ((options & ETO_OPAQUE) && r && !IsRectEmpty(r)) {
    const QRect area(QPoint(r->left, r->top), QPoint(r->right - 1, r->bottom - 1));
    if (!CDCPainter::FillDirect(this, area, AfxQColor(Resolve(m_bkColor)).rgb())) {
      CDCPainter dp(this, &area);
      dp.p.fillRect(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top), AfxQColor(Resolve(m_bkColor)));
    }
  }
  if (text && len) {
    void* saveClip = nullptr;
    if ((options & ETO_CLIPPED) && r && !Scaled() && m_image->devicePixelRatio() == 1.0) {
      // Clipped by the painter alone: the context's clip stays as it is.
      TextLine(x, y, text, (int)len, r);
    } else if ((options & ETO_CLIPPED) && r) {
      saveClip = m_clip ? new QRegion(*Clip(m_clip)) : nullptr;
      bool had = m_clip != nullptr;
      IntersectClipRect(r);
      int saveMode = m_bkMode;
      TextLine(x, y, text, (int)len);
      m_bkMode = saveMode;
      delete Clip(m_clip);
      m_clip = had ? saveClip : nullptr;
    } else {
      TextLine(x, y, text, (int)len);
    }
  }
  Flushed();
  return TRUE;
}

int CDC::DrawText(LPCSTR text, int len, LPRECT r, UINT format) {
  if (!text || !r) return 0;
  if (len < 0) len = (int)strlen(text);
  QFont f = AfxQFont(m_font->font);
  QFontMetrics fm(f);
  QString q = FontText(m_font->font, text, len);
  q.replace("\r\n", "\n");
  int flags = 0;
  if (format & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    flags |= Qt::TextSingleLine;
    if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
    else flags |= Qt::AlignTop;
    q.replace('\n', ' ');
  } else {
    flags |= Qt::AlignTop;
  }
  if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  QRect box(r->left, r->top, r->right - r->left, r->bottom - r->top);
  if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE)) q = fm.elidedText(q, Qt::ElideRight, box.width());
  QRect bound = fm.boundingRect(QRect(box.left(), box.top(), (format & DT_WORDBREAK) ? box.width() : 100000, 100000),
                                flags & ~(Qt::AlignVCenter | Qt::AlignBottom | Qt::AlignHCenter | Qt::AlignRight), q);
  int height = q.isEmpty() ? fm.height() : bound.height();
  if (format & DT_CALCRECT) {
    r->right = r->left + ((format & DT_WORDBREAK) ? std::max(bound.width(), 0) : bound.width());
    if ((format & DT_WORDBREAK) && bound.width() > box.width() && box.width() > 0) r->right = r->left + box.width();
    r->bottom = r->top + height;
    return height;
  }
  if (!m_image) return height;
  {
    CDCPainter dp(this);
    if (!(format & DT_NOCLIP)) {
      dp.clipTouched = true;
      dp.p.setClipRect(box, m_clip ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    QRect drawn = fm.boundingRect(box, flags, q);
    if (m_bkMode == OPAQUE) dp.p.fillRect(drawn, AfxQColor(Resolve(m_bkColor)));
    dp.p.setBackgroundMode(Qt::TransparentMode);
    dp.p.setFont(f);
    dp.p.setPen(AfxQColor(Resolve(m_textColor)));
    dp.p.drawText(box, flags, q);
  }
  Flushed();
  return height;
}

CPaintDC::CPaintDC(CWnd* wnd) : m_pWnd(wnd) {
  AttachImage(wnd ? wnd->AfxBackingImage() : nullptr);
  if (wnd) {
    m_ps.rcPaint = wnd->AfxBeginPaint(&m_ps.fErase);
    if (HFONT f = wnd->AfxGetFontHandle()) SelectObject(f);
    if (m_ps.fErase) wnd->SendMessage(WM_ERASEBKGND, (WPARAM)m_hDC, 0);
    CRgn clip;
    clip.CreateRectRgnIndirect(&m_ps.rcPaint);
    SelectClipRgn(&clip);
  }
}

CPaintDC::~CPaintDC() {
  if (m_pWnd) m_pWnd->AfxEndPaint();
}

void CPaintDC::Flushed() {}

CClientDC::CClientDC(CWnd* wnd) : m_pWnd(wnd) {
  AttachImage(wnd ? wnd->AfxBackingImage() : nullptr);
  if (wnd)
    if (HFONT f = wnd->AfxGetFontHandle()) SelectObject(f);
}

CClientDC::~CClientDC() {}

void CClientDC::Flushed() {
  if (m_pWnd) m_pWnd->AfxShowBacking();
}

CWindowDC::CWindowDC(CWnd* wnd) : m_pWnd(wnd) {
  QImage* frame = wnd ? wnd->AfxNonClientImage() : nullptr;
  m_frame = frame != nullptr;
  AttachImage(frame ? frame : (wnd ? wnd->AfxBackingImage() : nullptr));
  if (wnd)
    if (HFONT f = wnd->AfxGetFontHandle()) SelectObject(f);
}

void CWindowDC::Flushed() {
  if (!m_pWnd) return;
  if (!m_frame) m_pWnd->AfxShowBacking();
  else if (QWidget* w = m_pWnd->AfxGetWidget()) w->update();
}

HDC GetDC(HWND wnd) {
  CWnd* w = CWnd::FromHandle(wnd);
  if (!w) {
    CDC* dc = new CDC;
    dc->CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    return dc->m_hDC;
  }
  return (new CClientDC(w))->m_hDC;
}

int ReleaseDC(HWND, HDC dc) {
  delete CDC::FromHandle(dc);
  return 1;
}

int GetDeviceCaps(HDC dc, int index) {
  CDC* d = CDC::FromHandle(dc);
  return d ? d->GetDeviceCaps(index) : 0;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) {
  CDC* d = CDC::FromHandle(dc);
  if (!d) return FALSE;
  CPoint o = d->SetWindowOrg(x, y);
  if (old) *old = o;
  return TRUE;
}

CPrinterDC::CPrinterDC(QPrinter* printer, bool bPreview) : m_pPrinter(printer), m_bPreview(bPreview) {
  m_printer = true;
  m_nPrinterDpi = printer ? printer->resolution() : 96;
  const QRect page = printer ? printer->pageLayout().paintRectPixels(printer->resolution()) : QRect(0, 0, 1, 1);
  m_pPage = new QImage(std::max(1, page.width()), std::max(1, page.height()), QImage::Format_RGB32);
  m_pPage->fill(Qt::white);
  AttachImage(m_pPage);
}

CPrinterDC::~CPrinterDC() {
  if (m_drawn) EndPage();
  if (m_pOut) {
    m_pOut->end();
    delete m_pOut;
  }
  AttachImage(nullptr);
  delete m_pPage;
}

void CPrinterDC::AbortDoc() {
  m_drawn = false;
  m_previewPages.clear();
  if (m_bPreview || !m_pPrinter) return;
  const QString file = m_pPrinter->outputFileName();
  if (m_pOut) {
    m_pPrinter->abort();
    m_pOut->end();
    delete m_pOut;
    m_pOut = nullptr;
  }
  if (!file.isEmpty()) QFile::remove(file);
}

// The page drawn so far goes to the printer (the first one opens the
// printer's document), and the next page starts blank.
int CPrinterDC::EndPage() {
  if (m_bPreview) {
    m_previewPages.push_back(m_pPage->copy());
    m_pPage->fill(Qt::white);
    m_drawn = false;
    return 1;
  }
  if (!m_pPrinter) return -1;
  if (!m_pOut) {
    m_pOut = new QPainter;
    if (!m_pOut->begin(m_pPrinter)) {
      delete m_pOut;
      m_pOut = nullptr;
      return -1;
    }
  } else if (!m_pPrinter->newPage()) {
    return -1;
  }
  m_pOut->drawImage(QPoint(0, 0), *m_pPage);
  m_pPage->fill(Qt::white);
  m_drawn = false;
  return 1;
}
