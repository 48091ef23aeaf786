// The audio view's label column left of its lanes: each lane's track
// number (inverted while its track is selected), the current lane's mark
// and an amplitude scale in percent, dB or sample values, whose unit the
// right button's menu chooses. Mouse messages go to the view with the
// view's pane code set to the labels for the call.
#pragma once

#include <vector>

#include "CGdiObject.h"
#include "CWnd.h"
#include "win32/Win32Types.h"

class CAudioView;
class CDC;

class CAudioLabelWnd : public CWnd {
 public:
  enum { ScalePercent = 0, ScaleDb = 1, ScaleSamples = 2 };
  ~CAudioLabelWnd() override;
  BOOL CreateLabels(CAudioView* pView, CWnd* pParent, UINT nId);

  // Computes the scale's ends for the mode (and the song's bit depth).
  void ComputeScale();
  void SetScaleMode(int nMode);

  // One lane's scale labels above its middle: each label's value (the
  // mirrored one below is its negation) and its text's top as an offset up
  // from the lane's middle. Lanes of Hp pixels, texts of Ht pixels.
  struct ScaleLabel {
    double fValue;
    CString strText;
    int nUp;
  };
  static std::vector<ScaleLabel> LaneScale(int nMode, double fMax, double fMin, int nHp, int nHt);

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

  CAudioView* m_pView = nullptr;
  int m_nScaleMode = ScalePercent;
  float m_fScaleMax = -1.0f, m_fScaleMin = -1.0f;
  CFont m_font;

 private:
  template <class Fn>
  void Forward(Fn fn);
};
