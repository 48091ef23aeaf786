// The optional interfaces a wave device hands out through GetInterface.
// They have no IUnknown: the first slot is a real operation, they are never
// released and live as long as the device that gave them. Slot order is the
// contract.
#pragma once

#include "com/Unknwn.h"
#include "mme/MmReg.h"

class CAudEvent;

class IMidiController {
public:
  STDMETHOD(SendController)(int port, DWORD reserved, DWORD shortMsg) = 0;
  STDMETHOD(ResetControllers)() = 0;
  STDMETHOD_(int, GetControllerCount)() = 0;
  STDMETHOD(GetControllerInfo)(int index, int* controller, LPSTR name, int cb) = 0;

protected:
  ~IMidiController() = default;
};

class IScrub {
public:
  STDMETHOD(EnableScrub)(BOOL on) = 0;
  STDMETHOD(ScrubTo)(LONG position) = 0;

protected:
  ~IScrub() = default;
};

class IVUMeter {
public:
  STDMETHOD_(int, GetOutputMeterCount)() = 0;
  STDMETHOD_(int, GetInputMeterCount)() = 0;
  STDMETHOD(GetOutputMeters)(float* levels) = 0;
  STDMETHOD(GetInputMeters)(float* levels) = 0;
  STDMETHOD(EnableInputMonitor)(BOOL on) = 0;

protected:
  ~IVUMeter() = default;
};

// Mode and frame-rate codes are the host's transport values, passed unchanged.
class ISmpte {
public:
  STDMETHOD(SetSmpteMode)(int mode) = 0;
  STDMETHOD(SetSmpteFormat)(int frameRate) = 0;
  STDMETHOD(SetSmpteOffset)(int hours, int minutes, int seconds, int frames, int subframes) = 0;

protected:
  ~ISmpte() = default;
};

class IMixdown {
public:
  STDMETHOD(EnableMixdown)(int bus, BOOL on) = 0;
  STDMETHOD(GetMixdownEvents)(int bus, CAudEvent** left, CAudEvent** right) = 0;

protected:
  ~IMixdown() = default;
};

class IOfflineMixdown {
public:
  STDMETHOD(EnableOfflineMixdown)(int bus, BOOL on) = 0;
  STDMETHOD(SetOfflineMixdownFormat)(const WAVEFORMATEX* format, BOOL filePerChannel) = 0;
  STDMETHOD(DoOfflineMixdown)() = 0;
  STDMETHOD(AbortOfflineMixdown)() = 0;
  STDMETHOD(SetOfflineMixdownFiles)(int bus, LPCSTR first, LPCSTR second) = 0;
  STDMETHOD(GetOfflineMixdownFiles)(int bus, LPSTR* first, LPSTR* second) = 0;
  STDMETHOD(GetOfflineMixdownEvents)(int bus, CAudEvent** left, CAudEvent** right) = 0;

protected:
  ~IOfflineMixdown() = default;
};
