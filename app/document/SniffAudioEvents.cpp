#include "SniffAudioEvents.h"

#include "CEvent.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "IForEach.h"

namespace {
// Counts the selected wave events that overlap the selection's range
// (samples; Thru exclusive). Without a count it needs one: after the first
// hit every further clip is left at its first visited event.
class CAudEventSniffer : public IForEachEvent {
 public:
  explicit CAudEventSniffer(int* pnCount) : m_pnCount(pnCount) {}
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override {
    if (!m_bRangeTaken) {
      m_lFrom = pSel->GetFromSample();
      m_lThru = pSel->GetThruSample();
      m_bRangeTaken = TRUE;
    }
    if (pClip->GetAudioCount() == 0) return FOREACH_SKIP_CLIP;
    if (m_nHits > 0 && !m_pnCount) return FOREACH_SKIP_CLIP;
    LONG start = 0, end = 0;
    const CEvent* e = pClip->GetEventSpan(nIndex, &start, &end);
    if (!e || e->GetType() != CEvent::Audio) return FOREACH_NEXT;
    if (start < m_lThru && end > m_lFrom) m_nHits++;
    return FOREACH_NEXT;
  }
  int m_nHits = 0;

 private:
  int* m_pnCount;
  BOOL m_bRangeTaken = FALSE;
  LONG m_lFrom = 0, m_lThru = 0;
};
}  // namespace

BOOL SniffAudioEvents(CTrkEvtSelection* pSel, int* pnCount) {
  if (pnCount) *pnCount = 0;
  if (!pSel || pSel->IsEventSelectionEmpty()) return FALSE;
  CAudEventSniffer sniffer(pnCount);
  pSel->ForEachEvent(&sniffer, TRUE);
  if (pnCount) *pnCount = sniffer.m_nHits;
  return sniffer.m_nHits > 0;
}
