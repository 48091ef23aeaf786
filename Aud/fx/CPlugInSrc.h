// The source of the engine's offline plug-in graph: one output pin whose
// samples the owner pushes one buffer at a time from an audio source
// (PushBuffer), on the owner's own thread. The pin can convert: a mono
// source delivered as stereo (each sample twice), a stereo source as mono
// (the average of the two), for effects that take only the other layout.
#pragma once

#include <vector>

#include "dshow/CBaseFilter.h"
#include "dshow/CBaseOutputPin.h"

class CAudioSource;
class CPlugInSrc;

extern const CLSID CLSID_AudPlugInSource;   // {6F6FCB80-B891-11CF-BBF8-00AA00A8658E}

// Told the frames of every buffer the pin delivers.
class ISourceAdvise {
 public:
  virtual void OnFramesDelivered(LONG frames) = 0;

 protected:
  ~ISourceAdvise() = default;
};

class CPlugInSrcStream : public CBaseOutputPin {
 public:
  CPlugInSrcStream(CPlugInSrc* filter, CCritSec* lock, HRESULT* hr, const WAVEFORMATEX* format, LONG bufferBytes);
  ~CPlugInSrcStream() override;

  HRESULT GetMediaType(int position, CMediaType* pmt) override;
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT CompleteConnect(IPin* receivePin) override;
  HRESULT BreakConnect() override;

  // The format offered from now on (the next connection); with conversion
  // the source has the other channel count.
  HRESULT SetFormat(const WAVEFORMATEX* format, BOOL convert);
  const WAVEFORMATEX& GetFormat() const { return m_wf; }
  BOOL IsConverting() const { return m_bConvert; }
  // The source and its frames [first, end) to push next (no ownership).
  void SetSource(CAudioSource* source, LONG first, LONG end);
  void SetAdvise(ISourceAdvise* advise) { m_pAdvise = advise; }
  // One buffer from the source: S_OK after a delivery, 1 at the end of the
  // data (nothing delivered), E_FAIL when the source cannot be read, else
  // the failure of getting or delivering the buffer.
  HRESULT PushBuffer();
  // Delivers a buffer the caller filled: frames of the source's layout at
  // data, converted when the pin converts (mono to stereo through the
  // caller's second buffer, which needs room for twice the frames).
  HRESULT PushBuffer(BYTE* data, LONG frames, BYTE* second);
  LONG GetPosition() const { return m_lCur; }

 private:
  int SourceChannels() const;
  int BytesPerSample() const { return m_wf.wFormatTag == WAVE_FORMAT_IEEE_FLOAT ? 4 : 2; }
  // Converts frames of the source layout at in into the pin's layout at out.
  void Convert(const BYTE* in, BYTE* out, LONG frames) const;

  CPlugInSrc* m_pSrc;
  WAVEFORMATEX m_wf{};
  LONG m_cbBuffer;
  CAudioSource* m_pSource = nullptr;
  LONG m_lFirst = 0, m_lCur = 0, m_lEnd = 0;
  BOOL m_bConvert = FALSE;
  BOOL m_bFirst = TRUE;
  ISourceAdvise* m_pAdvise = nullptr;
  CCritSec m_pinLock;
  std::vector<BYTE> m_work;   // a source buffer before conversion
};

class CPlugInSrc : public CBaseFilter {
 public:
  // A new filter with one reference, offering the format in buffers of
  // bufferBytes.
  static HRESULT CreateInstance(CPlugInSrc** out, const WAVEFORMATEX* format, LONG bufferBytes);
  ~CPlugInSrc() override;
  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;
  CPlugInSrcStream* GetStream() { return &m_pin; }
  CCritSec* GetLock() { return &m_lock; }

 private:
  CPlugInSrc(const WAVEFORMATEX* format, LONG bufferBytes, HRESULT* hr);
  CCritSec m_lock;
  CPlugInSrcStream m_pin;
};
