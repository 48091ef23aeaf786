// The base of the audio processing commands: its body puts the selected
// audio clips of the duplicate selection, at their sample positions, on a
// temporary track of the song's audio document and, when that track holds
// any, calls the processing operation once with it and the range they cover.
#pragma once

#include <set>

#include "CCmdAudBase.h"
#include "IForEach.h"

class CAudEvent;
class CAudFx;
class CAudTrack;

class CCmdAud : public CCmdAudBase, public IForEachEvent {
 public:
  CCmdAud();
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;
  // Processes the gathered track over [lStart, lEnd) of samples. The track
  // lives only for the call and does not own its clips.
  virtual BOOL Process(CAudTrack* pTrack, LONG lStart, LONG lEnd) { return FALSE; }

  LONG m_nGatherStart;  // samples
  LONG m_nGatherEnd;
  int m_nGathered;

 protected:
  // Runs the effect over the range; a failure shows the audio engine's error.
  static BOOL ApplyFx(CAudFx& fx, CAudTrack* pTrack, int bPerEvent, LONG lStart, LONG lEnd);

 private:
  CAudTrack* m_pGather;             // during Body only
  std::set<CAudEvent*> m_gathered;  // linked clips share their clip objects: each is processed once
  BOOL m_bGatherFailed;
};
