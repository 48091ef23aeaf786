/*
 * Quantizes the selected events. A dialog run or a script line fills one shared set of nine values
 * and then calls Do; Body copies them into m_pass and walks the selection. OnEvent works out the
 * new start and end through QuantizeToGrid and writes the event back, or hands audio to the
 * stretch. The clips are sorted by OnStream only after that walk, because sorting earlier would
 * change the indices still to be visited.
 */
#include "CCmdQuantize.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "CAudAdviseScope.h"
#include "CAudEvent.h"
#include "CEditQuantizeDlg.h"
#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CPresetAuditionPropertySheet.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "EditSong.h"
#include "EditTimeFit.h"
#include "ISongDocument.h"
#include "Ksl.h"
#include "KslSong.h"
#include "MacroRecord.h"
#include "NoteValues.h"
#include "SeqEngine.h"
#include "com/VariantArchive.h"

namespace {

// A time limited to 0..2147483647 ticks.
LONG ClampLong(LONGLONG v) { return (LONG)std::clamp<LONGLONG>(v, 0, INT_MAX); }
}  // namespace

CProperty* CQuantizeProps::At(int i) {
  CProperty* all[Count] = {&m_resolution, &m_strength, &m_bStartTimes, &m_bDurations, &m_swing,
                           &m_window,     &m_offset,   &m_bOnlyNotes,  &m_bStretchAudio};
  return i >= 0 && i < Count ? all[i] : nullptr;
}

CQuantizeProps& CCmdQuantize::Props() {
  // One set lives until the program ends, so a script run also changes what the dialog shows the
  // next time.
  static CQuantizeProps props;
  return props;
}

CCmdQuantize::CCmdQuantize() : m_bCanAudition(TRUE), m_bOutOfRange(FALSE), m_bStretchFailed(FALSE) {}

GUID CCmdQuantize::GetPresetClassId() {
  GUID g;
  GuidFromString("{23E18F60-FCEC-11CF-953F-00AA00A76449}", &g);
  return g;
}

int CCmdQuantize::GetScriptProperties(CProperty** ppOut, int nMax) {
  int n = std::min<int>(CQuantizeProps::Count, nMax);
  for (int i = 0; i < n; i++) ppOut[i] = Props().At(i);
  return n;
}

BOOL CCmdQuantize::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  m_bCanAudition = !SeqIsPlaying();
  const GUID id = GetPresetClassId();
  CPresetAuditionPropertySheet sheet(pSel->GetDoc(), &id, this, nullptr, nullptr, 0);
  CEditQuantizeDlg page(&Props());
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return FALSE;
  CProperty* props[CQuantizeProps::Count];
  for (int i = 0; i < CQuantizeProps::Count; i++) props[i] = Props().At(i);
  MacroRecordCommandList(EditLiveSong(pSel), GetKslName(), props, CQuantizeProps::Count);
  return Do(pSel);
}

KslValue* CCmdQuantize::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                                          KslContext* pCtx) {
  CQuantizeProps& p = Props();
  // The function name counts: 4, 7, 8 or all 9 values.
  if (nTokens != 5 && nTokens != 8 && nTokens != 9 && nTokens != 10) {
    KslRaiseIfRunning(ppTokens[0]);
    KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  }
  // What a shorter form leaves out is the default, whatever the dialog set.
  p.m_swing.m_nValue = 50;
  p.m_window.m_nValue = 100;
  p.m_offset.m_nValue = 0;
  p.m_bOnlyNotes.m_bValue = TRUE;
  p.m_bStretchAudio.m_bValue = FALSE;
  const int nOldResolution = p.m_resolution.m_nValue;
  // One slot more than there are values keeps a null after the last property even when all nine
  // arguments are given. With 5 tokens only the first four slots are filled: step, strength, start
  // times and durations.
  CProperty* props[CQuantizeProps::Count + 1] = {};
  for (int i = 0; i < nTokens - 1; i++) props[i] = p.At(i);
  KslArgsToPropList(nTokens, ppTokens, pCtx, props);
  // A grid of no length has no pairs to count: refused before anything runs.
  if (p.m_resolution.m_nValue < 1) {
    // The parse has already overwritten the shared step, so the old one goes back before the error
    // is raised; otherwise the refused value would stay in the set the dialog edits.
    p.m_resolution.m_nValue = nOldResolution;
    KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  }
  Do(pSel);
  *pResult = KslValue::Nil();
  return pResult;
}

BOOL CCmdQuantize::ConvertOldPreset(const void* pBlock, int nBytes, IStream* pStream) {
  enum { RecordBytes = 20, BlockBytes = CQuantizeProps::Count * RecordBytes };
  if (!pBlock || nBytes < BlockBytes || !pStream) return FALSE;
  int32_t block[BlockBytes / 4];
  std::memcpy(block, pBlock, BlockBytes);
  CQuantizeProps& p = Props();
  std::vector<BYTE> bytes;
  for (int i = 0; i < CQuantizeProps::Count; i++) {
    // The value is the third 32-bit word of its record: for i = 1 the index is 1 * 5 + 2 = 7.
    COleVariant v((long)block[i * (RecordBytes / 4) + 2]);
    if (!p.At(i)->SetValue(v)) return FALSE;
  }
  for (int i = 0; i < CQuantizeProps::Count; i++) {
    COleVariant v;
    p.At(i)->GetValue(v);
    WriteVariant(bytes, v);
  }
  ULONG written = 0;
  return SUCCEEDED(pStream->Write(bytes.data(), (ULONG)bytes.size(), &written)) && written == bytes.size();
}

LONG CCmdQuantize::BlendByStrength(LONG d, LONG dTarget, int nStrength) {
  if (nStrength == 0) return d;
  if (nStrength == 100) return dTarget;
  // The product is formed in 64 bits, and the division drops the fraction toward zero: from 100
  // toward 131 at 50 percent, 31 * 50 / 100 gives 15 and the result is 115.
  return (LONG)(d + (LONGLONG)(dTarget - (LONGLONG)d) * nStrength / 100);
}

BOOL CCmdQuantize::QuantizeToGrid(const CSeq* pSeq, LONG* pt, LONG r, int nStrength, int nSwing, int nWindow,
                                  LONG nOffset, LONG* pNext) {
  const LONGLONG t = *pt;
  // The offset is taken off before the measure is looked up and put back in A, so the whole grid
  // shifts by it while still being counted from the measure's start.
  const LONGLONG t1 = t - nOffset;
  const CMeterKeyMap* map = pSeq ? pSeq->GetMeterKeyMap() : nullptr;
  LONGLONG M = 0;
  if (t1 >= 0 && t1 <= INT_MAX && map) {
    int m = 1, b = 1, k = 0;
    map->TicksToMbt((LONG)t1, &m, &b, &k);
    M = map->MbtToTicks(m, 1, 0);
  } else if (map) {
    // Before the song: measures of the first measure's length, counted back.
    const LONGLONG L = map->MbtToTicks(2, 1, 0);
    M = L > 0 ? (t1 / L - 1) * L : 0;
  }
  const LONGLONG P = 2 * (LONGLONG)r;
  // Grid points come in pairs that repeat every P ticks, and swing places the second point inside
  // the pair. With r = 120, P is 240: swing 50 puts that point at 120, swing 66 at 158.
  const LONGLONG sw = P * nSwing / 100;
  const LONGLONG i = P > 0 ? (t1 - M) / P : 0;
  const LONGLONG A = i * P + M + nOffset, B = A + sw;
  LONGLONG E, N, after;
  if (B < t) {
    E = B;
    N = A + P;
    after = B + P;
  } else {
    E = A;
    N = B;
    after = A + P;
  }
  // E and N are the grid points around t, and a tie goes forward. With r = 120, swing 50 and t =
  // 130, E is 120 and N is 240, so back is 10, the move is -10 and the next point is 240.
  const LONGLONG back = t - E, forward = N - t;
  LONGLONG move, next;
  if (back < forward) {
    move = -back;
    next = N;
  } else {
    move = forward;
    next = after;
  }
  // Written before the window test, because OnEvent needs the next point even for a start that
  // stays where it is.
  if (pNext) *pNext = (LONG)std::clamp<LONGLONG>(next, INT_MIN, INT_MAX);
  const LONGLONG dist = move < 0 ? -move : move;
  // The window is a percentage of the gap between the two neighbours: a gap of 120 with a window
  // of 25 lets a time move at most 30 ticks.
  if (dist > (N - E) * nWindow / 100) return FALSE;
  LONGLONG moved = nStrength == 0 ? 0 : nStrength == 100 ? move : move * nStrength / 100;
  *pt = ClampLong(t + moved);
  return TRUE;
}

BOOL CCmdQuantize::Body(CTrkEvtSelection* pDupSel) {
  const CQuantizeProps& p = Props();
  m_bOutOfRange = m_bStretchFailed = FALSE;
  CSeq* seq = EditLiveSong(pDupSel);
  m_pass.pSeq = seq;
  m_pass.nResolution = p.m_resolution.m_nValue;
  // A grid of no length (only a direct call can bring one) is a sixteenth,
  // as the page shows it.
  if (m_pass.nResolution < 1) m_pass.nResolution = std::max<LONG>(1, NoteValueTicks(seq ? seq->m_nTimebase : 120, 16));
  m_pass.nStrength = p.m_strength.m_nValue;
  m_pass.nSwing = p.m_swing.m_nValue;
  m_pass.nWindow = p.m_window.m_nValue;
  m_pass.nOffset = p.m_offset.m_nValue;
  m_pass.bStartTimes = p.m_bStartTimes.m_bValue;
  m_pass.bDurations = p.m_bDurations.m_bValue;
  m_pass.bOnlyNotes = p.m_bOnlyNotes.m_bValue;
  m_pass.bStretch = p.m_bStretchAudio.m_bValue;

  CAudAdviseScope scope(pDupSel, m_pass.bDurations && m_pass.bStretch);
  const BOOL bGroup = scope.GetAudioCount() > 0;
  if (bGroup && !CAudEvent::BeginPolyStretch(seq ? seq->m_pAudDoc : nullptr)) return FALSE;
  BOOL bOk = pDupSel->ForEachEvent(this, FALSE);
  if (bOk) bOk = pDupSel->ForEachStream(this, FALSE);
  // The group is ended on every path: a failed pass must not leave it open
  // for the next command's stretches.
  if (bGroup) {
    const BOOL bEnded = CAudEvent::EndPolyStretch();
    if (bOk) bOk = bEnded;
  }
  if (m_bOutOfRange) ReportEditTimeOutOfRange();
  return bOk;
}

int CCmdQuantize::OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) {
  const Pass& q = m_pass;
  CEvent e;
  pClip->GetEvent(e, nIndex);
  const int k = e.GetType();
  if (q.bOnlyNotes && k != CEvent::Note && k != CEvent::Lyric && k != CEvent::Audio) return FOREACH_NEXT;
  const BOOL bStretch = k == CEvent::Audio && q.bStretch;
  const BOOL bHasLength = k == CEvent::Note || k == CEvent::Hairpin || bStretch;
  const LONG t = (LONG)e.GetTime();
  LONG t2 = t, g = 0;
  QuantizeToGrid(q.pSeq, &t2, q.nResolution, q.nStrength, q.nSwing, q.nWindow, q.nOffset, &g);
  LONG d = 0;
  if (bHasLength) d = e.GetDuration(q.pSeq);
  // The length is measured from the start the event will have. At full strength, with t = 10, d =
  // 100 and an even step of 120, the end goes to 120: the length becomes 120 when the start moves
  // to 0, and 110 when starts are left alone.
  const LONG s = q.bStartTimes ? t2 : t;
  BOOL bNewLength = FALSE;
  LONG nLength = d;
  if (q.bDurations && bHasLength && d > 0) {
    LONG e2 = ClampLong((LONGLONG)t + d), g2 = 0;
    if (QuantizeToGrid(q.pSeq, &e2, q.nResolution, q.nStrength, q.nSwing, q.nWindow, q.nOffset, &g2)) {
      // The end is raised to at least the grid point after the start's own, so that a short note
      // does not collapse. With a step of 120, a start of 5 and a length of 20, both 5 and 25 go
      // to 0, and the end is then raised to 120.
      const LONG gg = std::max<LONG>(g, 0);
      if (e2 <= gg) e2 = gg;
      nLength = (LONG)std::clamp<LONGLONG>(BlendByStrength(d, e2 - s, q.nStrength), 0, 65535);
      bNewLength = TRUE;
    }
  }
  // bNewLength is set only when d is above 0, so the ratio of new to old length below has a valid
  // divisor.
  if (bStretch && bNewLength) {
    // The stretch owns the event from here: the step writes nothing back.
    if (!AcceptAnyEvent(pClip, nIndex, pSel, (double)nLength / d, 0.0)) {
      m_bStretchFailed = TRUE;
      return FOREACH_STOP;
    }
    return FOREACH_NEXT;
  }
  if (q.bStartTimes) {
    if (!EditTimeFits(t2)) {
      m_bOutOfRange = TRUE;
      return FOREACH_STOP;
    }
    e.SetTime((DWORD)t2);
  }
  if (bNewLength) e.SetNoteDuration((WORD)nLength);
  pClip->SetEvent(nIndex, e);
  return FOREACH_NEXT;
}

int CCmdQuantize::OnStream(CTrkEvtSelection*, CStream* pClip) {
  pClip->SortEvents();
  return FOREACH_NEXT;
}
