// The note grid's mouse tools. What they do with the mouse comes with the
// editing tools; here each is the plain tool the frame's tool bar chooses,
// so that the grid knows which one is current.
#pragma once

#include "CTool.h"

class CNoteTool : public CTool {};
class CNoteToolSelect : public CNoteTool {};
class CNoteToolDraw : public CNoteTool {};
class CNoteToolErase : public CNoteTool {};
class CNoteToolScrub : public CNoteTool {};
class CNoteToolLine : public CNoteTool {};
