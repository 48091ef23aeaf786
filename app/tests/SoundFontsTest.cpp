// A song's SoundFont banks: the files the device is given, the loads and
// their messages (over a manager of the test's own), and the real software
// synthesizer's banks with a small SoundFont made here.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AfxMsgBox.h"
#include "AfxShell.h"
#include "AppTestSupport.h"
#include "CFileDialog.h"
#include "CSoundFontsDlg.h"
#include "DialogTestSupport.h"
#include "SoundFontsRes.h"
#include "SinglePropRes.h"
#include "TransportRes.h"
#include "CInstrument.h"
#include "CMidiOutDev.h"
#include "CShellHooks.h"
#include "HardwareState.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "EngineTestSupport.h"
#include "SeqEngine.h"
#include "SoundFontWriter.h"
#include "SoundFonts.h"
#include "SynthWave.h"
#include "TestEnv.h"
#include "mme/MmDevices.h"
#include "win32/Win32Time.h"

using apptest::ShellTest;

namespace {

// ---- a manager of the test's own: one device named as the synthesizer

struct Fake {
  // FLoad returns the code given here after logging the path, so a failing load is still counted.
  std::map<std::string, uint32_t> failWith;   // by file name
  // Path by bank number; an entry exists only after a successful load.
  std::map<int, std::string> banks;           // what the device holds
  // Includes loads that failed, so its size counts the requests that got as far as the device.
  std::vector<std::string> loaded;            // every load, in order
  std::map<std::string, std::vector<std::string>> presets;   // by file name
  // Filled by FLoad on the loading thread; tests read it once LoadSoundFontFile has returned.
  std::set<std::thread::id> loadThreads;      // where the loads ran
};
// Global because the manager's operations are plain functions without a context argument.
// FakeManagerTest replaces it with a fresh one before each test.
Fake g_fake;

// Resolves links, so that two spellings of one file compare equal. A path that cannot be resolved
// comes back unchanged.
std::string Canonical(const std::string& p) {
  char real[4096];
  return realpath(p.c_str(), real) ? real : p;
}

// Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
// returned.
std::string Tail(const std::string& p) { return p.substr(p.find_last_of('/') + 1); }

uint32_t FCount(uint16_t* n) {
  *n = 1;
  return 0;
}
// The name is the one SoundFontsTest::SetUp gives to the only output port, which lets the shell
// pair this device with port 0.
uint32_t FCaps(uint16_t, void* caps) {
  strcpy((char*)caps + kSfCapsNameOffset, kMmSynthName);
  return 0;
}
uint32_t FDevice(uint16_t) { return 0; }
uint32_t FValue(uint16_t, uint32_t) { return 0; }
// Zero means that the bank holds a file; an empty bank is reported as kSfErrInvalidBank.
uint32_t FInUse(uint16_t, SfLocation* at) { return g_fake.banks.count(at->bank) ? 0 : kSfErrInvalidBank; }
// Clearing a bank that holds nothing succeeds too.
uint32_t FClear(uint16_t, SfLocation* at) {
  g_fake.banks.erase(at->bank);
  return 0;
}
uint32_t FLoad(uint16_t, SfLocation* at, SfFileRecord* f) {
  // The length counts the terminating null, which is left out of the string; it must therefore be
  // at least 1.
  std::string path(f->path, f->length - 1);
  g_fake.loaded.push_back(path);
  g_fake.loadThreads.insert(std::this_thread::get_id());
  // A configured failure leaves the bank as it was, because the assignment below is not reached.
  if (auto it = g_fake.failWith.find(Tail(path)); it != g_fake.failWith.end()) return it->second;
  g_fake.banks[at->bank] = path;
  return 0;
}
uint32_t FName(uint16_t, SfLocation* at, SfTextRecord* t) {
  auto b = g_fake.banks.find(at->bank);
  if (b == g_fake.banks.end()) return kSfErrInvalidBank;
  const auto& names = g_fake.presets[Tail(b->second)];
  // A preset number past the end of the list gives an empty name, which is reported with length 0.
  // A real name counts its null: "Alpha" gives 6.
  std::string n = at->preset < names.size() ? names[at->preset] : "";
  snprintf(t->buffer, t->size, "%s", n.c_str());
  t->length = n.empty() ? 0 : (uint32_t)n.size() + 1;
  return 0;
}
// The answer of each slot that FakeEntry does not fill with an operation of its own.
uint32_t FUnsupported(uint16_t) { return kSfErrUndefined; }

uint32_t FakeEntry(uint32_t version, SfManagerTable** table) {
  // Static, so the pointer handed out stays valid after the return and each call gives the same
  // table. The slots are first filled with FUnsupported and then overwritten one by one.
  static SfManagerTable t = [] {
    SfManagerTable v;
    for (auto& op : v.ops) op = (SfOperation)&FUnsupported;
    v.ops[0] = (SfOperation)&FCount;
    v.ops[1] = (SfOperation)&FCaps;
    v.ops[4] = (SfOperation)&FDevice;
    v.ops[5] = (SfOperation)&FDevice;
    v.ops[6] = (SfOperation)&FInUse;
    v.ops[10] = (SfOperation)&FValue;
    v.ops[11] = (SfOperation)&FLoad;
    v.ops[13] = (SfOperation)&FClear;
    v.ops[15] = (SfOperation)&FName;
    return v;
  }();
  // Another version gets an error, and the caller's table pointer stays untouched.
  if (version != kSfManagerVersion) return kSfErrUndefined;
  *table = &t;
  return 0;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  return (bool)f;
}

// The position in names is also the program number. The first preset is a sine and the rest are
// sawtooths, so by default "Alpha" is program 0 and "Beta" program 1; the test of the played wave
// depends on this. A pad makes the file larger.
bool MakeBank(const std::string& path, std::vector<std::string> names = {"Alpha", "Beta"}, uint64_t pad = 0) {
  std::vector<sfwrite::Preset> p;
  for (size_t i = 0; i < names.size(); ++i)
    p.push_back({names[i], (int)i, i == 0 ? sfwrite::Shape::Sine : sfwrite::Shape::Saw});
  return sfwrite::Write(path, p, pad);
}

// Writes straight to the song's string table, so no file is checked or loaded until a test asks
// for it.
void SetEntry(CTarvelinDoc* doc, int bank, const std::string& path) { doc->GetSeq()->m_pStrings.SetAt(bank, path.c_str()); }

// A missing entry and a null one both read as the empty string.
std::string Entry(CTarvelinDoc* doc, int bank) {
  const char* t = nullptr;
  return doc->GetSeq()->m_pStrings.Lookup(bank, &t) && t ? t : "";
}

// Looks at channel 0 of the port. Null means that there is no instrument or that it has no list
// for the bank.
CNameList* PatchList(int port, int bank) {
  CInstrument* inst = SeqGetInstrument(port, 0);
  return inst ? inst->GetPatchNames(bank) : nullptr;
}

class SoundFontsTest : public ShellTest {
 protected:
  // The settings are written before Start, which each test or the derived fixture calls itself.
  // With a single output port, the synthesizer is port 0.
  void SetUp() override {
    ShellTest::SetUp();
    enginetest::SetIni("Synth", "SoundFont", synthwave::kTestSoundFont);
    enginetest::SetIni("Synth", "Audio", "none");
    enginetest::SetOutPorts({kMmSynthName});
    dir = fmtest::MakeTempDir("soundfonts");
  }
  // The shell closes first, while the manager it works with is still in place; only then is the
  // test's manager taken away.
  void TearDown() override {
    ShellTest::TearDown();
    SetSoundFontManagerForTest(nullptr);
  }
  // Only the path is set and no song file is written: the path gives the folder and base name used
  // to look for banks. FALSE keeps it out of the recent files.
  CTarvelinDoc* NewSong(const std::string& path = "") {
    auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    if (doc && !path.empty()) doc->SetPathName(path.c_str(), FALSE);
    return doc;
  }
  std::string dir;
};

class FakeManagerTest : public SoundFontsTest {
 protected:
  void SetUp() override {
    SoundFontsTest::SetUp();
    // Reset and installed before Start, because Start opens the device through the manager set at
    // that moment.
    g_fake = Fake{};
    SetSoundFontManagerForTest(&FakeEntry);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(SoundFontDeviceIsOpen());
    ASSERT_EQ(GetSoundFontPort(), 0);
  }
};

}  // namespace

// What may reach the device: a regular file named .sf2 or .sf3 that is a
// RIFF "sfbk" file within the size limit; nothing here blocks.
TEST_F(SoundFontsTest, OnlyRegularSoundFontFilesWithinTheLimitAreHandedOn) {
  ASSERT_TRUE(MakeBank(dir + "/good.sf2"));
  ASSERT_TRUE(MakeBank(dir + "/upper.SF3"));
  ASSERT_TRUE(MakeBank(dir + "/named.dat"));
  // The padding alone is 3 << 20 = 3145728 bytes, or 3 MiB, above the limit of 2 MiB set below.
  ASSERT_TRUE(MakeBank(dir + "/big.sf2", {"Big"}, 3u << 20));
  ASSERT_EQ(mkdir((dir + "/folder.sf2").c_str(), 0700), 0);
  // A plain open for reading would wait here until a writer appears, so a check that opened it
  // that way would hang the test.
  ASSERT_EQ(mkfifo((dir + "/fifo.sf2").c_str(), 0600), 0);
  // The name fits, but the target is a character device whose data never ends.
  ASSERT_EQ(symlink("/dev/zero", (dir + "/device.sf2").c_str()), 0);
  // A link to a regular file is accepted, and the path handed back is that of its target.
  ASSERT_EQ(symlink((dir + "/good.sf2").c_str(), (dir + "/link.sf2").c_str()), 0);
  ASSERT_TRUE(WriteText(dir + "/text.sf2", "just some words, not a SoundFont at all"));
  // The explicit length of 16 is needed because the text contains null bytes. The RIFF header is
  // in order, but the form type is WAVE and not sfbk.
  ASSERT_TRUE(WriteText(dir + "/wave.sf2", std::string("RIFF\x10\0\0\0WAVEfmt ", 16)));
  {
    // The inner scope closes the key before the first file is checked.
    CRegKey key("SoundFonts", TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("MaxFileMiB", 2);
  }
  struct Case {
    const char* name;
    uint32_t result;
    const char* canonical;
  } cases[] = {
      {"good.sf2", 0, "good.sf2"},       {"upper.SF3", 0, "upper.SF3"},
      {"link.sf2", 0, "good.sf2"},       {"named.dat", kSfErrInvalidPath, nullptr},
      {"folder.sf2", kSfErrInvalidPath, nullptr}, {"fifo.sf2", kSfErrInvalidPath, nullptr},
      {"device.sf2", kSfErrInvalidPath, nullptr}, {"text.sf2", kSfErrInvalidPath, nullptr},
      {"wave.sf2", kSfErrInvalidPath, nullptr},   {"missing.sf2", kSfErrInvalidPath, nullptr},
      {"big.sf2", kSfErrTooLarge, nullptr},
  };
  for (const Case& c : cases) {
    std::string canonical;
    uint64_t size = 0;
    EXPECT_EQ(CheckSoundFontFile(dir + "/" + c.name, &canonical, &size), c.result) << c.name;
    if (c.canonical) {
      char real[4096];
      // The expected path is resolved as well, since the temporary folder may itself lie behind a
      // link.
      ASSERT_TRUE(realpath((dir + "/" + c.canonical).c_str(), real));
      EXPECT_EQ(canonical, real) << c.name;
      // 12 bytes is the size of the RIFF header with its form type alone.
      EXPECT_GT(size, 12u) << c.name;
    }
  }
  // The text quotes the limit in force, here the 2 from the setting.
  EXPECT_NE(SoundFontErrorText(kSfErrTooLarge).find("2 MiB"), std::string::npos) << SoundFontErrorText(kSfErrTooLarge);
}

// Every bank that fails is named in one message with its own error, and a
// refused file never reaches the device.
TEST_F(FakeManagerTest, FailingBanksShowOneMessageWithEachError) {
  struct Case {
    const char* file;
    uint32_t error;
    const char* text;
  } cases[] = {
      {"b106.sf2", 106, "Invalid bank number."},
      {"b107.sf2", 107, "Invalid pathname."},
      {"b113.sf2", 113, "Invalid device."},
      {"b202.sf2", 202, "The SoundFont device is in use by another application."},
      {"b203.sf2", 203, "Not enough memory."},
      {"b204.sf2", 204, "Not enough system memory."},
      {"b205.sf2", 205, "Not enough SoundFont memory to load the SoundFonts."},
      {"b999.sf2", 999, "Undefined SoundFont error."},
  };
  CTarvelinDoc* song = NewSong(dir + "/Song.wrk");
  ASSERT_NE(song, nullptr);
  // The eight cases take banks 1 to 8, notes.sf2 takes 9, fine.sf2 10 and nowhere.sf2 11.
  int bank = 1;
  for (const Case& c : cases) {
    ASSERT_TRUE(MakeBank(dir + "/" + c.file));
    g_fake.failWith[c.file] = c.error;
    SetEntry(song, bank++, c.file);
  }
  ASSERT_TRUE(WriteText(dir + "/notes.sf2", "not a SoundFont"));
  SetEntry(song, bank++, "notes.sf2");
  ASSERT_TRUE(MakeBank(dir + "/fine.sf2"));
  SetEntry(song, bank++, "fine.sf2");
  SetEntry(song, bank++, "nowhere.sf2");   // found nowhere: passed over without a word
  AfxClearMessageBoxLog();
  // Failing banks do not make the call fail; they are reported only through the message.
  EXPECT_TRUE(LoadSoundFontFile(song->GetPathName(), song));
  ASSERT_EQ(apptest::BoxTexts().size(), 1u);
  const std::string text = apptest::BoxTexts()[0];
  // Each line has the form "b106.sf2: Invalid bank number.".
  for (const Case& c : cases) EXPECT_NE(text.find(std::string(c.file) + ": " + c.text), std::string::npos) << text;
  EXPECT_NE(text.find("notes.sf2: Invalid pathname."), std::string::npos) << text;
  EXPECT_EQ(text.find("fine.sf2"), std::string::npos) << text;
  EXPECT_EQ(text.find("nowhere"), std::string::npos) << text;
  // Eight files with a configured error plus fine.sf2 make 9.
  EXPECT_EQ(g_fake.loaded.size(), 9u) << "the text file never reaches the device";
  ASSERT_EQ(g_fake.banks.size(), 1u);
  EXPECT_EQ(Tail(g_fake.banks.begin()->second), "fine.sf2");
  EXPECT_EQ(Entry(song, 10), "fine.sf2") << "a failed load keeps the song's entries";
  EXPECT_EQ(Entry(song, 1), "b106.sf2");
}

// Loading the same song again, or another naming the same files, loads
// nothing; a file that changed, and only that one, loads again.
TEST_F(FakeManagerTest, NothingLoadsAgainWhileTheFilesAreUnchanged) {
  ASSERT_TRUE(MakeBank(dir + "/one.sf2"));
  ASSERT_TRUE(MakeBank(dir + "/two.sf2"));
  ASSERT_TRUE(MakeBank(dir + "/three.sf2"));
  CTarvelinDoc* a = NewSong(dir + "/A.wrk");
  CTarvelinDoc* b = NewSong(dir + "/B.wrk");
  SetEntry(a, 1, "one.sf2");
  SetEntry(a, 2, "two.sf2");
  // The same file as bank 1 of the first song, this time by full path: the comparison goes by the
  // file and not by the spelling of the entry.
  SetEntry(b, 1, dir + "/one.sf2");
  SetEntry(b, 2, "three.sf2");
  LoadSoundFontFile(a->GetPathName(), a);
  ASSERT_EQ(g_fake.loaded.size(), 2u);
  // FLoad noted the thread of each load, and this one must not be among them.
  EXPECT_EQ(g_fake.loadThreads.count(std::this_thread::get_id()), 0u) << "the loads run off the window's thread";
  EXPECT_TRUE(Frame()->IsWindowEnabled()) << "and the window takes input again after them";
  LoadSoundFontFile(a->GetPathName(), a);
  EXPECT_EQ(g_fake.loaded.size(), 2u) << "the same song again";
  LoadSoundFontFile(b->GetPathName(), b);
  // Two loads for the first song and one for three.sf2; bank 1 is kept across the change of song.
  ASSERT_EQ(g_fake.loaded.size(), 3u) << "only bank 2 differs";
  EXPECT_EQ(Tail(g_fake.loaded.back()), "three.sf2");
  EXPECT_EQ(GetSoundFontSong(), b);
  // A new time on the file of bank 1.
  struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  // A hundred seconds ahead, so the time differs from the old one however quickly the test runs.
  times[1].tv_sec = time(nullptr) + 100;
  // Has to replace UTIME_NOW, which would make utimensat ignore the seconds set above.
  times[1].tv_nsec = 0;
  ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/one.sf2").c_str(), times, 0), 0);
  LoadSoundFontFile(b->GetPathName(), b);
  ASSERT_EQ(g_fake.loaded.size(), 4u);
  EXPECT_EQ(Tail(g_fake.loaded.back()), "one.sf2");
  // The reload put the file back under its own bank number, so the count stays at two.
  EXPECT_EQ(g_fake.banks.size(), 2u);
  // A closing song is no longer the one whose banks are held.
  b->SetModifiedFlag(FALSE);
  // The flag was cleared just before, so the song closes without a question about saving.
  b->OnCloseDocument();
  EXPECT_EQ(GetSoundFontSong(), nullptr);
}

// The real synthesizer: Demo.wrk naming no bank takes Demo.SF2 beside it once
// the user agrees, asked once; its presets name the patches of bank 1 on the
// synthesizer's port.
TEST_F(SoundFontsTest, TheSongsOwnSoundFontIsAdoptedWhenAgreedAndNamesTheSynthesizersPatches) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(SoundFontDeviceIsOpen()) << "the manager pairs its device with the synthesizer's port";
  ASSERT_EQ(GetSoundFontPort(), 0);
  ASSERT_TRUE(MakeBank(dir + "/Demo.SF2"));
  ASSERT_TRUE(MakeBank(dir + "/Other.SF2"));
  std::vector<std::string> asked;
  // The hook holds this by reference, so assigning to it later changes the answer given to the
  // next question.
  int answer = IDNO;
  AfxSetMessageBoxHook([&](const AfxMessageBoxRecord& r) {
    asked.push_back(r.text);
    return answer;
  });
  CTarvelinDoc* other = NewSong(dir + "/Other.wrk");
  EXPECT_FALSE(LoadSoundFontFile(other->GetPathName(), other));
  // The second call returns FALSE as well, but without asking: the refusal is remembered for the
  // song.
  EXPECT_FALSE(LoadSoundFontFile(other->GetPathName(), other));
  ASSERT_EQ(asked.size(), 1u) << "No is asked once";
  EXPECT_EQ(Entry(other, 1), "");
  EXPECT_FALSE(other->IsModified());

  CTarvelinDoc* demo = NewSong(dir + "/Demo.wrk");
  answer = IDYES;
  EXPECT_TRUE(LoadSoundFontFile(demo->GetPathName(), demo));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[1].find("Demo.SF2"), std::string::npos) << asked[1];
  EXPECT_EQ(Entry(demo, 1), "Demo.SF2") << "stored bare: it lies in the song's folder";
  EXPECT_TRUE(demo->IsModified());
  EXPECT_TRUE(LoadSoundFontFile(demo->GetPathName(), demo));
  // The entry stored after the first Yes is enough; the question is only for songs without a bank.
  EXPECT_EQ(asked.size(), 2u) << "a song that names its bank is not asked";
  // The hook refers to local variables and must be gone before they are.
  AfxSetMessageBoxHook(nullptr);

  // Channel 3 here, while PatchList reads channel 0: the instrument serves more than one channel
  // of the port.
  CInstrument* inst = SeqGetInstrument(0, 3);
  ASSERT_NE(inst, nullptr);
  EXPECT_STREQ(inst->GetName(), "SoundFont Device");
  EXPECT_TRUE(inst->IsRuntimeOnly());
  EXPECT_EQ(inst->GetBankSelMethod(), CInstrument::bsController0);
  CNameList* list = PatchList(0, 1);
  ASSERT_NE(list, nullptr);
  // The list is named after the file without its extension.
  EXPECT_STREQ(list->GetListName(), "SF: Demo");
  EXPECT_TRUE(list->IsRuntimeOnly());
  EXPECT_STREQ(list->GetOwnName(0), "Alpha");
  EXPECT_STREQ(list->GetOwnName(1), "Beta");
  // The bank has two presets, so number 2 has an empty name.
  EXPECT_STREQ(list->GetOwnName(2), "");
  CNameList* found = nullptr;
  EXPECT_TRUE(SeqFindNameList(SeqGetPatchNameLists(), "SF: Demo", &found));
}

namespace {

// The dialog of a song, run with the steps given.
void RunDialog(CTarvelinDoc* doc, std::function<void(CSoundFontsDlg*)> steps) {
  // Runs once the dialog is up. Other dialogs are passed over by their template number, so the
  // steps only get the one they can be cast to.
  CDialog::SetModalHook([&](CDialog* d) {
    if (d->m_nTemplateId != IDD_SOUNDFONTS) return;
    steps(static_cast<CSoundFontsDlg*>(d));
    CDialog::SetModalHook(nullptr);
    // Cancel merely ends the dialog: what the steps attached or detached stays in the song, as the
    // tests check afterwards.
    dlgtest::Press(d, IDCANCEL);
  });
  ShowSoundFontsDlg(doc);
  // Also removes the hook if the dialog did not appear.
  CDialog::SetModalHook(nullptr);
}

// SetCurSel sends no notification of its own, so LBN_SELCHANGE is sent by hand to let the dialog
// update its buttons. The row number is the bank number.
void Select(CSoundFontsDlg* d, int bank) {
  d->List()->SetCurSel(bank);
  d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SOUNDFONTS_LIST, LBN_SELCHANGE), (LPARAM)d->List()->m_hWnd);
}

bool Enabled(CSoundFontsDlg* d, int id) { return d->GetDlgItem(id)->IsWindowEnabled(); }

}  // namespace

// Row 0 is the device's own set: "General MIDI", nothing to attach or detach.
// Detach acts on the dialog's own song: another song's banks stay in the
// device. Attach stores a file of the song's folder bare and loads it.
TEST_F(FakeManagerTest, TheDialogsRowsAndItsActionsOnItsOwnSong) {
  ASSERT_TRUE(MakeBank(dir + "/Held.sf2"));
  ASSERT_TRUE(MakeBank(dir + "/Piano.sf2"));
  // Gives the Help button a page to open; the request is then read back from the shell.
  const std::string help = fmtest::MakeTempDir("help");
  ASSERT_TRUE(WriteText(help + "/index.html", "<html></html>"));
  app->m_pathHelp.SetFolder(help.c_str(), FALSE);
  CTarvelinDoc* active = NewSong(dir + "/Active.wrk");
  CTarvelinDoc* other = NewSong(dir + "/Other.wrk");
  SetEntry(active, 2, "Held.sf2");
  // Both songs name the same file for bank 2, but only the first is loaded, so a detach that acted
  // on the wrong song would show in the device.
  SetEntry(other, 2, "Held.sf2");
  LoadSoundFontFile(active->GetPathName(), active);
  ASSERT_EQ(g_fake.banks.count(2), 1u);
  active->SetModifiedFlag(FALSE);
  other->SetModifiedFlag(FALSE);

  RunDialog(other, [&](CSoundFontsDlg* d) {
    // One row for each bank from 0 to 127.
    EXPECT_EQ(d->List()->GetCount(), 128);
    EXPECT_EQ(d->List()->GetCurSel(), 1) << "bank 1 chosen at the start";
    EXPECT_STREQ(d->RowText(0), "General MIDI");
    EXPECT_STREQ(d->RowText(1), "<blank>");
    EXPECT_STREQ(d->RowText(2), "Held.sf2");
    Select(d, 0);
    EXPECT_FALSE(Enabled(d, IDC_SOUNDFONTS_ATTACH));
    EXPECT_FALSE(Enabled(d, IDC_SOUNDFONTS_DETACH));
    // A double click on bank 0 opens nothing.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SOUNDFONTS_LIST, LBN_DBLCLK), (LPARAM)d->List()->m_hWnd);
    dlgtest::Press(d, IDC_SOUNDFONTS_HELP);
    EXPECT_NE(AfxLastDesktopRequest().find("#ctx32843"), std::string::npos) << AfxLastDesktopRequest();
    Select(d, 2);
    EXPECT_TRUE(Enabled(d, IDC_SOUNDFONTS_DETACH));
    dlgtest::Press(d, IDC_SOUNDFONTS_DETACH);
    EXPECT_STREQ(d->RowText(2), "<blank>");
  });
  EXPECT_EQ(Entry(other, 2), "");
  EXPECT_TRUE(other->IsModified());
  EXPECT_EQ(Entry(active, 2), "Held.sf2");
  EXPECT_FALSE(active->IsModified());
  EXPECT_EQ(g_fake.banks.count(2), 1u) << "the active song's bank stays in the device";

  std::string title, folder;
  CFileDialog::SetAnswerHook([&](CFileDialog* f) {
    title = f->m_ofn.lpstrTitle ? f->m_ofn.lpstrTitle : "";
    // Read before a file is selected, so it is the folder the dialog started in.
    folder = f->GetFolderPath();
    f->SelectFile((dir + "/Piano.sf2").c_str());
    f->PressOK();
  });
  RunDialog(active, [&](CSoundFontsDlg* d) {
    Select(d, 5);
    dlgtest::Press(d, IDC_SOUNDFONTS_ATTACH);
    EXPECT_STREQ(d->RowText(5), "Piano.sf2");
  });
  CFileDialog::SetAnswerHook(nullptr);
  EXPECT_EQ(title, "SoundFont File");
  EXPECT_EQ(Canonical(folder), Canonical(dir)) << "a bank without a file starts in the song's folder";
  EXPECT_EQ(Entry(active, 5), "Piano.sf2") << "stored bare";
  EXPECT_TRUE(active->IsModified());
  ASSERT_EQ(g_fake.banks.count(5), 1u);
  EXPECT_EQ(Tail(g_fake.banks[5]), "Piano.sf2");
}

// A bank file named bare is found in the song's folder after the folder
// moved; one found only through the locations is loaded once they name its
// folder, and editing them marks no song modified.
TEST_F(FakeManagerTest, BareNamesFollowTheSongAndTheLocationsFindTheRest) {
  ASSERT_EQ(mkdir((dir + "/old").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir + "/lib").c_str(), 0700), 0);
  ASSERT_TRUE(MakeBank(dir + "/old/Piano.sf2"));
  ASSERT_TRUE(MakeBank(dir + "/lib/Strings.sf2"));
  CTarvelinDoc* song = NewSong(dir + "/old/Song.wrk");
  SetEntry(song, 1, "Piano.sf2");
  // No such path exists here; only the last part, Strings.sf2, can be looked for in other folders.
  SetEntry(song, 2, "C:\\Banks\\Strings.sf2");   // from another machine
  // The entry stays as it was and only the song's path follows the move, so a bare name has to be
  // resolved against the song's current folder.
  ASSERT_EQ(rename((dir + "/old").c_str(), (dir + "/new").c_str()), 0);
  song->SetPathName((dir + "/new/Song.wrk").c_str(), FALSE);
  song->SetModifiedFlag(FALSE);
  LoadSoundFontFile(song->GetPathName(), song);
  ASSERT_EQ(g_fake.banks.count(1), 1u);
  EXPECT_EQ(g_fake.banks[1], Canonical(dir + "/new/Piano.sf2"));
  EXPECT_EQ(Entry(song, 1), "Piano.sf2");
  EXPECT_EQ(g_fake.banks.count(2), 0u) << "not found: passed over";

  CDialog::SetModalHook([&](CDialog* d) {
    if (d->m_nTemplateId != IDD_SINGLE_PROP) return;
    CString caption;
    d->GetWindowText(caption);
    EXPECT_STREQ(caption, "SoundFont Locations");
    // Two folders separated by a semicolon. The first does not exist, and the search has to go on
    // to the second.
    d->SetDlgItemText(IDC_SINGLE_VALUE, ("/nowhere;" + dir + "/lib").c_str());
    dlgtest::Press(d, IDOK);
  });
  EditSoundFontLocations();
  CDialog::SetModalHook(nullptr);
  {
    CRegKey key("SoundFonts", FALSE, REGHIVE_CURRENT_USER);
    std::string v;
    key.GetStringCS("SearchFolders", "", v);
    EXPECT_EQ(v, "/nowhere;" + dir + "/lib");
  }
  ASSERT_EQ(g_fake.banks.count(2), 1u) << "the current song's banks load again";
  EXPECT_EQ(Tail(g_fake.banks[2]), "Strings.sf2");
  // One load for Piano.sf2 before the edit and one for Strings.sf2 after it.
  EXPECT_EQ(g_fake.loaded.size(), 2u) << "bank 1 was not loaded again";
  EXPECT_FALSE(song->IsModified()) << "the locations are a setting, not the song's";
}

namespace {

// The strength of one frequency over a stretch of the wave (Goertzel).
double Strength(const synthwave::Wave& w, double fromMs, double ms, double hz) {
  // Times become sample positions: at 44100 samples a second, 300 ms are 13230 samples.
  const size_t a = (size_t)(fromMs * w.rate / 1000), n = (size_t)(ms * w.rate / 1000);
  const double k = 2 * std::cos(2 * M_PI * hz / w.rate);
  double s1 = 0, s2 = 0;
  // Stops at the end of the wave, so a stretch that reaches past it reads nothing outside.
  for (size_t i = a; i < a + n && i < w.mono.size(); ++i) {
    const double s = w.mono[i] + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  // Rounding can push the sum slightly below zero, which the root could not take. Dividing by the
  // length makes stretches of different length comparable.
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / (double)n;
}

// The first four harmonics of A4, scaled to a length of 1.
std::vector<double> Harmonics(const synthwave::Wave& w, double fromMs) {
  std::vector<double> h;
  double sum = 0;
  for (int i = 1; i <= 4; ++i) {
    // Each harmonic is measured over the same 300 ms, at one to four times the base frequency.
    h.push_back(Strength(w, fromMs, 300, 440.5 * i));
    sum += h.back() * h.back();
  }
  // Scaling removes the loudness, so two notes are compared by the shape of their spectrum alone.
  // A silent stretch would divide by zero; the caller first makes sure that both notes sound.
  for (double& v : h) v /= std::sqrt(sum);
  return h;
}

}  // namespace

// The song's hardware state loads its banks into the real synthesizer: bank 1
// program 1 then plays the file's "Beta" (a sawtooth), not the General MIDI
// set's program of bank 0; the ports changing reloads the banks.
TEST_F(SoundFontsTest, TheHardwareStateLoadsTheBanksAndBankOneProgramOnePlaysTheSongsPreset) {
  FM_NEED(fmtest::HaveFile(synthwave::kTestSoundFont),
          synthwave::kTestSoundFont << " (package " << synthwave::kTestSoundFontPackage << ")");
  const std::string ours = dir + "/ours.wav";
  // Replaces the "none" from SetUp, so the sound goes to a file that can be measured; it has to be
  // set before Start.
  enginetest::SetIni("Synth", "Audio", "file");
  enginetest::SetIni("Synth", "File", ours.c_str());
  // Reverb and chorus would add sound of their own to the harmonics measured below.
  enginetest::SetIni("Synth", "Reverb", "0");
  enginetest::SetIni("Synth", "Chorus", "0");
  CSteppedClock clock;
  // Set before Start, so that time moves with AdvanceMs and the notes keep their exact lengths.
  SetMonotonicClock(&clock);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(MakeBank(dir + "/Demo.sf2"));
  CTarvelinDoc* song = NewSong(dir + "/Demo.wrk");
  SetEntry(song, 1, "Demo.sf2");
  SendHardwareState(song);
  EXPECT_EQ(GetSoundFontSong(), song);
  ASSERT_NE(PatchList(0, 1), nullptr);
  EXPECT_STREQ(PatchList(0, 1)->GetListName(), "SF: Demo");
  const int loads = GetSoundFontLoadCount();
  // New ports: the device closes and opens again with the song's banks.
  CShellHooks::Get().reopenSoundFontDevice();
  EXPECT_TRUE(SoundFontDeviceIsOpen());
  // The song has one bank, so reopening the device costs exactly one more load.
  EXPECT_EQ(GetSoundFontLoadCount(), loads + 1);
  ASSERT_NE(PatchList(0, 1), nullptr);
  EXPECT_STREQ(PatchList(0, 1)->GetOwnName(1), "Beta");

  CMidiOutDev* out = SeqGetMidiOutPort(0);
  ASSERT_NE(out, nullptr);
  // Status goes in the low byte, then the two data bytes: bank 1 gives 1 << 16 | 0xB0 = 0x100B0.
  // Bank select must come before the program change, which is what makes it take effect. Note 69
  // at velocity 110 is 0x6E4590. It sounds for 400 ms and has 1100 ms to fade before the next one
  // starts.
  auto note = [&](DWORD bank, DWORD program) {
    out->SendShortMsg(0xB0 | 0 << 8 | bank << 16);
    out->SendShortMsg(0xC0 | program << 8);
    out->SendShortMsg(0x90 | 69 << 8 | 110 << 16);
    clock.AdvanceMs(400);
    out->SendShortMsg(0x80 | 69 << 8);
    clock.AdvanceMs(1100);
  };
  clock.AdvanceMs(500);
  // The same program number in both banks, so a difference in sound can only come from the bank.
  note(0, 1);
  note(1, 1);
  clock.AdvanceMs(500);
  Sleep(20);
  // The synthesizer has to finish before its file is read.
  Stop();
  // The clock is a local object and must be detached before it goes out of scope.
  SetMonotonicClock(nullptr);

  synthwave::Wave w = synthwave::ReadWave(ours);
  ASSERT_GT(w.rate, 0);
  std::vector<double> on = synthwave::Onsets(w);
  // Also guards the two indexes below.
  ASSERT_EQ(on.size(), 2u) << "two notes, neither silent";
  // The 50 ms skip the attack; the measured stretch then ends 350 ms into the note, before its
  // release at 400 ms.
  std::vector<double> gm = Harmonics(w, on[0] + 50), beta = Harmonics(w, on[1] + 50);
  // A sawtooth's harmonics fall as 1/n.
  EXPECT_NEAR(beta[1] / beta[0], 0.5, 0.15);
  // The third harmonic of a sawtooth has a third of the strength of the first, as the second has
  // half.
  EXPECT_NEAR(beta[2] / beta[0], 0.33, 0.12);
  double distance = 0;
  // Both sets have length 1, so equal spectra give a distance of 0 and entirely different ones
  // about 1.41.
  for (int i = 0; i < 4; ++i) distance += (gm[i] - beta[i]) * (gm[i] - beta[i]);
  EXPECT_GT(std::sqrt(distance), 0.2) << "bank 1 is not the General MIDI set: " << gm[1] / gm[0] << " " << gm[2] / gm[0];
  EXPECT_GT(synthwave::RmsPerSecond(w, on[1])[0], -40);
}
