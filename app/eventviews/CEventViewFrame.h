// The event list's MDI child frame: the tool bar of the kind commands, the
// column header, the list itself and its two scroll bars; its title, the
// tracks it shows for other code, its window-layout record, and the Print
// and Print Preview commands of the list.
//
// The layout record (little-endian): the frame's WINDOWPLACEMENT (44 bytes,
// length field 44), n the number of listed tracks (4 bytes), then the n
// track numbers (0-based, ascending), 4 bytes each.
#pragma once

#include "AfxCtrl.h"
#include "CChildFrame.h"
#include "CSet.h"
#include "CToolBar.h"

class CEventView;
class CEventViewHeader;
class CFile;
class CTrack;

class CEventViewFrame : public CChildFrame {
  DECLARE_DYNCREATE(CEventViewFrame)
 public:
  CEventViewFrame();
  ~CEventViewFrame() override;

  CEventView* GetEventView() const;
  CEventViewHeader* GetHeader() const { return m_pHeader; }
  CToolBar& GetToolBar() { return m_toolBar; }

  // The document's title, then " - Event List - " and "Track %d" for one
  // listed track, else "Multiple Tracks".
  void GetTitle(CString& strTitle);
  BOOL SaveLayout(CFile* pFile);
  // bPlacementOnly: only the window's placement is applied.
  BOOL LoadLayout(CFile* pFile, DWORD nLength, BOOL bPlacementOnly);
  // bAll: every listed track, else the track of the cursor row's event (the
  // first listed track on the end row).
  BOOL GetTracks(BOOL bAll, CSet<CTrack*>* pTracks);

  // Places the bars, the header, the list and its scroll bars.
  void LayoutPanes();
  // The list's scroll bars: rows 0..nRange with page nPage at nTop, columns
  // 0..9 at nFirstCol; a bar with nothing to scroll is disabled.
  void SetScrollBars(int nRange, int nPage, int nTop, int nFirstCol);
  CScrollBar& GetVertBar() { return m_vBar; }
  CScrollBar& GetHorzBar() { return m_hBar; }

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;

 private:
  void OnPrintPreview();

  CEventViewHeader* m_pHeader = nullptr;  // owned
  CToolBar m_toolBar;
  CScrollBar m_vBar, m_hBar;
  HACCEL m_hAccel = nullptr;
};
