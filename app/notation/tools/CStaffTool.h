// The staff view's mouse tools: Select, Draw, Erase and Scrub. The view
// owns the current one and hands it the mouse through CTool's slots, which
// the base here turns into its own (the view as the tools' host). Key flags
// are the mouse message's (MK_LBUTTON, MK_SHIFT, MK_CONTROL); a button-up
// with CTool::kCancelFlags cancels the drag, with kDeleteFlags Delete was
// pressed during it.
#pragma once

#include "CRect.h"
#include "CTool.h"
#include "StaffHitTest.h"
#include "StaffToolRes.h"
#include "win32/Win32Types.h"

class CDC;
class CStaffToolHost;
class CTrack;

class CStaffTool : public CTool {
 public:
  explicit CStaffTool(int nKind) : m_nKind(nKind) {}
  int GetKind() const { return m_nKind; }

  // CTool's slots, handed on to the staff ones.
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override;
  void OnCancelMode(CView* pView) override;
  void OnCtrlKey(CView* pView, BOOL bDown) override;
  void OnTimer(CView* pView, UINT_PTR nId) override;

  virtual BOOL IsDrawTool() const { return FALSE; }
  virtual BOOL IsSelectTool() const { return FALSE; }
  virtual BOOL IsScrubTool() const { return FALSE; }
  // With the mouse captured by the view: a move to where the pointer is.
  virtual void Activate(CStaffToolHost* pView);
  virtual void ToggleAltMode(CStaffToolHost*) {}
  virtual void ClearAltMode(CStaffToolHost*) {}
  virtual void SetAltMode(CStaffToolHost*) {}
  virtual void OnButtonDown(CStaffToolHost*, UINT, CPoint) {}
  virtual void OnDoubleClick(CStaffToolHost*, UINT, CPoint) {}
  virtual void OnMove(CStaffToolHost*, UINT, CPoint) {}
  virtual void OnButtonUp(CStaffToolHost*, UINT, CPoint) {}
  virtual void OnCancel(CStaffToolHost* pView) { OnButtonUp(pView, kCancelFlags, CPoint(0, 0)); }
  virtual void OnCtrlKey(CStaffToolHost*, BOOL) {}
  virtual void OnTimer(CStaffToolHost*, UINT_PTR) {}

  // What the tool shows over the painted line (the ghost of a note).
  virtual void PaintOver(CStaffToolHost*, CDC*) {}
  // The status prompt of the tool (a string id).
  virtual UINT GetPrompt() const { return 0; }

 protected:
  static BOOL HasCapture(CStaffToolHost* pView);
  static void Capture(CStaffToolHost* pView);
  static void Release(CStaffToolHost* pView);
  // The pointer put on a client point of the view.
  static void PutPointer(CStaffToolHost* pView, CPoint p);

 private:
  int m_nKind;
};

// A tool with the alternate mode (the right button during a drag): pitches
// between staff positions, and drags by semitones.
class CStaffToolChromatic : public CStaffTool {
 public:
  using CStaffTool::CStaffTool;
  void ToggleAltMode(CStaffToolHost*) override { m_bChromatic = !m_bChromatic; }
  void ClearAltMode(CStaffToolHost*) override { m_bChromatic = FALSE; }
  void SetAltMode(CStaffToolHost*) override { m_bChromatic = TRUE; }
  BOOL IsChromatic() const { return m_bChromatic; }

 protected:
  BOOL m_bChromatic = FALSE;
};

// Makes the tool of a kind (STAFF_TOOL_*).
CStaffTool* CreateStaffTool(int nKind);

// Erase: a press, or a sweep with the button held, removes the events it
// meets (a tied note's second head is passed over: the note goes with its
// first), each as its own undoable step.
class CStaffToolErase : public CStaffTool {
 public:
  CStaffToolErase();
  UINT GetPrompt() const override { return IDS_STAFF_PROMPT_ERASE; }
  void OnButtonDown(CStaffToolHost* pView, UINT nFlags, CPoint p) override;
  void OnMove(CStaffToolHost* pView, UINT nFlags, CPoint p) override;
  void OnButtonUp(CStaffToolHost*, UINT, CPoint) override {}
  void OnCancel(CStaffToolHost*) override {}
};

// Scrub: while the button is held a vertical line follows the mouse; each
// note of the shown tracks the line enters starts sounding through its
// track's output and each one it leaves stops, without the song playing.
// Notes shorter than the painter's highlight length count as that long.
class CStaffToolScrub : public CStaffTool {
 public:
  CStaffToolScrub();
  BOOL IsScrubTool() const override { return TRUE; }
  UINT GetPrompt() const override { return IDS_STAFF_PROMPT_SCRUB; }
  void OnButtonDown(CStaffToolHost* pView, UINT nFlags, CPoint p) override;
  void OnMove(CStaffToolHost* pView, UINT nFlags, CPoint p) override;
  void OnButtonUp(CStaffToolHost* pView, UINT nFlags, CPoint p) override;

  static constexpr int kNoLine = (int)0x80000000;
  static constexpr LONG kNoTime = 0x7FFFFFFF;
  // One step of the line to client x (kNoLine stops every note and removes
  // the line); bRedraw: the view was drawn anew, the old line is gone.
  static void Step(CStaffToolHost* pView, int x, BOOL bRedraw);
  // What all staff views' scrubbing shares: the line's x, the time under
  // it and the start of the events' window last used.
  static int s_nLineX;
  static LONG s_lTime, s_lWindowStart;
};

class CStream;

// Replaces one event undoably (pNewClip: the clip at its new time); the new
// one is selected when the old one was. FALSE when memory fails.
BOOL ModifyStaffEvent(CStaffToolHost* v, CStream* pClip, int nIndex, CStream* pNewClip, const CEvent& e);

class CStaffToolDraw : public CStaffToolChromatic {
 public:
  CStaffToolDraw();
  ~CStaffToolDraw() override;
  BOOL IsDrawTool() const override { return TRUE; }
  UINT GetPrompt() const override { return IDS_STAFF_PROMPT_DRAW; }
  void Activate(CStaffToolHost* pView) override;
  void OnButtonDown(CStaffToolHost* pView, UINT nFlags, CPoint p) override;
  void OnMove(CStaffToolHost* pView, UINT nFlags, CPoint p) override;
  void OnButtonUp(CStaffToolHost* pView, UINT nFlags, CPoint p) override;
  void PaintOver(CStaffToolHost* pView, CDC* pDC) override;

  const CStaffHit& Pressed() const { return m_pressed; }
  const CStaffHit& Current() const { return m_current; }
  // The key of the ghost note sounding now (-1 none).
  int SoundingKey() const { return m_nSounding; }

 private:
  void UpdateGhost(CStaffToolHost* pView, const CStaffHit& hit);
  void RemoveGhost(CStaffToolHost* pView);
  void Sound(CStaffToolHost* pView, const CStaffHit& hit);
  void Silence(CStaffToolHost* pView);
  void PaintPressed(CStaffToolHost* pView, BOOL bDragged);
  BOOL Write(CStaffToolHost* pView, CStaffHit& hit, int nCode);
  BOOL TabStep(CStaffToolHost* pView, CStaffHit& hit, int nPointerY);

  CStaffHit m_pressed;  // event kind 0 when the press starts a new event
  CStaffHit m_current;  // event kind 0 while no ghost is shown
  BOOL m_bPressedEvent = FALSE;
  BOOL m_bGhost = FALSE;
  CRect m_ghostRect;
  BOOL m_bMoved = FALSE;
  BOOL m_bScrolled = FALSE;
  int m_nTabMode = 0;  // 0 none, 1 fret mode, 2 string mode
  DWORD m_nLastStep = 0;
  int m_nLastY = -1;
  int m_nSounding = -1;
  CTrack* m_pSoundTrack = nullptr;
  int m_nSoundChannel = 0;
};

class CStaffToolSelect : public CStaffToolChromatic {
 public:
  CStaffToolSelect();
  BOOL IsSelectTool() const override { return TRUE; }
  UINT GetPrompt() const override { return IDS_STAFF_PROMPT_SELECT; }
  void OnButtonDown(CStaffToolHost* pView, UINT nFlags, CPoint p) override;
  void OnMove(CStaffToolHost* pView, UINT nFlags, CPoint p) override;
  void OnButtonUp(CStaffToolHost* pView, UINT nFlags, CPoint p) override;
  void OnCtrlKey(CStaffToolHost* pView, BOOL bDown) override;
  void OnTimer(CStaffToolHost* pView, UINT_PTR nId) override;
  void PaintOver(CStaffToolHost* pView, CDC* pDC) override;

  enum State { Idle = 0, Pressed = 1, Dragging = 2, Band = 3 };
  int GetState() const { return m_nState; }
  BOOL IsDroppable() const { return m_bDroppable; }

 private:
  struct Place {
    LONG lTime = 0;
    int nHeader = 0, nStaff = 0;
    int nCategory = 0;
    int nStep = 0;  // the hit's staff position
  };
  int CategoryOf(CStaffToolHost* pView, const CStaffHit& hit, int nCode) const;
  void ComputeExtent(CStaffToolHost* pView);
  void BandEnd(CStaffToolHost* pView, UINT nFlags, CPoint p);
  void DragMove(CStaffToolHost* pView, UINT nFlags, CPoint p);
  void TabMove(CStaffToolHost* pView, UINT nFlags, CPoint p);
  void Drop(CStaffToolHost* pView, UINT nFlags);
  void DrawOutline(CStaffToolHost* pView);

  int m_nState = Idle;
  int m_nPressCode = 0;
  CStaffHit m_press;
  CPoint m_pressPoint;
  Place m_pressAt, m_now;
  BOOL m_bDroppable = TRUE;
  BOOL m_bWasSelected = FALSE;
  LONG m_nTimeCorrection = 0;
  BOOL m_bCorrected = FALSE;  // the correction is worked out at the drag's first move
  // The selection's extent: earliest time, latest end, header range, note pitches.
  LONG m_lEarliest = 0, m_lLatest = 0;
  int m_nFirstHeader = 0, m_nLastHeader = 0;
  int m_nLowPitch = 0x7FFFFFFF, m_nHighPitch = 0x7FFFFFFF;
  BOOL m_bHasNotes = FALSE;
  int m_nSelectedHeaders = 0;
  CRect m_outline;
  BOOL m_bOutlineDrawn = FALSE;
  // Tablature drags.
  BOOL m_bTabMode = FALSE;
  int m_nLastY = -1;
  int m_nPitchOffset = 0, m_nStringOffset = 0;
  DWORD m_nLastStep = 0;
  int m_nLockedY = 0;
  // The band's corner where it was pressed (line coordinates).
  CPoint m_bandAnchor;
};
