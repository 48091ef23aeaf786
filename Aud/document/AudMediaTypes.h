// The media types the engine's filters (and the wave-device driver's graph)
// exchange: 16-bit PCM, and 32-bit IEEE float where a filter allows it.
#pragma once

#include "dshow/DShow.h"

class CAudDocument;

// S_OK for audio with a format block, fixed-size samples, no temporal
// compression, and 16-bit PCM or (when allowFloat) 32-bit float; else E_INVALIDARG.
HRESULT CheckMediaType(const AM_MEDIA_TYPE* pmt, int allowFloat);
// E_INVALIDARG unless the type is audio in a WAVEFORMATEX of the tag, bits
// 16 for PCM and 32 for any other tag, and (channels not 0) the channel count.
HRESULT IsValidMediaType(const AM_MEDIA_TYPE* pmt, WORD tag, int channels);
// An 18-byte format (bits 0: 32 for float, else the document's depth),
// audio, format type WAVEFORMATEX, sample size = block align. E_OUTOFMEMORY.
HRESULT FillMediaType(AM_MEDIA_TYPE* pmt, const CAudDocument* doc, WORD tag, int channels, int rate, WORD bits);
// channels * 4 for float, else channels * whole bytes of the bits.
int CalcBlockAlign(const WAVEFORMATEX* format);
HRESULT InitMediaType16PCM(int rate, int channels, AM_MEDIA_TYPE* pmt, WAVEFORMATEX* format);
HRESULT InitMediaType32Float(int rate, int channels, AM_MEDIA_TYPE* pmt, WAVEFORMATEX* format);
