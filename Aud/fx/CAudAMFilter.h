// Runs an audio effect (a filter with one input and one output pin) or a
// whole effect chain offline over clips, through a private filter graph:
// "PlugIn source" -> the effect ("PlugIn xform") -> "PlugIn render". The
// results go into new wave files of the document and become the clips'
// audio (in place) or new clips on destination tracks.
//
// A run happens once: Apply or ApplyFilters, after which the object only
// answers FALSE. Failures leave their code in theAudHR; audio already
// written by a failed run stays where it went.
#pragma once

#include "CDict.h"
#include "dshow/DShow.h"

class CAudAMFilterImp;
class CAudDocument;
class CAudTrack;
namespace aud {
struct IFxChain;
}

enum EAMFilterMixMode {
  // Each clip's part through a mono effect, replaced in place.
  AMFILTER_MONO_INPLACE = 0,
  // Each clip's part, mono in and stereo out, onto a pair of destination
  // tracks per source track: left on the first, right on the second.
  AMFILTER_STEREO_TRACKS = 1,
  // All source tracks mixed to one stereo stream, processed once, onto the
  // first two destination tracks (left, right).
  AMFILTER_SEND_SUBMIX = 2,
};

class CAudAMFilter {
 public:
  CAudAMFilter(CAudDocument* doc, IBaseFilter* plugIn);
  CAudAMFilter(CAudDocument* doc, aud::IFxChain* chain);
  ~CAudAMFilter();
  CAudAMFilter(const CAudAMFilter&) = delete;
  CAudAMFilter& operator=(const CAudAMFilter&) = delete;

  // The source tracks over [first, end) of track time. The destination
  // tracks matter in modes 1 and 2 (taken by their place in the dictionary).
  BOOL Apply(CDict<int, CAudTrack*>* source, CDict<int, CAudTrack*>* dest, LONG first, LONG end,
             EAMFilterMixMode mode);
  // The chain over the whole of one track, every clip replaced in place.
  BOOL ApplyFilters(CAudTrack* track, int number);

 private:
  CAudAMFilterImp* m_pImp;
};
