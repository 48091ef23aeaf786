// The wave-device driver object of Sonadrive: its settings (IConfig), the
// disk file system it aggregates (IFileSys) and its device (IWaveDev).
//
// Today the device is virtual: 2 outputs, 2 inputs, 1 main bus, 44.1, 48
// and 96 kHz at 16 or 24 bits, no sound card. Its frame counter moves only
// when told (SonadriveAdvance), so that every timing path runs the same on
// any machine. With the per-user setting NoHardware (a DWORD under
// HKEY_CURRENT_USER\Software\Tarvelin Music Software\Sonadrive) the device
// reports that there is no usable hardware.
#pragma once

#include <atomic>
#include <mutex>

#include "CDosFileSys.h"
#include "IConfig.h"
#include "IWaveDev.h"

class CWaveDriver : public IConfig, public IWaveDev {
public:
  CWaveDriver();
  virtual ~CWaveDriver();

  // Driver objects alive in the process (the library may unload at 0).
  static LONG GetObjectCount() { return s_cObjects; }
  // The last driver made (the one the engine holds); null when none lives.
  static CWaveDriver* GetCurrent() { return s_pCurrent; }
  // Moves the frame counter while playing; the time advise hears of every
  // period completed.
  void Advance(DWORD frames);
  int GetConfigureCount() const { return m_nConfigure; }

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_cRef; }
  STDMETHOD_(ULONG, Release)() override;

  // IConfig
  STDMETHOD(UserConfigure)(HWND parent) override;

  // IWaveDev
  STDMETHOD(Initialize)() override;
  STDMETHOD_(GUID*, GetDriverClass)(GUID* clsid) override;
  STDMETHOD(GetInterface)(REFIID iid, void** out) override;
  STDMETHOD_(int, GetOutputCount)() override { return 2; }
  STDMETHOD_(int, GetInputCount)() override { return 2; }
  STDMETHOD_(int, GetMainBusCount)() override { return 1; }
  STDMETHOD(GetOutputDescription)(int index, LPSTR buffer, int cb) override;
  STDMETHOD(GetInputDescription)(int index, LPSTR buffer, int cb) override;
  STDMETHOD(GetMainBusDescription)(int index, LPSTR buffer, int cb) override;
  STDMETHOD_(BOOL, IsCompatibleFormat)(const WAVEFORMATEX* format) override;
  STDMETHOD(SetTrackOutput)(CAudTrack* track, int output) override { return S_OK; }
  STDMETHOD_(BOOL, IsSampleRateSupported)(int framesPerSec) override;
  STDMETHOD_(BOOL, IsBitDepthSupported)(int bits) override;
  STDMETHOD(SetFormat)(int framesPerSec, int bits) override;
  STDMETHOD_(int, GetDefaultSampleRate)() override { return 44100; }
  STDMETHOD_(int, GetDefaultBitDepth)() override { return 16; }
  STDMETHOD(ArmRecord)(int input, BOOL arm, DWORD value) override;
  STDMETHOD_(BOOL, IsRecordArmed)(int input) override;
  STDMETHOD(GetRecordEvents)(int input, CAudTrack* track) override { return S_OK; }
  STDMETHOD(SetTimeAdvise)(CAudTimeAdvise* advise, DWORD period) override;
  STDMETHOD(SetTimeMaster)(CAudTimeMaster* master, DWORD value) override;
  STDMETHOD_(CAudCoreAdvise*, GetCoreAdvise)() override { return &m_coreAdvise; }
  STDMETHOD(Start)() override;
  STDMETHOD(PumpData)() override { return S_OK; }
  STDMETHOD(Stop)() override;
  STDMETHOD_(BOOL, IsPlaying)() override { return m_bPlaying; }
  STDMETHOD_(BOOL, IsRecording)() override { return m_bRecording; }
  STDMETHOD(SetPosition)(LONG position, DWORD reserved) override;
  STDMETHOD(GetPosition)(LONG* position) override;
  STDMETHOD(EnableAutoPunch)(LONG from, LONG thru) override { return S_OK; }
  STDMETHOD(DisableAutoPunch)() override { return S_OK; }
  STDMETHOD(StartRecord)() override;
  STDMETHOD(StopRecord)() override;
  STDMETHOD(EnableLoopPlay)(LONG from, LONG thru) override;
  STDMETHOD(DisableLoopPlay)() override;
  STDMETHOD(PreRoll)() override;
  STDMETHOD(EndStop)() override { return S_OK; }

private:
  // Audio-track messages from the timing core; the virtual device has no
  // mixer to apply them to, so it counts them.
  class CCoreAdvise : public CAudCoreAdvise {
  public:
    void OnTrackMessage(WORD, DWORD) override { m_nMessages++; }
    void OnSyncStart() override { m_nStarts++; }
    std::atomic<int> m_nMessages{0};
    std::atomic<int> m_nStarts{0};
  };

  std::atomic<ULONG> m_cRef{1};
  CDosFileSys* m_pFileSys;   // aggregated: its IUnknown is our inner object
  CCoreAdvise m_coreAdvise;
  std::mutex m_lock;         // the device state below, against the test's Advance
  CAudTimeAdvise* m_pTimeAdvise = nullptr;
  DWORD m_dwPeriod = 0;
  DWORD m_dwSincePeriod = 0;
  CAudTimeMaster* m_pTimeMaster = nullptr;
  LONG m_lPosition = 0;
  LONG m_lLoopFrom = 0, m_lLoopThru = 0;
  bool m_bLoop = false;
  std::atomic<BOOL> m_bPlaying{FALSE};
  std::atomic<BOOL> m_bRecording{FALSE};
  bool m_bArmed[2] = {false, false};
  int m_nRate = 44100;
  int m_nBits = 16;
  int m_nConfigure = 0;

  static std::atomic<LONG> s_cObjects;
  static std::atomic<CWaveDriver*> s_pCurrent;
};
