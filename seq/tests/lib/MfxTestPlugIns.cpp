// MIDI plug-ins for the host's tests, in a server library of their own:
// - Transpose (listed): adds its interval (one persistent parameter, 4 bytes,
//   12 unless loaded) to the key of every note it sees, played or live;
// - NoPersist (listed): a plug-in without IPersistStream, which hosts refuse;
// - Unlisted: the transposer under a class id that is registered as a class
//   but not as a MIDI plug-in.
// Each names one property page, "Interval", a class the audio test library
// of the plug-in host serves.
// Counters exported by name let a test see what the host called.
#include <algorithm>
#include <cstring>

#include "SeqMidiPlugInManager.h"
#include "MfxInterfaces.h"
#include "com/CClassFactory.h"
#include "dshow/PropPages.h"
#include "win32/Win32Registry.h"

namespace {

// The class ids differ only in their last byte, and the factories, the registration and GetClassID
// all take them from here.
const CLSID CLSID_MfxTranspose = {0x6A3C0F10, 0x2B4D, 0x4E1A, {0x8C, 0x11, 0x30, 0x00, 0x00, 0x00, 0x00, 0x01}};
const CLSID CLSID_MfxNoPersist = {0x6A3C0F10, 0x2B4D, 0x4E1A, {0x8C, 0x11, 0x30, 0x00, 0x00, 0x00, 0x00, 0x02}};
const CLSID CLSID_MfxUnlisted = {0x6A3C0F10, 0x2B4D, 0x4E1A, {0x8C, 0x11, 0x30, 0x00, 0x00, 0x00, 0x00, 0x03}};
const CLSID CLSID_IntervalPage = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x01, 0x05}};

// Counts live plug-ins and is also handed to every class factory; DllCanUnloadNow decides from it,
// so the constructor and destructor must stay balanced.
volatile LONG g_nServerLocks = 0;
// Counts every OnInput call, the ones with an empty queue included. Nothing here resets the
// counters, so a test compares values from before and after.
volatile LONG g_nInputCalls = 0;
volatile LONG g_nEmptyInputCalls = 0;
volatile LONG g_nStarts = 0;
volatile LONG g_nStops = 0;
// Borrowed: the plug-in's m_pPulse owns the reference, so Disconnect must clear this before
// releasing it.
IMfxInputPulse* g_pLastPulse = nullptr;   // of the last plug-in connected

// One class serves all three class ids; the id and the persist flag given to the constructor are
// the only differences. The host connects it, then hands it queues: OnEvents for played events,
// OnInput for live data. Both build the output from changed copies and send keys through Shift.
class CTranspose : public IMfxEventFilter, public IPersistStream, public ISpecifyPropertyPages {
public:
  CTranspose(REFCLSID clsid, bool bPersist) : m_clsid(clsid), m_bPersist(bPersist) {
    InterlockedIncrement(&g_nServerLocks);
  }
  virtual ~CTranspose() {
    Disconnect();
    InterlockedDecrement(&g_nServerLocks);
  }

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The three bases each carry an IUnknown, so IUnknown is always answered through
    // IMfxEventFilter to give the object one identity. Without m_bPersist both persistence
    // interfaces are denied, although the class implements them.
    if (iid == IID_IUnknown || iid == IID_IMfxEventFilter)
      *ppv = static_cast<IMfxEventFilter*>(this);
    else if (m_bPersist && (iid == IID_IPersist || iid == IID_IPersistStream))
      *ppv = static_cast<IPersistStream*>(this);
    else if (iid == IID_ISpecifyPropertyPages)
      *ppv = static_cast<ISpecifyPropertyPages*>(this);
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return (ULONG)InterlockedIncrement(&m_nRef); }
  ULONG Release() override {
    LONG n = InterlockedDecrement(&m_nRef);
    if (n == 0) delete this;
    // Returns the local count because the object may already be deleted.
    return (ULONG)n;
  }

  HRESULT Connect(IUnknown* pContext) override {
    if (!pContext) return E_POINTER;
    m_pContext = pContext;   // the host's reference is ours
    if (m_pPulse) m_pPulse->Release();
    m_pPulse = nullptr;
    // The pulse interface is optional: Connect succeeds without it, and MfxTestPulses then fails.
    pContext->QueryInterface(IID_IMfxInputPulse, (void**)&m_pPulse);
    g_pLastPulse = m_pPulse;
    return S_OK;
  }
  HRESULT Disconnect() override {
    // Clears the shared pointer only if it is this plug-in's own, so an older plug-in going away
    // leaves a newer one's in place. The members are nulled below because the destructor calls
    // this again after a host's own Disconnect.
    if (g_pLastPulse == m_pPulse) g_pLastPulse = nullptr;
    if (m_pPulse) m_pPulse->Release();
    if (m_pContext) m_pContext->Release();
    m_pPulse = nullptr;
    m_pContext = nullptr;
    return S_OK;
  }
  HRESULT OnStart(LONG, IMfxEventQueue*) override {
    InterlockedIncrement(&g_nStarts);
    return S_OK;
  }
  HRESULT OnLoop(LONG, LONG, IMfxEventQueue*) override { return S_OK; }
  HRESULT OnStop(LONG, IMfxEventQueue*) override {
    InterlockedIncrement(&g_nStops);
    return S_OK;
  }
  HRESULT OnEvents(LONG, LONG, IMfxEventQueue* pqIn, IMfxEventQueue* pqOut) override {
    int n = 0;
    pqIn->GetCount(&n);
    for (int i = 0; i < n; i++) {
      MfxEvent e;
      if (FAILED(pqIn->GetAt(i, &e))) continue;
      // Only notes change; other events are passed on as they came.
      if (e.m_eType == MfxEvent::Note) e.m_Note.m_byKey = Shift(e.m_Note.m_byKey);
      pqOut->Add(&e);
    }
    return S_OK;
  }
  HRESULT OnInput(IMfxDataQueue* pqIn, IMfxDataQueue* pqOut) override {
    InterlockedIncrement(&g_nInputCalls);
    int n = 0;
    pqIn->GetCount(&n);
    if (n == 0) InterlockedIncrement(&g_nEmptyInputCalls);
    for (int i = 0; i < n; i++) {
      MfxData d;
      if (FAILED(pqIn->GetAt(i, &d))) continue;
      // Drops the channel, so notes on all 16 channels match. Note-offs must move with note-ons,
      // or the shifted notes would never be released.
      DWORD status = d.m_dwData & 0xF0;
      if (status == 0x80 || status == 0x90)
        d.m_dwData = (d.m_dwData & ~0xFF00u) | ((DWORD)Shift((BYTE)((d.m_dwData >> 8) & 0x7F)) << 8);
      pqOut->Add(&d);
    }
    return S_OK;
  }

  HRESULT GetClassID(CLSID* pClsid) override {
    if (!pClsid) return E_POINTER;
    *pClsid = m_clsid;
    return S_OK;
  }
  HRESULT IsDirty() override { return S_FALSE; }
  // The saved form: the interval, 4 bytes little-endian; anything else is
  // refused.
  HRESULT Load(IStream* pStream) override {
    BYTE b[5];
    ULONG got = 0;
    // Asks for one byte more than the form has, so that a longer stream gives 5 and is refused
    // like a shorter one. The interval changes only after this check.
    if (!pStream || FAILED(pStream->Read(b, 5, &got)) || got != 4) return E_FAIL;
    // Byte 3 is widened to DWORD so that its top bit can carry the sign: F4 FF FF FF loads as -12.
    m_nInterval = (LONG)(b[0] | b[1] << 8 | b[2] << 16 | (DWORD)b[3] << 24);
    return S_OK;
  }
  HRESULT Save(IStream* pStream, BOOL) override {
    BYTE b[4] = {(BYTE)m_nInterval, (BYTE)(m_nInterval >> 8), (BYTE)(m_nInterval >> 16), (BYTE)(m_nInterval >> 24)};
    return pStream ? pStream->Write(b, 4, nullptr) : E_POINTER;
  }
  HRESULT GetSizeMax(ULARGE_INTEGER* pSize) override {
    if (!pSize) return E_POINTER;
    // Must match the 4 bytes that Save writes.
    pSize->QuadPart = 4;
    return S_OK;
  }

  HRESULT GetPages(CAUUID* pPages) override {
    if (!pPages) return E_POINTER;
    // The caller frees the array with CoTaskMemFree, so it has to come from the COM allocator.
    pPages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    pPages->cElems = pPages->pElems ? 1 : 0;
    if (!pPages->pElems) return E_OUTOFMEMORY;
    pPages->pElems[0] = CLSID_IntervalPage;
    return S_OK;
  }

  static HRESULT Make(REFCLSID clsid, bool bPersist, REFIID iid, void** ppv) {
    auto* p = new CTranspose(clsid, bPersist);
    HRESULT hr = p->QueryInterface(iid, ppv);
    // Drops the creating reference. After a successful query the caller holds the only one left;
    // after a failed query this deletes the object.
    p->Release();
    return hr;
  }

private:
  // Keys stop at the ends of the MIDI range: with interval 12, key 120 gives 127, not 132, so
  // several high keys can end on the same note.
  BYTE Shift(BYTE key) const { return (BYTE)std::clamp<LONG>(key + m_nInterval, 0, 127); }

  volatile LONG m_nRef = 1;
  CLSID m_clsid;
  bool m_bPersist;
  LONG m_nInterval = 12;
  IUnknown* m_pContext = nullptr;
  IMfxInputPulse* m_pPulse = nullptr;
};

HRESULT MakeTranspose(IUnknown*, REFIID iid, void** ppv) { return CTranspose::Make(CLSID_MfxTranspose, true, iid, ppv); }
HRESULT MakeNoPersist(IUnknown*, REFIID iid, void** ppv) { return CTranspose::Make(CLSID_MfxNoPersist, false, iid, ppv); }
HRESULT MakeUnlisted(IUnknown*, REFIID iid, void** ppv) { return CTranspose::Make(CLSID_MfxUnlisted, true, iid, ppv); }

CClassFactory g_transpose(CLSID_MfxTranspose, MakeTranspose, &g_nServerLocks);
CClassFactory g_noPersist(CLSID_MfxNoPersist, MakeNoPersist, &g_nServerLocks);
CClassFactory g_unlisted(CLSID_MfxUnlisted, MakeUnlisted, &g_nServerLocks);
// DllGetClassObject passes the length as a literal 3, which must change with this list.
CClassFactory* const g_factories[] = {&g_transpose, &g_noPersist, &g_unlisted};

HRESULT ListAsMidiPlugIn(REFCLSID clsid, BOOL bAdd) {
  std::string key = std::string(MIDI_FILTERS_KEY) + "\\" + GuidToString(clsid);
  HKEY h = nullptr;
  // A key that could not be deleted gives S_FALSE, which still counts as success.
  if (!bAdd) return RegDeleteKey(HKEY_LOCAL_MACHINE, key.c_str()) == ERROR_SUCCESS ? S_OK : S_FALSE;
  // RegCreateKey opens a key that already exists, so registering twice works. The key's presence
  // is the whole entry; no values are written.
  if (RegCreateKey(HKEY_LOCAL_MACHINE, key.c_str(), &h) != ERROR_SUCCESS) return E_FAIL;
  RegCloseKey(h);
  return S_OK;
}

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  return CClassFactory::GetClassObject(g_factories, 3, clsid, iid, ppv);
}

STDAPI DllCanUnloadNow() { return CClassFactory::CanUnloadNow(&g_nServerLocks); }

STDAPI DllRegisterServer() {
  HRESULT hr = CoRegisterInprocServer(CLSID_MfxTranspose, "Transpose Test", "FmMfxTest");
  if (SUCCEEDED(hr)) hr = CoRegisterInprocServer(CLSID_MfxNoPersist, "No Persist Test", "FmMfxTest");
  if (SUCCEEDED(hr)) hr = CoRegisterInprocServer(CLSID_MfxUnlisted, "Unlisted Test", "FmMfxTest");
  // CLSID_MfxUnlisted is left out of the listing on purpose: it can be created but not found among
  // the MIDI plug-ins.
  if (SUCCEEDED(hr)) hr = ListAsMidiPlugIn(CLSID_MfxTranspose, TRUE);
  if (SUCCEEDED(hr)) hr = ListAsMidiPlugIn(CLSID_MfxNoPersist, TRUE);
  return hr;
}

STDAPI DllUnregisterServer() {
  // Results are ignored so that every entry is tried, even after a registration that stopped
  // halfway.
  ListAsMidiPlugIn(CLSID_MfxTranspose, FALSE);
  ListAsMidiPlugIn(CLSID_MfxNoPersist, FALSE);
  CoUnregisterInprocServer(CLSID_MfxTranspose);
  CoUnregisterInprocServer(CLSID_MfxNoPersist);
  CoUnregisterInprocServer(CLSID_MfxUnlisted);
  return S_OK;
}

// The counters change on the engine's threads.
#define MFX_TEST_EXPORT extern "C" __attribute__((visibility("default")))
MFX_TEST_EXPORT LONG MfxTestInputCalls() { return __atomic_load_n(&g_nInputCalls, __ATOMIC_SEQ_CST); }
MFX_TEST_EXPORT LONG MfxTestEmptyInputCalls() { return __atomic_load_n(&g_nEmptyInputCalls, __ATOMIC_SEQ_CST); }
MFX_TEST_EXPORT LONG MfxTestStarts() { return __atomic_load_n(&g_nStarts, __ATOMIC_SEQ_CST); }
MFX_TEST_EXPORT LONG MfxTestStops() { return __atomic_load_n(&g_nStops, __ATOMIC_SEQ_CST); }
MFX_TEST_EXPORT HRESULT MfxTestPulses(BOOL bBegin) {
  // Fails when no plug-in is connected or the last one's host context offered no pulse interface.
  if (!g_pLastPulse) return E_FAIL;
  return bBegin ? g_pLastPulse->BeginPulses() : g_pLastPulse->EndPulses();
}
