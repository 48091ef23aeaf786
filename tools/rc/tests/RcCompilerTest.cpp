// The resource compiler, end to end: tests/data/all.rc (every construct the
// compiler reads) is compiled into this test program at build time; the
// tables it registered are printed and compared with a golden file. Bad
// scripts are compiled with fmrc directly and must fail with their line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "TestEnv.h"
#include "data/resource.h"
#include "win32/Win32.h"

namespace {

// A negative n measures s with strlen, so s must not be null then. An explicit n prints exactly
// that many bytes, and a zero byte inside a string shows as \x00 instead of ending it. Bytes
// outside printable ASCII, as well as backslash and double quote, become four characters: 0xF6
// prints as \xF6.
std::string Quote(const char* s, int n = -1) {
  std::string out = "\"";
  size_t len = n < 0 ? strlen(s) : (size_t)n;
  char buf[8];
  for (size_t i = 0; i < len; ++i) {
    // Unsigned, because a signed 0xE9 would widen to a negative int and print as FFFFFFE9.
    unsigned char c = (unsigned char)s[i];
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out += (char)c;
    } else {
      snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out + "\"";
}

// Pads to eight digits, so 0x1001 prints as 0x00001001.
std::string Hex(DWORD v) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

// Writes the tree depth first: a popup's own line comes before those of its children, which are
// indented two spaces further.
void DumpMenu(std::ostringstream& out, const ResMenuItem* items, int n, int depth) {
  for (int i = 0; i < n; ++i) {
    const ResMenuItem& it = items[i];
    out << std::string((size_t)depth * 2, ' ') << "item id=" << it.nId << " flags=" << Hex(it.nFlags)
        << " help=" << it.dwHelpId << " text=" << Quote(it.pszText) << "\n";
    // Recursion ends at an item whose nItems is 0, since the loop then never touches the pointer.
    DumpMenu(out, it.pItems, it.nItems, depth + 1);
  }
}

// The static library's string, which is not part of all.rc.
constexpr UINT kStaticPartString = 30001;

// Everything the module registered from all.rc, in id order, one fact per line.
std::string DumpModule(HINSTANCE module) {
  std::ostringstream out;
  // UINT lets the counter reach 0x10000 and stop; a 16-bit one would wrap to 0 and loop forever.
  // Probing each id from 0 to 65535 also fixes the order of the output, whatever order the tables
  // were registered in.
  for (UINT id = 0; id < 0x10000; ++id) {
    // This string is linked into the same program, so the lookup would find it too and add a line
    // that all.rc does not account for.
    if (id == kStaticPartString)
      continue;
    if (const ResString* s = ResFindString(module, id))
      out << "string " << id << " len=" << s->nLength << " " << Quote(s->pszText, s->nLength) << "\n";
  }
  // The second pass groups by id instead of by kind: one id may hold a menu, a dialog and images
  // at once, and each gets its own lines.
  for (UINT id = 0; id < 0x10000; ++id) {
    if (const ResMenu* m = ResFindMenu(module, id)) {
      out << "menu " << id << " ex=" << m->bEx << " help=" << m->dwHelpId << "\n";
      DumpMenu(out, m->pItems, m->nItems, 1);
    }
    if (const ResAccelTable* a = ResFindAccelerators(module, id)) {
      out << "accelerators " << id << "\n";
      for (int i = 0; i < a->nAccels; ++i)
        out << "  fVirt=" << Hex(a->pAccels[i].fVirt) << " key=" << a->pAccels[i].key
            << " cmd=" << a->pAccels[i].cmd << "\n";
    }
    if (const ResToolBar* t = ResFindToolBar(module, id)) {
      out << "toolbar " << id << " " << t->cxButton << "x" << t->cyButton << ":";
      for (int i = 0; i < t->nIds; ++i)
        out << " " << t->pIds[i];
      out << "\n";
    }
    if (const ResDialog* d = ResFindDialog(module, id)) {
      // The casts to int make bItalic and bCharSet print as numbers even if they are
      // character-sized, which a stream would write as raw characters.
      out << "dialog " << id << " ex=" << d->bEx << " rect=" << d->x << "," << d->y << "," << d->cx << "," << d->cy
          << " style=" << Hex(d->dwStyle) << " exstyle=" << Hex(d->dwExStyle) << " help=" << d->dwHelpId
          << " caption=" << Quote(d->pszCaption) << " font=" << Quote(d->pszFontName) << "," << d->wPointSize
          << "," << d->wWeight << "," << (int)d->bItalic << "," << (int)d->bCharSet << " menu=" << d->nMenuId
          << " class=" << Quote(d->pszClass) << "\n";
      for (int i = 0; i < d->nItems; ++i) {
        const ResDialogItem& c = d->pItems[i];
        // Kind and auto are worked out by library functions from the control, so the golden file
        // pins their answers along with the stored fields.
        out << "  control id=" << c.nId << " class=" << Quote(c.pszClass) << " kind=" << ResGetControlKind(c)
            << " auto=" << ResIsAutoButton(c) << " text=" << Quote(c.pszText);
        if (c.bTextIsId)
          out << " textid=" << c.nTextId;
        out << " style=" << Hex(c.dwStyle) << " exstyle=" << Hex(c.dwExStyle) << " help=" << c.dwHelpId
            << " rect=" << c.x << "," << c.y << "," << c.cx << "," << c.cy << "\n";
      }
    }
    for (UINT kind : {RES_BITMAP, RES_ICON, RES_CURSOR, RES_BITMAP_2X}) {
      // A PNG starts with the byte 0x89 followed by "PNG", so the second byte tells whether the
      // image is stored in that format.
      if (const ResImage* im = ResFindImage(module, kind, id))
        out << "image kind=" << kind << " " << id << " bytes=" << im->cbData << " png=" << (im->pData[1] == 'P')
            << " hotspot=" << im->xHotSpot << "," << im->yHotSpot << "\n";
    }
    if (const ResData* d = ResFindData(module, id)) {
      out << "data " << id << ":";
      for (DWORD i = 0; i < d->cbData; ++i)
        out << " " << (int)d->pData[i];
      out << "\n";
    }
  }
  // Custom resources can have text for type and name, so they cannot be probed by id. They are
  // listed in table order, which the golden file therefore depends on.
  for (const ResModuleTable* t : ResGetTables(module))
    for (int i = 0; i < t->nCustom; ++i) {
      const ResCustom& c = t->pCustom[i];
      // A null text pointer means the number applies. Quotes keep the two apart in the output:
      // "405" is a text, 405 a number.
      out << "custom type=" << (c.pszType ? Quote(c.pszType) : std::to_string(c.nTypeId))
          << " name=" << (c.pszName ? Quote(c.pszName) : std::to_string(c.nNameId)) << " language=" << c.wLanguage
          << " bytes=" << c.cbData << "\n";
    }
  return out.str();
}

TEST(ResourceCompiler, TablesOfEveryConstructMatchTheGoldenFile) {
  std::string got = DumpModule(nullptr);
  std::string goldenPath = std::string(FM_TEST_DATA_DIR) + "/all.golden";
  // Only the presence of the variable counts, not its value. The rewrite comes before the read, so
  // the comparison below then sees the new contents.
  if (getenv("FM_UPDATE_GOLDEN"))
    fmtest::WriteFile(goldenPath, got);
  std::string want = fmtest::ReadFile(goldenPath);
  EXPECT_EQ(want, got) << "set FM_UPDATE_GOLDEN=1 to rewrite " << goldenPath << " after checking the difference";
}

TEST(ResourceCompiler, TablesRegisterWithTheModuleThatLinksThem) {
  HINSTANCE program = GetModuleHandle(nullptr);
  EXPECT_NE(nullptr, ResFindString(program, IDS_HELLO));
  // Compares pointers: a null module must lead to the very same entry, not just to equal text.
  EXPECT_EQ(ResFindString(nullptr, IDS_HELLO), ResFindString(program, IDS_HELLO));
  // The platform library links no script of its own here.
  EXPECT_EQ(nullptr, ResFindString(ModuleFromAddress((const void*)&LoadString), IDS_HELLO));
  auto modules = ResGetModules();
  EXPECT_NE(modules.end(), std::find(modules.begin(), modules.end(), program));
}

TEST(ResourceCompiler, StaticLibraryTablesReachTheProgram) {
  // Nothing here calls into that library, and a linker normally drops archive members that nobody
  // refers to. The lookup succeeds only if the table was linked in regardless.
  const ResString* s = ResFindString(GetModuleHandle(nullptr), kStaticPartString);
  ASSERT_NE(nullptr, s);
  EXPECT_STREQ("from a static library", s->pszText);
}

TEST(ResourceCompiler, TextsAreWindows1252) {
  const ResString* s = ResFindString(nullptr, IDS_LATIN);
  ASSERT_NE(nullptr, s);
  // "Größe – café € ™" in 1252: ö F6, ß DF, – 96, é E9, € 80, ™ 99.
  EXPECT_EQ(std::string("Gr\xF6\xDF" "e \x96 caf\xE9 \x80 \x99"), std::string(s->pszText, (size_t)s->nLength));
  EXPECT_EQ("Options \x96 Gr\xF6\xDF" "e", std::string(ResFindDialog(nullptr, IDD_OPTIONS)->pszCaption));
}

TEST(ResourceCompiler, NamedTypesAreFoundByTextOrNumberWithoutCase) {
  HMODULE program = GetModuleHandle(nullptr);
  // The name comes before the type in the arguments.
  HRSRC a = FindResource(program, "a", "dict");
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(a, FindResource(nullptr, "A", "DICT"));
  EXPECT_EQ(a, FindResourceA(program, "A", "Dict"));
  HGLOBAL h = LoadResource(program, a);
  ASSERT_NE(nullptr, h);
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(h));
  ASSERT_NE(nullptr, bytes);
  // Must hold before the next check, which reads five bytes.
  ASSERT_EQ(5u, SizeofResource(program, a));
  // The explicit count is needed because the fourth byte is zero; without it the expected string
  // would end after three bytes.
  EXPECT_EQ(std::string("\x01\x02\x03\x00\xFF", 5), std::string((const char*)bytes, 5));
  FreeResource(h);
  EXPECT_NE(nullptr, FindResource(program, "ZETA", "words"));
  EXPECT_NE(nullptr, FindResource(program, MAKEINTRESOURCE(IDR_WORDS), "DICT"));
  // A number never matches a text name, nor the other way round.
  EXPECT_EQ(nullptr, FindResource(program, "405", "DICT"));
  // 405 exists under DICT, as found above, so this miss shows that the type has to match as well
  // as the name.
  EXPECT_EQ(nullptr, FindResource(program, MAKEINTRESOURCE(405), "Words"));
  EXPECT_EQ(nullptr, FindResource(program, "C", "DICT"));
  EXPECT_EQ(nullptr, FindResource(program, "A", "WORDS"));
  // Only the module that links the script holds them.
  EXPECT_EQ(nullptr, FindResource(ModuleFromAddress((const void*)&LoadString), "A", "DICT"));
  EXPECT_EQ(0u, SizeofResource(program, nullptr));
  EXPECT_EQ(nullptr, LoadResource(program, nullptr));
  EXPECT_EQ(nullptr, LockResource(nullptr));
}

struct BadScript {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* text;
  const char* message;   // part of the error fmrc prints
  int line;
};

class ResourceCompilerErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(ResourceCompilerErrors, FailWithTheLineAndLeaveNoOutput) {
  const BadScript& bad = GetParam();
  std::string dir = fmtest::MakeTempDir("rc");
  ASSERT_TRUE(fmtest::WriteFile(dir + "/bad.rc", bad.text));
  // Serves two cases: as an image it must be rejected for its contents, while for a named type it
  // is simply a file that exists.
  ASSERT_TRUE(fmtest::WriteFile(dir + "/notpng.png", "GIF89a, not a PNG"));
  std::string cmd = std::string(FMRC_PATH) + " -o " + dir + "/out.cpp " + dir + "/bad.rc 2>" + dir + "/err.txt";
  // The status is also nonzero when the shell cannot start fmrc, so the message and line checks
  // below are what prove the intended failure.
  int rc = system(cmd.c_str());
  EXPECT_NE(0, rc);
  std::string err = fmtest::ReadFile(dir + "/err.txt");
  EXPECT_NE(std::string::npos, err.find(bad.message)) << err;
  EXPECT_NE(std::string::npos, err.find("bad.rc:" + std::to_string(bad.line) + ":")) << err;
  EXPECT_EQ("", fmtest::ReadFile(dir + "/out.cpp"));
}

// Where an error spans lines, the expected one is a choice: a duplicate is reported at the second
// definition, a missing END at the last line of text, an open #if where it began. NotIn1252 holds
// valid UTF-8 for an arrow that the code page lacks, while BadUtf8 holds a byte that UTF-8 never
// uses; both expect the same message.
const BadScript kBadScripts[] = {
    {"UndefinedId", "\nIDD_NOWHERE DIALOG 0,0,10,10\nBEGIN\nEND\n", "'IDD_NOWHERE' is not defined", 2},
    {"DuplicateString", "STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", "defined twice", 4},
    {"NotIn1252", "STRINGTABLE\nBEGIN\n 1 \"\xE2\x86\x92 arrow\"\nEND\n", "Windows-1252", 3},
    {"BadUtf8", "STRINGTABLE\nBEGIN\n 1 \"\xFF\"\nEND\n", "Windows-1252", 3},
    {"UnclosedString", "STRINGTABLE\nBEGIN\n 1 \"open\nEND\n", "not closed", 3},
    {"MissingEnd", "1 MENU\nBEGIN\n MENUITEM \"x\", 5\n", "END expected", 3},
    {"UnknownControl", "1 DIALOG 0,0,1,1\nBEGIN\n SLIDER \"x\", 1, 0,0,1,1\nEND\n", "unknown control", 3},
    {"NotPng", "\n\n1 BITMAP \"notpng.png\"\n", "not a PNG", 3},
    {"MissingImage", "1 ICON \"absent.png\"\n", "cannot find", 1},
    {"UnknownType", "1 WIDGET 5\n", "unknown resource type", 1},
    {"NamedTypeFileMissing", "\nA DICT \"absent.txt\"\n", "cannot find file 'absent.txt'", 2},
    {"NamedTypeTwice", "A DICT \"notpng.png\"\na dict \"notpng.png\"\n", "defined twice", 2},
    {"NamedTypeWithoutFile", "A DICT 5\n", "file name in double quotes expected", 1},
    {"IdOutOfRange", "STRINGTABLE\nBEGIN\n 70000 \"x\"\nEND\n", "outside 0..65535", 3},
    {"ErrorDirective", "#define A 1\n#if A\n#error stop here\n#endif\n", "stop here", 3},
    {"UnterminatedIf", "#ifdef X\n", "#if without #endif", 1},
    {"MissingInclude", "#include \"nothere.h\"\n", "cannot find included file", 1},
    {"AsciiWithControl", "1 ACCELERATORS\nBEGIN\n \"a\", 5, ASCII, CONTROL\nEND\n", "need a VIRTKEY", 3},
    {"FunctionMacro", "#define F(x) x\nSTRINGTABLE\nBEGIN\n F(1) \"x\"\nEND\n", "takes arguments", 4},
    {"NamedResource", "\"NAME\" DIALOG 0,0,1,1\nBEGIN\nEND\n", "named by number", 1},
    // Reported where the macro that cannot be read is defined, once used.
    {"UsedFloatMacro", "#define T 1.5\nSTRINGTABLE\nBEGIN\n T \"x\"\nEND\n", "unexpected character '.'", 1},
    {"BadCharConstant", "STRINGTABLE\nBEGIN\n 'ab' \"x\"\nEND\n", "bad character constant", 3},
    {"DivisionByZero", "STRINGTABLE\nBEGIN\n 1/0 \"x\"\nEND\n", "division by zero", 3},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ResourceCompilerErrors, ::testing::ValuesIn(kBadScripts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
