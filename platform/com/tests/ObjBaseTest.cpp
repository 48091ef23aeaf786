/*
 * Takes the component layer from registration to unloading, with a small server library that
 * counts its live objects. A class is written to the registry, created or asked for its factory,
 * and its library is swept out by CoFreeUnusedLibraries once neither an object nor a lock holds
 * it. The fixture's tests run between CoInitialize and CoUninitialize; the plain ones cover calls
 * that work without that pair, and one checks the refusal when it is absent. The last test drives
 * CClassFactory directly with a creator that makes nothing, so its counting shows without any
 * library.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "CClassFactory.h"
#include "ObjBase.h"
#include "TestEnv.h"
#include "win32/Win32Registry.h"

namespace {

const CLSID CLSID_ComTestObject = {0x1D0C7E11, 0x5A3B, 0x4C2D, {0x9E, 0x10, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
const CLSID CLSID_Unknown = {0x1D0C7E12, 0x5A3B, 0x4C2D, {0x9E, 0x10, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};

// Gives each test cleared settings and one balanced initialisation. SetUp insists on S_OK because
// S_FALSE would mean that an earlier CoInitialize is still unpaired.
class ComServer : public ::testing::Test {
protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override { CoUninitialize(); }
  // Asks the loaded server for its count through an exported function, since the counter lives
  // inside the library. GetModuleHandle looks the library up without adding a reference, so asking
  // does not keep it loaded. A result of -1 means no library or no export, which keeps it apart
  // from a true count of 0.
  static int Objects() {
    HMODULE lib = GetModuleHandle("FmComTestServer");
    if (!lib) return -1;
    auto count = reinterpret_cast<int (*)()>(GetProcAddress(lib, "ComTestObjectCount"));
    return count ? count() : -1;
  }
};

TEST_F(ComServer, CreatesARegisteredClassAndUnloadsWhenNoObjectLives) {
  ASSERT_EQ(CoRegisterInprocServer(CLSID_ComTestObject, "Test object", FM_TEST_SERVER), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);   // nested: counted
  // Undoes only the nested call; the fixture's own initialisation still stands, and the creation
  // below depends on it.
  CoUninitialize();

  IUnknown* obj = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ComTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&obj), S_OK);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(Objects(), 1);
  IClassFactory* none = nullptr;
  EXPECT_EQ(obj->QueryInterface(IID_IClassFactory, (void**)&none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  // A live object keeps its library.
  CoFreeUnusedLibraries();
  EXPECT_NE(GetModuleHandle("FmComTestServer"), nullptr);
  // The last release runs the object's destructor, which takes the server's lock count back to 0.
  // The library then agrees to unload, but it goes only at the next sweep.
  obj->Release();
  CoFreeUnusedLibraries();
  EXPECT_EQ(GetModuleHandle("FmComTestServer"), nullptr);

  // Aggregation is refused by this class; the result comes through unchanged.
  IUnknown* outer = reinterpret_cast<IUnknown*>(&obj);
  // The outer pointer only has to be non-null to ask for aggregation. obj still holds the address
  // of the released object here, so the null check afterwards shows that the failed call cleared
  // it.
  EXPECT_EQ(CoCreateInstance(CLSID_ComTestObject, outer, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&obj),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(obj, nullptr);
}

TEST_F(ComServer, RegistrationIsReadFromTheClassRootAndRemoved) {
  ASSERT_EQ(CoRegisterInprocServer(CLSID_ComTestObject, "Test object", "FmComTestServer"), S_OK);
  // The library name is the default value of this key, which is why the query below passes a null
  // value name.
  std::string key = "CLSID\\" + GuidToString(CLSID_ComTestObject) + "\\InprocServer32";
  char value[260] = {0};
  DWORD cb = sizeof value;
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h), ERROR_SUCCESS);
  ASSERT_EQ(RegQueryValueEx(h, nullptr, nullptr, nullptr, (LPBYTE)value, &cb), ERROR_SUCCESS);
  RegCloseKey(h);
  EXPECT_STREQ(value, "FmComTestServer");   // a bare name is looked up in the library folder

  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_ComTestObject, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, (void**)&factory),
            S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  CoFreeUnusedLibraries();
  EXPECT_NE(GetModuleHandle("FmComTestServer"), nullptr) << "a locked server stays";
  // The reference was already given back, yet the pointer still works: the factory is a static
  // object inside the server, and the lock keeps that library loaded. This call must therefore
  // come before the sweep that unloads it.
  factory->LockServer(FALSE);
  CoFreeUnusedLibraries();
  EXPECT_EQ(GetModuleHandle("FmComTestServer"), nullptr);

  ASSERT_EQ(CoUnregisterInprocServer(CLSID_ComTestObject), S_OK);
  // Opens the class's own key, not just InprocServer32 below it, so a leftover parent key would
  // fail the test.
  EXPECT_NE(RegOpenKeyEx(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidToString(CLSID_ComTestObject)).c_str(), 0, KEY_READ, &h),
            ERROR_SUCCESS);
  IUnknown* obj = nullptr;
  // A class that was removed and one that was not registered in this test give the same answer.
  EXPECT_EQ(CoCreateInstance(CLSID_ComTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&obj),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CoCreateInstance(CLSID_Unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&obj),
            REGDB_E_CLASSNOTREG);
}

// Checks that the place of the file decides, not the registered text or the file's name. The stray
// library is a working server, so a refusal here cannot come from a broken file.
TEST_F(ComServer, NeverLoadsALibraryOutsideTheLibraryFolder) {
  // The same server built elsewhere, registered by its path.
  ASSERT_EQ(CoRegisterInprocServer(CLSID_ComTestObject, "Stray", FM_STRAY_SERVER), S_OK);
  IUnknown* obj = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_ComTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&obj),
            CO_E_DLLNOTFOUND);
  EXPECT_EQ(CoLoadLibrary(FM_STRAY_SERVER, TRUE), nullptr);
  // The error code tells the two refusals in this test apart: ERROR_BAD_PATHNAME for a file
  // outside the folder, ERROR_MOD_NOT_FOUND for a path inside it where no file exists.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_PATHNAME);

  // A folder whose name begins with the library folder's is another folder,
  // and a link into the library folder from elsewhere names the file there.
  std::string lib = GetLibraryFolder();
  std::string dir = fmtest::MakeTempDir("com");
  std::string twin = lib + "x";
  EXPECT_EQ(CoLoadLibrary((twin + "/libFmComTestServer.so").c_str(), TRUE), nullptr);
  std::string link = dir + "/libFmComTestServer.so";
  // The link has the real server's file name but leads to the stray copy, so a check on the name
  // alone would let it through.
  ASSERT_EQ(symlink(FM_STRAY_SERVER, link.c_str()), 0);
  EXPECT_EQ(CoLoadLibrary(link.c_str(), TRUE), nullptr) << "a link is judged by the file it leads to";
  std::string inLib = dir + "/in";
  ASSERT_EQ(symlink(lib.c_str(), inLib.c_str()), 0);
  // The opposite case: the path is spelled through the temporary folder, but resolves to the real
  // server. This load succeeds and so needs its own CoFreeLibrary.
  HINSTANCE h = CoLoadLibrary((inLib + "/libFmComTestServer.so").c_str(), FALSE);
  EXPECT_NE(h, nullptr) << "a path through a link to the library folder is the folder";
  CoFreeLibrary(h);
  EXPECT_EQ(CoLoadLibrary((lib + "/libNoSuchServer.so").c_str(), FALSE), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}

TEST_F(ComServer, ARegisteredClassWhoseLibraryIsMissingLoadsNothing) {
  ASSERT_EQ(CoRegisterInprocServer(CLSID_ComTestObject, "Gone", "FmNoSuchServer"), S_OK);
  // Starts from a non-null value so that the null check below proves the failing call wrote to it.
  IUnknown* obj = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_ComTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&obj),
            CO_E_DLLNOTFOUND);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(GetModuleHandle("FmNoSuchServer"), nullptr);
  EXPECT_EQ(GetModuleHandle("FmComTestServer"), nullptr);
}

// FALSE runs the library's register entry and TRUE its unregister entry. The layer loads the
// library for that step alone, so the creation that follows has to load it again from what the
// entry wrote.
TEST_F(ComServer, TheRegisterStepRunsTheLibrarysOwnEntries) {
  ASSERT_EQ(CoRegisterServerLibrary("FmComTestServer", FALSE), S_OK);
  EXPECT_EQ(GetModuleHandle("FmComTestServer"), nullptr) << "the library is freed after registering";
  IUnknown* obj = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ComTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&obj), S_OK);
  obj->Release();

  LPOLESTR name = nullptr;
  // The name comes back as task memory that the caller owns, so each successful call is paired
  // with CoTaskMemFree.
  ASSERT_EQ(OleRegGetUserType(CLSID_ComTestObject, USERCLASSTYPE_FULL, &name), S_OK);
  EXPECT_EQ(std::u16string(name), u"Test object");
  CoTaskMemFree(name);
  ASSERT_EQ(OleRegGetUserType(CLSID_ComTestObject, USERCLASSTYPE_SHORT, &name), S_OK);
  EXPECT_EQ(std::u16string(name), u"Test object") << "the full name stands in for a missing short one";
  CoTaskMemFree(name);

  ASSERT_EQ(CoRegisterServerLibrary("FmComTestServer", TRUE), S_OK);
  EXPECT_EQ(CoCreateInstance(CLSID_ComTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&obj),
            REGDB_E_CLASSNOTREG);
  // name still holds the freed pointer from the earlier call; the failing call must set it to
  // null, or a caller could free it twice.
  EXPECT_EQ(OleRegGetUserType(CLSID_ComTestObject, USERCLASSTYPE_FULL, &name), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(name, nullptr);

  EXPECT_EQ(CoRegisterServerLibrary("FmNoSuchServer", FALSE), CO_E_DLLNOTFOUND);
  EXPECT_EQ(CoRegisterServerLibrary(FM_STRAY_SERVER, FALSE), CO_E_DLLNOTFOUND);
  HKEY h = nullptr;
  // The stray copy's register entry would write the bare library name under the same class id.
  // That the key is absent shows the entry was not run.
  EXPECT_NE(RegOpenKeyEx(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidToString(CLSID_ComTestObject)).c_str(), 0, KEY_READ, &h),
            ERROR_SUCCESS)
      << "the stray copy registered nothing";
}

TEST_F(ComServer, TheRegisterProgramRegistersAndUnregistersByName) {
  std::string out;
  // The redirection joins the error output to the captured text, so a message is found whichever
  // stream it went to.
  ASSERT_EQ(fmtest::RunCommand(std::string(FM_REGSVR) + " FmComTestServer 2>&1", &out), 0) << out;
  LPOLESTR name = nullptr;
  ASSERT_EQ(OleRegGetUserType(CLSID_ComTestObject, USERCLASSTYPE_FULL, &name), S_OK);
  CoTaskMemFree(name);
  // One bad name makes the exit code 1 but does not stop the others: the first library is still
  // unregistered, as the last check shows.
  EXPECT_EQ(fmtest::RunCommand(std::string(FM_REGSVR) + " -u FmComTestServer FmNoSuchServer 2>&1", &out), 1);
  EXPECT_NE(out.find("FmNoSuchServer: not found in the library folder"), std::string::npos) << out;
  EXPECT_EQ(OleRegGetUserType(CLSID_ComTestObject, USERCLASSTYPE_FULL, &name), REGDB_E_CLASSNOTREG);
}

TEST(ComUserType, NamesAreReadAsAnsiTextAndAClassWithoutOneHasNone) {
  fmtest::ClearSettingsDir();
  // The single byte E9 must come back as the one UTF-16 unit 00E9. The space after it also ends
  // the hex escape, which would otherwise take in any hex digit that followed.
  ASSERT_EQ(CoRegisterInprocServer(CLSID_Unknown, "Caf\xE9 filter", "FmComTestServer"), S_OK);
  LPOLESTR name = nullptr;
  ASSERT_EQ(OleRegGetUserType(CLSID_Unknown, USERCLASSTYPE_FULL, &name), S_OK);
  EXPECT_EQ(std::u16string(name), u"Caf\u00E9 filter");
  CoTaskMemFree(name);
  ASSERT_EQ(CoRegisterInprocServer(CLSID_ComTestObject, nullptr, "FmComTestServer"), S_OK);
  // The class is registered but has no name, which is a different result from REGDB_E_CLASSNOTREG
  // for a class that is not there at all.
  EXPECT_EQ(OleRegGetUserType(CLSID_ComTestObject, USERCLASSTYPE_FULL, &name), REGDB_E_READREGDB);
  EXPECT_EQ(OleRegGetUserType(CLSID_ComTestObject, USERCLASSTYPE_FULL, nullptr), E_POINTER);
}

TEST(ComTaskMemory, BlocksGrowKeepTheirBytesAndNullIsFreedQuietly) {
  auto* p = static_cast<BYTE*>(CoTaskMemAlloc(4));
  ASSERT_NE(p, nullptr);
  memcpy(p, "abcd", 4);
  // Growing from 4 to 4096 bytes may move the block, so the old pointer is replaced by the result.
  p = static_cast<BYTE*>(CoTaskMemRealloc(p, 4096));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(memcmp(p, "abcd", 4), 0);
  CoTaskMemFree(p);
  CoTaskMemFree(nullptr);
  // A request for zero bytes still gives a real block, which has to be freed like the others.
  void* zero = CoTaskMemAlloc(0);
  EXPECT_NE(zero, nullptr);
  CoTaskMemFree(zero);
}

TEST(ComText, ClassIdsRoundTripThroughTheirTextForm) {
  char buf[39];
  // The text takes 38 characters, 36 for the id and 2 for the braces, and the terminator makes 39.
  // The result counts the terminator too, and a buffer of 38 gives 0.
  EXPECT_EQ(StringFromGUID2(CLSID_ComTestObject, buf, 39), 39);
  EXPECT_STREQ(buf, "{1D0C7E11-5A3B-4C2D-9E10-223344556677}");
  EXPECT_EQ(StringFromGUID2(CLSID_ComTestObject, buf, 38), 0);
  CLSID back{};
  // Parses what the first call wrote, so this also relies on the refused call having left the
  // buffer intact.
  EXPECT_EQ(CLSIDFromString(buf, &back), S_OK);
  EXPECT_EQ(back, CLSID_ComTestObject);
  EXPECT_EQ(CLSIDFromString("1D0C7E11", &back), E_INVALIDARG);
}

// Uses no fixture on purpose: it needs every earlier CoInitialize in the process to have been
// paired.
TEST(ComInit, ClassObjectsNeedTheLayerInitialised) {
  IUnknown* obj = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_ComTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&obj),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(obj, nullptr);
}

}  // namespace

namespace {

// The counter both factories share; the server may unload when it is 0.
volatile LONG g_nFactoryLocks = 0;
// The outer object last passed to MakeNothing. The test also uses it to see whether the creator
// ran.
IUnknown* g_pLastOuter = nullptr;

// Fails with a code that the factory's own refusals in this test do not use, so E_OUTOFMEMORY
// shows that the request got as far as the creator.
HRESULT MakeNothing(IUnknown* outer, REFIID, void** out) {
  g_pLastOuter = outer;
  *out = nullptr;
  return E_OUTOFMEMORY;
}

TEST(ClassFactory, CountsItsReferencesAndLocksOnTheServersCounterAndRefusesWhatItCannotMake) {
  const CLSID mine = {0x1D0C7E13, 0x5A3B, 0x4C2D, {0x9E, 0x10, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
  CClassFactory plain(mine, MakeNothing, &g_nFactoryLocks);
  // The fourth argument lets this class be aggregated; plain leaves it out and refuses any outer
  // object.
  CClassFactory inner(CLSID_Unknown, MakeNothing, &g_nFactoryLocks, TRUE);
  CClassFactory* const table[] = {&plain, &inner};
  IClassFactory* f = nullptr;
  ASSERT_EQ(CClassFactory::GetClassObject(table, 2, mine, IID_IClassFactory, (void**)&f), S_OK);
  EXPECT_EQ(f, static_cast<IClassFactory*>(&plain));
  EXPECT_EQ(CClassFactory::CanUnloadNow(&g_nFactoryLocks), S_FALSE) << "a reference handed out holds the server";
  f->Release();
  EXPECT_EQ(CClassFactory::CanUnloadNow(&g_nFactoryLocks), S_OK);
  // f is the address of the local plain, so it can still be called after its reference was given
  // back.
  f->LockServer(TRUE);
  EXPECT_EQ(CClassFactory::CanUnloadNow(&g_nFactoryLocks), S_FALSE);
  f->LockServer(FALSE);
  void* none = &none;
  EXPECT_EQ(CClassFactory::GetClassObject(table, 2, CLSID_ComTestObject, IID_IClassFactory, &none),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);

  IUnknown* outer = reinterpret_cast<IUnknown*>(&none);
  void* obj = &obj;
  // One request to a factory, with the expected result and whether it should reach the creator.
  struct Case {
    CClassFactory* factory;
    IUnknown* outer;
    const IID* iid;
    HRESULT result;
    bool made;   // the class's creator was asked
  } cases[] = {
      {&plain, outer, &IID_IUnknown, CLASS_E_NOAGGREGATION, false},
      {&inner, outer, &IID_IClassFactory, E_NOINTERFACE, false},   // an inner object gives only its IUnknown
      {&inner, outer, &IID_IUnknown, E_OUTOFMEMORY, true},
      {&plain, nullptr, &IID_IUnknown, E_OUTOFMEMORY, true},
  };
  for (const Case& c : cases) {
    // The marker is 1 and not null because the last case passes a null outer object: null would
    // then look the same whether or not the creator ran.
    g_pLastOuter = reinterpret_cast<IUnknown*>(1);
    obj = &obj;
    EXPECT_EQ(c.factory->CreateInstance(c.outer, *c.iid, &obj), c.result);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(g_pLastOuter != reinterpret_cast<IUnknown*>(1), c.made);
  }
  EXPECT_EQ(plain.CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
}

}  // namespace
