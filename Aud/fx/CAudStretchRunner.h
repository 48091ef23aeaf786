// The offline side of a clip's time stretch and pitch detection: the runs
// that IAudStretchSide asks for, each in a graph of its own made for the
// run and dismantled after it. Installed when the library loads.
#pragma once

#include "IAudStretchSide.h"

class CAudStretchRunner : public IAudStretchSide {
 public:
  HRESULT RunThrough(CAudDocument* pDoc, const CAudEvent* pEvent, LONG lFirst, LONG lEnd, IBaseFilter* pComponent,
                     const WAVEFORMATEX* pwfSource, int nBits, CFileRef* pOut, LONG* plWritten) override;
};
