/*
 * Walks the selected event indices of each stream and stops at the first audio event that overlaps
 * the selection's sample range. Streams without audio are skipped whole.
 */
#include "SelectionAudio.h"

#include "CEvent.h"
#include "CRangeSet.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"

BOOL SelectionHasAudioInRange(CTrkEvtSelection* pSel) {
  for (int i = 0; i < pSel->GetStreamCount(); i++) {
    CStream* c = pSel->GetStreamAt(i);
    if (c->GetAudioCount() == 0) continue;
    const CRangeSet& r = pSel->GetStreamSelAt(i);
    for (int k = 0; k < r.GetCount(); k++)
      for (LONG e = r[k].start; e < r[k].end && e < c->GetEventCount(); e++) {
        LONG s = 0, end = 0;
        if (c->GetEventSpan((int)e, &s, &end)->GetType() != CEvent::Audio) continue;
        // Touching is not overlapping: with a range of 1000 to 2000, events spanning 500 to 1000
        // or 2000 to 2500 do not count.
        if (end > pSel->GetFromSample() && s < pSel->GetThruSample()) return TRUE;
      }
  }
  return FALSE;
}
