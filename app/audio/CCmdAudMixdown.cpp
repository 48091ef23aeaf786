/*
 * Gets the song's audio mix from the driver and places it as wave events on consecutive tracks.
 * Execute first runs the dialog and, for the offline kind, the render; only then does it call Do,
 * with Prepare saving the existing destination tracks and Body fetching the results and inserting
 * them. The members m_nSource, m_nBus, m_nDestination and m_lStart carry the choices from the
 * dialog to those later steps. The mix stays enabled until Body has fetched its events, and the
 * failure paths switch it off as well.
 */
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

// With audio in both channels the pans are 0 and 127; a channel alone gets 64, whichever side it
// is.
int CCmdAudMixdown::PanFor(int nChannel, int nChannelsWithAudio) {
  if (nChannelsWithAudio == 1) return 64;
  return nChannel == 0 ? 0 : 127;
}

BOOL CCmdAudMixdown::Execute(CTrkEvtSelection* pSel) {
  CTarvelinDoc* doc = pSel ? CTarvelinDoc::FromSeq(pSel->GetSeq()) : nullptr;
  if (!RunDialog(doc)) return FALSE;
  if (Do(pSel)) return TRUE;
  // Body switches the mix off itself, but Do can also fail before Body is reached.
  CMixdownDlg::EnableMix(-1, FALSE, m_nSource);
  return FALSE;
}

BOOL CCmdAudMixdown::RunDialog(CTarvelinDoc* pDoc) {
  // The real-time kind when the driver records a mix while playing, else
  // the offline render.
  const BOOL realTime = CAudChannels::IsMixdownSupported();
  if (!realTime && !CAudChannels::IsOfflineMixdownSupported()) return FALSE;
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  if (!seq) return FALSE;
  // This flag also decides in Body which of the two driver calls fetches the events.
  m_nSource = realTime ? 0 : 1;
  const BOOL offline = m_nSource;
  SendHardwareState(pDoc);
  CMixdownDlg dlg(pDoc, offline);
  if (dlg.DoModal() != IDOK) {
    CMixdownDlg::EnableMix(-1, FALSE, offline);
    return FALSE;
  }
  m_nBus = dlg.m_nBus;
  m_nDestination = dlg.m_nDestination;
  // A real-time mix was recorded while the song played from the dialog's
  // start; its events are there to take.
  m_lStart = dlg.m_lStart;
  if (offline && !RenderOffline(seq)) {
    CMixdownDlg::EnableMix(-1, FALSE, offline);
    return FALSE;
  }
  return TRUE;
}

BOOL CCmdAudMixdown::RenderOffline(CSeq* seq) {
  // The whole song from its start, once: Now and looping come back after.
  const LONG now = seq->GetNow();
  // A copy, because SetLoop below changes the sequence's own loop setting and the old one must be
  // put back.
  const SeqAutoShuttle shuttle = seq->m_Shuttle;
  seq->SetNow(0);
  // Replaces the start taken from the dialog: the render begins at 0, and Body stamps the new
  // events with this time.
  m_lStart = 0;
  if (shuttle.bLoop) {
    SeqAutoShuttle off = shuttle;
    off.bLoop = FALSE;
    seq->SetLoop(off);
  }
  CMixdownDlg::MakePlaySong(seq);
  const BOOL loopPlay = CAudTransport::IsLoopPlayEnabled();
  // The bounds are read before loop play is disabled, as EnableLoopPlay needs them again
  // afterwards.
  const LONG loopFrom = CAudTransport::GetLoopFrom(), loopThru = CAudTransport::GetLoopThru();
  if (loopPlay) CAudTransport::DisableLoopPlay();
  const BOOL rendered = CAudChannels::DoOfflineMixdown();
  // Position and loops are restored whether or not the render succeeded; its result is only
  // returned at the end.
  seq->SetNow(now);
  if (shuttle.bLoop) seq->SetLoop(shuttle);
  if (loopPlay) CAudTransport::EnableLoopPlay(loopFrom, loopThru);
  return rendered;
}

BOOL CCmdAudMixdown::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  // The destination tracks that exist keep their old state for undo: two
  // for each output mixed.
  CSeq* seq = pSel->GetSeq();
  // Counts two tracks per output even if a channel turns out empty, so Body can never reach an
  // existing track that was not saved. With destination 4 and two outputs, tracks 4 to 7 are
  // covered; if one channel is silent, Body uses only 4 to 6.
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
    const BOOL got = m_nSource ? CAudChannels::GetOfflineMixdownEvents(o, &results[0], &results[1])
                               : CAudChannels::GetMixdownEvents(o, &results[0], &results[1]);
    if (!got) {
      ShowError(IDS_MIXDOWN_FILE_ERROR);
      ok = FALSE;
      break;
    }
    // Counted before the channels are placed, since the pan of the first depends on whether the
    // second has audio too.
    int withAudio = 0;
    for (CAudEvent* r : results) withAudio += r && r->GetDuration() > 0;
    for (int c = 0; c < 2; ++c) {
      CAudEvent* result = results[c];
      results[c] = nullptr;
      if (!result) continue;
      // After a failure in the first channel the loop still comes here for the second, so that its
      // result is destroyed and not leaked.
      if (!ok || result->GetDuration() == 0) {
        CAudEvent::Destroy(result);
        continue;
      }
      CTrack* track = n <= kLastTrack ? shadow->GetTrack(n) : nullptr;
      if (!track && n <= kLastTrack) {
        track = CTrack::Create(shadow, n);
        if (track) {
          // Only a track created here gets a port, volume and pan; an existing one keeps its own
          // settings.
          SnapshotTrack(track);
          track->SetPort(SeqWrapAudioPort(o));
          track->SetVolume(127);
          track->SetPan(PanFor(c, withAudio));
        }
      }
      CStream* clip = track ? CStream::Create(track, 1, TRUE) : nullptr;
      if (clip) SnapshotStream(clip);
      CAudEvent* copy = clip ? result->CreateClone() : nullptr;
      // The clip gets a clone, so the driver's result is released here on success and failure
      // alike.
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
      // Advances only after an event was placed, so empty channels leave no gap between the
      // tracks.
      ++n;
    }
  }
  CMixdownDlg::EnableMix(-1, FALSE, m_nSource);
  return ok;
}
