// The key bindings: the stored table (registry and old profile files), the
// key slots, the accelerator questions the menus ask, and running bindings
// in the started program.
#include <gtest/gtest.h>

#include <fstream>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>

#include "AppTestSupport.h"
#include "CKeyBindings.h"
#include "CRegKey.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "MigrationRes.h"
#include "SongCmdRes.h"
#include "TarvelinRes.h"
#include "TestEnv.h"
#include "ViewLayout.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Settings.h"

using apptest::ShellTest;

namespace {

// The value of a slot with nothing in it. The tests compare whole DWORDs with it, since a file
// binding also uses the high word.
constexpr DWORD kUnbound = CKeyBindings::kUnbound;
// Row numbers in the command table, not command ids. CommandOfIndex turns 16 into 32797, 46 into
// 32865 and 89 into 32914, and a slot stores the row.
constexpr int kRowPlay = 16, kRowQuantize = 46, kRowProjectOptions = 89;

// Counts beeps in place of sounding them. A call with frequency 0 is not counted, so n is the
// number of audible tones.
struct CBeeps : IBeepSink {
  int n = 0;
  void Tone(DWORD freq, DWORD) override {
    if (freq) n++;
  }
};

class KeyBindingsTableTest : public ::testing::Test {
 protected:
  // The CKeyBindings constructor loads from the registry, so a value left by an earlier test would
  // show up in the next one's table.
  void SetUp() override { fmtest::ClearSettingsDir(); }
  void TearDown() override {
    // The async key state is shared by the whole process. A modifier left down here would change
    // which slot a later test's key finds.
    AfxSetAsyncKeyState(VK_CONTROL, false);
    AfxSetAsyncKeyState(VK_SHIFT, false);
  }
};

void SetModifiers(bool ctrl, bool shift) {
  AfxSetAsyncKeyState(VK_CONTROL, ctrl);
  AfxSetAsyncKeyState(VK_SHIFT, shift);
}

std::string Name(DWORD value) {
  CString s;
  return CKeyBindings::GetBindingName(value, s) ? std::string(s.GetString()) : std::string("<none>");
}

}  // namespace

TEST_F(KeyBindingsTableTest, AFreshRegistryHasNoBindingsAndMidiKeysOff) {
  // Constructing the object is the load: no separate call is made, here or in the tests below that
  // write registry values first.
  CKeyBindings kb;
  EXPECT_EQ(kb.m_bRemoteControl, 0);
  EXPECT_EQ(kb.m_nKeyType, CKeyBindings::KEYTYPE_COMPUTER);
  EXPECT_EQ(kb.m_nShift, 0);
  for (DWORD v : kb.m_aMidiKeys) EXPECT_EQ(v, kUnbound);
  for (DWORD v : kb.m_aComputerKeys) EXPECT_EQ(v, kUnbound);
}

TEST_F(KeyBindingsTableTest, OnlyAVersionBelow200LoadsAnything) {
  // 200 is the first version refused, 999 one well above it, and 0xFFFFFFFF stands for a Version
  // value that is not there at all.
  for (DWORD version : {200u, 999u, 0xFFFFFFFFu}) {
    // Needed in each round: without it the round with no Version would still find the 999 written
    // by the round before.
    fmtest::ClearSettingsDir();
    {
      CRegKey key("Bindings", TRUE, REGHIVE_CURRENT_USER);
      if (version != 0xFFFFFFFFu) key.SetDword("Version", version);  // else absent
      key.SetDword("Shift", 40);
      key.SetDword("K0", kRowPlay);
      key.SetDword("M60", kRowPlay);
    }
    CKeyBindings kb;
    EXPECT_EQ(kb.m_aComputerKeys[0], kUnbound) << version;
    EXPECT_EQ(kb.m_aMidiKeys[60], kUnbound) << version;
    EXPECT_EQ(kb.m_nShift, 0) << version;
  }
}

TEST_F(KeyBindingsTableTest, LoadTakesRowsAndFileNamesOfTheSlotsOnly) {
  {
    CRegKey root("", TRUE, REGHIVE_CURRENT_USER);
    // Any non-zero number counts as on: 5 is stored here and 1 is expected in m_bRemoteControl.
    root.SetDword("RemoteControl", 5);
    CRegKey key("Bindings", TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("Version", 100);
    key.SetDword("Shift", 192);
    key.SetDword("K16", kRowPlay);                            // Ctrl+Q
    // Row 90 is a valid row that shares command 32914 with row 89. The load must keep the row as
    // it is, and the check below goes through CommandOfIndex because of that.
    key.SetDword("K61", kRowProjectOptions + 1);              // a second row of a command
    // The ending decides the kind and is matched without regard to case. A KSL name keeps its
    // ending in the binding, while a layout or panel name loses it, so K1 becomes plain "Mix".
    key.SetString("M60", "x.KSL");
    key.SetString("K1", "Mix.TarvelinWindowLayout");
    key.SetString("K2", "Board.tarvelindialvane");
    key.SetString("K3", "notes.txt");                          // no known ending
    key.SetString("K4", "../../evil.ksl");                     // leaves the folder
    key.SetString("K5", "a/b.TarvelinWindowLayout");
    key.SetString("K6", "a.b.TarvelinWindowLayout");           // a dot in a layout name
    key.SetString("K7", "/etc/x.ksl");
    key.SetDword("K8", 5);                                     // an unused row
    // 0x10010 must load as row 16, with the high word dropped. Otherwise the slot would not equal
    // kRowPlay.
    key.SetDword("K9", 0x10000 | kRowPlay);                    // only the low word counts
    // Names that must not reach a slot. The MIDI slots end at M127 and the computer slots at K61,
    // so M128 and K62 are one past the end; the others have a wrong letter or case, no number, a
    // negative number or trailing text.
    for (const char* name : {"M128", "K62", "k20", "X3", "K", "M-1", "K1x"}) key.SetDword(name, kRowPlay);
  }
  CKeyBindings kb;
  EXPECT_EQ(kb.m_bRemoteControl, 1);
  EXPECT_EQ(kb.m_nKeyType, CKeyBindings::KEYTYPE_MIDI) << "the dialog opens on the MIDI list";
  EXPECT_EQ(kb.m_nShift, 192);
  EXPECT_EQ(kb.m_bShiftIsController, 1);
  EXPECT_EQ(kb.m_aComputerKeys[16], (DWORD)kRowPlay);
  EXPECT_EQ(CKeyBindings::CommandOfIndex((int)kb.m_aComputerKeys[61]), 32914);
  EXPECT_EQ(LOWORD(kb.m_aMidiKeys[60]), CKeyBindings::kKindKsl);
  EXPECT_EQ(strcasecmp(Name(kb.m_aMidiKeys[60]).c_str(), "x.KSL"), 0) << "atoms keep the first spelling of a name";
  EXPECT_EQ(LOWORD(kb.m_aComputerKeys[1]), CKeyBindings::kKindLayout);
  EXPECT_EQ(Name(kb.m_aComputerKeys[1]), "Mix");
  EXPECT_EQ(LOWORD(kb.m_aComputerKeys[2]), CKeyBindings::kKindPanel);
  EXPECT_EQ(Name(kb.m_aComputerKeys[2]), "Board");
  for (int slot : {3, 4, 5, 6, 7, 8, 20}) EXPECT_EQ(kb.m_aComputerKeys[slot], kUnbound) << "K" << slot;
  EXPECT_EQ(kb.m_aComputerKeys[9], (DWORD)kRowPlay);
  // Counting both tables catches a stray value in a slot that no check above looks at. The six are
  // K1, K2, K9, K16, K61 and M60.
  int bound = 0;
  for (DWORD v : kb.m_aMidiKeys) bound += v != kUnbound;
  for (DWORD v : kb.m_aComputerKeys) bound += v != kUnbound;
  EXPECT_EQ(bound, 6) << "nothing beyond the slots, nothing in lower case";
}

TEST_F(KeyBindingsTableTest, SaveWritesVersion100AndTheBoundSlotsOnly) {
  CKeyBindings kb;
  kb.m_bRemoteControl = 1;
  kb.m_nShift = 36;
  kb.m_aComputerKeys[16] = kRowPlay;
  kb.m_aMidiKeys[60] = CKeyBindings::MakeFileBinding(CKeyBindings::kKindKsl, "Go.ksl");
  kb.m_aMidiKeys[61] = CKeyBindings::MakeFileBinding(CKeyBindings::kKindLayout, "Mix");
  kb.m_aMidiKeys[62] = CKeyBindings::MakeFileBinding(CKeyBindings::kKindPanel, "Board");
  {
    CRegKey key("Bindings", TRUE, REGHIVE_CURRENT_USER);
    // Written after kb was constructed, so kb does not know of it. If Save only overwrote its own
    // values, K30 would survive and come back as a binding at the next load.
    key.SetDword("K30", kRowPlay);  // an old value that Save removes with the key
  }
  kb.Save();
  CRegKey root("", FALSE, REGHIVE_CURRENT_USER);
  EXPECT_EQ(root.GetDword("RemoteControl", 9), 1u);
  CRegKey key("Bindings", FALSE, REGHIVE_CURRENT_USER);
  EXPECT_EQ(key.GetDword("Version", 0), 100u);
  EXPECT_EQ(key.GetDword("Shift", 0), 36u);
  EXPECT_EQ(key.GetDword("K16", 0), (DWORD)kRowPlay);
  // File bindings are stored as text with the ending put back, which is what lets the load tell
  // the three kinds apart.
  char text[300];
  key.GetString("M60", "", text, sizeof text);
  EXPECT_STREQ(text, "Go.ksl");
  key.GetString("M61", "", text, sizeof text);
  EXPECT_STREQ(text, "Mix.TarvelinWindowLayout");
  key.GetString("M62", "", text, sizeof text);
  EXPECT_STREQ(text, "Board.TarvelinDialvane");
  DWORD values = 0;
  // Only the number of values is asked for. It shows that unbound slots leave no value behind and
  // that K30 is gone; RemoteControl is not counted because it lives in the root key.
  RegQueryInfoKey(key.GetHKey(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                  nullptr, nullptr);
  EXPECT_EQ(values, 6u) << "Version, Shift and the four bound slots";
  // And back again.
  CKeyBindings again;
  EXPECT_EQ(again.m_aComputerKeys[16], (DWORD)kRowPlay);
  // The whole DWORDs can be compared because a binding made from the same name in the same process
  // gets the same atom.
  EXPECT_EQ(again.m_aMidiKeys[60], kb.m_aMidiKeys[60]) << "equal names give equal values";
  EXPECT_EQ(again.m_aMidiKeys[61], kb.m_aMidiKeys[61]);
  EXPECT_EQ(again.m_aMidiKeys[62], kb.m_aMidiKeys[62]);
  EXPECT_EQ(again.m_nShift, 36);
  EXPECT_EQ(again.m_bRemoteControl, 1);
}

TEST_F(KeyBindingsTableTest, ImportReadsTheOldProfileAndSavesIt) {
  std::string path = fmtest::MakeTempDir("bind") + "/BINDINGS.INI";
  {
    // The inner scope closes the stream, so the text is on disk before the import opens the file.
    std::ofstream f(path);
    // In the profile a number is a row and anything else a file name. K0=16 binds Ctrl+A to row
    // 16, while K4=999 lies outside the table and leaves its slot unbound.
    f << "[Bindings]\nVersion=100\nShift=36\nK0=16\nK1=0\nK2=macro.kslx\nK7=Run.KSL\nK3=../up.ksl\nK4=999\nM60=Go.ksl\n";
  }
  CKeyBindings kb;
  kb.m_aComputerKeys[10] = kRowPlay;  // made unbound: K10 is absent
  kb.ImportIniBindings(path.c_str());
  EXPECT_EQ(kb.m_nShift, 36);
  EXPECT_EQ(kb.m_aComputerKeys[0], (DWORD)kRowPlay);
  EXPECT_EQ(kb.m_aComputerKeys[1], kUnbound) << "0 with no text";
  EXPECT_EQ(Name(kb.m_aComputerKeys[2]), "macro.kslx") << "a text is a KSL file of any extension";
  EXPECT_EQ(kb.m_aComputerKeys[3], kUnbound) << "a name outside the folder is dropped";
  EXPECT_EQ(kb.m_aComputerKeys[4], kUnbound) << "no such row";
  EXPECT_EQ(kb.m_aComputerKeys[10], kUnbound);
  EXPECT_EQ(Name(kb.m_aMidiKeys[60]), "Go.ksl");
  // A second object reads the registry, so these checks prove that the import saved its result and
  // did not only change kb.
  CKeyBindings saved;
  EXPECT_EQ(saved.m_aComputerKeys[0], (DWORD)kRowPlay);
  EXPECT_EQ(Name(saved.m_aComputerKeys[7]), "Run.KSL");
  char text[300];
  // K2 is read straight from the registry because a loaded table could not show it: the load
  // accepts a KSL name only with the ending .ksl.
  CRegKey key("Bindings", FALSE, REGHIVE_CURRENT_USER);
  key.GetString("K2", "", text, sizeof text);
  EXPECT_STREQ(text, "macro.kslx") << "saved as it was imported (the registry reads only .ksl back)";
  EXPECT_EQ(saved.m_nShift, 36);

  // A version of 200 reads nothing, but still saves.
  {
    std::ofstream f(path);
    f << "[Bindings]\nVersion=200\nK5=16\n";
  }
  // kb still holds the first import. The refused profile must leave that table alone, so Ctrl+A
  // keeps row 16 both in memory and in what is saved.
  kb.ImportIniBindings(path.c_str());
  EXPECT_EQ(kb.m_aComputerKeys[5], kUnbound);
  CKeyBindings after;
  EXPECT_EQ(after.m_aComputerKeys[0], (DWORD)kRowPlay) << "what was there is saved again";
}

TEST_F(KeyBindingsTableTest, TheTableKeepsItsRows) {
  // Rows are what the registry and the profiles store, so moving one would silently give users'
  // saved keys another command. Rows 0, 198 and -1 check that an empty or out-of-range row gives
  // -1 instead of reading outside the table.
  struct Row {
    int row, command;
  } rows[] = {{0, -1}, {1, 32947}, {16, 32797}, {46, 32865}, {89, 32914}, {90, 32914}, {93, 32914}, {94, 33015},
              {95, 32914}, {96, 32914}, {100, 32966}, {114, 1}, {115, 6}, {116, 7}, {117, 2}, {148, 32809},
              {161, 32972}, {196, 33261}, {197, 33140}, {198, -1}, {-1, -1}};
  for (const Row& r : rows) EXPECT_EQ(CKeyBindings::CommandOfIndex(r.row), r.command) << r.row;
  EXPECT_EQ(CKeyBindings::IndexOfCommand(32914), 89) << "the first row of a command";
  // Command 32809 also stands in row 148, so the lookup has to search from the front and stop at
  // the first match, row 106.
  EXPECT_EQ(CKeyBindings::IndexOfCommand(32809), 106);
  // Row 0 carries no command, which lets IndexOfCommand use 0 as its "not found" answer.
  EXPECT_EQ(CKeyBindings::IndexOfCommand(ID_APP_TEST_AUTOMATION), 0) << "not bindable";
  EXPECT_EQ(CKeyBindings::IndexOfCommand(-1), 0);
  int used = 0;
  // Counts the rows that hold a usable command, so that a row filled or emptied by mistake is
  // noticed even if it is not in the list above.
  for (int r = 0; r < CKeyBindings::kCommandRows; ++r) used += CKeyBindings::CommandOfIndex(r) >= 1;
  EXPECT_EQ(used, 198 - 20);
}

TEST_F(KeyBindingsTableTest, KeysFindTheirSlotsWithTheModifiersOfTheMoment) {
  // Slots 0 to 25 are Ctrl+A to Ctrl+Z. From 26 on each function key has three: plain, Ctrl,
  // Shift. Ctrl+F5 is 26 + 3 * 4 + 1 = 39 and Shift+F12 is 26 + 3 * 11 + 2 = 61. With both
  // modifiers down Ctrl wins, and a letter without Ctrl has no slot.
  struct Case {
    UINT vk;
    bool ctrl, shift;
    int slot;  // -1: none
  } cases[] = {{'A', true, false, 0},   {'A', true, true, 0},     {'A', false, false, -1}, {'A', false, true, -1},
               {'Z', true, false, 25},  {VK_F1, false, false, 26}, {VK_F1, true, false, 27}, {VK_F1, false, true, 28},
               {VK_F5, true, true, 39}, {VK_F10, false, false, 53}, {VK_F12, false, true, 61}, {'1', true, false, -1},
               {VK_F12 + 1, false, false, -1}};
  for (const Case& c : cases) {
    SetModifiers(c.ctrl, c.shift);
    int slot = -1;
    BOOL found = CKeyBindings::SlotOfKey(c.vk, &slot);
    EXPECT_EQ(found != 0, c.slot >= 0) << c.vk << " " << c.ctrl << c.shift;
    // The slot is compared only for a key that was found; for the others the return value alone is
    // the answer.
    if (found) {
      EXPECT_EQ(slot, c.slot) << c.vk << " " << c.ctrl << c.shift;
    }
  }
  EXPECT_EQ(std::string(CKeyBindings::KeyName(16).GetString()), "Ctrl+Q");
  EXPECT_EQ(std::string(CKeyBindings::KeyName(26).GetString()), "F1");
  EXPECT_EQ(std::string(CKeyBindings::KeyName(60).GetString()), "Ctrl+F12");
  EXPECT_EQ(std::string(CKeyBindings::KeyName(61).GetString()), "Shift+F12");
}

TEST_F(KeyBindingsTableTest, AcceleratorsOfCommandsAndTakenKeys) {
  CKeyBindings kb;
  kb.m_aComputerKeys[16] = kRowQuantize;  // Ctrl+Q
  // Slot 16 comes before slot 53, so the accelerator reported for the command must be Ctrl+Q and
  // not F10.
  kb.m_aComputerKeys[53] = kRowQuantize;  // F10, a later slot of the same command
  kb.m_aComputerKeys[51] = kRowPlay;      // Ctrl+F9
  kb.m_aComputerKeys[4] = CKeyBindings::MakeFileBinding(CKeyBindings::kKindKsl, "e.ksl");
  ACCEL a{};
  ASSERT_TRUE(kb.AccelOfCommand(32865, &a));
  // A letter comes back as a character with FCONTROL and no FVIRTKEY, while a function key also
  // carries FVIRTKEY.
  EXPECT_EQ(a.fVirt, FCONTROL);
  EXPECT_EQ(a.key, 'Q');
  ASSERT_TRUE(kb.AccelOfCommand(32797, &a));
  EXPECT_EQ(a.fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(a.key, VK_F9);
  EXPECT_FALSE(kb.AccelOfCommand(32799, &a));

  // Asks the reverse question: would a menu accelerator collide with a bound key? Shift is ignored
  // when Ctrl is down, just as when a key is pressed, so Ctrl+Shift+Q counts as taken by Ctrl+Q.
  struct Case {
    BYTE fVirt;
    WORD key;
    UINT command;  // 0: not taken
  } cases[] = {
      {FVIRTKEY | FCONTROL, 'Q', 32865}, {FVIRTKEY | FCONTROL | FSHIFT, 'Q', 32865}, {FVIRTKEY, 'Q', 0},
      {0, 'Q', 0},  // a plain letter is never taken
      {0, 17, 32865},  // "^Q"
      {FVIRTKEY | FCONTROL, VK_F9, 32797}, {FVIRTKEY, VK_F9, 0}, {FVIRTKEY | FCONTROL | FSHIFT, VK_F9, 32797},
      {FVIRTKEY, VK_F10, 32865}, {FVIRTKEY | FCONTROL, 'E', 0},  // a file binding
      {FVIRTKEY | FCONTROL, 'W', 0}, {FVIRTKEY, VK_DELETE, 0}};
  for (const Case& c : cases) {
    // The command in the ACCEL is a filler; the answer depends on the modifiers and the key, and
    // the command that owns the key comes back in cmd.
    ACCEL acc{c.fVirt, c.key, 1};
    UINT cmd = 0;
    EXPECT_EQ(kb.IsAccelBound(acc, &cmd) != 0, c.command != 0) << (int)c.fVirt << " " << c.key;
    if (c.command) {
      EXPECT_EQ(cmd, c.command);
    }
  }
}

TEST_F(KeyBindingsTableTest, FileBindingsAreBareNamesComparedWithoutCase) {
  DWORD a = CKeyBindings::MakeFileBinding(CKeyBindings::kKindKsl, "Go.KSL");
  EXPECT_EQ(a, CKeyBindings::MakeFileBinding(CKeyBindings::kKindKsl, "go.ksl"));
  EXPECT_NE(a, CKeyBindings::MakeFileBinding(CKeyBindings::kKindLayout, "go"));
  // A KSL name must not be empty, hold a slash of either kind or begin with a dot. This keeps a
  // binding from naming a file outside its folder.
  for (const char* bad : {"", "a/b.ksl", "a\\b.ksl", "..ksl", "../a.ksl", ".hidden.ksl"})
    EXPECT_EQ(CKeyBindings::MakeFileBinding(CKeyBindings::kKindKsl, bad), kUnbound) << bad;
  // Layout names are given without their ending, so a dot is refused here although KSL names need
  // one.
  for (const char* bad : {"a.b", "a:b", "a*b", "a|b", "a\"b", "a,b"})
    EXPECT_EQ(CKeyBindings::MakeFileBinding(CKeyBindings::kKindLayout, bad), kUnbound) << bad;
  // An unknown kind and a name of 300 characters both give kUnbound, so a caller can store the
  // result in a slot without a further check.
  EXPECT_EQ(CKeyBindings::MakeFileBinding(0x1234, "x"), kUnbound);
  EXPECT_EQ(CKeyBindings::MakeFileBinding(CKeyBindings::kKindPanel, std::string(300, 'p').c_str()), kUnbound);
}

// ---- running, in the started program

namespace {
// Runs bindings in the started application, with the beeps going to a counter. The tests call
// Start themselves.
class KeyBindingsRunTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    m_old = SetBeepSink(&m_beeps);
  }
  void TearDown() override {
    // The sink is a member of this fixture, so the old one must be back before the fixture is
    // destroyed; otherwise a later beep would call a dead object.
    SetBeepSink(m_old);
    SetModifiers(false, false);
    ShellTest::TearDown();
  }
  // A key press as the loop offers it to the application.
  BOOL Press(UINT vk, bool ctrl, bool shift) {
    // The message carries only the key. The modifiers are read from the async key state, so they
    // must be set before the call, and are released again before the next press.
    SetModifiers(ctrl, shift);
    MSG msg{app->m_pMainWnd->m_hWnd, WM_KEYDOWN, vk, 1, 0, {}};
    BOOL r = app->PreTranslateMessage(&msg);
    SetModifiers(false, false);
    return r;
  }
  CTarvelinDoc* NewSong() {
    // A null path makes a new untitled song. Pumping afterwards lets the messages queued by its
    // creation run before the test acts on it.
    auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    AfxPumpMessages();
    return doc;
  }
  CBeeps m_beeps;
  IBeepSink* m_old = nullptr;
};
}  // namespace

TEST_F(KeyBindingsRunTest, KeysRunTheirCommandsWithShiftIgnoredAndDisabledOnesBeep) {
  ASSERT_TRUE(Start());
  CKeyBindings* kb = GetKeyBindings();
  ASSERT_NE(kb, nullptr);
  ASSERT_NE(NewSong(), nullptr);  // Rewind and Stop need a song
  // The handlers only count, so the test sees that a command arrived without depending on what
  // Rewind or Stop does to the song.
  int rewinds = 0, stops = 0;
  app->m_pMainWnd->OnCommandId(ID_TRANSPORT_REWIND, [&] { rewinds++; });
  app->m_pMainWnd->OnCommandId(ID_GO_BEGINNING, [&] { stops++; });
  kb->m_aComputerKeys[0] = (DWORD)CKeyBindings::IndexOfCommand(ID_TRANSPORT_REWIND);   // Ctrl+A
  // Slot 39 is the Ctrl slot of F5. Pressing it with Shift as well must still find it and not slot
  // 40.
  kb->m_aComputerKeys[39] = (DWORD)CKeyBindings::IndexOfCommand(ID_GO_BEGINNING);    // Ctrl+F5
  EXPECT_TRUE(Press('A', true, true));
  EXPECT_TRUE(Press(VK_F5, true, true));
  // The counts are read after the queue has been pumped, so that a command posted by the key press
  // has had its turn.
  AfxPumpMessages();
  EXPECT_EQ(rewinds, 1);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(Press('B', true, false)) << "an unbound key goes on";
  EXPECT_EQ(m_beeps.n, 0);
  // The main window disabled (as under a modal dialog): the key beeps, a MIDI key is silent.
  kb->m_aMidiKeys[60] = kb->m_aComputerKeys[0];
  app->m_pMainWnd->EnableWindow(FALSE);
  // The key is still reported as handled, so it goes no further, although its command does not
  // run.
  EXPECT_TRUE(Press('A', true, false));
  EXPECT_EQ(m_beeps.n, 1);
  EXPECT_EQ(kb->Run(60), CKeyBindings::EXEC_NOT_NOW);
  EXPECT_EQ(m_beeps.n, 1);
  app->m_pMainWnd->EnableWindow(TRUE);
  // Pumping after the window is enabled again shows that the refused presses were dropped and not
  // left waiting: the count stays at 1.
  AfxPumpMessages();
  EXPECT_EQ(rewinds, 1);
  // The MIDI key through the main window's message.
  EXPECT_EQ(app->m_pMainWnd->SendMessage(WM_SEQ_REMOTE, 60, 0), CKeyBindings::EXEC_DONE);
  AfxPumpMessages();
  EXPECT_EQ(rewinds, 2);
  // 200 lies beyond the 128 MIDI slots and must be answered as unbound without reading past the
  // array.
  EXPECT_EQ(app->m_pMainWnd->SendMessage(WM_SEQ_REMOTE, 200, 0), CKeyBindings::EXEC_UNBOUND);
  // A MIDI or panel binding while another runs only beeps.
  kb->m_bBusy = 1;
  EXPECT_EQ(kb->Run(60), CKeyBindings::EXEC_UNBOUND);
  EXPECT_EQ(kb->RunBinding(kb->m_aMidiKeys[60]), CKeyBindings::EXEC_UNBOUND);
  // One beep from the disabled window plus one from each of the two refused calls makes 3.
  EXPECT_EQ(m_beeps.n, 3);
  kb->m_bBusy = 0;
  AfxPumpMessages();
  EXPECT_EQ(rewinds, 2);
  // OK with no dialog open: a beep and nothing else.
  kb->m_aComputerKeys[14] = CKeyBindings::kRowOK;  // Ctrl+O
  EXPECT_TRUE(Press('O', true, false));
  EXPECT_EQ(m_beeps.n, 4);
  // Clavora runs even while the main window is disabled.
  EXPECT_TRUE(CKeyBindings::CanDoCommand(ID_TOOLS_CLAVORA));
}

TEST_F(KeyBindingsRunTest, KslAndLayoutBindingsRunFromTheirFolders) {
  ASSERT_TRUE(Start());
  CKeyBindings* kb = GetKeyBindings();
  CTarvelinDoc* doc = NewSong();
  ASSERT_NE(doc, nullptr);
  std::string ksl = fmtest::MakeTempDir("ksl");
  // Bindings hold bare names, so the folder has to be set before one runs. The layouts folder
  // further down works the same way.
  app->m_pathKsl.SetCurrent(ksl.c_str());
  fmtest::WriteFile(ksl + "/Hello.ksl", "(pause \"from the KSL folder\")\n");
  // The program's pause shows up as an entry in the message box log, so the log is emptied first
  // to make sure that the last entry comes from this run.
  AfxClearMessageBoxLog();
  EXPECT_EQ(kb->Execute(CKeyBindings::MakeFileBinding(CKeyBindings::kKindKsl, "Hello.ksl")), CKeyBindings::EXEC_DONE);
  ASSERT_FALSE(AfxMessageBoxLog().empty());
  EXPECT_EQ(AfxMessageBoxLog().back().text, "from the KSL folder");

  std::string layouts = fmtest::MakeTempDir("lyt");
  app->m_pathLayouts.SetCurrent(layouts.c_str());
  // The file gets the full ending while the binding says only "Mix"; running it has to add the
  // ending again.
  ASSERT_TRUE(SaveWindowLayoutFile(doc, (layouts + "/Mix.TarvelinWindowLayout").c_str()));
  DWORD mix = CKeyBindings::MakeFileBinding(CKeyBindings::kKindLayout, "Mix");
  // A layout runs under a modal dialog too (the main window disabled).
  app->m_pMainWnd->EnableWindow(FALSE);
  EXPECT_EQ(kb->Execute(mix), CKeyBindings::EXEC_DONE);
  // A file that is not there gives the same answer as a command that cannot run at the moment.
  EXPECT_EQ(kb->Execute(CKeyBindings::MakeFileBinding(CKeyBindings::kKindLayout, "Missing")),
            CKeyBindings::EXEC_NOT_NOW);
  app->m_pMainWnd->EnableWindow(TRUE);
  EXPECT_FALSE(doc->m_frames.empty()) << "the song keeps its window";
  // A layout key that does not load beeps.
  kb->m_aComputerKeys[26] = CKeyBindings::MakeFileBinding(CKeyBindings::kKindLayout, "Missing");
  // The count is taken just before the press, so beeps from the steps above do not matter.
  int before = m_beeps.n;
  EXPECT_TRUE(Press(VK_F1, false, false));
  EXPECT_EQ(m_beeps.n, before + 1);
}

namespace {
// A computer-key binding of an earlier product's settings.
void EarlierRegistryBinding(int slot, DWORD row) {
  HKEY old = nullptr;
  // ASSERT_EQ leaves only this helper on failure, not the test that called it.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Tarvelin Music Software\\Tarvelin Summit\\7.0\\Bindings", 0,
                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &old, nullptr),
            ERROR_SUCCESS);
  // The version has to be below 200, or the loader would ignore the row written next to it.
  DWORD version = 100;
  RegSetValueEx(old, "Version", 0, REG_DWORD, (const BYTE*)&version, sizeof version);
  RegSetValueEx(old, ("K" + std::to_string(slot)).c_str(), 0, REG_DWORD, (const BYTE*)&row, sizeof row);
  RegCloseKey(old);
}
}  // namespace

// The first start on a machine imports an earlier installation: its
// registry settings, then the BINDINGS.INI of the installation the user
// migrates from (here in a Wine prefix of the test's own), which wins; later
// starts import nothing again.
TEST_F(ShellTest, TheFirstStartImportsTheEarlierBindingsOnce) {
  EarlierRegistryBinding(3, kRowQuantize);
  const std::string prefix = fmtest::MakeTempDir("wine");
  const std::string old = prefix + "/drive_c/Tarvelin";
  // mkdir makes one level at a time, so the parent comes first.
  ASSERT_EQ(mkdir((prefix + "/drive_c").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(old.c_str(), 0700), 0);
  fmtest::WriteFile(old + "/WINTARV.INI", "[Wintarv]\r\n");
  const std::string ini = old + "/BINDINGS.INI";
  fmtest::WriteFile(ini, "[Bindings]\r\nVersion=100\r\nK16=16\r\nK2=Old.ksl\r\n");
  // Copied into a string before setenv, which may invalidate the pointer that getenv returned.
  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  setenv("WINEPREFIX", prefix.c_str(), 1);
  setenv("HOME", prefix.c_str(), 1);   // no ~/.wine of the user's is searched
  // The destructor puts the environment back and removes the hook even when an ASSERT leaves the
  // test early.
  struct Restore {
    std::string home;
    ~Restore() {
      unsetenv("WINEPREFIX");
      setenv("HOME", home.c_str(), 1);
      CDialog::SetModalHook(nullptr);
    }
  } restore{home};
  // Answers dialogs as they open, since nobody is there to click: OK for the migrate and upgrade
  // dialogs, so that the import goes ahead, and Cancel for any other.
  CDialog::SetModalHook([](CDialog* d) {
    const bool migrate = d->m_nTemplateId == IDD_MIGRATE || d->m_nTemplateId == IDD_UPGRADE;
    d->SendMessage(WM_COMMAND, MAKEWPARAM(migrate ? IDOK : IDCANCEL, BN_CLICKED), 0);
  });
  ASSERT_TRUE(Start());
  CKeyBindings* kb = app->GetKeyBindings();
  EXPECT_EQ(kb->m_aComputerKeys[16], (DWORD)kRowPlay);
  EXPECT_EQ(Name(kb->m_aComputerKeys[2]), "Old.ksl");
  EXPECT_EQ(kb->m_aComputerKeys[3], kUnbound) << "the profile's table replaces the registry's";
  CRegKey key("Bindings", FALSE, REGHIVE_CURRENT_USER);
  EXPECT_EQ(key.GetDword("K16", 0), (DWORD)kRowPlay) << "and is saved";
  Stop();

  // The profile now binds only K5. A second import would bind slot 5 and clear slot 16, so the
  // checks below would both notice it.
  fmtest::WriteFile(ini, "[Bindings]\r\nVersion=100\r\nK5=16\r\n");
  ASSERT_TRUE(Start());
  kb = app->GetKeyBindings();
  EXPECT_EQ(kb->m_aComputerKeys[16], (DWORD)kRowPlay) << "imported once";
  EXPECT_EQ(kb->m_aComputerKeys[5], kUnbound);
}

TEST_F(ShellTest, WithoutAProfileTheEarlierRegistryBindingsAreTaken) {
  EarlierRegistryBinding(3, kRowQuantize);
  ASSERT_TRUE(Start());
  EXPECT_EQ(app->GetKeyBindings()->m_aComputerKeys[3], (DWORD)kRowQuantize) << "read again after the import";
}
