// Folding controllers of a stored event list back into RPN and NRPN events.
// The writers store such an event as four controllers of one channel and
// time: 101 and 100 (99 and 98), then 6 and 38. Only such a group folds back
// into the event; every other controller is one of the song's own and stays
// a controller, so that a song read back is the song written (a data step or
// data entry that follows an RPN, or a parameter select with no data, never
// folds into an event or vanishes). One per list read: a group never
// continues across lists.
#pragma once

#include "win32/Win32Types.h"

class CEvent;
class CStream;

class CStoredRuns {
public:
  // Appends the controller, or holds it while it may still begin or continue
  // a group. FALSE when the clip cannot grow.
  BOOL Add(LONG t, int ch, int num, int val, CStream* pClip);
  // The controllers of a group that did not complete, as controllers. Called
  // before anything else is appended and at the end of the list.
  BOOL Flush(CStream* pClip);
  // TRUE when no controller is held back.
  bool IsEmpty() const { return m_nPending == 0; }
  // The controller event Add appends for a controller that stays one.
  static void PlainEvent(CEvent& e, LONG t, int ch, int num, int val);

private:
  struct CCtl {
    LONG t;
    int ch, num, val;
  };
  bool Continues(const CCtl& c) const;
  static BOOL Plain(const CCtl& c, CStream* pClip);
  CCtl m_pending[4] = {};
  int m_nPending = 0;
};
