// The device context: drawing with QPainter into a raster image (a window's
// backing image or a bitmap selected into a memory DC), with the platform's
// pixel rules: right and bottom edges exclusive, lines without their last
// pixel, raster operations including the inverting ones.
#pragma once

#include <vector>

#include <QImage>
#include <QRegion>

#include "CGdiObject.h"
#include "CString.h"

class CWnd;
class QImage;
class QPainter;
class QPrinter;

class CDC {
public:
  CDC();
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  static CDC* FromHandle(HDC h);

  // A DC on the display ("DISPLAY"): the screen's depth and resolution, its
  // drawing going into a scratch image the size of the screen.
  BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init);
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  int SaveDC();
  BOOL RestoreDC(int saved);

  // Objects
  CGdiObject* SelectStockObject(int index);
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  int SelectObject(CRgn* rgn) { return SelectClipRgn(rgn); }
  HGDIOBJ SelectObject(HGDIOBJ obj);
  CPalette* SelectPalette(CPalette* pal, BOOL forceBackground);
  UINT RealizePalette();
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;

  // Attributes
  COLORREF SetTextColor(COLORREF c);
  COLORREF GetTextColor() const { return m_textColor; }
  COLORREF SetBkColor(COLORREF c);
  COLORREF GetBkColor() const { return m_bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_bkMode; }
  int SetROP2(int mode);
  int GetROP2() const { return m_rop2; }
  UINT SetTextAlign(UINT flags);
  UINT GetTextAlign() const { return m_textAlign; }
  int GetDeviceCaps(int index) const;
  BOOL IsMonochrome() const;
  // Device escapes: none is supported; QUERYESCSUPPORT says so for each.
  int Escape(int escape, int inCount, LPCSTR inData, LPVOID outData);

  // Coordinates
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint OffsetViewportOrg(int dx, int dy);
  CPoint GetViewportOrg() const { return m_viewportOrg; }
  CPoint SetWindowOrg(int x, int y);
  CPoint GetWindowOrg() const { return m_windowOrg; }
  // The mapping: device = (logical - window origin) * viewport extent /
  // window extent + viewport origin. In MM_TEXT both extents are 1 and
  // setting them is ignored; in MM_ISOTROPIC the viewport extent is cut so
  // that a unit is as long across as down.
  int SetMapMode(int mode);
  int GetMapMode() const { return m_mapMode; }
  CSize SetWindowExt(int cx, int cy);
  CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
  CSize GetWindowExt() const { return m_windowExt; }
  CSize SetViewportExt(int cx, int cy);
  CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
  CSize GetViewportExt() const { return m_viewportExt; }
  void LPtoDP(LPPOINT p, int count = 1) const;
  void DPtoLP(LPPOINT p, int count = 1) const;

  // Clipping (device coordinates for regions, logical for rectangles)
  int SelectClipRgn(CRgn* rgn);
  int IntersectClipRect(int l, int t, int r, int b);
  int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b);
  int ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
  int GetClipBox(LPRECT r) const;
  BOOL PtVisible(int x, int y) const;

  // Lines and shapes
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const { return m_curPos; }
  BOOL Polyline(const POINT* pts, int count);
  BOOL Polygon(const POINT* pts, int count);
  BOOL Rectangle(int l, int t, int r, int b);
  BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
  BOOL Ellipse(int l, int t, int r, int b);
  BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
  // The part of the ellipse in the box, counter-clockwise from the radial
  // through the start point to the radial through the end point, in the pen.
  BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
  BOOL RoundRect(int l, int t, int r, int b, int w, int h);
  void FillRect(LPCRECT r, CBrush* brush);
  void FillSolidRect(LPCRECT r, COLORREF c);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
  void FrameRect(LPCRECT r, CBrush* brush);
  void InvertRect(LPCRECT r);
  void DrawFocusRect(LPCRECT r);
  BOOL FillRgn(CRgn* rgn, CBrush* brush);
  void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL DrawEdge(LPRECT r, UINT edge, UINT flags);
  // A frame control: only the caption's close button (DFC_CAPTION,
  // DFCS_CAPTIONCLOSE, with DFCS_PUSHED when pressed).
  BOOL DrawFrameControl(LPRECT r, UINT type, UINT state);
  COLORREF SetPixel(int x, int y, COLORREF c);
  BOOL SetPixelV(int x, int y, COLORREF c);
  COLORREF GetPixel(int x, int y) const;

  // Blits
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop);
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop);
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop);

  // Text (ANSI bytes)
  BOOL TextOut(int x, int y, LPCSTR text, int len);
  BOOL TextOut(int x, int y, const CString& s) { return TextOut(x, y, s, s.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCSTR text, UINT len, const int* dx);
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, const CString& s, const int* dx) {
    return ExtTextOut(x, y, options, r, s, (UINT)s.GetLength(), dx);
  }
  int DrawText(LPCSTR text, int len, LPRECT r, UINT format);
  int DrawText(const CString& s, LPRECT r, UINT format) { return DrawText(s, s.GetLength(), r, format); }
  CSize GetTextExtent(LPCSTR text, int len) const;
  CSize GetTextExtent(const CString& s) const { return GetTextExtent(s, s.GetLength()); }
  BOOL GetTextExtentPoint(LPCSTR text, int len, LPSIZE out) const;
  BOOL GetTextMetrics(LPTEXTMETRIC tm) const;
  // GGO_METRICS only: the black box, origin and advance of one character of
  // the selected font, measured without hinting; GDI_ERROR for other formats
  // or a transformation other than the identity.
  DWORD GetGlyphOutline(UINT ch, UINT format, LPGLYPHMETRICS gm, DWORD cbBuffer, LPVOID buffer,
                        const MAT2* mat) const;

  // The image this DC draws into (for the layer and for tests).
  QImage* GetImage() const;
  // Draws a picture at a point in logical units, its alpha kept (the layer's
  // image lists draw through it).
  void AfxDrawImage(int x, int y, const QImage& image);
  // The part (sx, sy, sw, sh) of a picture drawn at a point, as a copy of
  // that part would be drawn.
  void AfxDrawImage(int x, int y, const QImage& image, int sx, int sy, int sw, int sh);
  // A paint of many calls at once: until the matching end, the calls share
  // one painter of the context's image instead of opening one each (nothing
  // else may paint that image meanwhile). Begins and ends nest.
  void AfxBeginBatch();
  void AfxEndBatch();
  // Fills many rectangles with one colour in one call, as FillSolidRect
  // fills each (the background colour left alone); empty ones are skipped.
  void AfxFillRects(const RECT* rects, int count, COLORREF c);
  // A background that its owner draws again pixel for pixel wherever it is
  // asked for (a plain colour, a wallpaper tiled from a fixed corner): when
  // the same owner filled a rectangle holding r's shown part in this
  // context and nothing has been drawn over that part since, its pixels are
  // already there and fill is not called. Otherwise fill() draws r, and the
  // rectangle is remembered when it was drawn straight into the image
  // (not through a painter, without a mapping mode; under a clip of many
  // rectangles it holds only while that clip does).
  template <class F>
  void AfxFillBackground(const void* owner, const RECT& r, F&& fill) {
    if (AfxIsFreshBackground(owner, r)) return;
    const unsigned painted = m_nPainted;
    fill();
    if (m_nPainted == painted) AfxNoteFreshBackground(owner, r);
    else m_bFresh = false;
  }
  // Forgets owner's background: its drawing pass has ended.
  void AfxForgetFreshBackground(const void* owner) {
    if (m_freshOwner == owner) m_bFresh = false;
  }

protected:
  // Called after each drawing operation: window DCs show what was drawn.
  // A memory DC's bitmap drawn into loses its picture at twice the resolution.
  virtual void Flushed();
  void AttachImage(QImage* image);

private:
  struct State;
  friend struct CDCPainter;
  QImage* m_image = nullptr;        // not owned (window backing image or selected bitmap)
  QImage* m_ownImage = nullptr;     // scratch image of a display DC
  HGDIOBJ m_pen, m_brush, m_font, m_bitmap, m_palette;
  HGDIOBJ m_defaultBitmap = nullptr;  // 1 x 1 monochrome bitmap of a memory DC
  bool m_memory = false;
  COLORREF m_textColor = 0;
  COLORREF m_bkColor = RGB(255, 255, 255);
  int m_bkMode = OPAQUE;
  int m_rop2 = R2_COPYPEN;
  UINT m_textAlign = 0;
  CPoint m_curPos;
  CPoint m_viewportOrg, m_windowOrg;
  int m_mapMode = MM_TEXT;
  CSize m_windowExt{1, 1}, m_viewportExt{1, 1};
  bool m_printer = false;           // a printer's page (GetDeviceCaps(TECHNOLOGY))
  int m_nPrinterDpi = 0;            // a printer's resolution (LOGPIXELSX/Y); 0 on screens
  void* m_clip = nullptr;           // QRegion* in device coordinates; null: no clipping
  void* m_saved = nullptr;          // stack of saved states
  QPainter* m_batch = nullptr;      // the shared painter of a batch
  void* m_batchState = nullptr;     // what the batch's painter has applied (CDC.cpp)
  int m_nBatch = 0;
  // The background last filled (AfxFillBackground), in device units, and
  // what has been drawn over it since: a grid of at most 64 x 256 cells
  // over the area, a cell marked once anything is drawn in it (however
  // many widgets draw, an untouched part is known as such).
  mutable bool m_bFresh = false;
  const void* m_freshOwner = nullptr;
  const QImage* m_freshImage = nullptr;
  QRect m_freshArea;
  bool m_bFreshClip = false;        // filled under a clip of many rectangles,
  QRegion m_freshClip;              // this one
  int m_nFreshCellW = 1, m_nFreshCellH = 1;
  mutable uint64_t m_freshCells[256] = {};
  // The cells of the device rectangle a (inside the fresh area): columns
  // as a mask, rows first and last.
  void FreshCells(const QRect& a, uint64_t* columns, int* top, int* bottom) const;
  // Drawings made through a painter, counted.
  mutable unsigned m_nPainted = 0;
  BOOL AfxIsFreshBackground(const void* owner, const RECT& r) const;
  void AfxNoteFreshBackground(const void* owner, const RECT& r);
  // A drawing straight into the image over the device rectangle a.
  void NoteDrawn(const QRect& a) const;

  COLORREF Resolve(COLORREF c) const;
  bool Scaled() const { return m_mapMode != MM_TEXT; }
  // The clip region with a rectangle in logical units added or cut out.
  int CombineClipRect(int l, int t, int r, int b, bool intersect);
  void FixIsotropic();
  friend class CPrinterDC;
  // within: a rectangle the line is clipped to besides the clip (used only
  // at one pixel a unit without a mapping).
  void TextLine(int x, int y, LPCSTR s, int len, const RECT* within = nullptr);
};

// A DC for painting a window in its paint handler.
class CPaintDC : public CDC {
public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  struct {
    CRect rcPaint;
    BOOL fErase = FALSE;
  } m_ps;

protected:
  void Flushed() override;
  CWnd* m_pWnd;
};

// A DC on a window's client area, usable outside the paint handler; what it
// draws shows at once and stays until the window repaints.
class CClientDC : public CDC {
public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

protected:
  void Flushed() override;
  CWnd* m_pWnd;
};

// A DC on the whole window, in window coordinates. A window that draws its
// own frame (AfxSetOwnFrame) draws its caption and border through it; on
// other windows, whose frame is the window system's, it is the client DC.
class CWindowDC : public CDC {
public:
  explicit CWindowDC(CWnd* wnd);

protected:
  void Flushed() override;
  CWnd* m_pWnd;
  bool m_frame = false;
};

HDC GetDC(HWND wnd);
int ReleaseDC(HWND wnd, HDC dc);
int GetDeviceCaps(HDC dc, int index);

// A DC on a printer: each page is drawn into an image at the printer's
// resolution and goes to the printer at EndPage (and at the end, when a
// page was drawn since). GetDeviceCaps(TECHNOLOGY) answers DT_RASPRINTER.
class CPrinterDC : public CDC {
public:
  // bPreview: pages are kept as images (GetPreviewPages) and nothing goes to
  // the printer.
  explicit CPrinterDC(QPrinter* printer, bool bPreview = false);
  ~CPrinterDC() override;
  int EndPage();
  // The job is given up: nothing more goes out, and a document printed to
  // a file is removed, so that no part of it stands as a whole print.
  void AbortDoc();
  QImage* GetPageImage() { return m_pPage; }
  const std::vector<QImage>& GetPreviewPages() const { return m_previewPages; }

private:
  QPrinter* m_pPrinter;             // not owned
  QImage* m_pPage = nullptr;        // owned
  QPainter* m_pOut = nullptr;       // open from the first page to the end
  bool m_drawn = false;
  bool m_bPreview = false;
  std::vector<QImage> m_previewPages;
  void Flushed() override { m_drawn = true; }
};

// A DC that draws into an image the caller owns (owner-drawn items, tests).
class CImageDC : public CDC {
public:
  explicit CImageDC(QImage* image) { AttachImage(image); }
};
