// The parameters of the time and pitch stretch (this library's
// IPlugInParams): the audio engine's time-stretch component interface
// itself, IVariTimeStretch, whose slots are the effect's: the get and put
// pairs of TimeRatio, OverlapRatio, BlockRate, CrossfadeRatio, XcorrProc,
// Algorithm, SourceMaterial and Transpose, then the ratio source (slot 23),
// the analysis sink (24) and the pitch range (25, 26).
#pragma once

#include "IVariTimeStretch.h"

using IStretchParams = IVariTimeStretch;

// {C08251A1-F036-11CF-BBFF-00AA00A8658E}
inline constexpr IID IID_IStretchParams = {0xC08251A1, 0xF036, 0x11CF, {0xBB, 0xFF, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};
// The type library {C08251A0-F036-11CF-BBFF-00AA00A8658E}, version 1.0.
inline constexpr GUID LIBID_StretchTypeLibrary = {0xC08251A0, 0xF036, 0x11CF, {0xBB, 0xFF, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};

// Asked for the ratio of a time-varying stretch: at each rebuild with
// position 0 and *length the pass length, and before each block with the
// current input position (frames). It answers the ratio (0.25 ... 4), the
// frames over which that ratio holds (0: no change) and, when it knows it,
// the output position the stretch should have reached (frames; left
// negative otherwise). The result is not looked at. A plain table: only the
// first slot is called. It reaches the effect through slot 23.
class IStretchRatioSource {
 public:
  virtual HRESULT GetRatio(long position, double* ratio, int* length, int* target) = 0;

 protected:
  ~IStretchRatioSource() = default;
};

// The analysis sink (slot 24) is the engine's pitch sink: OnPitch(length of
// the piece in samples, the match score x 0.05 for a pitch period or -1.0
// for an unpitched piece), called with the effect's lock held.
