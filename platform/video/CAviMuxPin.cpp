/*
 * Accepts only formats the writer can take, keeps their numbers for the filter to read at Pause,
 * and passes samples and the end of stream on to it. After its end of stream a pin rejects samples
 * until the filter resets it.
 */
#include "CAviMuxPin.h"

#include <cmath>
#include <cstdlib>

#include "CAviMuxFilter.h"
#include "dshow/CMediaType.h"

CAviMuxPin::CAviMuxPin(CAviMuxFilter* filter, CCritSec* lock, HRESULT* hr, bool video)
    : CBaseInputPin(video ? "AVI mux picture" : "AVI mux sound", filter, lock, hr, video ? u"Video" : u"Audio"),
      m_pMux(filter),
      m_bVideo(video) {}

HRESULT CAviMuxPin::CheckMediaType(const CMediaType* pmt) {
  if (!pmt || !pmt->pbFormat) return VFW_E_TYPE_NOT_ACCEPTED;
  if (m_bVideo) {
    // The size is checked before the cast below, so the header is not read beyond the format
    // block.
    if (pmt->majortype != MEDIATYPE_Video || pmt->subtype != MEDIASUBTYPE_RGB32 ||
        pmt->formattype != FORMAT_VideoInfo || pmt->cbFormat < sizeof(VIDEOINFOHEADER))
      return VFW_E_TYPE_NOT_ACCEPTED;
    const auto* v = reinterpret_cast<const VIDEOINFOHEADER*>(pmt->pbFormat);
    // Rows from the top only: the writer takes them so.
    return v->bmiHeader.biWidth > 0 && v->bmiHeader.biHeight < 0 && v->bmiHeader.biBitCount == 32 &&
                   v->AvgTimePerFrame > 0
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
  }
  if (pmt->majortype != MEDIATYPE_Audio || pmt->formattype != FORMAT_WaveFormatEx ||
      pmt->cbFormat < sizeof(WAVEFORMATEX))
    return VFW_E_TYPE_NOT_ACCEPTED;
  const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(pmt->pbFormat);
  return wf->wFormatTag == WAVE_FORMAT_PCM && wf->wBitsPerSample == 16 && (wf->nChannels == 1 || wf->nChannels == 2) &&
                 wf->nSamplesPerSec > 0
             ? S_OK
             : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CAviMuxPin::SetMediaType(const CMediaType* pmt) {
  HRESULT hr = CBaseInputPin::SetMediaType(pmt);
  if (FAILED(hr)) return hr;
  if (m_bVideo) {
    const auto* v = reinterpret_cast<const VIDEOINFOHEADER*>(pmt->pbFormat);
    m_nWidth = v->bmiHeader.biWidth;
    m_nHeight = std::abs(v->bmiHeader.biHeight);
    // AvgTimePerFrame is in 100 ns units: 333667 gives 29.97, rounded to 30. Rates that round to 0
    // are raised to 1.
    m_nFps = std::max(1, (int)std::lround(1e7 / (double)v->AvgTimePerFrame));
  } else {
    const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(pmt->pbFormat);
    m_nChannels = wf->nChannels;
    m_nRate = (int)wf->nSamplesPerSec;
  }
  return S_OK;
}

HRESULT CAviMuxPin::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  // S_FALSE, as during a flush, also ends here, so the sample is not written.
  if (hr != S_OK) return hr;
  if (m_bEOS) return VFW_E_SAMPLE_REJECTED_EOS;
  return m_pMux->Write(this, sample);
}

HRESULT CAviMuxPin::EndOfStream() {
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  // Set before the call, because the filter asks every connected pin, this one included, whether
  // it has ended.
  m_bEOS = TRUE;
  return m_pMux->EndOfStream(this);
}
