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

#include <vector>

#include "CControlBar.h"
#include "CGdiObject.h"

class CDC;
class CStaffLayout;
class CStream;
class CTrack;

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
  // Playback started or stopped in every bar of the program.
  static void NotifyAllPlayState(BOOL bPlaying);
  // A document hint the view passes on.
  void OnDocHint(LPARAM lHint, LPARAM lParam) { m_nHints++, m_lLastHint = lHint; }
  // Now moved (old and new time) while the bar follows playback.
  void OnNowMoved(LONG lOld, LONG lNew) {}
  // A note starts or stops being the playback highlight.
  void ShowPlayingNote(CStream* pClip, int nEvent, BOOL bOn) {}
  // A key offered to the bar first; FALSE: the view handles it.
  BOOL OfferKey(UINT nChar, BOOL bDown) { return FALSE; }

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

  static std::vector<CFretControlBar*> s_Bars;
  static UINT s_nTexture, s_nInlay;
  static BOOL s_bMirror;
  static BOOL s_bSettingsRead;
};
