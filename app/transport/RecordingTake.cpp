/*
 * Turns the clips the engine recorded into the song's final clips and one undo step.
 * FinishRecordingTake drives it: it collects the takes, names them, splits them by channel, drops
 * those that may not stay, spreads loop passes over new tracks and wipes what an overwrite
 * replaced. The order matters, because split clips copy their take's name and the spread needs
 * every remaining take to have a track. The wipe functions also serve the punch clearing in
 * Transport.cpp.
 */
#include "RecordingTake.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>
#include <set>
#include <vector>

#include "AudError.h"
#include "CAudEvent.h"
#include "CCmdInsertRecTracks.h"
#include "CEvent.h"
#include "CInstrument.h"
#include "CNameList.h"
#include "CSeq.h"
#include "CShellHooks.h"
#include "CStream.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CUndoComposite.h"
#include "CUndoRecording.h"
#include "CUndoWipe.h"
#include "CWArray.h"
#include "DocHints.h"
#include "SeqEngine.h"
#include "SeqRecord.h"
#include "TransportRes.h"
#include "UndoRes.h"

namespace {
// Compared as a whole mask, not as a bit: a track whose mask equals this value takes the events of
// every channel.
constexpr DWORD kAnyChannel = 0x80000000;

void ShowOutOfMemory() {
  if (CAppShell* app = CAppShell::Get()) app->MessageBoxId(IDS_OUT_OF_MEMORY, 0);
}

// Kinds outside both ranges, 0x80 to 0x8F and 0xF0 and up among them, count as other events in
// SplitByChannel and keep their take alive.
BOOL IsChannelKind(BYTE kind) { return (kind >= 0x90 && kind <= 0xEF) || (kind >= 0x60 && kind <= 0x7F); }

// The take's base name: the patch or material name of its track, else "Record".
std::string BaseName(CTrack* t) {
  // A negative port makes the patch number a material type; otherwise the port's instrument
  // supplies the patch name from the track's bank, with a negative channel read as 0. Any lookup
  // that fails leaves the name empty and so ends at the resource string.
  std::string name;
  if (t && t->m_nPatch != -1) {
    if (t->m_nPort < 0) {
      char buf[129] = {};
      if (CAudEvent::GetMaterialTypeName(t->m_nPatch, buf, sizeof buf)) name = buf;
    } else if (CInstrument* ins = SeqGetInstrument(t->m_nPort, t->m_nChannel < 0 ? 0 : t->m_nChannel)) {
      if (CNameList* list = ins->GetPatchNames(t->m_nBank))
        if (LPCSTR n = list->GetName(t->m_nPatch)) name = n;
    }
  }
  return name.empty() ? AfxLoadResString(IDS_RECORD_NAME) : name;
}

void NameTakes(CTarvelinDoc* pDoc, const std::vector<CStream*>& takes, int nPasses) {
  // The counter moves once per recording, so all its takes share a number: after 4, the takes
  // become "Record 5", and with several passes the text for m_nRecordPass 1 is built with the
  // number 2.
  int r = ++pDoc->m_nRecordCounter;
  for (CStream* take : takes) {
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, "%s %d", BaseName(take->GetTrack()).c_str(), r);
    // snprintf returns the length it wanted, which may exceed the buffer. The suffix is added only
    // when the name fitted, which keeps buf + n inside the array and the remaining size positive.
    if (nPasses > 1 && n > 0 && n < (int)sizeof buf) {
      char pass[64];
      std::snprintf(pass, sizeof pass, AfxLoadResString(IDS_TAKE_NUMBER).c_str(), take->m_nRecordPass + 1);
      std::snprintf(buf + n, sizeof buf - (size_t)n, ", %s", pass);
    }
    take->SetName(buf);
  }
}

// Copies the channel events of each take onto every armed track whose MIDI
// mask takes their channel; a take of nothing else goes. The new clips come
// back in made.
void SplitByChannel(CSeq* pSeq, std::vector<CStream*>& takes, std::vector<CStream*>& made) {
  std::vector<CTrack*> targets;
  for (int i = 0; i < pSeq->m_Tracks.GetCount(); ++i) {
    CTrack* t = pSeq->m_Tracks.GetValueAt(i);
    if (t->m_bArmed && t->m_nRecInputMask != 0) targets.push_back(t);
  }
  if (targets.empty()) return;
  SetStatusText(AfxLoadResString(IDS_SPLITTING_TRACKS).c_str());
  bool failed = false;
  // Runs from the last take down so that erasing one does not shift those still to be visited.
  for (int k = (int)takes.size() - 1; k >= 0 && !failed; --k) {
    CStream* take = takes[(size_t)k];
    std::map<CTrack*, CStream*> into;
    bool other = false;
    for (int i = 0; i < take->GetEventCount() && !failed; ++i) {
      const CEvent* e = take->GetEventRef(i);
      if (!IsChannelKind(e->GetKind())) {
        other = true;
        continue;
      }
      // Channel 9 gives bit 0x200, so a track with mask 0x201 receives the events of channels 0
      // and 9. An event can match several tracks and is then copied to each of them.
      DWORD bit = 1u << e->GetChannel();
      for (CTrack* t : targets) {
        if (!(t->m_nRecInputMask & bit) && t->m_nRecInputMask != kAnyChannel) continue;
        // The map entry starts as null, so a clip is created at the first matching event only, one
        // for each pair of take and target track.
        CStream*& s = into[t];
        if (!s) {
          s = CStream::Create(t, take->GetEventCount(), TRUE);
          if (!s) {
            failed = true;
            break;
          }
          s->m_nRecordPass = take->m_nRecordPass;
          // The take's name goes with its events: a take split away
          // entirely would otherwise leave nothing named.
          s->SetName(take->GetName());
          made.push_back(s);
        }
        CEvent copy;
        take->GetEvent(copy, i);
        s->AddEvent(copy);
      }
    }
    // A take that also holds other events, such as audio, stays whole beside the copies. After a
    // failed allocation the take being split is kept too, so its events are not lost.
    if (!other && !failed) {
      takes.erase(takes.begin() + k);
      CStream::Destroy(take);
    }
  }
  if (failed) ShowOutOfMemory();
  SetStatusText("");
}

// Whether a take stays on its track (see the rules of armed tracks).
bool TakeStays(CStream* take, BOOL anyArmed) {
  // On an unarmed track a take stays only if unarmed recording is allowed, the track has no input
  // set and no track is armed. A track armed for audio keeps a take only if it holds audio; other
  // armed tracks keep theirs.
  CTrack* t = take->GetTrack();
  if (!t) return false;
  if (!t->m_bArmed) {
    CAppShell* app = CAppShell::Get();
    return app && app->m_bAllowUnArmedRecord && t->m_nRecInput == -1 && t->m_nRecInputMask == 0 && !anyArmed;
  }
  if (t->m_nRecInput != -1) return take->GetAudioCount() > 0;
  return true;
}

// Loop passes onto tracks of their own: pass p of track N goes to N + p.
// A track whose insertion is refused keeps its takes.
void SpreadPasses(CTarvelinDoc* pDoc, std::vector<CStream*>& takes, int nPasses, CUndoComposite* pComposite) {
  // Callers must already have dropped takes without a track. The map is ordered by track number
  // and walked backwards, so tracks inserted after a high number do not disturb the lower numbers
  // still to come.
  std::map<int, CTrack*> tracks;
  for (CStream* take : takes) tracks[take->GetTrack()->m_nNumber] = take->GetTrack();
  std::set<CTrack*> spread;
  for (auto it = tracks.rbegin(); it != tracks.rend(); ++it) {
    auto* ins = new (std::nothrow) CCmdInsertRecTracks(pDoc, it->first, nPasses - 1);
    if (!ins) continue;
    if (!ins->Apply(nPasses - 1) || !ins->CanUndo()) {
      delete ins;
      continue;
    }
    spread.insert(it->second);
    pComposite->Add(ins);
  }
  CSeq* pSeq = pDoc->GetSeq();
  for (CStream* take : takes) {
    CTrack* t = take->GetTrack();
    // With three passes on track 2, pass 0 stays, pass 1 moves to track 3 and pass 2 to track 4.
    // The number is read from the track here, after all insertions, not from the map's key.
    if (take->m_nRecordPass == 0 || !spread.count(t)) continue;
    if (CTrack* to = pSeq->GetTrack(t->m_nNumber + take->m_nRecordPass)) take->MoveToTrack(to, TRUE);
  }
}
}  // namespace

BOOL IsTrackArmedWithInput(const CTrack* t) { return t && t->m_bArmed && (t->m_nRecInput != -1 || t->m_nRecInputMask != 0); }

BOOL AnyTrackArmed(const CSeq* pSeq) {
  // A null song ends the loop before its first test, so the answer is FALSE.
  for (int i = 0; pSeq && i < pSeq->m_Tracks.GetCount(); ++i)
    if (IsTrackArmedWithInput(pSeq->m_Tracks.GetValueAt(i))) return TRUE;
  return FALSE;
}

BOOL AnyAudioTrackArmed(const CSeq* pSeq) {
  for (int i = 0; pSeq && i < pSeq->m_Tracks.GetCount(); ++i) {
    const CTrack* t = pSeq->m_Tracks.GetValueAt(i);
    if (t->m_bArmed && t->m_nRecInput >= 0) return TRUE;
  }
  return FALSE;
}

BOOL WipeClipRangeTicks(CStream* pClip, LONG t0, LONG t1) {
  CSeq* pSeq = pClip->GetTrack() ? pClip->GetTrack()->m_pSeq : nullptr;
  // The last tick is inclusive but the sample end is not, hence the start of tick t1 + 1 as the
  // end in samples.
  return WipeClipRange(pClip, t0, t1, SeqTicksToSamples(pSeq, t0), SeqTicksToSamples(pSeq, t1 + 1));
}

BOOL WipeClipRangeSamples(CStream* pClip, LONG s0, LONG s1) {
  CSeq* pSeq = pClip->GetTrack() ? pClip->GetTrack()->m_pSeq : nullptr;
  return WipeClipRange(pClip, SeqSamplesToTicks(pSeq, s0), SeqSamplesToTicks(pSeq, s1), s0, s1);
}

BOOL WipeClipRange(CStream* pClip, LONG t0, LONG t1, LONG s0, LONG s1) {
  // MIDI events are chosen by tick and audio by sample overlap. For audio over samples 0 to 1000
  // and a range of 300 to 600, a clone loses its first 600 samples and becomes the tail at tick
  // t1, while the original keeps 0 to 300.
  CSeq* pSeq = pClip->GetTrack() ? pClip->GetTrack()->m_pSeq : nullptr;
  // The MIDI range is located before anything changes; removals before it
  // move it down.
  int first = pClip->FindFirstAtOrAfter(t0);
  int last = pClip->FindFirstAfter(t1);  // one past
  bool audio = false;
  std::vector<CEvent> tails;
  // Only the events that were there: the tails join after them. From the
  // last down, so that a removal moves none still to come.
  for (int i = pClip->GetEventCount() - 1; i >= 0; --i) {
    CAudEvent* a = pClip->GetEventRef(i)->GetAudEvent();
    if (!a) continue;
    LONG start = SeqTicksToSamples(pSeq, pClip->GetEventTime(i)), end = start + a->GetDuration();
    // Both ranges are half open: audio that ends exactly at s0 or starts exactly at s1 is left
    // alone.
    if (!(start < s1 && end > s0)) continue;
    audio = true;
    if (s1 < end) {
      CAudEvent* keep = a->CreateClone();
      if (keep && keep->Delete(0, s1 - start)) {
        tails.emplace_back();
        tails.back().InitWave(keep);
        tails.back().SetTime((DWORD)t1);
      } else if (keep) {
        CAudEvent::Destroy(keep);
      }
    }
    if (start < s0) {
      a->Delete(s0 - start, end - start);  // the event itself keeps [start, s0)
    } else {
      pClip->RemoveEvents(i, 1);
      if (i < first) --first;
      if (i < last) --last;
    }
  }
  bool removed = false;
  for (int i = std::min(last, pClip->GetEventCount()) - 1; i >= first && i >= 0; --i) {
    // Once audio has been cut by samples, audio events in the tick range are passed over, or a
    // head just kept could be removed here.
    if (audio && pClip->GetEventRef(i)->GetType() == CEvent::Audio) continue;
    pClip->RemoveEvents(i, 1);
    removed = true;
  }
  for (const CEvent& e : tails) pClip->AddEvent(e);
  // The tails were added behind the existing events, so the clip has to be put back into time
  // order.
  if (!tails.empty()) pClip->SortEvents();
  return audio || removed;
}

void FinishRecordingTake(CTarvelinDoc* pDoc, BOOL bFailedStart) {
  if (!pDoc) return;
  // The console's fader moves: written after a stop, dropped after a start
  // that failed.
  CShellHooks::Get().consoleTransport(CShellHooks::kConsoleEndFaderRecording, pDoc, bFailedStart);
  CSeq* pSeq = pDoc->GetSeq();
  // Takes the engine still holds after recording ended while playing.
  if (SeqGetTakeCount() > 0 && !SeqIsPlaying()) SeqFinishRecording(pSeq, pSeq->GetNow(), FALSE);
  if (pSeq->m_eClock == CSeq::ClockAudio) {
    UINT code = 0;
    LONG hr = 0;
    if (AudGetLastError(&code, &hr) == 17 && (code & 0xFFFF) == 0x106)
      if (CAppShell* app = CAppShell::Get()) app->MessageBoxId(IDS_RECORD_DISK_FULL, 0);
  }
  std::vector<CStream*> takes;
  // Only clips on this song's tracks are taken. The pointers are copied out because the engine is
  // told to forget its list next.
  if (const std::vector<CStream*>* rec = SeqGetRecordedClips())
    for (CStream* c : *rec)
      if (c->GetTrack() && c->GetTrack()->m_pSeq == pSeq) takes.push_back(c);
  SeqForgetRecordedClips();
  auto* composite = new (std::nothrow) CUndoComposite(IDS_RECORDING);
  if (!composite) {
    ShowOutOfMemory();
    return;
  }
  const BOOL anyArmed = AnyTrackArmed(pSeq);
  for (CStream* take : takes) take->SortEvents();
  const int passes = GetRecordPassCount();
  // Noted before any take is dropped, so a recording whose takes all go still adds its step to the
  // history.
  const bool someTake = !takes.empty();
  // 5. Overwriting a single track keeps only the last pass.
  if (passes > 1 && pSeq->m_bRecOverwrite && pSeq->m_eLoopRecord == 0) {
    // The highest pass actually present is kept, not the pass count less one, so a last pass that
    // left no take does not empty the result.
    int highest = 0;
    for (CStream* take : takes) highest = std::max(highest, take->m_nRecordPass);
    for (size_t i = takes.size(); i-- > 0;)
      if (takes[i]->m_nRecordPass != highest) {
        CStream::Destroy(takes[i]);
        takes.erase(takes.begin() + (long)i);
      }
  }
  NameTakes(pDoc, takes, passes);
  std::vector<CStream*> made;
  // The new clips stay out of takes until the filter below has run: they already lie on armed
  // tracks whose mask chose them, and TakeStays judges only the engine's own takes.
  SplitByChannel(pSeq, takes, made);
  for (size_t i = takes.size(); i-- > 0;)
    if (!TakeStays(takes[i], anyArmed)) {
      CStream::Destroy(takes[i]);
      takes.erase(takes.begin() + (long)i);
    }
  takes.insert(takes.end(), made.begin(), made.end());
  const bool spread = passes > 1 && pSeq->m_eLoopRecord != 0 && !takes.empty();
  if (spread) SpreadPasses(pDoc, takes, passes, composite);
  if (AnyAudioTrackArmed(pSeq) && pSeq->m_bRecOverwrite && !pSeq->m_bRecAutoPunch)
    for (CStream* take : takes)
      for (int i = 0; i < take->GetEventCount(); ++i)
        if (CAudEvent* a = take->GetEventRef(i)->GetAudEvent()) {
          // Audio that starts at sample 44100 and lasts 88200 gives the range 44100 to 132300,
          // with the tick part left wide open.
          LONG s = SeqTicksToSamples(pSeq, take->GetEventTime(i));
          pDoc->m_overwriteRanges.push_back({take->GetTrack()->m_nNumber, 0, 0x7FFFFFFF, s, s + a->GetDuration()});
        }
  // The ranges come from the loop above or, in an overwrite without armed audio, from
  // BeginRecording and RecordFollowsCurrentTrack.
  if (!pDoc->m_overwriteRanges.empty()) {
    auto* wipe = new (std::nothrow) CUndoWipe;
    if (!wipe) {
      pDoc->m_overwriteRanges.clear();
      delete composite;
      ShowOutOfMemory();
      return;
    }
    if (wipe->Build(pDoc, takes)) composite->Add(wipe);
    else delete wipe;
  }
  pDoc->m_overwriteRanges.clear();
  if (!takes.empty()) {
    if (spread) {
      // Inserted tracks affect the whole list, so one notice covers all tracks; otherwise each
      // track with a take is announced once, however many takes it has.
      pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, -1);
    } else {
      std::set<int> told;
      for (CStream* take : takes)
        if (told.insert(take->GetTrack()->m_nNumber).second)
          pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, take->GetTrack()->m_nNumber);
    }
    CWArray<CStream*> clips;
    for (CStream* take : takes) clips.Add(take);
    auto* rec = new (std::nothrow) CUndoRecording(pDoc, clips);
    if (!rec) {
      delete composite;
      ShowOutOfMemory();
      return;
    }
    composite->Add(rec);
  }
  if (someTake || composite->m_parts.GetSize() > 0) pDoc->GetUndoHistory().Add(composite);
  else delete composite;
}
