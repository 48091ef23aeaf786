// The note grid's mouse tools. The grid owns the current tool and hands it
// its mouse, timer and Ctrl-key messages with the grid's client points.
// Every change a tool makes to the song is one undo step. A left-button-up
// with CTool::kCancelFlags cancels (the song and the selection stay as they
// were before the press); CTool::kDeleteFlags deletes what is being dragged.
//
// Select: a press on a note selects it and, held for 300 ms or moved by 3
// pixels, drags the selection in time and pitch (Ctrl copies); a press
// elsewhere pulls a band that selects the notes wholly inside it, or in
// lasso mode zooms to it. Draw adds notes, moves one note in time (its
// first third) or pitch (its middle third) and changes its length (its
// last third); Draw Line does the same. Erase removes every note a stroke
// touches; Scrub sounds the notes under a moving line.
#pragma once

#include <memory>

#include "CGdiObject.h"
#include "CDC.h"
#include "CEvent.h"
#include "CTool.h"

class CPianoRollView;
class CStream;

class CNoteTool : public CTool {
 public:
  // Shows the time and pitch under the mouse, then the tool's cursor.
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
  void OnRButtonDown(CView*, UINT, CPoint) override {}

 protected:
  static CPianoRollView* Grid(CView* pView);
  // A program cursor of the piano roll's resources.
  static HCURSOR LoadToolCursor(UINT nId);
};

class CNoteToolSelect : public CNoteTool {
 public:
  enum EState { Idle = 0, Pressed = 1, Dragging = 2, Banding = 3 };
  CNoteToolSelect();
  ~CNoteToolSelect() override;
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnRButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override;
  void OnCancelMode(CView* pView) override;
  void OnCtrlKey(CView* pView, BOOL bDown) override;
  void OnTimer(CView* pView, UINT_PTR nId) override;

  int m_nState = Idle;
  // The band's corners, or the bounds of the dragged notes' bars.
  CRect m_rect;
  int m_nStartLeft = 0, m_nStartTop = 0;
  CPoint m_offset;       // the mouse from the rectangle's left and top
  int m_nSnapOffset = 0;  // pixels from the snapped column to the rectangle's start
  BOOL m_bWasSelected = FALSE;
  CPoint m_press;
  HCURSOR m_hMove = nullptr, m_hCopy = nullptr, m_hLasso = nullptr;

 private:
  // The band or the drag rectangle, inverted (drawn twice, it is gone).
  void InvertShape(CPianoRollView* pGrid, const CRect& r);
  void DrawShape(CPianoRollView* pGrid);
  void EraseShape(CPianoRollView* pGrid);
  CRect DragRectOnScreen(CPianoRollView* pGrid) const;
  BOOL EndBand(CPianoRollView* pGrid, UINT nFlags);
  void EndDrag(CPianoRollView* pGrid, UINT nFlags);
  void ShowDragReadout(CPianoRollView* pGrid, int x, int y);
  BOOL m_bShapeShown = FALSE;
  CRect m_shown;  // where the inverted shape was drawn
};

class CNoteToolDraw : public CNoteTool {
 public:
  CNoteToolDraw();
  ~CNoteToolDraw() override;
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override;
  void OnCancelMode(CView* pView) override;

  BOOL m_bMoveTime = FALSE, m_bMovePitch = FALSE, m_bResize = FALSE;
  CEvent m_audition;  // the note sounding while the pitch moves
  CEvent m_work;      // the note being placed (absolute time)
  CEvent m_stored;    // the pressed note as it was
  CStream* m_pClip = nullptr;
  int m_nIndex = -1;
  BOOL m_bHide = FALSE;   // an existing note dragged without Ctrl
  LONG m_nClickOffset = 0;  // ticks from the note's start to the press
  CPoint m_offset;          // the mouse from the bar's left and top
  CRect m_bar;              // the floating bar
  LONG m_nSnapOffset = 0;   // the note's start minus its snapped time

 private:
  void Audition(CPianoRollView* pGrid, BOOL bOn);
  void ShowBar(CPianoRollView* pGrid, const CRect& r);
  void HideBar(CPianoRollView* pGrid);
  void Resize(CPianoRollView* pGrid, CPoint p);
  void Move(CPianoRollView* pGrid, CPoint p);
  void EndResize(CPianoRollView* pGrid, UINT nFlags);
  void EndMove(CPianoRollView* pGrid, UINT nFlags, CPoint p);
  BOOL m_bSounding = FALSE;
  // The screen under the floating bar, kept to put back when it moves.
  CDC m_saveDC;
  CBitmap m_saveBmp;
  CBitmap* m_pOldBmp = nullptr;
  CRect m_saved;
  BOOL m_bBarShown = FALSE;
};

class CNoteToolErase : public CNoteTool {
 public:
  CNoteToolErase();
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
};

class CNoteToolScrub : public CNoteTool {
 public:
  CNoteToolScrub();
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override;
  void OnCancelMode(CView* pView) override;

  // Moves the line from column a to b (-1: none), sounding each note whose
  // span the line enters and silencing each it leaves.
  void MoveLine(CPianoRollView* pGrid, int a, int b);
  int m_nLine = -1;
};

class CNoteToolLine : public CNoteTool {
 public:
  CNoteToolLine();
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override { m_draw.OnLButtonDown(pView, nFlags, p); }
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override { m_draw.OnMouseMove(pView, nFlags, p); }
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override { m_draw.OnLButtonUp(pView, nFlags, p); }
  void OnCancelMode(CView* pView) override { m_draw.OnCancelMode(pView); }
  CNoteToolDraw m_draw;
};
