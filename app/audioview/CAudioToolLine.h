// The audio view's Draw Line tool: a straight line over one lane sets the
// volume of the audio under it, from the line's distance to the lane's
// centre line (the half-height edge is unity, the centre silence, beyond
// the edge a boost). Pressed in the label column the line is level and
// covers the whole track. While it is drawn (an inverting line and its
// mirror about the centre) the lane shows the result; the release applies
// it as one "Draw Audio Volume" step. Shift steps the height by quarters of
// the half lane.
#pragma once

#include "CAudioTool.h"
#include "CRect.h"

class CWnd;

class CAudioToolLine : public CAudioTool {
 public:
  enum { LabelStartPixels = 6, QuarterUnits = 4096 };
  CAudioToolLine();
  ~CAudioToolLine() override;

  BOOL OnKeyDown(UINT nKey, BOOL bDown, UINT nRepeat, UINT nFlags) override;
  void Cancel() override;
  void OnLButtonUp(int x, int y, UINT nFlags) override;
  void OnLButtonDown(int nReserved, int x, int y, UINT nFlags) override;
  void OnMouseMove(int x, int y, UINT nFlags) override;

  // A lane-units distance from the centre moved away from 0 by half a step
  // and cut to whole steps (Shift's quantisation).
  static LONG QuantiseHeight(LONG d);

  int m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
  LONG m_s0 = 0, m_s1 = 0;
  int m_nLane = -1;
  int m_nCentreY = 0;
  BOOL m_bDrawn = FALSE;
  BOOL m_bLabelMode = FALSE;

 private:
  LONG CentreUnits() const;
  // The point as the line takes it: on the snapped sample, and with Shift
  // on a quarter step.
  void Adjust(int* pX, int* pY, UINT nFlags) const;
  LONG HeightAt(int y) const;
  CRect RepaintRect(LONG nSample) const;
  void SetPreview();
  void DrawLine();
  void Confine(CWnd* pWnd, int y);
  CWnd* CaptureWindow() const;
};
