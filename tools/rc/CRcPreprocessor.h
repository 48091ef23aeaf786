// The preprocessor of the resource compiler: reads a script and what it
// includes, keeps #define'd names, honours #if/#ifdef/#ifndef/#elif/#else/
// #endif, and hands the parser one stream of tokens with macros expanded.
//
// Scripts and headers are UTF-8; string literals come out as Windows-1252
// bytes (a character 1252 cannot hold is an error, escapes such as \xE9 give
// a byte directly). A header (.h) contributes only its directives, so a
// resource.h of #define'd ids serves C++ code and scripts alike.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "RcToken.h"

class CRcPreprocessor {
public:
  void AddIncludeDir(const std::string& dir) { m_includeDirs.push_back(dir); }
  // Reads a file's directives only (the compiler's built-in constants).
  void ReadHeader(const std::string& path);
  // Reads a script; its tokens are appended to Tokens().
  void ReadScript(const std::string& path);

  const std::vector<RcToken>& Tokens() const { return m_tokens; }
  // Every file read, for the build's dependency list.
  const std::vector<std::string>& Files() const { return m_files; }
  // A file a script names (an image), found beside the naming file or in
  // an include folder; "" when none exists.
  std::string FindFile(const std::string& name, const std::string& fromFile) const;

  // Evaluates a C expression of tokens (used by #if, and by the parser
  // through the same rules). Identifiers left after expansion are errors
  // unless undefinedIsZero.
  static int64_t Evaluate(const std::vector<RcToken>& tokens, size_t& pos, bool undefinedIsZero);
  // One operand of operators binding tighter than minPrec (4: above '|'),
  // so that a style list's '|' and NOT stay with the caller.
  static int64_t EvaluateTerm(const std::vector<RcToken>& tokens, size_t& pos, int minPrec);

private:
  // A macro's body is kept as text and read when the macro is used, so a
  // shared header may define things a script cannot read (1.5, casts)
  // as long as no script uses them.
  struct Macro {
    std::string body;
    std::string file;
    int line = 0;
    bool function = false;
  };
  struct Cond {
    bool active;       // lines of this branch are read
    bool taken;        // some branch of this group was active
    bool parentActive;
  };

  void ReadFile(const std::string& path, bool headerOnly, int depth);
  void Directive(const std::string& text, const std::string& file, int line, bool headerOnly, int depth);
  std::vector<RcToken> Tokenize(const std::string& text, const std::string& file, int line) const;
  void Expand(const std::vector<RcToken>& in, std::vector<RcToken>& out, std::set<std::string>& active,
              const RcToken* site) const;
  bool Active() const { return m_conds.empty() || m_conds.back().active; }

  std::vector<std::string> m_includeDirs;
  std::map<std::string, Macro> m_macros;
  std::set<std::string> m_once;
  std::vector<Cond> m_conds;
  std::vector<RcToken> m_tokens;
  std::vector<std::string> m_files;
};
