/*
 * Execute lets the user edit the shared typed values on a page, and Body takes a copy of them for
 * the run. Body then makes three walks, tied together by m_nPass: OnStream gives the clips private
 * waves, OnEvent gates the audio events, and OnStream sorts the clips if events were split.
 * OnEvent either overwrites quiet stretches with silence or replaces the event with clones trimmed
 * by AddPiece. The order matters, because waves must be private before they are edited and event
 * indices must hold still until the event walk is over.
 */
#include "CCmdAudRemSilence.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "AudError.h"
#include "CAudAdviseScope.h"
#include "CAudEvent.h"
#include "CCmdAud.h"
#include "CEvent.h"
#include "CRemoveSilenceDlg.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "ISongDocument.h"
#include "ReportAudioError.h"

namespace {
// The Remove Silence page over the command's typed values: it shows and
// persists its own copies and hands them back when it saves.
class CRemSilencePage : public CRemoveSilenceDlg {
 public:
  explicit CRemSilencePage(CRemSilenceProps* p) : CRemoveSilenceDlg(RemoveSilenceParams()), m_pProps(p) {
    // The stored levels may go up to 100, so they are brought into the page's own range first.
    m_openLevel.m_nValue = std::clamp(p->m_open.m_nValue, m_openLevel.m_nMin, m_openLevel.m_nMax);
    m_closeLevel.m_nValue = std::clamp(p->m_close.m_nValue, m_closeLevel.m_nMin, m_closeLevel.m_nMax);
    m_attack.m_nValue = p->m_attack.m_wValue;
    m_hold.m_nValue = p->m_hold.m_wValue;
    m_release.m_nValue = p->m_release.m_wValue;
    m_granularity.m_nValue = p->m_granularity.m_wValue;
    m_attack.SetRange(0, 65535);
    m_hold.SetRange(0, 65535);
    m_release.SetRange(0, 65535);
    m_granularity.SetRange(1, 65535);
    m_bSplitEvents.m_bValue = p->m_bSplit.m_bValue;
  }
  void DoDataExchange(CDataExchange* dx) override {
    CRemoveSilenceDlg::DoDataExchange(dx);
    // Past this point the base class has moved the controls into the page's members, so the shared
    // values change only on a save.
    if (!dx->m_bSaveAndValidate) return;
    m_pProps->m_open.m_nValue = m_openLevel.m_nValue;
    m_pProps->m_close.m_nValue = m_closeLevel.m_nValue;
    // The ranges set in the constructor end at 65535, so the casts to WORD lose nothing.
    m_pProps->m_attack.m_wValue = (WORD)m_attack.m_nValue;
    m_pProps->m_hold.m_wValue = (WORD)m_hold.m_nValue;
    m_pProps->m_release.m_wValue = (WORD)m_release.m_nValue;
    m_pProps->m_granularity.m_wValue = (WORD)m_granularity.m_nValue;
    m_pProps->m_bSplit.m_bValue = m_bSplitEvents.m_bValue;
  }

 private:
  CRemSilenceProps* m_pProps;
};
}  // namespace

// The order here must match GetOldPresetTable and the indices tested in TakeOldPresetValue. An
// index outside 0 to 6 gives null.
CProperty* CRemSilenceProps::At(int i) {
  CProperty* all[Count] = {&m_open, &m_close, &m_attack, &m_hold, &m_release, &m_granularity, &m_bSplit};
  return i >= 0 && i < Count ? all[i] : nullptr;
}

// Without a stock gate the current values stay as they are. The split choice is not part of a gate
// and is left alone.
void CRemSilenceProps::TakeStock() {
  const AudGateParams* g = AudGetStockGate(0);
  if (!g) return;
  m_open.m_nValue = g->nOpenLevel;
  m_close.m_nValue = g->nCloseLevel;
  m_attack.m_wValue = (WORD)g->nAttack;
  m_hold.m_wValue = (WORD)g->nHold;
  m_release.m_wValue = (WORD)g->nRelease;
  m_granularity.m_wValue = (WORD)std::max<LONG>(g->nGranularity, 1);
}

// The initializer is positional, so its order must follow the fields of AudGateParams.
AudGateParams CRemSilenceProps::Gate() const {
  return {m_open.m_nValue, m_close.m_nValue, m_attack.m_wValue, m_hold.m_wValue, m_release.m_wValue,
          m_granularity.m_wValue};
}

BOOL CCmdAudRemSilence::s_bStockTaken = FALSE;

CCmdAudRemSilence::CCmdAudRemSilence()
    : m_gate{}, m_bSplit(TRUE), m_nPass(0), m_pAudDoc(nullptr), m_bFailed(FALSE) {}

GUID CCmdAudRemSilence::GetPresetClassId() {
  GUID g;
  GuidFromString("{93CDCBC2-FBF9-11CF-953F-00AA00A76449}", &g);
  return g;
}

CRemSilenceProps& CCmdAudRemSilence::Props() {
  static CRemSilenceProps s_props;
  return s_props;
}

int CCmdAudRemSilence::GetScriptProperties(CProperty** ppOut, int nMax) {
  int n = 0;
  for (; n < CRemSilenceProps::Count && n < nMax; n++) ppOut[n] = Props().At(n);
  return n;
}

// Fills all seven records or none: a shorter array gets 0 and stays untouched.
int CCmdAudRemSilence::GetOldPresetTable(CAudPresetRecord* pOut, int nMax) {
  if (nMax < CRemSilenceProps::Count) return 0;
  pOut[0] = {1368, 1, 0, 0, 100};
  pOut[1] = {1369, 1, 0, 0, 100};
  pOut[2] = {1370, 9, 0, 0, 65535};
  pOut[3] = {1371, 9, 0, 0, 65535};
  pOut[4] = {1372, 9, 0, 0, 65535};
  pOut[5] = {1212, 9, 0, 1, 65535};
  pOut[6] = {1373, 17, 0, 0, 0};
  return CRemSilenceProps::Count;
}

// For example, 50 gives 20 x log10(0.5) = -6.02, truncated to -6, while 1 gives -40 and 100 gives
// 0. Zero and below are caught first, since they have no logarithm.
int CCmdAudRemSilence::PercentToDb(int nPercent) {
  if (nPercent <= 0) return -96;
  return std::max(-96, (int)std::trunc(20.0 * std::log10(nPercent / 100.0)));
}

BOOL CCmdAudRemSilence::TakeOldPresetValue(int nIndex, const CAudPresetRecord& rec, CProperty* pValue) {
  CAudPresetRecord r = rec;
  // Indices 0 and 1 are the open and close levels. The cap at 100 keeps a converted level from
  // rising above 0 dB.
  if (nIndex < 2) r.nValue = PercentToDb(std::min(rec.nValue, 100));
  // An old granularity of 0 meant the finest there is.
  if (nIndex == 5 && r.nValue < 1) r.nValue = 1;
  return CCmdAudBase::TakeOldPresetValue(nIndex, r, pValue);
}

BOOL CCmdAudRemSilence::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  CRemSilenceProps& p = Props();
  // The stock values are loaded once per program run, so later runs start from what the user last
  // saved.
  if (!s_bStockTaken) {
    p.TakeStock();
    s_bStockTaken = TRUE;
  }
  CRemSilencePage page(&p);
  const BOOL bOk = ExecuteWithPage(pSel, &page, RecordAfterSuccess);
  if (!bOk && m_bSheetOk) ReportAudioError();
  return bOk;
}

int CCmdAudRemSilence::OnStream(CTrkEvtSelection*, CStream* pClip) {
  if (m_nPass == 0) {
    if (CCmdAud::GiveClipPrivateWaves(pClip)) return FOREACH_NEXT;
    m_bFailed = TRUE;
    return FOREACH_STOP;
  }
  // AddPiece appends at the end of the clip, so the pieces must be put back into time order.
  if (m_bSplit) pClip->SortEvents();
  return FOREACH_NEXT;
}

// Cuts a clone of the whole event down to the piece. With lStart 1000, a duration of 500 and the
// piece [1100, 1300), it deletes 300 to 500 and then 0 to 100, which leaves 200 samples.
BOOL CCmdAudRemSilence::AddPiece(CStream* pClip, const CAudEvent* pWhole, LONG lStart, LONG lBegin, LONG lEnd) {
  CAudEvent* piece = pWhole->CreateClone();
  if (!piece) return AudFail(E_OUTOFMEMORY), FALSE;
  const LONG dur = piece->GetDuration();
  // The tail goes first: deleting the head would shift the offsets that the tail cut relies on.
  if ((lEnd - lStart < dur && !piece->Delete(lEnd - lStart, dur)) ||
      (lBegin > lStart && !piece->Delete(0, lBegin - lStart))) {
    CAudEvent::Destroy(piece);
    return FALSE;
  }
  CEvent e;
  e.InitWave(piece);
  e.SetSampleStartTime(pClip->GetSeq(), lBegin, FALSE);
  if (!pClip->InsertEvent(pClip->GetEventCount(), e)) return AudFail(E_OUTOFMEMORY), FALSE;
  m_made.insert(piece);
  return TRUE;
}

int CCmdAudRemSilence::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  LONG S = 0, E = 0;
  const CEvent* r = pClip->GetEventSpan(nIndex, &S, &E);
  CAudEvent* a = r && r->GetType() == CEvent::Audio ? r->GetAudEvent() : nullptr;
  // Pieces are appended to the clip being walked, so the walk can come to them; m_made keeps them
  // from being gated a second time.
  if (!a || m_made.count(a)) return FOREACH_NEXT;
  const LONG lo = std::max(m_lFrom, S), hi = std::min(m_lThru, E);
  if (lo >= hi) return FOREACH_NEXT;
  CAudFxGate gate(m_lSampleRate, &m_gate);
  if (!gate.Apply(m_pAudDoc, S + a->GetAnchorPoint() + a->GetHotSpot(), a, m_lFrom, m_lThru)) {
    m_bFailed = TRUE;
    return FOREACH_STOP;
  }
  std::vector<LONG> pts = gate.GetTransitionPoints();
  // Points are read as pairs of quiet start and quiet end; clearing the low bit turns a count of 5
  // into 4.
  pts.resize(pts.size() & ~(size_t)1);   // whole pairs only
  if (pts.empty()) return FOREACH_NEXT;
  if (!m_bSplit) {
    for (size_t k = 0; k < pts.size(); k += 2) {
      // Points are song samples, while the event is edited by offsets from its start. With S 1000,
      // the pair 1200 and 1500 becomes 200 and 500: 300 samples go out and 300 silent ones come
      // in, so later offsets still hold.
      const LONG p0 = pts[k] - S, p1 = pts[k + 1] - S;
      if (p1 <= p0) continue;
      if (!a->Delete(p0, p1)) {
        m_bFailed = TRUE;
        return FOREACH_STOP;
      }
      if (!a->InsertSilence(p0, p1 - p0)) break;
    }
    return FOREACH_NEXT;
  }
  // The clone is taken before the event leaves the clip, because all pieces are cut from it.
  CAudEvent* whole = a->CreateClone();
  if (!whole) {
    AudFail(E_OUTOFMEMORY);
    m_bFailed = TRUE;
    return FOREACH_STOP;
  }
  // The pieces in song samples: what lies before the range, the sounding
  // parts between the quiet stretches, and what lies after the range.
  std::vector<std::pair<LONG, LONG>> pieces;
  if (lo > S) pieces.push_back({S, lo});
  // With lo 0, hi 1000 and quiet pairs (200, 300) and (600, 700), the sounding pieces are [0,
  // 200), [300, 600) and [700, 1000).
  LONG from = lo;
  for (size_t k = 0; k < pts.size(); k += 2) {
    pieces.push_back({from, std::min(pts[k], hi)});
    // The maximum keeps the start from moving backwards if quiet stretches overlap.
    from = std::max(from, pts[k + 1]);
  }
  pieces.push_back({from, hi});
  if (hi < E) pieces.push_back({hi, E});
  BOOL ok = pClip->RemoveEvents(nIndex, 1);
  if (!ok) AudFail(E_OUTOFMEMORY);
  // Empty or reversed pieces are dropped here, so an event that is quiet throughout leaves nothing
  // behind. After the first failure no more pieces are added.
  for (const auto& [b, e] : pieces)
    if (ok && e > b) ok = AddPiece(pClip, whole, S, b, e);
  CAudEvent::Destroy(whole);
  if (!ok) {
    m_bFailed = TRUE;
    return FOREACH_STOP;
  }
  // The event at nIndex is gone, which the walk has to know to go on at the right index.
  return FOREACH_REMOVED;
}

BOOL CCmdAudRemSilence::Body(CTrkEvtSelection* pDupSel) {
  const CRemSilenceProps& p = Props();
  m_gate = p.Gate();
  m_bSplit = p.m_bSplit.m_bValue;
  m_made.clear();
  m_bFailed = FALSE;
  // New wave files go to the live song's audio document (a shadow song has none).
  ISongDocument* doc = pDupSel->GetDoc();
  CSeq* seq = doc && doc->GetSeq() ? doc->GetSeq() : pDupSel->GetSeq();
  m_pAudDoc = seq ? seq->m_pAudDoc : nullptr;
  CAudAdviseScope scope(pDupSel, TRUE);
  m_nPass = 0;
  // The event walk starts only if the clip walk succeeded, so no wave is edited before the clips
  // have been dealt with.
  BOOL ok = pDupSel->ForEachStream(this, FALSE) && pDupSel->ForEachEvent(this, TRUE);
  m_nPass = 1;
  if (ok) ok = pDupSel->ForEachStream(this, FALSE);
  m_pAudDoc = nullptr;
  m_made.clear();
  return ok;
}
