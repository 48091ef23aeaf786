// The parser of the resource compiler: turns the preprocessed tokens of a
// script into its resources (RcModel.h), checking ranges and duplicates.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "RcModel.h"
#include "RcToken.h"

class CRcParser {
public:
  // findFile resolves a file named by the script (an image) from the file
  // that names it; "" when it does not exist.
  CRcParser(const std::vector<RcToken>& tokens,
            std::function<std::string(const std::string&, const std::string&)> findFile);
  RcScript Parse();

private:
  const RcToken& Peek(size_t ahead = 0) const;
  const RcToken& Next();
  bool IsKeyword(const char* word, size_t ahead = 0) const;
  bool AcceptKeyword(const char* word);
  bool IsPunct(const char* p) const;
  bool AcceptPunct(const char* p);
  void ExpectPunct(const char* p, const char* what);
  bool AcceptComma() { return AcceptPunct(","); }
  bool AtBegin() const { return IsKeyword("BEGIN") || IsPunct("{"); }
  bool AtEnd() const { return IsKeyword("END") || IsPunct("}"); }
  // Whether a block has more items before its END; end of file is an error.
  bool More(const char* what);
  void ExpectBegin(const char* what);
  void ExpectEnd(const char* what);
  [[noreturn]] void Fail(const std::string& msg) const;
  [[noreturn]] void FailAt(const RcToken& t, const std::string& msg) const;

  template <class T>
  void RequireNew(const std::vector<T>& items, uint32_t id, const char* kind) const {
    for (const T& item : items)
      if (item.id == id)
        Fail(std::string(kind) + " id " + std::to_string(id) + " is defined twice");
  }

  int64_t Expr();
  // A style list: terms joined by '|', each a value to set or NOT value to
  // clear; applied to base in order. orMask receives the bits set.
  uint32_t Style(uint32_t base, uint32_t* orMask = nullptr);
  std::string Text(const char* what);
  bool AtText() const { return Peek().kind == RcTok::String; }
  uint32_t ResourceId(const RcToken& at, int64_t v, const char* kind) const;
  int16_t Coord();
  void SkipMemoryOptions();
  // LANGUAGE, CHARACTERISTICS and VERSION: read and ignored.
  bool InfoStatement();
  void SkipBlock();

  void StringTable();
  void Menu(uint32_t id, bool ex);
  void MenuItems(std::vector<RcMenuItem>& items, bool ex);
  void Accelerators(uint32_t id);
  void Dialog(uint32_t id, bool ex);
  void Control(RcDialog& dlg, const RcToken& kw);
  void Image(uint32_t id, uint32_t kind, const RcToken& kw);
  void ToolBar(uint32_t id);
  void Data(uint32_t id);
  // nameTok is the name's token: a text name when it is an identifier.
  void Custom(const RcToken& nameTok, uint32_t nameId, const RcToken& typeTok);
  std::vector<uint8_t> ReadBinary(const RcToken& nameTok);

  const std::vector<RcToken>& m_toks;
  std::function<std::string(const std::string&, const std::string&)> m_findFile;
  size_t m_pos = 0;
  uint16_t m_language = 0;   // the last top-level LANGUAGE
  RcScript m_script;
};
