// The picture pin of a cut-list source: 32-bit RGB frames of the list's
// size, one for each push of its owner (threadless), stamped with the time
// pushed and a frame's length. It answers seeking in media time and in
// frames (TIME_FORMAT_FRAME: the list's frames spread evenly over its
// duration): the duration is the list's, a position set is the time of the
// next frame; its current position is the stream time of the graph, which a
// renderer follows (E_NOTIMPL here).
#pragma once

#include <atomic>

#include "dshow/CSourceStream.h"

class CCutListSource;

class CCutListStream : public CSourceStream, public IMediaSeeking {
 public:
  CCutListStream(CCutListSource* filter, HRESULT* hr);

  HRESULT QueryInterface(REFIID iid, void** out) override { return CSourceStream::QueryInterface(iid, out); }
  ULONG AddRef() override { return CSourceStream::AddRef(); }
  ULONG Release() override { return CSourceStream::Release(); }
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  // The time of the next frame delivered.
  void SetNextTime(LONGLONG t) { m_llNext = t; }

  HRESULT GetMediaType(CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT FillBuffer(IMediaSample* sample) override;

  // IMediaSeeking
  HRESULT GetCapabilities(DWORD* caps) override;
  HRESULT CheckCapabilities(DWORD* caps) override;
  HRESULT IsFormatSupported(const GUID* format) override;
  HRESULT QueryPreferredFormat(GUID* format) override;
  HRESULT GetTimeFormat(GUID* format) override;
  HRESULT IsUsingTimeFormat(const GUID* format) override;
  HRESULT SetTimeFormat(const GUID* format) override;
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;
  HRESULT GetCurrentPosition(LONGLONG*) override { return E_NOTIMPL; }
  HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                            const GUID* sourceFormat) override;
  HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
  HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT SetRate(double rate) override { return rate == 1.0 ? S_OK : E_NOTIMPL; }
  HRESULT GetRate(double* rate) override;
  HRESULT GetPreroll(LONGLONG* preroll) override;

  // Between media time and frames (either way).
  LONGLONG MediaToFrames(LONGLONG t) const;
  LONGLONG FramesToMedia(LONGLONG frames) const;

 private:
  // A position in the format (null: the one in use) as media time, and back;
  // FALSE for a format not supported.
  bool ToMedia(LONGLONG p, const GUID* format, LONGLONG* t) const;
  bool FromMedia(LONGLONG t, const GUID* format, LONGLONG* p) const;

  CCutListSource* m_pSource;
  std::atomic<bool> m_bFrames{false};   // the time format in use is TIME_FORMAT_FRAME
  std::atomic<LONGLONG> m_llNext{0};
  std::vector<uint32_t> m_frame;   // the picture being delivered, reused
};
