// A new marker at the song's Now, in ticks: while the transport is stopped
// the marker editor names and places it first (Cancel adds nothing); while
// it plays the marker takes the marker list's next default name. Added as
// one undo step; TRUE when it was.
#pragma once

#include "win32/Win32Types.h"

class CTarvelinDoc;
class CView;

BOOL InsertMarkerAtNow(CTarvelinDoc* pDoc, CView* pSender);
