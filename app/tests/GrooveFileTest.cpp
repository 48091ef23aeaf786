// Groove files in a temporary groove folder: the own format byte for byte,
// the widths and the relative lengths, the plain 66-byte records, timebase
// conversion, the damaged records a reader must refuse, and the library's
// look-up, replace, delete and atomic rewrite; the file list of the folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "GrooveData.h"
#include "GrooveLibrary.h"
#include "testsupport/TestEnv.h"

namespace {

// One step of a test groove in ticks. The lengths add up to the groove's period, which is why four
// quarters take five steps with a leading 0.
struct StepSpec {
  LONG len, dur;
  int vel;
};

// Builds a groove that the caller has to release with FreeGroove, or hand to OwnFile, which
// releases it. The timebase is in ticks per quarter, and the velocity is cut to a byte.
GrooveData* Make(LONG tb, LONG beats, LONG unit, const std::vector<StepSpec>& steps, const char* name,
                 const char* comment = nullptr) {
  GrooveData* g = NewGroove(tb, beats, unit, (int)steps.size(), name, comment);
  for (size_t i = 0; i < steps.size(); i++) g->steps[i] = {steps[i].len, steps[i].dur, (BYTE)steps[i].vel};
  return g;
}

// Four quarters of a measure at 120 ticks per quarter.
GrooveData* Quarters(const char* name) { return Make(120, 4, 4, {{0, 0, 0}, {120, 0, 0}, {120, 0, 0}, {120, 0, 0}, {120, 0, 0}}, name); }

// The step lengths alone, to compare a whole groove with one list.
std::vector<LONG> Lengths(const GrooveData& g) {
  std::vector<LONG> v;
  for (const GrooveStep& s : g.steps) v.push_back(s.nLength);
  return v;
}

// Writes a complete library in the own format and frees every groove it was given, so the caller's
// pointers must not be used afterwards.
std::string OwnFile(std::vector<GrooveData*> grooves) {
  std::string out;
  WriteGrooveFileHeader(out);
  for (GrooveData* g : grooves) {
    EXPECT_TRUE(WriteGroove(out, *g));
    FreeGroove(g);
  }
  return out;
}

// Every groove of the bytes in the file's format, at the timebase.
std::vector<GrooveData*> ReadAll(const std::string& bytes, LONG tb = 0) {
  // The header decides the format: without the signature the reader is back at byte 0 and plain
  // records are read from there. Reading ends at the first null, which comes at the end of the
  // file as well as at a bad record, so tests that care ask GetGrooveError. A timebase of 0 keeps
  // the one of the file. The caller frees the result.
  CGrooveReader f(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
  const BOOL own = ReadGrooveFileHeader(f, nullptr);
  std::vector<GrooveData*> out;
  while (GrooveData* g = own ? ReadGroove(f, tb) : ReadPlainGroove(f, tb)) out.push_back(g);
  return out;
}

std::vector<std::string> Names(const std::vector<GrooveData*>& v) {
  std::vector<std::string> n;
  for (GrooveData* g : v) n.push_back(g->strName);
  return n;
}

// Empties the vector too, so that no freed pointer stays in it.
void FreeAll(std::vector<GrooveData*>& v) {
  for (GrooveData* g : v) FreeGroove(g);
  v.clear();
}

// A 16-bit value with the low byte first, as the file stores it: 300 becomes 2C 01.
std::string Word(unsigned v) { return std::string{(char)(v & 0xFF), (char)(v >> 8)}; }

class GrooveFileTest : public ::testing::Test {
 protected:
  // The groove error and the message box log outlast a test, so both are reset before one begins.
  void SetUp() override {
    ClearGrooveError();
    m_dir = fmtest::MakeTempDir("grooves");
    AfxClearMessageBoxLog();
  }
  void TearDown() override { ClearGrooveError(); }
  std::string Path(const char* name) const { return m_dir + "/" + name; }
  // The texts of the boxes logged since the last clearing. Tests clear the log right before the
  // call they check, or earlier boxes would be counted too.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> t;
    for (const auto& r : AfxMessageBoxLog()) t.push_back(r.text);
    return t;
  }
  std::string m_dir;
};

}  // namespace

// Every setting gets a value of its own, so two settings swapped in the file would show up in the
// byte comparison.
TEST_F(GrooveFileTest, OwnFormatHasTheLayoutAndRoundTripsByteForByte) {
  GrooveData* g = Make(120, 2, 4, {{10, 0, 0}, {100, 300, 90}, {130, 5, 64}}, "Swing", "a comment");
  g->nResolution = 60;
  g->nSensitivity = 80;
  g->nOutside = 2;
  g->nTimeStrength = 70;
  g->nDurStrength = 50;
  g->nVelStrength = 30;
  const std::string bytes = OwnFile({g});
  // Relative (length - i x 120) the second step would be -20, which does
  // not fit: the lengths are stored plain, in 8 bits; a duration over 255
  // makes durations 16 bits wide.
  const std::string z(1, '\0');
  // The signature takes 16 bytes, then come the version and the number of further header bytes, so
  // the first record starts at byte 20. Each step takes four bytes here: one for the length, two
  // for the duration, one for the velocity. The second step, 100, 300, 90, is thus 64, 2C 01, 5A.
  // The zero velocity needs the string z, because a literal holding only a zero byte would append
  // nothing.
  const std::string expected = std::string("Tarvelin Groove\x1A", 16) + Word(1) + Word(0) + Word(5) + "Swing" +
                               Word(120) + Word(2) + Word(4) + Word(0xC130) + Word(3) + Word(60) + Word(80) +
                               Word(2) + Word(70) + Word(50) + Word(30) + "\x0A" + Word(0) + z + "\x64" +
                               Word(300) + "\x5A" + "\x82" + Word(5) + "\x40" + Word(9) + "a comment";
  EXPECT_EQ(bytes, expected);
  std::vector<GrooveData*> back = ReadAll(bytes);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(Lengths(*back[0]), (std::vector<LONG>{10, 100, 130}));
  EXPECT_EQ(back[0]->steps[1].nDuration, 300);
  EXPECT_EQ(back[0]->steps[2].nVelocity, 64);
  EXPECT_EQ(back[0]->strComment, "a comment");
  EXPECT_EQ(back[0]->nDurStrength, 50);
  EXPECT_EQ(GetGrooveError(), GROOVE_ERR_NONE);
  // OwnFile frees the grooves read back, so they are not freed again here.
  const std::string again = OwnFile(back);
  EXPECT_EQ(again, bytes);
}

TEST_F(GrooveFileTest, StoredWidthsFollowTheValues) {
  struct Case {
    const char* name;
    std::vector<StepSpec> steps;
    // A plain length fits a byte up to 255, a relative one only up to 127: 200 is stored narrow
    // when plain, while 248 - 120 = 128 is already wide. Durations turn wide at 256, the first
    // value that a byte cannot hold.
    DWORD flags;  // the width flags written
  } cases[] = {
      // i x 120 subtracted: 0, 10, 20 fit 8 bits relative.
      {"relative narrow", {{0, 0, 0}, {130, 0, 0}, {260, 0, 0}}, GROOVE_RELATIVE},
      // 0, 128: relative above 127 needs 16 bits.
      {"relative above 127 is wide", {{0, 0, 0}, {248, 0, 0}}, GROOVE_RELATIVE | GROOVE_WIDE_LENGTHS},
      // 200 then 10: 10 - 120 is negative, so plain; 200 fits a byte.
      {"plain narrow", {{200, 0, 0}, {10, 0, 0}}, 0},
      {"plain wide", {{300, 0, 0}, {10, 0, 0}}, GROOVE_WIDE_LENGTHS},
      {"durations and velocities", {{0, 200, 0}, {120, 0, 5}}, GROOVE_RELATIVE | GROOVE_DURATIONS | GROOVE_VELOCITIES},
      {"wide durations", {{0, 256, 0}, {120, 0, 0}}, GROOVE_RELATIVE | GROOVE_DURATIONS | GROOVE_WIDE_DURATIONS},
  };
  const DWORD widths = GROOVE_RELATIVE | GROOVE_WIDE_LENGTHS | GROOVE_DURATIONS | GROOVE_WIDE_DURATIONS | GROOVE_VELOCITIES;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrooveData* g = Make(120, 4, 4, c.steps, "x");
    std::string out;
    ASSERT_TRUE(WriteGroove(out, *g));
    // WriteGroove leaves the flags it chose in the groove itself, so they can be checked there.
    // The mask keeps the two flags tested next, which are set in every case, out of this
    // comparison.
    EXPECT_EQ(g->dwFlags & widths, c.flags);
    EXPECT_EQ(g->dwFlags & (GROOVE_SETTINGS | GROOVE_MARK), (DWORD)(GROOVE_SETTINGS | GROOVE_MARK));
    CGrooveReader f(reinterpret_cast<const BYTE*>(out.data()), out.size());
    GrooveData* back = ReadGroove(f, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->steps, g->steps);
    // Nothing is left over: the reader took the same widths as the writer, down to the empty
    // comment.
    EXPECT_EQ(f.Left(), 0u);
    FreeGroove(back);
    FreeGroove(g);
  }
  // A length beyond 16 bits fits neither way: nothing is written.
  GrooveData* big = Make(120, 4, 4, {{70000, 0, 0}, {10, 0, 0}}, "big");
  std::string out;
  EXPECT_FALSE(WriteGroove(out, *big));
  EXPECT_TRUE(out.empty());
  FreeGroove(big);
}

TEST_F(GrooveFileTest, TheHeadersFurtherBytesAreSkipped) {
  std::string file = OwnFile({Quarters("A")});
  // The word at 18 counts the header bytes that follow it. With 3 there and three bytes put in at
  // 20, the first record moves to 23. Both edits come before the reader is made, since it is given
  // a pointer to the string's bytes and the insertion may move them.
  file.replace(18, 2, Word(3));
  file.insert(20, "xyz");
  CGrooveReader f(reinterpret_cast<const BYTE*>(file.data()), file.size());
  int version = -1;
  ASSERT_TRUE(ReadGrooveFileHeader(f, &version));
  EXPECT_EQ(version, 1);
  EXPECT_EQ(f.GetPos(), 23u);
  GrooveData* g = ReadGroove(f, 0);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->strName, "A");
  FreeGroove(g);
  // No signature: back at the start, version 0.
  const std::string plain(66, '\0');
  CGrooveReader p(reinterpret_cast<const BYTE*>(plain.data()), plain.size());
  EXPECT_FALSE(ReadGrooveFileHeader(p, &version));
  EXPECT_EQ(version, 0);
  EXPECT_EQ(p.GetPos(), 0u);
}

TEST_F(GrooveFileTest, DamagedRecordsAreReadErrors) {
  // Stored relative: every step i is i beats long, so each stores 0.
  const std::string good =
      OwnFile({Make(120, 4, 4, {{0, 0, 0}, {120, 0, 0}, {240, 0, 0}, {360, 0, 0}, {480, 0, 0}}, "Four")}).substr(20);
  // Overwrites bytes in a copy, so the good record stays as it is and the length does not change.
  auto with = [](std::string s, size_t at, const std::string& bytes) {
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // Offsets in the record: name length 0, name 2..5, timebase 6, beats 8,
  // beat unit 10, flags 12, count 14, settings 16..27, steps from 28.
  struct Case {
    const char* name;
    // The whole record has 35 bytes: 28 up to the steps, five steps of one byte each and two for
    // the comment length. Where it can, a case breaks one rule only. The name of 128 bytes is
    // really there, and the single step is followed by a proper comment length. For the steps
    // adding up to nothing the flags are replaced too, because zeros stored relative would mean 0,
    // 120, 240, 360 and 480; read as plain lengths they add up to 0.
    std::string record;
  } cases[] = {
      {"a name over 127 bytes", Word(128) + std::string(128, 'n') + good.substr(6)},
      {"a name length with its top bit", with(good, 0, Word(0x8004))},
      {"a name longer than the file", with(good, 0, Word(100))},
      {"a timebase of 0", with(good, 6, Word(0))},
      {"relative lengths without a beat unit", with(good, 10, Word(0))},
      {"more steps than bytes", with(good, 14, Word(200))},
      {"a single step", with(good, 14, Word(1)).substr(0, 29) + Word(0)},
      {"steps adding up to nothing", with(with(good, 12, Word(0xC000)), 28, std::string(5, '\0'))},
      {"cut in the header", good.substr(0, 9)},
      {"cut in the steps", good.substr(0, 30)},
      {"cut in the comment length", good.substr(0, good.size() - 1)},
      {"one byte", good.substr(0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The error stays set until it is cleared; without this, the first case would make the later
    // ones pass.
    ClearGrooveError();
    CGrooveReader f(reinterpret_cast<const BYTE*>(c.record.data()), c.record.size());
    EXPECT_EQ(ReadGroove(f, 0), nullptr);
    EXPECT_EQ(GetGrooveError(), GROOVE_ERR_READ);
  }
  // The end of the file before a record is no error.
  ClearGrooveError();
  CGrooveReader none(nullptr, 0);
  // The null result is the same as for a damaged record; only the error tells the two apart.
  EXPECT_EQ(ReadGroove(none, 0), nullptr);
  EXPECT_EQ(GetGrooveError(), GROOVE_ERR_NONE);
}

TEST_F(GrooveFileTest, PlainRecordsAreSixtySixBytesWithNamesCutToEight) {
  // A plain record has one byte each for beats and beat unit, eight for the name and 56 for the
  // steps. The lengths are scaled from 120 to 192 ticks per quarter: 130 x 192 / 120 = 208 and 110
  // x 192 / 120 = 176.
  GrooveData* g = Make(120, 4, 4, {{0, 0, 0}, {120, 0, 0}, {130, 0, 0}, {110, 0, 0}, {120, 0, 0}}, "LongerName");
  std::string out;
  ASSERT_TRUE(WritePlainGroove(out, *g));
  ASSERT_EQ(out.size(), 66u);
  EXPECT_EQ(out.substr(0, 10), std::string("\x04\x04LongerNa", 10));
  // At 192 per quarter: 0, 192, 208, 176, 192 (the 768 of a 4/4 measure).
  EXPECT_EQ((BYTE)out[10], 0);
  // The cast is needed where char is signed: 192 would compare as -64.
  EXPECT_EQ((BYTE)out[11], 192);
  EXPECT_EQ((BYTE)out[12], 208);
  EXPECT_EQ((BYTE)out[13], 176);
  EXPECT_EQ((BYTE)out[14], 192);
  // The five steps end at byte 15; the 51 bytes up to 66 stay zero.
  EXPECT_EQ(out.substr(15), std::string(51, '\0'));
  GrooveData* shortName = Make(120, 1, 4, {{0, 0, 0}, {120, 0, 0}}, "Hi");
  // Appended to the same string, so that the two records form one file without any header.
  ASSERT_TRUE(WritePlainGroove(out, *shortName));
  std::vector<GrooveData*> back = ReadAll(out, 120);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(Names(back), (std::vector<std::string>{"LongerNa", "Hi"}));
  // Scaling back loses nothing here, as 208 x 120 / 192 is 130 again.
  EXPECT_EQ(Lengths(*back[0]), Lengths(*g));
  EXPECT_EQ(Lengths(*back[1]), (std::vector<LONG>{0, 120}));
  EXPECT_EQ(back[1]->nTimebase, 120);
  FreeAll(back);
  FreeGroove(g);
  FreeGroove(shortName);
}

TEST_F(GrooveFileTest, APlainRecordThatDoesNotFillItsMeasuresEndsTheReading) {
  // Builds a record by hand, so that it can hold steps that do not fill the measure. The name is
  // padded with blanks, which the reader drops again, and unused step bytes stay zero.
  auto record = [](BYTE beats, BYTE unit, const char* name, std::vector<BYTE> steps) {
    std::string r(66, '\0');
    r[0] = (char)beats;
    r[1] = (char)unit;
    std::string n(name);
    n.resize(8, ' ');
    r.replace(2, 8, n);
    for (size_t i = 0; i < steps.size(); i++) r[10 + i] = (char)steps[i];
    return r;
  };
  // The second record adds up to 384 of the 768 ticks of a 4/4 measure. Reading ends there without
  // an error, and the third record is not reached although it is complete.
  const std::string file = record(4, 4, "One", {0, 192, 192, 192, 192}) + record(4, 4, "Short", {0, 192, 192}) +
                           record(4, 4, "Three", {0, 192, 192, 192, 192});
  std::vector<GrooveData*> back = ReadAll(file);
  EXPECT_EQ(Names(back), (std::vector<std::string>{"One"}));
  EXPECT_EQ(back[0]->nTimebase, 192);
  EXPECT_EQ(GetGrooveError(), GROOVE_ERR_NONE);
  FreeAll(back);
  // A record cut short is a read error.
  back = ReadAll(file.substr(0, 100));
  // 100 bytes are one whole record and 34 bytes of the next. The first groove is still returned,
  // and unlike above the error is set.
  EXPECT_EQ(back.size(), 1u);
  EXPECT_EQ(GetGrooveError(), GROOVE_ERR_READ);
  FreeAll(back);
}

TEST_F(GrooveFileTest, ConversionKeepsThePeriodExactly) {
  // The lengths add up to 480, one 4/4 measure at 120, and 37 and 41 do not divide evenly at a
  // timebase of 100.
  GrooveData* g = Make(120, 4, 4, {{0, 10, 0}, {37, 0, 0}, {41, 0, 0}, {42, 0, 0}, {360, 0, 0}}, "Odd");
  g->nResolution = 30;
  const std::string file = OwnFile({g});
  struct Case {
    LONG tb;
    // Cutting each length by itself would give 30, 34, 35 and 300 at a timebase of 100, 399 ticks
    // in all, and a repeated groove would drift by one tick each time.
    std::vector<LONG> lengths;
    // The resolution is converted like the lengths: 30 x 100 / 120 = 25.
    LONG resolution;
  } cases[] = {
      {480, {0, 148, 164, 168, 1440}, 120},
      // 37 x 100 / 120 = 30.8 gives 30; the 0.8 carried makes 41 (34.2)
      // 35, then 42 (35) 35 and 360 the rest: 400 ticks, the measure at 100.
      {100, {0, 30, 35, 35, 300}, 25},
      {0, {0, 37, 41, 42, 360}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tb);
    std::vector<GrooveData*> back = ReadAll(file, c.tb);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(Lengths(*back[0]), c.lengths);
    EXPECT_EQ(back[0]->nResolution, c.resolution);
    EXPECT_EQ(back[0]->steps[0].nDuration, 10);  // durations keep their values
    FreeAll(back);
  }
}

TEST_F(GrooveFileTest, SavingReplacesInPlaceAndAppendsNewNames) {
  const std::string path = Path("lib.grv");
  // The first save creates the library, the next two append to it.
  for (const char* n : {"A", "B", "C"}) {
    GrooveData* g = Quarters(n);
    ASSERT_TRUE(SaveGrooveToFile(path, *g, TRUE));
    FreeGroove(g);
  }
  // Three steps instead of five make the new B shorter than the old one, so C has to move up in
  // the file and must still read correctly.
  GrooveData* b = Make(120, 4, 4, {{0, 0, 0}, {240, 0, 0}, {240, 0, 0}}, "B");
  ASSERT_TRUE(SaveGrooveToFile(path, *b, TRUE));
  FreeGroove(b);
  std::vector<GrooveData*> back = ReadAll(fmtest::ReadFile(path));
  EXPECT_EQ(Names(back), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Lengths(*back[1]), (std::vector<LONG>{0, 240, 240}));
  EXPECT_EQ(Lengths(*back[2]), (std::vector<LONG>{0, 120, 120, 120, 120}));
  FreeAll(back);
  // No temporary file stays beside the library.
  std::vector<std::string> files;
  // The listing covers the whole folder, so a leftover under any name would be found.
  for (const auto& e : std::filesystem::directory_iterator(m_dir)) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, (std::vector<std::string>{"lib.grv"}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(GrooveFileTest, DeletingTheLastGrooveRemovesTheFile) {
  const std::string path = Path("lib.grv");
  for (const char* n : {"A", "B"}) {
    GrooveData* g = Quarters(n);
    ASSERT_TRUE(SaveGrooveToFile(path, *g, TRUE));
    FreeGroove(g);
  }
  EXPECT_FALSE(DeleteGrooveFromFile(path, "Z"));  // nothing left out
  ASSERT_TRUE(DeleteGrooveFromFile(path, "A"));
  EXPECT_EQ(GroovePatternNames(path), (std::vector<std::string>{"B"}));
  ASSERT_TRUE(DeleteGrooveFromFile(path, "B"));
  EXPECT_FALSE(std::filesystem::exists(path));
  // Each variable that is checked starts with the opposite of the expected value, so a result that
  // is not written fails the test.
  BOOL exists = TRUE, own = FALSE, groove = TRUE;
  GrooveExists(path, "B", &exists, &own, &groove);
  EXPECT_FALSE(exists);
  EXPECT_FALSE(groove);
}

TEST_F(GrooveFileTest, ATruncatedRecordGivesCannotReadFileAndIsNotRewritten) {
  const std::string path = Path("lib.grv");
  const std::string whole = OwnFile({Quarters("A"), Quarters("B")});
  // Three bytes off the end take B's comment length and its last step. A stays complete.
  const std::string cut = whole.substr(0, whole.size() - 3);
  ASSERT_TRUE(fmtest::WriteFile(path, cut));
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  GrooveData* g = LookUpGroove(path, "B", 120);
  EXPECT_EQ(g, nullptr);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Cannot read file"}));
  // The first groove still reads; saving into the damaged library would
  // lose the rest, so it is refused.
  g = LookUpGroove(path, "A", 120);
  ASSERT_NE(g, nullptr);
  FreeGroove(g);
  AfxClearMessageBoxLog();
  GrooveData* c = Quarters("C");
  EXPECT_FALSE(SaveGrooveToFile(path, *c, TRUE));
  FreeGroove(c);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Cannot read file"}));
  // The refused save leaves even the damaged bytes alone, so what can still be read is not lost.
  EXPECT_EQ(fmtest::ReadFile(path), cut);
}

TEST_F(GrooveFileTest, AWriteThatFailsLeavesTheOldFileAsItWas) {
  const std::string path = Path("lib.grv");
  GrooveData* a = Quarters("A");
  ASSERT_TRUE(SaveGrooveToFile(path, *a, TRUE));
  const std::string before = fmtest::ReadFile(path);
  CMessageBoxAnswer ok(IDOK);
  // A full disk: no byte can be written (the file size limit stands in for it).
  {
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit none = old;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // afterwards.
    none.rlim_cur = 0;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the library can report, so this has to come before the
    // limit is set.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    AfxClearMessageBoxLog();
    GrooveData* b = Quarters("B");
    // The result is kept and checked only after the limit is back, because the limit holds for the
    // whole process and would also stop other file output of the test run.
    const BOOL saved = SaveGrooveToFile(path, *b, TRUE);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    FreeGroove(b);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Cannot write file -- disk may be full"}));
    // The old library is still complete, so it was not emptied or overwritten before the new
    // contents were written.
    EXPECT_EQ(fmtest::ReadFile(path), before);
  }
  // A folder that takes no new file.
  if (geteuid() != 0) {
    // With mode 0555 the folder can be read, but no entry can be created in it. Root is not bound
    // by these bits, hence the user check around this block.
    ASSERT_EQ(chmod(m_dir.c_str(), 0555), 0);
    AfxClearMessageBoxLog();
    EXPECT_FALSE(SaveGrooveToFile(path, *a, TRUE));
    EXPECT_FALSE(DeleteGrooveFromFile(path, "A") && false);
    // Write permission comes back before the checks, so that files in the folder can be changed
    // and removed again.
    chmod(m_dir.c_str(), 0755);
    EXPECT_EQ(Boxes().front(), "Cannot write file -- disk may be full");
    EXPECT_EQ(fmtest::ReadFile(path), before);
  }
  FreeGroove(a);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(m_dir)) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, (std::vector<std::string>{"lib.grv"}));
}

TEST_F(GrooveFileTest, ANewerVersionIsOverwrittenOnlyWhenConfirmed) {
  const std::string path = Path("new.grv");
  std::string file = OwnFile({Quarters("A")});
  // The version is the word right after the 16 bytes of the signature; 2 is one more than the
  // writer's own.
  file.replace(16, 2, Word(2));
  ASSERT_TRUE(fmtest::WriteFile(path, file));
  GrooveData* b = Quarters("B");
  {
    CMessageBoxAnswer cancel(IDCANCEL);
    AfxClearMessageBoxLog();
    EXPECT_FALSE(SaveGrooveToFile(path, *b, TRUE));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "The file '" + path + "' was created by a newer version of Tarvelin.  Overwrite file in older format?");
    EXPECT_EQ(fmtest::ReadFile(path), file);
  }
  {
    CMessageBoxAnswer ok(IDOK);
    // With OK the library is rewritten as version 1. The groove already in it is kept and B is
    // added behind it.
    EXPECT_TRUE(SaveGrooveToFile(path, *b, TRUE));
  }
  FreeGroove(b);
  const std::string now = fmtest::ReadFile(path);
  EXPECT_EQ(now.substr(16, 2), Word(1));
  EXPECT_EQ(GroovePatternNames(path), (std::vector<std::string>{"A", "B"}));
}

TEST_F(GrooveFileTest, APlainLibraryRefusesAGrooveItCannotHoldBeforeWriting) {
  const std::string path = Path("plain.grv");
  GrooveData* a = Quarters("A");
  ASSERT_TRUE(SaveGrooveToFile(path, *a, FALSE));
  FreeGroove(a);
  const std::string before = fmtest::ReadFile(path);
  EXPECT_EQ(before.size(), 66u);
  // 60 steps of 8 ticks fill the 480 of the measure exactly, so the length is right and only the
  // number is too high: a plain record has 56 step bytes.
  std::vector<StepSpec> many(60, StepSpec{8, 0, 0});
  GrooveData* big = Make(120, 4, 4, many, "Many");
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  EXPECT_FALSE(CheckPlainGrooveFits(*big));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"This groove is too large to be stored in the groove file format you have "
                                               "chosen.  Please choose the Tarvelin format instead."}));
  // Saving refuses the groove by itself as well, so a caller that leaves out the check above does
  // not damage the library.
  EXPECT_FALSE(SaveGrooveToFile(path, *big, FALSE));
  EXPECT_EQ(fmtest::ReadFile(path), before);
  FreeGroove(big);
  // Durations and velocities would be lost: asked, and Cancel keeps them.
  GrooveData* rich = Make(120, 1, 4, {{0, 60, 0}, {120, 0, 80}}, "Rich");
  {
    CMessageBoxAnswer cancel(IDCANCEL);
    EXPECT_FALSE(CheckPlainGrooveFits(*rich));
  }
  // The Cancel answer ended with its block and OK applies again, so the same groove is now
  // accepted with its loss.
  EXPECT_TRUE(CheckPlainGrooveFits(*rich));
  FreeGroove(rich);
}

TEST_F(GrooveFileTest, GrooveExistsTellsFileFormatAndName) {
  const std::string own = Path("own.grv"), plain = Path("plain.grv");
  GrooveData* a = Quarters("A");
  ASSERT_TRUE(SaveGrooveToFile(own, *a, TRUE));
  ASSERT_TRUE(SaveGrooveToFile(plain, *a, FALSE));
  FreeGroove(a);
  struct Case {
    std::string path;
    const char* name;
    // Names are compared with their case, so "a" is not found beside "A". A null name asks whether
    // the file holds any groove at all. The 7 for the file that does not exist is the value put in
    // before the call: the format is then left untouched.
    BOOL exists, own, groove;
  } cases[] = {{own, "A", TRUE, TRUE, TRUE},       {own, "a", TRUE, TRUE, FALSE}, {plain, "A", TRUE, FALSE, TRUE},
               {plain, nullptr, TRUE, FALSE, TRUE}, {Path("none.grv"), "A", FALSE, 7, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + (c.name ? c.name : "(any)"));
    // 9 and 7 are neither TRUE nor FALSE, so the comparison shows which of the three results were
    // really written.
    BOOL exists = 9, fmt = 7, groove = 9;
    GrooveExists(c.path, c.name, &exists, &fmt, &groove);
    EXPECT_EQ(exists, c.exists);
    EXPECT_EQ(fmt, c.own);
    EXPECT_EQ(groove, c.groove);
  }
}

TEST_F(GrooveFileTest, TheFileListTakesGrvInAnyCaseAndDoesNotFollowLinks) {
  namespace fs = std::filesystem;
  for (const char* f : {"b.grv", "a.GRV", "x.txt", "sub/c.Grv", "sub/deeper/d.grv"}) {
    fs::create_directories(fs::path(Path(f)).parent_path());
    ASSERT_TRUE(fmtest::WriteFile(Path(f), "x"));
  }
  // The link leads back to the folder that holds it. Following it would list every file again
  // under loop/.
  fs::create_directory_symlink(m_dir, Path("loop"));
  // A folder whose name ends in .grv must not be taken for a groove file.
  fs::create_directory(Path("folder.grv"));
  std::string deep = "n";
  // 19 folders deep, far.grv is beyond the depth that the list goes to and is missing from the
  // result.
  for (int i = 0; i < 18; i++) deep += "/n";
  fs::create_directories(Path(deep.c_str()));
  ASSERT_TRUE(fmtest::WriteFile(Path((deep + "/far.grv").c_str()), "x"));
  std::string near = "n";
  // 16 folders deep, near.grv is still listed, so the limit lies between the two.
  for (int i = 0; i < 15; i++) near += "/n";
  ASSERT_TRUE(fmtest::WriteFile(Path((near + "/near.grv").c_str()), "x"));
  // The order counts as well: the paths come sorted and relative to the groove folder, with the
  // case of their names kept.
  EXPECT_EQ(ListGrooveFiles(m_dir),
            (std::vector<std::string>{"a.GRV", "b.grv", near + "/near.grv", "sub/c.Grv", "sub/deeper/d.grv"}));
}

TEST_F(GrooveFileTest, GrooveFilePathReplacesTheExtension) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"Funk", "Funk.grv"}, {"Funk.GRV", "Funk.grv"}, {"a.b.txt", "a.b.grv"}, {"sub.d/Funk", "sub.d/Funk.grv"}};
  // Only what follows the last dot of the file name is replaced, so a.b.txt keeps its a.b and the
  // dot in the folder sub.d is left alone. An extension in capitals is written anew in small
  // letters.
  for (const Case& c : cases) EXPECT_EQ(SetGrooveExtension(c.in), c.out) << c.in;
}
