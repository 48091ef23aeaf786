// The base of the audio processing commands. Its body gives every selected
// clip of the duplicate selection private wave events (so the engine's
// rewrite of their regions never reaches the clips the undo snapshot keeps
// or the clips of other songs), puts the selected wave events on a scratch
// track of the song's audio document at their sample positions, and, when
// the track holds any, runs the command's effect over it (ApplyToTrack).
#pragma once

#include <set>

#include "CCmdAudBase.h"
#include "IForEach.h"

class CAudEvent;
class CAudFx;
class CAudTrack;

class CCmdAud : public CCmdAudBase, public IForEachEvent, public IForEachStream {
 public:
  CCmdAud();
  // TRUE when no wave event was collected (nothing to do); FALSE when a walk
  // of the selection was aborted; else ApplyToTrack's result.
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override { return MakeClipPrivate(pSel, pClip); }
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override {
    return CollectEvent(pSel, pClip, nIndex);
  }
  // Each wave event of the clip is replaced by a copy of itself: the clip's
  // storage leaves the clips of other songs and each CAudEvent is the clip's
  // own. An empty clip is only re-sorted.
  int MakeClipPrivate(CTrkEvtSelection* pSel, CStream* pClip);
  // The same for any clip: FALSE (E_OUTOFMEMORY set) when a copy failed.
  static BOOL GiveClipPrivateWaves(CStream* pClip);
  // The wave payload of a clip's event and the event's start sample; null
  // for any other event.
  static CAudEvent* WaveAt(CStream* pClip, int nIndex, LONG* plStart);
  // Puts a wave event on a scratch track at its place (FALSE, E_OUTOFMEMORY
  // set, when it cannot).
  static BOOL AddAtAnchor(CAudTrack* pTrack, LONG lStart, CAudEvent* pEvent);
  // A selected wave event joins the scratch track at its sample position;
  // the track points at the event's CAudEvent and never owns it.
  int CollectEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex);
  // Runs the command's effect over the scratch track between From and
  // Thru; FALSE after the failure has been reported.
  virtual BOOL ApplyToTrack(CTrkEvtSelection* pSel) = 0;

  CAudTrack* GetScratchTrack() const { return m_pScratch; }

 protected:
  // The effect over the scratch track, each event's part of the range a
  // range of its own; a failure shows the engine's error (FALSE).
  BOOL ApplyPerEvent(CAudFx& fx);
  // The selected wave events of the selection onto the track, bound to the
  // live song's audio document; the track is the command's scratch track
  // until EndScratch. FALSE when the walk was aborted (the failure shown).
  BOOL BeginScratch(CTrkEvtSelection* pSel, CAudTrack* pTrack);
  // Unbinds the scratch track and empties it (its events are not destroyed).
  void EndScratch();

 private:
  CAudTrack* m_pScratch;            // during Body only
  std::set<CAudEvent*> m_collected;  // a store shared by clips of this song is collected once
  BOOL m_bCollectFailed;
};
