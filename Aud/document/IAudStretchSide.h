// What a clip's time stretch and pitch detection ask of the offline side
// (fx/): one run of part of the clip through the time-stretch component's
// filter in a private graph, "Src" (the clip) -> "Stretch" -> "Dst". The
// offline side installs itself when the library loads.
#pragma once

#include "dshow/DShow.h"

class CAudDocument;
class CAudEvent;
class CFileRef;

class IAudStretchSide {
 public:
  // Runs [lFirst, lEnd) of the clip (the clip's own frames) in the source
  // format through the component, with a cancellable progress report.
  // With pOut the output is appended to that file at the clip's depth and
  // *plWritten is the frames appended; without, the output is dropped.
  // E_ABORT when the user cancels, else the first failure.
  virtual HRESULT RunThrough(CAudDocument* pDoc, const CAudEvent* pEvent, LONG lFirst, LONG lEnd,
                             IBaseFilter* pComponent, const WAVEFORMATEX* pwfSource, int nBits, CFileRef* pOut,
                             LONG* plWritten) = 0;

 protected:
  ~IAudStretchSide() = default;
};

// The installed offline side (null before one is installed).
IAudStretchSide* AudStretchSide();
void AudSetStretchSide(IAudStretchSide* pSide);
