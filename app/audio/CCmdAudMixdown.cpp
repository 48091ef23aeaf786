#include "CCmdAudMixdown.h"

#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "CAudChannels.h"
#include "CAudEvent.h"
#include "CAudTransport.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CMixdownDlg.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "HardwareState.h"
#include "MixdownRes.h"
#include "SeqEngine.h"
#include "SeqTransport.h"
#include "TransportRes.h"

namespace {
constexpr int kLastTrack = 255;

void ShowError(UINT id) { AfxMessageBox(AfxLoadResString(id).c_str(), MB_ICONEXCLAMATION); }

// The outputs a mix of the bus covers.
bool Mixed(int nBus, int nOutput) { return nBus < 0 || nBus == nOutput; }
}  // namespace

CCmdAudMixdown::CCmdAudMixdown() : m_nSource(0), m_nDestination(0) {}

int CCmdAudMixdown::PanFor(int nChannel, int nChannelsWithAudio) {
  if (nChannelsWithAudio == 1) return 64;
  return nChannel == 0 ? 0 : 127;
}

BOOL CCmdAudMixdown::Execute(CTrkEvtSelection* pSel) {
  if (!CAudChannels::IsOfflineMixdownSupported()) return FALSE;
  CTarvelinDoc* doc = pSel ? CTarvelinDoc::FromSeq(pSel->GetSeq()) : nullptr;
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  if (!seq) return FALSE;
  m_nSource = 1;   // offline
  SendHardwareState(doc);
  CMixdownDlg dlg(doc);
  if (dlg.DoModal() != IDOK) {
    CMixdownDlg::EnableMix(-1, FALSE);
    return FALSE;
  }
  m_nBus = dlg.m_nBus;
  m_nDestination = dlg.m_nDestination;
  // The whole song from its start, once: Now and looping come back after.
  const LONG now = seq->GetNow();
  const SeqAutoShuttle shuttle = seq->m_Shuttle;
  seq->SetNow(0);
  m_lStart = 0;
  if (shuttle.bLoop) {
    SeqAutoShuttle off = shuttle;
    off.bLoop = FALSE;
    seq->SetLoop(off);
  }
  CMixdownDlg::MakePlaySong(seq);
  const BOOL loopPlay = CAudTransport::IsLoopPlayEnabled();
  const LONG loopFrom = CAudTransport::GetLoopFrom(), loopThru = CAudTransport::GetLoopThru();
  if (loopPlay) CAudTransport::DisableLoopPlay();
  const BOOL rendered = CAudChannels::DoOfflineMixdown();
  seq->SetNow(now);
  if (shuttle.bLoop) seq->SetLoop(shuttle);
  if (loopPlay) CAudTransport::EnableLoopPlay(loopFrom, loopThru);
  if (!rendered) {
    CMixdownDlg::EnableMix(-1, FALSE);
    return FALSE;
  }
  return Do(pSel);
}

BOOL CCmdAudMixdown::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  // The destination tracks that exist keep their old state for undo: two
  // for each output mixed.
  CSeq* seq = pSel->GetSeq();
  int n = m_nDestination;
  for (int o = 0; o < CAudChannels::GetOutputCount(); ++o) {
    if (!Mixed(m_nBus, o)) continue;
    for (int c = 0; c < 2; ++c, ++n)
      if (n <= kLastTrack && seq->GetTrack(n) && !pSnapshot->DupeTrack(n, nullptr)) return FALSE;
  }
  return TRUE;
}

BOOL CCmdAudMixdown::Body(CTrkEvtSelection* pDupSel) {
  CSeq* shadow = pDupSel->GetSeq();
  int n = m_nDestination;
  BOOL ok = TRUE;
  for (int o = 0; o < CAudChannels::GetOutputCount() && ok; ++o) {
    if (!Mixed(m_nBus, o)) continue;
    CAudEvent* results[2] = {nullptr, nullptr};
    if (!CAudChannels::GetOfflineMixdownEvents(o, &results[0], &results[1])) {
      ShowError(IDS_MIXDOWN_FILE_ERROR);
      ok = FALSE;
      break;
    }
    int withAudio = 0;
    for (CAudEvent* r : results) withAudio += r && r->GetDuration() > 0;
    for (int c = 0; c < 2; ++c) {
      CAudEvent* result = results[c];
      results[c] = nullptr;
      if (!result) continue;
      if (!ok || result->GetDuration() == 0) {
        CAudEvent::Destroy(result);
        continue;
      }
      CTrack* track = n <= kLastTrack ? shadow->GetTrack(n) : nullptr;
      if (!track && n <= kLastTrack) {
        track = CTrack::Create(shadow, n);
        if (track) {
          SnapshotTrack(track);
          track->SetPort(SeqWrapAudioPort(o));
          track->SetVolume(127);
          track->SetPan(PanFor(c, withAudio));
        }
      }
      CStream* clip = track ? CStream::Create(track, 1, TRUE) : nullptr;
      if (clip) SnapshotStream(clip);
      CAudEvent* copy = clip ? result->CreateClone() : nullptr;
      CAudEvent::Destroy(result);
      if (!copy) {
        ShowError(IDS_OUT_OF_MEMORY);
        ok = FALSE;
        continue;
      }
      CEvent wave;
      wave.InitWave(copy);
      wave.SetTime(m_lStart);
      if (!clip->InsertEvent(0, wave)) {
        ShowError(IDS_OUT_OF_MEMORY);
        ok = FALSE;
        continue;
      }
      ++n;
    }
  }
  CMixdownDlg::EnableMix(-1, FALSE);
  return ok;
}
