/*
 * Moves the keys of notes and key aftertouch, and on request the pitch of audio events, in one
 * pass over the selection. Execute (dialog) and ExecuteFromScript (tokens) both fill the value set
 * shared with the dialog, copy it into the command with TakeDialogValues and call Do. Body opens
 * the audio scope and, if needed, a stretch group, then ForEachEvent hands the events to OnEvent.
 * The song in m_pSeq supplies the key signatures for diatonic math.
 */
#include "CCmdTranspose.h"

#include "CAudAdviseScope.h"
#include "CAudEvent.h"
#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CPitchStr.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTransposeDlg.h"
#include "CTrkEvtSelection.h"
#include "EditSong.h"
#include "Ksl.h"
#include "KslSong.h"
#include "MacroRecord.h"
#include "SniffAudioEvents.h"

CCmdTranspose::CCmdTranspose()
    : m_amount(0, -127, 127), m_bDiatonic(FALSE), m_bTransposeAudio(FALSE), m_pSeq(nullptr) {}

void CCmdTranspose::TakeDialogValues(BOOL bHasAudio) {
  CTransposeDlg::CValues& v = CTransposeDlg::Values();
  m_amount.Assign(&v.m_amount);
  m_bDiatonic.m_bValue = bHasAudio ? FALSE : v.m_bDiatonic.m_bValue;
  m_bTransposeAudio.m_bValue = v.m_bTransposeAudio.m_bValue;
}

BOOL CCmdTranspose::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  m_pSeq = EditLiveSong(pSel);
  const BOOL bHasAudio = SniffAudioEvents(pSel);
  CTransposeDlg::CValues& v = CTransposeDlg::Values();
  if (bHasAudio) v.m_bDiatonic.m_bValue = FALSE;
  CTransposeDlg dlg(bHasAudio);
  if (dlg.DoModal() != IDOK) return FALSE;
  TakeDialogValues(bHasAudio);
  // Recorded once the dialog is confirmed and before the edit runs, so the macro gets the command
  // even if Do fails.
  MacroRecordCommand(m_pSeq, GetKslName(), &v.m_amount, &v.m_bDiatonic, &v.m_bTransposeAudio, nullptr);
  return Do(pSel);
}

KslValue* CCmdTranspose::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                                           KslContext* pCtx) {
  m_pSeq = EditLiveSong(pSel);
  const BOOL bHasAudio = SniffAudioEvents(pSel);
  CTransposeDlg::CValues& v = CTransposeDlg::Values();
  // The three-token form carries no audio argument; the flag is cleared so that a choice left from
  // an earlier dialog does not apply.
  if (nTokens == 3) {
    KslArgsToProps(nTokens, ppTokens, pCtx, &v.m_amount, &v.m_bDiatonic, nullptr);
    v.m_bTransposeAudio.m_bValue = FALSE;
  } else {
    KslArgsToProps(nTokens, ppTokens, pCtx, &v.m_amount, &v.m_bDiatonic, &v.m_bTransposeAudio, nullptr);
  }
  TakeDialogValues(bHasAudio);
  // The script gets nil whether or not the edit succeeds.
  Do(pSel);
  *pResult = KslValue::Nil();
  return pResult;
}

// Below 0 the key lands in 0..11 and above 127 in 116..127: -1 gives 11, -13 also gives 11, and
// 130 gives 134 % 12 + 116 = 118, the same pitch class as 130.
int CCmdTranspose::FoldKey(int k) {
  if (k < 0) return 11 - ((-k - 1) % 12);
  if (k > 127) return ((k + 4) % 12) + 116;
  return k;
}

int CCmdTranspose::DiatonicKey(int nKey, int nSteps, int nKeySignature, int nSpelling) {
  CPitchStr pitch;
  const unsigned short step =
      pitch.PitchToDiatonic(nKey & 127, nKeySignature, (IDiatonicString::EnharmonicSpelling)nSpelling);
  // The low byte is a signed step number, hence the cast before adding.
  int r = (signed char)(step & 0xFF) + nSteps;
  // Steps below -1 come back up by whole octaves of seven into -1..5: -2 gives 5, -8 gives -1 and
  // -9 gives 5 again.
  if (r < -1) r = 5 - ((-2 - r) % 7);
  // A plain step of the scale: the accidental is the key signature's.
  const unsigned short moved = (unsigned short)((r & 0xFF) | ((((r >> 8) & 0xFF) | 0x80) << 8));
  return pitch.DiatonicToPitch(moved, nKeySignature, nullptr);
}

BOOL CCmdTranspose::Body(CTrkEvtSelection* pDupSel) {
  if (!m_pSeq) m_pSeq = EditLiveSong(pDupSel);
  CAudAdviseScope scope(pDupSel, m_bTransposeAudio.m_bValue);
  const BOOL bGroup = scope.GetAudioCount() > 0;
  // The group is opened only when the scope found audio; if it cannot be opened, nothing is
  // transposed.
  if (bGroup && !CAudEvent::BeginPolyStretch(m_pSeq ? m_pSeq->m_pAudDoc : nullptr)) return FALSE;
  BOOL bOk = pDupSel->ForEachEvent(this, FALSE);
  // Ended on every path: a failed pass must not leave the group open.
  if (bGroup) {
    const BOOL bEnded = CAudEvent::EndPolyStretch();
    // A pass that went well still fails if closing the group fails, while an earlier failure is
    // kept.
    if (bOk) bOk = bEnded;
  }
  return bOk;
}

int CCmdTranspose::OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) {
  const CEvent* r = pClip->GetEventRef(nIndex);
  const int k = r ? r->GetType() : 0;
  if (k == CEvent::Audio) {
    // Audio has no scale steps to move by, so diatonic math skips it even when audio is asked for.
    if (!m_bTransposeAudio.m_bValue || m_bDiatonic.m_bValue) return FOREACH_NEXT;
    return AcceptAnyEvent(pClip, nIndex, pSel, 1.0, (double)m_amount.m_nValue) ? FOREACH_NEXT : FOREACH_STOP;
  }
  if (k != CEvent::Note && k != CEvent::KeyAft) return FOREACH_NEXT;
  CEvent e;
  pClip->GetEvent(e, nIndex);
  int key;
  if (m_bDiatonic.m_bValue) {
    int nKeySig = 0;
    // The signature is looked up at the event's own time, so one selection may span several keys;
    // with no map or entry it stays 0.
    if (const CMeterKeyMap* map = m_pSeq ? m_pSeq->GetMeterKeyMap() : nullptr) {
      const int i = map->FindIndex((LONG)e.GetTime());
      if (i >= 0 && i < map->GetCount()) nKeySig = map->GetEntry(i)->nKey;
    }
    key = DiatonicKey(e.GetKey(), m_amount.m_nValue, nKeySig, e.GetEnharmonic());
  } else {
    key = (e.GetKey() & 127) + m_amount.m_nValue;
  }
  e.SetKey(FoldKey(key));
  // The spelling no longer names the new key.
  e.SetByte(5, (BYTE)(e.GetByte(5) & 0x7F));
  // Everything above changed a copy; only this call puts the new key into the clip.
  pClip->SetEvent(nIndex, e);
  return FOREACH_NEXT;
}
