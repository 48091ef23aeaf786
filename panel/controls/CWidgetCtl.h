// The control of one panel widget: its geometry, colours, fonts, bitmaps
// and display flags; it lays itself out, draws, and fills and reads its
// part of the widget record. Every widget kind derives from it.
#pragma once

#include "AfxGdi.h"
#include "CRect.h"
#include "CSharedBitmap.h"
#include "PanelPool.h"
#include "WidgetRecord.h"

class CWidget;
class CWidgetCtlFactory;

class CWidgetCtl {
 public:
  explicit CWidgetCtl(CWidget* pWidget);
  CWidgetCtl(const CWidgetCtl&) = delete;
  CWidgetCtl& operator=(const CWidgetCtl&) = delete;
  // Controls come from the panel pool, as their widgets.
  static void* operator new(size_t bytes) { return panelpool::Allocate(bytes); }
  static void operator delete(void* p, size_t bytes) noexcept { panelpool::Free(p, bytes); }

  // The slots in their order; the kinds supply the pure ones.
  virtual int GetKind() const = 0;
  virtual int GetDefaultMin() const { return 0; }
  virtual int GetDefaultMax() const { return 127; }
  virtual ~CWidgetCtl();
  virtual BOOL QueryFlag() const { return TRUE; }
  // A control of the same kind for another widget, with this one's settings.
  virtual CWidgetCtl* Clone(CWidget* pNewOwner) const;
  virtual CWidgetCtlFactory* GetFactory() const = 0;
  virtual void SetBounds(int x, int y, int w, int h);
  virtual void GetPosition(int* x, int* y) const;
  virtual void GetSize(int* w, int* h) const;
  virtual int GetSizeEx(int* w, int* h) const;
  virtual CSharedBitmap GetDefaultForeBitmap() const { return {}; }
  virtual CSharedBitmap GetDefaultBackBitmap() const { return {}; }
  virtual void DrawValueText(HDC hdc);
  virtual void DrawLabel(HDC hdc);
  virtual void InvertSelectionFrame(HDC hdc, int dx, int dy, int dw, int dh);
  virtual void FillBackground(HDC hdc, const RECT* rect);
  virtual void Paint(HDC hdc, const RECT* clip);
  virtual void DrawBody(HDC hdc) = 0;
  virtual void DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) = 0;
  virtual void DrawValueChange(HDC hdc);
  // What a change of the widget value from old needs repainted, in panel
  // pixels: for a kind with a moving part its old and new boxes and the
  // value strip, else the whole frame.
  CRect GetValueChangeRect(int oldValue) const;
  // The same as one or two rectangles (returned: how many): a moving part
  // that lies apart from the value strip is given apart from it, so that
  // what lies between them is not drawn again; the two as one where the
  // box around both is not much larger than the two apart.
  int GetValueChangeRects(int oldValue, CRect rects[2]) const;
  virtual void OnLButtonDown(HWND hwnd, BOOL bDouble, int x, int y, UINT keys) {}
  virtual void OnMouseMove(HWND hwnd, int x, int y, UINT keys, int reserved) {}
  virtual void OnLButtonUp(HWND hwnd, int x, int y, UINT keys) {}
  virtual void OnCancelMode(HWND hwnd) {}
  virtual void Redraw(int n, HDC hdc) { DrawBody(hdc); }
  virtual void SetSelected(BOOL bSelected) {}

  void CopyFrom(const CWidgetCtl& src);
  CWidget* GetWidget() const { return m_pWidget; }

  // The label: a copy; an empty or null text clears it.
  void SetLabelText(LPCSTR text);
  // Copies the label into the buffer (empty when there is none).
  void GetLabelText(LPSTR buffer, int size) const;
  LPCSTR GetLabel() const { return m_pszLabel ? m_pszLabel : ""; }

  void SetVisible(BOOL b);
  BOOL IsVisible() const;
  HFONT SetLabelFont(HFONT f);
  HFONT SetValueFont(HFONT f);
  HFONT GetLabelFont() const;
  HFONT GetValueFont() const;
  BOOL HasForeBitmap() const { return m_nForeKey != 0 && m_foreBitmap.IsValid(); }
  BOOL HasBackBitmap() const { return m_nBackKey != 0 && m_backBitmap.IsValid(); }
  // Taken by value: a picture made for the call moves in (no count of its
  // shares changes).
  void SetForeBitmap(CSharedBitmap b);
  void SetBackBitmap(CSharedBitmap b);
  const CSharedBitmap& GetForeBitmap() const { return m_foreBitmap; }
  const CSharedBitmap& GetBackBitmap() const { return m_backBitmap; }
  DWORD GetForeKey() const { return m_nForeKey; }
  DWORD GetBackKey() const { return m_nBackKey; }
  // Clips the DC to the frame moved by (dx, dy) and grown by (dw, dh).
  void ClipToMovedFrame(HDC hdc, int dx, int dy, int dw, int dh);

  // The control's fields of the widget record, and back; loading clamps the
  // value into the range and lays the control out from the frame.
  void SaveToRecord(WIDGETRECORD& r) const;
  void LoadFromRecord(const WIDGETRECORD& r);
  // After a whole stream was read: the keys become images of the stream, or
  // the kind's defaults for keys the stream does not hold.
  void ResolveBitmaps();

  // FALSE for the key of one of the kinds' default images.
  static BOOL IsCustomBitmapKey(DWORD key);

  CRect m_rcFrame, m_rcInner, m_rcBody, m_rcValue, m_rcLabel;
  int m_nMin = 0, m_nMax = 127, m_nValue = 0;
  int m_nReleaseMode = 0;
  COLORREF m_clrFore, m_clrBack, m_clrLabel, m_clrValue;
  BOOL m_bSquareBody = FALSE;
  BOOL m_bVisible = TRUE;
  BOOL m_bRaised = FALSE;
  BOOL m_bShowLabel = TRUE;
  BOOL m_bShowValue = TRUE;
  BOOL m_bEnabled = TRUE;
  BOOL m_bCluster = FALSE;
  // Set once a cluster's visibility follows its alias: its repaint takes
  // in the shadow it casts.
  BOOL m_bRedraw = FALSE;

 protected:
  // The old and new boxes of the part a change of the value from old moves
  // (a thumb, a pointer); false where the kind has none.
  virtual bool GetMovingPartChange(int oldValue, CRect* r) const { return false; }

  CWidget* m_pWidget;
  // From the panel pool; read only, never changed in place.
  LPSTR m_pszLabel = nullptr;
  CSharedBitmap m_backBitmap, m_foreBitmap;
  DWORD m_nBackKey = 0, m_nForeKey = 0;
  HFONT m_hLabelFont = nullptr, m_hValueFont = nullptr;
  // The raised frame's one-pixel edges, left out when the clip shows none
  // of them (a repaint inside the frame).
  void DrawRaisedFrame(CDC* dc) const;

 private:
  void FreeLabel();
  // The rectangle the value and label texts may spill into sideways.
  CRect TextSpillBounds(BOOL bOwnFrame) const;
  void DrawStripText(HDC hdc, const CRect& strip, const char* text, COLORREF color, HFONT font, BOOL bOwnFrame);
  // Whether a visible widget in front of this one (through its clusters)
  // meets area.
  bool AnyInFront(const CRect& area) const;
  // A rectangle of the panel no visible widget in front of this one meets,
  // as of the widgets' stack stamp: a value drawn again and again need not
  // look at them all each time.
  mutable unsigned m_nClearStamp = 0;
  mutable CRect m_rcClear;
};

// A value pulled into the range of a and b taken in either order.
inline int ClampToRange(int v, int a, int b) {
  int lo = a <= b ? a : b, hi = a <= b ? b : a;
  return v < lo ? lo : v > hi ? hi : v;
}
