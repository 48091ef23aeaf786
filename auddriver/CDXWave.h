// The driver's IWaveDev: the engine's channel and transport calls, carried
// to the device set (CWaveDevices) and, once a play document has a mixing
// graph, to that graph. Its IUnknown forwards to the driver object.
//
// Until the mixing graph exists there is no play graph: the transport slots
// act as they do without one (preroll, stop and the record switches succeed
// doing nothing, start fails, nothing is armed), and no optional interface is
// offered.
#pragma once

#include "IWaveDev.h"

class CDXWave : public IWaveDev {
public:
  explicit CDXWave(IUnknown* owner) : m_pOwner(owner) {}
  virtual ~CDXWave() = default;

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

private:
  IUnknown* m_pOwner;
};
