// A wave-device driver's device: the 37 operations after IUnknown's three.
// The slot order is the contract between Sonacore and every driver; results
// are HRESULTs unless a type is given, and any non-negative HRESULT is
// success. Positions are in samples of the play document.
#pragma once

#include "CAudCoreAdvise.h"
#include "CAudTimeAdvise.h"
#include "CAudTimeMaster.h"
#include "com/Unknwn.h"
#include "mme/MmReg.h"

class CAudTrack;

class IWaveDev : public IUnknown {
public:
  // Opens the hardware; AUDERR_NOHARDWARE when there is none usable.
  STDMETHOD(Initialize)() = 0;
  // Fills *clsid with the implementation's class id; returns clsid.
  STDMETHOD_(GUID*, GetDriverClass)(GUID* clsid) = 0;
  // An optional interface (no IUnknown, never released, alive as long as the
  // device); E_NOINTERFACE leaves *out unchanged.
  STDMETHOD(GetInterface)(REFIID iid, void** out) = 0;
  STDMETHOD_(int, GetOutputCount)() = 0;
  STDMETHOD_(int, GetInputCount)() = 0;
  STDMETHOD_(int, GetMainBusCount)() = 0;
  // Buffers of cb bytes (256), always terminated.
  STDMETHOD(GetOutputDescription)(int index, LPSTR buffer, int cb) = 0;
  STDMETHOD(GetInputDescription)(int index, LPSTR buffer, int cb) = 0;
  STDMETHOD(GetMainBusDescription)(int index, LPSTR buffer, int cb) = 0;
  STDMETHOD_(BOOL, IsCompatibleFormat)(const WAVEFORMATEX* format) = 0;
  // Told when a track's output changes or the track goes away (-1).
  STDMETHOD(SetTrackOutput)(CAudTrack* track, int output) = 0;
  STDMETHOD_(BOOL, IsSampleRateSupported)(int framesPerSec) = 0;
  STDMETHOD_(BOOL, IsBitDepthSupported)(int bits) = 0;
  STDMETHOD(SetFormat)(int framesPerSec, int bits) = 0;
  STDMETHOD_(int, GetDefaultSampleRate)() = 0;
  STDMETHOD_(int, GetDefaultBitDepth)() = 0;
  STDMETHOD(ArmRecord)(int input, BOOL arm, DWORD value) = 0;
  STDMETHOD_(BOOL, IsRecordArmed)(int input) = 0;
  // Moves what was recorded on the input into the track.
  STDMETHOD(GetRecordEvents)(int input, CAudTrack* track) = 0;
  // The advise is told OnStart, then OnNewTime every period samples, OnStop.
  STDMETHOD(SetTimeAdvise)(CAudTimeAdvise* advise, DWORD period) = 0;
  STDMETHOD(SetTimeMaster)(CAudTimeMaster* master, DWORD value) = 0;
  STDMETHOD_(CAudCoreAdvise*, GetCoreAdvise)() = 0;
  STDMETHOD(Start)() = 0;
  STDMETHOD(PumpData)() = 0;
  STDMETHOD(Stop)() = 0;
  STDMETHOD_(BOOL, IsPlaying)() = 0;
  STDMETHOD_(BOOL, IsRecording)() = 0;
  STDMETHOD(SetPosition)(LONG position, DWORD reserved) = 0;
  STDMETHOD(GetPosition)(LONG* position) = 0;
  STDMETHOD(EnableAutoPunch)(LONG from, LONG thru) = 0;
  STDMETHOD(DisableAutoPunch)() = 0;
  STDMETHOD(StartRecord)() = 0;
  STDMETHOD(StopRecord)() = 0;
  STDMETHOD(EnableLoopPlay)(LONG from, LONG thru) = 0;
  STDMETHOD(DisableLoopPlay)() = 0;
  STDMETHOD(PreRoll)() = 0;
  // Called after a successful Stop; must succeed.
  STDMETHOD(EndStop)() = 0;

protected:
  ~IWaveDev() = default;
};
