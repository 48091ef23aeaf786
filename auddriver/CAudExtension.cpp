/*
 * Builds the driver's parts in the order they depend on each other and takes them down again. The
 * settings come first, because the wave core is picked from them; the file system and the wave
 * device are made only once a core has opened. The chosen core is published through the global
 * theWaveCore, and the event made for it is handed over before those two parts are created.
 * QueryInterface gives out whichever parts exist.
 */
#include "CAudExtension.h"

#include "AudError.h"
#include "AudIds.h"
#include "CCore32.h"
#include "CDXConfig.h"
#include "CDXWave.h"
#include "CDosFileSys.h"
#include "CWaveDevices.h"
#include "win32/Win32Device.h"
#include "win32/Win32Module.h"
#include "win32/Win32Sync.h"

CAudExtension* CAudExtension::s_pThis = nullptr;

CAudExtension::CAudExtension() : m_hVxd(INVALID_HANDLE_VALUE) {
  s_pThis = this;
  m_pConfig = new (std::nothrow) CDXConfig(this);
  if (m_pConfig) {
    CWaveDevices::BuildPortTables();
    m_pConfig->UpdateData(FALSE);
  }
  if (FAILED(OpenWaveCore())) return;   // lives on without file system and wave device
  m_pFileSys = new (std::nothrow) CDosFileSys(this);
  m_pWave = new (std::nothrow) CDXWave(this);
}

CAudExtension::~CAudExtension() {
  theWaveDevices.CloseAll();
  delete m_pWave;
  // The aggregated part has a count behind its inner unknown, so it is let go with Release and not
  // deleted like the others.
  if (m_pFileSys) m_pFileSys->GetInner()->Release();
  delete m_pConfig;
  CloseWaveCore();
  // Nothing reaches a destroyed object through the record.
  if (s_pThis == this) s_pThis = nullptr;
}

HRESULT CAudExtension::QueryInterface(REFIID iid, void** out) {
  if (!out) return AudFail(E_POINTER);
  if (iid == IID_IUnknown) {
    *out = static_cast<IUnknown*>(this);
  } else if (iid == IID_IFileSys && m_pFileSys) {
    // This path returns before the AddRef below, because the inner QueryInterface already counts
    // the reference it hands out.
    return m_pFileSys->GetInner()->QueryInterface(iid, out);
  } else if (iid == IID_IWaveDev && m_pWave) {
    *out = static_cast<IWaveDev*>(m_pWave);
  } else if (iid == IID_IConfig && m_pConfig) {
    *out = static_cast<IConfig*>(m_pConfig);
  } else {
    *out = nullptr;
    return AudFail(E_NOINTERFACE);
  }
  AddRef();
  return S_OK;
}

ULONG CAudExtension::Release() {
  ULONG n = --m_cRef;
  if (n == 0) {
    delete this;
    return 0;
  }
  return n;
}

HRESULT CAudExtension::OpenWaveCore() {
  // A setting of 16 or 32 forces the core; any other value leaves the choice to the platform. A
  // platform id that is neither of the two known ones stays as the kind, and no branch below picks
  // a core for it.
  int core = m_pConfig ? m_pConfig->m_nCore : 0;
  if (core == 16) {
    m_nCoreKind = 1;
  } else if (core == 32) {
    m_nCoreKind = 2;
  } else {
    OSVERSIONINFO v{};
    v.dwOSVersionInfoSize = sizeof v;
    GetVersionEx(&v);
    m_nCoreKind = v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? 1 : v.dwPlatformId == VER_PLATFORM_WIN32_NT ? 2
                                                                                                          : (int)v.dwPlatformId;
  }
  if (m_nCoreKind == 1) {
    // The 16-bit core of the old systems: its kernel driver and its thunk
    // library. Neither exists here: a missing driver is no error, a missing
    // thunk library is.
    m_hVxd = CreateFile("\\\\.\\VTARVD", 0, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (m_hVxd == INVALID_HANDLE_VALUE)
      m_hVxd = CreateFile("\\\\.\\VTARVD.VXD", 0, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    m_hThunk = LoadLibrary("Sonathunk.DLL");
    if (!m_hThunk) return AudFail(E_FAIL);
    typedef void (*GetCoreFn)(IDXWaveCore**);
    auto get = reinterpret_cast<GetCoreFn>(GetProcAddress(m_hThunk, "_GetWaveCore@4"));
    if (!get) return AudFail(E_FAIL);
    get(&theWaveCore);
  } else if (m_nCoreKind == 2) {
    theWaveCore = &theCore32;
  }
  if (!theWaveCore || !theWaveCore->Open()) {
    // Cleared so that CloseWaveCore does not close a core that never opened.
    theWaveCore = nullptr;
    return AudFail(E_FAIL);
  }
  return AudFail(SetCoreEvent());
}

HRESULT CAudExtension::SetCoreEvent() {
  // The 16-bit core without its kernel driver runs with no event, which counts as success.
  if (m_hVxd == INVALID_HANDLE_VALUE && m_nCoreKind != 2) return S_OK;
  if (m_hEvent) {
    CloseHandle(m_hEvent);
    m_hEvent = nullptr;
  }
  m_hEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_hEvent) return E_OUTOFMEMORY;
  // The Win32 core waits on the event itself; a ring-0 handle exists only
  // for the 16-bit core, which is not part of this system.
  theWaveCore->SetEvent(m_hEvent);
  m_dwRing0Event = 0;
  return S_OK;
}

void CAudExtension::CloseWaveCore() {
  if (theWaveCore) theWaveCore->Close();
  theWaveCore = nullptr;
  if (m_hThunk) FreeLibrary(m_hThunk);
  m_hThunk = nullptr;
  m_hVxd = INVALID_HANDLE_VALUE;
  if (m_hEvent) CloseHandle(m_hEvent);
  m_hEvent = nullptr;
  // The Win32 core keeps the handle in a static of its own, which must not outlive the event
  // closed above.
  theCore32.SetEvent(nullptr);
}
