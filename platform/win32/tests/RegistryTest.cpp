/*
 * Runs the registry functions against a settings directory that is emptied before each test, and
 * checks both their results and the text files they write. Each root key has a file of its own
 * there, and the tests read it directly or replace it to see what the functions make of it.
 * Several tests also pass the text through ParseRegFile into a RegHive and back through
 * SerializeRegFile, which checks the format without any open handle. Handles put into the
 * fixture's list are closed after the test, the others by the test itself. The last tests let
 * processes and threads write at once, or stop a writer midway, and then look for lost or torn
 * data.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TestEnv.h"
#include "WriterKill.h"
#include "win32/Win32.h"
#include "win32/Win32RegFile.h"

namespace {

std::string UserFile() { return fmtest::SettingsDir() + "/HKEY_CURRENT_USER.reg"; }

class Registry : public ::testing::Test {
protected:
  // The directory is cleared before a test and not after it, so the files of the last test run
  // stay there to be looked at.
  void SetUp() override { fmtest::ClearSettingsDir(); }
  void TearDown() override {
    for (HKEY k : m_open) RegCloseKey(k);
  }
  // The handle goes into m_open and is closed in TearDown, so a test must not close it as well. A
  // failure is reported but does not stop the test, which then goes on with a null handle.
  HKEY Create(HKEY parent, const char* path) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyEx(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS)
        << path;
    m_open.push_back(k);
    return k;
  }
  // The size counts the closing zero, as the registry expects for text: "hello" is stored as 6
  // bytes. A null name sets the default value of the key.
  LONG SetSz(HKEY k, const char* name, const char* text) {
    return RegSetValueEx(k, name, 0, REG_SZ, (const BYTE*)text, (DWORD)std::strlen(text) + 1);
  }
  LONG SetDw(HKEY k, const char* name, DWORD v) { return RegSetValueEx(k, name, 0, REG_DWORD, (const BYTE*)&v, 4); }
  std::string GetSz(HKEY k, const char* name) {
    char buf[256];
    DWORD cb = sizeof buf, type = 0;
    if (RegQueryValueEx(k, name, nullptr, &type, (BYTE*)buf, &cb) != ERROR_SUCCESS || type != REG_SZ) return "<none>";
    return std::string(buf, cb ? cb - 1 : 0);
  }
  std::vector<HKEY> m_open;
};

TEST_F(Registry, CreateOpensWhatExistsAndMakesWhatIsMissing) {
  HKEY k = nullptr;
  DWORD disp = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Maker\\Product", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                           &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  // A closed handle is no longer known, so closing it twice is an error and not a silent success.
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  // Names are compared without regard to case, and one backslash at the end is ignored, so this
  // path leads to the key made above.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\maker\\product\\", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &k, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
  RegCloseKey(k);

  // Starts as something other than null, so that the check below proves that a failed open writes
  // null into it.
  HKEY o = (HKEY)1;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Maker\\Nothing", 0, KEY_READ, &o), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(o, nullptr);
  // An empty name inside a path is an error: a backslash at the start makes one, and so do two in
  // a row. This differs from the single backslash at the end, which is accepted.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "\\Software", 0, KEY_READ, &o), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\\\Maker", 0, KEY_READ, &o), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyEx((HKEY)0x4242, "Software", 0, KEY_READ, &o), ERROR_INVALID_HANDLE);
  // The same path exists under HKEY_CURRENT_USER, but the roots do not share their keys.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Maker", 0, KEY_READ, &o), ERROR_FILE_NOT_FOUND);
  Create(HKEY_CURRENT_USER, "Software\\Caf\xe9 \x9a");  // é and š of the ANSI code page
  // Case is folded beyond ASCII too: 0xC9 and 0x8A are the capitals of 0xE9 and 0x9A in the code
  // page.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\CAF\xc9 \x8a", 0, KEY_READ, &o), ERROR_SUCCESS);
  RegCloseKey(o);
  ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "software\\MAKER", &o), ERROR_SUCCESS);
  HKEY p = nullptr;
  ASSERT_EQ(RegOpenKeyEx(o, "PRODUCT", 0, KEY_READ, &p), ERROR_SUCCESS);
  HKEY same = nullptr;
  ASSERT_EQ(RegOpenKeyEx(p, nullptr, 0, KEY_READ, &same), ERROR_SUCCESS);  // a new handle to the same key
  EXPECT_NE(same, p);
  EXPECT_EQ(RegCloseKey(same), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(p), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(o), ERROR_SUCCESS);
  // A predefined root can be closed with success, though it was not opened here. The calls further
  // down still use it, so closing has no effect on it.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);

  // One character more than the 255 that the registry allows for a key name.
  std::string longName(256, 'x');
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_INVALID_PARAMETER);
  std::string deep = "k";
  // The first "k" and 512 more make the 513 levels.
  for (int i = 0; i < 512; ++i) deep += "\\k";
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, deep.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_INVALID_PARAMETER);  // 513 levels
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "a\nb", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_INVALID_PARAMETER);
  // Without a place for the new handle the call is refused, as the caller could not close the key.
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "a", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, ValuesOfEveryKindComeBackExactly) {
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Maker");
  DWORD dw = 0x12345678;
  // The array has 9 bytes: two words of three letters, the zero after each, and the zero the
  // compiler adds, which ends the list.
  const char multi[] = "one\0two\0";
  BYTE blob[40];
  for (int i = 0; i < 40; ++i) blob[i] = (BYTE)(i * 7);
  // Lengths are given by number because the data holds zeros. "Text" has 14 characters and two
  // zeros, so 16 bytes, while "NoZero" has no zero at all. Such data must come back byte for byte,
  // with no zero added or cut. The same goes for a REG_DWORD of 2 bytes instead of 4.
  struct Case {
    const char* name;
    DWORD type;
    std::string data;
  } cases[] = {
      {"Text", REG_SZ, std::string("C:\\Songs \"new\"\0", 16)},
      {"", REG_SZ, std::string("default\0", 8)},
      {"Expand", REG_EXPAND_SZ, std::string("%HOME%\\x\0", 10)},
      {"Multi", REG_MULTI_SZ, std::string(multi, sizeof multi)},
      {"Count", REG_DWORD, std::string((const char*)&dw, 4)},
      {"Blob", REG_BINARY, std::string((const char*)blob, sizeof blob)},
      {"Empty", REG_BINARY, std::string()},
      {"NoZero", REG_SZ, std::string("abc")},
      {"Lines", REG_SZ, std::string("a\r\nb\0", 5)},
      {"Short", REG_DWORD, std::string("\x01\x02", 2)},
      {"Big", REG_QWORD, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
      {"Odd \"name\" \\ here", REG_SZ, std::string("\xe9t\xe9\0", 4)},
  };
  for (const auto& c : cases)
    ASSERT_EQ(RegSetValueEx(k, c.name, 0, c.type, (const BYTE*)c.data.data(), (DWORD)c.data.size()), ERROR_SUCCESS)
        << c.name;
  // An ASSERT in here leaves just this lambda and not the test, so a failure in the first pass
  // does not keep the second from running.
  auto check = [&](const char* when) {
    for (const auto& c : cases) {
      BYTE buf[64];
      DWORD type = 0, cb = sizeof buf;
      ASSERT_EQ(RegQueryValueEx(k, c.name, nullptr, &type, buf, &cb), ERROR_SUCCESS) << when << c.name;
      EXPECT_EQ(type, c.type) << when << c.name;
      EXPECT_EQ(std::string((const char*)buf, cb), c.data) << when << c.name;
    }
  };
  check("written: ");
  // Read back from the file alone: the same bytes, with nothing it could not read.
  fm::RegHive hive("HKEY_CURRENT_USER");
  // The result is the number of lines that could not be taken as keys or values, so 0 means that
  // the whole file was understood.
  EXPECT_EQ(fm::ParseRegFile(fmtest::ReadFile(UserFile()), hive), 0u);
  std::string text = fmtest::ReadFile(UserFile());
  ASSERT_TRUE(fmtest::WriteFile(UserFile() + ".new", text));
  // Puts another file with equal content in place of the one in use, while k stays open. The
  // handle must go on finding its key and values after that.
  ASSERT_EQ(rename((UserFile() + ".new").c_str(), UserFile().c_str()), 0);
  check("re-read: ");
  // Writing what was parsed gives the same text, so a file does not change by being read and
  // written again.
  EXPECT_EQ(fm::SerializeRegFile(hive), text);
}

TEST_F(Registry, FileIsInTheExportFormat) {
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Maker\\Product");
  SetSz(k, "Name", "C:\\Songs\\\"x\"");
  // A null name is the default value, which the file shows as @ without quotes.
  SetSz(k, nullptr, "dflt");
  SetDw(k, "Undo", 10);
  BYTE b[3] = {1, 2, 0xff};
  RegSetValueEx(k, "Blob", 0, REG_BINARY, b, 3);
  // The 4 bytes are the three characters and the zero, and the file shows them all: 25,41,25,00.
  RegSetValueEx(k, "Path", 0, REG_EXPAND_SZ, (const BYTE*)"%A%", 4);
  RegSetValueEx(k, "List", 0, REG_MULTI_SZ, (const BYTE*)"a\0b\0", 5);
  Create(HKEY_CURRENT_USER, "Software\\Empty");
  // A key comes before its subkeys, and sibling keys are sorted: Empty stands before Maker
  // although it was made later. Values keep the order in which they were set. Keys without values
  // still get a header, since an empty key would otherwise be gone after the next read.
  EXPECT_EQ(fmtest::ReadFile(UserFile()),
            "REGEDIT4\n"
            "\n[HKEY_CURRENT_USER\\Software]\n"
            "\n[HKEY_CURRENT_USER\\Software\\Empty]\n"
            "\n[HKEY_CURRENT_USER\\Software\\Maker]\n"
            "\n[HKEY_CURRENT_USER\\Software\\Maker\\Product]\n"
            "\"Name\"=\"C:\\\\Songs\\\\\\\"x\\\"\"\n"
            "@=\"dflt\"\n"
            "\"Undo\"=dword:0000000a\n"
            "\"Blob\"=hex:01,02,ff\n"
            "\"Path\"=hex(2):25,41,25,00\n"
            "\"List\"=hex(7):61,00,62,00,00\n");
  // Each root has its own file.
  HKEY m = Create(HKEY_LOCAL_MACHINE, "Software\\Plugins");
  SetSz(m, "x", "y");
  EXPECT_EQ(fmtest::ReadFile(fmtest::SettingsDir() + "/HKEY_LOCAL_MACHINE.reg"),
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n\n[HKEY_LOCAL_MACHINE\\Software\\Plugins]\n\"x\"=\"y\"\n");
  HKEY c = Create(HKEY_CLASSES_ROOT, "CLSID");
  // An empty text is a value like others: it is written as @="" and is not the same as having no
  // default value.
  SetSz(c, nullptr, "");
  EXPECT_EQ(fmtest::ReadFile(fmtest::SettingsDir() + "/HKEY_CLASSES_ROOT.reg"),
            "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\CLSID]\n@=\"\"\n");
}

TEST_F(Registry, LongBinaryWrapsAndReadsBack) {
  HKEY k = Create(HKEY_CURRENT_USER, "W");
  std::string data;
  // The counter runs past 255, so each byte value occurs, and 0 to 43 occur twice.
  for (int i = 0; i < 300; ++i) data.push_back((char)i);
  ASSERT_EQ(RegSetValueEx(k, "Placement", 0, REG_BINARY, (const BYTE*)data.data(), (DWORD)data.size()), ERROR_SUCCESS);
  std::string text = fmtest::ReadFile(UserFile());
  size_t lines = 0, start = 0;
  // The difference nl - start is the length of a line without its line break. A hex byte takes two
  // digits and a comma, so 300 bytes need about 900 characters, which at 80 to a line gives more
  // than 10 lines.
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1, ++lines)
    EXPECT_LE(nl - start, 80u) << text.substr(start, nl - start);
  EXPECT_GT(lines, 10u);
  fm::RegHive hive("HKEY_CURRENT_USER");
  EXPECT_EQ(fm::ParseRegFile(text, hive), 0u);
  const fm::RegKeyNode* n = hive.Lookup({"W"});
  ASSERT_NE(n, nullptr);
  // The lookup in the parsed tree ignores case as well: the value was set as "Placement".
  EXPECT_EQ(n->FindValue("placement")->data, data);
}

TEST_F(Registry, QueryRules) {
  HKEY k = Create(HKEY_CURRENT_USER, "Q");
  SetSz(k, "Name", "hello");
  DWORD type = 0, cb = 0;
  EXPECT_EQ(RegQueryValueEx(k, "NAME", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);  // size only
  // Five letters and the closing zero.
  EXPECT_EQ(cb, 6u);
  EXPECT_EQ(type, REG_SZ);
  char buf[8] = "xxxxxxx";
  // One byte too few. The call must then give the needed size, 6, and leave the buffer as it was,
  // so that a caller can get a larger one and ask again.
  cb = 5;
  EXPECT_EQ(RegQueryValueEx(k, "Name", nullptr, &type, (BYTE*)buf, &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, 6u);
  EXPECT_STREQ(buf, "xxxxxxx");  // left alone
  cb = 6;
  EXPECT_EQ(RegQueryValueEx(k, "Name", nullptr, nullptr, (BYTE*)buf, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "hello");
  // A buffer without a size is refused, because the call could not know how much fits in.
  EXPECT_EQ(RegQueryValueEx(k, "Name", nullptr, nullptr, (BYTE*)buf, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueEx(k, "Missing", nullptr, nullptr, nullptr, &cb), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueEx(k, nullptr, nullptr, nullptr, nullptr, &cb), ERROR_FILE_NOT_FOUND);  // no default yet
  // A value set again takes the new type and data, in its old place.
  SetDw(k, "name", 7);
  EXPECT_EQ(RegQueryValueEx(k, "Name", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(cb, 4u);
  // Null data is an error just when the size says that there are bytes to read. With size 0, two
  // lines below, it makes an empty value.
  EXPECT_EQ(RegSetValueEx(k, "x", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
  // A line break is refused in a value name, as it is in a key name, while the data of a value may
  // hold one.
  EXPECT_EQ(RegSetValueEx(k, "a\nb", 0, REG_SZ, (const BYTE*)"", 1), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueEx(k, "z", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
}

// Keys come sorted without regard to case, but values in the order they were made, so the two
// halves of this test expect different orders. The underscore shows which way case is folded: its
// code, 0x5F, lies after the capitals and before the small letters, so "_x" comes last when names
// are compared as capitals and would come first as small letters.
TEST_F(Registry, EnumerationOrderAndBuffers) {
  HKEY k = Create(HKEY_CURRENT_USER, "E");
  for (const char* n : {"b", "_x", "A", "C", "Long Name Here"}) Create(k, n);
  std::vector<std::string> keys;
  char name[256];
  DWORD i = 0;
  LONG rc;
  for (;; ++i) {
    // Must be set again in each round: it goes in as the room in the buffer, zero included, and
    // comes out as the length without the zero. Left alone, the 1 from "A" would be too little
    // room for the next name.
    DWORD cch = sizeof name;
    rc = RegEnumKeyEx(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) break;
    EXPECT_EQ(cch, std::strlen(name));
    keys.push_back(name);
  }
  EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "b", "C", "Long Name Here", "_x"}));
  DWORD cch = 14;  // one short of "Long Name Here" and its zero
  EXPECT_EQ(RegEnumKeyEx(k, 3, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // RegEnumKeyA takes the room by value: 14 characters and the zero just fit into 15.
  EXPECT_EQ(RegEnumKeyA(k, 3, name, 15), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Long Name Here");
  // Filled with junk so that the checks below prove that the class name was written, as an empty
  // text of length 0.
  char cls[8] = "junk";
  DWORD cchCls = sizeof cls;
  FILETIME ft{1, 1};
  cch = sizeof name;
  EXPECT_EQ(RegEnumKeyEx(k, 0, name, &cch, nullptr, cls, &cchCls, &ft), ERROR_SUCCESS);
  EXPECT_STREQ(cls, "");
  EXPECT_EQ(cchCls, 0u);

  SetSz(k, "zeta", "1");
  SetDw(k, "Alpha", 2);
  SetSz(k, nullptr, "default value");
  std::vector<std::string> names;
  for (i = 0;; ++i) {
    DWORD cchName = sizeof name, type, cb = 0;
    rc = RegEnumValue(k, i, name, &cchName, nullptr, &type, nullptr, &cb);
    if (rc != ERROR_SUCCESS) break;
    names.push_back(name);
  }
  EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(names, (std::vector<std::string>{"zeta", "Alpha", ""}));  // in the order made
  BYTE data[4];
  DWORD cchName = sizeof name, type = 0, cb = sizeof data;
  // Index 2 is the default value, 13 characters and a zero. The buffer holds 4 bytes, so the call
  // fails but still gives the 14 that are needed.
  EXPECT_EQ(RegEnumValue(k, 2, name, &cchName, nullptr, &type, data, &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, 14u);
  // "zeta" needs room for 5 with its zero. A name that does not fit fails the same way as data
  // that does not.
  cchName = 4;
  EXPECT_EQ(RegEnumValue(k, 0, name, &cchName, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  DWORD subs, maxSub, maxCls, vals, maxName, maxVal, sd;
  ASSERT_EQ(RegQueryInfoKey(k, nullptr, nullptr, nullptr, &subs, &maxSub, &maxCls, &vals, &maxName, &maxVal, &sd,
                            nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subs, 5u);
  // Name lengths leave out the zero while data sizes count it: 14 is "Long Name Here" without its
  // zero, 5 is "Alpha", and the largest data, 14 bytes, is "default value" with its zero.
  EXPECT_EQ(maxSub, 14u);
  EXPECT_EQ(vals, 3u);
  EXPECT_EQ(maxName, 5u);
  EXPECT_EQ(maxVal, 14u);
}

TEST_F(Registry, DeletingValuesAndKeys) {
  HKEY k = Create(HKEY_CURRENT_USER, "D\\Leaf");
  SetSz(k, "v", "1");
  EXPECT_EQ(RegDeleteValue(k, "V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(k, "V"), ERROR_FILE_NOT_FOUND);
  HKEY d = nullptr;
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "D", &d), ERROR_SUCCESS);
  // The list holds its own copy of the handle, so TearDown still closes this key after d is used
  // again for other calls below.
  m_open.push_back(d);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "D"), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteKey(d, "Nothing"), ERROR_FILE_NOT_FOUND);
  // The handle k is still open on this key. That does not prevent the deletion, it just leaves k
  // pointing to a deleted key.
  EXPECT_EQ(RegDeleteKey(d, "LEAF"), ERROR_SUCCESS);
  // The handle to the deleted key says so; the key does not come back by itself.
  DWORD cb = 0;
  // The error differs from ERROR_FILE_NOT_FOUND, so a caller can tell a deleted key from a missing
  // value.
  EXPECT_EQ(RegQueryValueEx(k, "v", nullptr, nullptr, nullptr, &cb), ERROR_KEY_DELETED);
  EXPECT_EQ(SetSz(k, "v", "2"), ERROR_KEY_DELETED);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "D\\Leaf", 0, KEY_READ, &d), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, nullptr), ERROR_ACCESS_DENIED);  // a root stays
  HKEY self = Create(HKEY_CURRENT_USER, "Self");
  // An empty name means the key of the handle itself, as null does above, where that key is a root
  // and is refused.
  EXPECT_EQ(RegDeleteKey(self, ""), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Self", 0, KEY_READ, &d), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, AccessRightsOfTheHandle) {
  Create(HKEY_CURRENT_USER, "R\\Sub");
  HKEY r = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "R", 0, KEY_READ, &r), ERROR_SUCCESS);
  m_open.push_back(r);
  EXPECT_EQ(SetSz(r, "v", "1"), ERROR_ACCESS_DENIED);
  // There is no value "v" at this point, so the answer shows that the rights are checked before
  // the value is looked up.
  EXPECT_EQ(RegDeleteValue(r, "v"), ERROR_ACCESS_DENIED);
  HKEY c = nullptr;
  // The rights that count are those of the parent handle r: with KEY_READ it may not make a
  // subkey. The next call passes because "Sub" exists and is merely opened.
  EXPECT_EQ(RegCreateKeyEx(r, "New", 0, nullptr, 0, KEY_READ, nullptr, &c, nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyEx(r, "Sub", 0, nullptr, 0, KEY_READ, nullptr, &c, nullptr), ERROR_SUCCESS);  // exists
  RegCloseKey(c);
  HKEY w = nullptr;
  // The right to set values does not include reading: with w the value can be written, but neither
  // read back nor its key enumerated.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "R", 0, KEY_SET_VALUE, &w), ERROR_SUCCESS);
  m_open.push_back(w);
  EXPECT_EQ(SetSz(w, "v", "1"), ERROR_SUCCESS);
  DWORD cb = 0;
  EXPECT_EQ(RegQueryValueEx(w, "v", nullptr, nullptr, nullptr, &cb), ERROR_ACCESS_DENIED);
  char name[16];
  DWORD cch = sizeof name;
  EXPECT_EQ(RegEnumKeyEx(w, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
}

TEST_F(Registry, DamagedFileIsReadAroundAndKeptOnWrite) {
  const std::string damaged =
      "; exported by hand\r\n"
      "[HKEY_CURRENT_USER\\Software\\Maker]\r\n"
      "\"Good\"=\"yes\"\r\n"
      "\"BadHex\"=hex:zz,01\r\n"
      "\"Unclosed=\"x\"\r\n"
      "\"Gone\"=-\r\n"
      "\"Big\"=hex:01,02,\\\r\n"
      "  03,04\r\n"
      "garbage line\r\n"
      "\"Word\"=dword:ff\r\n"
      "[HKEY_LOCAL_MACHINE\\Elsewhere]\r\n"
      "\"Foreign\"=\"1\"\r\n"
      "[-HKEY_CURRENT_USER\\Old]\r\n"
      "[HKEY_CURRENT_USER\\Software\\Maker\\Sub]\r\n"
      "@=\"sub default\"\r\n"
      "\"Trunc\"=hex:01,\\\r\n";
  // The file must be there before the first open below, which is what reads it.
  ASSERT_TRUE(fmtest::WriteFile(UserFile(), damaged));
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Maker", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  m_open.push_back(k);
  EXPECT_EQ(GetSz(k, "Good"), "yes");
  BYTE b[8];
  DWORD cb = sizeof b, type;
  ASSERT_EQ(RegQueryValueEx(k, "Big", nullptr, &type, b, &cb), ERROR_SUCCESS);
  // The backslash at the end of the line joins the next one to it, so both halves arrive as one
  // value of 4 bytes.
  EXPECT_EQ(std::string((char*)b, cb), std::string("\x01\x02\x03\x04", 4));
  DWORD w = 0;
  cb = 4;
  ASSERT_EQ(RegQueryValueEx(k, "Word", nullptr, &type, (BYTE*)&w, &cb), ERROR_SUCCESS);
  // Fewer than eight digits are accepted for a dword. The rewritten file below has all eight.
  EXPECT_EQ(w, 0xffu);
  cb = sizeof b;
  // A line with a bad digit gives no value at all, not even the bytes that could be read.
  EXPECT_EQ(RegQueryValueEx(k, "BadHex", nullptr, nullptr, b, &cb), ERROR_FILE_NOT_FOUND);
  HKEY s = nullptr;
  ASSERT_EQ(RegOpenKeyEx(k, "sub", 0, KEY_READ, &s), ERROR_SUCCESS);
  m_open.push_back(s);
  EXPECT_EQ(GetSz(s, ""), "sub default");

  // One write is enough to have the whole file written anew, which the next check compares.
  ASSERT_EQ(SetSz(k, "New", "1"), ERROR_SUCCESS);
  // Lines that could be read come out in the standard form: joined hex lines, eight digits, plain
  // line ends and a header for the parent key Software, which the old file lacked. Lines that
  // could not be read keep their text and their place among the values of their key. The comment
  // and the sections of another root or of a deletion belong to no key here, so they move up below
  // the first line. The new value comes after the last one of its key.
  EXPECT_EQ(fmtest::ReadFile(UserFile()),
            "REGEDIT4\n"
            "; exported by hand\n"
            "[HKEY_LOCAL_MACHINE\\Elsewhere]\n"
            "\"Foreign\"=\"1\"\n"
            "[-HKEY_CURRENT_USER\\Old]\n"
            "\n[HKEY_CURRENT_USER\\Software]\n"
            "\n[HKEY_CURRENT_USER\\Software\\Maker]\n"
            "\"Good\"=\"yes\"\n"
            "\"BadHex\"=hex:zz,01\n"
            "\"Unclosed=\"x\"\n"
            "\"Gone\"=-\n"
            "\"Big\"=hex:01,02,03,04\n"
            "garbage line\n"
            "\"Word\"=dword:000000ff\n"
            "\"New\"=\"1\"\n"
            "\n[HKEY_CURRENT_USER\\Software\\Maker\\Sub]\n"
            "@=\"sub default\"\n"
            "\"Trunc\"=hex:01,\\\n");
}

// Kept lines stay apart from what they did not touch before: a broken hex line
// and a stray continuation line, separated in the file, never join into a
// value when the file is written and read again.
TEST_F(Registry, KeptLinesNeverJoinAfterARewrite) {
  const std::string text =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n"
      "\"A\"=hex:01,\\\n"
      "\n"
      "  02\n"
      "\"Q\"=hex:05,\\\n"
      "\"B\"=\"b\"\n"
      "  03\n";
  fm::RegHive first("HKEY_CURRENT_USER");
  // The four are the two unfinished hex lines and the two indented lines. None of them may pair
  // up: 01 with 02 is kept apart by the empty line, and 05 with 03 by the value "B".
  EXPECT_EQ(fm::ParseRegFile(text, first), 4u);
  std::string once = fm::SerializeRegFile(first);
  fm::RegHive second("HKEY_CURRENT_USER");
  EXPECT_EQ(fm::ParseRegFile(once, second), 4u);
  EXPECT_EQ(fm::SerializeRegFile(second), once);
  EXPECT_EQ(once, text);

  // A later line for a value already read takes its data, and the line
  // itself no longer stands between the kept lines around it.
  const std::string dup =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n"
      "\"N\"=\"first\"\n"
      "\"X\"=hex:01,\\\n"
      "\"N\"=\"second\"\n"
      "ee,ff\n";
  fm::RegHive third("HKEY_CURRENT_USER");
  // The unfinished "X" line and "ee,ff" are the two. The second "N" is a good line and just
  // replaces the data of the first.
  EXPECT_EQ(fm::ParseRegFile(dup, third), 2u);
  EXPECT_EQ(third.Lookup({"K"})->FindValue("N")->data, std::string("second\0", 7));
  once = fm::SerializeRegFile(third);
  fm::RegHive fourth("HKEY_CURRENT_USER");
  // With the second "N" line gone, "X" and "ee,ff" could meet and read as one value of three
  // bytes, 01,ee,ff. The count is still two, so they stayed apart.
  EXPECT_EQ(fm::ParseRegFile(once, fourth), 2u);
  EXPECT_EQ(fm::SerializeRegFile(fourth), once);
}

// A key deeper than the registry allows (or with a name longer than it
// allows) is passed over and its lines kept; the writer does not recurse per
// level, so a file of keys as deep as allowed writes without trouble.
TEST_F(Registry, KeysBeyondTheLimitsAreKeptAsLines) {
  std::string deep = "[HKEY_CURRENT_USER";
  for (int i = 0; i < 40000; ++i) deep += "\\a";
  deep += "]";
  std::string longName = "[HKEY_CURRENT_USER\\" + std::string(256, 'n') + "]";
  std::string text = "REGEDIT4\n\n" + deep + "\n\"v\"=\"deep\"\n\n" + longName + "\n\"w\"=dword:00000001\n";
  fm::RegHive hive("HKEY_CURRENT_USER");
  EXPECT_EQ(fm::ParseRegFile(text, hive), 4u);  // two headers and their values
  // A path that is too deep leaves nothing behind, not even its upper levels.
  EXPECT_TRUE(hive.root.subkeys.empty());
  std::string once = fm::SerializeRegFile(hive);
  EXPECT_EQ(once, text);

  // As deep as allowed: read, written once per key, read back the same.
  std::string allowed = "[HKEY_CURRENT_USER";
  // Exactly the limit, so this checks that the last allowed level is still taken.
  for (size_t i = 0; i < fm::kRegMaxDepth; ++i) allowed += "\\k";
  allowed += "]";
  fm::RegHive full("HKEY_CURRENT_USER");
  EXPECT_EQ(fm::ParseRegFile("REGEDIT4\n\n" + allowed + "\n\"v\"=\"x\"\n", full), 0u);
  std::vector<std::string> path(fm::kRegMaxDepth, "k");
  ASSERT_NE(full.Lookup(path), nullptr);
  std::string written = fm::SerializeRegFile(full);
  // A header at level i takes 2i + 21 characters with its line breaks, so n levels take about n² +
  // 22n, well below 2n². Writing keys more than once would go past this bound.
  EXPECT_LT(written.size(), 2u * fm::kRegMaxDepth * fm::kRegMaxDepth);
  EXPECT_NE(written.find(allowed + "\n\"v\"=\"x\"\n"), std::string::npos);
  fm::RegHive again("HKEY_CURRENT_USER");
  EXPECT_EQ(fm::ParseRegFile(written, again), 0u);
  EXPECT_EQ(fm::SerializeRegFile(again), written);

  // Through the registry functions: the file opens, the kept lines survive
  // a write of another key.
  ASSERT_TRUE(fmtest::WriteFile(UserFile(), text));
  HKEY k = Create(HKEY_CURRENT_USER, "B");
  EXPECT_EQ(SetDw(k, "n", 2), ERROR_SUCCESS);
  std::string after = fmtest::ReadFile(UserFile());
  EXPECT_NE(after.find(deep + "\n\"v\"=\"deep\"\n"), std::string::npos);
  EXPECT_NE(after.find(longName + "\n\"w\"=dword:00000001\n"), std::string::npos);
}

TEST_F(Registry, BinaryJunkFileReadsAsEmptyAndIsKept) {
  // The length is given because the first byte is a zero. It leaves out the last line break, so
  // the file also ends in the middle of a line.
  std::string junk("\x00\x01\xff\xfe[\n\"\"=\n@\n", 11);
  ASSERT_TRUE(fmtest::WriteFile(UserFile(), junk));
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "A", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  k = Create(HKEY_CURRENT_USER, "A");
  EXPECT_EQ(SetDw(k, "n", 1), ERROR_SUCCESS);
  std::string text = fmtest::ReadFile(UserFile());
  // The first line with its line break has 9 characters, so the junk starts at position 9.
  EXPECT_EQ(text.find(std::string("\x00\x01\xff\xfe[\n", 6)), 9u) << text;  // right below the header
  EXPECT_NE(text.find("\"n\"=dword:00000001"), std::string::npos);
}

// Two processes writing distinct values and keys at once: all of both stay.
TEST_F(Registry, TwoWriterProcessesLoseNothing) {
  const int kPerChild = 100;
  Create(HKEY_CURRENT_USER, "Shared");
  pid_t kids[2];
  for (int c = 0; c < 2; ++c) {
    // Both children start with the same copy of the parent's memory. A write that relied on that
    // copy instead of the present file would drop what the other child has written.
    kids[c] = fork();
    ASSERT_GE(kids[c], 0);
    if (kids[c] == 0) {
      HKEY k = nullptr;
      bool ok = RegOpenKeyEx(HKEY_CURRENT_USER, "Shared", 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS;
      for (int i = 0; i < kPerChild && ok; ++i) {
        std::string n = "c" + std::to_string(c) + "v" + std::to_string(i);
        // The value tells the writer too: number 5 of the second child is 1005, so mixed up data
        // is noticed as well as missing data.
        DWORD v = (DWORD)(c * 1000 + i);
        ok = RegSetValueEx(k, n.c_str(), 0, REG_DWORD, (const BYTE*)&v, 4) == ERROR_SUCCESS;
        if (ok && i % 10 == 0) {
          HKEY sub = nullptr;
          ok = RegCreateKeyEx(k, n.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr) == ERROR_SUCCESS;
          RegCloseKey(sub);
        }
      }
      // Ends the child without running the rest of the test program or TearDown. The exit code
      // carries the result, as a failed expectation in a child would not reach the parent.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t kid : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Shared", 0, KEY_READ, &k), ERROR_SUCCESS);
  m_open.push_back(k);
  int lost = 0;
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kPerChild; ++i) {
      std::string n = "c" + std::to_string(c) + "v" + std::to_string(i);
      DWORD v = 0, cb = 4;
      if (RegQueryValueEx(k, n.c_str(), nullptr, nullptr, (BYTE*)&v, &cb) != ERROR_SUCCESS || v != (DWORD)(c * 1000 + i))
        ++lost;
    }
  }
  EXPECT_EQ(lost, 0);
  DWORD subs = 0, vals = 0;
  RegQueryInfoKey(k, nullptr, nullptr, nullptr, &subs, nullptr, nullptr, &vals, nullptr, nullptr, nullptr, nullptr);
  // Each child makes a key at every tenth number, 10 of 100, so there are 20 keys beside the 200
  // values.
  EXPECT_EQ(subs, 20u);
  EXPECT_EQ(vals, 200u);
}

// Threads of one process share the same guarantees.
TEST_F(Registry, TwoWriterThreadsLoseNothing) {
  HKEY k = Create(HKEY_CURRENT_USER, "Threads");
  // Both threads use the same handle, so it must stay open until they are joined. Results are not
  // checked here, but a failed write shows up as a missing value in the count.
  auto work = [k](int t) {
    for (int i = 0; i < 50; ++i) {
      std::string n = "t" + std::to_string(t) + "v" + std::to_string(i);
      RegSetValueEx(k, n.c_str(), 0, REG_SZ, (const BYTE*)"x", 2);
    }
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  DWORD vals = 0;
  RegQueryInfoKey(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &vals, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(vals, 100u);
}

// A writer killed at random moments and inside writes: the file always reads
// whole, with a generation number and a blob that agree, and nothing left
// unreadable.
TEST_F(Registry, KillMidWriteLeavesAWholeFile) {
  DWORD next = 0;  // each child goes on from the last generation on disk
  // Runs without end and leaves only by being killed. The blob is written before the number, and
  // the check below depends on this order.
  auto writer = [&](int) {
    HKEY k = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER, "Kill", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    for (DWORD gen = next;; ++gen) {
      // Two steps: the blob's bytes are the generation, then the number.
      std::string blob(12000, (char)(gen & 0xff));
      DWORD check = gen & 0xff;
      RegSetValueEx(k, "Blob", 0, REG_BINARY, (const BYTE*)blob.data(), (DWORD)blob.size());
      RegSetValueEx(k, "Gen", 0, REG_DWORD, (const BYTE*)&check, 4);
    }
  };
  // True when the number of generation next is in the file. The allowed lag of one depends on
  // this: after blob 5 with number 4, next is 6, and a child stopped right after blob 6 would
  // leave number 4, two behind.
  auto landed = [&] {
    char genLine[32];
    std::snprintf(genLine, sizeof genLine, "\"Gen\"=dword:%08x", (unsigned)(next & 0xff));
    return fmtest::ReadFile(UserFile()).find(genLine) != std::string::npos;
  };
  auto check = [&](int round) {
    std::string text = fmtest::ReadFile(UserFile());
    ASSERT_FALSE(text.empty()) << "round " << round;
    fm::RegHive hive("HKEY_CURRENT_USER");
    // A line cut off in the middle would count as unread, so 0 means that no half written line is
    // in the file.
    ASSERT_EQ(fm::ParseRegFile(text, hive), 0u) << "round " << round;
    const fm::RegKeyNode* n = hive.Lookup({"Kill"});
    ASSERT_NE(n, nullptr);
    const fm::RegValue* blob = n->FindValue("Blob");
    const fm::RegValue* gen = n->FindValue("Gen");
    ASSERT_TRUE(blob && gen) << "round " << round;
    ASSERT_EQ(blob->data.size(), 12000u);
    // All 12000 bytes must equal the first one. A mix would mean that parts of two generations
    // were put together.
    ASSERT_EQ(blob->data.find_first_not_of(blob->data[0]), std::string::npos) << "round " << round;
    // The number is written after the blob, so it may lag by one.
    uint8_t g = (uint8_t)gen->data[0], b = (uint8_t)blob->data[0];
    // A kill between the two writes leaves blob 5 with number 4, which is accepted. The cast lets
    // the step from 255 to 0 pass as well.
    EXPECT_TRUE(g == b || (uint8_t)(g + 1) == b) << (int)g << " " << (int)b;
    // May become 256, which the writer and landed both reduce to 0 by taking the low byte.
    next = b + 1u;
  };
  EXPECT_GE(fmtest::KillWritersMidWrite(20, writer, landed, check), 10);
}

}  // namespace
