/*
 * Rewrites the tempos between From and Thru, in hundredths of a beat per minute. Execute seeds the
 * shared values from the selection, shows the sheet and runs the command. Body then sets
 * m_pTempoMap, m_nFrom and m_nThru, which the private methods rely on, and picks one method. The
 * methods that lay down new tempos collect them in a CTempoBatch, and nothing collected counts as
 * done until Commit succeeds; the others edit the existing entries.
 */
#include "CCmdTempoChange.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CAudAdviseScope.h"
#include "CDocCommandHooks.h"
#include "CPresetAuditionPropertySheet.h"
#include "CPropertySheet.h"
#include "CSeq.h"
#include "CTempoBatch.h"
#include "CTempoMap.h"
#include "CTrkEvtSelection.h"
#include "CWaitCursor.h"
#include "EditCmdsRes.h"
#include "EditSong.h"
#include "ISongDocument.h"
#include "SeqEngine.h"
#include "TempoEdit.h"

// Each value is an offset from the starting tempo, not from the step before: from 12000 upward,
// index 5 gives 12500 and index 6 gives 12700.
const int CCmdTempoChange::kCurve[kCurveSteps] = {0,  1,  2,  3,  4,  5,  7,  8,   10,  12,  14,  16,
                                                  19, 21, 24, 28, 32, 36, 40, 45,  51,  57,  64,  72,
                                                  80, 91, 100, 111, 124, 137, 153, 170, 188, 209, 232};

namespace {
// a x b / c in 64 bits, truncated; 0 for c of 0.
LONGLONG MulDiv64(LONGLONG a, LONGLONG b, LONGLONG c) { return c ? a * b / c : 0; }
LONG ClampTempo(LONGLONG v) { return (LONG)std::clamp<LONGLONG>(v, kEditMinTempo, kEditMaxTempo); }
}  // namespace

CCmdTempoChange::CCmdTempoChange() : m_bCanAudition(TRUE), m_pTempoMap(nullptr) {}

GUID CCmdTempoChange::GetTempoChangeClassId() {
  GUID g;
  GuidFromString("{310F6640-A4BE-11D2-9A5E-006008C4F42D}", &g);
  return g;
}

BOOL CCmdTempoChange::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  m_bCanAudition = !SeqIsPlaying();
  CCmdTempoChangeProps& p = Props();
  CCmdTempoChangeProps::From().m_nValue = pSel->GetFrom();
  CCmdTempoChangeProps::Thru().m_nValue = pSel->GetThru();
  p.m_endsAt.m_nValue = pSel->GetThru();
  p.m_fitsTo.m_nValue = std::max<LONG>(0, pSel->GetThru() - pSel->GetFrom());
  auto& makePage = CDocCommandHooks::Get().makeTempoChangePage;
  if (!makePage) return FALSE;
  const GUID id = GetTempoChangeClassId();
  CPresetAuditionPropertySheet sheet(pSel->GetDoc(), &id, this, nullptr, nullptr, 0);
  std::unique_ptr<CPropertyPage> page(makePage(&p));
  if (!page) return FALSE;
  sheet.AddPage(page.get());
  if (sheet.DoModal() != IDOK) return FALSE;
  CSeq* live = EditLiveSong(pSel);
  // The old map is copied before Do changes the live one, because stretching audio needs both the
  // old and the new tempos. The copy is destroyed below whether or not Do succeeds.
  CTempoMap* before = live && live->GetTempoMap() ? live->GetTempoMap()->Clone(live) : nullptr;
  const BOOL bDone = Do(pSel);
  if (bDone && p.m_bStretchAudio.m_bValue && before) AlwaysTrueTempo(pSel->GetDoc(), before, live->GetTempoMap());
  if (before) CTempoMap::Destroy(before);
  return bDone;
}

LONG CCmdTempoChange::TempoAt(LONG nTick) const {
  return (LONG)m_pTempoMap->GetEntry(m_pTempoMap->FindIndex(nTick))->nTempo;
}

LONG CCmdTempoChange::Randomized(LONG v) const {
  const CCmdTempoChangeProps& p = Props();
  if (!p.m_bRandomize.m_bValue) return ClampTempo(v);
  const LONG range = p.m_randomRange.m_nValue;
  // The remainder gives 0 to 2 * range, so r starts within -range to range. The tendency shifts it
  // and the next line brings it back: with range 500 and tendency 200, a draw of 400 becomes 600,
  // then 500.
  LONG r = (LONG)(std::rand() % (2 * range + 1)) - range + p.m_tendency.m_nValue;
  r = std::clamp<LONG>(r, -range, range);
  return ClampTempo((LONGLONG)v + r);
}

BOOL CCmdTempoChange::InsertTempo(CTempoBatch& batch, LONG nTick, LONG nTempo) {
  if (batch.Insert(nTick, (DWORD)Randomized(nTempo))) return TRUE;
  AfxMessageBox(IDS_EDIT_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

BOOL CCmdTempoChange::Commit(CTempoBatch& batch) {
  if (batch.Commit()) return TRUE;
  AfxMessageBox(IDS_EDIT_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

// An entry already at Thru + 1 stands. Otherwise nTempo, randomized like the others, is written
// there and holds until the next entry. The INT_MAX test comes first because Thru + 1 would
// overflow.
BOOL CCmdTempoChange::KeepTempoAfter(LONG nTempo) {
  if (m_nThru >= INT_MAX) return TRUE;  // nothing lies after the range
  const LONG after = m_nThru + 1;
  if (m_pTempoMap->GetEntry(m_pTempoMap->FindIndex(after))->nTick == after) return TRUE;
  if (m_pTempoMap->Insert(CTempoEntry{after, (DWORD)Randomized(nTempo), 0})) return TRUE;
  AfxMessageBox(IDS_EDIT_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

void CCmdTempoChange::RemoveRange() { m_pTempoMap->CutRange(nullptr, m_nFrom, m_nThru, FALSE, nullptr); }

BOOL CCmdTempoChange::SingleTempo(LONG nTempo) {
  CWaitCursor wait;
  if (!KeepTempoAfter(nTempo)) return FALSE;
  RemoveRange();
  CTempoBatch batch(m_pTempoMap);
  return InsertTempo(batch, m_nFrom, nTempo) && Commit(batch);
}

BOOL CCmdTempoChange::Ramp() {
  CCmdTempoChangeProps& p = Props();
  const LONG start = p.m_startTempo.m_nValue, end = p.m_endTempo.m_nValue;
  // Equal tempos or a range of one tick leave no slope to step along, so a single entry does.
  if (start == end || m_nFrom == m_nThru) return SingleTempo(start);
  RemoveRange();
  if (!KeepTempoAfter(end)) return FALSE;
  const LONG step = end < start ? -p.m_step.m_nValue : p.m_step.m_nValue;
  const LONGLONG span = (LONGLONG)m_nThru - m_nFrom, density = p.m_density.m_nValue;
  CTempoBatch batch(m_pTempoMap);
  LONGLONG cur = start, prev = m_nFrom;
  for (;;) {
    // The tick follows the tempo's progress: over 1920 ticks from 12000 to 12600 by 100, 12100
    // falls 320 ticks in. A density of 480 then moves it to 480, since density is the least gap in
    // ticks between steps.
    LONGLONG pos = m_nFrom + MulDiv64(span, cur - start, (LONGLONG)end - start);
    if (cur != start && pos - prev < density) pos = prev + density;
    // When several steps truncate to the same tick only the first is written, except that the
    // start and end tempos are written regardless.
    if ((pos != prev || cur == start || cur == end) && pos <= m_nThru && !InsertTempo(batch, (LONG)pos, (LONG)cur))
      return FALSE;
    cur += step;
    prev = pos;
    // Position alone ends the loop: once cur is past the end tempo, the same formula carries pos
    // beyond Thru.
    if (pos > m_nThru) break;
  }
  return Commit(batch);
}

BOOL CCmdTempoChange::GradualSteps(LONG nFrom, LONG nTo) {
  RemoveRange();
  if (!KeepTempoAfter(nTo)) return FALSE;
  const LONG step = nTo < nFrom ? -100 : 100;
  const LONGLONG span = (LONGLONG)m_nThru - m_nFrom;
  CTempoBatch batch(m_pTempoMap);
  LONGLONG cur = nFrom, prev = m_nFrom;
  for (;;) {
    const LONGLONG pos = m_nFrom + MulDiv64(span, cur - nFrom, (LONGLONG)nTo - nFrom);
    if ((pos != prev || cur == nFrom || cur == nTo) && pos <= m_nThru && !InsertTempo(batch, (LONG)pos, (LONG)cur))
      return FALSE;
    cur += step;
    prev = pos;
    // The tempo test stops the loop once cur has passed nTo, even if truncation keeps pos inside
    // the range. Over 1000 ticks from 12000 to 12250, the entries are 12000 at 0, 12100 at 400 and
    // 12200 at 800.
    if (pos > m_nThru || (step > 0 ? cur > nTo : cur < nTo)) break;
  }
  return Commit(batch);
}

BOOL CCmdTempoChange::GradualCurve(LONG nFrom, LONG nTo) {
  if (!KeepTempoAfter(nTo)) return FALSE;
  // The 35 table values span 34 equal gaps: a range of 3400 ticks puts them 100 apart, so index 6
  // falls 600 ticks in.
  const LONGLONG d = (LONGLONG)((unsigned long)((LONGLONG)m_nThru - m_nFrom) / (kCurveSteps - 1));
  const LONG s = nTo >= nFrom ? 1 : -1;
  CTempoBatch batch(m_pTempoMap);
  LONGLONG prev = m_nFrom;
  for (int i = 0; i < kCurveSteps; i++) {
    const LONGLONG pos = m_nFrom + i * d;
    const LONG tempo = nFrom + s * 100 * kCurve[i];
    if ((pos != prev || tempo == nFrom || tempo == nTo) && pos <= m_nThru && !InsertTempo(batch, (LONG)pos, tempo))
      return FALSE;
    prev = pos;
    if (pos > m_nThru || (s > 0 ? tempo > nTo : tempo < nTo)) break;
  }
  return Commit(batch);
}

BOOL CCmdTempoChange::ScaleToSelection() {
  const CCmdTempoChangeProps& p = Props();
  // FitsTo is a length counted from From, while the other choice is an absolute tick. From 1920
  // with a length of 960 ends at 2880.
  const LONGLONG newEnd = p.m_scaleMethod.GetInt() == CCmdTempoChangeProps::FitsTo
                              ? (LONGLONG)m_nFrom + p.m_fitsTo.m_nValue
                              : (LONGLONG)p.m_endsAt.m_nValue;
  return ScaleTemposToFit(m_pTempoMap, m_nFrom, m_nThru, (LONG)std::min<LONGLONG>(newEnd, INT_MAX));
}

BOOL CCmdTempoChange::ChangeEach(LONG nAmount, BOOL bPercent) {
  // The first entry is the one in force at From, so it may begin before the range; it is changed
  // as a whole.
  const int first = m_pTempoMap->FindIndex(m_nFrom), last = m_pTempoMap->FindIndex(m_nThru);
  auto changed = [&](LONGLONG t) { return t + (bPercent ? t * nAmount / 100 : (LONGLONG)nAmount); };
  // All results are checked before any is written, so a refusal leaves the map untouched. By 10
  // percent, 12000 becomes 13200.
  for (int i = first; i <= last; i++)
    if (!IsEditTempo(changed(m_pTempoMap->GetEntry(i)->nTempo))) {
      AfxMessageBox(IDS_TEMPO_OUT_OF_RANGE, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
  for (int i = first; i <= last; i++) {
    CTempoEntry e = *m_pTempoMap->GetEntry(i);
    e.nTempo = (DWORD)Randomized((LONG)changed(e.nTempo));
    m_pTempoMap->SetEntry(i, e, FALSE);
  }
  // Elapsed times depend on the tempos before them, so they are worked out once, after the last
  // entry is set.
  m_pTempoMap->RecalcElapsed(0);
  return TRUE;
}

void CCmdTempoChange::RemoveRedundant() {
  const int first = m_pTempoMap->FindIndex(m_nFrom), last = m_pTempoMap->FindIndex(m_nThru);
  if (last <= first) return;
  std::vector<CTempoEntry> kept;
  for (int i = 0; i < m_pTempoMap->GetCount(); i++) {
    const CTempoEntry& e = *m_pTempoMap->GetEntry(i);
    // Entry first is kept in every case, so kept is not empty here. Tempos 12000, 12000, 12100,
    // 12000 become 12000, 12100, 12000: only neighbours that repeat are dropped.
    if (i > first && i <= last && e.nTempo == kept.back().nTempo) continue;
    kept.push_back(e);
  }
  if ((int)kept.size() == m_pTempoMap->GetCount() || !m_pTempoMap->SetCount((int)kept.size())) return;
  for (int i = 0; i < (int)kept.size(); i++) m_pTempoMap->SetEntry(i, kept[(size_t)i], FALSE);
  m_pTempoMap->RecalcElapsed(0);
}

BOOL CCmdTempoChange::Body(CTrkEvtSelection* pDupSel) {
  CCmdTempoChangeProps& p = Props();
  CAudAdviseScope scope(pDupSel, p.m_bStretchAudio.m_bValue);
  CSeq* seq = pDupSel->GetSeq();
  m_pTempoMap = seq ? seq->GetTempoMap() : nullptr;
  if (!m_pTempoMap || m_pTempoMap->GetCount() < 1) return FALSE;
  m_nFrom = CCmdTempoChangeProps::From().m_nValue;
  m_nThru = CCmdTempoChangeProps::Thru().m_nValue;
  BOOL bOk = FALSE;
  switch (p.m_method.GetInt()) {
    case CCmdTempoChangeProps::TempoRange:
      // Locked tempos are read here because Ramp removes the range's entries before it writes.
      if (p.m_bLockStart.m_bValue) p.m_startTempo.m_nValue = TempoAt(m_nFrom);
      if (p.m_bLockEnd.m_bValue) p.m_endTempo.m_nValue = TempoAt(m_nThru);
      bOk = Ramp();
      break;
    case CCmdTempoChangeProps::SetTempo: bOk = SingleTempo(p.m_setTempo.m_nValue); break;
    case CCmdTempoChangeProps::ChangeGradually: {
      if (p.m_bLockGradualFrom.m_bValue) p.m_gradualFrom.m_nValue = TempoAt(m_nFrom);
      if (p.m_bLockGradualTo.m_bValue) p.m_gradualTo.m_nValue = TempoAt(m_nThru);
      const LONG from = p.m_gradualFrom.m_nValue, to = p.m_gradualTo.m_nValue;
      if (from != to && m_nFrom != m_nThru)
        bOk = p.m_curve.m_nValue == CCmdTempoChangeProps::CurveTable ? GradualCurve(from, to) : GradualSteps(from, to);
      else
        bOk = SingleTempo(from);
      break;
    }
    case CCmdTempoChangeProps::ScaleToSelection: bOk = ScaleToSelection(); break;
    case CCmdTempoChangeProps::ChangeBy: bOk = ChangeEach(p.m_changeBy.m_nValue, FALSE); break;
    case CCmdTempoChangeProps::ScaleBy: bOk = ChangeEach(p.m_scaleBy.m_nValue, TRUE); break;
    default: return FALSE;
  }
  if (p.m_bDeleteRedundant.m_bValue) RemoveRedundant();
  return bOk;
}
