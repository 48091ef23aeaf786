// The MFC wrappers of drawing objects. Each owns its handle and deletes it
// when destroyed (stock objects are never deleted).
#pragma once

#include "AfxGdi.h"

class CDC;

class CGdiObject {
public:
  CGdiObject() = default;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  virtual ~CGdiObject() { DeleteObject(); }

  HGDIOBJ m_hObject = nullptr;
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }
  BOOL Attach(HGDIOBJ h);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  BOOL CreateStockObject(int index);
  int GetObject(int size, LPVOID out) const;
};

class CPen : public CGdiObject {
public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color);
  BOOL CreatePenIndirect(const LOGPEN* lp);
  static CPen* FromHandle(HPEN h);
};

class CBrush : public CGdiObject {
public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreateHatchBrush(int index, COLORREF color);
  BOOL CreatePatternBrush(class CBitmap* bitmap);
  BOOL CreateSysColorBrush(int index);
  static CBrush* FromHandle(HBRUSH h);
};

class CFont : public CGdiObject {
public:
  BOOL CreateFontIndirect(const LOGFONT* lf);
  BOOL CreatePointFont(int pointTenths, LPCSTR face, CDC* dc = nullptr);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, LPCSTR face);
  int GetLogFont(LOGFONT* lf) const;
  static CFont* FromHandle(HFONT h);
};

class CBitmap : public CGdiObject {
public:
  // Monochrome (1 bit, 1 plane) or true-colour bitmaps; bits, when given,
  // are rows of WORD-aligned scan lines as the platform lays them out.
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  // A bitmap resource of the resource module (a PNG kept with the code).
  BOOL LoadBitmap(LPCSTR name);
  BOOL LoadBitmap(UINT id);
  // A picture file (BMP, PNG ...), as LoadImage with LR_LOADFROMFILE does.
  BOOL LoadFromFile(LPCSTR path);
  int GetBitmap(BITMAP* out) const;
  CSize GetBitmapDimension() const;
  static CBitmap* FromHandle(HBITMAP h);
};

class CPalette : public CGdiObject {
public:
  BOOL CreatePalette(const LOGPALETTE* lp);
  BOOL CreateHalftonePalette(CDC* dc);
  UINT GetEntryCount() const;
  UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const;
  UINT GetNearestPaletteIndex(COLORREF color) const;
  static CPalette* FromHandle(HPALETTE h);
};

class CRgn : public CGdiObject {
public:
  BOOL CreateRectRgn(int l, int t, int r, int b);
  BOOL CreateRectRgnIndirect(LPCRECT r);
  // The union of many rectangles in one step.
  BOOL AfxCreateFromRects(const RECT* rects, int count);
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  BOOL PtInRegion(POINT p) const;
  int GetRgnBox(LPRECT out) const;
  static CRgn* FromHandle(HRGN h);
};

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color);
