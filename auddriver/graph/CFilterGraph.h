// The mixing graph of one audio document: its track source ("Source"), one
// main mixer per output port in use ("Mixer") and the renderer ("Render"),
// built into the document's own filter graph manager; the transport that
// runs it (preroll, run, pump, stop, position); and the mix parameters of
// every main mixer's track inputs through one IFilterAutomation.
//
// A graph is never changed while it streams: every teardown stops it first.
// Building and teardown run on the caller's thread.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "CDict.h"
#include "IFxFactory.h"
#include "dshow/CCritSec.h"
#include "dshow/CUnknown.h"

class CAudDocument;
class CAudTrack;
class CAudioFileRenderer;
struct IPin;
class CMediaType;

namespace sonadrive {

class CAudioRenderer;
class CAuxMixer;
class CFxChain;
class CMainMixer;
class CRecordSide;
class CSubmixSend;
class CTrackSource;
class CTrackSrcStream;

class CFilterGraph : public CUnknown, public IFilterAutomation {
 public:
  CFilterGraph(CAudDocument* pDoc, HRESULT* phr);
  ~CFilterGraph() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  CAudDocument* GetDocument() const { return m_pDoc; }
  // Samples; where the next preroll starts.
  LONG GetStartPosition() const { return m_lStartPos; }

  enum { FLAG_ATTACHED = 1, FLAG_REBUILD = 2, FLAG_BUILDING = 4, FLAG_BUILT = 8 };
  enum { TRANSPORT_STOPPED = 0, TRANSPORT_PREROLLED = 1, TRANSPORT_RUNNING = 2 };
  void Invalidate() { m_dwFlags |= FLAG_REBUILD; }
  void SetAttached(BOOL b) { m_dwFlags = b ? (m_dwFlags | FLAG_ATTACHED) : (m_dwFlags & ~FLAG_ATTACHED); }
  DWORD GetFlags() const { return m_dwFlags; }
  BOOL IsBuilt() const { return (m_dwFlags & FLAG_BUILT) != 0; }
  // Brings the graph up to date: rebuilt when marked (or when a track's
  // need for float changed), built when not yet built.
  HRESULT Prepare();
  HRESULT Build();
  // Stops and dismantles the topology.
  HRESULT Teardown();
  // Whether a track's stream carries float (its gains need processing).
  BOOL TrackNeedsFloat(const CAudTrack* pTrack) const;

  // Transport (the play document's graph).
  HRESULT PreRoll();
  HRESULT Run();
  HRESULT Pump();
  HRESULT Stop();
  HRESULT SetPosition(LONG lSample);
  HRESULT Seek(LONG lSample);
  HRESULT SetStreamPositions(LONG lSample);
  int GetTransportState() const { return m_nTransport; }
  BOOL IsStreamFailed() const { return m_bStreamFailed; }
  void SetStreamFailed(BOOL b) { m_bStreamFailed = b; }

  CTrackSource* GetTrackSource() const { return m_pSource; }
  CAudioRenderer* GetRenderer() const { return m_pRenderer; }
  CTrackSrcStream* GetTrackStream(int nTrack) const;
  CCritSec* GetGraphLock() { return &m_csGraph; }
  IGraphBuilder* GetGraphBuilder() const { return m_pBuilder; }

  // IFilterAutomation: volume (even) and pan (odd) of every main mixer's
  // track inputs, the mixers in ascending output order.
  HRESULT GetParamCount(ULONG* pCount) override;
  HRESULT GetParamInfo(ULONG nIndex, FILTERPARAMINFO* pInfo) override;
  HRESULT GetParamName(ULONG nIndex, WCHAR** ppName, ULONG* pLength) override;
  HRESULT GetParamValue(ULONG nIndex, float* pValue) override;
  HRESULT SetParamValue(ULONG nIndex, float fValue) override;
  HRESULT GetParamValues(const ULONG* pIndexes, ULONG nCount, float* pValues) override;
  HRESULT SetParamValues(const ULONG* pIndexes, ULONG nCount, const float* pValues) override;
  HRESULT AddEnvelopePoints(const ULONG* pIndexes, ULONG nCount, const AUTOMATIONPOINTREC* pPoints) override;
  HRESULT ClearEnvelopes(const ULONG*, ULONG) override { return E_NOTIMPL; }
  HRESULT SetEnvelopeMode(const ULONG* pIndexes, ULONG nCount, BOOL bFollow) override;
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT Reserved4() override { return E_NOTIMPL; }

  CMainMixer* GetMainMixerAt(int i) const;
  int GetMainMixerCount() const { return m_mainMixers.GetCount(); }

  // For the mix automation table: the controls of the sends (key 100 x
  // track + aux bus, parameter 0 of the send's pin) and of the aux masters
  // (key the bus, parameter 0), each handed to the callback with the object
  // that answers IFilterAutomation; the first failure ends the walk.
  using ControlFn = std::function<HRESULT(int nKey, IUnknown* pObject, int nParam)>;
  int CountSendControls() const;
  int CountAuxMasterControls() const;
  HRESULT CollectSendControls(const ControlFn& fn) const;
  HRESULT CollectAuxMasterControls(const ControlFn& fn) const;
  // Every envelope of the main mixers, the sends and the aux mixers.
  HRESULT ClearAllEnvelopes();

  // The effects' part of the graph: per track its insert chain, the buffer
  // matcher behind it and its send filter; per aux bus its mixer, loop
  // chain and matcher; per output its master chain and matcher.
  CSubmixSend* GetSubmixSend(int nTrack) const;
  CAuxMixer* GetAuxMixer(int nBus) const;
  int GetSubmixSendCount() const { return m_sends.GetCount(); }
  int GetAuxMixerCount() const { return m_auxMixers.GetCount(); }
  CSubmixSend* GetSubmixSendAt(int i) const;
  CAuxMixer* GetAuxMixerAt(int i) const;
  // The track's matcher behind its insert chain (a reference for the
  // caller), or null.
  IUnknown* GetTrackBufferMatcher(int nTrack) const;
  // Gives every loop and master matcher the block size (frames x 8 bytes).
  void SetMatcherBlockSize(LONG lFrames);

  // Offline mixdown: the outputs selected for it are rendered into files
  // (one file renderer per output) in place of the devices. All but
  // IsMixdownBusy and EndMixdown refuse (E_ACCESSDENIED) unless stopped; a
  // negative output means the driver's own output ("DriverID").
  BOOL IsInMixdown() const { return m_mixdown.GetCount() > 0; }
  BOOL IsMixdownOutputSelected(int nPort) const;
  HRESULT SelectMixdownOutput(int nOutput, BOOL bOn);
  HRESULT SetMixdownFormat(const WAVEFORMATEX* pFormat, BOOL bFilePerChannel);
  // The output's file renderer (no reference added), null when none.
  HRESULT GetMixdownRenderer(int nOutput, CAudioFileRenderer** ppRenderer);
  // E_FAIL when a file renderer reports an error.
  HRESULT IsMixdownBusy();
  // Removes the files of every renderer, tears down, clears the selection.
  HRESULT EndMixdown();
  // One block of every track through the graph into the files.
  HRESULT MixdownStep();
  // The last connection of a main mixer's path: to the renderer's pin of
  // the port or, in mixdown, to the port's file renderer.
  HRESULT ConnectMixerOutput(int nPort, IPin* pCurrent, const CMediaType& type);

  // Recording. The record side is made with the graph; the advise sink
  // sizes it. Record start and stop switch a half-duplex card over to input
  // and back while it plays; both hold the graph lock.
  CRecordSide* GetRecordSide() const { return m_pRecord; }
  HRESULT StartRecord();
  HRESULT StopRecord();
  // The service pass's answers to a half-duplex card that ran dry (output
  // while takes are still to come; input while recording only).
  HRESULT RecoverRecording();
  HRESULT ServiceRecordOnly();
  // Whether the record side lies inside a take (the source then has work
  // left whatever the tracks' lengths).
  BOOL IsRecordPunched() const;
  // Running and recording.
  BOOL IsRecording() const;

 private:
  // The main mixer and its local index of a global parameter index.
  CMainMixer* MapParam(ULONG nIndex, ULONG* pLocal) const;
  HRESULT BuildMixersAndRenderer();
  // A negative output becomes the driver's own; E_INVALIDARG outside the ports.
  HRESULT MixdownPort(int nOutput, int* pnPort) const;
  HRESULT SwitchToInput(LONG lPosition);
  HRESULT SwitchToOutput(LONG lPosition);
  void ReleaseFileRenderers();

  // Building the effects' part (none while scrubbing).
  BOOL HasLoops() const;
  IFxLoop* Loop(int nBus) const;
  IFxMaster* Master(int nPort) const;
  // The driver's chain of the object when it is in the signal path, else null.
  static CFxChain* ActiveChain(aud::IFxChain* pChain);
  CFxChain* TrackChain(int nTrack) const;
  HRESULT BuildAuxMixers();
  HRESULT BuildSubmixSends();
  int AuxReturnsAt(int nPort) const;
  HRESULT ConnectEffectChain(CFxChain* pChain, IPin** ppCurrent, const CMediaType& type, LPCWSTR pszName, BOOL bLoop);
  HRESULT InsertBufferMatcher(IPin** ppCurrent, const CMediaType& type, IBaseFilter** ppMatcher);
  HRESULT ConnectTrackPath(CAudTrack* pTrack, IPin** ppCurrent, const CMediaType& type);
  HRESULT ConnectTrackSends(int nTrack, IPin** ppCurrent, const CMediaType& type, const CMediaType& stereo);
  HRESULT ConnectAuxReturns(const CMediaType& stereo);
  HRESULT ConnectMasterChain(int nPort, IPin** ppCurrent, const CMediaType& type);
  void ReleaseEffectFilters();
  // The graph's track parameter passed on to the track's sends: volume to
  // post-fader sends only, pan only with "LinkSendPan".
  template <class Fn>
  HRESULT ForwardToSends(CMainMixer* pMixer, ULONG nLocal, Fn fn);

  CTrackSource* m_pSource = nullptr;       // with a reference
  CAudioRenderer* m_pRenderer = nullptr;   // with a reference
  CDict<int, CMainMixer*> m_mainMixers;    // by output port, each with a reference
  CDict<int, CAudioFileRenderer*> m_mixdown;   // selected outputs: their renderer (a reference) or null
  CDict<int, CSubmixSend*> m_sends;            // by track number, each with a reference
  CDict<int, CAuxMixer*> m_auxMixers;          // by aux bus, each with a reference
  CDict<int, IBaseFilter*> m_trackMatchers;    // by track number, each with a reference
  CDict<int, IBaseFilter*> m_loopMatchers;     // by aux bus
  CDict<int, IBaseFilter*> m_masterMatchers;   // by output port
  CRecordSide* m_pRecord = nullptr;            // owned
  IReferenceClock* m_pClock = nullptr;
  IGraphBuilder* m_pBuilder = nullptr;
  IMediaControl* m_pControl = nullptr;
  IMediaPosition* m_pPosition = nullptr;
  LONG m_lStartPos = 0;
  std::atomic<BOOL> m_bStreamFailed{FALSE};
  std::atomic<int> m_nTransport{TRANSPORT_STOPPED};
  DWORD m_dwFlags = 0;
  CCritSec m_csGraph;
  CAudDocument* m_pDoc;
};

}  // namespace sonadrive
