// A renderer filter that writes the audio reaching its one input pin into
// wave files: one file of all channels, or one mono file per channel. Files
// are made when the filter pauses, under the caller's names or temporary
// "MX" names of the document, and stay on disk after a stop: the owner takes
// them over by name (GetFileName) or has them deleted (CleanupDestFiles). A
// render that failed (an error bit set) gives no names and no file count,
// and its files are deleted at the latest when the filter is destroyed.
//
// Locks: the filter lock (state changes, taken first), the streaming lock
// (flags of streaming and end of stream, receiving, cleaning up) and the
// position lock (only the last position, so that it can be polled during a
// render).
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "IFile.h"
#include "dshow/CBaseFilter.h"
#include "dshow/CBaseInputPin.h"

class CAudDocument;
class CAudioFileRenderer;
class CPosPassThru;

extern const CLSID CLSID_AudioFileRenderer;   // {FFE57F24-8D9C-11D1-9701-00E0290A0397}

class CAudioFileRenderPin : public CBaseInputPin {
 public:
  CAudioFileRenderPin(CAudioFileRenderer* filter, CCritSec* lock, HRESULT* hr);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int position, CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT CompleteConnect(IPin* receivePin) override;
  HRESULT BreakConnect() override;
  HRESULT GetAllocator(IMemAllocator** allocator) override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  // Receiving is possible: active, not flushing, no run-time error.
  BOOL CanReceive() { return CheckStreaming() == S_OK; }

 private:
  CAudioFileRenderer* m_pRenderer;
};

class CAudioFileRenderer : public CBaseFilter {
 public:
  enum : DWORD {
    kMade = 0x01,
    kMakeFailed = 0x02,
    kWriteFailed = 0x04,
    kRefused = 0x08,
    kCloseFailed = 0x10,
    kStreaming = 0x20,
    kEosReceived = 0x40,
    kEosDelivered = 0x80,
    kErrorBits = 0x1E,
  };

  static HRESULT CreateInstance(CAudioFileRenderer** out, CAudDocument* doc, int channels, int perChannel);
  ~CAudioFileRenderer() override;
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  HRESULT SetOutputFormat(const WAVEFORMATEX* format, int perChannel);
  HRESULT SetFileName(int index, const char* path);
  // A copy in task memory (CoTaskMemFree) once the render finished without
  // an error and the file is closed; else null and 0x8CA00106.
  HRESULT GetFileName(int index, char** out);
  // Mode 1 writes each file with direct I/O; any other mode buffered.
  HRESULT SetMode(unsigned long mode);
  HRESULT GetMode(unsigned long* mode);
  HRESULT GetCurrentPosition(REFERENCE_TIME* position);
  HRESULT CreateDestFiles();
  HRESULT CloseDestFiles();
  HRESULT CleanupDestFiles();
  int GetFileCount();
  int IsError() const { return (int)(m_dwFlags & kErrorBits); }
  int IsDestFileCreated() const { return (int)(m_dwFlags & kMade); }
  int IsStreaming() const { return (int)(m_dwFlags & kStreaming); }
  int IsEndOfStream() const { return (int)(m_dwFlags & kEosReceived); }
  int IsEndOfStreamDelivered() const { return (int)(m_dwFlags & kEosDelivered); }

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;

 private:
  friend class CAudioFileRenderPin;
  struct OfferedType {
    WORD tag;
    LONG channels;
    WORD bits;
  };
  CAudioFileRenderer(CAudDocument* doc, int channels, int perChannel, HRESULT* hr);
  HRESULT GetMediaType(int position, CMediaType* pmt);
  HRESULT CheckMediaType(const CMediaType* pmt);
  HRESULT AdaptToConnection(const CMediaType* pmt);
  HRESULT Receive(IMediaSample* sample);
  HRESULT WriteSamples(IMediaSample* sample);
  HRESULT EndOfStream();
  void DeliverEndOfStream();
  void StartStreaming();
  void StopStreaming();
  void FreeNames();
  void ReleaseFiles();
  int ChannelsOf(const CMediaType& mt) const;

  CAudDocument* m_pDoc;
  std::atomic<DWORD> m_dwFlags{0};   // changed under the stream lock, read while a render is polled
  std::vector<IFile*> m_files;   // one reference each
  std::vector<char*> m_names;    // owned 260-byte buffers, null for "a temporary name"
  int m_bPerChannel;
  int m_nFiles;
  unsigned long m_dwMode = 1;
  CMediaType m_mtDest;
  OfferedType m_types[2];
  BYTE* m_pConv = nullptr;   // task memory
  size_t m_cbConv = 0;
  CCritSec m_filterLock;
  CCritSec m_streamLock;
  std::mutex m_posLock;
  CAudioFileRenderPin m_pin;
  CPosPassThru* m_pPosition = nullptr;
  REFERENCE_TIME m_rtLast = 0;
};
