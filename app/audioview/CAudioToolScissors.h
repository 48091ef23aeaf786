// The audio view's Split Selection tool: a band dragged over lanes cuts
// every event of those lanes at the band's two time edges (snapped, and to
// a zero crossing within the event under the press or the release when
// that snapping is on), as one undo step, and leaves the pieces between the
// cuts selected. A press in the ruler only moves Now.
#pragma once

#include "CAudioTool.h"

class CAudEvent;

class CAudioToolScissors : public CAudioTool {
 public:
  CAudioToolScissors();
  ~CAudioToolScissors() override;

  void Cancel() override;
  void OnLButtonUp(int x, int y, UINT nFlags) override;
  void OnLButtonDown(int nReserved, int x, int y, UINT nFlags) override;
  void OnRButtonDown(int nReserved, int x, int y, UINT nFlags) override { OnLButtonDown(nReserved, x, y, nFlags); }
  void OnMouseMove(int x, int y, UINT nFlags) override;

  int m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
  LONG m_s0 = 0, m_s1 = 0, m_u0 = 0, m_u1 = 0;

 private:
  void DrawBand();
  // The sample snapped to the nearest zero crossing within the clip the
  // view's last hit test found (unchanged without one).
  LONG ZeroCrossingInHit(LONG s) const;
};
