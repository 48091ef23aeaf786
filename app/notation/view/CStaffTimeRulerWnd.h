// The time ruler above the staff view. It follows the measures of the line
// the view has laid out (every x comes from the view's line): measure
// numbers and beat ticks, the song's markers with their names, the loop
// and punch points and the selected time range; and it lets the user
// select a time range, move Now, add, move, copy, edit and delete markers
// and drag the loop and punch points.
#pragma once

#include "CWnd.h"

class CSeq;
class CStaffView;
class CTarvelinDoc;

class CStaffTimeRulerWnd : public CWnd {
 public:
  // Mouse states.
  enum {
    ModeNone = 0, ModeMarkerPressed = 1, ModeMarkerDragged = 2, ModeLoopPressed = 3, ModeLoopDragged = 4,
    ModePunchPressed = 5, ModePunchDragged = 6,
  };

  BOOL Create(CWnd* pParent, UINT nId);
  void SetView(CStaffView* pView) { m_pView = pView; }
  // The ruler's height: the marker row and the selection band.
  int GetHeight() const;
  int MarkerRowHeight() const;
  int GetMode() const { return m_nMode; }
  BOOL IsSelecting() const { return m_bSelecting; }

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnContextMenu(CWnd* pWnd, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  void OnCancelMode();

  // Hit tests of the marker row at a client x: the marker's index (-1
  // none); the loop's and punch's end (1 start, 2 end, 0 none).
  int HitMarker(int x) const;
  int HitLoop(int x) const;
  int HitPunch(int x) const;

 private:
  CTarvelinDoc* Doc() const;
  CSeq* Seq() const;
  BOOL LoopShown() const;
  BOOL PunchShown() const;
  int XOfTime(LONG t) const;
  LONG TimeAt(int x, BOOL bSnap) const;
  void SelectShownTracks();
  void AnnounceRange(LONG nFrom, LONG nThru);
  void InvertBand(CDC* pDC, LONG a, LONG b);
  void InvertDragLine(int x);
  void SetDragCursor(BOOL bCtrl);
  void AutoScroll(CPoint p);

  CStaffView* m_pView = nullptr;  // not owned
  // The time-range drag: anchor and current time, started after 3 pixels.
  BOOL m_bSelecting = FALSE, m_bSelStarted = FALSE;
  LONG m_lAnchor = 0, m_lCurrent = 0;
  int m_xPress = 0;
  // The marker, loop and punch drags.
  int m_nMode = ModeNone;
  int m_iMarker = -1;
  int m_nEnd = 0;  // 1 start, 2 end
  int m_xLine = 0;
  BOOL m_bLineShown = FALSE;
  BOOL m_bSwallowMenu = FALSE;
};
