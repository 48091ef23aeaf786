#include "SniffAudioEvents.h"

#include "CEvent.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "IForEach.h"

namespace {
class CAudioSniffer : public IForEachEvent {
 public:
  explicit CAudioSniffer(int* pnCount) : m_pnCount(pnCount) {}
  int OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) override {
    const CEvent* e = pClip->GetEventRef(nIndex);
    if (!e || e->GetType() != CEvent::Audio) return FOREACH_NEXT;
    m_bFound = TRUE;
    if (!m_pnCount) return FOREACH_STOP;
    ++*m_pnCount;
    return FOREACH_NEXT;
  }
  BOOL m_bFound = FALSE;

 private:
  int* m_pnCount;
};
}  // namespace

BOOL SniffAudioEvents(CTrkEvtSelection* pSel, int* pnCount) {
  if (pnCount) *pnCount = 0;
  if (!pSel || pSel->IsEventSelectionEmpty()) return FALSE;
  CAudioSniffer sniffer(pnCount);
  pSel->ForEachEvent(&sniffer, TRUE);
  return sniffer.m_bFound;
}
