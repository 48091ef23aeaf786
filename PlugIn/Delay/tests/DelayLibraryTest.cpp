/*
 * Loads the delay library in process and checks it from outside through COM: what it registers,
 * how its filters store and restore parameters, and how scripts reach those parameters by name.
 * The fixture registers the library before each test and unregisters it afterwards, and the tests
 * make their filters by class id in between. Several tests unregister the library themselves to
 * see what disappears, which works because unregistering twice succeeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CActiveMovieManager.h"
#include "CDelay.h"
#include "com/TypeLib.h"
#include "dshow/DShow.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"

namespace {

// Without a value name this counts the ids whose key exists under the prefix. With one, a key
// counts only if it also holds that DWORD, so a key with a different number is left out just like
// a missing key.
int CountSubkeys(const std::string& key, const std::vector<std::string>& of, const char* value = nullptr,
                 DWORD want = 0) {
  int n = 0;
  for (const std::string& id : of) {
    HKEY h = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, (key + id).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) continue;
    // The size is set anew for each id because RegQueryValueEx overwrites it with the number of
    // bytes found.
    DWORD v = 0, cb = sizeof v, type = 0;
    if (!value || (RegQueryValueEx(h, value, nullptr, &type, (LPBYTE)&v, &cb) == ERROR_SUCCESS && v == want)) n++;
    RegCloseKey(h);
  }
  return n;
}

// The property page is a COM class but neither a plug-in nor a filter, which is why the tests
// expect 4 under CLSID and 3 in the other two places.
const std::vector<std::string> kAll = {GuidToString(CLSID_DelayEcho), GuidToString(CLSID_DelayChorus),
                                       GuidToString(CLSID_DelayFlanger), GuidToString(CLSID_DelayPage)};

std::string LibraryPath() { return GetLibraryFolder() + "/libDelay.so"; }

class DelayLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_TRUE(RegisterAX(LibraryPath().c_str()));
  }
  void TearDown() override {
    CoRegisterServerLibrary(LibraryPath().c_str(), TRUE);
    CoUninitialize();
  }
  // The caller owns the returned reference and must test it for null: a fatal ASSERT can't be used
  // in a function that returns a value, so a failure here is only recorded.
  static IBaseFilter* Make(REFCLSID clsid) {
    IBaseFilter* f = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
    return f;
  }
};

TEST_F(DelayLibrary, RegistersFourClassesThreePlugInsAndThreeFilters) {
  EXPECT_EQ(CountSubkeys("CLSID\\", kAll), 4);
  EXPECT_EQ(CountSubkeys("TarvelinPlugIns\\", kAll), 3);
  const std::string mapper = "CLSID\\" + GuidToString(CLSID_LegacyAmFilterCategory) + "\\Instance\\";
  EXPECT_EQ(CountSubkeys(mapper, kAll, "Merit", 0x200000), 3);
  // The second pass unregisters what is already gone and must still get S_OK. TearDown depends on
  // the same behaviour.
  for (int pass = 0; pass < 2; pass++) {
    ASSERT_EQ(CoRegisterServerLibrary(LibraryPath().c_str(), TRUE), S_OK);
    EXPECT_EQ(CountSubkeys("CLSID\\", kAll), 0) << pass;
    EXPECT_EQ(CountSubkeys("TarvelinPlugIns\\", kAll), 0) << pass;
    EXPECT_EQ(CountSubkeys(mapper, kAll), 0) << pass;
  }
}

TEST_F(DelayLibrary, TheWrapperPassesTheParametersAndPersistsTheState) {
  IBaseFilter* f = Make(CLSID_DelayEcho);
  ASSERT_NE(f, nullptr);
  FILTER_INFO info{};
  ASSERT_EQ(f->QueryFilterInfo(&info), S_OK);
  // QueryFilterInfo hands out a counted reference to the graph, which is null while the filter
  // belongs to none.
  if (info.pGraph) info.pGraph->Release();
  IDelayParams* params = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IDelayParams, (void**)&params), S_OK) << "asked of the plug-in itself";
  EXPECT_EQ(params->put_DelayTime(333.0), S_OK);
  IPersistStream* ps = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IPersistStream, (void**)&ps), S_OK);
  CLSID id{};
  EXPECT_EQ(ps->GetClassID(&id), S_OK);
  EXPECT_EQ(id, CLSID_DelayEcho);
  ULARGE_INTEGER max{};
  EXPECT_EQ(ps->GetSizeMax(&max), S_OK);
  // 24 bytes of version text, which is eleven digits and a space in UTF-16, plus 64 bytes of
  // DelayState make 88.
  EXPECT_EQ(max.QuadPart, 88u);

  CMemoryStream saved;
  ASSERT_EQ(ps->Save(&saved, TRUE), S_OK);
  ASSERT_EQ(saved.Bytes().size(), 88u);
  std::u16string version((const char16_t*)saved.Bytes().data(), 12);
  EXPECT_EQ(version, u"00000000000 ");
  DelayState s{};
  // The state starts right after the 24 version bytes. It is copied out rather than read through a
  // cast pointer, which would depend on the buffer's alignment.
  std::memcpy(&s, saved.Bytes().data() + 24, 64);
  EXPECT_EQ(s.DelayTime, 333.0);
  EXPECT_EQ(s.GainFB, 0.5);

  // Round trip into another object of the class.
  params->put_DelayTime(10.0);
  CMemoryStream again(saved.Bytes());
  ASSERT_EQ(ps->Load(&again), S_OK);
  double v = 0;
  params->get_DelayTime(&v);
  EXPECT_EQ(v, 333.0);

  // A non-digit in the version, too many digits, a short block, a block
  // the plug-in refuses: each leaves the state as it was.
  std::vector<BYTE> bad = saved.Bytes();
  // Byte 2 is the low half of the second UTF-16 character, so the version now reads "0x000000000 "
  // and the length is unchanged.
  bad[2] = 'x';
  CMemoryStream s1(bad);
  EXPECT_EQ(ps->Load(&s1), VFW_E_INVALID_FILE_FORMAT);
  std::vector<BYTE> twelve;
  // Twelve digits and the space take 26 bytes. The state block behind them is intact, so the digit
  // count is the only thing wrong.
  for (int i = 0; i < 12; i++) twelve.insert(twelve.end(), {'1', 0});
  twelve.insert(twelve.end(), {' ', 0});
  twelve.insert(twelve.end(), saved.Bytes().begin() + 24, saved.Bytes().end());
  CMemoryStream s2(twelve);
  EXPECT_EQ(ps->Load(&s2), VFW_E_INVALID_FILE_FORMAT);
  std::vector<BYTE> shortBlock(saved.Bytes().begin(), saved.Bytes().end() - 1);
  CMemoryStream s3(shortBlock);
  EXPECT_EQ(ps->Load(&s3), VFW_E_INVALID_FILE_FORMAT);
  std::vector<BYTE> nan = saved.Bytes();
  const double q = NAN;
  // The first 24 skips the version and the second is the offset of GainWet inside the state.
  std::memcpy(nan.data() + 24 + 24, &q, 8);   // GainWet
  CMemoryStream s4(nan);
  // The layout is correct here and only a value is unacceptable, hence E_FAIL and not the file
  // format error.
  EXPECT_EQ(ps->Load(&s4), E_FAIL);
  // Both a field that was valid in the refused block and the one that was not are read back, to
  // show that a refused block leaves neither changed.
  params->get_DelayTime(&v);
  EXPECT_EQ(v, 333.0);
  params->get_GainWet(&v);
  EXPECT_EQ(v, 0.5);

  IPlugInTiming* timing = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IPlugInTiming, (void**)&timing), S_OK);
  EXPECT_EQ(timing->GetLoad(), 0.0);
  EXPECT_TRUE(timing->Enable(TRUE));
  EXPECT_EQ(timing->GetLoad(), 0.0) << "nothing processed yet";
  timing->Release();

  ISpecifyPropertyPages* pages = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_ISpecifyPropertyPages, (void**)&pages), S_OK);
  CAUUID ca{};
  ASSERT_EQ(pages->GetPages(&ca), S_OK);
  ASSERT_EQ(ca.cElems, 1u);
  EXPECT_EQ(ca.pElems[0], CLSID_DelayPage);
  // GetPages allocates the array and leaves it to the caller to free.
  CoTaskMemFree(ca.pElems);
  pages->Release();
  ps->Release();
  params->Release();
  f->Release();
}

TEST_F(DelayLibrary, EachClassStartsWithItsOwnValues) {
  // Echo starts without modulation. Chorus and flanger share all the values listed here except the
  // delay, 50 against 10. The numbers are exact in binary, so plain equality is enough.
  const struct {
    const CLSID* clsid;
    double delay, fb, rate, width;
  } cases[] = {{&CLSID_DelayEcho, 200.0, 0.5, 0.0, 0.0},
               {&CLSID_DelayChorus, 50.0, 0.25, 0.5, 5.0},
               {&CLSID_DelayFlanger, 10.0, 0.25, 0.5, 5.0}};
  for (const auto& c : cases) {
    IBaseFilter* f = Make(*c.clsid);
    ASSERT_NE(f, nullptr);
    IDelayParams* p = nullptr;
    ASSERT_EQ(f->QueryInterface(IID_IDelayParams, (void**)&p), S_OK);
    double v = 0;
    p->get_DelayTime(&v);
    EXPECT_EQ(v, c.delay);
    p->get_GainFB(&v);
    EXPECT_EQ(v, c.fb);
    p->get_ModRate(&v);
    EXPECT_EQ(v, c.rate);
    p->get_ModWidth(&v);
    EXPECT_EQ(v, c.width);
    p->Release();
    f->Release();
  }
}

}  // namespace

namespace {

bool KeyThere(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

TEST_F(DelayLibrary, ScriptsSetParametersByName) {
  EXPECT_TRUE(KeyThere("TypeLib\\{DA753260-EB92-11CF-BBFE-00AA00A8658E}\\1.0"));
  IBaseFilter* f = Make(CLSID_DelayChorus);
  ASSERT_NE(f, nullptr);
  IDispatch* d = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IDispatch, (void**)&d), S_OK);
  UINT n = 0;
  ASSERT_EQ(d->GetTypeInfoCount(&n), S_OK);
  EXPECT_EQ(n, 1u);
  ITypeInfo* ti = nullptr;
  // With a count of 1 the only valid index is 0.
  EXPECT_EQ(d->GetTypeInfo(1, 0, &ti), E_INVALIDARG);
  // Written in lower case on purpose: the lookup must ignore case.
  OLECHAR name[] = u"delaytime";
  OLECHAR* names[] = {name};
  DISPID id = 0;
  ASSERT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
  VARIANT arg;
  VariantInit(&arg);
  // An integer is passed to a property held as a double, so Invoke has to convert it. The get
  // below returns 66.0 as VT_R8.
  arg.vt = VT_I4;
  arg.lVal = 66;
  // A property put must name its single argument DISPID_PROPERTYPUT, so the argument and named
  // argument counts are both 1.
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS put = {&arg, &putId, 1, 1};
  // Everything but the interface id equals the next call, so the refusal can only come from that
  // parameter, which has to be GUID_NULL.
  EXPECT_EQ(d->Invoke(id, IID_IDispatch, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  ASSERT_EQ(d->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  VARIANT got;
  VariantInit(&got);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  ASSERT_EQ(d->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &got, nullptr, nullptr), S_OK);
  EXPECT_EQ(got.vt, VT_R8);
  EXPECT_EQ(got.dblVal, 66.0);
  OLECHAR bad[] = u"Volume";
  names[0] = bad;
  EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
  // Without the registered library the names are not served.
  ASSERT_EQ(CoRegisterServerLibrary(LibraryPath().c_str(), TRUE), S_OK);
  EXPECT_FALSE(KeyThere("TypeLib\\{DA753260-EB92-11CF-BBFE-00AA00A8658E}"));
  // The dispatch object made earlier is still alive, yet it stops offering type information once
  // the registration is gone. The type library is therefore looked up during use and not just when
  // the filter is created.
  ASSERT_EQ(d->GetTypeInfoCount(&n), S_OK);
  EXPECT_EQ(n, 0u);
  names[0] = name;
  EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), E_NOTIMPL);
  d->Release();
  f->Release();
}

}  // namespace

namespace {

// The registered type library as a script host reaches it: found by its id,
// its description of the parameter interface names the properties and
// calls their slots on the object.
TEST_F(DelayLibrary, TheRegisteredTypeLibraryDescribesTheParameters) {
  ITypeLib* lib = nullptr;
  EXPECT_EQ(LoadRegTypeLib(LIBID_DelayTypeLibrary, 2, 0, 0, &lib), TYPE_E_LIBNOTREGISTERED) << "no such version";
  EXPECT_EQ(lib, nullptr);
  ASSERT_EQ(LoadRegTypeLib(LIBID_DelayTypeLibrary, 1, 0, 0, &lib), S_OK);
  ASSERT_NE(lib, nullptr);
  ITypeInfo* ti = nullptr;
  EXPECT_EQ(lib->GetTypeInfoOfGuid(IID_IDispatch, &ti), TYPE_E_ELEMENTNOTFOUND);
  ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_IDelayParams, &ti), S_OK);
  lib->Release();   // the description keeps its library

  OLECHAR name[] = u"DelayTime";
  OLECHAR* names[] = {name};
  MEMBERID id = 0;
  ASSERT_EQ(ti->GetIDsOfNames(names, 1, &id), S_OK);
  EXPECT_EQ(id, 3);
  BSTR doc = nullptr;
  ASSERT_EQ(ti->GetDocumentation(id, nullptr, &doc, nullptr, nullptr), S_OK);
  EXPECT_EQ(BstrToAnsi(doc), "Delay Time (msec)");
  SysFreeString(doc);
  OLECHAR bad[] = u"Volume";
  names[0] = bad;
  // Starts at 0 so that DISPID_UNKNOWN afterwards shows the failed lookup wrote to it.
  MEMBERID badId = 0;
  EXPECT_EQ(ti->GetIDsOfNames(names, 1, &badId), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(badId, DISPID_UNKNOWN);

  IBaseFilter* f = Make(CLSID_DelayEcho);
  ASSERT_NE(f, nullptr);
  IDelayParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IDelayParams, (void**)&p), S_OK);
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_R8;
  arg.dblVal = 250.0;
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS put = {&arg, &putId, 1, 1};
  // The type information calls through the vtable of the pointer it is given, so this must be the
  // IDelayParams pointer and not another interface of the filter.
  ASSERT_EQ(ti->Invoke(p, id, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  double direct = 0;
  ASSERT_EQ(p->get_DelayTime(&direct), S_OK);
  EXPECT_EQ(direct, 250.0) << "the put reached the object's own slot";
  // A different value is set directly, so the get below can't pass by returning the 250 that was
  // put before.
  ASSERT_EQ(p->put_DelayTime(125.0), S_OK);
  VARIANT got;
  VariantInit(&got);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  ASSERT_EQ(ti->Invoke(p, id, DISPATCH_PROPERTYGET, &none, &got, nullptr, nullptr), S_OK);
  EXPECT_EQ(got.vt, VT_R8);
  EXPECT_EQ(got.dblVal, 125.0);
  // A value the object refuses comes back as the object's answer.
  arg.dblVal = 0.0;
  // A delay of 0 is refused and the 125 from before must survive.
  EXPECT_NE(ti->Invoke(p, id, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(p->get_DelayTime(&direct), S_OK);
  EXPECT_EQ(direct, 125.0);

  // The object's IDispatch hands out the same description.
  IDispatch* d = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IDispatch, (void**)&d), S_OK);
  ITypeInfo* own = nullptr;
  ASSERT_EQ(d->GetTypeInfo(0, 0, &own), S_OK);
  ASSERT_NE(own, nullptr);
  names[0] = name;
  MEMBERID ownId = 0;
  EXPECT_EQ(own->GetIDsOfNames(names, 1, &ownId), S_OK);
  // Equal ids mean a script gets the same member whether it starts from the registry or from the
  // object.
  EXPECT_EQ(ownId, id);
  own->Release();
  d->Release();
  p->Release();
  f->Release();
  ti->Release();

  // Unregistered, the library is no longer found.
  ASSERT_EQ(CoRegisterServerLibrary(LibraryPath().c_str(), TRUE), S_OK);
  EXPECT_EQ(LoadRegTypeLib(LIBID_DelayTypeLibrary, 1, 0, 0, &lib), TYPE_E_LIBNOTREGISTERED);
}

}  // namespace
