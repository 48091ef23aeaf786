/*
 * Remembers which track each audio input was armed for, so that disarming can repeat the same
 * pairs even if the song's tracks have changed since. Arming fills the table from the song;
 * disarming walks it and empties it, which is what lets the next arming run.
 */
#include "SeqAudioArm.h"

#include "CDict.h"
#include "CSeq.h"
#include "CTrack.h"

namespace {

// Until the audio engine offers its inputs there is nothing to arm.
class CNoAudioInputs final : public ISeqAudioInputs {
 public:
  BOOL ArmRecord(int, int, BOOL) override { return FALSE; }
  BOOL GetInputDescription(int, LPSTR, int) override { return FALSE; }
};
CNoAudioInputs g_noInputs;
ISeqAudioInputs* g_pInputs = &g_noInputs;

// Audio input number -> the track armed on it.
CDict<int, int>& Armed() {
  static CDict<int, int> s_armed(16);
  return s_armed;
}

}  // namespace

void SeqSetAudioInputs(ISeqAudioInputs* pInputs) { g_pInputs = pInputs ? pInputs : &g_noInputs; }

void ArmAudioRecordInputs(CSeq* pSeq) {
  if (!pSeq || Armed().GetCount() > 0) return;
  for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = pSeq->m_Tracks.GetValueAt(i);
    if (!t->m_bArmed || t->m_nRecInput < 0 || Armed().Lookup(t->m_nRecInput)) continue;
    // The pair is stored before the call and the call's result is ignored, so a refused input is
    // still disarmed later.
    if (!Armed().SetAt(t->m_nRecInput, t->m_nNumber)) continue;
    g_pInputs->ArmRecord(t->m_nRecInput, t->m_nNumber, TRUE);
  }
}

void DisarmAudioRecordInputs() {
  for (int i = 0; i < Armed().GetCount(); i++) g_pInputs->ArmRecord(Armed().GetKeyAt(i), Armed().GetValueAt(i), FALSE);
  Armed().RemoveAll();
}

void SeqGetAudioInputName(int nInput, LPSTR pszBuf, int cbBuf) {
  if (!pszBuf || cbBuf <= 0) return;
  pszBuf[0] = 0;
  // Cleared again on failure, since the call may have written part of a text.
  if (!g_pInputs->GetInputDescription(nInput, pszBuf, cbBuf)) pszBuf[0] = 0;
  pszBuf[cbBuf - 1] = 0;
}

int SeqGetArmedAudioInputTrack(int nInput) {
  int t = -1;
  return Armed().Lookup(nInput, &t) ? t : -1;
}
