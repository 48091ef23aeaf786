// An input of the AVI multiplexer: pictures (32-bit RGB, VIDEOINFOHEADER)
// or sound (16-bit PCM, WAVEFORMATEX), each sample handed to the filter to
// write, and its end of stream.
#pragma once

#include <atomic>

#include "dshow/CBaseInputPin.h"

class CAviMuxFilter;

class CAviMuxPin : public CBaseInputPin {
 public:
  CAviMuxPin(CAviMuxFilter* filter, CCritSec* lock, HRESULT* hr, bool video);
  bool IsVideo() const { return m_bVideo; }
  BOOL IsEndOfStream() const { return m_bEOS; }
  void ResetEndOfStream() { m_bEOS = FALSE; }
  // The connection's format: width, height (top-down rows) and frames a
  // second of a picture input; channels and rate of a sound input.
  int m_nWidth = 0, m_nHeight = 0, m_nFps = 0;
  int m_nChannels = 0, m_nRate = 0;

  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;

 private:
  CAviMuxFilter* m_pMux;
  bool m_bVideo;
  std::atomic<BOOL> m_bEOS{FALSE};
};
