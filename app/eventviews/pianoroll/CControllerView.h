// The controller pane of the piano roll (row 2 of the frame's splitter) and
// the label pane beside it. What it shows and edits comes with the
// controller pane's own work; here it keeps the fields the frame's layout
// record carries (vertical scale, kind, number, channel), takes the track
// and the tool the frame gives it, and answers the commands of its three
// boxes on the frame's tool bar.
#pragma once

#include "CView.h"

class CTrack;

class CControllerView : public CView {
  DECLARE_DYNCREATE(CControllerView)
 public:
  void OnDraw(CDC* pDC) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void SetTrack(CTrack* pTrack) { m_pTrack = pTrack; }
  void ShowController(CTrack* pTrack, int nNumber, int nChannel);
  void RestoreLayout(int nScale, int nKind, int nNumber, BOOL bCurrentTrack);
  // The tool of a frame's tool index (5..9), kept as that index.
  void SetSelectTool() { m_nTool = 5; }
  void SetDrawTool() { m_nTool = 6; }
  void SetEraseTool() { m_nTool = 7; }
  void SetScrubTool() { m_nTool = 8; }
  void SetLineTool() { m_nTool = 9; }
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  CTrack* m_pTrack = nullptr;
  int m_nScale = 1;
  int m_nKind = 0;
  int m_nNumber = 7;
  int m_nChannel = 0;
  int m_nTool = 6;
  // Commands of its boxes that reached it (what the frame's routing shows).
  int m_nBoxCommands = 0;
};

class CControllerLabelView : public CView {
  DECLARE_DYNCREATE(CControllerLabelView)
 public:
  void OnDraw(CDC* pDC) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
};
