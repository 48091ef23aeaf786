// The sink of the play graph ("Render"): one input pin per output port of
// the device set, each writing the blocks its main mixer delivers straight
// into its port's next wave buffer. The renderer also owns the service
// thread of playback: woken when the devices return buffers, it has the
// track source push as many blocks through the graph as the devices have
// room for, and notices a device that ran dry.
//
// Locks, in the one order every thread keeps (ranked locks are checked in
// debug builds): the service thread's own lock, the graph's lock, the track
// source's filter lock, the mixers' receive and mix locks, then this
// renderer's filter lock (state changes and connections) or state lock
// (blocks, end of stream, the devices' start and stop). The service pass
// looks at the devices under the state lock and pushes the blocks without
// it, as the preroll pushes them; state changes take the filter lock and then
// the state lock. Stop suspends the service before it takes any lock, and
// Run resumes it after it has left its locks.
#pragma once

#include <atomic>
#include <vector>

#include "CAudThread.h"
#include "IAudAdvise.h"
#include "dshow/CBaseFilter.h"
#include "dshow/CBaseInputPin.h"

namespace sonadrive {

class CAudioRenderer;
class CFilterGraph;
class IGraphDevices;

class CAudioRenderPin : public CBaseInputPin {
 public:
  CAudioRenderPin(CAudioRenderer* pRenderer, int nPort, HRESULT* phr);

  HRESULT GetAllocator(IMemAllocator** ppAllocator) override;
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT CompleteConnect(IPin* pReceivePin) override;
  HRESULT BreakConnect() override;
  HRESULT Receive(IMediaSample* pSample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  int GetPort() const { return m_nPort; }

 private:
  CAudioRenderer* m_pRenderer;
  int m_nPort;
};

class CAudioRenderer : public CBaseFilter, public IAudThreadClient {
 public:
  CAudioRenderer(CFilterGraph* pGraph, HRESULT* phr);
  ~CAudioRenderer() override;

  int GetPinCount() override { return (int)m_pins.size(); }
  CBasePin* GetPin(int n) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME tStart) override;

  // Suspends the service thread (waiting for a pass in progress); S_OK.
  HRESULT SuspendService();
  // One service pass (the thread's work).
  void OnThreadWake() override;

  // Blocks the track source's worker may compute ahead: raised by the
  // service, taken by the worker.
  std::atomic<LONG>* GetRefillCredits() { return &m_lRefillCredits; }
  BOOL IsServiceSuspended() const { return m_thread.IsSuspended(); }
  BOOL HaveDevicesStarted() const { return m_bDevicesStarted; }
  // The time of the last service pass, in microseconds (the processor meter's load).
  LONGLONG GetLastPassMicroseconds() const { return m_llLastPass; }
  // Passes that refilled the devices (a new pass time is there).
  LONG GetPassCount() const { return m_lPasses; }
  CCritSec* GetStateLock() { return &m_csState; }

 private:
  friend class CAudioRenderPin;
  // Under the state lock: stops the devices when they run for this renderer.
  HRESULT StopDevices();
  // A half-duplex card with its outputs in use that has an input open
  // (recording, its outputs closed).
  static BOOL IsRecordOnly(IGraphDevices* dev);
  void ForEachConnectedAllocator(BOOL bCommit);

  BOOL m_bDevicesStarted = FALSE;
  BOOL m_bDevicesPrepared = FALSE;   // opened by a pause (a preroll), started or not
  BOOL m_bEndOfStream = FALSE;
  BOOL m_bCompletionNotified = FALSE;
  std::vector<CAudioRenderPin*> m_pins;
  CFilterGraph* m_pOwner;
  CCritSec m_csFilter;
  CCritSec m_csState;
  CAudThread m_thread;
  std::atomic<LONG> m_lRefillCredits{0};
  std::atomic<BOOL> m_bStopping{FALSE};
  std::atomic<LONGLONG> m_llLastPass{0};
  std::atomic<LONG> m_lPasses{0};
};

}  // namespace sonadrive
