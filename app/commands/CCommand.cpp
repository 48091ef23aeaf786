/*
 * Runs an edit on copies of the selected material and swaps the result into the song, so that undo
 * and redo are further swaps of the same snapshot. Do builds the snapshot, calls the subclass's
 * Prepare and Body, and makes the first swap; m_nState then tells which direction may go next.
 * Audition wraps Do and Undo around a stretch of playback and puts back the song settings it
 * changed. The menu name buffer, audition settings and wait count are shared by all commands.
 */
#include "CCommand.h"

#include <cstring>
#include <vector>

#include "AuditionHooks.h"
#include "CAudDataCompactor.h"
#include "CBaseApp.h"
#include "CDuperSwapper.h"
#include "CRangeSet.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "ISongDocument.h"
#include "SeqEngine.h"
#include "SeqRecordSwitches.h"
#include "SeqTransport.h"
#include "afx/CWnd.h"
#include "win32/Win32Beep.h"

namespace {
char g_szName[256];
CCommand::MenuTextLookup g_pfnMenuText = nullptr;
int g_nAuditionDuration = CCommand::DefaultAuditionDuration;
IAuditionTransport* g_pTransport = nullptr;
BOOL g_bAuditioning = FALSE;
int g_nWait = 0;

// The engine's own transport, for a program that installs none.
class CEngineTransport : public IAuditionTransport {
 public:
  BOOL Play(CSeq* pSeq) override { return SeqSetPlaySong(pSeq) && SeqStartPlay(nullptr, nullptr); }
  BOOL IsPlaying() override { return SeqIsPlaying(); }
  void Poll() override { SeqPollTransport(); }
  void Stop() override { SeqStopPlay(FALSE); }
};

IAuditionTransport& Transport() {
  static CEngineTransport engine;
  // An installed transport wins; otherwise the engine's own is built on first use.
  return g_pTransport ? *g_pTransport : engine;
}

// Whether wave events lie among the selected events.
BOOL SelectionHasAudio(CTrkEvtSelection* pSel) {
  for (int i = 0; i < pSel->GetStreamCount(); i++) {
    CStream* c = pSel->GetStreamAt(i);
    // Streams without audio are skipped, sparing the walk over their events. Range ends are
    // exclusive, so 2 to 5 visits events 2, 3 and 4, and the event count bounds the walk as well.
    if (c->GetAudioCount() == 0) continue;
    const CRangeSet& r = pSel->GetStreamSelAt(i);
    for (int k = 0; k < r.GetCount(); k++)
      for (LONG e = r[k].start; e < r[k].end && e < c->GetEventCount(); e++)
        if (c->GetEventRef((int)e)->GetType() == CEvent::Audio) return TRUE;
  }
  return FALSE;
}
}  // namespace

CCommand::CCommand() : m_pSwapper(nullptr), m_nState(StateNew) {}

CCommand::~CCommand() { DestroySnapshot(); }

void CCommand::DestroySnapshot() {
  CDuperSwapper::Destroy(m_pSwapper);
  m_pSwapper = nullptr;
}

LPCSTR CCommand::GetName() { return NameFromMenu(GetCommandId()); }

void CCommand::SetMenuTextLookup(MenuTextLookup pfn) { g_pfnMenuText = pfn; }

LPCSTR CCommand::NameFromMenu(UINT nId) {
  std::string text;
  if (!g_pfnMenuText || !g_pfnMenuText(nId, text)) text.clear();
  CBaseApp* app = CBaseApp::Get();
  StripMenuAccel(text, app && app->IsJapanese());
  std::strncpy(g_szName, text.c_str(), sizeof g_szName - 1);
  // strncpy leaves no terminator when the text fills the space, so longer names end after 255
  // bytes.
  g_szName[sizeof g_szName - 1] = 0;
  return g_szName;
}

void CCommand::StripMenuAccel(std::string& s, BOOL bJapanese) {
  // The marks are tried in this order, each only when the one before is absent:
  // "&Quantize...\tCtrl+Q" is cut at the dots and ends as "Quantize".
  size_t cut = s.find("...");
  if (cut == std::string::npos) cut = s.find('\t');
  if (cut == std::string::npos) cut = s.find('\b');
  if (cut != std::string::npos) s.erase(cut);
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    if (!bJapanese) {
      if (s[i] != '&') out += s[i];
    } else if (s.compare(i, 2, "(&") == 0 && i + 3 < s.size() && s[i + 3] == ')') {
      // The mark is four bytes long: three are skipped here and the loop's own step passes the
      // closing bracket, so "ABC(&Q)" gives "ABC".
      i += 3;
    } else {
      out += s[i];
    }
  }
  s = out;
}

void CCommand::ForgetTrack(CTrack* pCopy) {
  if (m_pSwapper) m_pSwapper->ForgetTrack(pCopy);
}
void CCommand::SnapshotTrack(CTrack* pNew) {
  if (m_pSwapper) m_pSwapper->AddCreatedTrack(pNew);
}
void CCommand::ForgetStream(CStream* pCopy) {
  if (m_pSwapper) m_pSwapper->ForgetStream(pCopy);
}
void CCommand::SnapshotStream(CStream* pNew) {
  if (m_pSwapper) m_pSwapper->AddCreatedStream(pNew);
}

void CCommand::BeginWait() { g_nWait++; }
void CCommand::EndWait() {
  // A surplus EndWait is ignored, so the count never goes negative.
  if (g_nWait > 0) g_nWait--;
}

BOOL CCommand::Do(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  // An edit copies clips: a compaction whose new file is not yet on the
  // disk must be able to put every clip reading that file back first.
  CAudDataCompactor::Settle();
  BeginWait();
  BOOL bWasRecording = g_SeqEngine.bRecording;
  // Recording is stopped for the whole edit and started again below, whether or not the edit
  // succeeded.
  if (bWasRecording) SeqStopRecording();
  // A command done again starts from scratch.
  DestroySnapshot();
  m_nState = StateNew;
  CDuperSwapper* pSnap = nullptr;
  CTrkEvtSelection* pDup = nullptr;
  BOOL bOk = pSel->CreateUndoSnapshot(&pSnap, &pDup);
  if (bOk) {
    // Stored before Prepare and Body run, because the Forget and Snapshot helpers a body calls do
    // nothing while m_pSwapper is null.
    m_pSwapper = pSnap;
    bOk = Prepare(pSel, pSnap) && Body(pDup);
    delete pDup;
    // The first swap checks every move before it exchanges anything.
    if (bOk) bOk = m_pSwapper->Swap(TRUE);
    if (bOk)
      m_nState = StateDone;
    else
      DestroySnapshot();  // all work was on copies: nothing to keep
  }
  if (bWasRecording) SeqStartRecording();
  EndWait();
  return bOk;
}

BOOL CCommand::Undo() {
  if (!m_pSwapper || m_nState != StateDone) return FALSE;
  // A refused swap leaves the state as it was, so the same undo can be tried again.
  if (!m_pSwapper->Swap(FALSE)) return FALSE;
  m_nState = StateUndone;
  return TRUE;
}

BOOL CCommand::Redo() {
  if (!m_pSwapper || m_nState != StateUndone) return FALSE;
  if (!m_pSwapper->Swap(FALSE)) return FALSE;
  m_nState = StateDone;
  return TRUE;
}

void CCommand::SetAuditionDuration(int nSeconds) { g_nAuditionDuration = nSeconds > 0 ? nSeconds : DefaultAuditionDuration; }
int CCommand::GetAuditionDuration() { return g_nAuditionDuration; }
void CCommand::SetAuditionTransport(IAuditionTransport* p) { g_pTransport = p; }
BOOL CCommand::IsAuditioning() { return g_bAuditioning; }

void CCommand::StopAudition() {
  // Only stops the transport. The loop in Audition then sees that playback has ended and does all
  // the restoring itself.
  if (g_bAuditioning) Transport().Stop();
}

BOOL CCommand::RefuseWhileAuditioning() {
  if (!g_bAuditioning) return FALSE;
  MessageBeep(0);
  return TRUE;
}

BOOL CCommand::Audition(IAuditionDone* pPlugInDlg, IAuditionDone* pSheet, ISongDocument* pDoc) {
  // The message pump below can deliver another audition request while one plays, so a nested call
  // is refused.
  if (!pDoc || g_bAuditioning) return FALSE;
  CSeq* pSeq = pDoc->GetSeq();
  CTrkEvtSelection* pSel = pDoc->GetSelection();
  if (!pSeq || !pSel) return FALSE;
  const LONGLONG nSeconds = AuditionWholeRange() ? WholeRangeAuditionDuration : g_nAuditionDuration;
  const LONG nFromSample = pSel->GetFromSample(), nThruSample = pSel->GetThruSample();
  // Computed in 64 bits, since a late start plus an hour of samples can exceed a LONG; the cap
  // makes the later cast fit. From sample 44100 at 44100 Hz, 3 seconds end at 44100 + 132300 =
  // 176400, or at the selection's end if that comes first.
  LONGLONG nEnd = nFromSample + nSeconds * pSeq->GetSampleRate();
  if (nEnd > nThruSample) nEnd = nThruSample;
  const LONG nEndSample = (LONG)nEnd;
  const LONG nStartTick = SeqSamplesToTicks(pSeq, nFromSample);
  const LONG nEndTick = SeqSamplesToTicks(pSeq, nEndSample);

  struct Mute {
    int nTrack;
    BOOL bMute;
  };
  std::vector<Mute> mutes;
  for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) {
    CTrack* t = pSeq->m_Tracks.GetValueAt(i);
    // Mutes are kept by track number rather than by pointer, so the restore looks each track up
    // afresh after the swaps.
    mutes.push_back({t->m_nNumber, t->m_bMute});
    t->SetMute(!pSel->IsTrackSelected(t->m_nNumber, FALSE));
  }
  // Narrowed before Do, so the command processes just the part that will be heard.
  pSel->SetSampleRange(nFromSample, nEndSample);

  BOOL bOk = Do(pSel) && CanUndo();
  if (bOk) {
    const CSeq::Clock eClock = pSeq->m_eClock;
    // The audio clock is kept, or chosen when wave events are selected; otherwise the internal
    // clock drives the audition.
    pSeq->SetClock(eClock == CSeq::ClockAudio || SelectionHasAudio(pSel) ? CSeq::ClockAudio : CSeq::ClockInternal);
    const LONG nNow = pSeq->GetNow();
    pSeq->SetNow(nStartTick);
    const SeqAutoShuttle loop = pSeq->m_Shuttle;
    pSeq->SetLoop(SeqAutoShuttle{1, 1, 1, nStartTick, nEndTick});
    // Set before playback starts, so handlers run by the message pump already find edits refused.
    g_bAuditioning = TRUE;
    IAuditionTransport& transport = Transport();
    transport.Play(pSeq);
    // Told once playback has been started, not when it ends; the sheet is told only when there is
    // no plug-in dialog.
    if (pPlugInDlg)
      pPlugInDlg->OnAuditionDone();
    else if (pSheet)
      pSheet->OnAuditionDone();
    // Pumping messages keeps the interface alive and lets StopAudition be called. If Play failed
    // and nothing is playing, the loop ends at once and the edit is taken back.
    while (transport.IsPlaying()) {
      AfxPumpMessages();
      transport.Poll();
    }
    g_bAuditioning = FALSE;
    // The originals must be swapped back before the snapshot is destroyed, as it holds them until
    // then.
    Undo();
    DestroySnapshot();
    pSeq->SetLoop(loop);
    pSeq->SetNow(nNow);
    pSeq->SetClock(eClock);
  }
  // Left new: a later Execute or Do starts from scratch.
  DestroySnapshot();
  m_nState = StateNew;
  for (const Mute& m : mutes)
    if (CTrack* t = pSeq->GetTrack(m.nTrack)) t->SetMute(m.bMute);
  // The full range returns even when Do failed, because it was narrowed before the attempt.
  pSel->SetSampleRange(nFromSample, nThruSample);
  return bOk;
}
