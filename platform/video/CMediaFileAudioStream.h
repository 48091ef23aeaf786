// The sound-track pin of a media file source: the file's sound decoded on
// the pin's thread and delivered as interleaved 16-bit PCM at the pin's
// rate, in samples of a tenth of a second stamped with their stream times
// (100 ns from the start of the sound), then end of stream. The sound
// starts over each time the filter goes from stopped to paused.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dshow/CSourceStream.h"

class CMediaFileSource;
class CVideoFile;

class CMediaFileAudioStream : public CSourceStream {
 public:
  // hr: E_FAIL when the file has no sound it can decode.
  CMediaFileAudioStream(CMediaFileSource* filter, const std::string& path, int rate, HRESULT* hr);
  ~CMediaFileAudioStream() override;

  int GetChannels() const { return m_nChannels; }
  int GetRate() const { return m_nRate; }
  // The whole sound's length (100 ns).
  LONGLONG GetDuration() const { return m_llDuration; }

  HRESULT GetMediaType(CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT FillBuffer(IMediaSample* sample) override;
  HRESULT OnThreadCreate() override;

 private:
  std::unique_ptr<CVideoFile> m_pFile;
  int m_nChannels = 0, m_nRate = 0;
  LONGLONG m_llDuration = 0;
  std::vector<int16_t> m_pending;   // decoded frames not yet delivered
  size_t m_nPendingAt = 0;          // in values, not frames
  LONGLONG m_llFrames = 0;          // frames delivered since the start
  bool m_bEnd = false;
};
