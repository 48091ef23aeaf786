/*
 * Deletes the matching events in a time range and writes a linear run of values there, on one
 * channel. The dialog and the script form both fill the shared block from Block and then run the
 * command. Prepare must come before Body: it copies the block into members through TakeValues and
 * puts the tracks and clips to be changed into the snapshot, creating them where there are none.
 * Body then calls WriteRamp for each track through OnTrack. With no track in the selection,
 * Prepare calls WriteRamp itself.
 */
#include "CCmdInsertControllers.h"

#include <algorithm>
#include <vector>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CBaseDocument.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CSeq.h"
#include "CSeriesOfControllersDlg.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "ISongDocument.h"
#include "MacroRecord.h"
#include "ScriptForms.h"

namespace {
// The track numbers a selection holds (selected whole or by events).
class CTrackList : public IForEachTrack {
 public:
  int OnTrack(CTrkEvtSelection*, CTrack* t) override {
    numbers.push_back(t->m_nNumber);
    return FOREACH_NEXT;
  }
  std::vector<int> numbers;
};
}  // namespace

CCmdInsertControllers::Values::Values()
    : from(0, 0, INT_MAX), thru(0, 0, INT_MAX), number(7), channel(1, 1, 16), begin(0, -8192, 8191), end(0, -8192, 8191),
      kind(Controller, 0, 3) {}

CCmdInsertControllers::Values& CCmdInsertControllers::Block() {
  static Values s_values;
  return s_values;
}

CCmdInsertControllers::CCmdInsertControllers() {}

BOOL CCmdInsertControllers::Execute(CTrkEvtSelection* pSel) {
  Values& v = Block();
  v.from.m_nValue = pSel->GetFrom();
  v.thru.m_nValue = pSel->GetThru();
  v.channel.m_nValue = 1;
  v.begin.m_nValue = v.end.m_nValue = 0;
  v.begin.SetRange(-8192, 8191);
  v.end.SetRange(-8192, 8191);
  CSeriesOfControllersDlg dlg(&v.from, &v.thru, &v.number, &v.channel, &v.begin, &v.end, &v.kind, pSel);
  if (dlg.DoModal() != IDOK) return FALSE;
  // The wider range admits wheel values from -8192 as well as RPN and NRPN values up to 16383;
  // TakeValues later narrows it to the chosen kind.
  v.begin.SetRange(-8192, 16383);
  v.end.SetRange(-8192, 16383);
  // The recorded arguments carry no kind, and a script starts from Controller, so another kind
  // would play back wrongly.
  if (v.kind.GetInt() == Controller)
    MacroRecordCommand(pSel->GetSeq(), GetKslName(), &v.from, &v.thru, &v.number, &v.channel, &v.begin, &v.end, nullptr);
  return Do(pSel);
}

KslValue* CCmdInsertControllers::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens,
                                                   char** ppTokens, KslContext* pCtx) {
  Values& v = Block();
  // The kind is the last, optional argument. Setting it first keeps a six-argument script from
  // using the kind an earlier run left in the shared block.
  v.kind.m_int.m_nValue = Controller;
  v.begin.SetRange(-8192, 16383);
  v.end.SetRange(-8192, 16383);
  CProperty* props[] = {&v.from, &v.thru, &v.number, &v.channel, &v.begin, &v.end, &v.kind};
  return RunScriptForm(this, props, {6, 7}, pResult, pSel, nTokens, ppTokens, pCtx);
}

void CCmdInsertControllers::TakeValues() {
  const Values& v = Block();
  m_nKind = v.kind.GetInt();
  // The block counts channels from 1 to 16, events from 0 to 15.
  m_nChannel = std::clamp(v.channel.m_nValue, 1, 16) - 1;
  m_lFrom = v.from.m_nValue;
  // An end before the start collapses to the start, which WriteRamp treats as a single event.
  m_lThru = std::max(v.thru.m_nValue, v.from.m_nValue);
  int lo = 0, hi = 127;
  if (m_nKind == Rpn || m_nKind == Nrpn) hi = 16383;
  if (m_nKind == PitchWheel) {
    lo = -8192;
    hi = 8191;
  }
  m_nNumber = std::clamp(v.number.m_nValue, 0, m_nKind == Controller ? 127 : 16383);
  m_nBegin = std::clamp(v.begin.m_nValue, lo, hi);
  m_nEnd = std::clamp(v.end.m_nValue, lo, hi);
  // For example -8192 becomes 0, 0 becomes 8192 and 8191 becomes 16383.
  if (m_nKind == PitchWheel) {
    // The wheel's values are stored from 0 (centre 8192).
    m_nBegin += 8192;
    m_nEnd += 8192;
  }
}

BOOL CCmdInsertControllers::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  TakeValues();
  m_bFailed = FALSE;
  m_nPreparedTrack = kTrackNone;
  // The kind indexes a four-entry table in WriteRamp, so another value must stop here.
  if (m_nKind < PitchWheel || m_nKind > Nrpn) return FALSE;
  CSeq* song = pSel->GetSeq();
  CTrackList list;
  pSel->ForEachTrack(&list);
  std::vector<int> numbers = list.numbers;
  const BOOL bNoTracks = numbers.empty();
  if (bNoTracks) {
    auto* doc = dynamic_cast<CBaseDocument*>(pSel->GetDoc());
    numbers.push_back(doc ? doc->GetCurrentTrack() : 0);
  }
  for (int n : numbers) {
    CTrack* live = song->GetTrack(n);
    CTrack* copy = nullptr;
    if (!live) {
      copy = CTrack::Create(pSnapshot->GetShadowSeq(), n);
      if (!copy || !pSnapshot->AddCreatedTrack(copy)) return FALSE;
    } else if (live->GetClipCount() == 0) {
      if (!pSnapshot->DupeTrack(n, &copy)) return FALSE;
    } else {
      // Every clip is duplicated, because WriteRamp may remove old events from any of them.
      for (int c = 0; c < live->GetClipCount(); c++)
        if (!pSnapshot->DupeStreamAndLinks(live->GetClip(c), nullptr)) return FALSE;
      copy = pSnapshot->GetShadowSeq()->GetTrack(n);
    }
    // WriteRamp fails on a track where FindClipAt gives no clip, so an empty track gets one first.
    if (copy && copy->GetClipCount() == 0) {
      CStream* c = CStream::Create(copy, 0, TRUE);
      if (!c || !pSnapshot->AddCreatedStream(c)) return FALSE;
    }
    // Without selected tracks the body finds none: the ramp goes in now.
    if (bNoTracks && (!copy || !WriteRamp(copy))) return FALSE;
  }
  return TRUE;
}

// OnTrack's flag makes a stopped walk count as a failure, whatever ForEachTrack returns for it.
BOOL CCmdInsertControllers::Body(CTrkEvtSelection* pSel) { return pSel->ForEachTrack(this) && !m_bFailed; }

int CCmdInsertControllers::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  if (WriteRamp(pTrack)) return FOREACH_NEXT;
  m_bFailed = TRUE;
  return FOREACH_STOP;
}

BOOL CCmdInsertControllers::WriteRamp(CTrack* pTrack) {
  static const int kKinds[4] = {CEvent::Wheel, CEvent::Control, CEvent::RPN, CEvent::NRPN};
  const int type = kKinds[m_nKind];
  // The events of this kind in the range go first.
  for (int c = 0; c < pTrack->GetClipCount(); c++) {
    CStream* clip = pTrack->GetClip(c);
    // Going backwards keeps the indexes still to be visited valid after a removal.
    for (int i = clip->GetEventCount() - 1; i >= 0; i--) {
      const CEvent* r = clip->GetEventRef(i);
      if (r->GetType() != type || r->GetChannel() != m_nChannel) continue;
      // Wheel events are matched without a number; the other kinds must also carry the chosen one.
      if (type != CEvent::Wheel && r->GetCtrlNum() != m_nNumber) continue;
      const LONG t = clip->GetEventTime(i);
      if (t >= m_lFrom && t <= m_lThru && !clip->RemoveEvents(i, 1)) return FALSE;
    }
  }
  // The clip found at the start time takes the whole run, later times included.
  CStream* target = pTrack->FindClipAt(m_lFrom);
  if (!target) return FALSE;
  auto insert = [&](LONG t, int value) {
    if (t > CEvent::MaxTime) {
      AfxMessageBox("The series would place events later than the latest time a clip can hold.",
                    MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    CEvent e;
    if (type == CEvent::Wheel) {
      e.Init(type | m_nChannel, (DWORD)t);
      e.SetValue14(value);
    } else {
      e.InitChannel(type | m_nChannel, m_nNumber, value);
      e.SetTime((DWORD)t);
    }
    // Inserting after events of the same time keeps the clip in time order.
    if (target->InsertEvent(target->FindFirstAfter(t), e)) return TRUE;
    AfxMessageBox("Out of memory.", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  };
  // A flat run or a zero-length range needs one event, with the end value. This also keeps the
  // division below from dividing by zero.
  if (m_nBegin == m_nEnd || m_lFrom == m_lThru) return insert(m_lFrom, m_nEnd);
  const int step = m_nEnd > m_nBegin ? 1 : -1;
  LONG last = -1;
  for (int v = m_nBegin;; v += step) {
    // From 0 to 960 with values 0 to 127, value 1 falls on tick 7 (960 / 127), value 2 on 15 and
    // value 127 on 960. In a falling run both differences are negative, so times still rise. The
    // product is taken in 64 bits because it can exceed a LONG.
    const LONG t = (LONG)(m_lFrom + (LONGLONG)(m_lThru - m_lFrom) * (v - m_nBegin) / (m_nEnd - m_nBegin));
    // When values outnumber ticks, the first value to reach a tick is kept: 0 to 127 over 10 ticks
    // writes 0 at tick 0, skips 1 to 12 and writes 13 at tick 1.
    if (t != last || v == m_nBegin || v == m_nEnd) {
      if (!insert(t, v)) return FALSE;
      last = t;
    }
    if (v == m_nEnd) break;
  }
  return TRUE;
}
