// The audio view's time ruler along the top of its lanes: markers, the loop
// and punch points in the upper band, the time scale in the view's format
// below it and the selected time range inverted over the scale. Mouse
// messages go to the view with the view's pane code set to the ruler for
// the call; the view runs the marker band's press, drag and release and
// hands presses below the band to its tool.
#pragma once

#include "CWnd.h"
#include "win32/Win32Types.h"

class CAudioView;
class CDC;

class CAudioRulerWnd : public CWnd {
 public:
  BOOL CreateRuler(CAudioView* pView, CWnd* pParent, UINT nId);

  // The scale's steps in samples for the sample format at a horizontal
  // scale (samples per pixel).
  static void SampleUnits(float fScale, LONG* pMajor, LONG* pMinor);
  // The scale's steps in samples for H:M:S:F over a span of samples.
  static void HmsfUnits(LONG nSpan, LONG nRate, int nFps, LONG* pMajor, LONG* pMinor);

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

  CAudioView* m_pView = nullptr;

 private:
  template <class Fn>
  void Forward(Fn fn);
  void DrawScale(CDC* pDC, const CRect& client);
  void DrawMarks(CDC* pDC, const CRect& client);
};
