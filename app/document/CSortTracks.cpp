/*
 * Builds the table of new track numbers for a sort and applies it as one undoable renumbering.
 * SortTracks has MakeTable order the 256 numbers through Better, then hands the table to a new
 * action run by DoUndoable. Making the table only reads the song and the selection.
 */
#include "CSortTracks.h"

#include <climits>
#include <cstring>
#include <new>

#include "AfxMsgBox.h"
#include "CCommand.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"

namespace {
constexpr int kTracks = 256;
constexpr UINT kSortCommand = 32932;

// TRUE when the track numbered q goes before the one numbered p.
bool Better(CTarvelinDoc* pDoc, int eSortBy, int eOrder, int q, int p) {
  CSeq* seq = pDoc->GetSeq();
  CTrack* a = seq->GetTrack(q);
  CTrack* b = seq->GetTrack(p);
  const bool ascending = eOrder == CSortTracks::Ascending;
  if (eSortBy == CSortTracks::ByName) {
    if (!a || !b) return a && !b;  // a missing track loses in both orders
    const int c = std::strcmp(a->m_strName.c_str(), b->m_strName.c_str());
    return ascending ? c < 0 : c > 0;
  }
  // A missing track counts as the value that puts it last.
  auto key = [&](CTrack* t) -> long long {
    if (!t) return ascending ? LLONG_MAX : LLONG_MIN;
    CTrkEvtSelection* sel = pDoc->GetSelection();
    switch (eSortBy) {
      case CSortTracks::ByMuted: return t->m_bMute ? 1 : 0;
      case CSortTracks::ByArchived: return t->m_bArchive ? 1 : 0;
      case CSortTracks::BySelected: return sel && sel->IsTrackSelected(t->m_nNumber) ? 1 : 0;
      case CSortTracks::BySize: return t->GetEventCount();
      case CSortTracks::ByPort: return t->m_nPort;
      case CSortTracks::ByChannel: return t->m_nChannel;
    }
    // With an unlisted key the existing tracks tie, and missing ones still go last.
    return 0;
  };
  const long long ka = key(a), kb = key(b);
  return ascending ? ka < kb : ka > kb;
}
}  // namespace

CSortTracks::CSortTracks(CTarvelinDoc* pDoc, const int16_t* pTable) : CMoveTrack(pDoc, pTable) {}

LPCSTR CSortTracks::GetName() { return CCommand::NameFromMenu(kSortCommand); }

// A selection sort in which pos holds the old number standing at each new place. Better is strict,
// so a tie leaves the earlier candidate as best.
void CSortTracks::MakeTable(CTarvelinDoc* pDoc, int eSortBy, int eOrder, int16_t* pTable) {
  int pos[kTracks];
  for (int p = 0; p < kTracks; p++) pos[p] = p;
  for (int p = 0; p < kTracks; p++) {
    int best = p;
    for (int q = p + 1; q < kTracks; q++)
      if (Better(pDoc, eSortBy, eOrder, pos[q], pos[best])) best = q;
    const int t = pos[p];
    pos[p] = pos[best];
    pos[best] = t;
  }
  // The table runs the other way, from old number to new, so pos is inverted: if pos starts 2, 0,
  // 1, then pTable[2] is 0, pTable[0] is 1 and pTable[1] is 2.
  for (int p = 0; p < kTracks; p++) pTable[pos[p]] = (int16_t)p;
}

BOOL SortTracks(CTarvelinDoc* pDoc, int eSortBy, int eOrder) {
  int16_t table[kTracks];
  CSortTracks::MakeTable(pDoc, eSortBy, eOrder, table);
  CSortTracks* p = new (std::nothrow) CSortTracks(pDoc, table);
  if (!p || !CMoveTrack::DoUndoable(p)) {
    AfxMessageBox("Out of memory.", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}
