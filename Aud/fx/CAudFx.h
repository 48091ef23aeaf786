// The engine's built-in offline processes over a range of tracks or of one
// clip: fade, normalize, reverse, equaliser, and two analysers that write no
// audio (the silence detector and the pulse finder). Each kind only builds
// its implementation (CAudFxImp); the run is the base's.
//
// A writing run puts its result into one new wave file of the document's
// wave-file folder and points the clips' parts at it; the old audio stays
// in its files for undo. Failures store their code in theAudHR: E_INVALIDARG
// (range or parameters), AUDERR_BADFORMAT (a track's format cannot be read),
// E_OUTOFMEMORY, AUDERR_WRITE (the new file), AUDERR_READ, E_ABORT.
#pragma once

#include <vector>

#include "CDict.h"
#include "win32/Win32Types.h"

class CAudDocument;
class CAudEvent;
class CAudFxImp;
class CAudTrack;

// One segment of a fade; a list ends with a record of length 0. The gain
// goes from nStart / nDivisor to nEnd / nDivisor over the segment's share
// (nLength of the lengths' sum) of the range.
struct AudFadeParams {
  LONG nLength;
  LONG nStart;
  LONG nEnd;
  LONG nDivisor;
};

// Levels in dB, times in ms.
struct AudGateParams {
  LONG nOpenLevel;
  LONG nCloseLevel;
  LONG nAttack;
  LONG nHold;
  LONG nRelease;
  LONG nGranularity;
};

struct AudPulseParams {
  LONG nTriggerLevel;   // dB
  LONG nMinLength;      // ms
};

// One equaliser band; a list ends with a record of approximation 0.
struct EqParams {
  LONG nApprox;      // 1 Butterworth, 2 Chebyshev (0.5 dB ripple), 3 one resonator section
  LONG nResponse;    // 0 high-pass, 1 low-pass, 2 band-pass, 3 band-stop
  LONG nFreq1;       // Hz
  LONG nFreq2;       // Hz, band kinds only
  LONG nOrder;       // second-order sections
  LONG nPassGain;    // dB
  LONG nStopGain;    // dB; finite values make shelves and peaks
};

// Constant records the caller must not change; types above 7 give null.
const AudFadeParams* AudGetStockFade(int nType);
const AudGateParams* AudGetStockGate(int nType);
const AudPulseParams* AudGetStockPulse(int nType);

class CAudFx {
 public:
  CAudFx(const CAudFx&) = delete;
  CAudFx& operator=(const CAudFx&) = delete;

  // The tracks over [first, end) of track time (end -1: the longest track's
  // end); bPerEvent makes each clip's part a range of its own.
  virtual BOOL Apply(CDict<int, CAudTrack*>* pTracks, int bPerEvent, LONG lFirst, LONG lEnd);
  virtual BOOL Apply(CAudTrack* pTrack, int bPerEvent, LONG lFirst, LONG lEnd);
  // One clip placed at lEventStart (its position: its audio's start plus
  // its anchor and hot spot); end -1 or past the clip is its end.
  virtual BOOL Apply(CAudDocument* pDoc, LONG lEventStart, CAudEvent* pEvent, LONG lFirst, LONG lEnd);
  virtual ~CAudFx();

  CAudFxImp* GetImp() const { return m_pImp; }

 protected:
  explicit CAudFx(CAudFxImp* pImp) : m_pImp(pImp) {}
  CAudFxImp* m_pImp;
};

class CAudFxFade : public CAudFx {
 public:
  explicit CAudFxFade(const AudFadeParams* pSegments);
};

// Brings each clip's part to full scale (with the per-clip flag only).
class CAudFxNormalize : public CAudFx {
 public:
  CAudFxNormalize();
};

class CAudFxReverse : public CAudFx {
 public:
  CAudFxReverse();
};

class CAudFxEq : public CAudFx {
 public:
  CAudFxEq(LONG lRate, const EqParams* pBands);
};

// Finds the silent stretches: pairs (start, end) in track time.
class CAudFxGate : public CAudFx {
 public:
  CAudFxGate(LONG lRate, const AudGateParams* pParams);
  const std::vector<LONG>& GetTransitionPoints() const;
};

// Finds sudden rises: pairs (position, strength 0..32767).
class CAudFxFindPulse : public CAudFx {
 public:
  CAudFxFindPulse(LONG lRate, const AudPulseParams* pParams);
  const std::vector<LONG>& GetPulsePoints() const;
};
