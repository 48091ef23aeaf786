/*
 * Turns the engine's pulse points into tempo entries and Clipboard notes. Analyse fills m_pulses
 * and notes the values it used; IsAnalysed compares them with the current ones, so Body can reuse
 * an audition's result. Execute resets those marks, runs the sheet and afterwards shows the
 * message Body may have left in m_nPendingMessage. Tempos go into the shadow song's map, which
 * Prepare had duplicated, while notes go straight to the global clipboard song.
 */
#include "CCmdAudExtractTiming.h"

#include <algorithm>
#include <cmath>

#include "AudError.h"
#include "CAudFx.h"
#include "CAudTrack.h"
#include "CBaseApp.h"
#include "CClipboardSeq.h"
#include "CDocCommandHooks.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CExtractTimingPropPage.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "EditCmdsRes.h"
#include "ExtractTimingRes.h"
#include "ISongDocument.h"
#include "NoteValues.h"
#include "ReportAudioError.h"
#include "AudioCmdRes.h"

namespace {
// The hint that tells the views the tempo map changed.
constexpr int kHintTempoMap = 2;
// In hundredths, so 8 to 250 quarter notes per minute, both ends included.
constexpr LONG kLowestTempo = 800, kHighestTempo = 25000;

void ShowMessage(UINT nId) {
  if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(nId, 0);
}
}  // namespace

// This order is shared with GetOldPresetTable and with the indexes in TakeOldPresetValue; a value
// that moves here must move there too.
CProperty* CExtractTimingProps::At(int i) {
  CProperty* all[Count] = {&m_trigger, &m_minLength, &m_bSteady,  &m_pulseValue, &m_bToNotes,
                           &m_note,    &m_bTempos,   &m_velMode, &m_velocity};
  return i >= 0 && i < Count ? all[i] : nullptr;
}

void CExtractTimingProps::TakeStock() {
  const AudPulseParams* p = AudGetStockPulse(0);
  if (!p) return;
  m_trigger.m_nValue = p->nTriggerLevel;
  m_minLength.m_nValue = std::max<LONG>(p->nMinLength, 1);
}

BOOL CCmdAudExtractTiming::s_bStockTaken = FALSE;

// -1 lies outside the minimum length's range of 1 to 32767, so IsAnalysed stays FALSE before the
// first analysis even when the trigger is -1 dB.
CCmdAudExtractTiming::CCmdAudExtractTiming()
    : m_bSteadyFound(FALSE),
      m_bNotesMade(FALSE),
      m_nPendingMessage(0),
      m_lAnalysedTrigger(-1),
      m_lAnalysedMinLength(-1),
      m_bAnalysedSteady(FALSE),
      m_pDoc(nullptr) {}

CCmdAudExtractTiming::~CCmdAudExtractTiming() {}

GUID CCmdAudExtractTiming::GetPresetClassId() {
  GUID g;
  GuidFromString("{93CDCBC3-FBF9-11CF-953F-00AA00A76449}", &g);
  return g;
}

CExtractTimingProps& CCmdAudExtractTiming::Props() {
  static CExtractTimingProps s_props;
  return s_props;
}

int CCmdAudExtractTiming::GetScriptProperties(CProperty** ppOut, int nMax) {
  int n = 0;
  for (; n < CExtractTimingProps::Count && n < nMax; n++) ppOut[n] = Props().At(n);
  return n;
}

int CCmdAudExtractTiming::GetOldPresetTable(CAudPresetRecord* pOut, int nMax) {
  if (nMax < CExtractTimingProps::Count) return 0;
  pOut[0] = {1211, 1, 0, 0, 100};
  pOut[1] = {1212, 1, 0, 0, 32767};
  pOut[2] = {1213, 17, 0, 0, 0};
  pOut[3] = {1216, 21, 2, 0, 10};
  pOut[4] = {1217, 17, 1, 0, 0};
  pOut[5] = {1218, 5, 42, 0, 127};
  pOut[6] = {1214, 17, 0, 0, 0};
  pOut[7] = {1219, 18, 0, 0, 1};
  pOut[8] = {1221, 1, 127, 1, 127};
  return CExtractTimingProps::Count;
}

// The record's own minimum and maximum are not consulted, so the limits are applied here, on a
// copy. An old minimum length of 0 becomes 1, the lowest the typed value allows.
BOOL CCmdAudExtractTiming::TakeOldPresetValue(int nIndex, const CAudPresetRecord& rec, CProperty* pValue) {
  CAudPresetRecord r = rec;
  if (nIndex == 0) r.nValue = CExtractTimingPropPage::TriggerToDb(rec.nValue);
  if (nIndex == 1) r.nValue = std::max(rec.nValue, 1);
  if (nIndex == 5) r.nValue = std::clamp(rec.nValue, 0, 127);
  if (nIndex == 8) r.nValue = std::clamp(rec.nValue, 1, 127);
  return CCmdAudBase::TakeOldPresetValue(nIndex, r, pValue);
}

// ---------------------------------------------------------------- rules

void CCmdAudExtractTiming::SortPulses(std::vector<CPulse>& pulses) {
  // Only positions are compared, so pulses at the same position keep the engine's order.
  std::stable_sort(pulses.begin(), pulses.end(), [](const CPulse& a, const CPulse& b) { return a.first < b.first; });
}

// Tries pairs of pulses as the first two beats and follows each period to the end. With pulses at
// 0, 100, 130, 200 and 300 the smallest gap is 30, so t is 15; the pair 0 and 100 predicts 200 and
// then 300, both found, and 130 is dropped. When no pair works the pulses are left untouched.
BOOL CCmdAudExtractTiming::FindSteadyBeat(std::vector<CPulse>& pulses) {
  const size_t n = pulses.size();
  if (n < 3) return FALSE;
  std::vector<LONG> p(n);
  for (size_t i = 0; i < n; i++) p[i] = pulses[i].first;
  const LONGLONG half = ((LONGLONG)p[n - 1] - p[0]) / 2;
  LONGLONG g = -1;
  for (size_t i = 1; i < n; i++)
    if (g < 0 || (LONGLONG)p[i] - p[i - 1] < g) g = (LONGLONG)p[i] - p[i - 1];
  const LONGLONG t = g / 2;
  for (size_t i = 0; i < n && p[i] <= p[0] + half; i++) {
    for (size_t j = i + 1; j < n; j++) {
      LONGLONG q = (LONGLONG)p[j] - p[i];
      // The positions are sorted, so a later j could only give a longer period.
      if (q > half) break;
      // Each expected pulse is the first after e - t, found by bisection; a
      // trial fails on a pulse beyond e + t and succeeds at the last pulse.
      LONGLONG e = p[j] + q;
      size_t k = j + 1;
      int matches = 0;
      bool failed = false;
      while (k < n) {
        const auto at = std::upper_bound(p.begin() + (std::ptrdiff_t)k, p.end(), e - t,
                                         [](LONGLONG v, LONG x) { return v < (LONGLONG)x; });
        if (at == p.end()) break;
        if (*at > e + t) {
          failed = true;
          break;
        }
        // The period takes up each error and so follows a drifting tempo: with 200 expected at
        // period 100, a pulse at 204 makes the period 104 and the next expected position 308.
        q += *at - e;
        e = *at + q;
        matches++;
        k = (size_t)(at - p.begin()) + 1;
      }
      // A period that met no further pulse proves nothing, so a beat needs at least three pulses.
      if (failed || matches == 0) continue;
      // The beat: from pulse i, each pulse strictly within t of where the
      // last kept one plus the period puts it.
      std::vector<CPulse> kept;
      // This pass uses the period as the trial left it, not the first distance, and starts afresh
      // from each kept pulse.
      LONGLONG expected = p[i];
      for (size_t m = i; m < n; m++) {
        if (std::llabs((LONGLONG)p[m] - expected) < t || m == i) {
          kept.push_back(pulses[m]);
          expected = p[m] + q;
        }
      }
      pulses.swap(kept);
      return TRUE;
    }
  }
  return FALSE;
}

// At 44100 Hz, 22050 samples per quarter note (divisor 4) give 44100 * 24000 / 88200 = 12000,
// which is 120 per minute. The product needs 64 bits. The 0 for an empty interval falls below
// kLowestTempo, so InsertTempos would refuse it.
LONG CCmdAudExtractTiming::PulseTempo(LONG lRate, LONG lSamples, int nDivisor) {
  if (lSamples <= 0 || nDivisor <= 0) return 0;
  return (LONG)std::min<LONGLONG>((LONGLONG)lRate * 24000 / ((LONGLONG)nDivisor * lSamples), 0x7FFFFFFF);
}

int CCmdAudExtractTiming::PulseVelocity(LONG lLevel, LONG lLargest) {
  if (lLargest <= 0) return 127;
  // A level of 16384 against a largest of 32767 gives 63. The floor of 1 matters because a MIDI
  // note-on with velocity 0 means note off.
  return (int)std::clamp<LONGLONG>((LONGLONG)127 * lLevel / lLargest, 1, 127);
}

BOOL CCmdAudExtractTiming::InsertTempos(CTempoMap* pMap, const std::vector<CPulse>& pulses, LONG lRate,
                                        LONG lMinDistance, LONG lFirstTick, LONG lPulseTicks, int nDivisor,
                                        UINT* pnMessage) {
  LONG last = -1;
  for (size_t i = 1; i < pulses.size(); i++) {
    const LONG d = pulses[i].first - pulses[i - 1].first;
    // A skipped interval still uses up its pulse length, since the tick below is counted from i:
    // with 480 ticks per pulse, the third interval starts 960 ticks after lFirstTick whether or
    // not the second was skipped.
    if (d < lMinDistance) continue;
    const LONG tempo = PulseTempo(lRate, d, nDivisor);
    if (tempo < kLowestTempo || tempo > kHighestTempo) {
      *pnMessage = IDS_TEMPO_OUT_OF_RANGE;
      return FALSE;
    }
    // After 12004 was inserted, 12009 is skipped (both 1200) and 12010 goes in. The comparison is
    // with the last inserted tempo, so small steps in one direction still add up to a change.
    if (last >= 0 && tempo / 10 == last / 10) continue;
    CTempoEntry entry{(LONG)(lFirstTick + (LONGLONG)(i - 1) * lPulseTicks), (DWORD)tempo, 0};
    if (!pMap->Insert(entry)) {
      *pnMessage = IDS_AUDERR_NO_MEMORY;
      return FALSE;
    }
    last = tempo;
  }
  pMap->RecalcElapsed(0);
  return TRUE;
}

// ---------------------------------------------------------------- the run

BOOL CCmdAudExtractTiming::IsAnalysed() const {
  const CExtractTimingProps& p = Props();
  return m_lAnalysedTrigger == p.m_trigger.m_nValue && m_lAnalysedMinLength == p.m_minLength.m_nValue &&
         m_bAnalysedSteady == p.m_bSteady.m_bValue;
}

BOOL CCmdAudExtractTiming::Analyse(CTrkEvtSelection* pSel) {
  const CExtractTimingProps& p = Props();
  m_pulses.clear();
  m_bSteadyFound = FALSE;
  CAudTrack track;
  BOOL ok = BeginScratch(pSel, &track);
  if (ok && track.GetLength() > 0) {
    CSeq* seq = pSel->GetSeq();
    const AudPulseParams params{p.m_trigger.m_nValue, p.m_minLength.m_nValue};
    CAudFxFindPulse fx(seq ? seq->GetSampleRate() : 0, &params);
    // The range comes from the selection, not from m_lFrom and m_lThru, because an audition
    // analyses while the sheet is open, before Do.
    ok = fx.Apply(&track, 1, pSel->GetFromSample(), pSel->GetThruSample());
    if (ok) {
      const std::vector<LONG>& points = fx.GetPulsePoints();
      // The points come as position and level in turn.
      for (size_t i = 0; i + 1 < points.size(); i += 2) m_pulses.push_back({points[i], points[i + 1]});
    }
  }
  EndScratch();
  if (!ok) {
    m_pulses.clear();
    return FALSE;
  }
  SortPulses(m_pulses);
  if (p.m_bSteady.m_bValue && !m_pulses.empty()) {
    // Without a steady beat all pulses stay and the run goes on with them.
    m_bSteadyFound = FindSteadyBeat(m_pulses);
    if (!m_bSteadyFound) ShowMessage(IDS_TIMING_NO_STEADY_BEAT);
  }
  // Noted even when no pulse or no steady beat was found, so the same values are not analysed, nor
  // the message shown, a second time.
  m_lAnalysedTrigger = p.m_trigger.m_nValue;
  m_lAnalysedMinLength = p.m_minLength.m_nValue;
  m_bAnalysedSteady = p.m_bSteady.m_bValue;
  return TRUE;
}

BOOL CCmdAudExtractTiming::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  m_pDoc = pSel->GetDoc();
  // Nothing to analyse: done without a dialog.
  {
    CAudTrack track;
    const BOOL ok = BeginScratch(pSel, &track);
    const BOOL any = track.GetLength() > 0;
    EndScratch();
    if (!ok) return FALSE;
    if (!any) return TRUE;
  }
  CExtractTimingProps& p = Props();
  // Later runs open with the values the user last left.
  if (!s_bStockTaken) {
    p.TakeStock();
    s_bStockTaken = TRUE;
  }
  m_pulses.clear();
  // IsAnalysed compares values, not selections, so pulses from an earlier selection would
  // otherwise pass as current.
  m_lAnalysedTrigger = m_lAnalysedMinLength = -1;
  CExtractTimingPropPage page(&p);
  m_nPendingMessage = 0;
  m_pSheetSel = pSel;
  const BOOL ok = ExecuteWithPage(pSel, &page, RecordAfterSuccess);
  m_pSheetSel = nullptr;
  // The audition's markers go with the sheet.
  if (CDocCommandHooks::Get().showAudioPulses) CDocCommandHooks::Get().showAudioPulses(nullptr);
  // Tells Cancel, which shows nothing, from a Do that failed.
  if (!m_bSheetOk) return FALSE;
  if (ok) {
    TellTempoViews();
    if (p.m_bToNotes.m_bValue) ShowMessage(m_bNotesMade ? IDS_TIMING_ON_CLIPBOARD : IDS_TIMING_NO_PULSES);
  } else if (m_nPendingMessage) {
    ShowMessage(m_nPendingMessage);
  } else if (IsAnalysed()) {
    ReportAudioError();
  }
  return ok;
}

BOOL CCmdAudExtractTiming::CanAudition() {
  const CDocCommandHooks& hooks = CDocCommandHooks::Get();
  return m_pSheetSel && !m_bWasPlaying && hooks.audioViewActive && hooks.showAudioPulses && hooks.audioViewActive();
}

BOOL CCmdAudExtractTiming::Audition(IAuditionDone*, IAuditionDone*, ISongDocument*) {
  // FALSE in every case: nothing plays, so the sheet's button comes back at once.
  if (!CanAudition()) return FALSE;
  if (!IsAnalysed() && !Analyse(m_pSheetSel)) return FALSE;
  CDocCommandHooks::Get().showAudioPulses(&m_pulses);
  return FALSE;
}

BOOL CCmdAudExtractTiming::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  if (!CCmdAudBase::Prepare(pSel, pSnapshot)) return FALSE;
  // A run that did not come through Execute has no document yet, and MakeNotes, Undo and Redo use
  // it later.
  if (!m_pDoc) m_pDoc = pSel->GetDoc();
  // The tempo edits need a map of their own, so without a snapshot the command does not run.
  return pSnapshot && pSnapshot->DupeTempoMap();
}

BOOL CCmdAudExtractTiming::Body(CTrkEvtSelection* pDupSel) {
  m_bNotesMade = FALSE;
  // A run from a script analyses here, with the script's values.
  if (!IsAnalysed() && !Analyse(pDupSel)) return FALSE;
  if (m_pulses.size() < 2) {
    // One pulse: nothing to time, but with conversion on it is said so.
    return TRUE;
  }
  const CExtractTimingProps& p = Props();
  CSeq* shadow = pDupSel->GetSeq();
  if (!shadow) return FALSE;
  // Replaces the map the base Prepare took, so that the tempos land in the shadow song's copy.
  m_pTempoMap = shadow->GetTempoMap();
  const LONG from = pDupSel->GetFrom(), thru = pDupSel->GetThru();
  const LONG rate = shadow->GetSampleRate();
  // Milliseconds to samples: 20 ms at 44100 Hz is 882.
  const LONG minDistance = (LONG)((LONGLONG)rate * p.m_minLength.m_nValue / 1000);
  if (p.m_bTempos.m_bValue) {
    const int divisor = std::max(GetNoteValueDivisor(p.m_pulseValue.m_nValue), 1);
    const LONG pulseTicks = NoteValueTicks(shadow->m_nTimebase, divisor);
    if (!InsertTempos(m_pTempoMap, m_pulses, rate, minDistance, from, pulseTicks, divisor, &m_nPendingMessage))
      return FALSE;
  }
  // Comes after the tempos because the notes' ticks are converted through the shadow song, whose
  // map then holds the new entries.
  if (p.m_bToNotes.m_bValue && !MakeNotes(shadow, minDistance, from, thru)) return FALSE;
  return TRUE;
}

BOOL CCmdAudExtractTiming::MakeNotes(CSeq* pShadow, LONG lMinDistance, LONG lFirstTick, LONG lThruTick) {
  const CExtractTimingProps& p = Props();
  LONG largest = 0;
  for (const CPulse& q : m_pulses) largest = std::max(largest, q.second);
  // The notes are made first; the Clipboard takes them only when all were.
  ISongDocument* doc = m_pDoc;
  CSeq* live = doc ? doc->GetSeq() : pShadow;
  std::vector<CEvent> notes;
  // The last pulse's note lasts to the range's end in the audio's time.
  const LONG thruSample = m_lThru;
  for (size_t i = 0; i < m_pulses.size(); i++) {
    const LONG pos = m_pulses[i].first;
    const LONG next = i + 1 < m_pulses.size() ? m_pulses[i + 1].first : thruSample;
    // A pulse too close to the next one gets no note, and the note before it is not lengthened.
    if (next - pos < lMinDistance) continue;
    const LONG t = SeqSamplesToTicks(pShadow, pos) - lFirstTick;
    const LONG t2 = SeqSamplesToTicks(pShadow, next) - lFirstTick;
    // One tick short, so a note ends before the next begins: 0 to 480 gives 479.
    LONG dur = t2 - t - 1;
    if (dur <= 0) dur = 1;
    CEvent e;
    e.Init(CEvent::Note, (DWORD)std::max<LONG>(t, 0));
    e.SetKey(p.m_note.m_nValue);
    e.SetVelocity(p.m_velMode.m_nValue == 1 ? p.m_velocity.m_nValue : PulseVelocity(m_pulses[i].second, largest));
    // The duration is a WORD; the cap keeps a longer note from wrapping round to a short one.
    e.SetNoteDuration((WORD)std::min<LONG>(dur, 65535));
    notes.push_back(e);
  }
  // The Clipboard keeps its contents, and m_bNotesMade stays FALSE so that Execute can say no
  // notes were made.
  if (notes.empty()) return TRUE;
  g_ClipboardSeq.Clear();
  CStream* clip = nullptr;
  if (g_ClipboardSeq.Create(live)) {
    g_ClipboardSeq.m_nLength = lThruTick - lFirstTick + 1;
    CTrack* track = CTrack::Create(g_ClipboardSeq.m_pSeq, 0);
    clip = track ? CStream::Create(track, 0, TRUE) : nullptr;
  }
  BOOL ok = clip != nullptr;
  for (size_t i = 0; ok && i < notes.size(); i++) ok = clip->InsertEvent(clip->GetEventCount(), notes[i]);
  // A partly filled clip is not left behind, but the Clipboard's former contents are already gone.
  if (!ok) {
    g_ClipboardSeq.Clear();
    m_nPendingMessage = IDS_AUDERR_NO_MEMORY;
    return FALSE;
  }
  clip->SortEvents();
  g_ClipboardSeq.NoteChanged();
  m_bNotesMade = TRUE;
  return TRUE;
}

void CCmdAudExtractTiming::TellTempoViews() {
  if (m_pDoc && Props().m_bTempos.m_bValue) m_pDoc->NotifyViews(nullptr, kHintTempoMap, -1);
}

// The views are told whatever m_bTempos now says: the typed values are shared by all runs and may
// have changed since this one.
BOOL CCmdAudExtractTiming::Undo() {
  if (!CCmdAud::Undo()) return FALSE;
  if (m_pDoc) m_pDoc->NotifyViews(nullptr, kHintTempoMap, -1);
  return TRUE;
}

BOOL CCmdAudExtractTiming::Redo() {
  if (!CCmdAud::Redo()) return FALSE;
  if (m_pDoc) m_pDoc->NotifyViews(nullptr, kHintTempoMap, -1);
  return TRUE;
}
