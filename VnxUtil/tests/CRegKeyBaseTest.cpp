/*
 * Exercises the registry wrapper and the two tree functions on a settings store that is cleared
 * before each test. Values mostly go in through the wrapper, while plain registry calls check
 * which keys exist and plant values the wrapper would not write itself, such as a text without its
 * zero. Reads are tried with the wrong type, size or name, where the caller's default must come
 * back. The last test copies a whole tree, compares both as text and then deletes them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "Afx.h"
#include "CRegKeyBase.h"
#include "TestEnv.h"

namespace {

// The checks with HasKey spell this path out in full, so they must change along with it.
const char* const kBase = "Software\\Tarvelin Music Software\\Fretmora";

// Opens without creating, so the check cannot make the key it looks for; any failure to open
// counts as absent.
bool HasKey(HKEY root, const char* path) {
  HKEY k = nullptr;
  if (RegOpenKeyEx(root, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

class RegKeyBase : public ::testing::Test {
protected:
  // Checks for absent keys, and for a file that must not appear, need a store without leftovers
  // from an earlier test.
  void SetUp() override { fmtest::ClearSettingsDir(); }
};

TEST_F(RegKeyBase, HiveCodeZeroGivesANullKeyThatReadsDefaultsAndWritesNothing) {
  // The create flag is 1 here, so it is the hive code 0 alone that keeps the key closed.
  CRegKeyBase key(kBase, "", 1, 0);
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(key.GetDword("Undo", 42), 42u);
  // 0 is also ERROR_SUCCESS, so the result does not tell that nothing was stored; the stat at the
  // end does.
  EXPECT_EQ(key.SetDword("Undo", 7), 0);
  EXPECT_EQ(key.SetBinary("B", "x", 1), 0);
  key.SetString("S", "x");
  char buf[8];
  // The result is the length without the zero, also when the default is used.
  EXPECT_EQ(key.GetString("S", "dflt", buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "dflt");
  EXPECT_EQ(key.GetBinary("B", buf, 1), 0u);
  EXPECT_EQ(key.GetBinarySize("B"), 0u);
  EXPECT_EQ(key.DeleteSubKeyTree("X"), ERROR_INVALID_HANDLE);
  struct stat st;
  EXPECT_NE(stat((fmtest::SettingsDir() + "/HKEY_CURRENT_USER.reg").c_str(), &st), 0);  // nothing written
}

TEST_F(RegKeyBase, HiveCodesAndPaths) {
  struct Case {
    int hive;
    HKEY root;
  } cases[] = {{REGHIVE_LOCAL_MACHINE, HKEY_LOCAL_MACHINE},
               {REGHIVE_CURRENT_USER, HKEY_CURRENT_USER},
               {REGHIVE_CLASSES_ROOT, HKEY_CLASSES_ROOT}};
  for (const auto& c : cases) {
    {
      // The inner block closes this key before the path is opened again below.
      CRegKeyBase key(kBase, "Undo", 1, c.hive);
      EXPECT_TRUE(key.IsOpen());
      EXPECT_EQ(key.SetDword("Depth", 5), ERROR_SUCCESS);
    }
    EXPECT_TRUE(HasKey(c.root, "Software\\Tarvelin Music Software\\Fretmora\\Undo")) << c.hive;
    CRegKeyBase base(kBase, "", 0, c.hive);  // an empty sub-path opens the base itself
    ASSERT_TRUE(base.IsOpen());
    // Depth was written one level down, so the base must not show it.
    EXPECT_EQ(base.GetDword("Depth", 0), 0u);
    // This constructor takes an open parent key instead of a hive code. The changed case of both
    // names shows that lookups ignore it.
    CRegKeyBase under("undo", 0, base.GetHKey());
    EXPECT_EQ(under.GetDword("DEPTH", 0), 5u);
  }
  CRegKeyBase missing(kBase, "Nothing", 0, REGHIVE_CURRENT_USER);
  EXPECT_FALSE(missing.IsOpen());
  // The failed open must not have created the key either.
  EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Software\\Tarvelin Music Software\\Fretmora\\Nothing"));
  CRegKeyBase noParent("Sub", 1, nullptr);
  EXPECT_FALSE(noParent.IsOpen());
  // Both levels are missing, so one call has to create the whole path.
  CRegKeyBase made("New\\Deeper", 1, HKEY_CURRENT_USER);
  EXPECT_TRUE(made.IsOpen());
  EXPECT_TRUE(HasKey(HKEY_CURRENT_USER, "New\\Deeper"));
}

TEST_F(RegKeyBase, Strings) {
  CRegKeyBase key(kBase, "UserPaths", 1, REGHIVE_CURRENT_USER);
  key.SetString("Songs", "/home/me/songs");
  key.SetDword("Number", 3);
  char buf[15];
  // The text has 14 characters, so with its zero it fills the 15 bytes exactly.
  EXPECT_EQ(key.GetString("Songs", "none", buf, 15), 14);
  EXPECT_STREQ(buf, "/home/me/songs");
  // One byte short for the zero: the default.
  char small[14];
  // A stored text that does not fit is replaced by the default, not cut.
  EXPECT_EQ(key.GetString("Songs", "none", small, sizeof small), 4);
  EXPECT_STREQ(small, "none");
  EXPECT_EQ(key.GetString("Number", "nan", buf, sizeof buf), 3);  // not REG_SZ
  EXPECT_STREQ(buf, "nan");
  EXPECT_EQ(key.GetString("Missing", nullptr, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  // A default longer than the buffer is cut, never written past it.
  char four[4] = {'a', 'b', 'c', 'd'};
  // The size passed is 3 although the array has 4 bytes; the last one shows whether anything is
  // written past the limit.
  EXPECT_EQ(key.GetString("Missing", "toolong", four, 3), 2);
  EXPECT_STREQ(four, "to");
  EXPECT_EQ(four[3], 'd');
  // A text stored without its zero reads as the text.
  RegSetValueEx(key.GetHKey(), "Bare", 0, REG_SZ, (const BYTE*)"abc", 3);
  EXPECT_EQ(key.GetString("Bare", "", buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "abc");

  // Far longer than the buffers above, to show that the string-object overloads are not bound to a
  // fixed small size.
  std::string longText(1000, 'q');
  key.SetString("Long", longText.c_str());
  std::string s;
  key.GetStringCS("Long", "d", s);
  EXPECT_EQ(s, longText);
  // s still holds the long text, so this also shows that the default replaces old contents.
  key.GetStringCS("Number", "d", s);
  EXPECT_EQ(s, "d");
  key.GetStringCS("Missing", nullptr, s);
  EXPECT_EQ(s, "");
  CString cs;
  key.GetStringCS("Long", "d", cs);
  EXPECT_EQ(cs.GetLength(), 1000);
  key.GetStringCS("Number", "d", cs);
  EXPECT_TRUE(cs == "d");
}

TEST_F(RegKeyBase, Dwords) {
  CRegKeyBase key(kBase, "", 1, REGHIVE_CURRENT_USER);
  // Above the signed 32-bit range, so a detour through a signed or narrower type would show.
  EXPECT_EQ(key.SetDword("Undo", 0xfffffffe), ERROR_SUCCESS);
  EXPECT_EQ(key.GetDword("undo", 1), 0xfffffffeu);
  key.SetString("Text", "12");
  // Text is not converted to a number, even when it looks like one.
  EXPECT_EQ(key.GetDword("Text", 9), 9u);
  // The type is right but only 2 of the 4 bytes are there; the size must be checked too.
  RegSetValueEx(key.GetHKey(), "Short", 0, REG_DWORD, (const BYTE*)"\x01\x02", 2);
  EXPECT_EQ(key.GetDword("Short", 9), 9u);
  EXPECT_EQ(key.GetDword("Missing", 9), 9u);
}

TEST_F(RegKeyBase, BinaryIsReadOnlyAtTheSizeAskedFor) {
  CRegKeyBase key(kBase, "Window Layouts", 1, REGHIVE_CURRENT_USER);
  BYTE placement[40];
  // The bytes run from 1 to 40, so none equals the 0xAA filler used below.
  for (int i = 0; i < 40; ++i) placement[i] = (BYTE)(i + 1);
  EXPECT_EQ(key.SetBinary("Placement", placement, sizeof placement), ERROR_SUCCESS);
  EXPECT_EQ(key.GetBinarySize("Placement"), 40u);

  BYTE buf[44];
  std::memset(buf, 0xAA, sizeof buf);
  // On a size mismatch the stored size is returned but nothing is copied, so a caller must compare
  // the result with the size it asked for.
  EXPECT_EQ(key.GetBinary("Placement", buf, 44), 40u);
  for (BYTE b : buf) ASSERT_EQ(b, 0xAA);  // left alone
  EXPECT_EQ(key.GetBinary("Placement", buf, 40), 40u);
  EXPECT_EQ(std::memcmp(buf, placement, 40), 0);
  EXPECT_EQ(buf[40], 0xAA);
  EXPECT_EQ(key.GetBinary("Missing", buf, 40), 0u);

  // A value of another type is not binary data, whatever its size.
  key.SetDword("Word", 1);
  std::memset(buf, 0xAA, sizeof buf);
  // A DWORD has the 4 bytes asked for, so only the type can refuse it.
  EXPECT_EQ(key.GetBinary("Word", buf, 4), 0u);
  EXPECT_EQ(buf[0], 0xAA);
  EXPECT_EQ(key.GetBinarySize("Word"), 0u);
}

// The whole of a key as text, for comparing trees.
void Dump(HKEY k, const std::string& indent, std::string& out) {
  char name[256];
  for (DWORD i = 0;; ++i) {
    // Both lengths are overwritten by each call and must be set again on every pass.
    DWORD cch = sizeof name, type = 0;
    BYTE data[256];
    DWORD cb = sizeof data;
    // Any error ends the loop, including data over 256 bytes, so values in the compared trees must
    // stay smaller.
    if (RegEnumValue(k, i, name, &cch, nullptr, &type, data, &cb) != ERROR_SUCCESS) break;
    // Type number and raw bytes are included, zeros too, so a copy that changes either one
    // differs.
    out += indent + "'" + name + "' " + std::to_string(type) + " " + std::string((char*)data, cb) + "\n";
  }
  for (DWORD i = 0;; ++i) {
    DWORD cch = sizeof name;
    if (RegEnumKeyEx(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out += indent + "[" + name + "]\n";
    HKEY sub = nullptr;
    ASSERT_EQ(RegOpenKeyEx(k, name, 0, KEY_READ, &sub), ERROR_SUCCESS);
    // The deeper indent tells a nested key from a sibling of the same name.
    Dump(sub, indent + "  ", out);
    RegCloseKey(sub);
  }
}

TEST_F(RegKeyBase, CopyThenDeleteATwoLevelTree) {
  {
    CRegKeyBase top("Old\\Settings", 1, HKEY_CURRENT_USER);
    // A null name addresses the key's default value.
    top.SetString(nullptr, "default text");
    top.SetDword("Undo", 20);
    CRegKeyBase bindings("Bindings", 1, top.GetHKey());
    bindings.SetBinary("Keys", "\x01\x02\x03", 3);
    CRegKeyBase preset("Bindings\\Preset A", 1, top.GetHKey());
    preset.SetString("Name", "A");
    // Five bytes, x 0 y 0 0, the last being the literal's own zero; the copy must keep a type that
    // is not plain text.
    RegSetValueEx(preset.GetHKey(), "List", 0, REG_MULTI_SZ, (const BYTE*)"x\0y\0", 5);
    // Has no values, so it shows that empty keys are copied as well.
    CRegKeyBase preset2("Bindings\\Preset B", 1, top.GetHKey());
    CRegKeyBase colours("Colours", 1, top.GetHKey());
    colours.SetDword("Back", 0xffffff);
  }
  CRegKeyBase from("Old\\Settings", 0, HKEY_CURRENT_USER);
  CRegKeyBase to("New\\Settings", 1, HKEY_CURRENT_USER);
  ASSERT_TRUE(from.IsOpen() && to.IsOpen());
  // A complete copy reports the code that ends an enumeration, not ERROR_SUCCESS.
  EXPECT_EQ(CopyRegKeyTree(from.GetHKey(), to.GetHKey()), ERROR_NO_MORE_ITEMS);
  std::string a, b;
  Dump(from.GetHKey(), "", a);
  Dump(to.GetHKey(), "", b);
  EXPECT_EQ(a, b);
  // Without these two checks, a pair of empty dumps would pass as equal.
  EXPECT_NE(a.find("[Preset B]"), std::string::npos) << a;
  EXPECT_NE(a.find("'Name' 1 A"), std::string::npos) << a;

  CRegKeyBase old("Old", 0, HKEY_CURRENT_USER);
  EXPECT_EQ(DeleteRegKeyTree(old.GetHKey(), "Settings"), ERROR_SUCCESS);
  EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Old\\Settings"));
  EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Old\\Settings\\Bindings\\Preset A"));
  EXPECT_TRUE(HasKey(HKEY_CURRENT_USER, "Old"));
  EXPECT_TRUE(HasKey(HKEY_CURRENT_USER, "New\\Settings\\Bindings\\Preset A"));  // the copy stays

  EXPECT_EQ(DeleteRegKeyTree(old.GetHKey(), "Settings"), ERROR_FILE_NOT_FOUND);
  // An empty or null name is refused and does not stand for the parent key itself.
  EXPECT_EQ(DeleteRegKeyTree(old.GetHKey(), ""), ERROR_BADKEY);
  EXPECT_EQ(DeleteRegKeyTree(old.GetHKey(), nullptr), ERROR_BADKEY);
  EXPECT_EQ(DeleteRegKeyTree(nullptr, "Settings"), ERROR_INVALID_HANDLE);

  CRegKeyBase fresh("New", 0, HKEY_CURRENT_USER);
  EXPECT_EQ(fresh.DeleteSubKeyTree("SETTINGS"), ERROR_SUCCESS);
  EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "New\\Settings"));
}

}  // namespace
