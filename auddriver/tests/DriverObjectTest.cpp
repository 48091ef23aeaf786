/*
 * Loads the driver library directly, without the engine, and checks its COM surface: which class
 * and interface ids its factory accepts, how many driver objects may live at once, and what the
 * settings interface does. The fixture resolves the exported entry point anew for each test, and
 * the tests reach an object through a factory and then QueryInterface. Sheets are driven by a
 * modal hook, which has to be in place before UserConfigure is called. The last test gives up the
 * library and goes through the engine's own open call instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "AudIds.h"
#include "AudLibrary.h"
#include "IConfig.h"
#include "IFileSys.h"
#include "IWaveDev.h"
#include "TestEnv.h"
#include "afx/AfxShell.h"
#include "afx/CPropertySheet.h"
#include "com/ObjBase.h"
#include "win32/Guid.h"
#include "win32/Win32Module.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"

namespace {

const CLSID kDriverClass = {0x6B19A6E0, 0x292F, 0x11D1, {0x9A, 0x6F, 0x00, 0xA0, 0xC9, 0x0D, 0xA1, 0xEF}};
typedef HRESULT (*GetClassObjectFn)(REFCLSID, REFIID, void**);
typedef HRESULT (*CanUnloadFn)();

class DriverObject : public ::testing::Test {
protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    WritePrivateProfileString("Wave", "Profiled", "1", FmSettingsFile("Sonadrive.INI").c_str());
    // S_OK means first initialisation on this thread; a repeated one returns S_FALSE, so each test
    // depends on the CoUninitialize of the one before.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_lib = LoadLibrary("Sonadrive");
    ASSERT_NE(m_lib, nullptr);
    m_get = reinterpret_cast<GetClassObjectFn>(GetProcAddress(m_lib, "DllGetClassObject"));
    ASSERT_NE(m_get, nullptr);
  }
  void TearDown() override {
    // Null when loading failed or when a test has already freed the library itself.
    if (m_lib) FreeLibrary(m_lib);
    CoUninitialize();
  }
  // A new driver object, as the engine makes it (null on failure).
  IUnknown* NewObject() {
    IClassFactory* f = nullptr;
    if (m_get(GUID_NULL, IID_IClassFactory, (void**)&f) != S_OK) return nullptr;
    IUnknown* obj = nullptr;
    // The factory is released on both paths, so a caller owns just the returned object and must
    // release it.
    if (f->CreateInstance(nullptr, IID_IUnknown, (void**)&obj) != S_OK) obj = nullptr;
    f->Release();
    return obj;
  }
  HMODULE m_lib = nullptr;
  GetClassObjectFn m_get = nullptr;
};

TEST_F(DriverObject, TheClassFactoryByCase) {
  struct Case {
    CLSID clsid;
    IID iid;
    HRESULT want;
  } cases[] = {
      {GUID_NULL, IID_IClassFactory, S_OK},
      {kDriverClass, IID_IClassFactory, S_OK},
      {kDriverClass, IID_IUnknown, S_OK},
      {kDriverClass, IID_IWaveDev, E_INVALIDARG},
      {CLSID_WaveDX, IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const Case& c : cases) {
    // Starts as a non-null dummy, so the null check on the refused rows proves that the call
    // itself cleared the pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(m_get(c.clsid, c.iid, &out), c.want) << GuidToString(c.clsid) << " " << GuidToString(c.iid);
    if (c.want == S_OK) {
      ASSERT_NE(out, nullptr);
      // Gives back the reference a successful call handed out, so no factory is held when
      // DllCanUnloadNow is asked below.
      static_cast<IUnknown*>(out)->Release();
    } else {
      EXPECT_EQ(out, nullptr);
    }
  }
  auto canUnload = reinterpret_cast<CanUnloadFn>(GetProcAddress(m_lib, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_FALSE) << "even with no object";
}

TEST_F(DriverObject, OneDriverObjectAtATimeAndAnotherOnceItIsGone) {
  IClassFactory* f = nullptr;
  ASSERT_EQ(m_get(GUID_NULL, IID_IClassFactory, (void**)&f), S_OK);
  IUnknown* first = nullptr;
  ASSERT_EQ(f->CreateInstance(nullptr, IID_IUnknown, (void**)&first), S_OK);
  IUnknown* second = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(f->CreateInstance(nullptr, IID_IUnknown, (void**)&second), CLASS_E_CLASSNOTAVAILABLE);
  IWaveDev* dev = nullptr;
  ASSERT_EQ(first->QueryInterface(IID_IWaveDev, (void**)&dev), S_OK);
  void* none = nullptr;
  EXPECT_EQ(first->QueryInterface(IID_IMidiController, &none), E_NOINTERFACE);
  // Both references have to go, the queried one and the original, before the object is destroyed
  // and the factory can make another.
  dev->Release();
  first->Release();
  // The destroyed object's record is cleared: a new one can be made.
  ASSERT_EQ(f->CreateInstance(nullptr, IID_IUnknown, (void**)&second), S_OK);
  second->Release();
  f->Release();
}

// The pages' Help opens the driver's help page, shipped beside the library,
// at the page's topic.
TEST_F(DriverObject, TheSettingsHelpOpensBesideTheLibraryAtThePage) {
  IUnknown* obj = NewObject();
  ASSERT_NE(obj, nullptr);
  IConfig* cfg = nullptr;
  ASSERT_EQ(obj->QueryInterface(IID_IConfig, (void**)&cfg), S_OK);
  std::string opened;
  // Runs while the sheet is up: Help is clicked, the request is captured, then Cancel ends the
  // sheet so that UserConfigure can return.
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED), 0);
    opened = AfxLastDesktopRequest();
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  cfg->UserConfigure(nullptr);
  // The hook captures locals of this test by reference, so it must not outlive them.
  CPropertySheet::SetModalHook(nullptr);
  char module[1024] = {0};
  GetModuleFileName(m_lib, module, sizeof module);
  std::string page = module;
  // Keeps the folder with its slash: "/a/b/lib.so" gives "/a/b/Sonadrive.html". Without a slash,
  // npos + 1 wraps to 0 and the bare file name remains.
  page = page.substr(0, page.find_last_of('/') + 1) + "Sonadrive.html";
  EXPECT_EQ(opened, "file://" + page + "#ctx1") << "the General page's topic";
  cfg->Release();
  obj->Release();
}

TEST_F(DriverObject, TheSixteenBitCoreIsNotThereAndOnlyTheSettingsRemain) {
  // Written before the object is made, though after SetUp loaded the library.
  WritePrivateProfileString("Debug", "Core", "16", FmSettingsFile("Sonadrive.INI").c_str());
  IUnknown* obj = NewObject();
  ASSERT_NE(obj, nullptr);
  void* p = nullptr;
  EXPECT_EQ(obj->QueryInterface(IID_IWaveDev, &p), E_NOINTERFACE);
  EXPECT_EQ(obj->QueryInterface(IID_IFileSys, &p), E_NOINTERFACE);
  IConfig* cfg = nullptr;
  ASSERT_EQ(obj->QueryInterface(IID_IConfig, (void**)&cfg), S_OK);
  // Its settings sheet still opens (with no device to list).
  int pages = 0;
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    // Counted while the sheet exists; the initial 0 would fail the check below if the hook never
    // ran.
    pages = s->GetPageCount();
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(cfg->UserConfigure(nullptr), S_OK);
  CPropertySheet::SetModalHook(nullptr);
  EXPECT_EQ(pages, 3);
  cfg->Release();
  obj->Release();
  // Through the engine: the driver offers no interface (status 10).
  FreeLibrary(m_lib);
  // Keeps TearDown from freeing the library a second time.
  m_lib = nullptr;
  EXPECT_EQ(AudOpen("Sonadrive", FALSE, 16), 10);
  AudClose();
}

}  // namespace
