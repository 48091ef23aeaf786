// The layout engine's entry to the tablature generator: a whole track, its
// clips merged by start time so that notes of overlapping clips see each
// other on the strings.
#include <algorithm>
#include <vector>

#include "CEvent.h"
#include "CGenTab.h"
#include "CSeq.h"
#include "CStaffLayout.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrackTuning.h"

BOOL RegenerateTrackTab(CSeq* pSeq, int nTrack, int nNewRequest, int* pnChanged) {
  if (pnChanged) *pnChanged = 0;
  CTrack* t = pSeq ? pSeq->GetTrack(nTrack) : nullptr;
  CTrackTuning* tuning = t ? t->m_pTuning : nullptr;
  if (!tuning) return FALSE;
  CGenTab gen;
  CWArray<DWORD> open;
  tuning->CopyStringsTo(open);
  gen.SetStrings(open);
  gen.SetParams(tuning->m_nMethod, tuning->m_nFingerSpan, tuning->m_nLowestFret, tuning->m_nFirstChannel,
                tuning->m_bSkipChannel10, tuning->m_nFrets);
  gen.SetSong(pSeq);

  struct At {
    LONG t;
    CStream* clip;
    int i;
  };
  std::vector<At> notes;
  for (int c = 0; c < t->GetClipCount(); c++) {
    CStream* clip = t->GetClip(c);
    for (int i = 0; i < clip->GetEventCount(); i++) {
      const CEvent* e = clip->GetEventRef(i);
      if (e && e->GetType() == CEvent::Note) notes.push_back({clip->GetEventTime(i), clip, i});
    }
  }
  std::stable_sort(notes.begin(), notes.end(), [](const At& a, const At& b) { return a.t < b.t; });
  const BOOL bRegenerate = tuning->m_nGenerateValue != 0;
  for (const At& n : notes) {
    CEvent e;
    n.clip->GetEvent(e, n.i);
    const WORD before = e.GetTabWord();
    if (gen.AssignString(e, n.clip, n.i, bRegenerate)) {
      // Notes the generator moved to make room are rewritten in place; the
      // count is of notes this loop writes.
      if (pnChanged && e.GetTabWord() != before) ++*pnChanged;
      n.clip->SetEvent(n.i, e);
    }
  }
  tuning->m_nGenerateValue = nNewRequest;
  return TRUE;
}
