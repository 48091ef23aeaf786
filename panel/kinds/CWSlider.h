// The slider: a thumb along a 4-pixel slot, vertical unless the body is
// wider than high, its minimum at the bottom or left end. In use mode it
// shows the value under a hovering pointer, jumps to it on a click, follows
// drags one value per pixel when moved slowly and returns to its initial
// value on release when spring-loaded.
#pragma once

#include <climits>

#include <QImage>

#include "CWPointerCtl.h"

class CWSlider : public CWPointerCtl {
 public:
  CWSlider(CWidget* owner, CKindFactory* factory);
  int GetKind() const override;
  void SetBounds(int x, int y, int w, int h) override;
  void DrawBody(HDC hdc) override;
  void DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) override;
  // The old and new thumbs.
  bool GetMovingPartChange(int oldValue, CRect* r) const override;
  void OnLButtonDown(HWND hwnd, BOOL bDouble, int x, int y, UINT keys) override;
  void OnMouseMove(HWND hwnd, int x, int y, UINT keys, int first) override;
  void OnLButtonUp(HWND hwnd, int x, int y, UINT keys) override;
  void OnCancelMode(HWND hwnd) override;

  BOOL IsHorizontal() const { return m_rcBody.Width() > m_rcBody.Height(); }
  // Position along the axis of a value, and the value at a position
  // (limited to the group range).
  int PositionOf(int v) const;
  int ValueAt(int p) const;

  CRect m_rcSlot;
  int m_nThumb = 13;

 private:
  bool ShowsThumbPicture() const;
  void BuildDefaultThumb();
  CRect ThumbRect(int v) const;
  // Where the thumb at v draws: its picture lies a pixel inside its box.
  CRect ThumbDrawn(int v) const;
  int Shown(int v) const;
  // The value of a move to p: a fine step of one when p is one pixel past
  // the last position, else the value at p.
  int MoveValue(int p, bool* moved);

  int m_nLast = INT_MIN;
  QImage m_defaultThumb;
};
