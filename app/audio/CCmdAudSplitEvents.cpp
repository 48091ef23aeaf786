/*
 * Cuts audio events at one or two sample times, which come from the prompt in Execute, from
 * SplitAt or from the script argument. The first two set m_bTimesSet before calling Do; otherwise
 * Prepare converts the script's ticks. Body then walks the events, where OnEvent cuts them and
 * leaves the tails at the end of the clip, and afterwards walks the clips, where OnStream restores
 * time order.
 */
#include "CCmdAudSplitEvents.h"

#include <algorithm>
#include <string>

#include "AudioCmdRes.h"
#include "CDocCommandHooks.h"
#include "CEvent.h"
#include "CMenu.h"
#include "CPropPlain.h"
#include "CSeq.h"
#include "CSinglePropDlg.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrkEvtSelection.h"
#include "IActiveAudioView.h"
#include "MacroRecord.h"
#include "ReportAudioError.h"

namespace {
// The waveform view's context menu and its Split item.
constexpr UINT kViewMenu = 133;

// A result of 1 means that the event was cut and its tail appended as the clip's last event.
// Without a hook the result is 2, which OnEvent treats as not cut.
int SplitEventAt(CStream* pClip, int nIndex, LONG lSample) {
  const auto& split = CDocCommandHooks::Get().splitAudioEventAt;
  return split ? split(pClip, nIndex, lSample) : 2;
}
}  // namespace

CCmdAudSplitEvents::CCmdAudSplitEvents() {}

// The text lives in a static buffer that the next call overwrites, cut to 63 characters. If the
// menu gives no text, the base class's name is used.
LPCSTR CCmdAudSplitEvents::GetName() {
  static char s_szName[64];
  CMenu menu;
  CString text;
  if (menu.LoadMenu(kViewMenu))
    if (CMenu* popup = menu.GetSubMenu(0)) popup->GetMenuString(GetCommandId(), text, MF_BYCOMMAND);
  if (text.IsEmpty()) return CCommand::GetName();
  std::string s = text.GetString();
  StripMenuAccel(s, FALSE);
  s.copy(s_szName, sizeof s_szName - 1);
  // std::string::copy writes no terminator, so it is added here.
  s_szName[std::min(s.size(), sizeof s_szName - 1)] = 0;
  return s_szName;
}

BOOL CCmdAudSplitEvents::Execute(CTrkEvtSelection* pSel) {
  CSeq* seq = pSel ? pSel->GetSeq() : nullptr;
  if (!seq) return FALSE;
  m_pTempoMap = seq->GetTempoMap();
  m_lSampleRate = seq->GetSampleRate();
  // The prompt follows the active waveform view of this song: its Now and
  // its ruler's format; without one, the song's Now as a time.
  IActiveAudioView* view = IActiveAudioView::Get();
  // A view of another song would supply a Now and a format that do not belong to this selection.
  if (view && view->GetAudioViewDoc() != dynamic_cast<CTarvelinDoc*>(pSel->GetDoc())) view = nullptr;
  const int format = view ? view->GetRulerFormat() : (g_bTimesAsSmpte ? 1 : 0);
  const LONG now = view ? view->GetNowSample() : SeqTicksToSamples(seq, seq->GetNow());
  CPropTime time(SeqSamplesToTicks(seq, std::max<LONG>(now, 0)), 0, 0x7FFFFFFF);
  CPropInt sample(std::max<LONG>(now, 0), 0, 0x7FFFFFFF);
  // Without a view, Now is taken directly in ticks, which avoids rounding on the way through
  // samples and back.
  if (!view) time.m_nValue = std::max<LONG>(seq->GetNow(), 0);
  const int smpteBefore = g_bTimesAsSmpte;
  // The flag is global, so it is changed just for the dialog and restored before the result is
  // looked at, on cancel too.
  g_bTimesAsSmpte = format == 1;
  UINT label = IDS_AUDSPLIT_AT_MBT;
  if (format == 1) label = IDS_AUDSPLIT_AT_SMPTE;
  if (format == 2) label = IDS_AUDSPLIT_AT_SAMPLE;
  CProperty* value = format == 2 ? static_cast<CProperty*>(&sample) : &time;
  CSinglePropDlg dlg(value, IDS_AUDSPLIT_CAPTION, label);
  const BOOL ok = dlg.DoModal() == IDOK;
  g_bTimesAsSmpte = smpteBefore;
  if (!ok) return FALSE;
  const LONG at = format == 2 ? sample.m_nValue : SeqTicksToSamples(seq, time.m_nValue);
  // Equal times make one cut: the second time then falls on the tail's start, not strictly inside
  // it.
  m_lFirst = m_lSecond = at;
  m_bTimesSet = TRUE;
  if (!Do(pSel)) return ReportAudioError();
  // The selection's end is pulled back to the split time if it lay beyond it; its start stays.
  pSel->SetSampleRange(pSel->GetFromSample(), std::min(at, pSel->GetThruSample()));
  // The script's argument is a time in ticks, whatever the prompt showed.
  m_scriptTime.m_nValue = format == 2 ? SeqSamplesToTicks(seq, at) : time.m_nValue;
  CProperty* values[1] = {&m_scriptTime};
  MacroRecordCommandList(seq, GetKslName(), values, 1);
  return TRUE;
}

// Takes the times in either order, shows no prompt and records no macro line.
BOOL CCmdAudSplitEvents::SplitAt(CTrkEvtSelection* pSel, LONG lTimeA, LONG lTimeB) {
  m_lFirst = std::min(lTimeA, lTimeB);
  m_lSecond = std::max(lTimeA, lTimeB);
  m_bTimesSet = TRUE;
  return Do(pSel);
}

int CCmdAudSplitEvents::GetScriptProperties(CProperty** ppOut, int nMax) {
  if (nMax < 1) return 0;
  // The caller gets the field itself, so a value stored through it is what Prepare reads.
  ppOut[0] = &m_scriptTime;
  return 1;
}

BOOL CCmdAudSplitEvents::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  if (!CCmdAudBase::Prepare(pSel, pSnapshot)) return FALSE;
  // A run from a script gives its time in ticks.
  if (!m_bTimesSet) {
    CSeq* seq = pSel->GetSeq();
    m_lFirst = m_lSecond = seq ? SeqTicksToSamples(seq, m_scriptTime.m_nValue) : 0;
  }
  return TRUE;
}

BOOL CCmdAudSplitEvents::Body(CTrkEvtSelection* pDupSel) {
  return pDupSel->ForEachEvent(this, TRUE) && pDupSel->ForEachStream(this, TRUE);
}

// With times 300 and 700, an event over [0, 1000) is cut at 300, and its tail, now last in the
// clip, is cut at 700. An event over [500, 1000) is not cut at 300, so the second time is tried on
// the event itself.
int CCmdAudSplitEvents::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  CEvent e;
  pClip->GetEvent(e, nIndex);
  if (e.GetType() != CEvent::Audio || !e.GetAudEvent()) return FOREACH_NEXT;
  // A copy of its own first: the storage and the payload become private.
  if (!pClip->SetEvent(nIndex, e)) return FOREACH_STOP;
  // An event the engine cannot cut stays whole; the walk goes on.
  if (SplitEventAt(pClip, nIndex, m_lFirst) == 1) SplitEventAt(pClip, pClip->GetEventCount() - 1, m_lSecond);
  else SplitEventAt(pClip, nIndex, m_lSecond);
  return FOREACH_NEXT;
}

// Sorting waits for this later walk because OnEvent works by index and expects new tails at the
// end.
int CCmdAudSplitEvents::OnStream(CTrkEvtSelection*, CStream* pClip) {
  pClip->SortEvents();
  return FOREACH_NEXT;
}
