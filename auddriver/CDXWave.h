// The driver's IWaveDev: the engine's channel and transport calls, carried
// to the device set (CWaveDevices) and, once a play document has a mixing
// graph, to that graph. Its IUnknown forwards to the driver object.
//
// The transport slots reach the play document's graph (preroll, start,
// pump, stop, position); without a play document they act as the device set
// alone: preroll, stop and the record switches succeed doing nothing, start
// fails, nothing is armed.
//
// The same object is the driver's optional interfaces, handed out by
// GetInterface without a reference (they have no IUnknown and live as long
// as the driver object): mixer controllers as MIDI controllers, scrubbing,
// meters and input monitoring, the effect factory and offline mixdown.
#pragma once

#include <mutex>

#include "CGraphDevices.h"
#include "IFxFactory.h"
#include "IWaveDev.h"
#include "IWaveDevOptional.h"

namespace sonadrive {
class CAudAdviseSink;
class CFilterGraph;
}

class CDXWave : public IWaveDev,
                public IMidiController,
                public IScrub,
                public IVUMeter,
                public IFxFactory,
                public IOfflineMixdown {
public:
  // Makes the advise sink (registered with the engine when its filter list
  // was built) and hands the device set to the mixing graph.
  explicit CDXWave(IUnknown* owner);
  virtual ~CDXWave();

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override { return m_pOwner->QueryInterface(iid, out); }
  STDMETHOD_(ULONG, AddRef)() override { return m_pOwner->AddRef(); }
  STDMETHOD_(ULONG, Release)() override { return m_pOwner->Release(); }

  STDMETHOD(Initialize)() override;
  STDMETHOD_(GUID*, GetDriverClass)(GUID* clsid) override;
  STDMETHOD(GetInterface)(REFIID iid, void** out) override;
  STDMETHOD_(int, GetOutputCount)() override;
  STDMETHOD_(int, GetInputCount)() override;
  STDMETHOD_(int, GetMainBusCount)() override;
  STDMETHOD(GetOutputDescription)(int index, LPSTR buffer, int cb) override;
  STDMETHOD(GetInputDescription)(int index, LPSTR buffer, int cb) override;
  STDMETHOD(GetMainBusDescription)(int index, LPSTR buffer, int cb) override;
  STDMETHOD_(BOOL, IsCompatibleFormat)(const WAVEFORMATEX* format) override;
  STDMETHOD(SetTrackOutput)(CAudTrack* track, int output) override;
  STDMETHOD_(BOOL, IsSampleRateSupported)(int framesPerSec) override;
  STDMETHOD_(BOOL, IsBitDepthSupported)(int bits) override;
  STDMETHOD(SetFormat)(int framesPerSec, int bits) override;
  STDMETHOD_(int, GetDefaultSampleRate)() override;
  STDMETHOD_(int, GetDefaultBitDepth)() override;
  STDMETHOD(ArmRecord)(int input, BOOL arm, DWORD value) override;
  STDMETHOD_(BOOL, IsRecordArmed)(int input) override;
  STDMETHOD(GetRecordEvents)(int input, CAudTrack* track) override;
  STDMETHOD(SetTimeAdvise)(CAudTimeAdvise* advise, DWORD cookie) override;
  STDMETHOD(SetTimeMaster)(CAudTimeMaster* master, DWORD cookie) override;
  STDMETHOD_(CAudCoreAdvise*, GetCoreAdvise)() override;
  STDMETHOD(Start)() override;
  STDMETHOD(PumpData)() override;
  STDMETHOD(Stop)() override;
  STDMETHOD_(BOOL, IsPlaying)() override;
  STDMETHOD_(BOOL, IsRecording)() override;
  STDMETHOD(SetPosition)(LONG position, DWORD reserved) override;
  STDMETHOD(GetPosition)(LONG* position) override;
  STDMETHOD(EnableAutoPunch)(LONG from, LONG thru) override;
  STDMETHOD(DisableAutoPunch)() override;
  STDMETHOD(StartRecord)() override;
  STDMETHOD(StopRecord)() override;
  STDMETHOD(EnableLoopPlay)(LONG from, LONG thru) override;
  STDMETHOD(DisableLoopPlay)() override;
  STDMETHOD(PreRoll)() override;
  STDMETHOD(EndStop)() override;

  // IMidiController
  STDMETHOD(SendController)(int port, DWORD entry, DWORD shortMsg) override;
  STDMETHOD(ResetControllers)() override;
  STDMETHOD_(int, GetControllerCount)() override;
  STDMETHOD(GetControllerInfo)(int index, int* controller, LPSTR name, int cb) override;

  // IScrub
  STDMETHOD(EnableScrub)(BOOL on) override;
  STDMETHOD(ScrubTo)(LONG position) override;

  // IVUMeter
  STDMETHOD_(int, GetOutputMeterCount)() override;
  STDMETHOD_(int, GetInputMeterCount)() override;
  STDMETHOD(GetOutputMeters)(float* levels) override;
  STDMETHOD(GetInputMeters)(float* levels) override;
  STDMETHOD(EnableInputMonitor)(BOOL on) override;

  // IFxFactory
  STDMETHOD_(int, GetPlugInCount)() override;
  STDMETHOD(GetPlugInInfo)(int index, FXPLUGININFO* info) override;
  STDMETHOD(CreateFxInsert)(IFxInsert** out) override;
  STDMETHOD(CreateFxLoop)(IFxLoop** out) override;
  STDMETHOD(CreateFxMaster)(IFxMaster** out) override;
  STDMETHOD(CreateMixAutomation)(IMixAutomation** out) override;
  STDMETHOD_(int, GetFxLoopCount)() override;
  STDMETHOD_(int, GetFxMasterCount)() override;
  STDMETHOD(DisableTakeVault)() override;

  // IOfflineMixdown
  STDMETHOD(EnableOfflineMixdown)(int bus, BOOL on) override;
  STDMETHOD(SetOfflineMixdownFormat)(const WAVEFORMATEX* format, BOOL filePerChannel) override;
  STDMETHOD(DoOfflineMixdown)() override;
  STDMETHOD(AbortOfflineMixdown)() override;
  STDMETHOD(SetOfflineMixdownFiles)(int bus, LPCSTR first, LPCSTR second) override;
  STDMETHOD(GetOfflineMixdownFiles)(int bus, LPSTR* first, LPSTR* second) override;
  STDMETHOD(GetOfflineMixdownEvents)(int bus, CAudEvent** left, CAudEvent** right) override;

  sonadrive::CAudAdviseSink* GetAdviseSink() const { return m_pSink; }
  // The engine's play document's graph, or null.
  sonadrive::CFilterGraph* GetPlayGraph();

private:
  IUnknown* m_pOwner;
  CGraphDevices m_devices;
  sonadrive::CAudAdviseSink* m_pSink = nullptr;
  std::mutex m_csScrub;   // one scrub move at a time
};
