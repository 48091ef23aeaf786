// The library itself, loaded by name: its registration, class objects and
// unloading; and Beatwright on a track's chain in the engine.
#include <gtest/gtest.h>

#include <string>

#include "BeatwrightTestSupport.h"
#include "SeqMidiPlugInManager.h"
#include "MidiPlugInTestSupport.h"
#include "com/CClassFactory.h"
#include "com/ObjBase.h"
#include "com/OleCtl.h"
#include "win32/Guid.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"

namespace {

bool KeyExists(HKEY root, const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

std::string DefaultValue(HKEY root, const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<none>";
  char buf[1024] = {};
  DWORD size = sizeof buf, type = 0;
  const LONG rc = RegQueryValueEx(h, nullptr, nullptr, &type, (BYTE*)buf, &size);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS ? std::string(buf) : "<none>";
}

// kPlugIn and kPage are paths under HKEY_CLASSES_ROOT, while kFilter lies under
// HKEY_LOCAL_MACHINE.
const std::string kPlugIn = "CLSID\\" + GuidToString(CLSID_Thumpwell);
const std::string kPage = "CLSID\\" + GuidToString(CLSID_ThumpwellPropPage);
const std::string kFilter = std::string(MIDI_FILTERS_KEY) + "\\" + GuidToString(CLSID_Thumpwell);

class BeatwrightLibrary : public ::testing::Test {
 protected:
  // COM is initialised before the library registers and closed after it unregisters. When an
  // assertion here fails, the test body is skipped but TearDown still runs.
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(CoRegisterServerLibrary("Beatwright", FALSE), S_OK);
  }
  void TearDown() override {
    // The second argument TRUE unregisters. The result is not checked, as a test may already have
    // removed the keys itself.
    CoRegisterServerLibrary("Beatwright", TRUE);
    CoUninitialize();
  }
};

}  // namespace

TEST_F(BeatwrightLibrary, RegistersItsSixKeysAndRemovesThemAgain) {
  // The same path is expected for both classes and, with an icon index added, for the file type.
  const std::string module = GetLibraryFolder() + "/libBeatwright.so";
  EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, kPlugIn), "Tarvelin FX Beatwright");
  EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, kPlugIn + "\\InprocServer32"), module);
  EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, kPage), "Tarvelin FX Beatwright Property Page");
  EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, kPage + "\\InprocServer32"), module);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kFilter));
  EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, ".bwx"), "Beatwright");
  EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, "Beatwright"), "Beatwright Song");
  EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, "Beatwright\\DefaultIcon"), module + ",-1");
  EXPECT_TRUE(seq::CMidiPlugInManager::IsListed(CLSID_Thumpwell)) << "the host lists it";
  char name[128] = {};
  EXPECT_TRUE(seq::CMidiPlugInManager::GetName(CLSID_Thumpwell, name, sizeof name));
  EXPECT_STREQ(name, "Tarvelin FX Beatwright");

  ASSERT_EQ(CoRegisterServerLibrary("Beatwright", TRUE), S_OK);
  for (const std::string& k : {kPlugIn, kPage, std::string(".bwx"), std::string("Beatwright"),
                               std::string("Beatwright\\DefaultIcon")})
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, k)) << k;
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kFilter));
}

// Calls the library's exported functions directly, so that the test alone decides which objects
// and locks exist each time it asks whether the library can unload.
TEST_F(BeatwrightLibrary, ClassObjectsAndUnloading) {
  HINSTANCE lib = CoLoadLibrary("Beatwright", FALSE);
  ASSERT_NE(lib, nullptr);
  auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(lib, "DllCanUnloadNow"));
  auto getClass = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(GetProcAddress(lib, "DllGetClassObject"));
  ASSERT_TRUE(canUnload && getClass);
  EXPECT_EQ(canUnload(), S_OK);

  IClassFactory* f = nullptr;
  ASSERT_EQ(getClass(CLSID_Thumpwell, IID_IClassFactory, (void**)&f), S_OK);
  IUnknown* outer = f;
  IUnknown* made = nullptr;
  // With an outer object COM allows only IID_IUnknown to be asked for, so the refusal is about
  // aggregation and not about the interface. Any non-null outer serves, and the factory is at
  // hand.
  EXPECT_EQ(f->CreateInstance(outer, IID_IUnknown, (void**)&made), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(made, nullptr);
  IMfxEventFilter* plugIn = nullptr;
  ASSERT_EQ(f->CreateInstance(nullptr, IID_IMfxEventFilter, (void**)&plugIn), S_OK);
  EXPECT_EQ(canUnload(), S_FALSE) << "a live plug-in";
  plugIn->Release();
  // The factory f is still held here, so a reference to the class object does not count as use;
  // plug-ins and server locks do.
  EXPECT_EQ(canUnload(), S_OK);
  ASSERT_EQ(f->LockServer(TRUE), S_OK);
  EXPECT_EQ(canUnload(), S_FALSE) << "a lock";
  ASSERT_EQ(f->LockServer(FALSE), S_OK);
  EXPECT_EQ(canUnload(), S_OK);
  f->Release();

  // An open page does not keep the library.
  IClassFactory* pf = nullptr;
  ASSERT_EQ(getClass(CLSID_ThumpwellPropPage, IID_IClassFactory, (void**)&pf), S_OK);
  IPropertyPage* page = nullptr;
  ASSERT_EQ(pf->CreateInstance(nullptr, IID_IPropertyPage, (void**)&page), S_OK);
  EXPECT_EQ(canUnload(), S_OK);
  // Since the page is not counted, it must be released before CoFreeLibrary: its code lives in the
  // library.
  page->Release();
  pf->Release();
  IUnknown* none = nullptr;
  // An interface id stands in as a class the library does not serve.
  EXPECT_EQ(getClass(IID_IUnknown, IID_IClassFactory, (void**)&none), CLASS_E_CLASSNOTAVAILABLE);
  CoFreeLibrary(lib);
}

TEST_F(BeatwrightLibrary, ThePlugInAnswersItsInterfacesAndNamesItsPage) {
  IUnknown* unk = nullptr;
  // Goes through the registration made in SetUp, not through a factory fetched by hand.
  ASSERT_EQ(CoCreateInstance(CLSID_Thumpwell, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&unk), S_OK);
  IPersistStream* ps = nullptr;
  ASSERT_EQ(unk->QueryInterface(IID_IPersistStream, (void**)&ps), S_OK);
  CLSID id{};
  EXPECT_EQ(ps->GetClassID(&id), S_OK);
  EXPECT_EQ(id, CLSID_Thumpwell);
  EXPECT_EQ(ps->IsDirty(), S_FALSE);
  ps->Release();
  ISpecifyPropertyPages* sp = nullptr;
  ASSERT_EQ(unk->QueryInterface(IID_ISpecifyPropertyPages, (void**)&sp), S_OK);
  CAUUID pages{};
  ASSERT_EQ(sp->GetPages(&pages), S_OK);
  // The count is asserted before the first element is read. The array is the caller's to free,
  // with CoTaskMemFree.
  ASSERT_EQ(pages.cElems, 1u);
  EXPECT_EQ(pages.pElems[0], CLSID_ThumpwellPropPage);
  CoTaskMemFree(pages.pElems);
  sp->Release();
  // Starts non-null so that the check below proves a refused QueryInterface clears the pointer.
  void* other = &id;
  EXPECT_EQ(unk->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  unk->Release();
}

// --- in the engine ---

// The plug-in class served by this program's own copy of the code (asked
// before the registry), listed as the library registers it: the test holds
// the object the chain makes.
class BeatwrightInTheEngine : public mfxtest::PlugInTest {
 protected:
  void SetUp() override {
    PlugInTest::SetUp();
    ASSERT_EQ(CoRegisterServerLibrary("Beatwright", FALSE), S_OK);
    ASSERT_EQ(CoRegisterClassObject(CLSID_Thumpwell, &m_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie),
              S_OK);
  }
  void TearDown() override {
    // Revoked while m_factory still exists, since the registration refers to it.
    CoRevokeClassObject(m_cookie);
    CoRegisterServerLibrary("Beatwright", TRUE);
    PlugInTest::TearDown();
  }
  // QueryInterface takes the caller's reference and Release drops the one from creation, so the
  // object lives on with the caller, or is destroyed at once when the interface is refused.
  static HRESULT Make(IUnknown*, REFIID iid, void** out) {
    auto* t = new CThumpwell;
    const HRESULT hr = t->QueryInterface(iid, out);
    t->Release();
    return hr;
  }
  // Declared before m_factory, which holds its address, so that it is set up first and destroyed
  // last.
  volatile LONG m_locks = 0;
  CClassFactory m_factory{CLSID_Thumpwell, &Make, &m_locks};
  DWORD m_cookie = 0;
};

TEST_F(BeatwrightInTheEngine, ASongOfPatternsPlaysBesideTheTracksOwnNotes) {
  FM_NEED(bwtest::HaveMido(), "python3-mido");
  const std::string folder = fmtest::MakeTempDir("styles");
  // The test never hands the folder to the plug-in directly; LoadStyle finds Kit.mid through this
  // stored path.
  ASSERT_TRUE(thumpwell::WriteContentPath(folder));
  // The song plays at 120 ticks per quarter; the style is at 480: a
  // measure of 4/4 with 36 at its start and 38 half-way.
  ASSERT_TRUE(bwtest::MakeSmf(folder + "/Kit.mid", 480, "[('marker',0,'Beat')],[('note',0,36,9,60),('note',960,38,9,60)]"));
  CTrack* t = Track(0, 0);
  CStream* clip = Clip(t);
  playtest::Add(clip, playtest::Note(60, 0, 64, 100, 30));
  playtest::Add(clip, playtest::Note(470, 0, 65, 100, 5));   // the song lasts a measure
  IFxChain* chain = Chain(0);
  ASSERT_NE(chain, nullptr);
  ASSERT_TRUE(chain->Insert(0, CLSID_Thumpwell));
  IUnknown* unk = nullptr;
  ASSERT_TRUE(chain->GetAt(0, &unk));
  IMfxEventFilter* filter = nullptr;
  ASSERT_EQ(unk->QueryInterface(IID_IMfxEventFilter, (void**)&filter), S_OK);
  unk->Release();
  // The cast is unchecked and holds only because the fixture's factory made the object from this
  // program's class.
  auto* bw = static_cast<CThumpwell*>(filter);   // this program's own class
  filter->Release();                              // the chain holds it
  ASSERT_TRUE(bw->LoadStyle("Kit"));
  // LoadStyle also returns TRUE when the file cannot be opened, so this search is the real proof
  // of loading. "Silence" leads the style, which puts Beat at index 1.
  const int beat = bw->FindPattern("Kit", "Beat");
  ASSERT_GE(beat, 0);
  // Append copies the pattern to tick 0 of the empty song. Loading has already rescaled it: the 38
  // at tick 960 now stands at 960 * 120 / 480 = 240, two quarters in.
  bw->Append(bw->GetPatterns()[(size_t)beat]);
  bw->SetSongMode(true);
  ASSERT_TRUE(Start());
  // Long enough to pass the 38 at 1000 ms, and stopped before the measure ends at 2000 ms.
  Run(1300);
  SeqStopPlay(FALSE);
  // A measure is 480 song ticks, 2 s at 120 BPM: 36 at 0, 38 at 1000 ms,
  // the track's own 64 at 250 ms.
  std::vector<std::pair<DWORD, int>> ons;
  // The key is the second byte of the packed MIDI message, above the status byte.
  for (const playtest::Msg& m : Captured())
    if (playtest::IsOn(m.msg)) ons.emplace_back(m.ms, (int)((m.msg >> 8) & 0x7F));
  auto at = [&](int key) {
    std::vector<DWORD> out;
    for (auto& [ms, k] : ons)
      if (k == key) out.push_back(ms);
    return out;
  };
  const std::vector<DWORD> kick = at(36), snare = at(38), own = at(64);
  // Exactly one note-on for each key: a missing one would make the reads below invalid, and a
  // second would mean a note played twice.
  ASSERT_EQ(kick.size(), 1u);
  ASSERT_EQ(snare.size(), 1u);
  ASSERT_EQ(own.size(), 1u);
  // The 30 ms tolerance leaves room for timing jitter, yet is far smaller than the 250 ms between
  // the nearest notes.
  EXPECT_NEAR((double)kick[0], 0, 30);
  EXPECT_NEAR((double)snare[0], 1000, 30);
  EXPECT_NEAR((double)own[0], 250, 30);
}
