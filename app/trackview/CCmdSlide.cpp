/*
 * Slides events and markers by one common distance. Execute or ExecuteFromScript fills the amount,
 * its unit and the two kind switches; Body turns the amount into ticks with ComputeDelta, limits
 * it in m_nDelta, and the OnEvent and OnMarker walks add that same number to each time. Sorting
 * waits until each walk is over, since the walks go by index. Markers are edited in the snapshot's
 * list, which Prepare must have duplicated first.
 */
#include "CCmdSlide.h"

#include <algorithm>
#include <cstdlib>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CDuperSwapper.h"
#include "CEditSlideDlg.h"
#include "CEvent.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrkEvtSelection.h"
#include "EditCmdRes.h"
#include "EditSong.h"
#include "EditTimeFit.h"
#include "Ksl.h"
#include "KslSong.h"
#include "MacroRecord.h"

namespace {
BOOL IsLocked(const CMarkerEntry& m) { return m.nTimeBase != CMarkerEntry::Ticks; }
}  // namespace

CCmdSlide::CCmdSlide() : m_nDelta(0), m_nFrom(0), m_bSlideLockedMarkers(FALSE), m_bOutOfRange(FALSE) {}

CCmdSlideProps& CCmdSlide::DialogValues() {
  static CCmdSlideProps values;
  return values;
}

BOOL CCmdSlide::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  CSeq* seq = EditLiveSong(pSel);
  const BOOL bHasEvents = pSel->HasSelectedEvents();
  const BOOL bHasMarkers = pSel->HasMarkerInRange();
  CCmdSlideProps& v = DialogValues();
  // A kind the selection does not hold is off, the other one on.
  if (!bHasEvents) {
    // When the selection holds neither kind, the second test has the last word and leaves events
    // on and markers off. The masks after the dialog then turn both off in the command, and Body
    // returns TRUE without moving anything.
    v.m_bMarkers.m_bValue = TRUE;
    v.m_bEvents.m_bValue = FALSE;
  }
  if (!bHasMarkers) {
    v.m_bEvents.m_bValue = TRUE;
    v.m_bMarkers.m_bValue = FALSE;
  }
  CEditSlideDlg dlg(&v, bHasEvents, bHasMarkers);
  if (dlg.DoModal() != IDOK) return FALSE;
  // The command keeps its own copy, so a later dialog that changes the shared values does not
  // alter this slide.
  m_amount.Assign(&v.m_amount);
  AssignValueFields(m_units, v.m_units);
  m_bEvents.m_bValue = bHasEvents && v.m_bEvents.m_bValue;
  m_bMarkers.m_bValue = bHasMarkers && v.m_bMarkers.m_bValue;
  if (m_bMarkers.m_bValue && seq) {
    const CMarkerList* markers = seq->GetMarkers();
    for (int i = 0; markers && i < markers->GetCount(); i++) {
      if (!pSel->IsMarkerSelected(i) || !IsLocked(*markers->GetAt(i))) continue;
      // Asked once, at the first selected locked marker; the answer holds for all of them. No
      // leaves the locked ones in place and slides the rest, while Cancel drops the command before
      // anything is recorded.
      const int answer = AfxMessageBox(IDS_LOCKED_MARKERS_TOO, MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) return FALSE;
      m_bSlideLockedMarkers = answer == IDYES;
      break;
    }
  }
  // The order must match the one ExecuteFromScript parses. The answer about locked markers is not
  // among the recorded values.
  MacroRecordCommand(seq, GetKslName(), &m_amount, &m_units, &m_bEvents, &m_bMarkers, nullptr);
  return Do(pSel);
}

KslValue* CCmdSlide::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                                       KslContext* pCtx) {
  if (nTokens == 3) {
    KslArgsToProps(nTokens, ppTokens, pCtx, &m_amount, &m_units, nullptr);
    m_bEvents.m_bValue = TRUE;
    m_bMarkers.m_bValue = FALSE;
  } else {
    KslArgsToProps(nTokens, ppTokens, pCtx, &m_amount, &m_units, &m_bEvents, &m_bMarkers, nullptr);
  }
  // A script never slides locked markers.
  m_bSlideLockedMarkers = FALSE;
  Do(pSel);
  *pResult = KslValue::Nil();
  return pResult;
}

BOOL CCmdSlide::Prepare(CTrkEvtSelection*, CDuperSwapper* pSnapshot) {
  return !m_bMarkers.m_bValue || pSnapshot->DupeMarkers();
}

BOOL CCmdSlide::ComputeDelta(const CSeq* pSeq, LONG nFrom, LONG* pDelta) const {
  const LONG amount = m_amount.m_nValue;
  // Widened before the sign is removed, because the most negative LONG has no positive counterpart
  // in 32 bits.
  const LONGLONG magnitude = std::llabs((LONGLONG)amount);
  LONGLONG delta = 0;
  switch (m_units.GetInt()) {
    case Measures: {
      const CMeterKeyMap* map = pSeq->GetMeterKeyMap();
      int m = 1, b = 1, t = 0;
      // Beat and tick are kept and only the measure number changes, so the distance follows the
      // meters in between. From measure 5, an amount of -3 leads to measure 2, and -7 stops at
      // measure 1.
      map->TicksToMbt(nFrom, &m, &b, &t);
      if (amount > 0)
        m = (int)std::min<LONGLONG>((LONGLONG)m + amount, INT32_MAX);
      else
        m = magnitude < m ? (int)(m - magnitude) : 1;
      delta = (LONGLONG)map->MbtToTicks(m, b, t) - nFrom;
      break;
    }
    case Ticks:
      delta = amount;
      break;
    case Seconds: {
      // Counted forward either way, so that -n seconds moves as many ticks
      // as +n.
      const CTempoMap* tempo = pSeq->GetTempoMap();
      int h = 0, mi = 0, s = 0, f = 0;
      tempo->FramesToHmsf(tempo->TicksToFrames(nFrom), &h, &mi, &s, &f);
      // The sum is not carried into minutes: 58 seconds plus 5 is passed on as 63.
      const LONGLONG seconds = std::min<LONGLONG>(s + magnitude, INT32_MAX);
      const LONG frames = tempo->HmsfToFrames(h, mi, (int)seconds, f, TRUE);
      delta = (LONGLONG)tempo->FramesToTicks(frames, CTempoMap::RoundNearest) - nFrom;
      if (amount < 0) delta = -delta;
      break;
    }
    case Frames: {
      // The frames as a time counted from the song's start.
      const CTempoMap* tempo = pSeq->GetTempoMap();
      const LONGLONG offset = tempo->GetSmpteOffset();
      // The SMPTE offset is added so that the count starts at the song's start. Unlike measures
      // and seconds, this distance does not depend on nFrom.
      const LONGLONG frames = std::min<LONGLONG>(magnitude + offset, INT32_MAX);
      delta = tempo->FramesToTicks((LONG)frames, CTempoMap::RoundNearest);
      if (amount < 0) delta = -delta;
      break;
    }
    default:
      return FALSE;
  }
  *pDelta = (LONG)std::clamp<LONGLONG>(delta, INT32_MIN, INT32_MAX);
  return TRUE;
}

BOOL CCmdSlide::Body(CTrkEvtSelection* pDupSel) {
  if (!m_bEvents.m_bValue && !m_bMarkers.m_bValue) return TRUE;
  CSeq* seq = EditLiveSong(pDupSel);
  m_nFrom = pDupSel->GetFrom();
  LONG delta = 0;
  if (!seq || !ComputeDelta(seq, m_nFrom, &delta)) return FALSE;
  // Nothing moves before the song's start.
  m_nDelta = std::max<LONG>(delta, -m_nFrom);
  m_bOutOfRange = FALSE;
  // The limit above applies to the whole slide, not to single events, which keeps their spacing.
  // With From at 480, a delta of -960 becomes -480 and an event at 600 lands on 120. With From at
  // 0 an earlier slide becomes 0, which counts as success.
  if (m_nDelta == 0) return TRUE;
  if (m_bEvents.m_bValue) {
    if (!pDupSel->ForEachEvent(this, FALSE)) {
      if (m_bOutOfRange) ReportEditTimeOutOfRange();
      return FALSE;
    }
    pDupSel->ForEachStream(this, FALSE);
  }
  if (m_bMarkers.m_bValue) {
    if (!pDupSel->ForEachMarker(this)) return FALSE;
    if (CMarkerList* markers = pDupSel->GetSeq()->GetMarkers()) markers->Sort();
  }
  return TRUE;
}

int CCmdSlide::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  CEvent e;
  pClip->GetEvent(e, nIndex);
  // Added in 64 bits so that a sum too large for a LONG reaches the test below instead of
  // wrapping.
  const LONGLONG t = (LONGLONG)e.GetTime() + m_nDelta;
  if (!EditTimeFits(t)) {
    m_bOutOfRange = TRUE;
    return FOREACH_STOP;
  }
  e.SetTime((DWORD)t);
  pClip->SetEvent(nIndex, e);
  return FOREACH_NEXT;
}

int CCmdSlide::OnStream(CTrkEvtSelection*, CStream* pClip) {
  pClip->SortEvents();
  return FOREACH_NEXT;
}

int CCmdSlide::OnMarker(CTrkEvtSelection* pSel, int nIndex) {
  CMarkerList* markers = pSel->GetSeq()->GetMarkers();
  if (!markers || nIndex < 0 || nIndex >= markers->GetCount()) return FOREACH_NEXT;
  CMarkerEntry m = *markers->GetAt(nIndex);
  if (IsLocked(m) && !m_bSlideLockedMarkers) return FOREACH_NEXT;
  // The sum is made in ticks whatever unit the marker is kept in, and is held within 0..2147483647
  // before it is set.
  const LONGLONG t = std::max<LONGLONG>(0, (LONGLONG)markers->GetTicks(m) + m_nDelta);
  markers->SetTime(m, (LONG)std::min<LONGLONG>(t, INT32_MAX));
  // Sorted once after the pass: the indices of the walk stay put.
  markers->SetAt(nIndex, m, FALSE);
  return FOREACH_NEXT;
}
