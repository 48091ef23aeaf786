// Sonadrive's driver object: it owns the settings (IConfig), the engine's
// disk file system that it aggregates (IFileSys) and the wave device
// (IWaveDev), and chooses, opens and closes the wave core. One per load of
// the library; its parts have no counts of their own.
#pragma once

#include "com/Unknwn.h"
#include "win32/Win32Types.h"

class CDXConfig;
class CDosFileSys;
class CDXWave;

class CAudExtension : public IUnknown {
public:
  CAudExtension();
  virtual ~CAudExtension();
  CAudExtension(const CAudExtension&) = delete;
  CAudExtension& operator=(const CAudExtension&) = delete;

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_cRef; }
  STDMETHOD_(ULONG, Release)() override;

  HRESULT OpenWaveCore();
  HRESULT SetCoreEvent();
  void CloseWaveCore();
  // The auto-reset event the renderer waits on; null when none.
  HANDLE GetWaveEvent() const { return m_hEvent; }
  int GetCoreKind() const { return m_nCoreKind; }

  // The one live driver object (null when none).
  static CAudExtension* GetThis() { return s_pThis; }

private:
  ULONG m_cRef = 0;
  CDXConfig* m_pConfig = nullptr;
  CDosFileSys* m_pFileSys = nullptr;
  CDXWave* m_pWave = nullptr;
  int m_nCoreKind = 0;   // 1 the 16-bit core, 2 CCore32, 0 not chosen
  HANDLE m_hVxd;
  HMODULE m_hThunk = nullptr;
  HANDLE m_hEvent = nullptr;
  DWORD m_dwRing0Event = 0;

  static CAudExtension* s_pThis;
  friend class CClassFactory;
};
