// The last value of every controller, as documents and tracks keep them:
// keyed controller << 16 | (channel & 0xFFFF); -1 for one never set.
#pragma once

#include "CDict.h"

inline int AudCtrlKey(int nChannel, int nController) {
  return (int)(((unsigned)nController << 16) | ((unsigned)nChannel & 0xFFFF));
}

inline void AudSetCtrlValue(CDict<int, int>& d, int nChannel, int nController, int nValue) {
  d.SetAt(AudCtrlKey(nChannel, nController), nValue);
}

inline int AudGetCtrlValue(const CDict<int, int>& d, int nChannel, int nController) {
  int v = -1;
  return d.Lookup(AudCtrlKey(nChannel, nController), &v) ? v : -1;
}

// to becomes a copy of from.
inline void AudCopyCtrlValues(const CDict<int, int>& from, CDict<int, int>& to) {
  to.RemoveAll();
  for (int i = 0; i < from.GetCount(); i++) to.SetAt(from.GetKeyAt(i), from.GetValueAt(i));
}

// The send from a track to effect loop nLoop as the mix automation looks it
// up: the loop in the high half, the track number in the low half.
inline int AudSendIndex(int nTrack, int nLoop) { return (int)((unsigned)nLoop << 16 | ((unsigned)nTrack & 0xFFFF)); }
