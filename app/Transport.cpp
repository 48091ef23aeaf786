/*
 * Drives play, stop, record and rewind for one song at a time, keeping the application's playing
 * and recording flags in step with the sequencer engine. Commands and shell hooks lead to the same
 * few functions: BeginRecording starts playback through TransportStartPlay when needed, and
 * TransportStop ends recording before playback. PollTransport does the same bookkeeping when the
 * engine ends playback by itself. Recording in overwrite mode also mutes tracks, whose numbers are
 * kept here from BeginRecording until EndRecording.
 */
#include "Transport.h"

#include <cstdio>
#include <set>
#include <vector>

#include "CBaseApp.h"
#include "CCmdTarget.h"
#include "CMarkerList.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CShellHooks.h"
#include "CStream.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoComposite.h"
#include "CUndoDupeAndSwap.h"
#include "CWaitCursor.h"
#include "CDuperSwapper.h"
#include "DocHints.h"
#include "HardwareState.h"
#include "IOurStartPlayAdvise.h"
#include "RecordingTake.h"
#include "SeqAudioArm.h"
#include "SeqEngine.h"
#include "SeqRecord.h"
#include "SeqRecordSwitches.h"
#include "SeqTransport.h"
#include "TarvelinRes.h"
#include "TransportRes.h"
#include "win32/Win32Beep.h"

namespace {
// The tracks an overwrite recording muted, unmuted when it ends.
std::vector<int> g_mutedForOverwrite;

CTarvelinApp* App() { return CTarvelinApp::Get(); }
bool Playing() { return App() && App()->m_bPlaying; }
bool Recording() { return App() && App()->m_bRecording; }

bool InternalOrAudioClock(const CSeq* s) { return s->m_eClock == CSeq::ClockInternal || s->m_eClock == CSeq::ClockAudio; }

bool SongHoldsAudio(const CSeq* s) {
  for (int i = 0; i < s->m_Tracks.GetCount(); ++i) {
    CTrack* t = s->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); ++c)
      if (t->GetClip(c)->GetAudioCount() > 0) return true;
  }
  return false;
}

// The tracks an overwrite takes over: the current one without armed
// tracks, else every track armed with an input.
std::vector<CTrack*> OverwrittenTracks(CSeq* s, BOOL anyArmed, int current) {
  std::vector<CTrack*> out;
  if (!anyArmed) {
    if (CTrack* t = s->GetTrack(current)) out.push_back(t);
    return out;
  }
  for (int i = 0; i < s->m_Tracks.GetCount(); ++i)
    if (IsTrackArmedWithInput(s->m_Tracks.GetValueAt(i))) out.push_back(s->m_Tracks.GetValueAt(i));
  return out;
}

// Clears the punch range out of the tracks about to be recorded as one
// "Auto Punch" step. A step that cannot be finished is taken back whole:
// the tracks already cleared come back. TRUE when the step is in the history.
bool ClearPunchRange(CTarvelinDoc* doc, CSeq* s, BOOL anyArmed, int current) {
  auto* composite = new (std::nothrow) CUndoComposite(IDS_AUTO_PUNCH);
  if (!composite) return false;
  CWaitCursor wait;
  bool ok = true;
  for (int i = 0; ok && i < s->m_Tracks.GetCount(); ++i) {
    CTrack* t = s->m_Tracks.GetValueAt(i);
    // With nothing armed, the current track is cleared only if its record input is -1 and its
    // input mask is 0.
    bool take = anyArmed ? IsTrackArmedWithInput(t) : (t->m_nNumber == current && t->m_nRecInput == -1 &&
                                                        t->m_nRecInputMask == 0);
    if (!take) continue;
    CTrack* copy = nullptr;
    // The wiping is done on the copy; the song's own track stays as it is until SwapIn.
    CUndoDupeAndSwap* snap = CUndoDupeAndSwap::CreateForStream(IDS_AUTO_PUNCH, doc->GetSelection(), t, &copy);
    if (!snap || !copy) {
      delete snap;
      ok = false;
      break;
    }
    // Pointers are gathered first because the next loop can destroy clips while it walks them.
    std::vector<CStream*> clips;
    for (int c = 0; c < copy->GetClipCount(); ++c) clips.push_back(copy->GetClip(c));
    for (CStream* c : clips) {
      WipeClipRangeTicks(c, s->m_nPunchIn, s->m_nPunchOut);
      if (c->GetEventCount() == 0) {
        // The swapper must drop its reference before the emptied clip is destroyed, or it would
        // keep a pointer to a dead stream.
        snap->m_pSwapper->ForgetStream(c);
        CStream::Destroy(c);
      }
    }
    if (!snap->SwapIn()) {
      delete snap;
      ok = false;
      break;
    }
    composite->Add(snap);
  }
  // Reached with an empty composite too when no track qualified; that still counts as success if
  // the history takes it.
  if (ok && doc->GetUndoHistory().Add(composite)) return true;
  composite->DeleteAll();
  delete composite;
  return false;
}
}  // namespace

// During playback this is the song being played, even if the user has since activated another one.
CSeq* GetTransportSeq() { return Playing() ? SeqGetPlaySong() : GetActiveSeq(); }

void SetLoopSettings(CSeq* pSeq, const SeqAutoShuttle& loop) {
  if (!pSeq) return;
  if (SongHoldsAudio(pSeq)) {
    // Lives to the end of the block, so the loop changes while playback is suspended. Songs
    // without audio clips skip this.
    CPlaybackSuspend suspend(pSeq);
    pSeq->SetLoop(loop);
  } else {
    pSeq->SetLoop(loop);
  }
}

// Refuses to start when something already plays, so callers must clear m_bPlaying before a
// restart. The play song, hardware state, audio inputs and record track are all set up before the
// engine starts. A caller that passes FALSE for bSetPlaySong must have set the play song itself.
BOOL TransportStartPlay(CSeq* pSeq, LONG* pStartTime, BOOL bSetPlaySong) {
  CTarvelinApp* app = App();
  if (!app || app->m_bPlaying || !pSeq) return FALSE;
  // The play list comes later: the given song plays.
  if (bSetPlaySong) SeqSetPlaySong(pSeq);
  SeqSetPendingPlaySong(nullptr);
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSeq);
  if (doc) SendHardwareState(doc);
  // BeginRecording has already armed the inputs when it comes through here with m_bRecording set.
  if (!app->m_bRecording) ArmAudioRecordInputs(pSeq);
  if (doc) SeqSetRecordTrack(doc->GetCurrentTrack());
  {
    // Exists only for the duration of the start call.
    IOurStartPlayAdvise advise;
    app->m_bPlaying = SeqStartPlay(&advise, pStartTime);
  }
  if (!app->m_bPlaying) {
    FinishRecordingTake(doc, TRUE);
    return FALSE;
  }
  if (pSeq->m_pMarkers) pSeq->m_pMarkers->NextNameLetter();
  if (pSeq->m_bAudioLimitMuted) {
    pSeq->m_bAudioLimitMuted = FALSE;
    if (doc) doc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, -1);
  }
  return TRUE;
}

// Does nothing unless playing, so OnTransportRewind can call it unconditionally. EndRecording
// comes first because it reads the song's position to close the overwrite range, which the rewind
// at the end would change.
void TransportStop(BOOL bByCommand) {
  (void)bByCommand;  // what the play list hears
  CTarvelinApp* app = App();
  if (!app || !app->m_bPlaying) return;
  CSeq* s = SeqGetPlaySong();
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(s);
  if (app->m_bRecording) EndRecording(s, TRUE);
  SeqStopPlay(FALSE);
  app->m_bPlaying = FALSE;
  app->m_bRecording = FALSE;
  FinishRecordingTake(doc, FALSE);
  DisarmAudioRecordInputs();
  if (s && s->m_Shuttle.bRewindOnStop && InternalOrAudioClock(s)) s->Rewind();
}

// Works both from a standstill, where it also starts playback, and during playback, where
// recording joins in. Auto punch is possible only from a standstill, because the punch range is
// cleared out of the tracks beforehand. The engine is put into recording before playback starts,
// and any failure on the way is rolled back in one place.
void BeginRecording() {
  CTarvelinApp* app = App();
  if (!app || app->m_bRecording) return;
  CSeq* s = GetTransportSeq();
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(s);
  if (!s || !doc) return;
  const int current = doc->GetCurrentTrack();
  const BOOL autoPunch = s->m_bRecAutoPunch;
  if (autoPunch && app->m_bPlaying) return;
  if (!app->m_bPlaying) {
    SeqSetPlaySong(s);
    ArmAudioRecordInputs(s);
  }
  SeqStartRecording();
  // Set before TransportStartPlay, which would otherwise arm the audio inputs a second time.
  app->m_bRecording = TRUE;
  const BOOL anyArmed = AnyTrackArmed(s);
  bool punchStep = false, failed = false;
  if (!autoPunch) {
    // Drops a punch range left in the engine, so recording is not limited by it.
    SeqClearPunch();
  } else {
    SeqSetPunch(s->m_nPunchIn, s->m_nPunchOut);
    if (!ClearPunchRange(doc, s, anyArmed, current)) failed = true;
    else punchStep = true;
  }
  // Serves as the start position for playback and as the beginning of the overwrite range. If the
  // song is already playing, it is the position where recording was switched on.
  LONG start = s->GetNow();
  if (!failed && !app->m_bPlaying && !TransportStartPlay(s, &start, TRUE)) failed = true;
  // Rolls back whichever steps were reached. The undo runs only if the Auto Punch step entered the
  // history; otherwise it would take back an unrelated edit.
  if (failed) {
    if (g_SeqEngine.bRecording) SeqStopRecording();
    SeqClearPunch();
    FinishRecordingTake(doc, TRUE);
    if (punchStep) doc->GetUndoHistory().Undo();
    app->m_bRecording = FALSE;
    return;
  }
  // Auto punch needs no muting here, since ClearPunchRange has already emptied the range being
  // recorded.
  if (s->m_bRecOverwrite && !autoPunch) {
    g_mutedForOverwrite.clear();
    for (CTrack* t : OverwrittenTracks(s, anyArmed, current)) {
      // A track the user had muted is not remembered, so EndRecording leaves it muted.
      if (t->m_bMute) continue;
      t->SetMute(TRUE);
      g_mutedForOverwrite.push_back(t->m_nNumber);
    }
    if (!AnyAudioTrackArmed(s))
      doc->m_overwriteRanges.push_back({current, start, 0x7FFFFFFF, (LONG)0x80000000, (LONG)0x80000000});
  }
}

// Ends recording without stopping playback. It unmutes the overwritten tracks and writes the
// current position as the end of the last overwrite range. With bStopEngineRecording FALSE the
// engine and m_bRecording are left alone; PollTransport uses that and clears the flag itself.
// Finishing the take is left to TransportStop or PollTransport.
void EndRecording(CSeq* pSeq, BOOL bStopEngineRecording) {
  CTarvelinApp* app = App();
  if (!pSeq || !app) return;
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSeq);
  if (pSeq->m_bRecOverwrite && !pSeq->m_bRecAutoPunch) {
    // Tracks are looked up again by number, so one that has gone in the meantime is skipped.
    for (int n : g_mutedForOverwrite)
      if (CTrack* t = pSeq->GetTrack(n)) t->SetMute(FALSE);
    g_mutedForOverwrite.clear();
    if (doc && !AnyAudioTrackArmed(pSeq) && !doc->m_overwriteRanges.empty())
      doc->m_overwriteRanges.back().nEndTick = pSeq->GetNow();
  }
  if (bStopEngineRecording) {
    SeqStopRecording();
    SeqClearPunch();
    app->m_bRecording = FALSE;
  }
}

// Has to be called repeatedly to notice that the engine has finished. Results 0 and 2 need no
// action; another result while m_bPlaying is set is handled as the end of playback.
void PollTransport() {
  CTarvelinApp* app = App();
  if (!app) return;
  int r = SeqPollTransport();
  if (r == 2 || r == 0 || !app->m_bPlaying) return;
  CSeq* s = SeqGetPlaySong();
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(s);
  if (app->m_bRecording) EndRecording(s, FALSE);
  app->m_bRecording = FALSE;
  // Must be cleared before the restart below, which TransportStartPlay would otherwise refuse.
  app->m_bPlaying = FALSE;
  FinishRecordingTake(doc, FALSE);
  if (!s) return;
  // No play list takes over: the song rewinds or plays again as it says.
  if (s->m_Shuttle.bRewindOnStop && InternalOrAudioClock(s)) s->Rewind();
  const SeqAutoShuttle& sh = s->m_Shuttle;
  // A looping song starts again unless it runs on the internal or audio clock, has bStopAtEnd set
  // and has an empty loop range. With nStart and nEnd both 0 it then stays stopped; with 0 and
  // 1920 it plays again.
  if (sh.bLoop && !(InternalOrAudioClock(s) && sh.bStopAtEnd && sh.nStart == sh.nEnd)) TransportStartPlay(s, nullptr, TRUE);
}

// Acts as a toggle: a second press stops. A start takes the active song, which becomes the play
// song.
void OnTransportPlay() {
  if (Playing()) {
    TransportStop(TRUE);
    return;
  }
  CSeq* s = GetActiveSeq();
  if (!s) return;
  SeqSetPlaySong(s);
  // Only a position beyond the end goes back to 0: with the end at 3840, 5000 becomes 0 while 3840
  // stays.
  if (s->GetEndTime() < s->GetNow()) s->SetNow(0);
  TransportStartPlay(s, nullptr, FALSE);
}

// With auto punch, a second press stops the whole transport, and a press during plain playback
// just beeps because BeginRecording would refuse. Without auto punch, a second press ends
// recording only and the song plays on.
void OnTransportRecord() {
  CSeq* s = GetTransportSeq();
  if (!s) return;
  if (s->m_bRecAutoPunch) {
    if (Recording()) TransportStop(TRUE);
    else if (Playing()) MessageBeep(0);
    else BeginRecording();
  } else if (Recording()) {
    EndRecording(SeqGetPlaySong(), TRUE);
  } else {
    BeginRecording();
  }
}

void OnTransportRewind() {
  TransportStop(TRUE);
  CSeq* s = SeqGetPlaySong();
  if (!s) return;
  s->Rewind();
  // GetKeyState returns a negative value while the key is down, so holding Shift restarts a
  // looping song after the rewind.
  if (s->m_Shuttle.bLoop && GetKeyState(VK_SHIFT) < 0) TransportStartPlay(s, nullptr, TRUE);
}

void InstallTransportCommands(CCmdTarget* f) {
  f->OnCommandId(ID_TRANSPORT_PLAY, [] { OnTransportPlay(); });
  f->OnUpdateCommandUI(ID_TRANSPORT_PLAY, [](CCmdUI* ui) {
    ui->Enable(GetActiveSeq() != nullptr);
    ui->SetCheck(Playing());
  });
  f->OnCommandId(ID_TRANSPORT_STOP, [] { TransportStop(TRUE); });
  f->OnUpdateCommandUI(ID_TRANSPORT_STOP, [](CCmdUI* ui) { ui->Enable(Playing()); });
  f->OnCommandId(ID_TRANSPORT_RECORD, [] { OnTransportRecord(); });
  f->OnUpdateCommandUI(ID_TRANSPORT_RECORD, [](CCmdUI* ui) {
    CSeq* s = GetActiveSeq();
    CTarvelinApp* app = App();
    // Without an armed track, recording is offered only if the application allows unarmed
    // recording.
    ui->Enable(s && (AnyTrackArmed(s) || (app && app->m_bAllowUnArmedRecord)));
    ui->SetCheck(app && (app->m_bRecording || app->m_bPanelRecording));
  });
  f->OnCommandId(ID_TRANSPORT_REWIND, [] { OnTransportRewind(); });
  f->OnUpdateCommandUI(ID_TRANSPORT_REWIND, [](CCmdUI* ui) { ui->Enable(GetActiveSeq() != nullptr); });
  f->OnCommandId(ID_TRANSPORT_REJECT_TAKE, [] {
    if (!SeqIsRecordingTakes()) {
      MessageBeep(0);
      return;
    }
    SeqDropLastTake();
    SetStatusText("%s", AfxLoadResString(IDS_ZAPPED_TAKE).c_str());
  });
  f->OnUpdateCommandUI(ID_TRANSPORT_REJECT_TAKE, [](CCmdUI* ui) { ui->Enable(SeqIsRecordingTakes()); });

  // The shell reaches the transport through these hooks, so its calls follow the same paths as the
  // menu commands.
  CShellHooks& hooks = CShellHooks::Get();
  hooks.transportPlay = [] { OnTransportPlay(); };
  hooks.transportStop = [](BOOL bUser) { TransportStop(bUser); };
  hooks.transportPoll = [] { PollTransport(); };
}
