// What a time ruler does to the song's markers, loop and punch points when
// the user releases the mouse over it: shared by the editing frames' ruler
// and the staff view's. Each edit is the song's own undoable marker action
// (markers) or a setting of the song and a hint to the views (loop, punch).
#pragma once

#include <functional>

#include "win32/Win32Types.h"

class CSeq;
class CTarvelinDoc;
class CView;
class CWnd;

namespace RulerMarkerOps {


// A marker at t: a copy of marker nCopyOf (an empty one when -1); while the
// song plays it gets the default name, else the marker dialog opens on it
// and Cancel adds nothing. TRUE when one was added.
BOOL AddMarkerAt(CTarvelinDoc* pDoc, LONG t, int nCopyOf, BOOL bPlaying, CView* pSender);
// Marker i moves to t (a copy with the time replaces it).
BOOL MoveMarkerTo(CTarvelinDoc* pDoc, int i, LONG t, CView* pSender);
// The marker dialog on a copy of marker i; OK replaces the marker.
BOOL EditMarkerAt(CTarvelinDoc* pDoc, int i, CView* pSender);

// A loop or punch end dropped at t: nHandle 1 the start, 2 the end (an
// empty range takes the end by t). The start raises the end to it; the end
// lowers the start to it. With bEndBefore an end dropped after the start
// ends one tick before t. nHandle comes back as the end that was moved.
void MoveRangeEnd(LONG& nStart, LONG& nEnd, int& nHandle, LONG t, BOOL bEndBefore);
// The loop (playback suspended around it when the song has audio; the
// song's views told) and the punch points (every song's views told).
void SetLoopPoint(CTarvelinDoc* pDoc, int nHandle, LONG t);
void SetPunchPoint(CTarvelinDoc* pDoc, int nHandle, LONG t, BOOL bEndBefore);

// The rulers' menu at a screen point: the chosen command goes to the main
// window, but Snap Properties, which is the ruler's own (onSnap).
void RunRulerMenu(CWnd* pOwner, int x, int y, const std::function<void()>& onSnap);

}  // namespace RulerMarkerOps
