// The note grid's mouse tools. What each does with the buttons comes with
// the editing tools; here each is the plain tool the frame's tool bar
// chooses, so that the grid knows which one is current. Every note tool
// shows the time and pitch under the mouse in the frame's corner as it
// moves.
#pragma once

#include "CTool.h"

class CNoteTool : public CTool {
 public:
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
};
class CNoteToolSelect : public CNoteTool {};
class CNoteToolDraw : public CNoteTool {};
class CNoteToolErase : public CNoteTool {};
class CNoteToolScrub : public CNoteTool {};
class CNoteToolLine : public CNoteTool {};
