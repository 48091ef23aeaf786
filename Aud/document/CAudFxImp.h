// The implementations behind the offline effects (CAudFx), and the context
// of one run. A run walks the tracks twice: the first pass counts the
// samples of the range, the second reads each clip's part of it block by
// block, has the implementation process the block and, for the effects that
// write audio, appends the result to one new wave file and points the part
// at it.
#pragma once

#include <vector>

#include "CRegion.h"
#include "mme/MmReg.h"
#include "win32/Win32Types.h"

class CAudDocument;
class CAudEvent;
class CAudEventImp;
class CAudProgress;

// One run of an effect.
struct CFxCtx {
  CAudDocument* pDoc = nullptr;
  LONG lFirst = 0, lEnd = 0;   // the range, track time (one clip's part with bPerEvent)
  LONG lPos = 0;               // track time of the block's first sample
  LONGLONG nTotal = 0;         // samples counted in the first pass
  LONGLONG nDone = 0;          // samples processed so far
  float* pIn = nullptr;        // the block, as floats in [-1, 1)
  float* pOut = nullptr;       // the result; pIn for effects that work in place
  LONG nCount = 0;             // samples in the block
  BOOL bFirstPass = TRUE;
  BOOL bPerEvent = FALSE;
  int nBits = 16;              // of the material: 16 or 24
  WAVEFORMATEX wf{};           // of the material
  CRegion out;                 // the new file of a writing effect
  LONG lOutPos = 0;            // frames written to it
  CAudProgress* pProgress = nullptr;
  BOOL bCancelled = FALSE;
  std::vector<float> aIn, aOut;
  std::vector<BYTE> aBytes;
};

class CAudFxImp {
 public:
  static constexpr LONG kBlock = 32768;   // samples per block

  virtual ~CAudFxImp() = default;
  virtual BOOL IsFormatSupported(const WAVEFORMATEX* pFormat) const {
    return pFormat && pFormat->wFormatTag == WAVE_FORMAT_PCM && pFormat->nChannels == 1 &&
           pFormat->wBitsPerSample == 16;
  }
  virtual BOOL DoesSilence() const { return TRUE; }
  // Parts are read from their end and come out reversed.
  virtual BOOL IsBackwards() const { return FALSE; }
  virtual LONG GetBlockSize(LONG lSuggested) const { return lSuggested; }
  virtual BOOL IsInPlace() const { return FALSE; }
  // Reads only: no file is written and the clips stay as they are.
  virtual BOOL IsAnalysisOnly() const { return FALSE; }
  // Before each clip's part when the run goes clip by clip; [first, end) in
  // track time, the clip placed at lPosition.
  virtual BOOL BeginRange(CAudEvent* pEvent, LONG lPosition, LONG lFirst, LONG lEnd, const CFxCtx& ctx) {
    return TRUE;
  }
  virtual BOOL ProcessBlock(CFxCtx& ctx) { return FALSE; }
  // S_OK, or E_INVALIDARG for parameters that cannot be run.
  virtual HRESULT Validate(const CFxCtx& ctx) const { return S_OK; }

  // One clip's part [a, b) of track time, the clip placed at lPosition: the
  // first pass counts it, the second processes it.
  BOOL ApplyToEvent(CFxCtx& ctx, CAudEvent* pEvent, LONG lPosition, LONG a, LONG b);
};
