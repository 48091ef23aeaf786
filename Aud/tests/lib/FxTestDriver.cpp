// A wave-device driver for the engine's tests only: a device that takes 44.1
// and 48 kHz at 16 or 24 bits and never plays, with an effect factory of two
// effect loops (the first asking to know its document) and one master effect.
// Every effect object counts its references, so tests can see who holds one.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FxTestLog.h"
#include "../TestEffectFilter.h"

#include "AudCtrlValues.h"
#include "AudIds.h"
#include "CAudTrack.h"
#include "CDosFileSys.h"
#include "CTestClassFactory.h"
#include "CTestRefCount.h"
#include "IConfig.h"
#include "IFxFactory.h"
#include "IWaveDev.h"
#include "IWaveDevOptional.h"

namespace {

// Raised and lowered by the constructors and destructors of CCounted and CTestPlugIn, so a
// reference that is never released shows as a count that stays above its earlier value.
std::atomic<int> g_live{0};   // effect objects alive
// Shared in both directions: the classes below append what they were asked, and read from it the
// answers a test has set.
CFxTestLog g_log;

// Joins the live count to the reference count for an effect interface. Its QueryInterface knows
// IID_IUnknown alone, so even a request for Base's own id is refused.
template <class Base>
class CCounted : public CTestRefCount<Base> {
public:
  CCounted() { ++g_live; }
  ~CCounted() override { --g_live; }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown) {
      *out = this;
      // Base is a template parameter, so the inherited AddRef is found only through this.
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
};

// The plug-ins the factory lists: a saving one, one without settings, one
// that cannot be made although listed, and the successor of an old class.
struct CTestPlugInKind {
  CLSID clsid;
  const char* name;
  bool persist;   // answers IPersistStream
  bool makeable;
};
const CTestPlugInKind g_kinds[] = {
    {{0xFA11C0DE, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}}, "Test Gain", true, true},
    {{0xFA11C0DE, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}}, "Test Plain", false, true},
    {{0xFA11C0DE, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 3}}, "Test Broken", true, false},
    {{0xB96A37C0, 0x7BB8, 0x11D1, {0x81, 0x1C, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}}, "Test Successor", true, true},
};

// The result points into g_kinds and so stays valid as long as the library is loaded; an unlisted
// id gives null.
const CTestPlugInKind* FindKind(const CLSID& clsid) {
  for (const CTestPlugInKind& k : g_kinds)
    if (k.clsid == clsid) return &k;
  return nullptr;
}

std::string Hex(const BYTE* p, size_t n) {
  std::string s;
  // Each byte needs two digits and the terminator: the bytes 11 22 come out as "1122".
  char b[4];
  for (size_t i = 0; i < n; i++) snprintf(b, sizeof b, "%02x", p[i]), s += b;
  return s;
}

// A plug-in: the test effect with its settings as plain bytes. A load of
// bytes that begin with 0xBD is refused; settings that begin with 0xEE
// cannot be saved.
class CTestPlugIn : public CTestEffect, public IPersistStream {
public:
  explicit CTestPlugIn(const CTestPlugInKind& k) : CTestEffect(Options{}), m_kind(k) {
    // Counted by hand, because this class gets its references from the filter bases through
    // CTestEffect and not from CCounted.
    ++g_live;
    // A plug-in that was never loaded still has settings to save, the two bytes 11 22.
    m_state = {0x11, 0x22};
  }
  ~CTestPlugIn() override { --g_live; }
  // CTestEffect and IPersistStream each bring the IUnknown methods. The macro defines them once
  // for both and passes queries on to NonDelegatingQueryInterface.
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override {
    // A kind without persist falls through to the answer of CTestEffect, which is how a test meets
    // a plug-in that has no settings to store.
    if (m_kind.persist && (iid == IID_IPersistStream || iid == IID_IPersist)) {
      *out = static_cast<IPersistStream*>(this);
      AddRef();
      return S_OK;
    }
    return CTestEffect::NonDelegatingQueryInterface(iid, out);
  }
  HRESULT GetClassID(CLSID* out) override { return (*out = m_kind.clsid), S_OK; }
  HRESULT IsDirty() override { return S_FALSE; }
  HRESULT Load(IStream* stream) override {
    // The length is not known beforehand, so blocks of 64 are read until one brings nothing: 150
    // bytes arrive as 64, 64 and 22, and the next read ends the loop.
    std::vector<BYTE> bytes;
    BYTE b[64];
    ULONG n = 0;
    while (SUCCEEDED(stream->Read(b, sizeof b, &n)) && n > 0) bytes.insert(bytes.end(), b, b + n);
    // Logged before the check below, so a refused load is seen in the log as well.
    g_log.fx.push_back(std::string("load ") + m_kind.name + " " + Hex(bytes.data(), bytes.size()));
    // Returning here leaves m_state with the settings it had before the load.
    if (!bytes.empty() && bytes[0] == 0xBD) return E_FAIL;
    m_state = bytes;
    return S_OK;
  }
  HRESULT Save(IStream* stream, BOOL) override {
    if (!m_state.empty() && m_state[0] == 0xEE) return E_FAIL;
    ULONG n = 0;
    // Empty settings succeed without touching the stream.
    return m_state.empty() ? S_OK : stream->Write(m_state.data(), (ULONG)m_state.size(), &n);
  }
  HRESULT GetSizeMax(ULARGE_INTEGER* size) override { return (size->QuadPart = m_state.size()), S_OK; }

  // Refers to an entry of g_kinds, which outlives the plug-ins; GetInfo and the log read the name
  // and id through it.
  const CTestPlugInKind& m_kind;
  std::vector<BYTE> m_state;
};

// A chain of plug-ins made by class id from the factory's list.
class CTestChain : public aud::IFxChain {
public:
  // The chain gives up only its own references. A plug-in that was also handed out by GetObject
  // lives on until that holder releases it.
  ~CTestChain() {
    for (CTestPlugIn* p : m_fx) p->Release();
  }
  int GetCount() override { return (int)m_fx.size(); }
  BOOL Insert(int index, const CLSID* clsid) override {
    // A null id is treated like an unlisted one: it is logged as "unknown" and refused.
    const CTestPlugInKind* k = clsid ? FindKind(*clsid) : nullptr;
    // Both -1 and the current count mean the end. An index outside that range returns before
    // anything is logged.
    if (index < -1 || index > GetCount()) return FALSE;
    g_log.fx.push_back(std::string("insert ") + (k ? k->name : "unknown"));
    // "Test Broken" stops here: the factory lists it and the log shows the attempt, but no object
    // is made.
    if (!k || !k->makeable) return FALSE;
    auto* p = new CTestPlugIn(*k);
    p->AddRef();   // the filter bases start at no reference
    // With two plug-ins in the chain, 0 puts the new one in front, 1 between them, and 2 or -1
    // behind them.
    m_fx.insert(index < 0 ? m_fx.end() : m_fx.begin() + index, p);
    return TRUE;
  }
  BOOL Remove(int index) override {
    if (index < 0 || index >= GetCount()) return FALSE;
    // The release must come before the erase, which drops the chain's only pointer to the plug-in.
    m_fx[(size_t)index]->Release();
    m_fx.erase(m_fx.begin() + index);
    return TRUE;
  }
  BOOL GetInfo(int index, FXPLUGININFO* info) override {
    if (index < 0 || index >= GetCount()) return FALSE;
    *info = FXPLUGININFO{};
    info->clsid = m_fx[(size_t)index]->m_kind.clsid;
    snprintf(info->szName, sizeof info->szName, "%s", m_fx[(size_t)index]->m_kind.name);
    info->dwFlags = info->dwReserved = 1;
    return TRUE;
  }
  // The caller receives a reference of its own and must release it; the plug-in stays in the
  // chain.
  BOOL GetObject(int index, IBaseFilter** out) override {
    if (index < 0 || index >= GetCount()) return FALSE;
    *out = m_fx[(size_t)index];
    (*out)->AddRef();
    return TRUE;
  }
  BOOL Move(int, aud::IFxChain*, int) override { return FALSE; }
  // Each Remove(0) shortens the chain by one, so the loop ends, and the plug-ins are released from
  // the front to the back.
  void RemoveAll() override {
    while (GetCount()) Remove(0);
  }
  int GetBypass() override { return m_nBypass; }
  void SetBypass(int v) override { m_nBypass = v; }
  HRESULT DismantleGraph() override { return S_OK; }
  // The pointer is only stored and given back by GetDocument; no reference is taken and nothing is
  // called on it.
  void SetDocument(CAudDocument* doc) override { m_pDoc = doc; }
  CAudDocument* GetDocument() override { return m_pDoc; }
  BOOL InsertEffect(int, sonadrive::CEffect*) override { return FALSE; }

  // Test access: the settings of the plug-in at index.
  std::vector<BYTE>& State(int index) { return m_fx[(size_t)index]->m_state; }

private:
  std::vector<CTestPlugIn*> m_fx;
  CAudDocument* m_pDoc = nullptr;
  int m_nBypass = 0;
};

// An effect object with its chain and option value.
template <class Base>
class CWithChain : public CCounted<Base> {
public:
  // The chain is a member, not a counted object: the pointer is good only while the effect object
  // lives, and no release belongs to it.
  aud::IFxChain* GetChain() override { return &m_chain; }
  void SetOption(int v) override { m_nOption = v; }
  int GetOption() override { return m_nOption; }

protected:
  CTestChain m_chain;
  int m_nOption = 0;
};

class CTestInsert : public CWithChain<IFxInsert> {};

// Tests shape the effect loops through the environment before the engine
// opens: FM_FXTEST_LOOPS the number of loops (2 unless set, at most 64),
// FM_FXTEST_LOOP_FLAGS the flags of each loop in order, comma-separated
// (0x for hex); a loop the list does not reach keeps its own flags.
int LoopCount() {
  const char* s = getenv("FM_FXTEST_LOOPS");
  if (!s || !*s) return 2;
  // Base 0 takes decimal, 0x for hex and a leading 0 for octal, so "0x10" is 16 and "010" is 8.
  // Text that is no number counts as 0.
  const long n = strtol(s, nullptr, 0);
  // Both ends are clamped: "-3" gives 0 loops and "100" gives 64.
  return n < 0 ? 0 : n > 64 ? 64 : (int)n;
}
// True means that *flags was replaced; on false it is untouched. With "0x3,5", index 0 gets 3,
// index 1 gets 5 and index 2 returns false.
bool LoopFlagsFromEnvironment(int index, DWORD* flags) {
  const char* s = getenv("FM_FXTEST_LOOP_FLAGS");
  for (int i = 0; s && *s; i++) {
    char* end = nullptr;
    const unsigned long v = strtoul(s, &end, 0);
    // An empty or unreadable field ends the search for the later ones too: in "1,,2" only index 0
    // finds a value.
    if (end == s) return false;
    if (i == index) return (*flags = (DWORD)v), true;
    // Anything but a comma after a number ends the list.
    s = *end == ',' ? end + 1 : nullptr;
  }
  return false;
}

// Loop 0 has an output bus and a chain; the others neither.
class CTestLoop : public CWithChain<IFxLoop> {
public:
  void SetOutputBus(int bus) override { m_nBus = bus; }
  int GetOutputBus() override { return m_nBus; }
  void SetIndex(int index) override { m_nIndex = index; }
  int GetIndex() override { return m_nIndex; }
  DWORD GetFlags() override {
    // These are the loop's own flags, kept when the environment has none for this index, which is
    // why the result of the next call can be ignored. Before SetIndex the index is -1, so no field
    // matches and the flags are 0.
    DWORD flags = m_nIndex == 0 ? FXLOOP_FLAG_OUTPUT | FXLOOP_FLAG_CHAIN | 1 : 0;
    LoopFlagsFromEnvironment(m_nIndex, &flags);
    return flags;
  }
  LPCSTR GetName() override { return "Aux"; }
  int m_nIndex = -1;
  int m_nBus = 0;
};

class CTestMaster : public CWithChain<IFxMaster> {
public:
  void SetOutputBus(int bus) override { m_nBus = bus; }
  int GetOutputBus() override { return m_nBus; }
  int m_nBus = 0;
};

// A found control: logs what is set on it.
class CTestFilter : public CCounted<IFilterAutomation> {
public:
  // The name opens each log line of this control: "track" and 3 give "track 3".
  CTestFilter(const char* what, int index) : m_strName(std::string(what) + " " + std::to_string(index)) {}
  HRESULT GetParamCount(ULONG*) override { return E_NOTIMPL; }
  HRESULT GetParamInfo(ULONG, FILTERPARAMINFO*) override { return E_NOTIMPL; }
  HRESULT GetParamName(ULONG, WCHAR**, ULONG*) override { return E_NOTIMPL; }
  HRESULT GetParamValue(ULONG, float*) override { return E_NOTIMPL; }
  HRESULT GetParamValues(const ULONG*, ULONG, float*) override { return E_NOTIMPL; }
  HRESULT SetParamValues(const ULONG*, ULONG, const float*) override { return E_NOTIMPL; }
  HRESULT ClearEnvelopes(const ULONG*, ULONG) override { return E_NOTIMPL; }
  HRESULT SetEnvelopeMode(const ULONG* params, ULONG count, BOOL follow) override {
    if (!params) return E_INVALIDARG;
    // One line for each parameter: 2 and 5 set to follow on "track 3" log "track 3 p2 follow" and
    // "track 3 p5 follow".
    for (ULONG i = 0; i < count; i++)
      g_log.modes.push_back(m_strName + " p" + std::to_string(params[i]) + (follow ? " follow" : " hold"));
    return S_OK;
  }
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT Reserved4() override { return E_NOTIMPL; }
  HRESULT SetParamValue(ULONG param, float value) override {
    char b[64];
    // Six significant digits keep float noise out of the text that tests compare: 0.1f is logged
    // as 0.1. Parameter 30 set to 0.5 on "track 3" reads "track 3 p30 0.5".
    snprintf(b, sizeof b, " p%lu %.6g", (unsigned long)param, (double)value);
    g_log.params.push_back(m_strName + b);
    return S_OK;
  }
  HRESULT AddEnvelopePoints(const ULONG* params, ULONG count, const AUTOMATIONPOINTREC* points) override {
    if (!params || !points) return E_INVALIDARG;
    // The points are logged from the last to the first, so a test that compares the log must
    // expect the reverse of the array's order. The index is signed so that it can pass 0 and stop,
    // also when count is 0.
    for (int i = (int)count - 1; i >= 0; i--) {
      char b[96];
      snprintf(b, sizeof b, " p%lu t%lld v%.6g s%ld", (unsigned long)params[i], (long long)points[i].llTime,
               (double)points[i].fValue, (long)points[i].nShape);
      g_log.points.push_back(m_strName + b);
    }
    return S_OK;
  }

private:
  std::string m_strName;
};

class CTestMixAutomation : public CCounted<IMixAutomation> {
public:
  BOOL FindTrack(int i, IFilterAutomation** f, DWORD* p) override { return Find("track", i, f, p); }
  // Track and aux are folded into one index, which then serves as the number in the control's name
  // and as the base of its parameter.
  BOOL FindSend(int t, int a, IFilterAutomation** f, DWORD* p) override { return Find("send", AudSendIndex(t, a), f, p); }
  BOOL FindAuxMaster(int i, IFilterAutomation** f, DWORD* p) override { return Find("auxmaster", i, f, p); }
  BOOL FindAuxReturn(int i, IFilterAutomation** f, DWORD* p) override { return Find("auxreturn", i, f, p); }
  BOOL FindMainControl(int i, IFilterAutomation** f, DWORD* p) override { return Find("main", i, f, p); }
  static BOOL Find(const char* what, int index, IFilterAutomation** f, DWORD* p) {
    // With bFindControls off, no control is found, and *f and *p keep what the caller had in them.
    if (!g_log.bFindControls) return FALSE;
    *f = new CTestFilter(what, index);
    *p = (DWORD)(10 * index);
    // Each find makes a new object whose first reference belongs to the caller. The parameter is
    // ten times the index, so track 3 answers with 30 and a logged "p30" tells which control was
    // meant.
    return TRUE;
  }
  BOOL ClearAutomation() override { return TRUE; }
};

class CTestFxFactory : public IFxFactory {
public:
  int GetPlugInCount() override { return (int)(sizeof g_kinds / sizeof g_kinds[0]); }
  HRESULT GetPlugInInfo(int index, FXPLUGININFO* info) override {
    if (index < 0 || index >= GetPlugInCount() || !info) return E_INVALIDARG;
    *info = FXPLUGININFO{};
    info->clsid = g_kinds[index].clsid;
    snprintf(info->szName, sizeof info->szName, "%s", g_kinds[index].name);
    info->dwFlags = info->dwReserved = 1;
    return S_OK;
  }
  // This and the three creators below hand over the one reference a new object starts with, so the
  // caller's last release deletes it.
  HRESULT CreateFxInsert(IFxInsert** out) override { return (*out = new CTestInsert), S_OK; }
  HRESULT CreateFxLoop(IFxLoop** out) override { return (*out = new CTestLoop), S_OK; }
  HRESULT CreateFxMaster(IFxMaster** out) override { return (*out = new CTestMaster), S_OK; }
  HRESULT CreateMixAutomation(IMixAutomation** out) override { return (*out = new CTestMixAutomation), S_OK; }
  // The environment is read again at each call, so the answer follows a change made between calls.
  int GetFxLoopCount() override { return LoopCount(); }
  int GetFxMasterCount() override { return 1; }
  HRESULT DisableTakeVault() override {
    g_log.nTakeVaultOff++;
    // 1 is S_FALSE, a success code: SUCCEEDED accepts it, but a comparison with S_OK does not.
    return 1;
  }
};
CTestFxFactory g_fxFactory;

// Controllers and meters as the log says.
class CTestMidiController : public IMidiController {
public:
  HRESULT SendController(int port, DWORD reserved, DWORD msg) override {
    g_log.controllers.push_back(CFxTestLog::Controller{port, reserved, msg});
    return S_OK;
  }
  HRESULT ResetControllers() override {
    g_log.nControllerResets++;
    return S_OK;
  }
  int GetControllerCount() override { return 0; }
  HRESULT GetControllerInfo(int, int*, LPSTR, int) override { return E_INVALIDARG; }
};
CTestMidiController g_midiController;

class CTestVUMeter : public IVUMeter {
public:
  int GetOutputMeterCount() override { return g_log.nOutputMeters; }
  int GetInputMeterCount() override { return 0; }
  HRESULT GetOutputMeters(float*) override { return S_OK; }
  HRESULT GetInputMeters(float*) override { return S_OK; }
  HRESULT EnableInputMonitor(BOOL) override { return S_OK; }
};
CTestVUMeter g_vuMeter;

// A real-time mix as the log shapes it: the program's own driver mixes
// offline only, so this is where the real-time kind is exercised.
class CTestMixdown : public IMixdown {
public:
  HRESULT EnableMixdown(int bus, BOOL on) override {
    // The size of mixdownOn decides how many buses can mix; with an empty list each bus is
    // refused.
    if (bus < 0 || bus >= (int)g_log.mixdownOn.size()) return E_INVALIDARG;
    // The error a test sets applies to turning on alone, and the bus then keeps its earlier state.
    // Turning off a valid bus still succeeds.
    if (on && FAILED(g_log.hrEnableMixdown)) return g_log.hrEnableMixdown;
    g_log.mixdownOn[(size_t)bus] = on != FALSE;
    return S_OK;
  }
  HRESULT GetMixdownEvents(int bus, CAudEvent** left, CAudEvent** right) override {
    if (!left || !right) return E_POINTER;
    *left = *right = nullptr;
    // Both results were cleared above, so a caller sees null pointers along with this failure.
    if (bus < 0 || bus >= (int)g_log.mixdownOn.size() || !g_log.mixdownOn[(size_t)bus]) return E_FAIL;
    // mixdown may be shorter than mixdownOn: a bus that is on but has no entry here succeeds with
    // two null clips.
    if (bus < (int)g_log.mixdown.size()) {
      *left = g_log.mixdown[(size_t)bus].first;
      *right = g_log.mixdown[(size_t)bus].second;
      // The clips are handed over once. Clearing the entry makes a second call return nulls
      // instead of the same pointers again.
      g_log.mixdown[(size_t)bus] = {nullptr, nullptr};
    }
    return S_OK;
  }
};
CTestMixdown g_mixdown;

class CFxTestDriver : public IConfig, public IWaveDev {
public:
  CFxTestDriver() : m_pFs(new CDosFileSys(static_cast<IConfig*>(this))) {}
  // The file system was made with this driver as its outer object, so the driver lets go of it
  // through the inner interface.
  virtual ~CFxTestDriver() { m_pFs->GetInner()->Release(); }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    // IUnknown is answered with the IConfig side each time, since COM tells objects apart by
    // comparing that pointer.
    if (iid == IID_IUnknown || iid == IID_IConfig) {
      *out = static_cast<IConfig*>(this);
    } else if (iid == IID_IWaveDev) {
      *out = static_cast<IWaveDev*>(this);
    } else if (iid == IID_IFileSys) {
      // Returns at once, past the AddRef below: the inner object's query accounts for the
      // reference it gives out.
      return m_pFs->GetInner()->QueryInterface(iid, out);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_cRef; }
  ULONG Release() override {
    // The new count is kept in a local, because no member may be read after delete this.
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
  }
  HRESULT UserConfigure(HWND) override { return S_OK; }

  HRESULT Initialize() override { return S_OK; }
  GUID* GetDriverClass(GUID* clsid) override { return (*clsid = GUID_NULL), clsid; }
  // The interfaces handed out here are file-level objects that the driver and all its users share.
  // No reference is taken, so the caller has none to give back.
  HRESULT GetInterface(REFIID iid, void** out) override {
    // In the meter branch below, a negative nOutputMeters makes the driver deny having meters at
    // all, while 0 gives a meter object that reports no outputs.
    if (iid == IID_IMidiController) {
      *out = &g_midiController;
    } else if (iid == IID_IVUMeter && g_log.nOutputMeters >= 0) {
      *out = &g_vuMeter;
    } else if (iid == IID_IFxFactory) {
      *out = &g_fxFactory;
    } else if (iid == IID_IMixdown) {
      *out = static_cast<IMixdown*>(&g_mixdown);
    } else {
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  int GetOutputCount() override { return 2; }
  int GetInputCount() override { return g_log.nInputs; }
  int GetMainBusCount() override { return 1; }
  // Outputs are named, so that menus of them can select each.
  HRESULT GetOutputDescription(int i, LPSTR b, int cb) override {
    // Names count from 1, so output 0 is "Test Output 1"; a buffer of no size is left alone.
    if (cb > 0) snprintf(b, (size_t)cb, "Test Output %d", i + 1);
    return S_OK;
  }
  HRESULT GetInputDescription(int, LPSTR b, int cb) override { return Describe(b, cb); }
  HRESULT GetMainBusDescription(int, LPSTR b, int cb) override { return Describe(b, cb); }
  BOOL IsCompatibleFormat(const WAVEFORMATEX*) override { return TRUE; }
  HRESULT SetTrackOutput(CAudTrack* track, int output) override {
    // Recorded before the answer is chosen, so refused requests are in the log too.
    g_log.outputs.push_back(CFxTestLog::Output{track, output});
    // Just the output equal to nRefuseOutput fails. The test for output >= 0 lets negative outputs
    // through, so a negative nRefuseOutput refuses nothing.
    return output >= 0 && output == g_log.nRefuseOutput ? E_FAIL : S_OK;
  }
  BOOL IsSampleRateSupported(int r) override { return r == 44100 || r == 48000; }
  BOOL IsBitDepthSupported(int b) override { return b == 16 || b == 24; }
  HRESULT SetFormat(int, int) override { return S_OK; }
  int GetDefaultSampleRate() override { return 44100; }
  int GetDefaultBitDepth() override { return 16; }
  HRESULT ArmRecord(int, BOOL, DWORD) override { return E_INVALIDARG; }
  BOOL IsRecordArmed(int) override { return FALSE; }
  HRESULT GetRecordEvents(int input, CAudTrack* track) override {
    if (!track) return E_INVALIDARG;
    // An input without an entry is no error: S_FALSE still passes SUCCEEDED, and the track gets no
    // clips.
    if (input < 0 || input >= (int)g_log.recorded.size()) return S_FALSE;
    for (auto& [pos, clip] : g_log.recorded[(size_t)input])
      if (!track->Add(pos, clip)) return E_FAIL;
    // The list is emptied once each clip is on the track, so that a further call does not add them
    // again.
    g_log.recorded[(size_t)input].clear();
    return S_OK;
  }
  HRESULT SetTimeAdvise(CAudTimeAdvise*, DWORD) override { return S_OK; }
  HRESULT SetTimeMaster(CAudTimeMaster*, DWORD) override { return S_OK; }
  CAudCoreAdvise* GetCoreAdvise() override { return nullptr; }
  // Starting fails by design of this device; IsPlaying below answers from the log alone, so a test
  // can pretend that it plays.
  HRESULT Start() override { return E_FAIL; }
  HRESULT PumpData() override { return S_OK; }
  HRESULT Stop() override { return g_log.hrStop; }
  BOOL IsPlaying() override { return g_log.bPlaying; }
  BOOL IsRecording() override { return FALSE; }
  HRESULT SetPosition(LONG pos, DWORD) override {
    g_log.positionsSet.push_back(pos);
    return S_OK;
  }
  HRESULT GetPosition(LONG* p) override {
    *p = g_log.lDevicePosition;
    // The position is written even when hrPosition is set to a failure, so the two can be chosen
    // independently.
    return g_log.hrPosition;
  }
  HRESULT EnableAutoPunch(LONG, LONG) override { return S_OK; }
  HRESULT DisableAutoPunch() override { return S_OK; }
  HRESULT StartRecord() override { return E_FAIL; }
  HRESULT StopRecord() override { return S_OK; }
  HRESULT EnableLoopPlay(LONG, LONG) override { return S_OK; }
  HRESULT DisableLoopPlay() override { return S_OK; }
  HRESULT PreRoll() override { return S_OK; }
  HRESULT EndStop() override { return S_OK; }

private:
  static HRESULT Describe(LPSTR b, int cb) {
    // An empty name, written only if the buffer has room for its terminator.
    if (cb > 0) b[0] = 0;
    return S_OK;
  }
  // Starts at the one reference that CTestClassFactory's CreateObject passes on with the new
  // driver.
  ULONG m_cRef = 1;
  CDosFileSys* m_pFs;
};

// IConfig is named as the face because the driver also derives from IWaveDev, which leaves a
// direct conversion to IUnknown ambiguous.
CTestClassFactory<CFxTestDriver, IConfig> g_factory;

}  // namespace

// The class id is not looked at: whichever class is asked for, the same factory answers, and only
// iid can make the call fail.
STDAPI DllGetClassObject(REFCLSID, REFIID iid, void** out) { return g_factory.QueryInterface(iid, out); }

// Effect objects alive in the driver, for the tests' reference checks.
extern "C" __attribute__((visibility("default"))) int FxTestLiveObjects() { return g_live.load(); }

// What the driver was asked and how it answers.
extern "C" __attribute__((visibility("default"))) CFxTestLog* FxTestLog() { return &g_log; }
