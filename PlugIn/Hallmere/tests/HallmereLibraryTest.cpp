/*
 * Checks the built reverb library from outside and its page class from inside. The fixture
 * registers the library for each of its tests, which then read the registry, load and free the
 * library while watching the factory table's row count, or drive the reverb from a script. The
 * table is shared by the whole process, so counts are compared with one taken just before the
 * load. The page tests need no registration: they attach a probe page to a reverb made with new
 * and follow both objects' reference counts, and one opens the page's dialog in a host window.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ActivScp.h"
#include "CActiveMovieManager.h"
#include "CHallmere.h"
#include "CHallmerePropPage.h"
#include "HallmereRes.h"
#include "PlugInModule.h"
#include "afx/AfxRes.h"
#include "afx/CWinApp.h"
#include "afx/CWnd.h"
#include "afx/AfxDialogBox.h"
#include "com/TypeLib.h"
#include "dshow/DShow.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"

namespace {

std::string LibraryPath() { return GetLibraryFolder() + "/libHallmere.so"; }

std::string ReadText(const std::string& key, const char* value) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<none>";
  char buf[256] = {0};
  DWORD cb = sizeof buf - 1, type = 0;
  std::string out = "<none>";
  if (RegQueryValueEx(h, value, nullptr, &type, (LPBYTE)buf, &cb) == ERROR_SUCCESS) {
    if (type == REG_DWORD) {
      DWORD v = 0;
      std::memcpy(&v, buf, sizeof v);
      out = std::to_string(v);
    } else {
      // The length is bounded by the bytes returned, since registry text need not end in a zero;
      // strnlen also drops the terminator when there is one.
      out = std::string(buf, strnlen(buf, cb));
    }
  }
  RegCloseKey(h);
  return out;
}

class HallmereLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // COM has to be up before the library registers itself, and an ASSERT here keeps the test body
    // from running on a half-made setup.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_TRUE(RegisterAX(LibraryPath().c_str()));
  }
  void TearDown() override {
    CoRegisterServerLibrary(LibraryPath().c_str(), TRUE);
    CoUninitialize();
  }
};

TEST_F(HallmereLibrary, RegistersTheReverbWithItsMenuAndHelp) {
  const std::string key = "TarvelinPlugIns\\" + GuidToString(CLSID_Hallmere);
  EXPECT_EQ(ReadText(key, "Description"), "Tarvelin FX Hallmere");
  EXPECT_EQ(ReadText(key, "HelpFilePath"), "HALLMERE.HLP");
  EXPECT_EQ(ReadText(key, "HelpFileTopic"), "1");
  EXPECT_EQ(ReadText("CLSID\\" + GuidToString(CLSID_Hallmere), nullptr), "Tarvelin FX Hallmere");
  EXPECT_EQ(ReadText("CLSID\\" + GuidToString(CLSID_HallmerePage), nullptr), "Settings");
  EXPECT_EQ(ReadText("TarvelinPlugIns\\" + GuidToString(CLSID_HallmerePage), "Description"), "<none>")
      << "a page is no plug-in";
}

TEST_F(HallmereLibrary, LoadingAddsExactlyItsTwoFactoriesAndKeepsTheProgramsApplication) {
  CWinApp* program = AfxGetApp();
  // The test program may have rows of its own, so the checks use the difference: two more after
  // the load, and this same count again after FreeLibrary.
  const int rows = CActiveMovieManager::GetRowCount();
  HMODULE lib = LoadLibrary("Hallmere");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows + 2);
  EXPECT_EQ(AfxGetApp(), program) << "the library's application object is its own";
  ASSERT_NE(AfxGetModuleApp(lib), nullptr);
  EXPECT_EQ(AfxGetModuleApp(lib)->m_hInstance, lib);
  IClassFactory* cf = nullptr;
  ASSERT_EQ(CActiveMovieManager::GetClassObject(lib, CLSID_Hallmere, IID_IClassFactory, (void**)&cf), S_OK);
  // Released at once: a factory still held here would outlive the code that FreeLibrary is about
  // to unload.
  cf->Release();
  ASSERT_EQ(CActiveMovieManager::GetClassObject(lib, CLSID_HallmerePage, IID_IClassFactory, (void**)&cf), S_OK);
  cf->Release();
  // The base UI library's pitch names leave the library as that library
  // exports them.
  EXPECT_NE(GetProcAddress(lib, "_ZNK9CPitchStr13PitchToStringEiiPcN15IDiatonicString18EnharmonicSpellingE"), nullptr);
  EXPECT_NE(GetProcAddress(lib, "_ZN9CPitchStr9KeysigOfsEii"), nullptr);
  EXPECT_EQ(GetProcAddress(lib, "_ZN9CHallmere7ProcessEPvi"), nullptr) << "the effect's own code stays inside";
  FreeLibrary(lib);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows);
}

// A page factory of the test's own, to fill the table's page rows.
class CFillerPage final : public IPropPageFactory {
 public:
  const CLSID* GetClassID() override { return &m_id; }
  const WCHAR* GetName() override { return u"Filler"; }
  // The fillers are there to take up rows, so they have neither an instance nor a module to offer.
  IUnknown* CreateInstance() override { return nullptr; }
  HINSTANCE GetInstanceHandle() override { return nullptr; }
  int GetDialogId() override { return 129; }
  // Set by the test before the filler is added, because the array's elements start out with the
  // same zero id.
  CLSID m_id{};
};

// Static, so that their rows are the test program's.
CFillerPage g_fillers[16];

// Fills the page rows until there is no room, so that the library's page factory is refused during
// its load. The load must then fail as a whole: a filter row left behind would point into a
// library that is no longer there.
TEST_F(HallmereLibrary, ARefusedFactoryFailsTheLoadWithNothingLeft) {
  CFillerPage* fillers = g_fillers;
  int added = 0;
  for (size_t i = 0; i < 16; i++) {
    // Gives the sixteen fillers distinct ids, 0xF111E000 to 0xF111E00F.
    fillers[i].m_id.Data1 = 0xF111E000 + (unsigned)i;
    // Refusals are expected once the rows run out, so they are passed over and successes are
    // counted; the test needs at least one.
    if (SUCCEEDED(CActiveMovieManager::AddFactory(static_cast<IPropPageFactory*>(&fillers[i])))) added++;
  }
  ASSERT_GT(added, 0);
  const int rows = CActiveMovieManager::GetRowCount();
  // Cleared so that the code read after the load can't be left over from an earlier call.
  SetLastError(0);
  EXPECT_EQ(LoadLibrary("Hallmere"), nullptr) << "the page kind is full";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DLL_INIT_FAILED);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows) << "its filter row went with it";
  // Takes out the fillers' rows, which count as the test program's. Without this the second load
  // would be refused too, and later tests would find the table full.
  CActiveMovieManager::ForgetLibrary(GetModuleHandle(nullptr));
  HMODULE lib = LoadLibrary("Hallmere");
  EXPECT_NE(lib, nullptr) << "with room again it loads";
  if (lib) FreeLibrary(lib);
}

// --- the page glue ---

class CProbePage final : public CPlugInPage {
 public:
  // The flag belongs to the test and is written by the destructor, so it has to outlive the page.
  explicit CProbePage(bool* deleted) : CPlugInPage(IID_IHallmereParams, true), m_deleted(deleted) {}
  ~CProbePage() override { *m_deleted = true; }
  int reads = 0, writes = 0, refreshes = 0;
  // The resource module in force while ReadParams ran; the test compares it with the library's
  // instance to see that SetObject switched modules around the hook.
  HINSTANCE resourceSeen = nullptr;
  int Presets() const { return m_nPresets; }
  bool HasParams() const { return m_pParams != nullptr; }

 protected:
  void ReadParams() override {
    reads++;
    resourceSeen = AfxGetResourceHandle();
  }
  void WriteParams() override { writes++; }
  void Refresh() override { refreshes++; }

 private:
  bool* m_deleted;
};

class CCountingSite final : public IPlugInPageSite {
 public:
  // Counts the notices and accepts them, so a test can tell one notice from several.
  HRESULT SetDirty() override {
    dirty++;
    return S_OK;
  }
  int dirty = 0;
};

// Follows one page through attach, refusal, reattach, use and release. The reverb's count shows
// who holds it: 1 for the test, 2 more for the attached page, so the probing AddRef returns 4.
// After a refused attach it returns 2, the test's own reference and the probe.
TEST(HallmerePage, AttachesOnlyToItsPlugInAndDeletesItselfOnTheLastRelease) {
  bool deleted = false;
  auto* page = new CProbePage(&deleted);
  page->AddRef();
  auto* reverb = new CHallmere;
  reverb->AddRef();
  // A call runs with the page's library as the resource module, and gives
  // the caller's back.
  const HINSTANCE callers = AfxGetResourceHandle();
  int marker = 0;
  // The address of a local serves as a handle that differs from the library's real one, so a
  // switch that was missed or not undone shows up.
  AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(&marker));
  EXPECT_TRUE(page->SetObject(static_cast<IInPlaceFilter*>(reverb)));
  EXPECT_EQ(page->resourceSeen, PlugInInstance());
  EXPECT_EQ(AfxGetResourceHandle(), reinterpret_cast<HINSTANCE>(&marker));
  AfxSetResourceHandle(callers);
  EXPECT_EQ(page->reads, 1);
  EXPECT_EQ(page->Presets(), 8);
  EXPECT_EQ(reverb->AddRef(), 4u) << "the page holds the parameters and the presets";
  reverb->Release();
  // An object without the library's parameters: refused, nothing kept.
  struct CForeign final : IUnknown {
    HRESULT QueryInterface(REFIID iid, void** out) override {
      *out = nullptr;
      // Answering for IUnknown alone makes SetObject fail at the query for the parameters, not at
      // a null object.
      if (iid != IID_IUnknown) return E_NOINTERFACE;
      *out = this;
      return S_OK;
    }
    // The object lives on the stack, so its counts are fixed and a Release never deletes it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
  } foreign;
  EXPECT_FALSE(page->SetObject(&foreign));
  EXPECT_FALSE(page->HasParams());
  EXPECT_FALSE(page->SetObject(nullptr));
  EXPECT_EQ(reverb->AddRef(), 2u) << "the refused attach let go of the reverb";
  reverb->Release();
  // The hooks in their places.
  ASSERT_TRUE(page->SetObject(static_cast<IInPlaceFilter*>(reverb)));
  CCountingSite site;
  EXPECT_TRUE(page->SetChangeSink(&site));
  EXPECT_TRUE(page->Activate());
  EXPECT_TRUE(page->IsActivated());
  EXPECT_TRUE(page->Show(5));
  EXPECT_TRUE(page->Show(0));
  EXPECT_EQ(page->refreshes, 1) << "only the show commands 1 and 5 refresh";
  EXPECT_TRUE(page->Apply());
  EXPECT_EQ(page->writes, 1);
  EXPECT_EQ(site.dirty, 1);
  EXPECT_TRUE(page->Deactivate());
  EXPECT_EQ(page->writes, 2) << "the reverb's page writes as it leaves";
  EXPECT_TRUE(page->WasDeactivated());
  EXPECT_FALSE(page->IsActivated());
  IUnknown* asUnknown = nullptr;
  // This adds a second reference to the page, which is why it takes two Release calls below before
  // the page is deleted.
  ASSERT_EQ(page->QueryInterface(IID_IPlugInPropPageMFC, (void**)&asUnknown), S_OK);
  EXPECT_EQ(page->QueryInterface(IID_IPlugInPage, (void**)&asUnknown), E_NOINTERFACE);
  page->Release();
  EXPECT_FALSE(deleted);
  page->Release();
  EXPECT_TRUE(deleted) << "the last release deletes the page";
  EXPECT_EQ(reverb->Release(), 0u) << "and with it its hold on the reverb";
}

// Create builds the dialog from its template without activating it, so the placeholders are still
// in place. The page is destroyed and released before its host window goes.
TEST(HallmerePage, MakesItsDialogAsAChildOfTheFrame) {
  AfxEnsureApplication();
  bool deleted = false;
  auto* page = new CProbePage(&deleted);
  page->AddRef();
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
  HWND wnd = page->Create(host.m_hWnd);
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(host.GetWindow(GW_CHILD)->m_hWnd, wnd) << "a child of the frame's window";
  EXPECT_NE(GetDlgItem(wnd, IDC_PH_DRY), nullptr) << "the template's placeholders, until the page is activated";
  EXPECT_TRUE(page->Destroy());
  page->Release();
  EXPECT_TRUE(deleted);
  host.DestroyWindow();
}

// --- scripts ---

class CReverbSite final : public IActiveScriptSite {
 public:
  // Keeps the pointer without a reference of its own, so the caller must hold the reverb for as
  // long as the site is used.
  explicit CReverbSite(IUnknown* reverb) : m_reverb(reverb) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = (iid == IID_IUnknown || iid == IID_IActiveScriptSite) ? this : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetLCID(LCID*) override { return E_NOTIMPL; }
  // Resolves the one name the script knows. Both results are cleared first, so a caller that asks
  // for type information, or for another name, finds null and no stale pointer.
  HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unknown, ITypeInfo** info) override {
    if (unknown) *unknown = nullptr;
    if (info) *info = nullptr;
    if (std::u16string(name) != u"Reverb") return E_UNEXPECTED;
    if (mask & SCRIPTINFO_IUNKNOWN) {
      *unknown = m_reverb;
      // The engine receives a reference of its own, which it has to release.
      m_reverb->AddRef();
    }
    return S_OK;
  }
  HRESULT GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  HRESULT OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  HRESULT OnStateChange(SCRIPTSTATE) override { return S_OK; }
  HRESULT OnScriptError(IActiveScriptError*) override {
    errors++;
    return S_OK;
  }
  HRESULT OnEnterScript() override { return S_OK; }
  HRESULT OnLeaveScript() override { return S_OK; }
  int errors = 0;

 private:
  IUnknown* m_reverb;
};

// Runs a script against the registered reverb by property name. The site and the item's name must
// be in place before the text that uses them is parsed and the engine connected.
TEST_F(HallmereLibrary, AScriptReadsAndSetsTheDecayByName) {
  AfxEnsureApplication();   // the script engine runs on the application's thread
  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Hallmere, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  IHallmereParams* params = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IHallmereParams, (void**)&params), S_OK);
  UINT count = 0;
  EXPECT_EQ(params->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ITypeInfo* ti = nullptr;
  // With a count of one, index 0 is the valid one and 1 is just past the end.
  EXPECT_EQ(params->GetTypeInfo(1, 0, &ti), E_INVALIDARG);
  CReverbSite site(params);
  IActiveScript* engine = nullptr;
  ASSERT_EQ(ScriptEngineCreateInstance(CLSID_JScript, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                       (void**)&engine),
            S_OK);
  IActiveScriptParse* parse = nullptr;
  ASSERT_EQ(engine->QueryInterface(IID_IActiveScriptParse, (void**)&parse), S_OK);
  ASSERT_EQ(engine->SetScriptSite(&site), S_OK);
  ASSERT_EQ(parse->InitNew(), S_OK);
  ASSERT_EQ(engine->AddNamedItem(u"Reverb", SCRIPTITEM_ISVISIBLE), S_OK);
  // The order matters: Preset = 3 replaces the decay just multiplied by 4 with the preset's 0.57,
  // and the last statement reads that back and stores 1.57. The preset number must still be 3
  // afterwards.
  const char16_t* code = u"var d = Reverb.Decay; Reverb.Decay = d * 4; Reverb.Preset = 3; Reverb.Decay = Reverb.Decay + 1;";
  ASSERT_EQ(parse->ParseScriptText(code, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr), S_OK);
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);
  EXPECT_EQ(site.errors, 0);
  double decay = 0;
  params->get_Decay(&decay);
  EXPECT_DOUBLE_EQ(decay, 0.57 + 1) << "the preset's decay, then one more second";
  LONG preset = 0;
  params->get_Preset(&preset);
  EXPECT_EQ(preset, 3);
  parse->Release();
  // Closed while the site and the reverb still exist, since the engine has been given pointers to
  // both.
  engine->Close();
  engine->Release();
  params->Release();
  f->Release();
}

}  // namespace
