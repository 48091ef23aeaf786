/*
 * Checks that a device category lists its built-in and registered members, that a moniker creates
 * the object it stands for, and that the layer's own classes can be created by class id. List
 * walks a category the way a host would, from the device enumerator through monikers to their
 * property bags, and returns plain strings to compare. The fixture clears the stored settings
 * before each test and removes the built-in member after it, so the tests do not see each other's
 * members.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DShow.h"
#include "TestEnv.h"

namespace {

// The tests compare exact member counts, so this category must hold nothing except what they add
// themselves.
const CLSID CLSID_TestCategory = {0x7A1D0C10, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x10}};
// Nothing in these tests registers a member here, which the S_FALSE check depends on.
const CLSID CLSID_EmptyCategory = {0x7A1D0C11, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x11}};
const CLSID CLSID_BuiltIn = {0x7A1D0C12, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x12}};
const CLSID CLSID_Registered = {0x7A1D0C13, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x13}};

// Grows over the whole run and is not reset between tests, so a test compares it with a value
// taken just before.
int g_made = 0;
HRESULT MakeBuiltIn(REFIID iid, void** out) {
  g_made++;
  // Any object will do: the graph is a creatable one.
  return CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, iid, out);
}

// A string stays empty when its property could not be read, so a failed read shows up as a
// mismatch in the comparison.
struct Member {
  std::string name;
  std::string clsid;
};

// Returns the members in the order of enumeration and puts the result of CreateClassEnumerator in
// *result, which stays untouched if the device enumerator could not be created.
std::vector<Member> List(REFCLSID category, HRESULT* result) {
  std::vector<Member> out;
  ICreateDevEnum* devs = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum, (void**)&devs),
            S_OK);
  // EXPECT_EQ records a failure but carries on, so the null pointer has to be caught here.
  if (!devs) return out;
  IEnumMoniker* e = nullptr;
  *result = devs->CreateClassEnumerator(category, &e, 0);
  devs->Release();
  // A category without members gives S_FALSE and no enumerator, which ends here as an empty list.
  if (!e) return out;
  IMoniker* m = nullptr;
  ULONG got = 0;
  while (e->Next(1, &m, &got) == S_OK) {
    IPropertyBag* bag = nullptr;
    Member member;
    if (SUCCEEDED(m->BindToStorage(nullptr, nullptr, IID_IPropertyBag, (void**)&bag))) {
      VARIANT v;
      VariantInit(&v);
      if (SUCCEEDED(bag->Read(u"FriendlyName", &v, nullptr))) member.name = BstrToAnsi(v.bstrVal);
      // Frees the name before v is used for the class id. After a failed read v is still empty,
      // and clearing that does no harm.
      VariantClear(&v);
      if (SUCCEEDED(bag->Read(u"CLSID", &v, nullptr))) member.clsid = BstrToAnsi(v.bstrVal);
      VariantClear(&v);
      bag->Release();
    }
    out.push_back(member);
    m->Release();
  }
  e->Release();
  return out;
}

class DeviceEnum : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    // Both registering tests add the same pair of ids, and without this the member would still be
    // there for the next test. It also runs after tests that registered nothing, so the result is
    // not checked.
    AMUnregisterBuiltInFilter(CLSID_TestCategory, CLSID_BuiltIn);
    CoUninitialize();
  }
};

TEST_F(DeviceEnum, ListsBuiltInThenRegisteredMembersOfACategory) {
  HRESULT hr = S_OK;
  EXPECT_TRUE(List(CLSID_EmptyCategory, &hr).empty());
  EXPECT_EQ(hr, S_FALSE);

  ASSERT_EQ(AMRegisterBuiltInFilter(CLSID_TestCategory, CLSID_BuiltIn, "Built-in encoder", &MakeBuiltIn), S_OK);
  IFilterMapper2* mapper = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, (void**)&mapper),
            S_OK);
  REGFILTER2 rf = {2, MERIT_NORMAL, 0, nullptr};
  ASSERT_EQ(mapper->RegisterFilter(CLSID_Registered, u"Registered filter", nullptr, &CLSID_TestCategory, nullptr, &rf),
            S_OK);
  std::vector<Member> list = List(CLSID_TestCategory, &hr);
  EXPECT_EQ(hr, S_OK);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Built-in encoder");
  EXPECT_EQ(list[0].clsid, GuidToString(CLSID_BuiltIn));
  EXPECT_EQ(list[1].name, "Registered filter");
  EXPECT_EQ(list[1].clsid, GuidToString(CLSID_Registered));

  // Removing the mapper's registration must leave the built-in member alone, so the count goes
  // from 2 to 1.
  ASSERT_EQ(mapper->UnregisterFilter(&CLSID_TestCategory, nullptr, CLSID_Registered), S_OK);
  mapper->Release();
  EXPECT_EQ(List(CLSID_TestCategory, &hr).size(), 1u);
}

TEST_F(DeviceEnum, AMonikerBindsToItsObject) {
  ASSERT_EQ(AMRegisterBuiltInFilter(CLSID_TestCategory, CLSID_BuiltIn, "Built-in encoder", &MakeBuiltIn), S_OK);
  ICreateDevEnum* devs = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum, (void**)&devs),
            S_OK);
  IEnumMoniker* e = nullptr;
  ASSERT_EQ(devs->CreateClassEnumerator(CLSID_TestCategory, &e, 0), S_OK);
  IMoniker* m = nullptr;
  ASSERT_EQ(e->Next(1, &m, nullptr), S_OK);
  int before = g_made;
  IGraphBuilder* obj = nullptr;
  // MakeBuiltIn hands out a filter graph, which is why the object can be asked for IGraphBuilder.
  // The counter going up by one shows that binding went through the registered function.
  ASSERT_EQ(m->BindToObject(nullptr, nullptr, IID_IGraphBuilder, (void**)&obj), S_OK);
  EXPECT_EQ(g_made, before + 1);
  obj->Release();
  m->Release();
  e->Release();
  devs->Release();
}

TEST_F(DeviceEnum, TheLayersClassesAreCreatableAndAnswerTheirInterfaces) {
  struct Case {
    const CLSID* clsid;
    const IID* iid;
  } cases[] = {
      {&CLSID_FilterGraph, &IID_IMediaControl}, {&CLSID_FilterGraph, &IID_IMediaEventEx},
      {&CLSID_FilterGraph, &IID_IMediaSeeking}, {&CLSID_FilterGraph, &IID_IMediaFilter},
      {&CLSID_MemoryAllocator, &IID_IMemAllocator}, {&CLSID_SystemClock, &IID_IReferenceClock},
  };
  for (const Case& c : cases) {
    IUnknown* u = nullptr;
    EXPECT_EQ(CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, *c.iid, (void**)&u), S_OK)
        << GuidToString(*c.iid);
    if (u) u->Release();
  }
  // The counterpart of the cases above: a class that exists, asked for an interface it does not
  // have, must fail and leave no pointer behind.
  IUnknown* none = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator, (void**)&none),
            E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
