/*
 * Checks the INI file calls from end to end: a test puts raw text into a file, calls a read or
 * write function, and compares the returned value or the bytes of the file. The fixture empties
 * the settings folder before each test, and m_path is the full path of TEST.INI there, so the bare
 * name and the full path reach the same file. Get, SplitList and Files turn buffers and folder
 * contents into values that are easy to compare. In the last tests other processes write to a
 * shared file, and the parent judges what they leave behind.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "WriterKill.h"
#include "win32/Win32.h"

namespace {

std::string Get(LPCSTR section, LPCSTR key, LPCSTR file, LPCSTR def = "<none>") {
  char buf[512];
  GetPrivateProfileString(section, key, def, buf, sizeof buf, file);
  return buf;
}

// A list of zero-ended strings as one vector.
std::vector<std::string> SplitList(const char* buf) {
  // The list ends at the first empty string: "A\0b\0\0" gives A and b. The buffer must therefore
  // end in two zeros, or the loop would read past it.
  std::vector<std::string> out;
  for (const char* s = buf; *s; s += std::strlen(s) + 1) out.push_back(s);
  return out;
}

// Leaves out names that begin with a dot, which covers the folder's own entries, unless they
// contain ".tmp-". A temporary file left by a writer thus shows up and fails the comparison. A
// folder that cannot be opened looks empty.
std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (struct dirent* e = readdir(d)) {
      if (e->d_name[0] != '.' || std::strstr(e->d_name, ".tmp-")) out.push_back(e->d_name);
    }
    closedir(d);
  }
  return out;
}

class Profile : public ::testing::Test {
protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    m_path = fmtest::SettingsDir() + "/TEST.INI";
  }
  // A failed ASSERT returns from Put alone; the test that called it runs on.
  void Put(const std::string& text) { ASSERT_TRUE(fmtest::WriteFile(m_path, text)); }
  std::string Text() { return fmtest::ReadFile(m_path); }
  std::string m_path;
};

TEST_F(Profile, ReadsWithThePlatformsRules) {
  Put("; a comment\n"
      "[Options]\n"
      "  PumpDataMsec  =  250  \n"
      "Quoted=\"  spaced  \"\n"
      "Single='x'\n"
      "Mismatch=\"x'\n"
      "Empty=\n"
      "Dup=first\n"
      "dup=second\n"
      "[  Other Section ]\n"
      "Key=other\n"
      "[OPTIONS]\n"
      "Late=merged\n"
      "Dup=third\n");
  // Names match in any case and without the blanks around them. One pair of matching quotes is
  // taken off a value, but a mismatched pair stays. The first of several equal keys wins, even
  // over one in a later section of the same name, while that later section still adds its new
  // keys, as Late shows.
  struct Case {
    const char* section;
    const char* key;
    const char* expect;
  } cases[] = {
      {"Options", "PumpDataMsec", "250"},
      {"options", "pumpdatamsec", "250"},
      {"Options", "Quoted", "  spaced  "},
      {"Options", "Single", "x"},
      {"Options", "Mismatch", "\"x'"},
      {"Options", "Empty", ""},
      {"Options", "Dup", "first"},
      {"Options", "Late", "merged"},
      {"other section", "KEY", "other"},
      {"Options", "Missing", "<none>"},
      {"NoSection", "Key", "<none>"},
      {"Options", "; a comment", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Get(c.section, c.key, "TEST.INI"), c.expect) << c.section << "/" << c.key;
}

TEST_F(Profile, MissingFileGivesTheDefault) {
  char buf[16];
  // The default has six characters, and the count of 4 is taken after its two blanks are trimmed.
  EXPECT_EQ(GetPrivateProfileString("S", "K", "dflt  ", buf, sizeof buf, "NOFILE.INI"), 4u);
  EXPECT_STREQ(buf, "dflt");  // trailing blanks of the default go
  EXPECT_EQ(GetPrivateProfileString("S", "K", nullptr, buf, sizeof buf, "NOFILE.INI"), 0u);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(GetPrivateProfileInt("S", "K", 17, "NOFILE.INI"), 17u);
}

TEST_F(Profile, ValueThatDoesNotFitIsCut) {
  Put("[S]\nK=abcdefgh\n");
  char buf[5];
  std::memset(buf, 'X', sizeof buf);
  // Five bytes hold four characters and the closing zero, and the count leaves the zero out.
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", buf, 5, m_path.c_str()), 4u);
  EXPECT_STREQ(buf, "abcd");
  // One byte has room for the closing zero alone, so the value is cut to nothing.
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", buf, 1, m_path.c_str()), 0u);
  EXPECT_EQ(buf[0], 0);
  buf[0] = 'X';
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", buf, 0, m_path.c_str()), 0u);
  EXPECT_EQ(buf[0], 'X');  // a zero size writes nothing
  // Eight characters and the zero fill the buffer exactly, which must not count as a cut.
  char exact[9];
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", exact, 9, m_path.c_str()), 8u);
  EXPECT_STREQ(exact, "abcdefgh");
  // A default that does not fit is cut the same way.
  EXPECT_EQ(GetPrivateProfileString("S", "None", "123456", buf, 5, m_path.c_str()), 4u);
  EXPECT_STREQ(buf, "1234");
}

TEST_F(Profile, KeyAndSectionListsAndTheirCuts) {
  Put("[One]\nA=1\nb=2\n; c=3\nnot a key\nB=dup\n[Two]\n[one]\nC=4\n");
  char buf[64];
  // A null key asks for the key names. The comment and the line without an equals sign are left
  // out, B is dropped as a repeat of b, and C comes from the second section of that name.
  DWORD n = GetPrivateProfileString("ONE", nullptr, "", buf, sizeof buf, m_path.c_str());
  EXPECT_EQ(n, 6u);  // "A\0b\0C\0"
  EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"A", "b", "C"}));
  EXPECT_EQ(buf[6], 0);
  n = GetPrivateProfileSectionNames(buf, sizeof buf, m_path.c_str());
  EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"One", "Two"}));
  // "One\0Two\0" is 8 bytes. The extra zero that ends the list is not counted, and [one] is not
  // listed again.
  EXPECT_EQ(n, 8u);
  // A null section lists the section names, the same 8 bytes as above.
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, nullptr, buf, sizeof buf, m_path.c_str()), 8u);

  // Cut: size - 2 returned, the list still ends with two zeros.
  char small[6];
  std::memset(small, 'X', sizeof small);
  n = GetPrivateProfileSectionNames(small, sizeof small, m_path.c_str());
  EXPECT_EQ(n, 4u);
  // Of the six bytes two are kept for the closing zeros. "One\0" fills the other four, so nothing
  // of Two remains.
  EXPECT_EQ(std::string(small, 6), std::string("One\0T\0", 6).substr(0, 4) + std::string("\0\0", 2));

  // An empty list is two zeros and 0.
  std::memset(buf, 'X', sizeof buf);
  EXPECT_EQ(GetPrivateProfileString("Two", nullptr, "", buf, sizeof buf, m_path.c_str()), 0u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1], 0);
}

TEST_F(Profile, IntegerParsing) {
  Put("[N]\nPlain=42\nNeg= -7\nLead=12abc\nNone=abc\nEmpty=\nPlus=+5\nQuoted=\"9\"\nMinus=-\nHex=0x10\n"
      "Big=4294967295\n");
  // Digits are read up to the first character that is not one, so 12abc gives 12 and 0x10 gives 0.
  // Without a digit the default 99 comes back, also for a lone minus sign. A negative number wraps
  // into the unsigned result, and the largest 32-bit value gets through whole.
  struct Case {
    const char* key;
    UINT expect;
  } cases[] = {
      {"Plain", 42},   {"Neg", (UINT)-7}, {"Lead", 12},  {"None", 99}, {"Empty", 99},         {"Plus", 5},
      {"Quoted", 9},   {"Minus", 99},     {"Hex", 0},    {"Missing", 99}, {"Big", 4294967295u},
  };
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileInt("N", c.key, 99, m_path.c_str()), c.expect) << c.key;
  EXPECT_EQ((int)GetPrivateProfileInt("N", "Missing", -1, m_path.c_str()), -1);
}

TEST_F(Profile, BareNameIsAFileOfTheSettingsFolder) {
  std::string elsewhere = fmtest::MakeTempDir("cfg2");
  // Names a folder that does not exist yet, which the write has to create. The variable is changed
  // while the program runs and must count from the next call on.
  setenv("FRETMORA_CONFIG_DIR", (elsewhere + "/new").c_str(), 1);
  EXPECT_TRUE(WritePrivateProfileString("Options", "PumpDataMsec", "500", "VNXSEQ.INI"));
  setenv("FRETMORA_CONFIG_DIR", fmtest::SettingsDir().c_str(), 1);
  EXPECT_EQ(fmtest::ReadFile(elsewhere + "/new/VNXSEQ.INI"), "[Options]\nPumpDataMsec=500\n");
  EXPECT_EQ(FmProfilePath("VNXSEQ.INI"), fmtest::SettingsDir() + "/VNXSEQ.INI");
  EXPECT_EQ(FmProfilePath("/x/Y.INI"), "/x/Y.INI");
  // "Beside the program" means the user's settings, never the install.
  char exe[4096];
  // readlink adds no closing zero, so the returned length is used to build the string.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string program(exe, (size_t)n);
  std::string besideProgram = program.substr(0, program.rfind('/')) + "/VNXSEQ.INI";
  EXPECT_EQ(FmProfilePath(besideProgram.c_str()), fmtest::SettingsDir() + "/VNXSEQ.INI");
  EXPECT_EQ(FmProfilePath((FmGetLibraryDir() + "/AUD.INI").c_str()), fmtest::SettingsDir() + "/AUD.INI");
  // Reads and writes of such a name meet in the settings folder.
  EXPECT_TRUE(WritePrivateProfileString("Options", "Core", "Tempocore", besideProgram.c_str()));
  EXPECT_EQ(Get("Options", "Core", besideProgram.c_str()), "Tempocore");
  EXPECT_EQ(Get("options", "core", "VNXSEQ.INI"), "Tempocore");
  EXPECT_EQ(fmtest::ReadFile(fmtest::SettingsDir() + "/VNXSEQ.INI"), "[Options]\nCore=Tempocore\n");
}

TEST_F(Profile, WritesInPlaceAndKeepsWhatItDoesNotRead) {
  Put("; Settings\r\n[Options]\r\nA=1\r\n; keep me\r\nB = 2\r\n\r\n[Other]\r\nX=9\r\n");
  // The line is rewritten as B=20: the file's spelling of the key stays, and the blanks around the
  // equals sign go.
  EXPECT_TRUE(WritePrivateProfileString("options", "b", "20", m_path.c_str()));
  // A new key goes below the last entry of its section and above the blank line, so the gap before
  // the next section stays.
  EXPECT_TRUE(WritePrivateProfileString("Options", "C", "3", m_path.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("New", "K", " v ", m_path.c_str()));
  EXPECT_EQ(Text(),
            "; Settings\r\n[Options]\r\nA=1\r\n; keep me\r\nB=20\r\nC=3\r\n\r\n[Other]\r\nX=9\r\n[New]\r\nK= v \r\n");
  // The blanks were written to the file as given; it is the read that trims them.
  EXPECT_EQ(Get("New", "K", m_path.c_str()), "v");
}

TEST_F(Profile, EachLineKeepsItsOwnLineEnd) {
  // Mixed line ends, a stray carriage return, no line end at the very end.
  Put("; c\r\r\n[S]\nK=1\r\nJ=2\n[T]\r\nX=\r");
  EXPECT_TRUE(WritePrivateProfileString("S", "K", "5", m_path.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("S", "L", "6", m_path.c_str()));
  // K keeps its CR LF and J its bare LF, while the added L gets CR LF although the line above it
  // has none. The last line ended in a lone CR and gains the missing LF.
  EXPECT_EQ(Text(), "; c\r\r\n[S]\nK=5\r\nJ=2\nL=6\r\n[T]\r\nX=\r\n");
  EXPECT_EQ(Get("T", "X", m_path.c_str()), "");
}

TEST_F(Profile, NullValueDeletesAKeyAndNullKeyASection) {
  Put("[A]\nk=1\nK=2\nj=3\n[B]\nx=1\n; note\n[a]\nk=4\n");
  // Deleting takes every line with that key, in any case and in later sections of the same name
  // too: k=1, K=2 and k=4 all go. The emptied [a] keeps its header.
  EXPECT_TRUE(WritePrivateProfileString("A", "K", nullptr, m_path.c_str()));
  EXPECT_EQ(Text(), "[A]\nj=3\n[B]\nx=1\n; note\n[a]\n");
  // Everything up to the next header belongs to the section, so the comment goes with it.
  EXPECT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, m_path.c_str()));
  EXPECT_EQ(Text(), "[A]\nj=3\n[a]\n");
  // Both [A] and [a] go. The file is then empty but still exists, as the listing at the end shows.
  EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, m_path.c_str()));
  EXPECT_EQ(Text(), "");
  // Deleting what is not there succeeds and writes nothing.
  EXPECT_TRUE(WritePrivateProfileString("A", "none", nullptr, "NOFILE.INI"));
  EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, "NOFILE.INI"));
  EXPECT_EQ(Files(fmtest::SettingsDir()), (std::vector<std::string>{"TEST.INI"}));
}

TEST_F(Profile, RefusesTextThatWouldChangeTheFilesStructure) {
  Put("[S]\nK=1\n");
  const char* p = m_path.c_str();
  // Written as it stands, this value would end its line and start a section of its own.
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "2\n[Evil]\nX=1", p));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // A key with an equals sign would be read back as a shorter key with another value, and one in
  // brackets as a header. A blank key could not be found again.
  EXPECT_FALSE(WritePrivateProfileString("S", "K=J", "2", p));
  EXPECT_FALSE(WritePrivateProfileString("S", "[K]", "2", p));
  EXPECT_FALSE(WritePrivateProfileString("S", "  ", "2", p));
  EXPECT_FALSE(WritePrivateProfileString("S]x", "K", "2", p));
  EXPECT_FALSE(WritePrivateProfileString("S\r", "K", "2", p));
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "K", "2", p));
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", nullptr));
  // One bad entry refuses the whole list, so the good a=1 before it is not written either, as the
  // unchanged text below shows.
  EXPECT_FALSE(WritePrivateProfileSection("S", "a=1\0b\n=2\0", p));
  EXPECT_FALSE(WritePrivateProfileSection("S", "[T]\0", p));
  EXPECT_EQ(Text(), "[S]\nK=1\n");
}

TEST_F(Profile, ALinkedFileIsWrittenWhereTheLinkPoints) {
  std::string elsewhere = fmtest::MakeTempDir("dotfiles") + "/VNXSEQ.INI";
  ASSERT_TRUE(fmtest::WriteFile(elsewhere, "[Options]\nA=1\n"));
  // Replacing the file by its name would put a plain file where the link was and leave the target
  // with its old text. The write has to go through the link.
  ASSERT_EQ(symlink(elsewhere.c_str(), m_path.c_str()), 0);
  EXPECT_TRUE(WritePrivateProfileString("Options", "A", "2", m_path.c_str()));
  struct stat st;
  // lstat looks at the link itself; stat would follow it and report the plain file behind it.
  ASSERT_EQ(lstat(m_path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(fmtest::ReadFile(elsewhere), "[Options]\nA=2\n");
}

TEST_F(Profile, WriteFailsCleanlyWhereTheFolderIsMissing) {
  // The folders of a full path are not created, unlike a settings folder that is missing.
  std::string missing = fmtest::MakeTempDir("gone") + "/no/such/X.INI";
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", missing.c_str()));
  EXPECT_NE(GetLastError(), 0u);
}

TEST_F(Profile, Sections) {
  Put("[Dev]\n; the ports\n0 = Synth A \n1=\"Synth B\"\nrubbish\n[Keep]\nz=1\n");
  char buf[64];
  DWORD n = GetPrivateProfileSection("dev", buf, sizeof buf, m_path.c_str());
  // Blanks around the key and the value are trimmed, but quotes stay, unlike in a read of a single
  // value. The comment and the line without an equals sign are skipped.
  EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"0=Synth A", "1=\"Synth B\""}));
  // 9 characters and a zero for the first entry, 11 and a zero for the second: 10 + 12 = 22.
  EXPECT_EQ(n, 22u);
  char small[8];
  // The size less two is 6, so the first entry is cut in the middle to "0=Synt" and the two
  // closing zeros follow.
  EXPECT_EQ(GetPrivateProfileSection("Dev", small, sizeof small, m_path.c_str()), 6u);
  EXPECT_EQ(std::string(small, 8), std::string("0=Synth\0\0", 8).substr(0, 6) + std::string("\0\0", 2));

  // The literal is split because "\05" would be read as one octal character. The zero that C++
  // puts after the literal is the second one, which ends the list.
  EXPECT_TRUE(WritePrivateProfileSection("DEV", "0=X\0" "5=Y\0", m_path.c_str()));
  // The old entries are replaced by the new ones right below the header. The lines that are not
  // entries stay and move below them.
  EXPECT_EQ(Text(), "[Dev]\n0=X\n5=Y\n; the ports\nrubbish\n[Keep]\nz=1\n");
  EXPECT_TRUE(WritePrivateProfileSection("Fresh", "a=1\0", m_path.c_str()));
  EXPECT_EQ(Get("Fresh", "a", m_path.c_str()), "1");
  // A null list removes the header and all lines of the section, including those the write above
  // had kept.
  EXPECT_TRUE(WritePrivateProfileSection("Dev", nullptr, m_path.c_str()));
  EXPECT_EQ(Text(), "[Keep]\nz=1\n[Fresh]\na=1\n");
  EXPECT_EQ(GetPrivateProfileSection("Dev", buf, sizeof buf, m_path.c_str()), 0u);
  EXPECT_EQ(buf[0], 0);
}

TEST_F(Profile, DamagedFileIsReadAroundAndKeptOnWrite) {
  // The length is given because a plain conversion would stop at the zero inside. It also counts
  // the zero that closes the literal: 4 + 8 + 1 + 8 + 1 = 22.
  std::string junk("\x01\x02\xff\xfe garbage\0with nul", 22);
  Put("[Options]\nGood=1\n" + junk + "\n=novalue\n[Broken\nAfter=2\n\n[Next]\nKey=3");
  EXPECT_EQ(Get("Options", "Good", m_path.c_str()), "1");
  EXPECT_EQ(Get("Options", "After", m_path.c_str()), "2");  // the broken header is no header
  EXPECT_EQ(Get("Next", "Key", m_path.c_str()), "3");       // last line without a line end
  EXPECT_TRUE(WritePrivateProfileString("Options", "Good", "5", m_path.c_str()));
  // Besides the value written, the one change is the line end that the last line had lacked.
  EXPECT_EQ(Text(), "[Options]\nGood=5\n" + junk + "\n=novalue\n[Broken\nAfter=2\n\n[Next]\nKey=3\n");
}

TEST_F(Profile, WriteChangesOnlyTheFirstOfTwoEqualKeyLines) {
  // The key line written stands, the same byte for byte, in a later section;
  // between them a CR LF section, a broken header, long and binary lines.
  // Only the first changes; every other line stays where it was.
  std::string longX(300, 'x');
  std::string before = "[S]\nk=" + std::string(2000, 'k') + "\n\x01\xfe\x7f\n\xff[\x02\nn=4\n[FUZZ SECTION]\nfuzzkey=old\n" +
                       longX + "\n[Options]\r\nPumpDataMsec = 250\r\nQ=\"x\"\r\nbroken\r\n[Broken\r\n" + longX +
                       "\nfuzzkey=old\n";
  Put(before);
  EXPECT_TRUE(WritePrivateProfileString("Fuzz Section", "FuzzKey", "fuzz value", m_path.c_str()));
  std::string expect = before;
  // find gives the first match, and 11 is the length of "fuzzkey=old". The key keeps the spelling
  // of the file, not the one passed in.
  expect.replace(expect.find("fuzzkey=old"), 11, "fuzzkey=fuzz value");
  EXPECT_EQ(Text(), expect);
  EXPECT_EQ(Get("fuzz section", "fuzzkey", m_path.c_str()), "fuzz value");
  // "[Broken" is no header, so the second fuzzkey line still belongs to Options and must read as
  // before.
  EXPECT_EQ(Get("Options", "FuzzKey", m_path.c_str()), "old");
}

TEST_F(Profile, ShippedDefaultsSeedTheUsersCopy) {
  std::string shipped = fmtest::MakeTempDir("data");
  setenv("FRETMORA_DATA_DIR", shipped.c_str(), 1);
  ASSERT_TRUE(fmtest::WriteFile(shipped + "/WAVEPROF.INI", "[Dev]\nA=1\nB=2\n"));
  // The settings folder has no such file yet, so the value comes from the shipped one.
  EXPECT_EQ(Get("Dev", "B", "WAVEPROF.INI"), "2");
  EXPECT_TRUE(WritePrivateProfileString("Dev", "B", "3", "WAVEPROF.INI"));
  // A=1 was not written here, so its presence shows that the shipped text was copied before the
  // change was made. The shipped file itself must stay as it was.
  EXPECT_EQ(fmtest::ReadFile(fmtest::SettingsDir() + "/WAVEPROF.INI"), "[Dev]\nA=1\nB=3\n");
  EXPECT_EQ(fmtest::ReadFile(shipped + "/WAVEPROF.INI"), "[Dev]\nA=1\nB=2\n");
  EXPECT_EQ(Get("Dev", "B", "WAVEPROF.INI"), "3");
  // The variable outlives the test and would give later tests these defaults as well.
  unsetenv("FRETMORA_DATA_DIR");
}

TEST_F(Profile, SeesChangesMadeByOthers) {
  EXPECT_TRUE(WritePrivateProfileString("S", "K", "1", m_path.c_str()));
  EXPECT_EQ(Get("S", "K", m_path.c_str()), "1");
  // This change alters the size of the file, which is easy to notice. The one below does not.
  Put("[S]\nK=22\n");
  EXPECT_EQ(Get("S", "K", m_path.c_str()), "22");

  // An edit in place of the same size that even puts the old time back.
  struct stat st;
  ASSERT_EQ(stat(m_path.c_str(), &st), 0);
  usleep(60000);
  EXPECT_EQ(Get("S", "K", m_path.c_str()), "22");  // read from a settled file, kept
  Put("[S]\nK=33\n");
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  // Size and modification time are now the same as when 22 was read, so a reader that kept its
  // copy on the strength of these two would still answer 22.
  ASSERT_EQ(utimensat(AT_FDCWD, m_path.c_str(), times, 0), 0);
  usleep(60000);
  EXPECT_EQ(Get("S", "K", m_path.c_str()), "33");
}

// Two processes writing distinct keys to one file at the same time: every
// write of both survives.
TEST_F(Profile, TwoWriterProcessesLoseNothing) {
  // Each child makes two writes per round, one to a section of its own and one to a section both
  // share. Every call has to carry over what the other process has just written, or keys go
  // missing.
  const int kPerChild = 150;
  pid_t kids[2];
  for (int c = 0; c < 2; ++c) {
    kids[c] = fork();
    ASSERT_GE(kids[c], 0);
    if (kids[c] == 0) {
      bool ok = true;
      for (int i = 0; i < kPerChild; ++i) {
        std::string key = "c" + std::to_string(c) + "k" + std::to_string(i);
        // The call stands before the &&, so it is made even after an earlier failure.
        ok = WritePrivateProfileString(c ? "Two" : "One", key.c_str(), std::to_string(i * 7).c_str(), "SHARED.INI") &&
             ok;
        ok = WritePrivateProfileString("Both", key.c_str(), "x", "SHARED.INI") && ok;
      }
      // The child must not return into the test runner. Its result travels to the parent as the
      // exit status.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t k : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(k, &status, 0), k);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int missing = 0;
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kPerChild; ++i) {
      std::string key = "c" + std::to_string(c) + "k" + std::to_string(i);
      // The default of -1 becomes the largest UINT, which no expected value reaches (the highest
      // is 149 * 7 = 1043), so a missing key cannot pass for a right one.
      if (GetPrivateProfileInt(c ? "Two" : "One", key.c_str(), -1, "SHARED.INI") != (UINT)(i * 7)) ++missing;
      if (Get("Both", key.c_str(), "SHARED.INI") != "x") ++missing;
    }
  }
  EXPECT_EQ(missing, 0);
  char names[64];
  GetPrivateProfileSectionNames(names, sizeof names, "SHARED.INI");
  // One, Two and Both, each listed once: the first writes of the two processes must not have
  // created a section twice.
  EXPECT_EQ(SplitList(names).size(), 3u);
}

// A writer killed at random moments and inside writes: the file always reads
// whole, holding one complete generation, and the next writer clears what the
// killed one left.
TEST_F(Profile, KillMidWriteLeavesAWholeFile) {
  const int kKeys = 400;
  const std::string path = fmtest::SettingsDir() + "/KILL.INI";
  std::string before;
  // Writes the whole section over and over until the process is killed. All entries of one write
  // carry the same number, so a file mixed from two writes would show two numbers. Each round
  // starts from a higher number, which sets its text apart from that of the round before.
  auto writer = [&](int round) {
    std::string big(100, 'v');
    for (int gen = round * 1000;; ++gen) {
      std::string data;
      // The hundred filler characters bring the 400 entries to more than 40,000 bytes, so a write
      // has a longer middle in which it can be hit.
      for (int k = 0; k < kKeys; ++k) data += "k" + std::to_string(k) + "=" + std::to_string(gen) + big + '\0';
      data += '\0';
      WritePrivateProfileSection("Gen", data.c_str(), "KILL.INI");
    }
  };
  // True once the file differs from the text that check last saw, which means that a write of the
  // present round has arrived.
  auto landed = [&] { return fmtest::ReadFile(path) != before; };
  auto check = [&](int round) {
    std::string text = fmtest::ReadFile(path);
    // Kept before the checks, as the text that landed compares with in the next round.
    before = text;
    ASSERT_FALSE(text.empty()) << "no write landed in round " << round;
    ASSERT_EQ(text.back(), '\n');
    std::vector<char> buf(kKeys * 200);
    DWORD n = GetPrivateProfileSection("Gen", buf.data(), (DWORD)buf.size(), "KILL.INI");
    // A cut list returns exactly the size less two, so a smaller count shows that the 80,000 bytes
    // held everything.
    ASSERT_LT(n, buf.size() - 2);
    auto entries = SplitList(buf.data());
    ASSERT_EQ(entries.size(), (size_t)kKeys) << "round " << round;
    // The value of the first entry, number and filler, is what every other entry must repeat.
    std::string gen = entries[0].substr(entries[0].find('=') + 1);
    for (int k = 0; k < kKeys; ++k) ASSERT_EQ(entries[k], "k" + std::to_string(k) + "=" + gen) << "round " << round;
  };
  int interrupted = fmtest::KillWritersMidWrite(20, writer, landed, check);
  // Unless enough kills struck during a write, whole files would prove little.
  EXPECT_GE(interrupted, 10);
  // An ordinary write after the last kill has to go through and clear away what the killed writers
  // left. Files would list a leftover temporary file beside KILL.INI.
  EXPECT_TRUE(WritePrivateProfileString("After", "k", "1", "KILL.INI"));
  EXPECT_EQ(Files(fmtest::SettingsDir()), (std::vector<std::string>{"KILL.INI"}));
}

}  // namespace
