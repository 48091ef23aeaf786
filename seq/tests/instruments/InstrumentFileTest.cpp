/*
 * Runs instrument text and files through the engine's reader, writer, importer and exporter, then
 * checks the name lists and instruments that result. The engine's state is global: the fixture
 * resets it round each test, and a test that reads back its own output resets it once more in
 * between, so that what it finds can only come from the file. Whole states are compared as the
 * text that Dump makes. Problems in the input are collected in a report, whose count is checked
 * along with its wording so that an unexpected warning fails the test too.
 */
#include <algorithm>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <sstream>

#include "InsTestSupport.h"
#include "InstrumentFile.h"
#include "TestEnv.h"

namespace {

namespace fs = std::filesystem;

// FM_TEST_DATA_DIR is a macro that has to be defined when the tests are built.
std::string Data(const char* name) { return std::string(FM_TEST_DATA_DIR) + "/" + name; }

// Everything the engine holds about lists and instruments, as text, so that
// two states can be compared whole.
std::string Dump() {
  std::ostringstream o;
  // Runs parallel to sets below: the same five kinds in the same order, so k picks a label and its
  // set together.
  const char* kinds[] = {"patch", "note", "controller", "rpn", "nrpn"};
  CNameListSet* sets[] = {SeqGetPatchNameLists(), SeqGetNoteNameLists(), SeqGetControllerNameLists(),
                          SeqGetRpnNameLists(), SeqGetNrpnNameLists()};
  for (int k = 0; k < 5; ++k) {
    for (int i = 0; i < sets[k]->GetSize(); ++i) {
      CNameList* l = sets[k]->GetAt(i);
      o << kinds[k] << " [" << l->GetListName() << "] size " << l->GetSize();
      if (l->GetBasedOn()) o << " based on " << l->GetBasedOn()->GetListName();
      o << "\n";
      // Enumerate is started with -1, moves pos on by itself and returns false at the end.
      int pos = -1, n;
      LPCSTR text;
      while (l->Enumerate(&pos, &n, &text)) o << "  " << n << "=" << text << "\n";
    }
  }
  // Which list is the default is a choice of its own: two states with equal lists can still differ
  // here.
  o << "defaults " << SeqGetDefaultPatchNames()->GetListName() << " / " << SeqGetDefaultNoteNames()->GetListName()
    << " / " << SeqGetDefaultControllerNames()->GetListName() << " / " << SeqGetDefaultRpnNames()->GetListName()
    << " / " << SeqGetDefaultNrpnNames()->GetListName() << "\n";
  // Written in set order, so instruments that come back in another order make the texts differ.
  CInstrumentSet* set = SeqGetInstruments();
  for (int i = 0; i < set->GetSize(); ++i) {
    CInstrument* inst = set->GetAt(i);
    o << "instrument [" << inst->GetName() << "] method " << inst->GetBankSelMethod() << " notes-as-controllers "
      << inst->GetUsesNotesAsControllers() << " control " << inst->GetControllerNames()->GetListName() << " rpn "
      << inst->GetRpnNames()->GetListName() << " nrpn " << inst->GetNrpnNames()->GetListName() << "\n";
    // The entries are taken as stored, not looked up by bank and patch, so an entry that is lost
    // shows even where a fallback would give the same list.
    for (int j = 0; j < inst->GetPatchEntryCount(); ++j) {
      int bank;
      CNameList* list;
      inst->GetPatchEntry(j, &bank, &list);
      o << "  patch " << bank << " " << list->GetListName() << "\n";
    }
    for (int j = 0; j < inst->GetNoteEntryCount(); ++j) {
      int bank, patch;
      CNameList* list;
      inst->GetNoteEntry(j, &bank, &patch, &list);
      o << "  key " << bank << "," << patch << " " << list->GetListName() << "\n";
    }
    for (int j = 0; j < inst->GetDrumEntryCount(); ++j) {
      int bank, patch;
      BOOL flag;
      inst->GetDrumEntry(j, &bank, &patch, &flag);
      o << "  drum " << bank << "," << patch << " " << flag << "\n";
    }
  }
  return o.str();
}

// One warning to a line, used both as the text of a failed check and to search for expected
// warnings.
std::string Warnings(const CInstrumentFileReport& r) {
  std::string s;
  for (int i = 0; i < r.GetCount(); ++i) s += std::string(r.GetAt(i)) + "\n";
  return s;
}

using InstrumentFileTest = InstrumentState;

TEST_F(InstrumentFileTest, EveryLineKindReadsAsDescribed) {
  CInstrumentFileReport report;
  ASSERT_TRUE(SeqReadInstrumentFile(Data("every-line-kind.ins").c_str(), &report));
  // The one base that names a list of another section is reported.
  ASSERT_EQ(report.GetCount(), 1) << Warnings(report);
  EXPECT_STREQ(report.GetAt(0), "line 37: BasedOn list \"Synth Base\" not found in Note Names");

  CNameList* a = Find(SeqGetPatchNameLists(), "Synth Bank A");
  // The list is called "Synth Base" in the file; finding it by "synth base" shows that case does
  // not count in list names.
  CNameList* base = Find(SeqGetPatchNameLists(), "synth base");
  ASSERT_TRUE(a && base);
  EXPECT_EQ(a->GetBasedOn(), base);  // a base defined later in the section
  EXPECT_STREQ(a->GetName(0), "Grand");
  EXPECT_STREQ(a->GetName(2), "Base two");
  EXPECT_FALSE(a->HasName(5));  // "5=" names nothing
  EXPECT_NE(Find(SeqGetPatchNameLists(), "Spaced-Name"), nullptr);
  // Reading the file moved this default: in a fresh engine it is the generated list "0..127".
  EXPECT_EQ(SeqGetDefaultPatchNames(), Find(SeqGetPatchNameLists(), "General MIDI"));

  CNameList* kit = Find(SeqGetNoteNameLists(), "Kit");
  ASSERT_TRUE(kit);
  EXPECT_EQ(kit->GetBasedOn(), Find(SeqGetNoteNameLists(), "Kit Base"));  // "basedon" in any case
  EXPECT_STREQ(kit->GetName(35), "Low Kick");
  EXPECT_STREQ(kit->GetName(36), "Kick");
  // A base in another section's set is not honoured.
  EXPECT_EQ(Find(SeqGetNoteNameLists(), "Uses Patch List")->GetBasedOn(), nullptr);
  EXPECT_EQ(SeqGetDefaultNoteNames(), Find(SeqGetNoteNameLists(), "Diatonic"));  // never set by a file

  CNameList* standard = Find(SeqGetControllerNameLists(), "Standard");
  EXPECT_EQ(SeqGetDefaultControllerNames(), standard);
  EXPECT_EQ(SeqGetDefaultInstrument()->GetControllerNames(), standard);
  EXPECT_EQ(SeqGetDefaultRpnNames(), Find(SeqGetRpnNameLists(), "Standard"));
  EXPECT_STREQ(SeqGetDefaultRpnNames()->GetName(16383), "RPN Null");
  // Parameter numbers have 14 bits, 128 * 128 = 16384 values, so the 16383 looked up above is the
  // last one.
  EXPECT_EQ(Find(SeqGetRpnNameLists(), "Standard")->GetSize(), 16384);
  EXPECT_STREQ(Find(SeqGetNrpnNameLists(), "Synth NRPN")->GetName(9999), "Far Parameter");
  // Unlike patch, controller and RPN names, the NRPN default is still the generated list, although
  // the file does define an NRPN list.
  EXPECT_STREQ(SeqGetDefaultNrpnNames()->GetListName(), "0..16383");

  CInstrument* synth = FindInstrument("Synth");
  ASSERT_TRUE(synth);
  EXPECT_EQ(synth->GetBankSelMethod(), CInstrument::bsController32);
  EXPECT_TRUE(synth->GetUsesNotesAsControllers());
  EXPECT_STREQ(synth->GetControllerNames()->GetListName(), "My Controls");
  EXPECT_STREQ(synth->GetControllerNames()->GetName(7), "Volume");
  EXPECT_STREQ(synth->GetNrpnNames()->GetListName(), "Synth NRPN");
  EXPECT_EQ(synth->GetPatchNames(0), a);
  EXPECT_EQ(synth->GetPatchNames(1), base);
  // Banks 0 and 1 have lists of their own; bank 9 ends at the default patch names.
  EXPECT_EQ(synth->GetPatchNames(9), SeqGetDefaultPatchNames());
  EXPECT_EQ(synth->GetNoteNames(0, 3), kit);
  EXPECT_EQ(synth->GetNoteNames(2, 3), Find(SeqGetNoteNameLists(), "Kit Base"));
  EXPECT_EQ(synth->GetNoteNames(1, 5), Find(SeqGetNoteNameLists(), "Diatonic"));
  // Pair (0, 5) is off while its neighbour (0, 6) is on, so an entry of 0 for one pair has to
  // stand against what holds for the rest.
  struct Drum {
    int bank, patch;
    BOOL expected;
  } drums[] = {{0, 5, FALSE}, {0, 6, TRUE}, {1, 2, TRUE}, {7, 7, TRUE}};
  for (const Drum& d : drums) EXPECT_EQ(synth->IsDrumPatch(d.bank, d.patch), d.expected) << d.bank << "," << d.patch;

  EXPECT_EQ(FindInstrument("Plain")->GetPatchNames(4), Find(SeqGetPatchNameLists(), "1..128"));
  CInstrument* drums2 = FindInstrument("Drum Machine");
  ASSERT_TRUE(drums2);
  EXPECT_EQ(drums2->GetBankSelMethod(), CInstrument::bsPatch100);
  EXPECT_TRUE(drums2->IsDrumPatch(3, 3));
  // In the order of the file, after "<default>".
  ASSERT_EQ(SeqGetInstruments()->GetSize(), 4);
  EXPECT_STREQ(SeqGetInstruments()->GetAt(1)->GetName(), "Synth");
  EXPECT_STREQ(SeqGetInstruments()->GetAt(3)->GetName(), "Drum Machine");
}

TEST_F(InstrumentFileTest, CrLfAndLfFilesReadAlike) {
  std::string text = fmtest::ReadFile(Data("every-line-kind.ins"));
  SeqReadInstrumentText(text.data(), text.size());
  std::string lf = Dump();
  // Without the reset the second read would work on top of the first, and equal dumps would prove
  // little.
  Reset();
  SeqCreateDefaultNameLists();
  std::string crlf;
  // Turns each line feed into a CR LF pair. The data file itself has to hold bare line feeds, or
  // this would make two carriage returns in a row.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  CInstrumentFileReport report;
  SeqReadInstrumentText(crlf.data(), crlf.size(), &report);
  // The same single warning as for the file with plain line feeds; stray carriage returns would
  // have added more.
  EXPECT_EQ(report.GetCount(), 1) << Warnings(report);
  EXPECT_EQ(Dump(), lf);
}

TEST_F(InstrumentFileTest, WritingAndReadingBackGivesEqualListsAndInstruments) {
  ASSERT_TRUE(SeqReadInstrumentFile(Data("every-line-kind.ins").c_str()));
  // Things a file cannot say about itself are left out of it.
  CRealNameList* runtime = AddList(SeqGetPatchNameLists(), "SoundFont Bank");
  runtime->SetRuntimeOnly(TRUE);
  CInstrument* sf = AddInstrument("SoundFont Synth");
  sf->SetRuntimeOnly(TRUE);
  // Both are deleted again before the dump, which takes them out of their sets, so expected holds
  // only what a file can give back.
  delete sf;
  delete runtime;
  std::string expected = Dump();
  // Put back after the dump, so that the writer has a runtime-only instrument to leave out.
  sf = AddInstrument("SoundFont Synth");
  sf->SetRuntimeOnly(TRUE);

  std::string dir = fmtest::MakeTempDir("ins");
  std::string path = dir + "/round.ins";
  ASSERT_TRUE(SeqWriteInstrumentFile(path.c_str()));
  std::string written = fmtest::ReadFile(path);
  EXPECT_NE(written.find("\r\n.Patch Names\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\n; " + std::string(70, '-') + "\r\n"), std::string::npos);
  // An entry that says "no drum" must be written as well. Left out, pair (0, 5) would read back
  // like its neighbours.
  EXPECT_NE(written.find("Drum[0,5]=0\r\n"), std::string::npos);
  EXPECT_NE(written.find("Key[*,*]=Kit Base\r\n"), std::string::npos);
  // Three things stay out: what is marked runtime-only, the default instrument, and the generated
  // lists.
  EXPECT_EQ(written.find("SoundFont"), std::string::npos);
  EXPECT_EQ(written.find("<default>"), std::string::npos);
  EXPECT_EQ(written.find("[0..127]"), std::string::npos);

  Reset();
  ASSERT_TRUE(SeqCreateDefaultNameLists());
  CInstrumentFileReport report;
  ASSERT_TRUE(SeqReadInstrumentFile(path.c_str(), &report));
  // The first read gave one warning, for a base in the wrong section. That base was never taken
  // into the engine, so it is not written and cannot be reported again.
  EXPECT_EQ(report.GetCount(), 0) << Warnings(report);
  EXPECT_EQ(Dump(), expected);
  // And writing again gives the same bytes.
  std::string again = dir + "/again.ins";
  // The engine now holds what the first file said, so equal bytes show that writing and reading
  // have settled.
  ASSERT_TRUE(SeqWriteInstrumentFile(again.c_str()));
  EXPECT_EQ(fmtest::ReadFile(again), written);
}

// Names longer than a written name may be are cut so that they stay
// distinct: two instruments (and two patch lists) that differ only past the
// cut come back as two, each with its own list, and writing again gives the
// same names.
TEST_F(InstrumentFileTest, LongNamesThatDifferOnlyPastTheCutStayDistinct) {
  ASSERT_TRUE(SeqCreateDefaultNameLists());
  // With their endings the names are 239 and 240 characters long and alike in the first 230, so a
  // plain cut at 200 would make each pair equal.
  const std::string stem(230, 'n');
  for (const char* end : {"one", "two"}) {
    CRealNameList* list = AddList(SeqGetPatchNameLists(), (stem + " bank " + end).c_str());
    // Entry 0 marks the list, so that it can be told apart later without relying on its cut name.
    list->SetName(0, end);
    CInstrument* inst = AddInstrument((stem + " synth " + end).c_str());
    inst->SetPatchNames(0, list);
  }
  std::string dir = fmtest::MakeTempDir("ins");
  std::string path = dir + "/long.ins";
  ASSERT_TRUE(SeqWriteInstrumentFile(path.c_str()));
  std::string written = fmtest::ReadFile(path);
  std::istringstream lines(written);
  // The limit is the reader's: a longer line would be taken as several. getline leaves the
  // carriage return on, so it counts towards the 255 here.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 255u) << line.substr(0, 40);

  Reset();
  ASSERT_TRUE(SeqCreateDefaultNameLists());
  CInstrumentFileReport report;
  ASSERT_TRUE(SeqReadInstrumentFile(path.c_str(), &report));
  EXPECT_EQ(report.GetCount(), 0) << Warnings(report);
  std::vector<std::string> seen;
  CInstrumentSet* set = SeqGetInstruments();
  for (int i = 0; i < set->GetSize(); ++i) {
    CInstrument* inst = set->GetAt(i);
    // Passes over "<default>"; the first ten letters of the stem are enough to know the two made
    // here.
    if (std::string(inst->GetName()).compare(0, 10, stem.substr(0, 10)) != 0) continue;
    EXPECT_LE(std::strlen(inst->GetName()), 200u);
    // Goes through the instrument to its list: had both ended up with the same list, one mark
    // would appear twice.
    seen.push_back(inst->GetPatchNames(0)->GetName(0));
  }
  // Only the pairing matters here, not the order of the instruments.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
  // Written again, the file is the same: the cut names stand as they are.
  std::string again = dir + "/again.ins";
  ASSERT_TRUE(SeqWriteInstrumentFile(again.c_str()));
  EXPECT_EQ(fmtest::ReadFile(again), written);
}

TEST_F(InstrumentFileTest, ALaterDefinitionRefillsTheListInPlace) {
  const char first[] = ".Patch Names\n[Bank]\n0=Old zero\n1=Old one\n.Instrument Definitions\n[Synth]\nPatch[*]=Bank\n";
  // Names the list as "bank" in small letters; it must still meet the existing "Bank".
  const char second[] = ".Patch Names\n[bank]\n2=New two\n";
  // sizeof counts the closing zero of the literal, which is not part of the text.
  SeqReadInstrumentText(first, sizeof first - 1);
  CNameList* bank = Find(SeqGetPatchNameLists(), "Bank");
  CInstrument* synth = FindInstrument("Synth");
  SeqSetInstrumentFor(0, 0, synth);
  SeqReadInstrumentText(second, sizeof second - 1);
  // The list must remain the same object, because instruments hold pointers to it; a new one would
  // leave them with a list that is gone.
  EXPECT_EQ(Find(SeqGetPatchNameLists(), "Bank"), bank);
  EXPECT_EQ(synth->GetPatchNames(0), bank);
  // The old names are cleared, not merged with: entries 0 and 1 are gone and only 2 is there.
  EXPECT_FALSE(bank->HasName(0));
  EXPECT_STREQ(bank->GetName(2), "New two");
  // The second text defines no instrument, so Synth and its assignment are left alone.
  EXPECT_EQ(SeqGetInstrument(0, 0), synth);

  // A redefined instrument is a new one; its assignments went to "<default>".
  SeqReadInstrumentText(first, sizeof first - 1);
  EXPECT_EQ(SeqGetInstrument(0, 0), SeqGetDefaultInstrument());
  EXPECT_NE(FindInstrument("Synth"), nullptr);
  // "<default>" and the new Synth: the old one has been replaced, not kept beside it.
  EXPECT_EQ(SeqGetInstruments()->GetSize(), 2);
}

TEST_F(InstrumentFileTest, ADefaultInstrumentInAFileChangesNothing) {
  const char text[] = ".Patch Names\n[X]\n0=x\n.Instrument Definitions\n[<default>]\nPatch[*]=X\nBankSelMethod=1\n";
  CInstrumentFileReport report;
  SeqReadInstrumentText(text, sizeof text - 1, &report);
  CInstrument* def = SeqGetDefaultInstrument();
  EXPECT_EQ(def->GetPatchEntryCount(), 0);
  EXPECT_EQ(def->GetBankSelMethod(), CInstrument::bsNormal);
  EXPECT_EQ(SeqGetInstruments()->GetSize(), 1);
  // One warning stands for the whole block; the two lines under the refused header are not
  // reported one by one.
  EXPECT_EQ(report.GetCount(), 1) << Warnings(report);
}

TEST_F(InstrumentFileTest, DamagedInputReadsWhatIsValidAndReportsTheRest) {
  CInstrumentFileReport report;
  ASSERT_TRUE(SeqReadInstrumentFile(Data("damaged.ins").c_str(), &report));
  CNameList* good = Find(SeqGetPatchNameLists(), "Good");
  ASSERT_TRUE(good);
  EXPECT_STREQ(good->GetName(0), "kept");
  EXPECT_EQ(good->GetBasedOn(), nullptr);
  // Patch numbers run from 0 to 127, so 200 is refused, and reported, instead of being wrapped or
  // clipped.
  EXPECT_FALSE(good->HasName(200));
  int pos = -1, n;
  LPCSTR text;
  int count = 0;
  while (good->Enumerate(&pos, &n, &text)) ++count;
  // Counts what is really stored, so a refused line that had slipped in under some other number
  // would show.
  EXPECT_EQ(count, 1);
  CNameList* unclosed = Find(SeqGetPatchNameLists(), "Unclosed");
  ASSERT_TRUE(unclosed);
  EXPECT_STREQ(unclosed->GetName(1), "in unclosed");
  // The built-in list still gives its own name for 3, whatever the file says under that header.
  EXPECT_STREQ(Find(SeqGetPatchNameLists(), "0..127")->GetName(3), "3");
  EXPECT_EQ(Find(SeqGetPatchNameLists(), "Hidden"), nullptr);
  // A base in another section's set is not found.
  EXPECT_EQ(Find(SeqGetNoteNameLists(), "Kit")->GetBasedOn(), nullptr);

  CInstrument* broken = FindInstrument("Broken");
  ASSERT_TRUE(broken);
  // Of the patch and key lines one each is valid, and the bad lines round them leave no half-made
  // entries.
  EXPECT_EQ(broken->GetPatchEntryCount(), 1);
  EXPECT_EQ(broken->GetPatchNames(3), good);
  EXPECT_EQ(broken->GetNoteEntryCount(), 1);
  EXPECT_EQ(broken->GetNoteNames(5, 9), Find(SeqGetNoteNameLists(), "Kit"));
  EXPECT_EQ(broken->GetDrumEntryCount(), 0);
  EXPECT_EQ(broken->GetBankSelMethod(), CInstrument::bsNormal);
  EXPECT_EQ(SeqGetDefaultInstrument()->GetPatchEntryCount(), 0);

  std::string w = Warnings(report);
  for (const char* expected :
       {"line 1: text before", "line 3: name outside a list", "line 5: line not understood", "line 6: number 200",
        "line 7: number ", "line 8: name line without", "line 10: BasedOn list \"Nowhere\"",
        "line 11: line not understood", "line 12: list header without", "line 14: the built-in",
        "line 16: unknown section", "line 22: BasedOn list \"Good\"", "line 24: line outside",
        "line 25: \"<default>\"", "line 28: Patch line without", "line 29: list \"No Such List\"",
        "line 30: Patch line with a bank", "line 31: Key line without", "line 32: Key line with",
        "line 33: Drum line with", "line 34: BankSelMethod 7", "line 35: line without", "line 36: unknown key"}) {
    EXPECT_NE(w.find(expected), std::string::npos) << expected << "\n" << w;
  }
  // The table above has 23 texts, each for a line of its own, so this count leaves no room for a
  // further warning.
  EXPECT_EQ(report.GetCount(), 23) << w;
}

TEST_F(InstrumentFileTest, ALineLongerThan255CharactersReadsAsSeveralLines) {
  CInstrumentFileReport report;
  ASSERT_TRUE(SeqReadInstrumentFile(Data("long-line.ins").c_str(), &report));
  CNameList* list = Find(SeqGetPatchNameLists(), "Long");
  ASSERT_TRUE(list);
  EXPECT_EQ(strlen(list->GetName(1)), 253u);  // 255 characters less "1="
  EXPECT_EQ(report.GetCount(), 1) << Warnings(report);

  // A name that long is written cut, so that it reads back as one line.
  list->SetName(2, std::string(400, 'y').c_str());
  std::string path = fmtest::MakeTempDir("ins") + "/long.ins";
  ASSERT_TRUE(SeqWriteInstrumentFile(path.c_str()));
  // The report still holds the warning from the first read, which would spoil the count below.
  report.RemoveAll();
  Reset();
  SeqCreateDefaultNameLists();
  ASSERT_TRUE(SeqReadInstrumentFile(path.c_str(), &report));
  EXPECT_EQ(report.GetCount(), 0) << Warnings(report);
  EXPECT_EQ(std::string(Find(SeqGetPatchNameLists(), "Long")->GetName(2)), std::string(252, 'y'));
}

TEST_F(InstrumentFileTest, AMissingFileChangesNothing) {
  // Comparing the whole state catches a list or instrument that is made before the open fails.
  std::string before = Dump();
  EXPECT_FALSE(SeqReadInstrumentFile("/nonexistent/folder/x.ins"));
  CNameStringArray names;
  EXPECT_FALSE(SeqListInstrumentsInFile("/nonexistent/folder/x.ins", &names));
  EXPECT_FALSE(SeqImportInstruments("/nonexistent/folder/x.ins", &names));
  EXPECT_EQ(Dump(), before);
}

TEST_F(InstrumentFileTest, WritingIntoAMissingFolderFails) {
  std::string dir = fmtest::MakeTempDir("ins");
  std::string path = dir + "/no/such/folder/MASTER.INS";
  EXPECT_FALSE(SeqWriteInstrumentFile(path.c_str()));
  // Exporting an unknown name fails as well, so Synth has to exist for the folder to be the
  // reason.
  AddInstrument("Synth");
  EXPECT_FALSE(SeqExportInstrument(path.c_str(), "Synth"));
  EXPECT_FALSE(SeqWriteInstrumentMap(path.c_str()));
  // The writers must not create the missing folders, not even the first of them.
  EXPECT_FALSE(fs::exists(dir + "/no"));
}

// In a child process: every writer, with files limited to 1024 bytes so
// that a write beyond fails with EFBIG. 0 when all three reported failure.
int WriteAllUnderALimit(const std::string& path) {
  // By default SIGXFSZ ends the process. Ignored, it lets the write return an error, which is what
  // the writers have to notice.
  signal(SIGXFSZ, SIG_IGN);
  // Soft and hard limit are both lowered, for the whole process and for good, which is why this
  // must not run in the test program itself.
  struct rlimit lim = {1024, 1024};
  setrlimit(RLIMIT_FSIZE, &lim);
  bool all = !SeqWriteInstrumentFile(path.c_str());
  bool one = !SeqExportInstrument(path.c_str(), "Synth");
  CInstrument* synth = nullptr;
  SeqFindInstrumentByName(SeqGetInstruments(), "Synth", &synth);
  // The map holds little for each assignment, so 200 are made to bring it past 1024 bytes; a few
  // would fit and the write would succeed.
  for (int i = 0; i < 200; ++i) SeqSetInstrumentFor(i, 0, synth);
  bool map = !SeqWriteInstrumentMap(path.c_str());
  // Turned round into an exit status: 0 when the three writers all returned false.
  return all && one && map ? 0 : 1;
}

// A write that fails part-way (the disk fills) leaves the old file whole and
// no temporary file behind, and is reported.
TEST_F(InstrumentFileTest, AFailedWriteLeavesTheOldFileAndIsReported) {
  std::string dir = fmtest::MakeTempDir("ins");
  std::string path = dir + "/MASTER.INS";
  // Known contents in place beforehand show whether a failed write touched the file.
  ASSERT_TRUE(fmtest::WriteFile(path, "; the old file\n"));
  CNameListSet* set = SeqGetPatchNameLists();
  for (int l = 0; l < 20; ++l) {
    CRealNameList* list = AddList(set, ("List " + std::to_string(l)).c_str());
    // Each name has 46 characters, so a single list of 128 comes to nearly 6000 bytes, well past
    // the limit.
    for (int i = 0; i < 128; ++i) list->SetName(i, "a patch name of a fair length to fill the file");
  }
  // An export writes only the lists its instrument uses, so Synth needs one of the long ones for
  // its export to fail too.
  AddInstrument("Synth")->SetPatchNames(0, Find(set, "List 3"));
  // _exit: the child must not run the test program's clean-up at exit.
  EXPECT_EXIT(_exit(WriteAllUnderALimit(path)), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(fmtest::ReadFile(path), "; the old file\n");
  // Nothing but the file itself (and the writers' lock file) remains.
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "MASTER.INS" || name == ".MASTER.INS.lock") << name;
  }
}

TEST_F(InstrumentFileTest, ListingAndImportingChosenInstruments) {
  std::string path = Data("every-line-kind.ins");
  CNameStringArray names;
  ASSERT_TRUE(SeqListInstrumentsInFile(path.c_str(), &names));
  // Listing gives the file's instruments in file order and leaves the engine as it was;
  // "<default>" is not among them.
  ASSERT_EQ(names.GetSize(), 3);
  EXPECT_STREQ(names[0], "Synth");
  EXPECT_STREQ(names[1], "Plain");
  EXPECT_STREQ(names[2], "Drum Machine");

  CNameStringArray chosen;
  chosen.Add("Drum Machine");
  CInstrumentFileReport report;
  ASSERT_TRUE(SeqImportInstruments(path.c_str(), &chosen, &report));
  // The base in the wrong section, reported by a full read of this file, is not reported here.
  EXPECT_EQ(report.GetCount(), 0) << Warnings(report);
  EXPECT_EQ(FindInstrument("Synth"), nullptr);
  CInstrument* drums = FindInstrument("Drum Machine");
  ASSERT_TRUE(drums);
  CNameList* kit = Find(SeqGetNoteNameLists(), "Kit");
  ASSERT_TRUE(kit);
  // The list came along because Drum Machine uses it, and the instrument points to the very list
  // in the engine's set.
  EXPECT_EQ(drums->GetNoteNames(0, 0), kit);
  // Bases are not followed: "Kit Base" was not imported.
  EXPECT_EQ(Find(SeqGetNoteNameLists(), "Kit Base"), nullptr);
  EXPECT_EQ(kit->GetBasedOn(), nullptr);
  // "General MIDI" and "Standard" come along, but the defaults stay.
  EXPECT_NE(Find(SeqGetPatchNameLists(), "General MIDI"), nullptr);
  EXPECT_NE(Find(SeqGetControllerNameLists(), "Standard"), nullptr);
  EXPECT_EQ(Find(SeqGetPatchNameLists(), "Synth Bank A"), nullptr);
  // A full read of the same file makes "General MIDI" and "Standard" the defaults; an import adds
  // lists without changing what other instruments fall back on.
  EXPECT_STREQ(SeqGetDefaultPatchNames()->GetListName(), "0..127");
  EXPECT_STREQ(SeqGetDefaultControllerNames()->GetListName(), "0..127");
}

TEST_F(InstrumentFileTest, ExportWritesOneInstrumentWithItsLists) {
  ASSERT_TRUE(SeqReadInstrumentFile(Data("every-line-kind.ins").c_str()));
  std::string path = fmtest::MakeTempDir("ins") + "/synth.ins";
  EXPECT_FALSE(SeqExportInstrument(path.c_str(), "synth"));  // exact names only
  // The name is checked before the file is made, so a refused export leaves no empty file.
  EXPECT_FALSE(fs::exists(path));
  ASSERT_TRUE(SeqExportInstrument(path.c_str(), "Synth"));
  std::string text = fmtest::ReadFile(path);
  // Here bases are followed, unlike on import: "Synth Base" and "Kit Base" are written along with
  // the lists that build on them.
  for (const char* present : {"[Synth Bank A]", "BasedOn=Synth Base", "[Synth Base]", "[Kit]", "[Kit Base]",
                              "[My Controls]", "[Synth NRPN]", "[Synth]", "Control=My Controls"})
    EXPECT_NE(text.find(present), std::string::npos) << present;
  // Default lists (General MIDI is now the default patch list), generated
  // lists and other instruments stay out.
  for (const char* absent : {"[General MIDI]", "[Diatonic]", "[Plain]", "[Standard]", "[Uses Patch List]"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;

  // Read into a fresh engine, the export gives the same instrument.
  Reset();
  // The default lists have to exist again before the read, since Reset destroyed them too.
  SeqCreateDefaultNameLists();
  CInstrumentFileReport report;
  ASSERT_TRUE(SeqReadInstrumentFile(path.c_str(), &report));
  CInstrument* synth = FindInstrument("Synth");
  ASSERT_TRUE(synth);
  EXPECT_STREQ(synth->GetPatchNames(0)->GetListName(), "Synth Bank A");
  // Entry 3 has its name from the base list, so this also shows that the link between the two
  // lists survived.
  EXPECT_STREQ(synth->GetPatchNames(0)->GetName(3), "Base three");
  // The "no drum" entry for (0, 5) must survive the export, as it does a full write.
  EXPECT_FALSE(synth->IsDrumPatch(0, 5));
  EXPECT_TRUE(synth->IsDrumPatch(0, 6));
  // The export names but leaves out the default patch list (General MIDI)
  // and the base of "My Controls".
  EXPECT_EQ(report.GetCount(), 2) << Warnings(report);
}

TEST_F(InstrumentFileTest, TheShippedMasterInsReadsWithoutAWarning) {
  // Reached by going up from the test data folder, so the test reads the file in the source tree,
  // not an installed one.
  std::string path = std::string(FM_TEST_DATA_DIR) + "/../../data/MASTER.INS";
  CInstrumentFileReport report;
  ASSERT_TRUE(SeqReadInstrumentFile(path.c_str(), &report));
  EXPECT_EQ(report.GetCount(), 0) << Warnings(report);
  CNameList* gm = SeqGetDefaultPatchNames();
  EXPECT_STREQ(gm->GetListName(), "General MIDI");
  EXPECT_STREQ(gm->GetName(0), "Acoustic Grand Piano");
  EXPECT_STREQ(gm->GetName(127), "Gunshot");
  // Goes through the 128 programs, since a gap in the table would not give a warning.
  for (int i = 0; i < 128; ++i) EXPECT_TRUE(gm->HasName(i)) << i;
  EXPECT_STREQ(SeqGetDefaultControllerNames()->GetListName(), "Standard");
  EXPECT_STREQ(SeqGetDefaultControllerNames()->GetName(7), "Volume");
  EXPECT_STREQ(SeqGetDefaultControllerNames()->GetName(64), "Sustain");
  EXPECT_STREQ(SeqGetDefaultRpnNames()->GetListName(), "Standard");
  EXPECT_STREQ(SeqGetDefaultRpnNames()->GetName(0), "Pitch Bend Sensitivity");
  CNameList* drums = Find(SeqGetNoteNameLists(), "General MIDI Drums");
  ASSERT_TRUE(drums);
  EXPECT_STREQ(drums->GetName(35), "Acoustic Bass Drum");
  EXPECT_STREQ(drums->GetName(81), "Open Triangle");
  CInstrument* kit = FindInstrument("General MIDI Drums");
  ASSERT_TRUE(kit);
  EXPECT_TRUE(kit->IsDrumPatch(0, 0));
  // The instrument and the note list share one name but are found in different sets, so both are
  // looked up and then compared here.
  EXPECT_EQ(kit->GetNoteNames(0, 0), drums);
  ASSERT_NE(FindInstrument("General MIDI"), nullptr);
}

}  // namespace
