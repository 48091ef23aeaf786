// The user presets of a host's list: a large preset goes to a file that its
// value names, small ones are values of their own; a preset whose file is
// empty or missing loads nothing; Delete takes the file with the value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CPlugInPresets.h"
#include "CRegKey.h"
#include "IMfxEventFilter.h"
#include "dshow/DShow.h"
#include "dshow/StaticFilterPreset.h"
#include "win32/Win32Beep.h"
#include "testsupport/TestEnv.h"
#include "win32/Win32Registry.h"

namespace {

// An object whose state is a block of bytes.
class CBlockState : public IPersistStream {
 public:
  // Answers no interface at all, so code that holds this object can use it only through the
  // IPersistStream pointer it was given.
  STDMETHOD(QueryInterface)(REFIID, void** out) override { return *out = nullptr, E_NOINTERFACE; }
  // The count is a constant because the object is a plain member of a fixture or of another
  // object; releasing it deletes nothing.
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(GetClassID)(CLSID*) override { return E_FAIL; }
  STDMETHOD(IsDirty)() override { return S_OK; }
  // Reads 512 bytes at a time until a read comes back short. A state of 3000 bytes takes five full
  // reads and one of 440; one of exactly 1024 takes two full reads and a third that gets 0 bytes.
  // The call is counted before the first read, so an attempt that fails shows up in loads too.
  STDMETHOD(Load)(IStream* s) override {
    loads++;
    std::vector<BYTE> got;
    BYTE buf[512];
    ULONG n = 0;
    do {
      if (FAILED(s->Read(buf, sizeof buf, &n))) return E_FAIL;
      got.insert(got.end(), buf, buf + n);
    } while (n == sizeof buf);
    // Replaced only once the whole stream is read, so a failed read leaves the earlier state in
    // place.
    state = got;
    return S_OK;
  }
  STDMETHOD(Save)(IStream* s, BOOL) override {
    ULONG n = 0;
    return s->Write(state.data(), (ULONG)state.size(), &n);
  }
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) override { return size->QuadPart = state.size(), S_OK; }
  std::vector<BYTE> state;
  // Tells a preset that was refused before Load from one that was loaded and happened to give the
  // same bytes.
  int loads = 0;
};

const GUID kId = {0x1b2c3d4e, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// Holds a real combo box and one CPlugInPresets over it. The tests act as a user would, by typing
// a name or selecting a row, then call Save, Apply or Delete and look at the list, the registry
// and the state object.
class PlugInPresetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The remembered choice outlives the CPlugInPresets object that made it, so one left by an
    // earlier test could otherwise be applied here.
    CPlugInPresets::ForgetAllSelections();
    ASSERT_TRUE(m_host.CreateEx(0, "PresetHost", "host", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr));
    // The drop-down style has an edit field, which Save and Delete take the name from; the sort
    // style puts the names in order, and the position checks rely on that.
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(0, 0, 200, 20), &m_host, 1448));
    // The last argument, the plug-in object itself, is null here, so the list has user presets
    // only; FactoryPresetsTest passes one.
    m_presets = std::make_unique<CPlugInPresets>(&m_list, kId, nullptr, &m_state, nullptr);
    m_presets->FindRemembered();
  }
  void TearDown() override {
    // The presets object was given a pointer to the list, so it goes while the list's window still
    // exists.
    m_presets.reset();
    m_host.DestroyWindow();
  }
  // Gives n bytes that differ from place to place, each 7 more than the last and wrapping at 256:
  // Block(5, 3) is 3, 10, 17, 24, 31. A cut or reordered copy then does not compare equal.
  std::vector<BYTE> Block(size_t n, BYTE seed) {
    std::vector<BYTE> b(n);
    for (size_t i = 0; i < n; i++) b[i] = (BYTE)(seed + i * 7);
    return b;
  }
  // Save has no parameters: the name comes from the list's edit field and the bytes from m_state,
  // so both are set first. The result is passed on for the tests that expect a refusal.
  BOOL SaveAs(const char* name, const std::vector<BYTE>& bytes) {
    m_state.state = bytes;
    m_list.SetWindowText(name);
    return m_presets->Save();
  }
  // Setting the selection from code sends no CBN_SELCHANGE, so Apply is called by hand. The search
  // ignores case; a name that is not found gives -1, which clears the selection.
  void Choose(const char* name) {
    m_list.SetCurSel(m_list.FindStringExact(-1, name));
    m_presets->Apply();
  }
  CWnd m_host;
  CComboBox m_list;
  CBlockState m_state;
  std::unique_ptr<CPlugInPresets> m_presets;
};

TEST_F(PlugInPresetsTest, LargePresetsLiveInFilesSmallOnesInValues) {
  // One size on each side of the 1024 bytes at which a preset moves from a value to a file.
  const std::vector<BYTE> big = Block(3000, 1), small = Block(40, 9);
  ASSERT_TRUE(SaveAs("Big", big));
  ASSERT_TRUE(SaveAs("Small", small));
  std::unique_ptr<CRegKey> key(CPlugInPresets::NewAppKey(kId, FALSE));
  std::string path;
  key->GetStringCS("Big", "", path);
  EXPECT_EQ(path, CPlugInPresets::PresetFilePath(kId, "Big"));
  // The file holds the state's bytes alone, with no header around them.
  EXPECT_EQ(fmtest::ReadFile(path), std::string(big.begin(), big.end()));
  EXPECT_EQ(key->GetBinarySize("Small"), small.size());
  // A fresh list finds both, sorted, and loads each as it was saved.
  m_list.ResetContent();
  ASSERT_TRUE(m_presets->FillList(FALSE));
  ASSERT_EQ(m_list.GetCount(), 2);
  CString first;
  m_list.GetLBText(0, first);
  EXPECT_STREQ(first, "Big");
  // Emptied so that the bytes compared below can only have come from Load, not from the saving
  // above.
  m_state.state.clear();
  Choose("Big");
  EXPECT_EQ(m_state.state, big);
  Choose("Small");
  EXPECT_EQ(m_state.state, small);
  // The position counts from 0 in the sorted list: Big is 0, Small is 1.
  EXPECT_EQ(m_presets->GetRememberedPosition(), 1);
  // Delete takes the file too.
  m_list.SetWindowText("big");
  // The name typed is "big" and the preset is "Big": Delete matches without regard to case.
  ASSERT_TRUE(m_presets->Delete());
  EXPECT_EQ(m_list.GetCount(), 1);
  EXPECT_TRUE(fmtest::ReadFile(path).empty());
  // An empty read would also fit a file that was emptied but left behind; this shows that it is
  // gone.
  EXPECT_EQ(access(path.c_str(), F_OK), -1);
  key.reset(CPlugInPresets::NewAppKey(kId, FALSE));
  DWORD type = 0, size = 0;
  // With no data buffer the call only asks for type and size, so any result but ERROR_SUCCESS
  // means there is no such value.
  EXPECT_NE(RegQueryValueEx(key->GetHKey(), "Big", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  m_list.SetWindowText("Small");
  // This fixture's TearDown leaves the registry alone, so the test removes its last preset itself.
  EXPECT_TRUE(m_presets->Delete());
}

TEST_F(PlugInPresetsTest, APresetWhoseFileIsEmptyOrMissingLoadsNothing) {
  std::unique_ptr<CRegKey> key(CPlugInPresets::NewAppKey(kId, TRUE));
  const std::string empty = fmtest::MakeTempDir("preset") + "/empty";
  ASSERT_TRUE(fmtest::WriteFile(empty, ""));
  key->SetString("Empty", empty.c_str());
  key->SetString("Gone", (empty + "-missing").c_str());
  m_list.ResetContent();
  ASSERT_TRUE(m_presets->FillList(FALSE));
  // A known state set beforehand, so that the check below can show the refused presets left it
  // untouched.
  m_state.state = Block(5, 3);
  for (const char* name : {"Empty", "Gone"}) {
    SCOPED_TRACE(name);
    m_list.SetCurSel(m_list.FindStringExact(-1, name));
    EXPECT_FALSE(m_presets->Apply());
    EXPECT_EQ(m_state.loads, 0);
    EXPECT_EQ(m_state.state, Block(5, 3));
    // A refused choice is not remembered either, so a host opened later has nothing to apply from
    // it.
    EXPECT_EQ(m_presets->GetRememberedPosition(), -1);
  }
  RegDeleteValue(key->GetHKey(), "Empty");
  RegDeleteValue(key->GetHKey(), "Gone");
}

TEST_F(PlugInPresetsTest, NothingIsSavedWithoutANameOrState) {
  EXPECT_FALSE(SaveAs("", Block(5, 1)));
  EXPECT_FALSE(SaveAs("Nothing", {}));
  // A refused save adds no name to the list.
  EXPECT_EQ(m_list.GetCount(), 0);
  CPlugInPresets none(&m_list, kId, nullptr, nullptr, nullptr);
  EXPECT_FALSE(none.FillList(TRUE)) << "no persist interface, no list";
}

}  // namespace

namespace {

// An audio plug-in of the test: five factory presets of its own, its state
// a block of bytes, and the kind of object it answers as.
class CFactoryPlugIn : public IPersistStream, public IStaticFilterPreset {
 public:
  explicit CFactoryPlugIn(const IID& kind) : m_kind(kind) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    // Both bases bring their own IUnknown. The identity request goes through IPersistStream each
    // time, because COM requires the same IUnknown pointer for one object on every query.
    if (iid == IID_IPersistStream || iid == IID_IUnknown) return *out = static_cast<IPersistStream*>(this), S_OK;
    if (iid == IID_IStaticFilterPreset) return *out = static_cast<IStaticFilterPreset*>(this), S_OK;
    // Says only that the object is of this kind. The pointer is still the IPersistStream one, so
    // the answer may be tested but not used to call the methods of the kind's interface.
    if (iid == m_kind) return *out = static_cast<IPersistStream*>(this), S_OK;
    return *out = nullptr, E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(GetClassID)(CLSID*) override { return E_FAIL; }
  STDMETHOD(IsDirty)() override { return S_OK; }
  STDMETHOD(Load)(IStream* s) override { return m_block.Load(s); }
  STDMETHOD(Save)(IStream* s, BOOL b) override { return m_block.Save(s, b); }
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) override { return m_block.GetSizeMax(size); }
  HRESULT GetCount(int* count) override { return *count = 5, S_OK; }
  HRESULT GetName(int index, WCHAR* buffer, int) override {
    // Deliberately unsorted here, so a preset's index differs from its place in the sorted list:
    // Hall is index 3, yet stands at position 2 among the seven names of the first factory test.
    static const char* const kNames[] = {"Warm", "Bright", "Room", "Hall", "Plate"};
    if (index < 0 || index >= 5) return E_INVALIDARG;
    int i = 0;
    for (const char* p = kNames[index]; *p; ++p) buffer[i++] = (WCHAR)*p;
    buffer[i] = 0;
    return S_OK;
  }
  // Records the index and leaves m_block alone, so the tests can tell a factory choice (applied
  // grows) from a user one (loads grows).
  HRESULT Apply(int index) override {
    applied.push_back(index);
    return S_OK;
  }
  // A direct conversion to IUnknown would be ambiguous with two bases; this takes the same path as
  // QueryInterface.
  IUnknown* Unk() { return static_cast<IPersistStream*>(this); }
  CBlockState m_block;
  std::vector<int> applied;

 private:
  IID m_kind;
};

const GUID kPlugInId = {0x5a6b7c8d, 0x3333, 0x4444, {9, 8, 7, 6, 5, 4, 3, 2}};

class FactoryPresetsTest : public PlugInPresetsTest {
 protected:
  void SetUp() override {
    // The base creates the windows and forgets old selections first; its presets object is then
    // replaced by one that knows the plug-in.
    PlugInPresetsTest::SetUp();
    m_presets = std::make_unique<CPlugInPresets>(&m_list, kPlugInId, nullptr, &m_plugIn, m_plugIn.Unk());
    m_presets->FindRemembered();
    // The same key the list reads for an object of kind IID_IBaseFilter, so tests can plant
    // presets without going through Save.
    m_key.reset(CPlugInPresets::NewAudioKey(kPlugInId, TRUE));
  }
  void TearDown() override {
    // The handle is closed before the key is deleted by path. Values left behind would change the
    // list counts the next test expects.
    m_key.reset();
    // The plug-in's presets go with the test.
    RegDeleteKey(HKEY_CURRENT_USER, ("SOFTWARE\\Tarvelin Music Software\\ActiveMovie\\Presets\\" +
                                     CPlugInPresets::ClassIdName(kPlugInId)).c_str());
    PlugInPresetsTest::TearDown();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> v;
    for (int i = 0; i < m_list.GetCount(); i++) {
      CString s;
      m_list.GetLBText(i, s);
      v.push_back(s.GetString());
    }
    return v;
  }
  CFactoryPlugIn m_plugIn{IID_IBaseFilter};
  std::unique_ptr<CRegKey> m_key;
};

// Counts the tones asked for; a call with frequency 0 does not count.
struct CBeeps : IBeepSink {
  int n = 0;
  void Tone(DWORD freq, DWORD) override { n += freq != 0; }
};

}  // namespace

// Five factory presets and two user presets: seven names in order; a
// factory choice calls the plug-in's own, a user choice loads its bytes.
TEST_F(FactoryPresetsTest, FactoryAndUserPresetsShareOneSortedList) {
  const std::vector<BYTE> mine = Block(30, 4);
  ASSERT_EQ(m_key->SetBinary("Mine", mine.data(), (DWORD)mine.size()), ERROR_SUCCESS);
  const std::vector<BYTE> clean = Block(20, 8);
  ASSERT_EQ(m_key->SetBinary("Clean", clean.data(), (DWORD)clean.size()), ERROR_SUCCESS);
  ASSERT_TRUE(m_presets->FillList(FALSE));
  // Counts the plug-in's own presets only, 5 of the 7 names listed.
  EXPECT_EQ(m_presets->GetFactoryCount(), 5);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bright", "Clean", "Hall", "Mine", "Plate", "Room", "Warm"}));
  EXPECT_EQ(m_list.GetCurSel(), -1) << "nothing chosen, nothing applied";
  EXPECT_TRUE(m_plugIn.applied.empty());
  Choose("Hall");
  EXPECT_EQ(m_plugIn.applied, std::vector<int>{3}) << "the plug-in applies its own preset";
  EXPECT_EQ(m_plugIn.m_block.loads, 0);
  Choose("Mine");
  EXPECT_EQ(m_plugIn.m_block.state, mine);
  // Still the one call made for Hall: a user preset goes through Load and does not reach the
  // plug-in's own Apply.
  EXPECT_EQ(m_plugIn.applied.size(), 1u);
  // Bright 0, Clean 1, Hall 2, Mine 3.
  EXPECT_EQ(m_presets->GetRememberedPosition(), 3);
  // A factory name cannot be deleted: the beep, and it stays.
  CBeeps beeps;
  IBeepSink* old = SetBeepSink(&beeps);
  m_list.SetWindowText("plate");
  EXPECT_FALSE(m_presets->Delete());
  // The old sink comes back before the local one goes out of scope, or later beeps would reach a
  // dead object.
  SetBeepSink(old);
  EXPECT_EQ(beeps.n, 1);
  EXPECT_EQ(m_list.GetCount(), 7);
}

TEST_F(FactoryPresetsTest, AUserPresetNamedLikeAFactoryOneReplacesIt) {
  const std::vector<BYTE> hall = Block(12, 2);
  ASSERT_EQ(m_key->SetBinary("HALL", hall.data(), (DWORD)hall.size()), ERROR_SUCCESS);
  ASSERT_TRUE(m_presets->FillList(FALSE));
  // Five, not six: "HALL" and "Hall" count as one name, and the user's takes the place of the
  // factory one.
  EXPECT_EQ(m_list.GetCount(), 5);
  m_list.SetCurSel(m_list.FindStringExact(-1, "Hall"));
  ASSERT_TRUE(m_presets->Apply());
  EXPECT_TRUE(m_plugIn.applied.empty()) << "the user's preset of that name";
  EXPECT_EQ(m_plugIn.m_block.state, hall);
}

// After a choice and an edit of the settings, a host opened again in the
// same run does not apply the preset again.
TEST_F(FactoryPresetsTest, AnEditAfterAChoiceKeepsTheNextHostFromApplyingIt) {
  ASSERT_TRUE(m_presets->FillList(TRUE));
  Choose("Room");
  ASSERT_EQ(m_plugIn.applied, std::vector<int>{2});
  {
    // Opened again before any edit: the choice comes back.
    m_list.ResetContent();
    CPlugInPresets again(&m_list, kPlugInId, nullptr, &m_plugIn, m_plugIn.Unk());
    again.FindRemembered();
    again.FillList(TRUE);
    // The second 2 comes from FillList alone, since nothing was chosen in this object.
    EXPECT_EQ(m_plugIn.applied, (std::vector<int>{2, 2}));
    // Called on this object but felt by the next one: the remembered choice belongs to the
    // plug-in's id, not to a single host.
    again.OnEdited();
  }
  m_list.ResetContent();
  CPlugInPresets third(&m_list, kPlugInId, nullptr, &m_plugIn, m_plugIn.Unk());
  third.FindRemembered();
  third.FillList(TRUE);
  EXPECT_EQ(m_plugIn.applied.size(), 2u) << "the edit made the choice stale";
  EXPECT_EQ(m_list.GetCurSel(), -1);
}

// Save of 1024 bytes or more writes a file of the presets folder and a
// REG_SZ naming it; the name becomes a safe file name and stays the value's.
TEST_F(FactoryPresetsTest, ALargePresetIsAFileOfThePresetsFolderUnderASafeName) {
  // Each slash, backslash or control character becomes one underscore, so "../../escape" stays a
  // single file name. The name ".." has none of these but would mean the parent folder, so its
  // dots are replaced as well.
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"Big", "Big"}, {"../../escape", ".._.._escape"}, {"..", "__"}, {"a\\b\tc", "a_b_c"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exactly the smallest size that goes to a file.
    m_plugIn.m_block.state = Block(1024, 5);
    m_list.SetWindowText(c.name);
    ASSERT_TRUE(m_presets->Save());
    DWORD type = 0, size = 0;
    // The value is looked up under the name as typed; only the file name is changed.
    ASSERT_EQ(RegQueryValueEx(m_key->GetHKey(), c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_SZ);
    std::string path;
    m_key->GetStringCS(c.name, "", path);
    EXPECT_EQ(path, CPlugInPresets::PresetsFolder() + "/" + CPlugInPresets::ClassIdName(kPlugInId) + "/" + c.file);
    EXPECT_EQ(fmtest::ReadFile(path).size(), 1024u);
    // Finding the settings folder at position 0 means the path starts with it.
    EXPECT_EQ(path.rfind(fmtest::SettingsDir(), 0), 0u) << "in the settings folder, never beside the program";
  }
  // 1023 bytes stay a value of their own.
  m_plugIn.m_block.state = Block(1023, 5);
  m_list.SetWindowText("Smaller");
  ASSERT_TRUE(m_presets->Save());
  EXPECT_EQ(m_key->GetBinarySize("Smaller"), 1023u);
}

// A value naming a file outside the presets folder, directly or through a
// link, is never read; Delete then removes only the value. An empty file of
// the folder loads nothing.
TEST_F(FactoryPresetsTest, OnlyFilesInsideThePresetsFolderAreReadOrDeleted) {
  const std::string outside = fmtest::MakeTempDir("outside") + "/state";
  // Not empty, so a refusal cannot be put down to a file without content.
  ASSERT_TRUE(fmtest::WriteFile(outside, std::string(2000, 'x')));
  const std::string folder = CPlugInPresets::PresetsFolder() + "/" + CPlugInPresets::ClassIdName(kPlugInId);
  // No preset was saved in this test, so the folder may not exist yet; an existing one is no
  // error.
  std::filesystem::create_directories(folder);
  const std::string link = folder + "/Linked";
  // Creating a link throws when the path is already taken, and TearDown deletes the key but not
  // the files.
  std::filesystem::remove(link);
  std::filesystem::create_symlink(outside, link);
  const std::string empty = folder + "/Empty";
  ASSERT_TRUE(fmtest::WriteFile(empty, ""));
  // The text begins with the presets folder, so comparing prefixes alone would accept it, while
  // the ".." steps climb out again.
  const std::string sneaky = folder + "/../../../" + outside.substr(1);
  m_key->SetString("Outside", outside.c_str());
  m_key->SetString("Linked", link.c_str());
  m_key->SetString("Sneaky", sneaky.c_str());
  m_key->SetString("Empty", empty.c_str());
  ASSERT_TRUE(m_presets->FillList(FALSE));
  for (const char* name : {"Outside", "Linked", "Sneaky", "Empty"}) {
    SCOPED_TRACE(name);
    m_list.SetCurSel(m_list.FindStringExact(-1, name));
    EXPECT_FALSE(m_presets->Apply());
    EXPECT_EQ(m_plugIn.m_block.loads, 0);
    EXPECT_EQ(m_presets->GetRememberedPosition(), -1);
  }
  // "Empty" is left out because its file does lie in the folder. For these three Delete still
  // reports success, as the value itself can go.
  for (const char* name : {"Outside", "Linked", "Sneaky"}) {
    m_list.SetWindowText(name);
    EXPECT_TRUE(m_presets->Delete()) << name;
  }
  EXPECT_EQ(fmtest::ReadFile(outside).size(), 2000u) << "the file outside stays";
  DWORD type = 0, size = 0;
  EXPECT_NE(RegQueryValueEx(m_key->GetHKey(), "Outside", nullptr, &type, nullptr, &size), ERROR_SUCCESS)
      << "the value goes";
}

// The key follows the kind of object: audio plug-ins, MIDI plug-ins, the
// program's own settings; an object of neither kind has no user presets.
TEST_F(FactoryPresetsTest, TheKeyFollowsTheKindOfObject) {
  const std::vector<BYTE> b = Block(8, 1);
  // Both keys get a preset under the same class id, so a list that read the wrong key would show
  // the wrong name, and one that read both would count 7.
  std::unique_ptr<CRegKey> midi(CPlugInPresets::NewMidiKey(kPlugInId, TRUE));
  ASSERT_EQ(midi->SetBinary("MidiOne", b.data(), (DWORD)b.size()), ERROR_SUCCESS);
  ASSERT_EQ(m_key->SetBinary("AudioOne", b.data(), (DWORD)b.size()), ERROR_SUCCESS);
  struct Case {
    const IID* kind;
    const char* expect;  // the user preset listed; null: no key at all
  } cases[] = {{&IID_IBaseFilter, "AudioOne"}, {&IID_IMfxEventFilter, "MidiOne"}, {&IID_IStream, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect ? c.expect : "neither");
    CFactoryPlugIn obj(*c.kind);
    // The objects of all three rounds share one list box, so the names of the round before must go
    // first.
    m_list.ResetContent();
    // Declared after obj, so it is destroyed first and does not outlive the plug-in it points to.
    CPlugInPresets p(&m_list, kPlugInId, nullptr, &obj, obj.Unk());
    EXPECT_EQ(p.FillList(FALSE), c.expect != nullptr);
    // Five factory names plus the one user preset of its kind make 6. For IID_IStream the result
    // is FALSE, yet the 5 factory names are still listed.
    EXPECT_EQ(m_list.GetCount(), c.expect ? 6 : 5) << "the factory presets in any case";
    if (c.expect) {
      EXPECT_GE(m_list.FindStringExact(-1, c.expect), 0);
    }
  }
  // The fixture removes only the audio key, so the MIDI one is closed and deleted here.
  midi.reset();
  RegDeleteKey(HKEY_CURRENT_USER,
               ("Software\\Tarvelin Music Software\\MIDI Filters\\Presets\\" + CPlugInPresets::ClassIdName(kPlugInId))
                   .c_str());
}
