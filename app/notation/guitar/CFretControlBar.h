// The fretboard bar of the staff view's frame: a guitar neck for one of the
// view's tracks (the fretboard track), with its strings, frets, inlays and
// the open strings' names, docked below the view. Frets shrink by 29/30
// from one to the next; when they do not all fit the bar scrolls, keeping
// the last visible fret at least the minimum width. The wood texture and
// the mirrored orientation (lowest string on top) are the program's, saved
// under "Staff View"; whether the bar shows is the staff option
// FretBoardState. Every bar of the program is in one list, so that a
// texture or mirror chosen in one staff view changes all of them.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "CControlBar.h"
#include "CDict.h"
#include "CFretAuditionQueue.h"
#include "CGdiObject.h"

class CDC;
class CStaffLayout;
class CStream;
class CTrack;
class CSeq;
class CEvent;
class CTrackEventIter;
class CFretboardEventObserver;
class CFretStaffNavigate;

class CFretControlBar : public CControlBar {
 public:
  enum {
    MaxFrets = 25,
    MinFretWidth = 16,  // pixels; also a marker's size
    NutWidth = 25,      // pixels left of fret 0
    StringSpacing = 15,
    TopMargin = 13,
    BottomMargin = 13,
    WireWidth = 3,
  };
  // One row of the texture table.
  struct Texture {
    UINT nBitmap, nName, nInlay, nCommand;
  };
  static const Texture s_Textures[6];

  CFretControlBar();
  ~CFretControlBar() override;

  // Created hidden until its view is attached; FALSE only when the window
  // cannot be made.
  BOOL Create(CWnd* pParent, UINT nId);
  // The staff view whose tracks and options the bar shows (its window and
  // its engine, which are one object).
  void Attach(CWnd* pView, CStaffLayout* pLayout);
  // The fretboard track: a track of the song, else (-1 or a number the
  // song has not) the view's first shown track. A track whose tablature
  // was never generated gets it generated, as one undoable step.
  void SetTrack(int nTrack);
  int GetTrack() const { return m_nTrack; }
  // Playback started or stopped in every bar of the program: the shown
  // notes go when it starts, the playback markers when it starts or stops.
  static void NotifyAllPlayState(BOOL bPlaying);
  // A document hint the view passes on (13 Now left the line, 19 tracks
  // renumbered, -1 the line scrolled): the cursor over the track's events is
  // rebuilt and, unless the bar's own edit caused it, the notes at Now are
  // shown again.
  void OnDocumentChange(LPARAM lHint);
  void OnDocHint(LPARAM lHint, LPARAM) { OnDocumentChange(lHint); }
  // Now moved from lOld to lNew: while playing (and following playback)
  // the notes sounding between are offered to the playback markers; while
  // stopped the notes at Now are shown.
  void OnNow(LONG lFrom, LONG lNow);
  void OnNowMoved(LONG lOld, LONG lNew) { OnNow(lOld, lNew); }
  // The staff view painted a note of a clip, highlighted or not (colour -1:
  // the program's note colour).
  void OnStaffHighlight(int nTrack, CStream* pClip, int nEvent, BOOL bHighlighted, COLORREF cr);
  void ShowPlayingNote(CStream* pClip, int nEvent, BOOL bOn);
  // A key offered to the bar first (the view's key-down and key-up); TRUE
  // when the bar took it.
  BOOL OfferKey(UINT nChar, BOOL bDown);
  using CControlBar::OnKeyDown;
  // Delete removes the selected notes; TRUE when the key was the bar's.
  BOOL OnKeyDown(UINT nChar);
  // A note played on a MIDI input (velocity 0: its note-off).
  void OnInputNote(int nChannel, int nKey, int nVelocity);

  // What the bar asks of its staff view: the current tool (a StaffToolKind:
  // 0 select, 1 draw, 2 erase, 3 scrub), the note length new notes get,
  // scrolling the line by a measure (+1 on, -1 back; FALSE when it cannot),
  // and whether the view shows its playback highlight.
  struct Host {
    std::function<int()> tool;
    std::function<LONG()> duration;
    std::function<BOOL(int)> scrollMeasure;
    std::function<BOOL()> highlighting;
  };
  void SetHost(Host host) { m_Host = std::move(host); }

  // --- the notes on the neck (string index 0 is the lowest-pitched) ---
  enum { NoFret = -2, OpenFret = -1 };
  int GetShownFret(int i) const { return i >= 0 && i < 8 ? m_nShownFret[i] : NoFret; }
  int GetShownPitch(int i) const { return i >= 0 && i < 8 ? m_nShownPitch[i] : -1; }
  int GetSelectedFret(int i) const { return i >= 0 && i < 8 ? m_nSelFret[i] : NoFret; }
  int GetShownEvent(int i) const { return i >= 0 && i < 8 ? m_nEvent[i] : -1; }
  COLORREF GetMarkerColor(int i) const { return i >= 0 && i < 8 ? m_crMarker[i] : 0; }
  int ShownCount() const;
  // A playback marker of a tablature string (1..).
  struct PlayMarker {
    BOOL bActive;
    int nString, nFret;
    LONG lStart, lEnd;
    COLORREF cr;
  };
  const PlayMarker& GetPlayMarker(int nString) const { return m_Play[std::clamp(nString - 1, 0, 7)]; }
  int ActivePlayMarkers() const;
  // The centre of a marker (string index, fret index); x -1 when scrolled off.
  CPoint MarkerCentre(int i, int nFret) const;
  // The cell under a client point: string index (-1 none) and fret index
  // (-1 the open string).
  void HitCell(CPoint p, int* pString, int* pFret) const;
  // The notes being auditioned: pitch, start (ms) and length (ms).
  int AuditionCount() const { return m_Audition.Count(); }
  // Sends the note-off of every auditioned note whose time is up; bAll:
  // every one at once.
  void StopAuditions(BOOL bAll);
  // Play Previous and Play Next; FALSE when Now did not move.
  BOOL PlayStep(BOOL bNext);

  // --- showing and hiding ---
  BOOL IsShown() const { return m_bShown; }
  void SetShown(BOOL bShown);

  // --- the program's look of every bar ---
  static UINT GetTexture() { return s_nTexture; }
  // Ids not in the texture table are ignored.
  static void SetTexture(UINT nBitmap);
  static BOOL IsMirrored() { return s_bMirror; }
  static void SetMirror(BOOL bMirror);
  static const std::vector<CFretControlBar*>& AllBars() { return s_Bars; }

  // --- geometry (pixels, client coordinates) ---
  int GetStringCount() const { return m_nStrings; }
  int GetFretCount() const { return m_nFrets; }
  int GetVisibleFrets() const { return m_nVisibleFrets; }
  int GetFirstVisibleFret() const { return m_nFirstFret; }
  int GetScrollMax() const { return m_nScrollMax; }
  // Width of fret k (1..) and the position of its wire from fret 0's.
  int GetFretWidth(int k) const { return k >= 1 && k <= MaxFrets ? m_nFretWidth[k] : 0; }
  int GetFretPos(int k) const { return k >= 0 && k <= MaxFrets ? m_nFretPos[k] : 0; }
  // The x of a fret wire k (k = 0 the nut's) on screen; -1 when scrolled off.
  int WireX(int k) const;
  // The tablature string (1 the highest) a row from the top shows.
  int StringInRow(int nRow) const;
  int RowOfString(int nString) const;
  // Where the inlays go: centre points, in fret order.
  std::vector<CPoint> InlayCentres() const;
  // Lays out for a client width.
  void LayoutNeck(int nClientWidth);
  void DrawNeck(CDC* pDC);
  void DrawLabel(CDC* pDC);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  int m_nHints = 0;
  LPARAM m_lLastHint = -1;

 protected:
  void OnPaint() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnHScroll(UINT nCode, UINT nPos, CScrollBar* pBar) override;
  void OnRButtonDown(UINT nFlags, CPoint p) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnTimer(UINT_PTR nId) override;
  void OnDestroy() override;
  void OnLButtonDown(UINT nFlags, CPoint p) override;
  void OnMouseMove(UINT nFlags, CPoint p) override;
  void OnLButtonUp(UINT nFlags, CPoint p) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

 private:
  void TakeTuning();
  void BuildRowOrder();
  void UpdateScrollBar();
  void RelayoutFrame();
  void ScrollTo(int nFirst);
  void OnCommand(UINT id);
  BOOL IsPlaying() const;
  static void ReadSettings();
  static void RedrawAll();

  // --- notes (CFretBarNotes.cpp) ---
  CTrackEventIter* Cursor();
  BOOL ClipsChanged() const;
  // Whether a clip is still one of the fretboard track's.
  BOOL OwnClip(const CStream* pClip) const;
  CSeq* Seq() const;
  class CTarvelinDoc* Doc() const;
  BOOL FollowsPlayback() const;
  int KeyAtNow() const;
  int StringIndex(int nString) const { return m_nStrings - nString; }
  int OpenPitch(int i) const { return i >= 0 && i < m_nStrings ? m_nOpen[i] : 0; }
  // The fret index of a pitch on a tablature string of the tuning, or NoFret.
  int FretIndexOn(int nString, int nPitch) const;
  COLORREF ClipColor(const CStream* pClip) const;
  void DrawMarker(int i, int nFret, COLORREF cr, BOOL bSelected);
  void EraseMarker(int i, int nFret);
  void DrawNotes(CDC* pDC);
  void ClearShown();
  void ShowNotesAtNow(BOOL bSound);
  void PlaceShown(int i, int nFret, int nPitch, CStream* pClip, int nEvent, COLORREF cr);
  void OfferPlaying(const CEvent& e, LONG lStart, CStream* pClip, LONG lNow);
  void ClearPlayMarkers(BOOL bErase);
  void Audition(const CEvent& e, LONG lStart, CStream* pClip);
  void SendNote(int nPitch, int nVelocity, int nDuration = 0);
  BOOL FindInLine(CStream* pClip, int nEvent, int* pRecord, int* pStaff, int* pPos) const;
  void SetStatus(const CString& s);
  int ChannelString(int nChannel) const;

  // --- editing (CFretBarEdit.cpp) ---
  int CurrentTool() const;
  void ToolAct(int nTool, int i, int nFret, BOOL bFirst);
  void DrawAt(int i, int nFret);
  BOOL RemoveNote(int i, int nFret);
  void DeleteSelected();
  BOOL ChangeNote(int i, int nNewFret);
  void ReleaseSound();
  LONG NextNoteStart(LONG t, BOOL bNext) const;
  void MoveNow(LONG t);
  LONG StepTarget(LONG t, BOOL bNext);
  int NotesAtPosition(int r, int nStaff0, int nPos) const;

  CWnd* m_pView = nullptr;
  CStaffLayout* m_pLayout = nullptr;
  int m_nTrack = -1;
  CTrack* m_pTrack = nullptr;
  int m_nStrings = 6;
  int m_nFrets = 24;
  int m_nVisibleFrets = 0;
  int m_nFirstFret = 0;
  int m_nScrollMax = 0;
  int m_nFretWidth[MaxFrets + 1] = {};
  int m_nFretPos[MaxFrets + 1] = {};
  int m_nOpen[8] = {40, 45, 50, 55, 59, 64};  // lowest-pitched string first
  int m_nRows[8] = {};                         // tablature string of each row
  BOOL m_bMirrored = FALSE;                    // what the rows were built for
  BOOL m_bShown = FALSE;
  BOOL m_bRedraw = TRUE;
  CFont m_Font;

  // Per string index: the marker shown, the pitch and note it stands for,
  // the selection, the marker's colour.
  int m_nShownFret[8], m_nShownPitch[8], m_nSelFret[8], m_nEvent[8];
  CStream* m_pClip[8];
  COLORREF m_crMarker[8];
  PlayMarker m_Play[8] = {};
  CBitmap m_NeckImage;
  CSize m_NeckSize{0, 0};
  std::unique_ptr<CDict<int, CTrack*>> m_pIterTracks;
  std::unique_ptr<CTrackEventIter> m_pCursor;
  std::vector<CStream*> m_CursorClips;  // the clips the cursor was built over
  BOOL m_bRebuildCursor = TRUE;
  // Where the playback walk stopped in each clip, and the Now it walked to.
  struct ClipWalk {
    CStream* pClip;
    int nIndex;
    LONG lNext;  // the time of the event at nIndex
  };
  std::vector<ClipWalk> m_Walk;
  LONG m_lWalkedTo = -1;
  LONG m_lFirstEnd = 0;   // no active playback marker ends before this
  LONG m_lNextStart = 0;  // nor does an event of the walk come before this
  COLORREF m_crPlayNote = 0;  // the note colour while playing
  mutable int m_nFollow = -1;  // UseNewTab, read once
  CFretAuditionQueue m_Audition;
  BOOL m_bWasPlaying = FALSE;
  BOOL m_bWasHighlighting = FALSE;
  BOOL m_bEditing = FALSE, m_bMoved = FALSE, m_bToolSwitched = FALSE;
  int m_nHoverString = -2, m_nHoverFret = -2;
  int m_nDragFret = -2, m_nDragString = -1;
  int m_nChannelTable[17] = {};
  int m_nChannelKey = -1;  // first channel, skip flag and strings the table was built for
  UINT_PTR m_nTimer = 0;
  Host m_Host;

  static std::vector<CFretControlBar*> s_Bars;
  static CFretboardEventObserver* s_pObserver;
  static UINT s_nTexture, s_nInlay;
  static BOOL s_bMirror;
  static BOOL s_bSettingsRead;
};
