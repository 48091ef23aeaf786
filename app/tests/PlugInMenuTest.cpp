// The audio and MIDI plug-in managers: what the filter mapper and the
// engine list becomes, sorted, grouped and limited, the plug-in sections of
// the menus built from it, and when the plug-in commands are enabled.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AfxShell.h"
#include "AppTestSupport.h"
#include "CAudioPlugInManager.h"
#include "CMidiPlugInManager.h"
#include "CPlugIn.h"
#include "DocCommandTestSupport.h"
#include "IMfxEventFilter.h"
#include "TestEnv.h"
#include "UndoTestSupport.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"

using namespace doccmdtest;
using apptest::ShellTest;

namespace {

CLSID TestClsid(int n) { return CLSID{0x7C0FFEE0, 0x1234, 0x4321, {0x80, 0, 0, 0, 0, 0, (BYTE)(n >> 8), (BYTE)n}}; }

// A filter registered in the mapper with an audio input and output, as an
// effect library registers one (no library behind it).
void RegisterAudioFilter(const CLSID& clsid, const std::string& name) {
  IFilterMapper* m = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper, (void**)&m));
  const std::u16string wide(name.begin(), name.end());
  EXPECT_EQ(S_OK, m->RegisterFilter(clsid, wide.c_str(), 0x00600000));
  EXPECT_EQ(S_OK, m->RegisterPin(clsid, u"In", FALSE, FALSE, FALSE, FALSE, GUID_NULL, nullptr));
  EXPECT_EQ(S_OK, m->RegisterPinType(clsid, u"In", MEDIATYPE_Audio, GUID_NULL));
  EXPECT_EQ(S_OK, m->RegisterPin(clsid, u"Out", FALSE, TRUE, FALSE, FALSE, GUID_NULL, nullptr));
  EXPECT_EQ(S_OK, m->RegisterPinType(clsid, u"Out", MEDIATYPE_Audio, GUID_NULL));
  m->Release();
}

// A menu's items as text: "-" a separator, "name>" a popup followed by its
// items in brackets.
std::string Describe(CMenu* menu) {
  std::string out;
  for (int i = 0; i < menu->GetMenuItemCount(); i++) {
    if (!out.empty()) out += "|";
    CString text;
    menu->GetMenuString((UINT)i, text, MF_BYPOSITION);
    if (CMenu* sub = menu->GetSubMenu(i)) out += std::string((LPCSTR)text) + ">[" + Describe(sub) + "]";
    else if (text.IsEmpty() && menu->GetMenuItemID(i) == 0) out += "-";
    else out += (LPCSTR)text;
  }
  return out;
}

class PlugInMenuTest : public DocCommandTest {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    DocCommandTest::SetUp();
    m_audio = CAudioPlugInManager::GetInstance();
    ASSERT_TRUE(m_audio->Init());
  }
  void TearDown() override {
    IPlugInCommands::SetAudioInstance(nullptr);
    if (m_audio) m_audio->Terminate();
    DocCommandTest::TearDown();
  }
  void Enumerate() {
    m_audio->Enumerate();
    IPlugInCommands::SetAudioInstance(m_audio);
  }
  // A menu with the anchor between two items.
  static void MenuWithAnchor(CMenu& menu) {
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 100, "Before");
    menu.AppendMenu(MF_STRING, 101, "AUDIO PLUGIN ROOT");
    menu.AppendMenu(MF_STRING, 102, "After");
  }
  CAudioPlugInManager* m_audio = nullptr;
};

TEST_F(PlugInMenuTest, RegisteredNamesBecomeAPlainItemAndAGroupAndBuildingTwiceChangesNothing) {
  RegisterAudioFilter(TestClsid(1), "Tarvelin Delay");
  RegisterAudioFilter(TestClsid(2), "Reverb");
  RegisterAudioFilter(TestClsid(3), "Tarvelin Chorus");
  Enumerate();
  CMenu menu;
  MenuWithAnchor(menu);
  m_audio->BuildMenu(&menu, FALSE);
  const std::string built = Describe(&menu);
  EXPECT_EQ("Before|A&udio Effects>[Reverb...|-|Tarvelin>[Chorus...|Delay...]]|-|After", built);
  m_audio->BuildMenu(&menu, FALSE);
  EXPECT_EQ(built, Describe(&menu)) << "the titled popup is found first";

  // Each item's id is the first id plus the entry's index in the sorted list.
  CMenu* popup = menu.GetSubMenu(1);
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(0xDF00u, popup->GetMenuItemID(0));
  EXPECT_EQ("Reverb", std::string((LPCSTR)m_audio->FindByCommand(0xDF00)->m_strName));
  EXPECT_EQ(0xDF01u, popup->GetSubMenu(2)->GetMenuItemID(0));
  EXPECT_EQ(0xDF02u, popup->GetSubMenu(2)->GetMenuItemID(1));
  EXPECT_TRUE(m_audio->FindByClsid(TestClsid(1)) == m_audio->FindByCommand(0xDF02));
  EXPECT_EQ(nullptr, m_audio->FindByCommand(0xDF03));

  // A bin's menu of the same list offers only what the driver plays live.
  CMenu bins;
  MenuWithAnchor(bins);
  m_audio->BuildMenu(&bins, TRUE);
  EXPECT_EQ("Before|A&udio Effects>[]|-|After", Describe(&bins));
}

TEST_F(PlugInMenuTest, WithNothingInstalledTheAnchorGoesFromEveryMenu) {
  Enumerate();
  ASSERT_EQ(0, m_audio->GetCount());
  CMenu menu;
  MenuWithAnchor(menu);
  m_audio->BuildMenu(&menu, FALSE);
  EXPECT_EQ("Before|After", Describe(&menu));
  // Without any manager installed the document's helper takes both anchors out.
  IPlugInCommands::SetAudioInstance(nullptr);
  CMenu both;
  MenuWithAnchor(both);
  both.AppendMenu(MF_STRING, 103, "MIDI PLUGIN ROOT");
  IPlugInCommands::BuildMenus(&both, FALSE);
  EXPECT_EQ("Before|After", Describe(&both));
}

TEST_F(PlugInMenuTest, TheOrderIsByNameThenClassIdWhateverOrderTheMapperGives) {
  // Two plug-ins of one name and a third: registered in two orders.
  const std::vector<std::pair<int, const char*>> plugins = {{9, "Echo"}, {4, "echo"}, {6, "Chorus"}};
  std::vector<std::vector<int>> orders;
  for (bool reversed : {false, true}) {
    fmtest::ClearSettingsDir();
    for (size_t i = 0; i < plugins.size(); i++) {
      const auto& p = plugins[reversed ? plugins.size() - 1 - i : i];
      RegisterAudioFilter(TestClsid(p.first), p.second);
    }
    m_audio->Terminate();
    m_audio = CAudioPlugInManager::GetInstance();
    ASSERT_TRUE(m_audio->Init());
    Enumerate();
    std::vector<int> order;
    for (int i = 0; i < m_audio->GetCount(); i++) order.push_back(m_audio->GetAt(i)->m_clsid.Data4[7]);
    orders.push_back(order);
  }
  EXPECT_EQ((std::vector<int>{6, 4, 9}), orders[0]);
  EXPECT_EQ(orders[0], orders[1]);
}

TEST_F(PlugInMenuTest, The256thPlugInIsNotListed) {
  // One registration through the mapper, then its keys repeated in the
  // class root's file for the other 255 (one write in place of 1280).
  RegisterAudioFilter(TestClsid(0x100), "Effect000");
  const std::string file = fmtest::SettingsDir() + "/HKEY_CLASSES_ROOT.reg";
  const std::string text = fmtest::ReadFile(file);
  const size_t body = text.find("\n[");
  ASSERT_NE(std::string::npos, body) << text;
  const std::string one = text.substr(body), guid = GuidToString(TestClsid(0x100));
  std::string all = text;
  for (int i = 1; i < 256; i++) {
    char name[32];
    std::snprintf(name, sizeof name, "Effect%03d", i);
    std::string copy = one;
    for (const auto& [from, to] : {std::pair{guid, GuidToString(TestClsid(0x100 + i))},
                                   std::pair{std::string("Effect000"), std::string(name)}})
      for (size_t at = copy.find(from); at != std::string::npos; at = copy.find(from, at + to.size()))
        copy.replace(at, from.size(), to);
    all += copy;
  }
  ASSERT_TRUE(fmtest::WriteFile(file, all));
  Enumerate();
  ASSERT_EQ(255, m_audio->GetCount());
  EXPECT_EQ("Effect254", std::string((LPCSTR)m_audio->GetAt(254)->m_strName));
  EXPECT_TRUE(m_audio->IsPlugInCommand(0xDFFE));
  EXPECT_FALSE(m_audio->IsPlugInCommand(0xDFFF)) << "the range's last id is never used";
}

TEST_F(PlugInMenuTest, StereoNamesOfTheProgramsOwnPlugInsAreRewritten) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Tarvelin Stereo Reverb", "Tarvelin Reverb (Stereo)"},
      {"Tarvelin Stereo Delay Line", "Tarvelin Delay Line (Stereo)"},
      {"Tarvelin Reverb", "Tarvelin Reverb"},
      {"Other Stereo Reverb", "Other Stereo Reverb"},
      {"Tarvelin Stereo", "Tarvelin Stereo"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.second, std::string((LPCSTR)CAudioPlugInManager::StereoName(c.first))) << c.first;
}

TEST_F(PlugInMenuTest, GroupingTakesTheCommonLeadingWords) {
  struct Case {
    std::vector<const char*> names;                          // sorted
    std::vector<std::pair<const char*, const char*>> want;   // name, short name
  };
  const std::vector<Case> cases = {
      {{"Echo", "Tarvelin Chorus", "Tarvelin Delay", "Tarvelin Flanger"},
       {{"Echo", "Echo"}, {"Tarvelin", "Chorus"}, {"Tarvelin", "Delay"}, {"Tarvelin", "Flanger"}}},
      // A partly shared word is not shared.
      {{"Tarvelin Chord", "Tarvelin Chorus"}, {{"Tarvelin", "Chord"}, {"Tarvelin", "Chorus"}}},
      // Words shared by two runs in a row: each run is its own group.
      {{"Alpha One", "Alpha Two", "Beta One", "Beta Two"},
       {{"Alpha", "One"}, {"Alpha", "Two"}, {"Beta", "One"}, {"Beta", "Two"}}},
      // No shared word: nothing changes.
      {{"Chorus", "Delay"}, {{"Chorus", "Chorus"}, {"Delay", "Delay"}}},
      {{"Tarvelin Delay", "Tarvelin Delay Stereo", "Tarvelin Echo"},
       {{"Tarvelin", "Delay"}, {"Tarvelin", "Delay Stereo"}, {"Tarvelin", "Echo"}}},
  };
  for (const Case& c : cases) {
    m_audio->Terminate();
    m_audio = CAudioPlugInManager::GetInstance();
    int n = 0;
    for (const char* name : c.names) m_audio->InsertSorted(new CAudioPlugIn(TestClsid(n++), IID_IBaseFilter, name), name);
    m_audio->GroupByPrefix();
    std::vector<std::pair<std::string, std::string>> got, want;
    for (int i = 0; i < m_audio->GetCount(); i++)
      got.emplace_back((LPCSTR)m_audio->GetAt(i)->m_strName, (LPCSTR)m_audio->GetAt(i)->m_strShortName);
    for (const auto& w : c.want) want.emplace_back(w.first, w.second);
    EXPECT_EQ(want, got) << c.names[0];
  }
}

TEST_F(PlugInMenuTest, AnAudioCommandNeedsSelectedEventsAndNoRecording) {
  RegisterAudioFilter(TestClsid(1), "Reverb");
  Enumerate();
  CSeq* seq = m_doc->GetSeq();
  undotest::AddClip(seq, 1, {0, 10});
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectNone();
  EXPECT_FALSE(Enabled(0xDF00)) << "no events selected";
  sel->SelectAll();
  EXPECT_TRUE(Enabled(0xDF00));
  SetState(ThisPlaying);
  EXPECT_TRUE(Enabled(0xDF00)) << "playback alone does not disable it";
  SetState(Recording);
  EXPECT_FALSE(Enabled(0xDF00));
  SetState(Stopped);
  EXPECT_FALSE(Enabled(0xDF01)) << "past the list";
}

// The program lists the plug-ins while it starts, fills the Edit menu's
// anchors when the menu opens and ends both managers when it exits.
TEST_F(ShellTest, TheEditMenuShowsTheInstalledPlugInsUntilTheProgramExits) {
  RegisterAudioFilter(TestClsid(1), "Reverb");
  ASSERT_TRUE(Start());
  CMenu* bar = Frame()->GetMenu();
  ASSERT_NE(nullptr, bar);
  CMenu* edit = nullptr;
  for (int i = 0; i < bar->GetMenuItemCount() && !edit; i++) {
    CString text;
    bar->GetMenuString((UINT)i, text, MF_BYPOSITION);
    if (text == "&Edit") edit = bar->GetSubMenu(i);
  }
  ASSERT_NE(nullptr, edit);
  Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)edit->m_hMenu, 1);
  const std::string items = Describe(edit);
  EXPECT_NE(std::string::npos, items.find("|A&udio Effects>[Reverb...]|-|")) << items;
  EXPECT_EQ(std::string::npos, items.find("PLUGIN ROOT")) << "the MIDI anchor goes without MIDI plug-ins";
  EXPECT_NE(nullptr, IPlugInCommands::GetAudioInstance());
  Stop();
  EXPECT_EQ(nullptr, IPlugInCommands::GetAudioInstance());
  EXPECT_EQ(nullptr, IPlugInCommands::GetMidiInstance());
}

}  // namespace

namespace {

// A plug-in's help opens only as a document beside the plug-in's own
// library, whatever folder or kind of file its registration names.
TEST_F(PlugInMenuTest, HelpOpensOnlyADocumentInThePlugInsOwnFolder) {
  const std::string dir = fmtest::MakeTempDir("plughelp");
  ASSERT_TRUE(fmtest::WriteFile(dir + "/Gain.html", "<p>help</p>"));
  ASSERT_TRUE(fmtest::WriteFile(dir + "/tool.sh", "echo"));
  ASSERT_EQ(S_OK, CoRegisterInprocServer(TestClsid(1), "Gain", (dir + "/libGain.so").c_str()));
  struct Case {
    const char* file;
    bool opened;
  };
  const Case cases[] = {
      {"Gain.html", true},
      {"C:\\Program Files\\Other\\Gain.html", true},   // the name only, beside the library
      {"tool.sh", false},
      {"", false},
  };
  for (const Case& c : cases) {
    m_audio->Terminate();
    m_audio = CAudioPlugInManager::GetInstance();
    auto* p = new CAudioPlugIn(TestClsid(1), IID_IBaseFilter, "Gain");
    p->m_strHelpFile = c.file;
    m_audio->InsertSorted(p, "Gain");
    EXPECT_EQ(c.opened, m_audio->ShowHelp(0xDF00) != FALSE) << c.file;
    if (c.opened) {
      EXPECT_EQ("file://" + dir + "/Gain.html", AfxLastDesktopRequest()) << c.file;
    }
  }
  EXPECT_FALSE(m_audio->ShowHelp(0xDF01)) << "not a listed command";
}

}  // namespace
