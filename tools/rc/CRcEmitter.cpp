/*
 * Turns a parsed resource script into the text of a C++ source file that holds the same resources
 * as constant tables. Emit sorts the lists, then goes through them kind by kind: arrays that a row
 * points to are written into the Writer's stream, the rows themselves into a second one. Joining
 * the first stream ahead of the second declares every array before a row names it. Nothing is
 * written to disk here; the caller gets the whole text as a string.
 */
#include "CRcEmitter.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Always eight digits with a u suffix, so 0x50 becomes 0x00000050u; that is 11 characters and a
// terminator, within the 16 of the buffer.
std::string Hex32(uint32_t v) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%08Xu", v);
  return buf;
}

// Decimal values, each followed by a comma; C++ accepts the one left after the last value of an
// initializer.
std::string Bytes(const std::vector<uint8_t>& data) {
  std::string out;
  char buf[8];
  for (size_t i = 0; i < data.size(); ++i) {
    snprintf(buf, sizeof buf, "%u,", data[i]);
    out += buf;
    // Breaks the line after the 24th, 48th, ... value, as i counts from 0.
    if (i % 24 == 23)
      out += "\n    ";
  }
  return out;
}

class Writer {
public:
  std::ostringstream defs;   // arrays referenced by the tables
  // One counter serves every stem, so a generated name can't occur twice: kMenuItems0 may be
  // followed by kAccel1.
  int next = 0;
  std::string Name(const char* stem) { return std::string(stem) + std::to_string(next++); }

  // The items of one menu level; returns the array's name ("" when empty).
  std::string MenuItems(const std::vector<RcMenuItem>& items) {
    if (items.empty())
      return std::string();
    // Submenus are written first. Each call puts its finished array into defs before this level
    // opens its own, so definitions don't run into each other and a child's name is declared above
    // the row that uses it.
    std::vector<std::string> subs;
    for (const RcMenuItem& it : items)
      subs.push_back(MenuItems(it.items));
    // Taken after the recursion, so inner levels get the lower numbers: a menu with a single popup
    // gives kMenuItems0 for the popup's items and kMenuItems1 for the menu itself.
    std::string name = Name("kMenuItems");
    defs << "const ResMenuItem " << name << "[] = {\n";
    for (size_t i = 0; i < items.size(); ++i) {
      const RcMenuItem& it = items[i];
      // The values are positional: their order has to match the members of ResMenuItem. The same
      // holds for every row written below.
      defs << "    {" << it.id << "u, " << Hex32(it.flags) << ", " << it.helpId << "u, "
           << CRcEmitter::Literal(it.text) << ", " << (subs[i].empty() ? "nullptr" : subs[i]) << ", "
           << it.items.size() << "},\n";
    }
    defs << "};\n";
    return name;
  }
};

template <class T>
void SortById(std::vector<T>& v) {
  // Stable, so entries that share an id stay in the order of the script and the output is the same
  // on every run.
  std::stable_sort(v.begin(), v.end(), [](const T& a, const T& b) { return a.id < b.id; });
}

}  // namespace

std::string CRcEmitter::Literal(const std::string& bytes) {
  std::string out = "\"";
  char buf[8];
  // Read as unsigned char, so that bytes from 0x80 up don't turn negative and print as long octal
  // numbers.
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += (char)c;
    } else if (c >= 0x20 && c < 0x7F && c != '?') {   // '?' would risk trigraph warnings
      out += (char)c;
    } else {
      // Octal, because such an escape ends after three digits at most, while a hexadecimal one
      // would swallow digits that follow. Byte 0xE9 before the character 1 gives \3511, which
      // reads back as those two characters.
      snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

// The script is taken by value, so the sorting below leaves the caller's copy as it was. All
// sorting has to come before the loops that collect names, which pair names[i] with item i.
std::string CRcEmitter::Emit(RcScript s, const std::string& scriptName) {
  SortById(s.strings);
  SortById(s.menus);
  SortById(s.accels);
  SortById(s.dialogs);
  SortById(s.toolBars);
  SortById(s.data);
  // Images share one table across kinds: grouped by kind first, then by id within a kind.
  std::stable_sort(s.images.begin(), s.images.end(), [](const RcImage& a, const RcImage& b) {
    return a.kind != b.kind ? a.kind < b.kind : a.id < b.id;
  });

  Writer w;
  std::ostringstream tables;

  // Stays nullptr when the script has no strings, and the module table then gets nullptr with a
  // count of 0. Each kind below follows this pattern, since C++ has no arrays of length zero.
  std::string strings = "nullptr";
  if (!s.strings.empty()) {
    strings = "kStrings";
    tables << "const ResString kStrings[] = {\n";
    // The length counts the bytes before escaping, so a text of a, a zero byte and b is stored as
    // 3 although its literal is longer.
    for (const RcString& str : s.strings)
      tables << "    {" << str.id << "u, " << str.text.size() << ", " << Literal(str.text) << "},\n";
    tables << "};\n";
  }

  std::string menus = "nullptr";
  if (!s.menus.empty()) {
    std::vector<std::string> names;
    for (const RcMenu& m : s.menus)
      names.push_back(w.MenuItems(m.items));
    menus = "kMenus";
    tables << "const ResMenu kMenus[] = {\n";
    for (size_t i = 0; i < s.menus.size(); ++i) {
      const RcMenu& m = s.menus[i];
      // The count covers the top level only; each popup's row carries the count of its own items.
      tables << "    {" << m.id << "u, " << (m.ex ? "TRUE" : "FALSE") << ", " << m.helpId << "u, "
             << (names[i].empty() ? "nullptr" : names[i]) << ", " << m.items.size() << "},\n";
    }
    tables << "};\n";
  }

  std::string accels = "nullptr";
  if (!s.accels.empty()) {
    std::vector<std::string> names;
    for (const RcAccelTable& a : s.accels) {
      // An empty table gets no array but still adds an empty name, which keeps names in step with
      // the rows and becomes nullptr there.
      if (a.accels.empty()) {
        names.emplace_back();
        continue;
      }
      std::string name = w.Name("kAccel");
      w.defs << "const ACCEL " << name << "[] = {\n";
      // The cast makes fVirt print as a number; a byte-sized type would go into the stream as a
      // character.
      for (const RcAccel& ac : a.accels)
        w.defs << "    {" << (unsigned)ac.fVirt << ", " << ac.key << ", " << ac.cmd << "},\n";
      w.defs << "};\n";
      names.push_back(name);
    }
    accels = "kAccelTables";
    tables << "const ResAccelTable kAccelTables[] = {\n";
    for (size_t i = 0; i < s.accels.size(); ++i)
      tables << "    {" << s.accels[i].id << "u, " << (names[i].empty() ? "nullptr" : names[i]) << ", "
             << s.accels[i].accels.size() << "},\n";
    tables << "};\n";
  }

  std::string dialogs = "nullptr";
  if (!s.dialogs.empty()) {
    std::vector<std::string> names;
    for (const RcDialog& d : s.dialogs) {
      if (d.controls.empty()) {
        names.emplace_back();
        continue;
      }
      std::string name = w.Name("kDialogItems");
      w.defs << "const ResDialogItem " << name << "[] = {\n";
      for (const RcControl& c : d.controls)
        w.defs << "    {" << c.id << ", " << Literal(c.cls) << ", " << Literal(c.text) << ", " << c.textId << ", "
               << (c.textIsId ? "TRUE" : "FALSE") << ", " << Hex32(c.style) << ", " << Hex32(c.exStyle) << ", "
               << c.helpId << "u, " << c.x << ", " << c.y << ", " << c.cx << ", " << c.cy << "},\n";
      w.defs << "};\n";
      names.push_back(name);
    }
    dialogs = "kDialogs";
    tables << "const ResDialog kDialogs[] = {\n";
    for (size_t i = 0; i < s.dialogs.size(); ++i) {
      const RcDialog& d = s.dialogs[i];
      tables << "    {" << d.id << "u, " << (d.ex ? "TRUE" : "FALSE") << ", " << d.x << ", " << d.y << ", " << d.cx
             << ", " << d.cy << ", " << Hex32(d.style) << ", " << Hex32(d.exStyle) << ", " << d.helpId << "u, "
             << Literal(d.caption) << ", " << Literal(d.fontName) << ", " << d.pointSize << ", " << d.weight
             << ", " << (unsigned)d.italic << ", " << (unsigned)d.charSet << ", " << d.menuId << "u, "
             << Literal(d.cls) << ", " << (names[i].empty() ? "nullptr" : names[i]) << ", " << d.controls.size()
             << "},\n";
    }
    tables << "};\n";
  }

  std::string images = "nullptr";
  if (!s.images.empty()) {
    std::vector<std::string> names;
    for (const RcImage& im : s.images) {
      std::string name = w.Name("kImageData");
      w.defs << "const BYTE " << name << "[] = {\n    " << Bytes(im.data) << "\n};\n";
      names.push_back(name);
    }
    images = "kImages";
    tables << "const ResImage kImages[] = {\n";
    for (size_t i = 0; i < s.images.size(); ++i) {
      const RcImage& im = s.images[i];
      tables << "    {" << im.kind << "u, " << im.id << "u, " << names[i] << ", " << im.data.size() << "u, "
             << im.xHot << ", " << im.yHot << "},\n";
    }
    tables << "};\n";
  }

  std::string toolBars = "nullptr";
  if (!s.toolBars.empty()) {
    std::vector<std::string> names;
    for (const RcToolBar& t : s.toolBars) {
      if (t.ids.empty()) {
        names.emplace_back();
        continue;
      }
      std::string name = w.Name("kToolBarIds");
      w.defs << "const UINT " << name << "[] = {";
      for (uint32_t id : t.ids)
        w.defs << id << "u, ";
      w.defs << "};\n";
      names.push_back(name);
    }
    toolBars = "kToolBars";
    tables << "const ResToolBar kToolBars[] = {\n";
    for (size_t i = 0; i < s.toolBars.size(); ++i) {
      const RcToolBar& t = s.toolBars[i];
      tables << "    {" << t.id << "u, " << t.cx << ", " << t.cy << ", " << (names[i].empty() ? "nullptr" : names[i])
             << ", " << t.ids.size() << "},\n";
    }
    tables << "};\n";
  }

  std::string data = "nullptr";
  if (!s.data.empty()) {
    std::vector<std::string> names;
    for (const RcData& d : s.data) {
      if (d.data.empty()) {
        names.emplace_back();
        continue;
      }
      std::string name = w.Name("kData");
      w.defs << "const BYTE " << name << "[] = {\n    " << Bytes(d.data) << "\n};\n";
      names.push_back(name);
    }
    data = "kDataItems";
    tables << "const ResData kDataItems[] = {\n";
    for (size_t i = 0; i < s.data.size(); ++i)
      tables << "    {" << s.data[i].id << "u, " << (names[i].empty() ? "nullptr" : names[i]) << ", "
             << s.data[i].data.size() << "u},\n";
    tables << "};\n";
  }

  std::string custom = "nullptr";
  if (!s.custom.empty()) {
    std::vector<std::string> names;
    for (const RcCustom& c : s.custom) {
      if (c.data.empty()) {
        names.emplace_back();
        continue;
      }
      std::string name = w.Name("kCustomData");
      w.defs << "const BYTE " << name << "[] = {\n    " << Bytes(c.data) << "\n};\n";
      names.push_back(name);
    }
    // Here an empty type or name becomes nullptr, not an empty literal as for captions and control
    // texts; the numeric id is written beside it in either case.
    auto text = [](const std::string& t) { return t.empty() ? std::string("nullptr") : Literal(t); };
    // Custom resources are not sorted, so their rows keep the order of the script.
    custom = "kCustom";
    tables << "const ResCustom kCustom[] = {\n";
    for (size_t i = 0; i < s.custom.size(); ++i) {
      const RcCustom& c = s.custom[i];
      tables << "    {" << text(c.type) << ", " << c.typeId << "u, " << text(c.name) << ", " << c.nameId << "u, "
             << c.language << ", " << (names[i].empty() ? "nullptr" : names[i]) << ", " << c.data.size()
             << "u},\n";
    }
    tables << "};\n";
  }

  // The order matters: arrays, then the tables that point to them, then kTable, then the object
  // that takes its address. The unnamed namespace keeps names such as kStrings local, so sources
  // made from several scripts can be linked into one program.
  std::ostringstream out;
  out << "// Made by fmrc from " << scriptName << " at build time: edit the script, not this file.\n"
      << "#include \"win32/Resources.h\"\n\n"
      << "namespace {\n\n"
      << w.defs.str() << tables.str() << "\n"
      << "const ResModuleTable kTable = {\n"
      << "    RES_TABLE_VERSION, " << Literal(scriptName) << ",\n"
      << "    " << strings << ", " << s.strings.size() << ",\n"
      << "    " << menus << ", " << s.menus.size() << ",\n"
      << "    " << accels << ", " << s.accels.size() << ",\n"
      << "    " << dialogs << ", " << s.dialogs.size() << ",\n"
      << "    " << images << ", " << s.images.size() << ",\n"
      << "    " << toolBars << ", " << s.toolBars.size() << ",\n"
      << "    " << data << ", " << s.data.size() << ",\n"
      << "    " << custom << ", " << s.custom.size() << ",\n"
      << "};\n\n"
      << "const ResAutoRegister kRegister(&kTable);\n\n"
      << "}  // namespace\n";
  return out.str();
}
