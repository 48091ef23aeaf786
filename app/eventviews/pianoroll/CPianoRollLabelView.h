// The keyboard pane of the piano roll, left of the note grid: the rows as a
// piano keyboard with octave names (the built-in diatonic names) or one
// name per row (an instrument's note names, drum kits). A click sounds a
// note; a sweep sounds the pitches it crosses and, when the button comes up,
// selects every note of the swept pitches in the track (Ctrl toggles them).
// It owns the pitch scrolling rule that it and the grid use.
#pragma once

#include "CEvent.h"
#include "CView.h"

class CPianoRollView;
class CPianoRollViewFrame;

class CPianoRollLabelView : public CView {
  DECLARE_DYNCREATE(CPianoRollLabelView)
 public:
  CPianoRollLabelView();

  int KH() const;
  int VisibleRows() const;
  int GetTopPitch() const { return m_nTopPitch; }
  void SetTopPitch(int nTop) { m_nTopPitch = nTop; }
  // The pitch scrolling rule for a scroll code (vertical part in the high
  // byte): TRUE when the top would change; stored only with bDoScroll.
  BOOL ComputeVScroll(UINT nCode, UINT nPos, BOOL bDoScroll, int& nTop) const;
  int PitchAtY(int y) const;

  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override { OnLButtonDown(flags, p); }
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnContextMenu(CWnd* pWnd, CPoint p) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

  CPianoRollViewFrame* m_pFrame = nullptr;
  CPianoRollView* m_pGrid = nullptr;
  int m_nTopPitch = 72;
  // The note the pane sounds and where the sweep started, one for the program.
  static CEvent s_note;
  static int s_nAnchor;

 private:
  BOOL IsDiatonic() const;
  void DrawKeyboard(CDC* pDC, const CRect& clip);
  void DrawNames(CDC* pDC, const CRect& clip);
  void SendNote(int nVelocity);
  // The band over the pitches low..high in this pane and in the grid.
  void InvertBand(int nLow, int nHigh);
  void EndSweep(UINT flags, BOOL bApply);
  int m_nSounding = -1;
};
