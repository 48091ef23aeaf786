/*
 * Builds and checks DirectShow audio types described by a WAVEFORMATEX. The builders fill in a
 * format, derive block align and byte rate from it and pass it to SetType, which replaces the
 * caller's type and gives it its own copy of the format. The checkers go by format tag and bit
 * depth, not by subtype, which differs between the builders.
 */
#include "AudMediaTypes.h"

#include <cstring>

#include "CAudDocument.h"
#include "dshow/CMediaType.h"

namespace {

const WAVEFORMATEX* Format(const AM_MEDIA_TYPE* pmt) {
  if (!pmt || !pmt->pbFormat || pmt->cbFormat < sizeof(WAVEFORMATEX) || pmt->formattype != FORMAT_WaveFormatEx)
    return nullptr;
  return reinterpret_cast<const WAVEFORMATEX*>(pmt->pbFormat);
}

HRESULT SetType(AM_MEDIA_TYPE* pmt, const WAVEFORMATEX& wf, const GUID& subtype) {
  if (!pmt) return E_POINTER;
  // The old format block is freed first, so pmt must be initialised (zeroed will do) and wf must
  // not lie inside that block.
  FreeMediaType(*pmt);
  std::memset(pmt, 0, sizeof *pmt);
  pmt->majortype = MEDIATYPE_Audio;
  pmt->subtype = subtype;
  pmt->formattype = FORMAT_WaveFormatEx;
  pmt->bFixedSizeSamples = TRUE;
  pmt->bTemporalCompression = FALSE;
  pmt->lSampleSize = wf.nBlockAlign;
  // cbSize extra bytes are read from directly behind wf; both callers pass 0, which gives 18
  // bytes.
  size_t size = sizeof(WAVEFORMATEX) + wf.cbSize;
  pmt->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(size));
  if (!pmt->pbFormat) return E_OUTOFMEMORY;
  std::memcpy(pmt->pbFormat, &wf, size);
  // Set only after the allocation, so a failure leaves a null block with length 0.
  pmt->cbFormat = (ULONG)size;
  return S_OK;
}

HRESULT InitAudio(int rate, int channels, WORD tag, WORD bits, AM_MEDIA_TYPE* pmt, WAVEFORMATEX* wf) {
  if (!pmt || !wf) return E_POINTER;
  wf->wFormatTag = tag;
  wf->nChannels = (WORD)channels;
  wf->nSamplesPerSec = (DWORD)rate;
  wf->wBitsPerSample = bits;
  // Needs the tag, channels and bits set above, and the byte rate needs its result: 16-bit stereo
  // at 44100 gives 4 and 176400.
  wf->nBlockAlign = (WORD)CalcBlockAlign(wf);
  wf->nAvgBytesPerSec = wf->nBlockAlign * (DWORD)rate;
  wf->cbSize = 0;
  return SetType(pmt, *wf, MEDIASUBTYPE_PCMAudio_Obsolete);
}

}  // namespace

HRESULT CheckMediaType(const AM_MEDIA_TYPE* pmt, int allowFloat) {
  const WAVEFORMATEX* wf = pmt ? reinterpret_cast<const WAVEFORMATEX*>(pmt->pbFormat) : nullptr;
  if (!pmt || pmt->majortype != MEDIATYPE_Audio || !wf || pmt->cbFormat < sizeof(WAVEFORMATEX) ||
      !pmt->bFixedSizeSamples || pmt->bTemporalCompression)
    return E_INVALIDARG;
  if (wf->wFormatTag == WAVE_FORMAT_PCM && wf->wBitsPerSample == 16) return S_OK;
  if (allowFloat && wf->wFormatTag == WAVE_FORMAT_IEEE_FLOAT && wf->wBitsPerSample == 32) return S_OK;
  return E_INVALIDARG;
}

HRESULT IsValidMediaType(const AM_MEDIA_TYPE* pmt, WORD tag, int channels) {
  const WAVEFORMATEX* wf = Format(pmt);
  // A null pmt makes Format return null, so this test stops before it reads majortype.
  if (!wf || pmt->majortype != MEDIATYPE_Audio || pmt->bTemporalCompression || !pmt->bFixedSizeSamples)
    return E_INVALIDARG;
  if (wf->wFormatTag != tag) return E_INVALIDARG;
  if (wf->wBitsPerSample != (tag == WAVE_FORMAT_PCM ? 16 : 32)) return E_INVALIDARG;
  if (channels && wf->nChannels != channels) return E_INVALIDARG;
  return S_OK;
}

int CalcBlockAlign(const WAVEFORMATEX* wf) {
  // Float ignores wBitsPerSample and takes 4 bytes a channel; 24-bit stereo PCM gives 2 * 3 = 6.
  if (wf->wFormatTag == WAVE_FORMAT_IEEE_FLOAT) return wf->nChannels * 4;
  return wf->nChannels * ((wf->wBitsPerSample + 7) / 8);
}

HRESULT FillMediaType(AM_MEDIA_TYPE* pmt, const CAudDocument* doc, WORD tag, int channels, int rate, WORD bits) {
  if (!pmt) return E_POINTER;
  WAVEFORMATEX wf = {};
  wf.wFormatTag = tag;
  wf.nChannels = (WORD)channels;
  wf.nSamplesPerSec = (DWORD)rate;
  // The document is asked only when bits is 0 and the tag is not float; without a document the
  // depth is 16.
  wf.wBitsPerSample = bits ? bits : (WORD)(tag == WAVE_FORMAT_IEEE_FLOAT ? 32 : (doc ? doc->GetBitDepth() : 16));
  wf.nBlockAlign = (WORD)CalcBlockAlign(&wf);
  wf.nAvgBytesPerSec = wf.nBlockAlign * (DWORD)rate;
  wf.cbSize = 0;
  return SetType(pmt, wf, GUID_NULL);
}

HRESULT InitMediaType16PCM(int rate, int channels, AM_MEDIA_TYPE* pmt, WAVEFORMATEX* wf) {
  return InitAudio(rate, channels, WAVE_FORMAT_PCM, 16, pmt, wf);
}

HRESULT InitMediaType32Float(int rate, int channels, AM_MEDIA_TYPE* pmt, WAVEFORMATEX* wf) {
  // Stereo at 48000 gives a block align of 8 and 384000 bytes per second.
  return InitAudio(rate, channels, WAVE_FORMAT_IEEE_FLOAT, 32, pmt, wf);
}
