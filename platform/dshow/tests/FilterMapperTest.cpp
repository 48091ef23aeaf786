// The older filter mapper's search of the registrations: by merit and by
// the media types of the registered pins, highest merit first, the names
// and class ids in task memory; no filter created to see its pins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DShow.h"
#include "TestEnv.h"
#include "win32/Win32Registry.h"

namespace {

// The number goes into the first field, so Clsid(2) begins with 0x7B2E0002. Keep n below 0x1000,
// since that value would give CLSID_OtherCategory.
CLSID Clsid(int n) { return CLSID{0x7B2E0000u + (unsigned)n, 0x22BB, 0x4C3D, {0x90, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87}}; }
const CLSID CLSID_OtherCategory = {0x7B2E1000, 0x22BB, 0x4C3D, {0x90, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87}};

// A class factory that counts the objects asked of it.
class CCountingFactory : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = iid == IID_IUnknown || iid == IID_IClassFactory ? static_cast<IClassFactory*>(this) : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  // The factory is a local variable of the test, so the counts are fixed and nothing is ever
  // deleted through Release.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // Counts the attempt and then fails, so a search that tries to create a filter is noticed even
  // though it gets no object.
  HRESULT CreateInstance(IUnknown*, REFIID, void** out) override {
    made++;
    if (out) *out = nullptr;
    return E_FAIL;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
  int made = 0;
};

struct Found {
  CLSID clsid;
  std::string name;
};

// Registers filters through the newer mapper, m_reg, and searches them through the older one,
// m_search, so every search also checks that both use the same registrations.
class FilterMapperSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, (void**)&m_reg),
              S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper, (void**)&m_search),
              S_OK);
  }
  void TearDown() override {
    if (m_search) m_search->Release();
    if (m_reg) m_reg->Release();
    CoUninitialize();
  }
  // Pins: "i" an input, "r" a rendering input, "o" an output, each of the
  // major type given beside it (GUID_NULL: any).
  void Register(int n, const std::string& name, DWORD merit, const std::vector<std::pair<char, const GUID*>>& pins,
                const CLSID* category = &CLSID_LegacyAmFilterCategory) {
    std::vector<REGPINTYPES> types;
    // rp keeps pointers into types. Without the reserve, a push_back could move the storage and
    // leave the earlier pins pointing at freed memory.
    types.reserve(pins.size());
    std::vector<REGFILTERPINS> rp;
    for (const auto& [kind, major] : pins) {
      types.push_back({major, &GUID_NULL});
      // A plain input is the pin that is neither rendering nor output. Each pin gets exactly one
      // type, the one just pushed.
      rp.push_back({u"Pin", kind == 'r', kind == 'o', FALSE, FALSE, nullptr, nullptr, 1, &types.back()});
    }
    // Widens character by character, which is right for the ASCII names used here.
    const std::u16string w(name.begin(), name.end());
    REGFILTER2 rf{1, merit, (ULONG)rp.size(), rp.empty() ? nullptr : rp.data()};
    ASSERT_EQ(m_reg->RegisterFilter(Clsid(n), w.c_str(), nullptr, category, nullptr, &rf), S_OK);
  }
  // Runs one search and returns all matches in the order given. Subtypes are left open, so only
  // merit, major types and the pin flags select.
  std::vector<Found> Search(DWORD merit, BOOL in, const GUID& inMajor, BOOL render, BOOL out, const GUID& outMajor) {
    std::vector<Found> found;
    IEnumRegFilters* e = nullptr;
    EXPECT_EQ(m_search->EnumMatchingFilters(&e, merit, in, inMajor, GUID_NULL, render, out, outMajor, GUID_NULL), S_OK);
    if (!e) return found;
    REGFILTER* got[2];
    ULONG n = 0;
    HRESULT hr = S_OK;
    // Fetches two at a time. Next returns S_FALSE for a short batch that may still hold an entry,
    // so the entries are handled before the result is tested. Three matches come as 2 with S_OK,
    // then 1 with S_FALSE.
    do {
      hr = e->Next(2, got, &n);
      for (ULONG i = 0; i < n; i++) {
        std::string name;
        for (const WCHAR* c = got[i]->Name; *c; c++) name += (char)*c;
        found.push_back({got[i]->Clsid, name});
        // The name is read through the entry, so it is copied before the entry is freed.
        CoTaskMemFree(got[i]);
      }
    } while (hr == S_OK);
    EXPECT_EQ(hr, S_FALSE);
    e->Release();
    return found;
  }
  static std::vector<std::string> Names(const std::vector<Found>& f) {
    std::vector<std::string> n;
    for (const Found& x : f) n.push_back(x.name);
    return n;
  }

  IFilterMapper2* m_reg = nullptr;
  IFilterMapper* m_search = nullptr;
};

// Each case is one search over the same six registrations. "Elsewhere" would fit several of them,
// but lies in another category and must not appear.
TEST_F(FilterMapperSearch, MatchesMeritAndRegisteredPinsHighestMeritFirst) {
  Register(1, "Audio effect", MERIT_NORMAL, {{'i', &MEDIATYPE_Audio}, {'o', &MEDIATYPE_Audio}});
  Register(2, "Audio renderer", MERIT_PREFERRED, {{'r', &MEDIATYPE_Audio}});
  Register(3, "Video effect", MERIT_NORMAL, {{'i', &MEDIATYPE_Video}, {'o', &MEDIATYPE_Video}});
  // An input of any type: it is found when audio is asked for, but in "video in and out" its audio
  // output rules it out.
  Register(4, "Any to audio", MERIT_UNLIKELY, {{'i', &GUID_NULL}, {'o', &MEDIATYPE_Audio}});
  // Found only when the search asks for no pin at all. Its high merit does not help it in "merit
  // at least normal", which also wants an input.
  Register(5, "No pins", MERIT_PREFERRED, {});
  Register(6, "Elsewhere", MERIT_PREFERRED, {{'i', &MEDIATYPE_Audio}, {'o', &MEDIATYPE_Audio}}, &CLSID_OtherCategory);
  using V = std::vector<std::string>;
  struct {
    const char* what;
    DWORD merit;
    BOOL in;
    const GUID* inMajor;
    BOOL render;
    BOOL out;
    const GUID* outMajor;
    V names;
  } cases[] = {
      {"audio in and out", 0, TRUE, &MEDIATYPE_Audio, FALSE, TRUE, &MEDIATYPE_Audio, V{"Audio effect", "Any to audio"}},
      {"renders audio", 0, TRUE, &MEDIATYPE_Audio, TRUE, FALSE, &GUID_NULL, V{"Audio renderer"}},
      {"takes audio", 0, TRUE, &MEDIATYPE_Audio, FALSE, FALSE, &GUID_NULL,
       V{"Audio renderer", "Audio effect", "Any to audio"}},
      {"video in and out", 0, TRUE, &MEDIATYPE_Video, FALSE, TRUE, &MEDIATYPE_Video, V{"Video effect"}},
      {"any output", 0, FALSE, &GUID_NULL, FALSE, TRUE, &GUID_NULL, V{"Audio effect", "Video effect", "Any to audio"}},
      {"merit at least normal", MERIT_NORMAL, TRUE, &GUID_NULL, FALSE, FALSE, &GUID_NULL,
       V{"Audio renderer", "Audio effect", "Video effect"}},
      {"everything", 0, FALSE, &GUID_NULL, FALSE, FALSE, &GUID_NULL,
       V{"Audio renderer", "No pins", "Audio effect", "Video effect", "Any to audio"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Names(Search(c.merit, c.in, *c.inMajor, c.render, c.out, *c.outMajor)), c.names) << c.what;
  std::vector<Found> f = Search(0, TRUE, MEDIATYPE_Audio, TRUE, FALSE, GUID_NULL);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].clsid, Clsid(2));
  // Registered again without pins, a filter has none.
  Register(2, "Audio renderer", MERIT_PREFERRED, {});
  // The second registration replaces the first one's pins, so the renderer no longer matches a
  // search for a rendering input.
  EXPECT_TRUE(Search(0, TRUE, MEDIATYPE_Audio, TRUE, FALSE, GUID_NULL).empty());
}

TEST_F(FilterMapperSearch, CreatesNoFilterAndADamagedPinRecordMatchesNoPin) {
  Register(1, "Audio effect", MERIT_NORMAL, {{'i', &MEDIATYPE_Audio}, {'o', &MEDIATYPE_Audio}});
  Register(2, "Damaged", MERIT_NORMAL, {{'i', &MEDIATYPE_Audio}, {'o', &MEDIATYPE_Audio}});
  // The place where the mapper keeps the second filter's data, so that its pin record can be
  // overwritten behind the mapper's back.
  const std::string key =
      "CLSID\\" + GuidToString(CLSID_LegacyAmFilterCategory) + "\\Instance\\" + GuidToString(Clsid(2));
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_SET_VALUE, &h), ERROR_SUCCESS);
  const BYTE cut[] = {1, 0, 0, 0, 9, 0, 0, 0, 1};   // nine pins announced, none there
  ASSERT_EQ(RegSetValueEx(h, "FilterData", 0, REG_BINARY, cut, sizeof cut), ERROR_SUCCESS);
  RegCloseKey(h);
  // Registered for both class ids before the searches, so any attempt to create either filter
  // would reach it and be counted.
  CCountingFactory factory;
  DWORD cookies[2] = {};
  for (int n : {1, 2})
    ASSERT_EQ(CoRegisterClassObject(Clsid(n), &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookies[n - 1]), S_OK);
  // The damaged record must count as a filter without pins: it drops out of a search by pins, but
  // stays in the one below that asks for none.
  EXPECT_EQ(Names(Search(0, TRUE, MEDIATYPE_Audio, FALSE, TRUE, MEDIATYPE_Audio)), std::vector<std::string>{"Audio effect"});
  EXPECT_EQ(Names(Search(0, FALSE, GUID_NULL, FALSE, FALSE, GUID_NULL)),
            (std::vector<std::string>{"Audio effect", "Damaged"}));
  // Revoked before factory goes out of scope, so no registration is left pointing at a dead
  // object.
  for (DWORD c : cookies) CoRevokeClassObject(c);
  EXPECT_EQ(factory.made, 0) << "a filter was created to see its pins";
}

TEST_F(FilterMapperSearch, TheEnumeratorSkipsResetsAndClones) {
  for (int n = 1; n <= 3; n++)
    Register(n, "Effect " + std::to_string(n), MERIT_NORMAL, {{'i', &MEDIATYPE_Audio}, {'o', &MEDIATYPE_Audio}});
  IEnumRegFilters* e = nullptr;
  ASSERT_EQ(m_search->EnumMatchingFilters(&e, 0, TRUE, MEDIATYPE_Audio, GUID_NULL, FALSE, TRUE, MEDIATYPE_Audio,
                                          GUID_NULL),
            S_OK);
  REGFILTER* got[4] = {};
  ULONG n = 0;
  // The refused call must not move the position, or the counts that follow would be wrong.
  EXPECT_EQ(e->Next(2, got, nullptr), E_POINTER) << "more than one needs the count";
  EXPECT_EQ(e->Skip(1), S_OK);
  IEnumRegFilters* copy = nullptr;
  // Cloned after skipping one, so the copy stands at the second of three. Reading the original to
  // its end must not move the copy.
  ASSERT_EQ(e->Clone(&copy), S_OK);
  // Four are asked for and two are left, so the result is S_FALSE with a count of 2, and those two
  // still have to be freed.
  EXPECT_EQ(e->Next(4, got, &n), S_FALSE);
  ASSERT_EQ(n, 2u);
  for (ULONG i = 0; i < n; i++) CoTaskMemFree(got[i]);
  EXPECT_EQ(copy->Next(1, got, nullptr), S_OK) << "the copy goes on from where the original was";
  CoTaskMemFree(got[0]);
  EXPECT_EQ(e->Skip(5), S_FALSE);
  EXPECT_EQ(e->Reset(), S_OK);
  // Asking for exactly the three that exist is a full batch, so the result is S_OK although the
  // list is now used up.
  EXPECT_EQ(e->Next(3, got, &n), S_OK);
  EXPECT_EQ(n, 3u);
  for (ULONG i = 0; i < n; i++) CoTaskMemFree(got[i]);
  copy->Release();
  e->Release();
  EXPECT_EQ(m_search->EnumMatchingFilters(nullptr, 0, FALSE, GUID_NULL, GUID_NULL, FALSE, FALSE, GUID_NULL, GUID_NULL),
            E_POINTER);
}

TEST_F(FilterMapperSearch, TheOlderRegistrationBuildsPinsByNameInTheSameStore) {
  const CLSID id = Clsid(40);
  // The order is filter, then pin, then the pin's type. A pin for a filter that is not registered
  // yet is refused.
  EXPECT_EQ(m_search->RegisterPin(id, u"In", FALSE, FALSE, FALSE, FALSE, GUID_NULL, nullptr), VFW_E_NOT_FOUND);
  ASSERT_EQ(m_search->RegisterFilter(id, u"Older", MERIT_DO_NOT_USE), S_OK);
  ASSERT_EQ(m_search->RegisterPin(id, u"In", FALSE, FALSE, FALSE, FALSE, GUID_NULL, nullptr), S_OK);
  ASSERT_EQ(m_search->RegisterPin(id, u"Out", FALSE, TRUE, FALSE, FALSE, GUID_NULL, nullptr), S_OK);
  ASSERT_EQ(m_search->RegisterPinType(id, u"In", MEDIATYPE_Audio, GUID_NULL), S_OK);
  // No pin was registered under this name, and a type does not create one.
  EXPECT_EQ(m_search->RegisterPinType(id, u"Side", MEDIATYPE_Audio, GUID_NULL), VFW_E_NOT_FOUND);
  EXPECT_TRUE(Search(0, TRUE, MEDIATYPE_Audio, FALSE, TRUE, MEDIATYPE_Audio).empty()) << "the output has no type yet";
  ASSERT_EQ(m_search->RegisterPinType(id, u"Out", MEDIATYPE_Audio, GUID_NULL), S_OK);
  EXPECT_EQ(Names(Search(0, TRUE, MEDIATYPE_Audio, FALSE, TRUE, MEDIATYPE_Audio)), std::vector<std::string>{"Older"});
  // The filter's merit lies below MERIT_NORMAL, so it is found with a limit of 0 but not with this
  // one.
  EXPECT_TRUE(Search(MERIT_NORMAL, TRUE, MEDIATYPE_Audio, FALSE, TRUE, MEDIATYPE_Audio).empty());
  // Registering the filter again starts its pins afresh.
  ASSERT_EQ(m_search->RegisterFilter(id, u"Older", MERIT_DO_NOT_USE), S_OK);
  // The filter is registered again, but its earlier pins and types are gone, so even a search by
  // input alone finds nothing.
  EXPECT_TRUE(Search(0, TRUE, MEDIATYPE_Audio, FALSE, FALSE, GUID_NULL).empty());
  EXPECT_EQ(m_search->UnregisterFilter(id), S_OK);
  // A second removal reports that there was nothing to remove.
  EXPECT_EQ(m_search->UnregisterFilter(id), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

}  // namespace
