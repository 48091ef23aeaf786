/*
 * Runs play, stop, record, rewind, loop, punch, markers, tempo ratios and panic for the main
 * frame. Commands end in TransportStartPlay, BeginRecording and TransportStop, while PollTransport
 * handles playback that ends by itself. They share the shell's playing and recording flags, the
 * engine's play song and the document's overwrite ranges, which FinishRecordingTake turns into
 * cuts and an undo step. The flags decide what the helpers do, so the order in which they change
 * matters. Consoles, play list and views hear of each change through hooks.
 */
#include "Transport.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <set>
#include <vector>

#include "CAudDataCompactor.h"
#include "CAudTransport.h"
#include "CBaseApp.h"
#include "CCmdTarget.h"
#include "CMarkerList.h"
#include "CPanel.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CShellHooks.h"
#include "CStream.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoComposite.h"
#include "CAutoShuttleDlg.h"
#include "CMidiOutDev.h"
#include "COngoingProcessDlg.h"
#include "CPropPlain.h"
#include "CRecordModeDlg.h"
#include "CSinglePropDlg.h"
#include "CStepRecordDlg.h"
#include "CDocCommandHooks.h"
#include "SeqPorts.h"
#include "win32/Win32Profile.h"
#include "CUndoDupeAndSwap.h"
#include "CWaitCursor.h"
#include "CDuperSwapper.h"
#include "DocHints.h"
#include "HardwareState.h"
#include "IDocTransport.h"
#include "IOurStartPlayAdvise.h"
#include "RecordingTake.h"
#include "SeqAudioArm.h"
#include "SeqAudioLink.h"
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
// Makes ClearPunchRange fail at its nth track for a check. It counts only the tracks being
// cleared, from 0, and -1 matches none.
int g_nFailAutoPunchAt = -1;

void Consoles(int nEvent, CTarvelinDoc* pDoc, BOOL bDiscard = FALSE) {
  if (pDoc) CShellHooks::Get().consoleTransport(nEvent, pDoc, bDiscard);
}

CAppShell* App() { return CAppShell::Get(); }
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
  // Each track is duplicated, the range is wiped in the copy and the copy is swapped in, so the
  // snapshot can bring the original back. Without armed tracks only the current track is cleared,
  // and only if it has no input set.
  auto* composite = new (std::nothrow) CUndoComposite(IDS_AUTO_PUNCH);
  if (!composite) return false;
  CWaitCursor wait;
  bool ok = true;
  int done = 0;
  for (int i = 0; ok && i < s->m_Tracks.GetCount(); ++i) {
    CTrack* t = s->m_Tracks.GetValueAt(i);
    bool take = anyArmed ? IsTrackArmedWithInput(t) : (t->m_nNumber == current && t->m_nRecInput == -1 &&
                                                        t->m_nRecInputMask == 0);
    if (!take) continue;
    CTrack* copy = nullptr;
    CUndoDupeAndSwap* snap = done++ == g_nFailAutoPunchAt
                                 ? nullptr
                                 : CUndoDupeAndSwap::CreateForStream(IDS_AUTO_PUNCH, doc->GetSelection(), t, &copy);
    if (!snap || !copy) {
      delete snap;
      ok = false;
      break;
    }
    // The clips are listed first because destroying an emptied one changes the copy's own clip
    // list.
    std::vector<CStream*> clips;
    for (int c = 0; c < copy->GetClipCount(); ++c) clips.push_back(copy->GetClip(c));
    for (CStream* c : clips) {
      WipeClipRangeTicks(c, s->m_nPunchIn, s->m_nPunchOut);
      // The swapper has to forget an emptied clip before it is destroyed, or it would keep a
      // pointer to it.
      if (c->GetEventCount() == 0) {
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
  // A step the history refuses is rolled back in the same way as a track that failed.
  if (ok && doc->GetUndoHistory().Add(composite)) return true;
  composite->DeleteAll();
  delete composite;
  return false;
}
}  // namespace

void SetAutoPunchFailureForTest(int nTrackIndex) { g_nFailAutoPunchAt = nTrackIndex; }

std::function<BOOL(int)>& PlayListTransportHook() {
  static std::function<BOOL(int)> hook;
  return hook;
}

// Event 0 asks the play list to choose a song, 1 reports a start, 2 passes on a poll result of 2,
// 3 asks whether the list takes over after an end and 4 reports a stop by command. Without a hook
// the answer is FALSE.
BOOL NotifyPlayListTransport(int nEvent) { return PlayListTransportHook() ? PlayListTransportHook()(nEvent) : FALSE; }

CSeq* GetTransportSeq() { return Playing() ? SeqGetPlaySong() : GetActiveSeq(); }

void SetLoopSettings(CSeq* pSeq, const SeqAutoShuttle& loop) {
  if (!pSeq) return;
  if (SongHoldsAudio(pSeq)) {
    // The suspension lasts to the end of this block, so the loop of a song with audio changes
    // while playback is held. A song without audio takes the new loop directly.
    CPlaybackSuspend suspend(pSeq);
    pSeq->SetLoop(loop);
  } else {
    pSeq->SetLoop(loop);
  }
}

// Returns FALSE when already playing or without a song. A caller that has made the song the play
// song itself passes FALSE for bSetPlaySong; pStartTime may be null.
BOOL TransportStartPlay(CSeq* pSeq, LONG* pStartTime, BOOL bSetPlaySong) {
  CAppShell* app = App();
  if (!app || app->m_bPlaying || !pSeq) return FALSE;
  // A compaction's file still going to the disk settles first: a failure
  // puts clips back, which never happens under a playing engine.
  CAudDataCompactor::Settle();
  if (bSetPlaySong) SeqSetPlaySong(pSeq);
  SeqSetPendingPlaySong(nullptr);
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSeq);
  // Has to come before the playing flag is set, because SendHardwareState returns at once while
  // the transport runs.
  if (doc) SendHardwareState(doc);
  // A set recording flag means BeginRecording is starting playback and has armed the inputs
  // already.
  if (!app->m_bRecording) ArmAudioRecordInputs(pSeq);
  Consoles(CShellHooks::kConsoleFaderRecord, doc);
  if (doc) SeqSetRecordTrack(doc->GetCurrentTrack());
  {
    // The inner block destroys the advise object as soon as the start is decided, so the cancel
    // prompt is gone before any failure or start notice goes out.
    IOurStartPlayAdvise advise;
    app->m_bPlaying = SeqStartPlay(&advise, pStartTime);
  }
  if (!app->m_bPlaying) {
    // A start that was cancelled or refused still passes through here, with TRUE so that the
    // consoles drop their fader moves.
    FinishRecordingTake(doc, TRUE);
    return FALSE;
  }
  CShellHooks::Get().transportEvent(CShellHooks::kTransportStarted, pSeq->GetNow(), doc);
  NotifyPlayListTransport(1);
  if (pSeq->m_pMarkers) pSeq->m_pMarkers->NextNameLetter();
  // The mute flag lasts only until the next successful start; the views are told only when it was
  // set.
  if (pSeq->m_bAudioLimitMuted) {
    pSeq->m_bAudioLimitMuted = FALSE;
    if (doc) doc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, -1);
  }
  return TRUE;
}

void TransportStop(BOOL bByCommand) {
  CAppShell* app = App();
  if (!app || !app->m_bPlaying) return;
  // Only a stop by command is reported to the play list; a stop made by the program leaves it
  // uninformed.
  if (bByCommand) NotifyPlayListTransport(4);
  CSeq* s = SeqGetPlaySong();
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(s);
  Consoles(CShellHooks::kConsoleStop, doc);
  CShellHooks::Get().transportEvent(CShellHooks::kTransportStopping, s ? s->GetNow() : 0, doc);
  // Recording ends while the song still stands at its stop position, because EndRecording closes
  // the overwrite range at Now.
  if (app->m_bRecording) EndRecording(s, TRUE);
  // The engine must have stopped before FinishRecordingTake, which fetches takes the engine still
  // holds only when it is not playing.
  SeqStopPlay(FALSE);
  app->m_bPlaying = FALSE;
  app->m_bRecording = FALSE;
  FinishRecordingTake(doc, FALSE);
  DisarmAudioRecordInputs();
  CAudTransport::DisableAutoPunch();
  // The panels' takes go into their songs before a rewind moves Now.
  CPanel::EndAllRecordings();
  // Rewinds only under the internal or audio clock; with another clock the song stays where it
  // stopped.
  if (s && s->m_Shuttle.bRewindOnStop && InternalOrAudioClock(s)) s->Rewind();
  CShellHooks::Get().transportEvent(CShellHooks::kTransportStopped, s ? s->GetNow() : 0, doc);
  Consoles(CShellHooks::kConsoleStopped, doc);
}

void BeginRecording() {
  CAppShell* app = App();
  if (!app || app->m_bRecording) return;
  CSeq* s = GetTransportSeq();
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(s);
  if (!s || !doc) return;
  const int current = doc->GetCurrentTrack();
  const BOOL autoPunch = s->m_bRecAutoPunch;
  // An automatic punch changes the tracks before the start, so it cannot join a song that is
  // already playing.
  if (autoPunch && app->m_bPlaying) return;
  if (!app->m_bPlaying) {
    // The play song is set before the inputs are armed and before the punch range goes to the
    // audio engine.
    SeqSetPlaySong(s);
    ArmAudioRecordInputs(s);
  }
  // The audio engine records the punch range in samples, out inclusive (its
  // play document is the song's now).
  if (autoPunch) CAudTransport::EnableAutoPunch(SeqTicksToSamples(s, s->m_nPunchIn), SeqTicksToSamples(s, s->m_nPunchOut + 1));
  Consoles(CShellHooks::kConsoleRecordStart, doc);
  // Armed audio tracks: the driver records from the next start on.
  if (AnyAudioTrackArmed(s)) CAudTransport::BeginStartRecord();
  SeqStartRecording();
  // Set before TransportStartPlay runs, which would otherwise arm the inputs a second time.
  app->m_bRecording = TRUE;
  const BOOL anyArmed = AnyTrackArmed(s);
  bool punchStep = false, failed = false;
  if (!autoPunch) {
    SeqClearPunch();
  } else {
    SeqSetPunch(s->m_nPunchIn, s->m_nPunchOut);
    // The punch range is cleared while the transport is still stopped, as automatic punch never
    // gets here during playback.
    if (!ClearPunchRange(doc, s, anyArmed, current)) failed = true;
    else punchStep = true;
  }
  // Starts as Now, but TransportStartPlay receives its address, so the overwrite range below
  // begins at the value left after the start.
  LONG start = s->GetNow();
  if (!failed && !app->m_bPlaying && !TransportStartPlay(s, &start, TRUE)) failed = true;
  // Takes back what was set up: engine recording, both punch ranges, the takes and, if it reached
  // the history, the "Auto Punch" step.
  if (failed) {
    if (g_SeqEngine.bRecording) SeqStopRecording();
    SeqClearPunch();
    CAudTransport::DisableAutoPunch();
    FinishRecordingTake(doc, TRUE);
    if (punchStep) doc->GetUndoHistory().Undo();
    app->m_bRecording = FALSE;
    return;
  }
  if (s->m_bRecOverwrite && !autoPunch) {
    // Old material is silenced while it is being replaced. Tracks the user had muted are not
    // listed, so EndRecording does not unmute them.
    g_mutedForOverwrite.clear();
    for (CTrack* t : OverwrittenTracks(s, anyArmed, current)) {
      if (t->m_bMute) continue;
      t->SetMute(TRUE);
      g_mutedForOverwrite.push_back(t->m_nNumber);
    }
    // The end tick stays open until EndRecording: a start at 1920 on track 3 and a stop at 3840
    // give 1920 to 3840. The equal sample ends make an empty audio range. With audio armed,
    // FinishRecordingTake derives the ranges from the takes instead.
    if (!AnyAudioTrackArmed(s))
      doc->m_overwriteRanges.push_back({current, start, 0x7FFFFFFF, (LONG)0x80000000, (LONG)0x80000000});
  }
  Consoles(CShellHooks::kConsoleStartMeters, doc);
}

void RecordFollowsCurrentTrack(CTarvelinDoc* pDoc, int nTrack) {
  CAppShell* app = App();
  CSeq* s = pDoc ? pDoc->GetSeq() : nullptr;
  // Only the song that is playing counts; a track change in another document must not redirect the
  // recording.
  if (!app || !s || s != SeqGetPlaySong() || !app->m_bPlaying) return;
  if (app->m_bRecording) {
    // Without a current take in the engine there is nothing to move, and the record track stays as
    // it is.
    if (!SeqGetCurrentTake(nullptr)) return;
    const int old = SeqGetRecordTrackNumber();
    if (old == nTrack) return;
    CTrack* from = s->GetTrack(old);
    CTrack* to = s->GetTrack(nTrack);
    // Looked up before any change to the list. It is erased before the new number is pushed, since
    // the push may invalidate the iterator.
    auto mutedByUs = std::find(g_mutedForOverwrite.begin(), g_mutedForOverwrite.end(), old);
    const bool overwrite = s->m_bRecOverwrite && !s->m_bRecAutoPunch;
    if (!to) {
      if (!(to = CTrack::Create(s, nTrack))) return;
      if (from) from->CopyProperties(to);
      // The copy does not inherit the overwrite's mute of the record track.
      if (overwrite && mutedByUs != g_mutedForOverwrite.end()) to->SetMute(FALSE);
      pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, nTrack);
    }
    if (overwrite) {
      // Only what the overwrite muted comes back; the stop unmutes the rest.
      if (mutedByUs != g_mutedForOverwrite.end()) {
        g_mutedForOverwrite.erase(mutedByUs);
        if (from) from->SetMute(FALSE);
      }
      // A track the user had muted is left out of the list, so its mute outlasts the recording.
      if (!to->m_bMute) {
        to->SetMute(TRUE);
        g_mutedForOverwrite.push_back(nTrack);
      }
      if (!AnyAudioTrackArmed(s)) {
        const LONG now = s->GetNow();
        // The old track's range closes where the new one opens: a move from track 3 to 5 at tick
        // 3840 ends the first range there and starts track 5's at 3840.
        if (!pDoc->m_overwriteRanges.empty()) pDoc->m_overwriteRanges.back().nEndTick = now;
        pDoc->m_overwriteRanges.push_back({nTrack, now, 0x7FFFFFFF, (LONG)0x80000000, (LONG)0x80000000});
      }
    }
  }
  // Also reached during plain playback, so that a recording begun later uses the current track.
  SeqSetRecordTrack(nTrack);
}

// Ends recording without stopping playback. After a punch out the takes stay with the engine until
// the transport stops and FinishRecordingTake collects them.
void EndRecording(CSeq* pSeq, BOOL bStopEngineRecording) {
  CAppShell* app = App();
  if (!pSeq || !app) return;
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSeq);
  // The same test as in BeginRecording, so mutes and ranges are undone exactly in the mode that
  // made them. The mutes go by track number, and a track that no longer exists is skipped.
  if (pSeq->m_bRecOverwrite && !pSeq->m_bRecAutoPunch) {
    for (int n : g_mutedForOverwrite)
      if (CTrack* t = pSeq->GetTrack(n)) t->SetMute(FALSE);
    g_mutedForOverwrite.clear();
    if (doc && !AnyAudioTrackArmed(pSeq) && !doc->m_overwriteRanges.empty())
      doc->m_overwriteRanges.back().nEndTick = pSeq->GetNow();
  }
  // PollTransport passes FALSE because the engine has already ended by itself.
  if (bStopEngineRecording) {
    SeqStopRecording();
    SeqClearPunch();
    app->m_bRecording = FALSE;
  }
  Consoles(CShellHooks::kConsoleReset, doc);
}

void PollTransport() {
  CAppShell* app = App();
  if (!app) return;
  int r = SeqPollTransport();
  if (r == 2) NotifyPlayListTransport(2);
  // Results 0 and 2 leave the transport running. Any other means the engine ended by itself, which
  // matters only while the shell still counts it as playing.
  if (r == 2 || r == 0 || !app->m_bPlaying) return;
  CSeq* s = SeqGetPlaySong();
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(s);
  if (app->m_bRecording) EndRecording(s, FALSE);
  // Both flags must be down before the play list or the loop below starts a song, because
  // TransportStartPlay refuses while playing is set.
  app->m_bRecording = FALSE;
  app->m_bPlaying = FALSE;
  FinishRecordingTake(doc, FALSE);
  CPanel::EndAllRecordings();
  Consoles(CShellHooks::kConsoleStop, doc);
  CShellHooks::Get().transportEvent(CShellHooks::kTransportStopping, s ? s->GetNow() : 0, doc);
  if (!s) return;
  // TRUE means the play list has dealt with the end, so the song's own rewind and loop are
  // skipped. The list may have started another song, hence the test of the flag before the stopped
  // event.
  if (NotifyPlayListTransport(3)) {
    // The play list went on with its next entry (or ended its run).
    Consoles(CShellHooks::kConsoleStopped, doc);
    if (!app->m_bPlaying) CShellHooks::Get().transportEvent(CShellHooks::kTransportStopped, s->GetNow(), doc);
    return;
  }
  // No play list takes over: the song rewinds or plays again as it says.
  if (s->m_Shuttle.bRewindOnStop && InternalOrAudioClock(s)) s->Rewind();
  const SeqAutoShuttle& sh = s->m_Shuttle;
  // A loop that stops at its end and has start equal to end, say both at 960, is not restarted
  // under the internal or audio clock: it has no length and would end again at once.
  if (sh.bLoop && !(InternalOrAudioClock(s) && sh.bStopAtEnd && sh.nStart == sh.nEnd)) TransportStartPlay(s, nullptr, TRUE);
  Consoles(CShellHooks::kConsoleStopped, doc);
  // Played again, the views heard it start.
  if (!app->m_bPlaying) CShellHooks::Get().transportEvent(CShellHooks::kTransportStopped, s->GetNow(), doc);
}

void OnTransportPlay() {
  // Play is a toggle: pressed during playback, it stops.
  if (Playing()) {
    TransportStop(TRUE);
    return;
  }
  // The play list, when one is open, chooses the song.
  CSeq* s = NotifyPlayListTransport(0) && SeqGetPlaySong() ? SeqGetPlaySong() : nullptr;
  if (!s && !(s = GetActiveSeq())) return;
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(s);
  Consoles(CShellHooks::kConsolePlayStart, doc);
  SeqSetPlaySong(s);
  // With the end at 7680 and Now at 9600 playback starts from 0; with Now exactly at the end it
  // stays there.
  if (s->GetEndTime() < s->GetNow()) s->SetNow(0);
  // FALSE because the play song was set above.
  TransportStartPlay(s, nullptr, FALSE);
  Consoles(CShellHooks::kConsoleResumeMeters, doc);
}

void OnTransportRecord() {
  CSeq* s = GetTransportSeq();
  if (!s) return;
  // With automatic punch the button starts or stops the whole transport and only beeps during
  // plain playback. Otherwise it switches recording on and off, and the song plays on after
  // recording ends.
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
  // The play song is read after the stop and is the one rewound, even if another song's window is
  // active.
  CSeq* s = SeqGetPlaySong();
  if (!s) return;
  s->Rewind();
  // A negative key state means Shift is held; a looping song then starts again straight after the
  // rewind.
  if (s->m_Shuttle.bLoop && GetKeyState(VK_SHIFT) < 0) TransportStartPlay(s, nullptr, TRUE);
}

namespace {
// Loop on: stop at end and loop continuously both set.
bool LoopIsOn(const CSeq* s) { return s->m_Shuttle.bStopAtEnd && s->m_Shuttle.bLoop; }

void OnLoop() {
  CSeq* s = GetTransportSeq();
  if (!s || Recording()) return;
  SeqAutoShuttle loop = s->m_Shuttle;
  // A song with just one of the two flags set counts as loop off, so the command sets both.
  BOOL on = !LoopIsOn(s);
  loop.bStopAtEnd = loop.bLoop = on;
  SetLoopSettings(s, loop);
  if (CTarvelinDoc* doc = CTarvelinDoc::FromSeq(s)) doc->NotifyViews(nullptr, HINT_MARKERS, -1);
}

void OnSetLoopPoints() {
  // The points are taken from the selection in the document of the transport song, which during
  // playback may not be the active one.
  CSeq* s = GetTransportSeq();
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(s);
  if (!s || !doc || Recording()) return;
  SeqAutoShuttle loop = s->m_Shuttle;
  loop.nStart = doc->GetSelection()->GetFrom();
  loop.nEnd = doc->GetSelection()->GetThru();
  loop.bStopAtEnd = loop.bLoop = TRUE;
  SetLoopSettings(s, loop);
  doc->NotifyViews(nullptr, HINT_MARKERS, -1);
}

void OnPunch() {
  // Works on the active song even when another is playing, unlike the command that sets the punch
  // points.
  CSeq* s = GetActiveSeq();
  if (!s || Recording()) return;
  s->m_bRecAutoPunch = !s->m_bRecAutoPunch;
  if (CTarvelinDoc* doc = CTarvelinDoc::FromSeq(s)) doc->SetModifiedFlag(TRUE);
  CTarvelinDoc::NotifyAllDocs(HINT_MARKERS, -1);
}

void OnSetPunchPoints() {
  CSeq* s = GetTransportSeq();
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(s);
  if (!s || !doc || Recording()) return;
  s->m_bRecAutoPunch = TRUE;
  s->m_nPunchIn = doc->GetSelection()->GetFrom();
  s->m_nPunchOut = doc->GetSelection()->GetThru();
  doc->SetModifiedFlag(TRUE);
  CTarvelinDoc::NotifyAllDocs(HINT_MARKERS, -1);
}

// Next (+1) or previous (-1) marker from Now; a playing song goes on from there.
void OnMarker(int dir) {
  CSeq* s = GetTransportSeq();
  if (!s || !s->m_pMarkers) return;
  CMarkerList* m = s->m_pMarkers;
  // The marker at or before a time; -1 when the first one lies after it.
  auto atOrBefore = [m](LONG t) {
    int i = m->FindAtOrBefore(t);
    return i < m->GetCount() && m->GetTicks(*m->GetAt(i)) > t ? -1 : i;
  };
  LONG now = s->GetNow();
  // With markers at 0, 1920 and 3840 and Now at 1920, next finds index 1 and goes to 3840;
  // previous searches from 1919 and goes to 0. From 2000, previous returns to 1920. Before the
  // first marker, next gives -1 + 1, the first one.
  int i = dir > 0 ? atOrBefore(now) + 1 : atOrBefore(now - 1);
  if (i < 0 || i >= m->GetCount()) return;
  // Holds playback while Now moves; its scope ends with the function, after SetNow.
  CPlaybackSuspend suspend(s);
  s->SetNow(m->GetTicks(*m->GetAt(i)));
}

bool TempoRatioUsable(const CSeq* s) { return s && s->m_eClock == CSeq::ClockInternal && !SongHoldsAudio(s); }

void OnTempoRatio(int index) {
  CSeq* s = GetTransportSeq();
  if (!TempoRatioUsable(s)) return;
  CTempoMap* map = s->GetTempoMap();
  // Shift edits the stored ratio instead of choosing it. Cancelling the dialog changes nothing,
  // and OK does not select the ratio.
  if (GetKeyState(VK_SHIFT) < 0) {
    CPropIntFix64 value(map->GetTempoRatio(index), 1, 255);
    CSinglePropDlg dlg(&value, AfxLoadResString(IDS_TEMPO_RATIO_CAPTION), AfxLoadResString(IDS_TEMPO_RATIO_LABEL));
    if (dlg.DoModal() == IDOK) map->SetTempoRatio(index, value.m_nValue);
  } else {
    map->SelectTempoRatio(index);
  }
}

// Every open output device once, whatever ports share it.
std::vector<CMidiOutDev*> OpenOutputDevices() {
  std::vector<CMidiOutDev*> out;
  for (int p = 0; p < SeqGetMidiOutPortCount(); ++p) {
    CMidiOutDev* d = SeqGetMidiOutPort(p);
    if (d && d->IsOpen() && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
  }
  return out;
}
}  // namespace

void OnTransportPanic() {
  if (Playing()) TransportStop(TRUE);
  const bool strong = GetPrivateProfileInt("WINTARV", "PanicStrength", 0, "TARVELIN.INI") != 0;
  // The strong form sends 128 note messages before the 9 resets, 137 steps in all; the short form
  // sends the resets only.
  const DWORD total = strong ? 137 : 9;
  const std::string caption = AfxLoadResString(IDS_RESET_CAPTION);
  std::vector<CMidiOutDev*> devices = OpenOutputDevices();
  bool cancelled = false;
  auto all = [&](DWORD msg) {
    // The status sits in the low byte with a zero channel, so the channel can be combined into it.
    // Note 60 for channel index 2 goes out as 0x3C82.
    for (CMidiOutDev* d : devices)
      for (DWORD ch = 0; ch < 16; ++ch) d->SendShortMsg(msg | ch);
  };
  DWORD base = 0;
  if (strong) {
    SetStatusText("%s", AfxLoadResString(IDS_RESET_NOTES).c_str());
    for (DWORD note = 0; note < 128 && !cancelled; ++note) {
      // Cancelling is checked at every sixteenth note only; all other notes, and those where the
      // user goes on, are sent.
      if (note % 16 == 0 && !ShowPercentDone(nullptr, note, total, caption.c_str(), kPercentDoneCanCancel))
        cancelled = true;
      else all(0x80 | note << 8);
    }
    // The resets continue the count where the notes ended, so the percentage does not fall back.
    base = 128;
  }
  static const DWORD kResets[9] = {0x4000E0, 0x0001B0, 0x7F07B0, 0x400AB0, 0x0040B0,
                                   0x0042B0, 0x0043B0, 0x0079B0, 0x007BB0};
  if (!cancelled) SetStatusText("%s", AfxLoadResString(IDS_RESET_CONTROLLERS).c_str());
  for (DWORD i = 0; i < 9 && !cancelled; ++i) {
    if (!ShowPercentDone(nullptr, base + i, total, caption.c_str(), kPercentDoneCanCancel)) cancelled = true;
    else all(kResets[i]);
  }
  // Last, the audio engine's MIDI controllers; a cancelled reset stops
  // before them.
  if (!cancelled) SeqAudioResetControllers();
  // Runs after a cancel as well, ending the progress display with a total of 0.
  ShowPercentDone(nullptr, 0, 0, nullptr, 0);
  SetStatusText("");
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
    CAppShell* app = App();
    // Without an armed track, recording needs the same setting that TakeStays asks for when it
    // decides whether a take on an unarmed track is kept.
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
  auto transportSongNotRecording = [](CCmdUI* ui) { ui->Enable(GetTransportSeq() && !Recording()); };
  f->OnCommandId(ID_TRANSPORT_RECORD_OPTIONS, [] { RunRecordOptions(); });
  f->OnUpdateCommandUI(ID_TRANSPORT_RECORD_OPTIONS, transportSongNotRecording);
  // Also the song document's command: the document routes it here.
  f->OnCommandId(ID_TRANSPORT_LOOP_SETTINGS, [] { RunLoopSettings(CTarvelinDoc::FromSeq(GetActiveSeq())); });
  f->OnUpdateCommandUI(ID_TRANSPORT_LOOP_SETTINGS, [](CCmdUI* ui) { ui->Enable(GetActiveSeq() && !Recording()); });
  f->OnCommandId(ID_TRANSPORT_LOOP, [] { OnLoop(); });
  f->OnUpdateCommandUI(ID_TRANSPORT_LOOP, [](CCmdUI* ui) {
    CSeq* s = GetTransportSeq();
    ui->Enable(s && !Recording());
    ui->SetCheck(s && LoopIsOn(s));
  });
  f->OnCommandId(ID_TRANSPORT_PUNCH, [] { OnPunch(); });
  f->OnUpdateCommandUI(ID_TRANSPORT_PUNCH, [](CCmdUI* ui) {
    CSeq* s = GetActiveSeq();
    ui->Enable(s && !Recording());
    ui->SetCheck(s && s->m_bRecAutoPunch);
  });
  f->OnCommandId(ID_TRANSPORT_SET_LOOP, [] { OnSetLoopPoints(); });
  f->OnUpdateCommandUI(ID_TRANSPORT_SET_LOOP, transportSongNotRecording);
  f->OnCommandId(ID_TRANSPORT_SET_PUNCH, [] { OnSetPunchPoints(); });
  f->OnUpdateCommandUI(ID_TRANSPORT_SET_PUNCH, transportSongNotRecording);
  auto hasMarkers = [](CCmdUI* ui) {
    CSeq* s = GetTransportSeq();
    ui->Enable(s && s->m_pMarkers && s->m_pMarkers->GetCount() > 0);
  };
  f->OnCommandId(ID_TRANSPORT_NEXT_MARKER, [] { OnMarker(1); });
  f->OnUpdateCommandUI(ID_TRANSPORT_NEXT_MARKER, hasMarkers);
  f->OnCommandId(ID_TRANSPORT_PREV_MARKER, [] { OnMarker(-1); });
  f->OnUpdateCommandUI(ID_TRANSPORT_PREV_MARKER, hasMarkers);
  // The index is captured by value because the handlers run long after the loop has ended.
  for (int i = 0; i < 3; ++i) {
    f->OnCommandId(ID_TRANSPORT_TEMPO_RATIO1 + i, [i] { OnTempoRatio(i); });
    f->OnUpdateCommandUI(ID_TRANSPORT_TEMPO_RATIO1 + i, [i](CCmdUI* ui) {
      CSeq* s = GetTransportSeq();
      ui->Enable(TempoRatioUsable(s));
      ui->SetCheck(s && s->GetTempoMap()->GetTempoRatioIndex() == i);
    });
  }
  // Realtime > Step Record is the song document's command; its handler
  // calls the dialog through the document's hook.
  CDocCommandHooks::Get().runStepRecord = [](CTarvelinDoc* pDoc) { RunStepRecord(pDoc); };
  f->OnCommandId(ID_TRANSPORT_PANIC, [] { OnTransportPanic(); });
  f->OnUpdateCommandUI(ID_TRANSPORT_PANIC, [](CCmdUI* ui) { ui->Enable(TRUE); });

  CShellHooks& hooks = CShellHooks::Get();
  hooks.transportPlay = [] { OnTransportPlay(); };
  // The shell's flag arrives as bByCommand, so the play list hears only of stops the user made.
  hooks.transportStop = [](BOOL bUser) { TransportStop(bUser); };
  hooks.transportPoll = [] { PollTransport(); };
}

namespace {
// The transport as the song document sees it, installed while the program
// loads.
class CDocTransport final : public IDocTransport {
 public:
  void CurrentTrackChanged(CTarvelinDoc* pDoc, int nTrack) override { RecordFollowsCurrentTrack(pDoc, nTrack); }
  // Clears the document from the hardware state, which would otherwise keep a pointer to a closed
  // song.
  void DocumentClosing(CTarvelinDoc* pDoc) override { ForgetHardwareStateDocument(pDoc); }
};

// Defined ahead of the flag below: objects in one source file are initialised in order, so this
// one exists when its address is handed over.
CDocTransport g_docTransport;
const bool g_bDocTransportInstalled = (SetDocTransport(&g_docTransport), true);
}  // namespace
