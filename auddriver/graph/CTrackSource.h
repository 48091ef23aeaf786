// The source of a document's graph ("Source"): one output pin per track of
// the document (in the order of its track dictionary), each turning its
// track's clips into a mono stream of blocks. Blocks are computed ahead into
// a ring per stream by the source's worker thread and delivered one at a
// time when the renderer's service pass asks for them, so that disk reads
// and conversion stay off the device's path.
//
// A stream carries 16-bit PCM (its track needs no gain processing: the
// clips are mixed through the process's one voice mixer) or 32-bit float
// (clip volume, velocity offset, trim, phase and clip envelopes applied).
// A ring slot is written only by the filler and emptied only by the
// deliverer; the queued-blocks count and the renderer's credit counter change
// only atomically.
#pragma once

#include <atomic>
#include <vector>

#include "CAudThread.h"
#include "CDict.h"
#include "IAudAdvise.h"
#include "dshow/CBaseFilter.h"
#include "dshow/CBaseOutputPin.h"
#include "mme/MmReg.h"

class CAudTrack;
class CAudEvent;

namespace sonadrive {

class CFilterGraph;
class CTrackSource;

class CTrackSrcStream : public CBaseOutputPin {
 public:
  CTrackSrcStream(CTrackSource* pSource, CAudTrack* pTrack, int nIndex, HRESULT* phr);
  ~CTrackSrcStream() override;

  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int nPosition, CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* pAllocator, ALLOCATOR_PROPERTIES* pRequest) override;
  HRESULT InitAllocator(IMemAllocator** ppAllocator) override;

  void SetPlayPosition(LONG lSample);
  LONG GetPlayPosition() const { return m_lPlayPos; }
  // Computes the block at the write index (frames: one buffer plus correction).
  HRESULT FillNext(int nCorrection);
  // Delivers the block at the read index; 1 when the ring ran dry.
  HRESULT DeliverNext();
  // The block at the read index, null when the ring is empty there.
  IMediaSample* PeekNext() const;
  void EmptyRing();
  void ResetRing() { m_nWrite = m_nRead = 0; }
  int GetRingSize() const { return m_nRingSize; }

  CAudTrack* GetTrack() const { return m_pTrack; }
  int GetFloat() const { return m_bFloat; }
  void SetFloat(int b) { m_bFloat = b; }
  const WAVEFORMATEX& GetFormat() const { return m_format; }

 private:
  // The frames of one block.
  LONG BlockFrames() const;
  HRESULT Fill16(IMediaSample* pSample, LONG lFrames, LONG lFrom, LONG lThru);
  HRESULT FillFloat(IMediaSample* pSample, LONG lFrames, LONG lFrom, LONG lThru, BOOL* pbSound);
  HRESULT MixClip(CAudEvent* pClip, LONG lFrom, LONG lTo, float* pDst, float fGain);

  CCritSec m_csPin;
  CAudTrack* m_pTrack;
  CTrackSource* m_pSource;
  int m_nIndex;
  WAVEFORMATEX m_format{};
  REFERENCE_TIME m_tNext = 0;
  LONG m_lPlayPos = 0;
  std::vector<std::atomic<IMediaSample*>> m_ring;
  int m_nRingSize = 0;
  int m_nWrite = 0, m_nRead = 0;
  int m_bFloat = 1;
};

class CTrackSource : public CBaseFilter, public IAudThreadClient {
 public:
  CTrackSource(CDict<int, CAudTrack*>* pTracks, CFilterGraph* pGraph, HRESULT* phr);
  ~CTrackSource() override;

  int GetPinCount() override { return m_bMade ? (int)m_streams.size() : 0; }
  CBasePin* GetPin(int n) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME tStart) override;

  HRESULT Cue(BOOL bStartDevices);
  HRESULT PumpBlocks(BOOL bAll);
  // Delivers the next block of every stream; while scrubbing, nothing (and
  // S_FALSE) until every connected ring holds its block.
  HRESULT DeliverBlocks();
  void OnThreadWake() override;
  void PauseWorker();
  void ResumeWorker();
  void FlushStreams();
  void ScrubTo(LONG lSample);
  // Offline mixdown: TRUE while a connected stream has not reached its
  // track's end (done: that stream's position; total: the longest track).
  BOOL GetMixdownProgress(LONG* plDone, LONG* plTotal);

  CTrackSrcStream* GetStream(int i) const { return m_streams[(size_t)i]; }
  int GetStreamCount() const { return (int)m_streams.size(); }
  void SetRefillCredits(std::atomic<LONG>* p) { m_pRefill = p; }
  HANDLE GetRunEvent() const { return m_hRun; }
  CFilterGraph* GetOwnerGraph() const { return m_pOwner; }
  CCritSec* GetFilterLock() { return &m_csFilter; }
  LONG GetLongestDuration() const { return m_lLongest; }
  BOOL IsWorkerSuspended() const { return m_worker.IsSuspended(); }
  LONG GetQueuedBlocks() const { return m_lQueued; }

 private:
  std::vector<CTrackSrcStream*> m_streams;
  BOOL m_bMade = FALSE;
  LONG m_lLongest = 0;
  HANDLE m_hRun = nullptr;
  std::atomic<LONG>* m_pRefill = nullptr;
  CFilterGraph* m_pOwner;
  CAudThread m_worker;
  CCritSec m_csFilter;
  int m_nRingSize = 0;
  std::atomic<LONG> m_lQueued{0};
  std::atomic<BOOL> m_bPausing{FALSE};
};

}  // namespace sonadrive
