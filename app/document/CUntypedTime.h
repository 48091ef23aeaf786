// Keeps a time value's exact ticks across a dialog's reading of its edit
// control when the user left the text as it was shown: SMPTE and
// measure:beat:tick texts round to frames and ticks, and reading such a
// text back must not move a value nobody touched. Made just before the
// controls are read, it compares the text with the value's own text; when
// it goes, an untouched text gives the value back its ticks.
#pragma once

#include "CPropTime.h"

class CWnd;

class CUntypedTime {
 public:
  CUntypedTime(CWnd* pDialog, int nId, CPropTimeBase& value, CSeq* pSong);
  ~CUntypedTime();
  CUntypedTime(const CUntypedTime&) = delete;
  CUntypedTime& operator=(const CUntypedTime&) = delete;

 private:
  CPropTimeBase& m_value;
  int m_nTicks;
  BOOL m_bUntouched;
};
