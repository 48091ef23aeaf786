// The audio view's default tool. A press on a clip selects it and, after 3
// pixels across or 300 ms, drags the selected clips (Ctrl at the drop
// copies); a press on empty space draws a rubber band that selects the
// clips wholly inside it (Alt: a band of whole lanes and a time range); a
// press in the ruler's time band drags a time range; a press on a lane's
// number selects its track. In lasso-zoom mode the band zooms instead.
#pragma once

#include "CAudioTool.h"
#include "CRect.h"

class CAudEvent;
class CDC;
class CStream;

class CAudioToolSelect : public CAudioTool {
 public:
  enum { TimerDrag = 3, DragDelayMs = 300, DragPixels = 3, BandTolerance = 4 };
  enum { Idle = 0, Pressed = 1, Dragging = 2, Band = 3, RulerPressed = 4, RulerDragging = 5 };

  CAudioToolSelect() : CAudioTool(ToolSelect) {}
  ~CAudioToolSelect() override;

  void OnTimer(UINT_PTR nId) override;
  void Cancel() override;
  void OnLButtonUp(int x, int y, UINT nFlags) override;
  void OnLButtonDown(int nReserved, int x, int y, UINT nFlags) override;
  void OnRButtonDown(int nReserved, int x, int y, UINT nFlags) override;
  void OnMouseMove(int x, int y, UINT nFlags) override;
  void SetToolCursor() override;

  // The start of the pressed or dragged block, snapped (samples).
  LONG GetSnappedBlockStart();

  int m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
  LONG m_s0 = 0, m_s1 = 0, m_u0 = 0, m_u1 = 0;
  CRect m_rcDrag;
  LONG m_nBlockStart = 0, m_nBlockLength = 0, m_nSnapOffset = 0;
  BOOL m_bInsideSelection = FALSE;
  int m_nState = Idle;
  BOOL m_bAltBand = FALSE;
  // The clip pressed on (state 1 and 2).
  CStream* m_pHitClip = nullptr;
  int m_nHitIndex = -1;
  LONG m_nHitStart = 0;
  CAudEvent* m_pHitEvent = nullptr;

 private:
  void Press(int x, int y, UINT nFlags);
  void PressLabels(int y, UINT nFlags);
  void RefreshSelection();
  void ExtendRange(LONG s);
  void DrawDragRect();
  void DrawBand();
  void InvertRulerRange(LONG a, LONG b);
  // The Alt band's extent: whole lanes, times snapped outward.
  void AltExtent(LONG* pA, LONG* pB, LONG* pTop, LONG* pBottom);
  LONG SnapInEvent(LONG s);
  void ReleaseBand(int x, int y, UINT nFlags);
  void ReleaseLasso(UINT nFlags);
  void EndConfinement();
  CRect m_rcAltShown;
};
