/*
 * Walks the token list once from front to back and fills one RcScript. Parse reads the id and type
 * of each statement and hands over to a method for that kind, which checks ranges and duplicates
 * and appends its finished result to m_script. They share the read position m_pos, moved through
 * small Peek, Accept and Expect helpers, so a method must leave it just behind its own statement.
 * An error throws RcError with the file and line of a token, which ends the whole parse: there is
 * no recovery.
 */
#include "CRcParser.h"

#include <strings.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "CRcPreprocessor.h"
#include "win32/Win32Ui.h"

namespace {

// The styles that all control statements start from. A script can still take one away, as with NOT
// WS_VISIBLE.
constexpr uint32_t kChildVisible = WS_CHILD | WS_VISIBLE;

// The control statements: their class, the kind bits their class keeps in
// the style's low bits (replaced when the script names another kind) and
// the styles they add by default.
enum class Form { Text, NoText, Icon, Control };
struct ControlKind {
  const char* keyword;
  const char* cls;
  uint32_t kind;
  // Where this is 0, nothing is replaced and the script's styles are only added to the defaults.
  uint32_t kindMask;
  uint32_t defaults;
  // Which fields the statement has: Text and Icon begin with a text or number, NoText begins with
  // the id, and Control spells out class and style itself.
  Form form;
};
// Keywords are matched without regard to case. The CONTROL row serves only to be found by its
// keyword and form; its other columns are not read.
const ControlKind kControls[] = {
    {"LTEXT", WC_STATIC, SS_LEFT, SS_TYPEMASK, WS_GROUP, Form::Text},
    {"RTEXT", WC_STATIC, SS_RIGHT, SS_TYPEMASK, WS_GROUP, Form::Text},
    {"CTEXT", WC_STATIC, SS_CENTER, SS_TYPEMASK, WS_GROUP, Form::Text},
    {"PUSHBUTTON", WC_BUTTON, BS_PUSHBUTTON, BS_TYPEMASK, WS_TABSTOP, Form::Text},
    {"DEFPUSHBUTTON", WC_BUTTON, BS_DEFPUSHBUTTON, BS_TYPEMASK, WS_TABSTOP, Form::Text},
    {"PUSHBOX", WC_BUTTON, BS_PUSHBOX, BS_TYPEMASK, WS_TABSTOP, Form::Text},
    {"CHECKBOX", WC_BUTTON, BS_CHECKBOX, BS_TYPEMASK, WS_TABSTOP, Form::Text},
    {"AUTOCHECKBOX", WC_BUTTON, BS_AUTOCHECKBOX, BS_TYPEMASK, WS_TABSTOP, Form::Text},
    {"STATE3", WC_BUTTON, BS_3STATE, BS_TYPEMASK, WS_TABSTOP, Form::Text},
    {"AUTO3STATE", WC_BUTTON, BS_AUTO3STATE, BS_TYPEMASK, WS_TABSTOP, Form::Text},
    {"RADIOBUTTON", WC_BUTTON, BS_RADIOBUTTON, BS_TYPEMASK, 0, Form::Text},
    {"AUTORADIOBUTTON", WC_BUTTON, BS_AUTORADIOBUTTON, BS_TYPEMASK, 0, Form::Text},
    {"GROUPBOX", WC_BUTTON, BS_GROUPBOX, BS_TYPEMASK, 0, Form::Text},
    {"EDITTEXT", WC_EDIT, ES_LEFT, 0, WS_BORDER | WS_TABSTOP, Form::NoText},
    {"LISTBOX", WC_LISTBOX, 0, 0, LBS_NOTIFY | WS_BORDER, Form::NoText},
    {"COMBOBOX", WC_COMBOBOX, CBS_SIMPLE, 0x3, WS_TABSTOP, Form::NoText},
    {"SCROLLBAR", WC_SCROLLBAR, SBS_HORZ, 0, 0, Form::NoText},
    {"ICON", WC_STATIC, SS_ICON, SS_TYPEMASK, 0, Form::Icon},
    {"CONTROL", "", 0, 0, 0, Form::Control},
};

// The classes a CONTROL statement may name as a bare word. Any other class has to be written in
// quotes.
const char* const kClassNames[] = {WC_BUTTON, WC_EDIT, WC_STATIC, WC_LISTBOX, WC_SCROLLBAR, WC_COMBOBOX};

// The resource kinds the compiler knows by keyword; any other word after a
// resource's name is a type of the script's own.
bool IsKnownType(const RcToken& t) {
  static const char* const kinds[] = {"MENU", "MENUEX", "ACCELERATORS", "DIALOG", "DIALOGEX", "BITMAP", "ICON",
                                      "CURSOR", "TOOLBAR", "RCDATA", "VERSIONINFO", "STRINGTABLE",
                                      "DESIGNINFO", "TEXTINCLUDE"};
  // A quoted type is not compared with the keywords, so A "MENU" "f.bin" is taken as a resource of
  // the script's own type.
  if (t.kind != RcTok::Ident)
    return false;
  for (const char* k : kinds)
    if (strcasecmp(t.text.c_str(), k) == 0)
      return true;
  return false;
}

const char* const kMemoryOptions[] = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE",
                                      "PRELOAD", "LOADONCALL", "SHARED", "NONSHARED"};

struct MenuOption {
  const char* keyword;
  uint32_t flag;
};
// Options of a plain MENU only; MENUEX items give their type and state as numbers instead.
const MenuOption kMenuOptions[] = {{"GRAYED", MF_GRAYED},         {"INACTIVE", MF_DISABLED},
                                   {"CHECKED", MF_CHECKED},       {"MENUBARBREAK", MF_MENUBARBREAK},
                                   {"MENUBREAK", MF_MENUBREAK},   {"HELP", MF_HELP},
                                   {"OWNERDRAW", MF_OWNERDRAW}};

// Looks at the first eight bytes and nothing further. The size is tested first because std::equal
// would otherwise read past the end of a short file.
bool StartsWithPng(const std::vector<uint8_t>& d) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return d.size() >= 8 && std::equal(sig, sig + 8, d.begin());
}

}  // namespace

// The tokens are kept by reference, so the list must outlive the parser. It must not be empty and
// must end with an End token, because Peek and Next rely on its last element.
CRcParser::CRcParser(const std::vector<RcToken>& tokens,
                     std::function<std::string(const std::string&, const std::string&)> findFile)
    : m_toks(tokens), m_findFile(std::move(findFile)) {}

const RcToken& CRcParser::Peek(size_t ahead) const {
  size_t i = m_pos + ahead;
  // Looking past the end gives the last token again, so lookahead such as Peek(1) needs no bounds
  // check of its own.
  return i < m_toks.size() ? m_toks[i] : m_toks.back();
}

const RcToken& CRcParser::Next() {
  const RcToken& t = Peek();
  // The position stops at the last token and never passes it. A loop that skips tokens must
  // therefore test for End itself or it would not finish. The returned reference points into the
  // token list, so it stays valid while the parser moves on.
  if (m_pos < m_toks.size() - 1)
    ++m_pos;
  return t;
}

bool CRcParser::IsKeyword(const char* word, size_t ahead) const {
  const RcToken& t = Peek(ahead);
  return t.kind == RcTok::Ident && strcasecmp(t.text.c_str(), word) == 0;
}

// Moves on only when the word matches. This lets callers try one alternative after another without
// restoring the position.
bool CRcParser::AcceptKeyword(const char* word) {
  if (!IsKeyword(word))
    return false;
  Next();
  return true;
}

bool CRcParser::IsPunct(const char* p) const { return Peek().kind == RcTok::Punct && Peek().text == p; }

bool CRcParser::AcceptPunct(const char* p) {
  if (!IsPunct(p))
    return false;
  Next();
  return true;
}

void CRcParser::ExpectPunct(const char* p, const char* what) {
  if (!AcceptPunct(p))
    Fail(std::string("'") + p + "' expected " + what);
}

bool CRcParser::More(const char* what) {
  if (Peek().kind == RcTok::End)
    Fail(std::string("END expected ") + what);
  return !AtEnd();
}

void CRcParser::ExpectBegin(const char* what) {
  // BEGIN and { mean the same, and ExpectEnd takes END or } without checking that it matches the
  // opening form.
  if (!AcceptKeyword("BEGIN") && !AcceptPunct("{"))
    Fail(std::string("BEGIN expected ") + what);
}

void CRcParser::ExpectEnd(const char* what) {
  if (!AcceptKeyword("END") && !AcceptPunct("}"))
    Fail(std::string("END expected ") + what);
}

// Reports at the current token, so it fits errors found before anything is consumed. Once an
// expression has been read, the position is already behind it and FailAt with a token saved
// earlier names the right line.
void CRcParser::Fail(const std::string& msg) const {
  const RcToken& t = Peek();
  std::string near = t.kind == RcTok::End ? "end of file" : t.kind == RcTok::String ? "\"" + t.text + "\"" : t.text;
  throw RcError(t.file, t.line, msg + " (at " + near + ")");
}

void CRcParser::FailAt(const RcToken& t, const std::string& msg) const { throw RcError(t.file, t.line, msg); }

int64_t CRcParser::Expr() {
  size_t pos = m_pos;
  // The evaluator moves a copy of the position, and m_pos follows only after it has returned.
  int64_t v = CRcPreprocessor::Evaluate(m_toks, pos, false);
  m_pos = pos;
  return v;
}

// Terms work from left to right on base. With base WS_CHILD | WS_VISIBLE, the list NOT WS_VISIBLE
// | WS_BORDER gives WS_CHILD | WS_BORDER. A bit that is set and later negated ends up cleared.
uint32_t CRcParser::Style(uint32_t base, uint32_t* orMask) {
  std::vector<std::pair<bool, uint32_t>> terms;
  uint32_t ors = 0;
  do {
    // NOT belongs to one term only, so it is looked for again after each '|'.
    bool isNot = AcceptKeyword("NOT");
    size_t pos = m_pos;
    uint32_t v = (uint32_t)CRcPreprocessor::EvaluateTerm(m_toks, pos, 4);
    m_pos = pos;
    terms.emplace_back(isNot, v);
    // Negated terms are left out of orMask: it tells what the script asks for, not what it
    // removes.
    if (!isNot)
      ors |= v;
  } while (AcceptPunct("|"));
  if (orMask)
    *orMask = ors;
  for (auto [isNot, v] : terms)
    base = isNot ? (base & ~v) : (base | v);
  return base;
}

std::string CRcParser::Text(const char* what) {
  if (Peek().kind != RcTok::String)
    Fail(std::string("text in double quotes expected for ") + what);
  std::string s;
  while (Peek().kind == RcTok::String)   // adjacent literals join
    s += Next().text;
  return s;
}

// The value is tested while it still has 64 bits. After the cast, 65536 would no longer be told
// from a valid number in a 16-bit field, nor -1 from a large one.
uint32_t CRcParser::ResourceId(const RcToken& at, int64_t v, const char* kind) const {
  if (v < 0 || v > 0xFFFF)
    FailAt(at, std::string(kind) + " id " + std::to_string(v) + " is outside 0..65535");
  return (uint32_t)v;
}

int16_t CRcParser::Coord() {
  // Saved before Expr moves on, so the message carries the line where the coordinate starts.
  const RcToken& at = Peek();
  int64_t v = Expr();
  if (v < -32768 || v > 32767)
    FailAt(at, "coordinate " + std::to_string(v) + " is outside -32768..32767");
  return (int16_t)v;
}

bool CRcParser::InfoStatement() {
  if (AcceptKeyword("LANGUAGE")) {
    int64_t primary = Expr();
    ExpectPunct(",", "between the language and sublanguage");
    int64_t sub = Expr();
    // Packs both parts into one 16-bit language id, the sublanguage in the upper 6 bits and the
    // primary language in the lower 10. LANGUAGE 9, 1 gives (1 << 10) | 9 = 0x0409. The value
    // holds until the next LANGUAGE, and Custom stores it with its resource.
    m_language = (uint16_t)(((sub & 0x3F) << 10) | (primary & 0x3FF));
    return true;
  }
  if (AcceptKeyword("CHARACTERISTICS") || AcceptKeyword("VERSION")) {
    // The value is evaluated only to get past it.
    Expr();
    return true;
  }
  return false;
}

void CRcParser::SkipMemoryOptions() {
  // Options may come in any order and number, so the list is gone through again until a full pass
  // accepts none.
  for (bool more = true; more;) {
    more = false;
    for (const char* o : kMemoryOptions)
      if (AcceptKeyword(o))
        more = true;
  }
}

// Skips a block with all the blocks nested in it and stops behind the matching END. BEGIN and END
// inside quotes are String tokens and do not change the depth.
void CRcParser::SkipBlock() {
  ExpectBegin("to open the block");
  int depth = 1;
  while (depth > 0) {
    // Next does not move past the last token, so an unclosed block would loop here forever without
    // this test.
    if (Peek().kind == RcTok::End)
      Fail("END expected to close the block");
    if (AtBegin())
      ++depth;
    else if (AtEnd())
      --depth;
    Next();
  }
}

RcScript CRcParser::Parse() {
  while (Peek().kind != RcTok::End) {
    // STRINGTABLE has no id in front, so it must be recognized before the code below reads the
    // first token as a name or number.
    if (AcceptKeyword("STRINGTABLE")) {
      StringTable();
      continue;
    }
    if (InfoStatement())
      continue;
    // Blocks of the resource editors, which the build does not use.
    if (IsKeyword("DESIGNINFO", 1) || IsKeyword("TEXTINCLUDE", 1)) {
      // Two tokens are dropped, the block's name or number and its keyword, before its options and
      // body.
      Next();
      Next();
      SkipMemoryOptions();
      if (AtBegin())
        SkipBlock();
      else
        Text("the include text");
      continue;
    }
    // This reference is still good after Expr, and the methods below use it to report the line
    // where the resource begins.
    const RcToken& idTok = Peek();
    if (idTok.kind == RcTok::String)
      Fail("resources are named by number: define the name in a header");
    // A resource named by a text: only resources of a type the script names
    // itself ("A DICT \"a.txt\"") are; the system's own kinds go by number.
    if (idTok.kind == RcTok::Ident && (Peek(1).kind == RcTok::Ident || Peek(1).kind == RcTok::String) &&
        !IsKnownType(Peek(1))) {
      RcToken nameTok = Next();
      RcToken typeTok = Next();
      Custom(nameTok, 0, typeTok);
      continue;
    }
    // The id is evaluated here but checked in each branch, so that the message can say which kind
    // of resource it belongs to.
    int64_t idValue = Expr();
    const RcToken& kw = Next();
    if (kw.kind != RcTok::Ident)
      FailAt(kw, "resource type expected after the id");
    auto is = [&](const char* w) { return strcasecmp(kw.text.c_str(), w) == 0; };
    // The numbers handed to Image are its kinds: 1 for a cursor, 2 for a bitmap and 3 for an icon.
    if (is("MENU") || is("MENUEX"))
      Menu(ResourceId(idTok, idValue, "menu"), is("MENUEX"));
    else if (is("ACCELERATORS"))
      Accelerators(ResourceId(idTok, idValue, "accelerator table"));
    else if (is("DIALOG") || is("DIALOGEX"))
      Dialog(ResourceId(idTok, idValue, "dialog"), is("DIALOGEX"));
    else if (is("BITMAP"))
      Image(ResourceId(idTok, idValue, "bitmap"), 2, kw);
    else if (is("ICON"))
      Image(ResourceId(idTok, idValue, "icon"), 3, kw);
    else if (is("CURSOR"))
      Image(ResourceId(idTok, idValue, "cursor"), 1, kw);
    else if (is("TOOLBAR"))
      ToolBar(ResourceId(idTok, idValue, "tool bar"));
    else if (is("RCDATA"))
      Data(ResourceId(idTok, idValue, "data"));
    else if (is("VERSIONINFO")) {
      // Version information is passed over whole, first the statements before its BEGIN and then
      // the block. The End test keeps a missing BEGIN from looping forever.
      while (!AtBegin()) {
        if (Peek().kind == RcTok::End)
          Fail("BEGIN expected for VERSIONINFO");
        Next();
      }
      SkipBlock();
    } else if (Peek().kind == RcTok::String)
      Custom(idTok, ResourceId(idTok, idValue, "resource"), kw);
    else
      FailAt(kw, "unknown resource type '" + kw.text + "'");
  }
  // The result is moved out and m_script is left emptied, so a parser serves for one call of
  // Parse.
  return std::move(m_script);
}

void CRcParser::StringTable() {
  SkipMemoryOptions();
  while (!AtBegin())
    if (!InfoStatement())
      Fail("BEGIN expected for STRINGTABLE");
  ExpectBegin("for STRINGTABLE");
  // A script may have several string tables, but their ids share one space. The set starts with
  // the strings of earlier tables, so a repeat is found across tables too.
  std::set<uint32_t> seen;
  for (const RcString& s : m_script.strings)
    seen.insert(s.id);
  while (More("to close STRINGTABLE")) {
    const RcToken& at = Peek();
    uint32_t id = ResourceId(at, Expr(), "string");
    // The comma between id and text is optional.
    AcceptComma();
    std::string text = Text("a string");
    if (!seen.insert(id).second)
      FailAt(at, "string id " + std::to_string(id) + " is defined twice");
    m_script.strings.push_back({id, text});
  }
  ExpectEnd("to close STRINGTABLE");
}

void CRcParser::Menu(uint32_t id, bool ex) {
  RequireNew(m_script.menus, id, "menu");
  SkipMemoryOptions();
  RcMenu menu;
  menu.id = id;
  menu.ex = ex;
  while (!AtBegin()) {
    if (InfoStatement())
      continue;
    // Only MENUEX may have a number here, its help id.
    if (ex && Peek().kind == RcTok::Number)
      menu.helpId = (uint32_t)Expr();
    else
      Fail("BEGIN expected for the menu");
  }
  MenuItems(menu.items, ex);
  m_script.menus.push_back(std::move(menu));
}

// Reads one level of items with its BEGIN and END, and calls itself for each popup, so menus nest
// as deep as the script does.
void CRcParser::MenuItems(std::vector<RcMenuItem>& items, bool ex) {
  ExpectBegin("for the menu's items");
  // Whether an optional MENUEX field follows its comma (it may be left empty).
  auto fieldFollows = [&]() {
    return !(IsPunct(",") || AtBegin() || AtEnd() || IsKeyword("MENUITEM") || IsKeyword("POPUP") ||
             Peek().kind == RcTok::End);
  };
  auto menuOptions = [&](RcMenuItem& item) {
    for (;;) {
      // A comma belongs to the options only if an option follows it. Otherwise the position goes
      // back to the comma, and the caller reports it as an unexpected token.
      size_t save = m_pos;
      AcceptComma();
      bool found = false;
      for (const MenuOption& o : kMenuOptions)
        if (AcceptKeyword(o.keyword)) {
          item.flags |= o.flag;
          found = true;
          break;
        }
      if (!found) {
        m_pos = save;
        return;
      }
    }
  };
  // The token is taken before the expression is read, for the error's line.
  auto IdField = [&](auto check) {
    const RcToken& at = Peek();
    int64_t v = Expr();
    return check(at, v);
  };
  auto commandId = [&](const RcToken& at, int64_t v) {
    if (v < 0 || v > 0xFFFF)
      FailAt(at, "command id " + std::to_string(v) + " is outside 0..65535");
    return (uint32_t)v;
  };
  // MENUEX: id, type, state and (popups) help id, each optional.
  auto exFields = [&](RcMenuItem& item, bool popup) {
    uint32_t type = 0, state = 0;
    // Each field is read only behind its own comma, and an empty one keeps its default. In
    // MENUITEM "Open", 100, , 8 the id is 100, the type stays 0, the state is 8 and the flags
    // become 0 | 8 = 8. Without a comma the later fields are absent as well.
    if (AcceptComma() && fieldFollows())
      item.id = IdField(commandId);
    if (AcceptComma() && fieldFollows())
      type = (uint32_t)Expr();
    if (AcceptComma() && fieldFollows())
      state = (uint32_t)Expr();
    if (popup && AcceptComma() && fieldFollows())
      item.helpId = (uint32_t)Expr();
    item.flags = type | state;
  };
  while (More("to close the menu's items")) {
    RcMenuItem item;
    if (AcceptKeyword("MENUITEM")) {
      if (AcceptKeyword("SEPARATOR")) {
        // A separator has no text, id or options, in either menu form.
        item.flags = MF_SEPARATOR;
        items.push_back(item);
        continue;
      }
      item.text = Text("the menu item");
      if (ex) {
        exFields(item, false);
      } else {
        ExpectPunct(",", "before the command id");
        item.id = IdField(commandId);
        menuOptions(item);
      }
      items.push_back(std::move(item));
    } else if (AcceptKeyword("POPUP")) {
      item.text = Text("the popup");
      if (ex) {
        exFields(item, true);
      } else {
        menuOptions(item);
      }
      // Must come after exFields, which assigns the flags and would wipe out a bit set before it.
      item.flags |= MF_POPUP;
      MenuItems(item.items, ex);
      items.push_back(std::move(item));
    } else {
      Fail("MENUITEM or POPUP expected");
    }
  }
  ExpectEnd("to close the menu's items");
}

void CRcParser::Accelerators(uint32_t id) {
  RequireNew(m_script.accels, id, "accelerator table");
  SkipMemoryOptions();
  while (!AtBegin())
    if (!InfoStatement())
      Fail("BEGIN expected for ACCELERATORS");
  ExpectBegin("for ACCELERATORS");
  RcAccelTable table;
  table.id = id;
  while (More("to close ACCELERATORS")) {
    const RcToken& at = Peek();
    std::string keyText;
    int64_t keyValue = 0;
    // Decided by the token before it is consumed, because text and numeric keys are checked by
    // different rules further down.
    bool isText = at.kind == RcTok::String;
    if (isText)
      keyText = Text("the key");
    else
      keyValue = Expr();
    ExpectPunct(",", "between the key and the command id");
    const RcToken& cmdAt = Peek();
    int64_t cmd = Expr();
    if (cmd < 0 || cmd > 0xFFFF)
      FailAt(cmdAt, "command id " + std::to_string(cmd) + " is outside 0..65535");
    uint8_t flags = 0;
    bool ascii = false;
    // Flags may come in any order, with or without commas. The first word that is not a flag ends
    // the list, and a comma taken before it is given back.
    for (;;) {
      size_t save = m_pos;
      AcceptComma();
      if (AcceptKeyword("VIRTKEY")) flags |= FVIRTKEY;
      else if (AcceptKeyword("ASCII")) ascii = true;
      else if (AcceptKeyword("NOINVERT")) flags |= FNOINVERT;
      else if (AcceptKeyword("ALT")) flags |= FALT;
      else if (AcceptKeyword("SHIFT")) flags |= FSHIFT;
      else if (AcceptKeyword("CONTROL")) flags |= FCONTROL;
      else { m_pos = save; break; }
    }
    bool virt = (flags & FVIRTKEY) != 0;
    if (virt && ascii)
      FailAt(at, "an accelerator is either VIRTKEY or ASCII");
    // An accelerator without VIRTKEY is a character key even if ASCII is not written. ALT is
    // allowed for both forms.
    if (!virt && (flags & (FSHIFT | FCONTROL)))
      FailAt(at, "SHIFT and CONTROL need a VIRTKEY accelerator");
    uint16_t key;
    if (isText) {
      unsigned char c0 = keyText.empty() ? 0 : (unsigned char)keyText[0];
      // "^C" stands for a control character: 'C' - '@' is 3. The range '@' to '_' gives the codes
      // 0 to 31, and a lower-case letter counts as upper case. A "^" on its own has length 1 and
      // is the plain character.
      if (keyText.size() == 2 && c0 == '^') {
        unsigned char c = (unsigned char)toupper((unsigned char)keyText[1]);
        if (virt || c < '@' || c > '_')
          FailAt(at, "\"^" + keyText.substr(1) + "\" is not a control character key");
        key = (uint16_t)(c - '@');
      } else if (keyText.size() == 1) {
        // Virtual key codes of letters equal the upper-case characters, so "a" with VIRTKEY
        // becomes 65. A character key keeps its case and stays 97.
        key = virt ? (uint16_t)toupper(c0) : (uint16_t)c0;
      } else {
        FailAt(at, "an accelerator key is one character, \"^X\" or a number");
      }
    } else {
      if (keyValue < 0 || keyValue > 0xFFFF)
        FailAt(at, "key " + std::to_string(keyValue) + " is outside 0..65535");
      key = (uint16_t)keyValue;
    }
    table.accels.push_back({flags, key, (uint16_t)cmd});
  }
  ExpectEnd("to close ACCELERATORS");
  m_script.accels.push_back(std::move(table));
}

// Reads position and size, then the statements before BEGIN in any order, then the controls. The
// styles implied by a caption or font are added only after all statements are read, so a later
// STYLE cannot drop them.
void CRcParser::Dialog(uint32_t id, bool ex) {
  RequireNew(m_script.dialogs, id, "dialog");
  SkipMemoryOptions();
  RcDialog dlg;
  dlg.id = id;
  dlg.ex = ex;
  dlg.x = Coord();
  ExpectPunct(",", "after the dialog's x");
  dlg.y = Coord();
  ExpectPunct(",", "after the dialog's y");
  dlg.cx = Coord();
  ExpectPunct(",", "after the dialog's width");
  dlg.cy = Coord();
  if (AcceptComma())
    dlg.helpId = (uint32_t)Expr();
  bool hasStyle = false, hasCaption = false, hasFont = false;
  while (!AtBegin()) {
    if (AcceptKeyword("STYLE")) {
      dlg.style = Style(0);
      hasStyle = true;
    } else if (AcceptKeyword("EXSTYLE")) {
      dlg.exStyle = Style(0);
    } else if (AcceptKeyword("CAPTION")) {
      dlg.caption = Text("CAPTION");
      hasCaption = true;
    } else if (AcceptKeyword("FONT")) {
      const RcToken& at = Peek();
      int64_t pt = Expr();
      if (pt < 0 || pt > 0xFFFF)
        FailAt(at, "font size out of range");
      dlg.pointSize = (uint16_t)pt;
      ExpectPunct(",", "between the font size and name");
      dlg.fontName = Text("the font name");
      // Weight, italic and character set are optional, but each can be given only if the one
      // before it is.
      if (AcceptComma()) {
        dlg.weight = (uint16_t)Expr();
        if (AcceptComma()) {
          dlg.italic = (uint8_t)Expr();
          if (AcceptComma())
            dlg.charSet = (uint8_t)Expr();
        }
      }
      hasFont = true;
    } else if (AcceptKeyword("MENU")) {
      if (Peek().kind == RcTok::String)
        Fail("a dialog's menu is named by number");
      const RcToken& at = Peek();
      dlg.menuId = ResourceId(at, Expr(), "menu");
    } else if (AcceptKeyword("CLASS")) {
      dlg.cls = Text("CLASS");
    } else if (!InfoStatement()) {
      Fail("dialog statement (STYLE, CAPTION, FONT ...) or BEGIN expected");
    }
  }
  // A flag is used rather than a test for 0, so that an explicit STYLE 0 does not get the default
  // style.
  if (!hasStyle)
    dlg.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
  if (hasCaption)
    dlg.style |= WS_CAPTION;
  if (hasFont)
    dlg.style |= DS_SETFONT;
  ExpectBegin("for the dialog's controls");
  while (More("to close the dialog")) {
    // The keyword is consumed here and passed on, so Control starts at the first field behind it.
    const RcToken& kw = Next();
    if (kw.kind != RcTok::Ident)
      FailAt(kw, "control statement expected");
    Control(dlg, kw);
  }
  ExpectEnd("to close the dialog");
  m_script.dialogs.push_back(std::move(dlg));
}

// Reads one control statement into a fresh RcControl and appends it to the dialog, so controls
// keep the order of the script. The shorthand statements take class and default style from
// kControls, while CONTROL brings its own.
void CRcParser::Control(RcDialog& dlg, const RcToken& kw) {
  const ControlKind* kind = nullptr;
  for (const ControlKind& k : kControls)
    if (strcasecmp(kw.text.c_str(), k.keyword) == 0)
      kind = &k;
  if (!kind)
    FailAt(kw, "unknown control statement '" + kw.text + "'");
  RcControl c;
  auto text = [&]() {
    if (AtText()) {
      c.text = Text("the control");
    } else {
      // A number in place of the text is kept as an id, and textIsId tells the two apart even when
      // the id is 0.
      c.textId = (int32_t)Expr();
      c.textIsId = true;
    }
    ExpectPunct(",", "after the control's text");
  };
  auto controlId = [&]() {
    const RcToken& at = Peek();
    int64_t v = Expr();
    // Negative ids are allowed because static controls commonly use -1. The sign is kept: -1 is
    // not turned into 65535.
    if (v < -32768 || v > 0xFFFF)
      FailAt(at, "control id " + std::to_string(v) + " is outside -32768..65535");
    c.id = (int32_t)v;
  };
  auto rect = [&](bool sizeOptional) {
    ExpectPunct(",", "after the control's id");
    c.x = Coord();
    ExpectPunct(",", "after the control's x");
    c.y = Coord();
    if (sizeOptional && !IsPunct(","))
      return false;   // ICON takes its size from the image
    ExpectPunct(",", "after the control's y");
    c.cx = Coord();
    ExpectPunct(",", "after the control's width");
    c.cy = Coord();
    return true;
  };
  // The style given to a control statement adds to its defaults; a kind
  // named in it (CBS_DROPDOWNLIST, SS_CENTER ...) replaces the default kind.
  auto styleFor = [&](uint32_t base) {
    // The list is read twice: first to see which bits it sets, then, from the saved position, to
    // apply it. For COMBOBOX the default kind is CBS_SIMPLE (1). Adding CBS_DROPDOWN (2) to it
    // would give 3, which is CBS_DROPDOWNLIST, so the default is cleared under the mask first and
    // the result is 2.
    size_t save = m_pos;
    uint32_t ors = 0;
    Style(0, &ors);
    m_pos = save;
    if (kind->kindMask && (ors & kind->kindMask))
      base &= ~kind->kindMask;
    return Style(base);
  };
  auto tail = [&](bool withStyle) {
    // Without this flag the first comma introduces the extended style, as in CONTROL, whose style
    // stands before the coordinates.
    if (withStyle && AcceptComma()) {
      c.style = styleFor(c.style);
    }
    if (AcceptComma()) {
      c.exStyle = Style(0);
      if (AcceptComma())
        c.helpId = (uint32_t)Expr();
    }
  };

  if (kind->form == Form::Control) {
    text();
    controlId();
    ExpectPunct(",", "after the control's id");
    if (Peek().kind == RcTok::String) {
      c.cls = Text("the class");
    } else if (Peek().kind == RcTok::Ident) {
      const RcToken& clsTok = Next();
      // The table's own spelling is stored, whatever the case in the script.
      for (const char* n : kClassNames)
        if (strcasecmp(clsTok.text.c_str(), n) == 0)
          c.cls = n;
      if (c.cls.empty())
        FailAt(clsTok, "unknown control class '" + clsTok.text + "': write it in double quotes");
    } else {
      Fail("control class expected");
    }
    ExpectPunct(",", "after the class");
    // No kind or default styles are added for CONTROL beyond child and visible; the script states
    // the rest.
    c.style = Style(kChildVisible);
    ExpectPunct(",", "after the style");
    c.x = Coord();
    ExpectPunct(",", "after the control's x");
    c.y = Coord();
    ExpectPunct(",", "after the control's y");
    c.cx = Coord();
    ExpectPunct(",", "after the control's width");
    c.cy = Coord();
    tail(false);
  } else {
    c.cls = kind->cls;
    c.style = kChildVisible | kind->kind | kind->defaults;
    if (kind->form != Form::NoText)
      text();
    controlId();
    // An ICON that ends after its y has no style or help id either, so the tail is skipped with
    // the size.
    if (rect(kind->form == Form::Icon))
      tail(true);
  }
  if (AtBegin())
    SkipBlock();   // creation data: the layer does not use it
  dlg.controls.push_back(std::move(c));
}

// Looks the file up relative to the file that names it, so the token passed in must carry the
// right file as well as the name. Failures are reported at that token.
std::vector<uint8_t> CRcParser::ReadBinary(const RcToken& nameTok) {
  std::string path = m_findFile(nameTok.text, nameTok.file);
  if (path.empty())
    FailAt(nameTok, "cannot find file '" + nameTok.text + "'");
  std::ifstream in(path, std::ios::binary);
  if (!in)
    FailAt(nameTok, "cannot read file '" + path + "'");
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each file read is recorded with its resolved path, and one used by two resources is listed
  // twice.
  m_script.files.push_back(path);
  return data;
}

void CRcParser::Image(uint32_t id, uint32_t kind, const RcToken& kw) {
  // All image kinds share one list, so both kind and id must match. Icon 5 and bitmap 5 can exist
  // together, which RequireNew would refuse because it compares the id alone.
  for (const RcImage& im : m_script.images)
    if (im.kind == kind && im.id == id)
      FailAt(kw, kw.text + " id " + std::to_string(id) + " is defined twice");
  SkipMemoryOptions();
  if (Peek().kind != RcTok::String)
    Fail("file name in double quotes expected");
  // A copy of the token keeps file and line for lookup and messages, while its text is replaced by
  // the joined literals.
  RcToken nameTok = Peek();
  nameTok.text = Text("the image file");
  RcImage image;
  image.kind = kind;
  image.id = id;
  image.data = ReadBinary(nameTok);
  if (!StartsWithPng(image.data))
    FailAt(nameTok, "'" + nameTok.text + "' is not a PNG file (images are PNG)");
  if (AcceptKeyword("HOTSPOT")) {
    // The hot spot is optional and follows the file name.
    if (kind != 1)
      FailAt(kw, "only a CURSOR has a HOTSPOT");
    image.xHot = Coord();
    ExpectPunct(",", "between the hot spot's x and y");
    image.yHot = Coord();
  }
  m_script.images.push_back(std::move(image));
  // A bitmap drawn again at twice the resolution lies beside it as
  // "<name>@2x.png"; it goes in as the bitmap's second picture.
  const std::string& file = nameTok.text;
  const size_t dot = file.rfind('.');
  if (kind == 2 && dot != std::string::npos) {
    RcToken twice = nameTok;
    twice.text = file.substr(0, dot) + "@2x" + file.substr(dot);
    // A missing second picture is no error, unlike a missing first one, so it is looked up before
    // ReadBinary, which would fail.
    if (!m_findFile(twice.text, twice.file).empty()) {
      RcImage hires;
      // The second picture keeps the bitmap's id but has a kind of its own, so the two entries
      // stay distinct in the list.
      hires.kind = 0x8002;
      hires.id = id;
      hires.data = ReadBinary(twice);
      if (!StartsWithPng(hires.data))
        FailAt(nameTok, "'" + twice.text + "' is not a PNG file (images are PNG)");
      m_script.images.push_back(std::move(hires));
    }
  }
}

void CRcParser::ToolBar(uint32_t id) {
  RequireNew(m_script.toolBars, id, "tool bar");
  SkipMemoryOptions();
  RcToolBar bar;
  bar.id = id;
  bar.cx = Coord();
  ExpectPunct(",", "between the button width and height");
  bar.cy = Coord();
  ExpectBegin("for the tool bar");
  while (More("to close the tool bar")) {
    if (AcceptKeyword("SEPARATOR")) {
      // A separator is stored as id 0 in the button order. That is why BUTTON refuses 0 as a
      // command id.
      bar.ids.push_back(0);
    } else if (AcceptKeyword("BUTTON")) {
      const RcToken& at = Peek();
      int64_t v = Expr();
      if (v < 1 || v > 0xFFFF)
        FailAt(at, "command id " + std::to_string(v) + " is outside 1..65535");
      bar.ids.push_back((uint32_t)v);
    } else {
      Fail("BUTTON or SEPARATOR expected");
    }
  }
  ExpectEnd("to close the tool bar");
  m_script.toolBars.push_back(std::move(bar));
}

// A resource has either a text name or a number. An identifier fills name and leaves nameId at its
// default; any other token uses nameId, which must not be 0.
void CRcParser::Custom(const RcToken& nameTok, uint32_t nameId, const RcToken& typeTok) {
  RcCustom res;
  if (nameTok.kind == RcTok::Ident)
    res.name = nameTok.text;
  else
    res.nameId = nameId;
  res.type = typeTok.text;
  if (res.name.empty() && res.nameId == 0)
    FailAt(nameTok, "a resource's number must not be 0");
  // Type and text name are compared without regard to case. The language is not part of the
  // comparison, so the same resource in two languages counts as a duplicate.
  auto same = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; };
  for (const RcCustom& c : m_script.custom)
    if (same(c.type, res.type) && same(c.name, res.name) && c.nameId == res.nameId)
      FailAt(nameTok, res.type + " resource " + (res.name.empty() ? std::to_string(res.nameId) : res.name) +
                          " is defined twice");
  SkipMemoryOptions();
  if (Peek().kind != RcTok::String)
    Fail("file name in double quotes expected for the " + res.type + " resource");
  RcToken fileTok = Peek();
  fileTok.text = Text("the resource file");
  res.data = ReadBinary(fileTok);
  res.language = m_language;
  m_script.custom.push_back(std::move(res));
}

void CRcParser::Data(uint32_t id) {
  RequireNew(m_script.data, id, "data");
  SkipMemoryOptions();
  RcData data;
  data.id = id;
  // A string directly after the options names a file whose bytes are the data. Strings inside a
  // BEGIN block are data themselves.
  if (Peek().kind == RcTok::String) {
    RcToken nameTok = Peek();
    nameTok.text = Text("the data file");
    data.data = ReadBinary(nameTok);
  } else {
    ExpectBegin("for RCDATA");
    while (More("to close RCDATA")) {
      if (Peek().kind == RcTok::String) {
        std::string s = Text("data");
        // The bytes go in as they are, with no terminating zero added.
        data.data.insert(data.data.end(), s.begin(), s.end());
      } else {
        // Read before Expr consumes the token, as the first token of the item decides its width.
        bool isLong = Peek().isLong;
        uint32_t v = (uint32_t)Expr();
        // Numbers are stored low byte first, in 4 bytes if long and otherwise 2: 0x1234 becomes 34
        // 12. Higher bits of a number that is not long are dropped.
        for (int b = 0; b < (isLong ? 4 : 2); ++b)
          data.data.push_back((uint8_t)(v >> (8 * b)));
      }
      // Items are separated by commas, and one after the last item is accepted because the loop
      // then finds END.
      if (!AtEnd())
        ExpectPunct(",", "between data items");
    }
    ExpectEnd("to close RCDATA");
  }
  m_script.data.push_back(std::move(data));
}
