// The window the audio view paints its lanes in. It keeps no state of its
// own: mouse messages, Cancel Mode and dropped files go to the view with the
// view's pane code set to the lanes for the call; a paint first makes the
// view rebuild its lanes when a rebuild is pending. The painter covers every
// pixel, so nothing is erased first.
#pragma once

#include "CWnd.h"

class CAudioView;

class CAudioPaneWnd : public CWnd {
 public:
  BOOL CreatePane(CAudioView* pView, CWnd* pParent, UINT nId);

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

  CAudioView* m_pView = nullptr;
  // The rectangle of the last paint (tests see what a scroll repainted).
  CRect m_rcLastPaint;
  int m_nPaints = 0;

 private:
  template <class Fn>
  void Forward(Fn fn);
};
