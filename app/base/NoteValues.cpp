/*
 * Keeps a fixed table of note lengths and answers by index or by name, loading the names from
 * string resources at each call.
 */
#include "NoteValues.h"

#include <cstring>

#include "CString.h"
#include "TimeRulerRes.h"

namespace {
struct NoteValue {
  int nDivisor;
  UINT nNameId;
};
// Ordered from the longest note to the shortest. A triplet has 3/2 of the plain note's divisor: at
// timebase 120 a quarter (4) is 120 ticks and its triplet (6) is 80.
const NoteValue kNoteValues[] = {
    {1, IDS_SNAP_WHOLE},          {2, IDS_SNAP_HALF},      {3, IDS_SNAP_HALF_TRIPLET},
    {4, IDS_SNAP_QUARTER},        {6, IDS_SNAP_QUARTER_TRIPLET}, {8, IDS_SNAP_EIGHTH},
    {12, IDS_SNAP_EIGHTH_TRIPLET}, {16, IDS_SNAP_SIXTEENTH}, {24, IDS_SNAP_SIXTEENTH_TRIPLET},
    {32, IDS_SNAP_32ND},          {48, IDS_SNAP_32ND_TRIPLET},
};
constexpr int kCount = (int)(sizeof kNoteValues / sizeof kNoteValues[0]);
}  // namespace

int GetNoteValueCount() { return kCount; }

int GetNoteValueName(int nIndex, LPSTR pszBuf, int nBufSize) {
  if (!pszBuf || nBufSize <= 0) return 0;
  pszBuf[0] = 0;
  if (nIndex < 0 || nIndex >= kCount) return 0;
  CString s;
  s.LoadString(kNoteValues[nIndex].nNameId);
  std::strncpy(pszBuf, s.GetString(), (size_t)nBufSize - 1);
  // strncpy writes no end when the name fills the buffer, so it is set here.
  pszBuf[nBufSize - 1] = 0;
  return (int)std::strlen(pszBuf);
}

int GetNoteValueDivisor(int nIndex) { return nIndex >= 0 && nIndex < kCount ? kNoteValues[nIndex].nDivisor : 0; }

int FindNoteValueByName(LPCSTR pszText) {
  if (!pszText) return 0;
  for (int i = 0; i < kCount; i++) {
    char sz[80];
    GetNoteValueName(i, sz, sizeof sz);
    // Both sides are display names, so the text must come from the same string resources to match.
    if (lstrcmpi(sz, pszText) == 0) return kNoteValues[i].nDivisor;
  }
  return 0;
}
