#include "CCmdAudPitchDetect.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "AudError.h"
#include "AudLibrary.h"
#include "CAudEvent.h"
#include "CBaseApp.h"
#include "CDetectPitchDlg.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "ISongDocument.h"
#include "PitchDetectRes.h"
#include "ReportAudioError.h"

namespace {
double KeyToFreq(int nKey) { return 440.0 * std::pow(2.0, (nKey - 69) / 12.0); }
}  // namespace

void CPitchAdvise::OnPitch(double dPeriod, double dConfidence) {
  if (m_pCommand) m_pCommand->OnCycle(dPeriod, dConfidence);
}

CProperty* CPitchDetectProps::At(int i) {
  CProperty* all[Count] = {&m_low, &m_high, &m_threshold, &m_minDuration, &m_bendRange, &m_bendSpacing,
                           &m_destination};
  return i >= 0 && i < Count ? all[i] : nullptr;
}

BOOL CCmdAudPitchDetect::s_bDestinationChosen = FALSE;

CCmdAudPitchDetect::CCmdAudPitchDetect()
    : m_window{},
      m_nMinDuration(15),
      m_dLowFreq(0),
      m_dHighFreq(0),
      m_dThreshold(0.85),
      m_nBendRange(2),
      m_nBendSpacing(1),
      m_nDestination(0),
      m_pSeq(nullptr),
      m_pDestClip(nullptr),
      m_lPosition(0),
      m_nNote(-1),
      m_lNoteStart(0),
      m_dNoteFreq(0),
      m_nHeldNote(-1),
      m_lHeldStart(0),
      m_lHeldEnd(0),
      m_nLastWheel(0),
      m_lLastWheelTick(0),
      m_bAppendFailed(FALSE),
      m_bFailed(FALSE),
      m_advise(this),
      m_pAudDoc(nullptr) {}

GUID CCmdAudPitchDetect::GetPresetClassId() {
  GUID g;
  GuidFromString("{CA857980-791A-11D0-953F-00AA00A76449}", &g);
  return g;
}

CPitchDetectProps& CCmdAudPitchDetect::Props() {
  static CPitchDetectProps s_props;
  return s_props;
}

int CCmdAudPitchDetect::GetScriptProperties(CProperty** ppOut, int nMax) {
  int n = 0;
  for (; n < CPitchDetectProps::Count && n < nMax; n++) ppOut[n] = Props().At(n);
  return n;
}

int CCmdAudPitchDetect::GetOldPresetTable(CAudPresetRecord* pOut, int nMax) {
  if (nMax < CPitchDetectProps::Count) return 0;
  pOut[0] = {1325, 5, 45, 0, 127};
  pOut[1] = {1326, 5, 93, 0, 127};
  pOut[2] = {1211, 1, 85, 0, 100};
  pOut[3] = {1327, 21, 15, 0, 32767};
  pOut[4] = {1328, 1, 2, 1, 24};
  pOut[5] = {1329, 1, 1, 1, 32767};
  pOut[6] = {1021, 1, 1, 1, 256};
  return CPitchDetectProps::Count;
}

int CCmdAudPitchDetect::ProposeDestination(CSeq* pSeq) {
  for (int i = 0; i < 256; i++) {
    CTrack* t = pSeq ? pSeq->GetTrack(i) : nullptr;
    BOOL empty = TRUE;
    for (int c = 0; t && empty && c < t->GetClipCount(); c++) empty = t->GetClip(c)->GetEventCount() == 0;
    if (empty) return i + 1;
  }
  return 256;
}

void CCmdAudPitchDetect::TakeValues(LONG lSampleRate) {
  const CPitchDetectProps& p = Props();
  m_nMinDuration = p.m_minDuration.m_nValue;
  m_dHighFreq = KeyToFreq(p.m_high.m_nValue);
  m_dLowFreq = KeyToFreq(p.m_low.m_nValue);
  m_dThreshold = p.m_threshold.m_nValue / 100.0;
  m_nBendRange = std::max(p.m_bendRange.m_nValue, 1);
  m_nBendSpacing = p.m_bendSpacing.m_nValue;
  m_nDestination = std::clamp(p.m_destination.m_nValue, 1, 256) - 1;
  m_lSampleRate = lSampleRate;
}

BOOL CCmdAudPitchDetect::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  CPitchDetectProps& p = Props();
  if (!s_bDestinationChosen) {
    p.m_destination.m_nValue = ProposeDestination(pSel->GetSeq());
    s_bDestinationChosen = TRUE;
  }
  CDetectPitchDlg page(&p, pSel->GetSeq() ? pSel->GetSeq()->m_nTimebase : 120);
  const BOOL ok = ExecuteWithPage(pSel, &page, RecordNever);
  if (!ok && m_bSheetOk) {
    // A missing component is said in words; other engine failures by code.
    if (!AudGetTimeStretch()) {
      if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(IDS_PITCH_NO_COMPONENT, 0);
    } else {
      ReportAudioError();
    }
  }
  return ok;
}

BOOL CCmdAudPitchDetect::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  if (!CCmdAudBase::Prepare(pSel, pSnapshot)) return FALSE;
  TakeValues(m_lSampleRate);
  CSeq* seq = pSel->GetSeq();
  if (seq && seq->GetTrack(m_nDestination) && (!pSnapshot || !pSnapshot->DupeTrack(m_nDestination, nullptr)))
    return FALSE;
  return TRUE;
}

void CCmdAudPitchDetect::Reset(LONG lPosition) {
  m_lPosition = lPosition;
  m_nNote = -1;
  // The silence before the first note starts with the analysed audio.
  m_lNoteStart = m_pSeq ? SeqSamplesToTicks(m_pSeq, lPosition) : lPosition;
  m_dNoteFreq = 0;
  m_nHeldNote = -1;
  m_lHeldStart = m_lHeldEnd = 0;
  m_nLastWheel = 0;
  m_lLastWheelTick = 0;
  // Placeholders that leave the window first, none of them a note.
  const LONG ages[7] = {-1, -3, -5, -7, -6, -4, -2};
  for (int i = 0; i < 7; i++)
    m_window[i] = {ages[i], i < 3 ? (double)INT_MIN : (double)INT_MAX, 1.0};
}

void CCmdAudPitchDetect::OnCycle(double dPeriod, double dConfidence) {
  // The oldest entry leaves; the new one joins in order of confidence.
  int oldest = 0;
  for (int i = 1; i < 7; i++)
    if (m_window[i].lAge < m_window[oldest].lAge) oldest = i;
  for (int i = oldest; i < 6; i++) m_window[i] = m_window[i + 1];
  int at = 0;
  while (at < 6 && m_window[at].dConfidence <= dConfidence) at++;
  for (int i = 6; i > at; i--) m_window[i] = m_window[i - 1];
  m_window[at] = {m_lPosition, dPeriod, dConfidence};

  const CWindowEntry& mid = m_window[3];
  if (mid.dConfidence < m_dThreshold || mid.dPeriod < 1 || mid.lAge < 0) {
    // (A placeholder is no cycle of the audio: a middle entry that is one is
    // no note, and one that is not is among the periods below.)
    Point(-1, m_nLastWheel);
  } else {
    // The pitch of the window's cycles that reach the threshold (the middle
    // one and those more certain than it at least): the median of their
    // periods, as one cycle alone can be a few samples longer or shorter
    // than the sound's period.
    double periods[7];
    int count = 0;
    for (const CWindowEntry& e : m_window)
      if (e.dConfidence >= m_dThreshold && e.lAge >= 0 && e.dPeriod >= 1) periods[count++] = e.dPeriod;
    std::sort(periods, periods + count);
    const double period = count % 2 ? periods[count / 2] : (periods[count / 2 - 1] + periods[count / 2]) / 2;
    const double f = m_lSampleRate / period;
    const double d = m_dNoteFreq > 0 ? 12.0 * std::log2(f / m_dNoteFreq) : 0.0;
    if (m_nNote >= 0 && m_dNoteFreq > 0 && std::fabs(d) < m_nBendRange) {
      Point(m_nNote, (int)(d * 8191 / m_nBendRange));
    } else {
      const double s = 12.0 * std::log2(f / 440.0);
      const double r = std::floor(s + 0.5);
      const int n = std::clamp((int)r + 69, 0, 127);
      Point(n, (int)((s - r) * 8191 / m_nBendRange));
    }
  }
  m_lPosition += (LONG)dPeriod;
}

void CCmdAudPitchDetect::Point(int nNote, int nWheel) {
  const LONG t = m_pSeq ? SeqSamplesToTicks(m_pSeq, m_lPosition) : m_lPosition;
  if (nWheel != m_nLastWheel && t - m_lLastWheelTick > m_nBendSpacing) {
    CEvent w;
    w.Init(CEvent::Wheel, (DWORD)std::max<LONG>(t, 0));
    w.SetValue14(std::clamp(nWheel + 8192, 0, 16383));
    if (m_pDestClip && !m_pDestClip->InsertEvent(m_pDestClip->GetEventCount(), w)) m_bAppendFailed = TRUE;
    m_nLastWheel = nWheel;
    m_lLastWheelTick = t;
  }
  const bool lasted = t - m_lNoteStart >= m_nMinDuration;
  if (m_nHeldNote >= 0 && lasted) {
    // What followed the held note lasted: the held note ended where it began.
    WriteNote(m_nHeldNote, m_lHeldStart, m_lHeldEnd);
    m_nHeldNote = -1;
  }
  if (nNote == m_nNote) return;
  if (lasted) {
    // The current note (or silence) lasted: a note waits until what follows
    // it lasts too, so that a short break or blip inside it is no new note.
    if (m_nNote >= 0) {
      m_nHeldNote = m_nNote;
      m_lHeldStart = m_lNoteStart;
      m_lHeldEnd = t;
    }
    m_lNoteStart = t;
  } else if (m_nHeldNote >= 0 && m_nHeldNote == nNote) {
    // A note shorter than the minimum (or a short break) is not written: the
    // note before it goes on.
    m_lNoteStart = m_lHeldStart;
    m_nHeldNote = -1;
  }
  // Otherwise the short one is not written either: its time goes to the
  // note that follows it.
  m_nNote = nNote;
  m_dNoteFreq = nNote >= 0 ? KeyToFreq(nNote) : 0.0;
}

void CCmdAudPitchDetect::Finish() {
  Point(-1, 0);
  if (m_nHeldNote >= 0) WriteNote(m_nHeldNote, m_lHeldStart, m_lHeldEnd);
  m_nHeldNote = -1;
}

void CCmdAudPitchDetect::WriteNote(int nNote, LONG lStart, LONG lEnd) {
  CEvent n;
  n.Init(CEvent::Note, (DWORD)std::max<LONG>(lStart, 0));
  n.SetKey(nNote);
  n.SetVelocity(64);
  n.SetNoteDuration((WORD)std::clamp<LONG>(lEnd - lStart, 1, 65535));
  if (m_pDestClip && !m_pDestClip->InsertEvent(m_pDestClip->GetEventCount(), n)) m_bAppendFailed = TRUE;
}

BOOL CCmdAudPitchDetect::MakeDestination(CTrkEvtSelection* pSel) {
  CSeq* seq = pSel->GetSeq();
  CTrack* track = seq ? seq->GetTrack(m_nDestination) : nullptr;
  if (!track && seq) {
    track = CTrack::Create(seq, m_nDestination);
    if (track) SnapshotTrack(track);
  }
  m_pDestClip = track ? CStream::Create(track, 0, TRUE) : nullptr;
  if (m_pDestClip) SnapshotStream(m_pDestClip);
  return m_pDestClip != nullptr;
}

int CCmdAudPitchDetect::OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) {
  LONG S = 0, E = 0;
  const CEvent* r = pClip->GetEventSpan(nIndex, &S, &E);
  CAudEvent* a = r && r->GetType() == CEvent::Audio ? r->GetAudEvent() : nullptr;
  if (!a) return FOREACH_NEXT;
  const LONG lo = std::max(m_lFrom, S), hi = std::min(m_lThru, E);
  if (lo >= hi) return FOREACH_NEXT;
  if (!m_pDestClip && !MakeDestination(pSel)) {
    AudFail(E_OUTOFMEMORY);
    m_bFailed = TRUE;
    return FOREACH_STOP;
  }
  Reset(lo);
  CTrack* owner = pClip->GetTrack();
  const int material = owner ? owner->m_nPatch : -1;
  if (!a->PitchDetect(m_pAudDoc, lo - S, hi - S, m_dLowFreq, m_dHighFreq, &m_advise, material)) {
    m_bFailed = TRUE;
    return FOREACH_STOP;
  }
  Finish();
  if (m_bAppendFailed) {
    AudFail(E_OUTOFMEMORY);
    m_bFailed = TRUE;
    return FOREACH_STOP;
  }
  return FOREACH_NEXT;
}

BOOL CCmdAudPitchDetect::Body(CTrkEvtSelection* pDupSel) {
  m_pSeq = pDupSel->GetSeq();
  m_pDestClip = nullptr;
  m_bAppendFailed = FALSE;
  m_bFailed = FALSE;
  ISongDocument* doc = pDupSel->GetDoc();
  CSeq* live = doc && doc->GetSeq() ? doc->GetSeq() : m_pSeq;
  m_pAudDoc = live ? live->m_pAudDoc : nullptr;
  const BOOL ok = pDupSel->ForEachEvent(this, TRUE) && !m_bFailed;
  if (m_pDestClip) m_pDestClip->SortEvents();
  m_pAudDoc = nullptr;
  m_pSeq = nullptr;
  return ok;
}
