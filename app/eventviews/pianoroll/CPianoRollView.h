// The note grid of the piano roll: the notes of one track as bars on rows of
// pitch (0..127, high at the top) and columns of time. Row r holds pitch
// T - r and spans r*KH .. r*KH + KH - 1 (KH the frame's key-row height);
// tick t lies at the ruler's TimeToX(t - L), L the left tick (the ruler's
// origin). Notes starting up to ScanBack quarter notes before L are looked
// at; earlier ones are neither drawn nor hit. The current mouse tool edits
// through it; the keyboard pane beside it shows the same rows.
#pragma once

#include <functional>
#include <memory>

#include "CEvent.h"
#include "CMenu.h"
#include "CPatchCache.h"
#include "CView.h"

class CDC;
class CNameList;
class CPianoRollLabelView;
class CPianoRollViewFrame;
class CStream;
class CTarvelinDoc;
class CTimeRulerView;
class CTool;
class CTrack;

class CPianoRollView : public CView {
  DECLARE_DYNCREATE(CPianoRollView)
 public:
  // How a bar is painted: a beveled bar, a drum hit's diamond, a note
  // being recorded.
  enum EPaintMode { PaintNormal = 0, PaintDrum = 1, PaintRecording = 2 };
  // The track picker (dialog 297): TRUE on OK with the chosen number.
  // Null: Pick Track is disabled.
  static std::function<BOOL(CWnd* pParent, int* pnTrack)> s_pickTrack;

  CPianoRollView();
  ~CPianoRollView() override;
  CTarvelinDoc* GetDocument() const;

  // --- geometry ---
  int KH() const;
  int VisibleRows() const;
  int YToPitch(int y) const;
  int GetDisplayDuration(int nDuration) const;
  LONG GetScanBackTicks() const { return (LONG)m_nScanBack * m_nTimebase; }
  LONG GetRightTick() const;
  int TimeToX(LONG t) const;
  LONG XToTime(int x) const;
  // 0 nothing, else 1..3 (drum mode 1..2): the part of the note under the
  // point; the clip and index (-1 when nothing) and the tick under x.
  int HitTest(int x, int y, CStream** ppClip, int* pnIndex, LONG* pnTick) const;
  CRect GetNoteRect(CStream* pClip, int nIndex) const;
  void InvalidateNote(CStream* pClip, int nIndex);
  void InvalidateSelectedNotes();
  LONG SnapTimeAtX(int x) const;
  BOOL IsNoteSelected(CStream* pClip, int nIndex) const { return IsSelected(pClip, nIndex); }
  // The union of the bars of the track's selected notes from L - ScanBack
  // to the end of each clip (also beyond the right edge).
  CRect GetSelectedNotesRect() const;
  int ComputeCenteredTopPitch() const;
  void UpdateVScrollBar();
  // The bar as it stands for a top pitch (the keyboard's, as it scrolls).
  void UpdateVScrollBarFor(int nTop);
  void SetTopPitch(int nTop) { m_nTopPitch = nTop; }
  int GetTopPitch() const { return m_nTopPitch; }

  // --- editing ---
  BOOL EraseNoteAt(int x, int y);
  BOOL ModifyNote(CStream* pClip, int nIndex, const CEvent& e);
  void ShowReadout(LONG nTick, int nPitch, BOOL bForce);
  void ShowDurationReadout(BOOL bShow, int nDuration);
  void SetNowTime(LONG t);
  void SetTrack(int nNumber, CTrack* pTrack);
  CTrack* GetTrack() const { return m_pTrack; }
  int GetTrackNumber() const { return m_nTrack; }
  // Restores the grid's part of a layout record.
  void RestoreLayout(int nTrack, BOOL bCurrentTrack, int nSnapLength);
  // The name of a pitch as the keyboard and the readout show it.
  CString PitchName(int nPitch) const;

  // --- drawing ---
  void OnDraw(CDC* pDC) override;
  // A bar in one of the three modes (also the Draw tool's floating note).
  void PaintNote(CDC* pDC, CRect r, BOOL bSelected, EPaintMode mode) const;
  void DrawNowLine(CDC* pDC, LONG t);

  // --- tools, note names and commands ---
  void SetSelectTool();
  void SetDrawTool();
  void SetEraseTool();
  void SetScrubTool();
  void SetLineTool();
  CTool* GetTool() const { return m_pTool.get(); }
  void RefreshNoteNames(LONG nTick, BOOL bFresh, BOOL* pbNamesChanged, BOOL* pbDrumChanged);
  BOOL DoNoteNamesDialog();
  void OnPickTrack();
  void DeleteSelection();
  // Note Properties on a note; OK replaces it in one step and its length,
  // velocity and channel become the next note's. TRUE when it did.
  BOOL EditNoteProperties(CStream* pClip, int nIndex);

  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  void OnTimer(UINT_PTR id) override;
  void OnContextMenu(CWnd* pWnd, CPoint p) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

  CTarvelinDoc* m_pDoc = nullptr;
  CPianoRollViewFrame* m_pFrame = nullptr;
  CTimeRulerView* m_pRuler = nullptr;
  CPianoRollLabelView* m_pKeyboard = nullptr;
  CTrack* m_pTrack = nullptr;
  int m_nTrack = 0;
  LONG m_nLeft = 0;  // L
  LONG m_nNow = 0;
  CRect m_rcClient;
  int m_nTimebase = 120;
  int m_nScanBack = 256;
  int m_nTopPitch = 72;
  WORD m_nDefDuration = 120;
  int m_nDefVelocity = 100;
  int m_nDefChannel = 0;
  BOOL m_bFollowInstrument = TRUE;
  CNameList* m_pNoteNames = nullptr;  // not owned; null until the first refresh
  BOOL m_bDrumMode = FALSE;
  CPatchCache m_patchCache;
  BOOL m_bNotesHidden = FALSE;
  BOOL m_bLasso = FALSE;
  int m_nLassoAxis = 0;
  BOOL m_bZHeld = FALSE;
  // The lasso was started by the Z key (not the Lasso button): it ends with
  // the mouse button when Z is no longer held.
  BOOL m_bLassoByKey = FALSE;
  BOOL m_bButtonDown = FALSE;
  CMenu m_menu;
  // How often the grid has been painted.
  int m_nDraws = 0;
  // The recording display's cursor, one for the program: the clip being
  // recorded and the next index to paint.
  static CStream* s_pRecordClip;
  static int s_nRecordNext;

 private:
  void DrawGrid(CDC* pDC);
  // Calls fn(clip, index, event, start) for the notes of every clip that
  // start from L - ScanBack (not before 0) up to, not including, E.
  template <class Fn>
  void ForEachNoteInView(Fn&& fn) const;
  BOOL IsSelected(CStream* pClip, int nIndex) const;
  void SetTool(CTool* pTool);
  void DrawRecording(LONG t);
  std::unique_ptr<CTool> m_pTool;
};

// The ScanBack setting's default ("Piano-roll view", "ScanBack"), in quarter notes.
constexpr int kPianoRollScanBackDefault = 256;
