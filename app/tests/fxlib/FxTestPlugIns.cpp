// Audio plug-ins for the plug-in host's tests, in a server library of the
// library folder (never installed), registered as the program's own effect
// libraries register theirs: the class, the filter mapper's entry with an
// audio input and an audio output pin, and the TarvelinPlugIns values.
// - Gain: multiplies every sample by its level (0.5 unless a preset or a
//   saved state says otherwise); one page ("Level"), five factory presets,
//   its level as its persistent state;
// - Pass Through: gives its input back unchanged; three pages ("One",
//   "Two", "Three") and no persistent state.
// The library also serves the MIDI test plug-in's page ("Interval"). Every
// page is a small dialog with one edit; typing in it marks the page dirty.
// Counters exported by name let a test see what the host asked of a page,
// and FxTestRefuseApply makes every page refuse Apply.
#include <atomic>
#include <cstring>
#include <new>

#include "TestEffectFilter.h"
#include "afx/AfxDialogBox.h"
#include "afx/CWnd.h"
#include "com/CClassFactory.h"
#include "com/ObjBase.h"
#include "com/OleCtl.h"
#include "dshow/DShow.h"
#include "dshow/PropPages.h"
#include "dshow/StaticFilterPreset.h"
#include "win32/Win32Registry.h"

namespace {

// The class IDs differ only in their last two bytes: 00 and a number for the filters, 01 and a
// number for the pages. Factories, page lists and registration all go through these constants.
const CLSID CLSID_FxTestGain = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x00, 0x01}};
const CLSID CLSID_FxTestPass = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x00, 0x02}};

const CLSID CLSID_FxPageLevel = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x01, 0x01}};
const CLSID CLSID_FxPageOne = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x01, 0x02}};
const CLSID CLSID_FxPageTwo = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x01, 0x03}};
const CLSID CLSID_FxPageThree = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x01, 0x04}};
const CLSID CLSID_FxPageInterval = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x01, 0x05}};

constexpr int kPageDialog = 29101;   // FxTest.rc
constexpr int kPageEdit = 101;

// Counts what keeps the library loaded: each living filter and page holds one. The class factories
// get its address too, and DllCanUnloadNow answers from it.
volatile LONG g_nServerLocks = 0;

}  // namespace

extern "C" {
// C linkage keeps these names unmangled and default visibility exports them, so that they can be
// looked up by name. Activations and applies only go up here, while the live pages follow
// construction and destruction.
__attribute__((visibility("default"))) volatile LONG FxTestActivations = 0;
__attribute__((visibility("default"))) volatile LONG FxTestApplies = 0;
__attribute__((visibility("default"))) volatile LONG FxTestRefuseApply = 0;
__attribute__((visibility("default"))) volatile LONG FxTestLivePages = 0;
}

namespace {

// Gives the caller a copy of the ids in COM task memory, which the caller frees, as GetPages
// requires. The ids keep the order in which they are passed. Null comes back when there is no
// structure to fill or the allocation fails.
GUID* NewPageList(std::initializer_list<const CLSID*> ids, CAUUID* pages) {
  if (!pages) return nullptr;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * ids.size()));
  // A failed allocation sets the count to zero, so it does not promise elements that are not
  // there.
  pages->cElems = pages->pElems ? (ULONG)ids.size() : 0;
  int i = 0;
  if (pages->pElems)
    for (const CLSID* id : ids) pages->pElems[i++] = *id;
  return pages->pElems;
}

struct Preset {
  const WCHAR* name;
  float level;
};
// A preset's number is its place in this table. GetCount takes the length from the table itself,
// so a new row needs no other change, but moving rows changes what a number means.
const Preset kPresets[] = {
    {u"Half", 0.5f}, {u"Quarter", 0.25f}, {u"Eighth", 0.125f}, {u"Unity", 1.0f}, {u"Silence", 0.0f},
};

// A filter of the library: it keeps the library loaded while it lives.
class CFxTestFilter : public CTestEffect, public IPersistStream, public IStaticFilterPreset {
 public:
  CFxTestFilter(const Options& o, REFCLSID clsid) : CTestEffect(o), m_clsid(clsid) {
    InterlockedIncrement(&g_nServerLocks);
  }
  ~CFxTestFilter() override { InterlockedDecrement(&g_nServerLocks); }
  // Several bases bring IUnknown's methods; this defines them once for all, passing each call on
  // to the owning unknown.
  DECLARE_IUNKNOWN
  bool IsGain() const { return m_clsid == CLSID_FxTestGain; }
  // The persistence and preset interfaces are offered for Gain only; for Pass Through those
  // requests fall to the base class. An IPersist request may get the IPersistStream pointer
  // because that interface derives from IPersist.
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_ISpecifyPropertyPages) {
      // The effect's plug-in face names the pages.
      *out = static_cast<ISpecifyPropertyPages*>(static_cast<ITarvelinPlugIn*>(this));
    } else if (IsGain() && (iid == IID_IPersistStream || iid == IID_IPersist)) {
      *out = static_cast<IPersistStream*>(this);
    } else if (IsGain() && iid == IID_IStaticFilterPreset) {
      *out = static_cast<IStaticFilterPreset*>(this);
    } else {
      return CTestEffect::NonDelegatingQueryInterface(iid, out);
    }
    // The reference belongs to the pointer just handed out; the base class's branch returns
    // earlier and does not pass here.
    AddRef();
    return S_OK;
  }
  HRESULT GetPages(CAUUID* pages) override {
    GUID* made = IsGain() ? NewPageList({&CLSID_FxPageLevel}, pages)
                          : NewPageList({&CLSID_FxPageOne, &CLSID_FxPageTwo, &CLSID_FxPageThree}, pages);
    return made ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT GetClassID(CLSID* out) override {
    if (!out) return E_POINTER;
    *out = m_clsid;
    return S_OK;
  }
  // Reports a change at every call, so a host that asks before saving goes on to save.
  HRESULT IsDirty() override { return S_OK; }
  // The state is one float in its memory form, with no header or version. A stream that yields
  // fewer bytes, say 2 of the 4, fails and leaves the level as it was.
  HRESULT Load(IStream* stream) override {
    float level = 0;
    ULONG read = 0;
    if (!stream || FAILED(stream->Read(&level, sizeof level, &read)) || read != sizeof level) return E_FAIL;
    SetLevel(level);
    return S_OK;
  }
  // Writes the left gain alone, which is enough because Make and SetLevel give both channels the
  // same value. Load must read the same layout, and GetSizeMax must name the same size.
  HRESULT Save(IStream* stream, BOOL) override {
    ULONG written = 0;
    const float level = m_o.gainL;
    return stream && SUCCEEDED(stream->Write(&level, sizeof level, &written)) && written == sizeof level ? S_OK
                                                                                                         : E_FAIL;
  }
  HRESULT GetSizeMax(ULARGE_INTEGER* size) override {
    if (!size) return E_POINTER;
    size->QuadPart = sizeof(float);
    return S_OK;
  }
  HRESULT GetCount(int* count) override {
    if (!count) return E_POINTER;
    *count = (int)(sizeof kPresets / sizeof kPresets[0]);
    return S_OK;
  }
  // Copies at most chars - 1 characters and then ends the text, so a long name is cut without an
  // error: "Quarter" in a buffer of 4 becomes "Qua" with S_OK.
  HRESULT GetName(int index, WCHAR* buffer, int chars) override {
    int n = 0;
    GetCount(&n);
    if (!buffer || chars <= 0 || index < 0 || index >= n) return E_INVALIDARG;
    int i = 0;
    for (; kPresets[index].name[i] && i < chars - 1; i++) buffer[i] = kPresets[index].name[i];
    buffer[i] = 0;
    return S_OK;
  }
  // A number outside the table is refused before the level is touched. Preset 1 sets both gains to
  // 0.25.
  HRESULT Apply(int index) override {
    int n = 0;
    GetCount(&n);
    if (index < 0 || index >= n) return E_INVALIDARG;
    SetLevel(kPresets[index].level);
    return S_OK;
  }
  // The one place that changes the level after construction, for presets and loaded state alike;
  // it keeps the two channels equal.
  void SetLevel(float level) { m_o.gainL = m_o.gainR = level; }

 private:
  CLSID m_clsid;
};

// Holds a reference of its own during the query. If the query succeeds, the caller's reference
// keeps the filter alive after the release; if it fails, the release gives up the last one and the
// filter goes.
HRESULT Make(float gain, REFCLSID clsid, REFIID iid, void** out) {
  CTestEffect::Options o;
  o.gainL = o.gainR = gain;
  auto* f = new CFxTestFilter(o, clsid);
  f->NonDelegatingAddRef();
  const HRESULT hr = f->NonDelegatingQueryInterface(iid, out);
  f->NonDelegatingRelease();
  return hr;
}

// Refuses aggregation before anything is built. The gain given here is the level that stays until
// a preset or a loaded state replaces it.
HRESULT CreateGain(IUnknown* outer, REFIID iid, void** out) {
  return outer ? CLASS_E_NOAGGREGATION : Make(0.5f, CLSID_FxTestGain, iid, out);
}
HRESULT CreatePass(IUnknown* outer, REFIID iid, void** out) {
  return outer ? CLASS_E_NOAGGREGATION : Make(1.0f, CLSID_FxTestPass, iid, out);
}

// A page of the library: a dialog with one edit, titled as it was made.
class CFxTestPage : public IPropertyPage {
 public:
  // Keeps the pointer and not a copy, so the title must outlive the page; CreatePage passes string
  // literals. The reference count starts at zero, and the creator must take the first reference.
  explicit CFxTestPage(const WCHAR* title) : m_title(title) {
    InterlockedIncrement(&g_nServerLocks);
    InterlockedIncrement(&FxTestLivePages);
  }
  // The window goes first, because its procedure holds a bare pointer to this page. Then the
  // object and the site are released, and the server lock is given up last, so the library stays
  // locked during the cleanup.
  virtual ~CFxTestPage() {
    Deactivate();
    SetObjects(0, nullptr);
    SetPageSite(nullptr);
    InterlockedDecrement(&FxTestLivePages);
    InterlockedDecrement(&g_nServerLocks);
  }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IPropertyPage) return E_NOINTERFACE;
    *out = static_cast<IPropertyPage*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return (ULONG)InterlockedIncrement(&m_nRef); }
  // The count is kept in a local because the member is gone once the page has deleted itself.
  ULONG Release() override {
    const LONG n = InterlockedDecrement(&m_nRef);
    if (n == 0) delete this;
    return (ULONG)n;
  }
  // Takes the new reference before dropping the old one, so setting the same site again cannot
  // destroy it in between. Null just lets go of the site.
  HRESULT SetPageSite(IPropertyPageSite* site) override {
    if (site) site->AddRef();
    if (m_pSite) m_pSite->Release();
    m_pSite = site;
    return S_OK;
  }
  // Creates the window, places it and shows it. A page has one window at a time: a second call
  // without Deactivate in between gets E_UNEXPECTED.
  HRESULT Activate(HWND parent, LPCRECT rect, BOOL) override {
    if (!rect) return E_POINTER;
    if (m_hwnd) return E_UNEXPECTED;
    // The page passes itself as the creation parameter, which Proc receives with WM_INITDIALOG and
    // stores in the window.
    m_hwnd = CreateDialogParam(nullptr, MAKEINTRESOURCE(kPageDialog), parent, &Proc, (LPARAM)this);
    if (!m_hwnd) return E_OUTOFMEMORY;
    // Counted only once the window exists, so refused and failed activations do not show.
    InterlockedIncrement(&FxTestActivations);
    Move(rect);
    return Show(SW_SHOWNORMAL);
  }
  HRESULT Deactivate() override {
    if (!m_hwnd) return E_UNEXPECTED;
    HWND h = m_hwnd;
    // Cleared before the window is destroyed, so a call that comes in during the destruction finds
    // the page inactive.
    m_hwnd = nullptr;
    if (CWnd* w = CWnd::FromHandle(h)) w->DestroyWindow();
    return S_OK;
  }
  HRESULT GetPageInfo(PROPPAGEINFO* info) override {
    if (!info) return E_POINTER;
    size_t n = 0;
    while (m_title[n]) n++;
    // The caller frees the title, hence task memory. The extra character is the terminator: "One"
    // takes 4 characters, 8 bytes.
    info->pszTitle = static_cast<LPOLESTR>(CoTaskMemAlloc((n + 1) * sizeof(WCHAR)));
    if (!info->pszTitle) return E_OUTOFMEMORY;
    std::memcpy(info->pszTitle, m_title, (n + 1) * sizeof(WCHAR));
    info->size = SIZE{180, 90};
    info->pszDocString = nullptr;
    info->pszHelpFile = nullptr;
    info->dwHelpContext = 0;
    return S_OK;
  }
  // Lets go of the former object first, so a count of zero is the way to clear the page. Of
  // several objects only the first is kept.
  HRESULT SetObjects(ULONG count, IUnknown** objects) override {
    if (m_pObject) m_pObject->Release();
    m_pObject = nullptr;
    if (count == 0) return S_OK;
    if (!objects || !objects[0]) return E_POINTER;
    m_pObject = objects[0];
    m_pObject->AddRef();
    return S_OK;
  }
  HRESULT Show(UINT show) override {
    if (!m_hwnd) return E_UNEXPECTED;
    if (show != SW_SHOW && show != SW_SHOWNORMAL && show != SW_HIDE) return E_INVALIDARG;
    CWnd::FromHandle(m_hwnd)->ShowWindow((int)show);
    return S_OK;
  }
  // Turns the rectangle's edges into a place and a size: left 10, top 20, right 190, bottom 110
  // gives a window of 180 by 90 at (10, 20).
  HRESULT Move(LPCRECT rect) override {
    if (!rect) return E_POINTER;
    if (!m_hwnd) return E_UNEXPECTED;
    MoveWindow(m_hwnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
  }
  HRESULT IsPageDirty() override { return m_bDirty ? S_OK : S_FALSE; }
  // Counts the call before deciding, so a refused Apply shows in the counter too. A refusal leaves
  // the page dirty.
  HRESULT Apply() override {
    InterlockedIncrement(&FxTestApplies);
    if (FxTestRefuseApply) return E_FAIL;
    m_bDirty = FALSE;
    return S_OK;
  }
  HRESULT Help(LPCOLESTR) override { return E_NOTIMPL; }
  // S_FALSE says that the page did not use the key, which leaves it to the host.
  HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }

 private:
  // Ties window and page together: WM_INITDIALOG stores the page, and later messages fetch it.
  // Messages that come before it have no page yet, hence the test for null.
  static INT_PTR Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_INITDIALOG) {
      SetDialogUserData(h, (LONG_PTR)l);
      return TRUE;
    }
    auto* page = reinterpret_cast<CFxTestPage*>(GetDialogUserData(h));
    if (page && msg == WM_COMMAND && LOWORD(w) == kPageEdit && HIWORD(w) == EN_CHANGE) {
      // Set before the site is told, because the site may ask IsPageDirty from within
      // OnStatusChange.
      page->m_bDirty = TRUE;
      if (page->m_pSite) page->m_pSite->OnStatusChange(PROPPAGESTATUS_DIRTY);
      return TRUE;
    }
    return FALSE;
  }

  const WCHAR* m_title;
  LONG m_nRef = 0;
  HWND m_hwnd = nullptr;
  IPropertyPageSite* m_pSite = nullptr;
  IUnknown* m_pObject = nullptr;
  BOOL m_bDirty = FALSE;
};

// A class factory takes a plain function with no room for a title, so the title is a template
// argument. A string literal cannot be one, but the address of a constant pointer can; each title
// thus gets a function of its own.
template <const WCHAR* const* Title>
HRESULT CreatePage(IUnknown* outer, REFIID iid, void** out) {
  if (outer) return CLASS_E_NOAGGREGATION;
  auto* p = new (std::nothrow) CFxTestPage(*Title);
  if (!p) return E_OUTOFMEMORY;
  // The page starts with no references, so this one keeps it alive through the query. After a
  // failed query the release below deletes it.
  p->AddRef();
  const HRESULT hr = p->QueryInterface(iid, out);
  p->Release();
  return hr;
}
constexpr const WCHAR* kLevel = u"Level";
constexpr const WCHAR* kOne = u"One";
constexpr const WCHAR* kTwo = u"Two";
constexpr const WCHAR* kThree = u"Three";
constexpr const WCHAR* kInterval = u"Interval";

CClassFactory g_gain(CLSID_FxTestGain, &CreateGain, &g_nServerLocks);
CClassFactory g_pass(CLSID_FxTestPass, &CreatePass, &g_nServerLocks);
CClassFactory g_pageLevel(CLSID_FxPageLevel, &CreatePage<&kLevel>, &g_nServerLocks);
CClassFactory g_pageOne(CLSID_FxPageOne, &CreatePage<&kOne>, &g_nServerLocks);
CClassFactory g_pageTwo(CLSID_FxPageTwo, &CreatePage<&kTwo>, &g_nServerLocks);
CClassFactory g_pageThree(CLSID_FxPageThree, &CreatePage<&kThree>, &g_nServerLocks);
CClassFactory g_pageInterval(CLSID_FxPageInterval, &CreatePage<&kInterval>, &g_nServerLocks);
// DllGetClassObject looks only through this table, so a new class needs an entry here as well as
// one in the registration tables below.
CClassFactory* g_factories[] = {&g_gain, &g_pass, &g_pageLevel, &g_pageOne, &g_pageTwo, &g_pageThree, &g_pageInterval};
// Pages are registered as COM classes only; unlike the filters they get no mapper entry and no
// plug-in values.
struct PageClass {
  const CLSID* clsid;
  const char* name;
};
const PageClass kPages[] = {{&CLSID_FxPageLevel, "Level page"},
                            {&CLSID_FxPageOne, "Page one"},
                            {&CLSID_FxPageTwo, "Page two"},
                            {&CLSID_FxPageThree, "Page three"},
                            {&CLSID_FxPageInterval, "Interval page"}};

// The narrow name goes to the COM registration, the wide one to the filter mapper and the
// description to the plug-in's registry key.
struct Entry {
  const CLSID* clsid;
  const char* name;
  const WCHAR* wideName;
  const char* description;
};
const Entry kEntries[] = {
    {&CLSID_FxTestGain, "Gain", u"Gain", "Halves the level"},
    {&CLSID_FxTestPass, "Pass Through", u"Pass Through", "Changes nothing"},
};

// Each step runs only if the one before it succeeded, and the mapper is released either way. A
// pin's type is attached by the pin's name, so the pin must be registered first and under the same
// name.
HRESULT RegisterWithMapper(const Entry& e) {
  IFilterMapper* m = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper, (void**)&m);
  if (FAILED(hr)) return hr;
  hr = m->RegisterFilter(*e.clsid, e.wideName, 0x00600000);
  if (SUCCEEDED(hr)) hr = m->RegisterPin(*e.clsid, u"In", FALSE, FALSE, FALSE, FALSE, GUID_NULL, nullptr);
  // The null subtype leaves the kind of audio open.
  if (SUCCEEDED(hr)) hr = m->RegisterPinType(*e.clsid, u"In", MEDIATYPE_Audio, GUID_NULL);
  if (SUCCEEDED(hr)) hr = m->RegisterPin(*e.clsid, u"Out", FALSE, TRUE, FALSE, FALSE, GUID_NULL, nullptr);
  if (SUCCEEDED(hr)) hr = m->RegisterPinType(*e.clsid, u"Out", MEDIATYPE_Audio, GUID_NULL);
  m->Release();
  return hr;
}

// Writes the description under a key named by the class ID. RegCreateKey opens a key that already
// exists, so registering again just overwrites the value.
HRESULT WriteValues(const Entry& e) {
  HKEY root = nullptr, key = nullptr;
  if (RegCreateKey(HKEY_CLASSES_ROOT, "TarvelinPlugIns", &root) != ERROR_SUCCESS) return E_FAIL;
  LONG rc = RegCreateKey(root, GuidToString(*e.clsid).c_str(), &key);
  RegCloseKey(root);
  if (rc != ERROR_SUCCESS) return E_FAIL;
  // The size of a string value includes its terminator: "Halves the level" has 16 characters and
  // is stored as 17 bytes.
  rc = RegSetValueEx(key, "Description", 0, REG_SZ, (const BYTE*)e.description, (DWORD)strlen(e.description) + 1);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? S_OK : E_FAIL;
}

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  return CClassFactory::GetClassObject(g_factories, (int)(sizeof g_factories / sizeof g_factories[0]), clsid, iid,
                                       ppv);
}

STDAPI DllCanUnloadNow() { return CClassFactory::CanUnloadNow(&g_nServerLocks); }

// The result is carried through both loops: after the first failure the remaining steps are
// skipped and that failure is returned.
STDAPI DllRegisterServer() {
  HRESULT hr = S_OK;
  for (const Entry& e : kEntries) {
    if (SUCCEEDED(hr)) hr = CoRegisterInprocServer(*e.clsid, e.name, "FmFxTest");
    if (SUCCEEDED(hr)) hr = RegisterWithMapper(e);
    if (SUCCEEDED(hr)) hr = WriteValues(e);
  }
  for (const PageClass& p : kPages)
    if (SUCCEEDED(hr)) hr = CoRegisterInprocServer(*p.clsid, p.name, "FmFxTest");
  return hr;
}

// Does not stop at a failure: without a mapper the COM classes are still unregistered, and the
// results of the single calls are not looked at.
STDAPI DllUnregisterServer() {
  IFilterMapper* m = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper, (void**)&m))) {
    for (const Entry& e : kEntries) m->UnregisterFilter(*e.clsid);
    m->Release();
  }
  for (const Entry& e : kEntries) CoUnregisterInprocServer(*e.clsid);
  for (const PageClass& p : kPages) CoUnregisterInprocServer(*p.clsid);
  return S_OK;
}
