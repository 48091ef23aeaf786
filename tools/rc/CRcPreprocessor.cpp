/*
 * Turns a script and the files it includes into one vector of tokens, one logical line at a time.
 * ReadFile() strips comments, joins continued lines and sends each '#' line to Directive(), which
 * updates the macro table and the stack of conditionals and calls ReadFile() again for an
 * #include. Other lines that are read go through Tokenize() and then Expand(), which appends to
 * m_tokens. Macros, conditionals and the once-set are members shared by the files read, so reading
 * order matters: a header must be read before the script that uses its names. Evaluator computes
 * integer expressions both for #if and for outside callers. Errors leave as RcError exceptions
 * that carry file and line.
 */
#include "CRcPreprocessor.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "win32/CodePage.h"

namespace {

// For a file directly under the root, such as "/a.rc", this gives "", and FindFile() then builds
// "/name", which is still right.
std::string DirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// stat() follows symbolic links, so a link to a regular file counts, while a directory of the
// wanted name is passed over and the search goes on.
bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The identity of a file for #pragma once.
std::string Canonical(const std::string& path) {
  // With an error_code the call reports failure instead of throwing; the path as written then
  // serves as the identity.
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : p.string();
}

std::string Lower(std::string s) {
  for (char& c : s)
    c = (char)tolower((unsigned char)c);
  return s;
}

// Headers of the platform that scripts traditionally include; their
// constants are built in (Win32Ui.h), so a script that names them compiles.
bool IsPlatformHeader(const std::string& name) {
  static const char* const names[] = {"windows.h", "winres.h", "winresrc.h", "afxres.h", "commctrl.h",
                                      "winuser.h", "winnt.h", "dlgs.h", "richedit.h", "winver.h",
                                      "afxres.rc", "ntverp.h"};
  // Both kinds of slash are accepted and case is ignored, so "sys\Windows.H" is compared as
  // "windows.h".
  std::string base = Lower(name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1));
  for (const char* n : names)
    if (base == n)
      return true;
  return false;
}

bool IsHeaderName(const std::string& path) {
  std::string l = Lower(path);
  for (const char* ext : {".h", ".hh", ".hpp", ".hxx"}) {
    size_t n = strlen(ext);
    // The size must exceed that of the extension, so a name that is nothing but ".h" does not
    // count.
    if (l.size() > n && l.compare(l.size() - n, n, ext) == 0)
      return true;
  }
  return false;
}

// Blanks out comments, keeping newlines (so line numbers stay) and string
// literals.
std::string StripComments(const std::string& in) {
  // The copy keeps its length, so an index into in is valid in out as well.
  std::string out(in);
  enum { Normal, InString, Line, Block } st = Normal;
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    char n = i + 1 < in.size() ? in[i + 1] : 0;
    switch (st) {
      case Normal:
        if (c == '"') st = InString;
        else if (c == '/' && n == '/') { st = Line; out[i] = ' '; }
        else if (c == '/' && n == '*') { st = Block; out[i] = ' '; out[i + 1] = ' '; ++i; }
        break;
      case InString:
        // Steps over the escaped character, so the quote in \" does not end the string. A newline
        // does end it, which confines an unclosed quote to its own line.
        if (c == '\\' && n && n != '\n') ++i;
        else if (c == '"' || c == '\n') st = Normal;
        break;
      case Line:
        if (c == '\n') st = Normal;
        else out[i] = ' ';
        break;
      case Block:
        if (c == '*' && n == '/') { out[i] = ' '; out[i + 1] = ' '; ++i; st = Normal; }
        else if (c != '\n') out[i] = ' ';
        break;
    }
  }
  return out;
}

// The value of a hex digit, or -1, which the digit loops in Tokenize() use as their stop.
int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Tried before kPuncts1, so "<<" becomes one token and not two '<'.
const char* const kPuncts2[] = {"==", "!=", "<=", ">=", "&&", "||", "<<", ">>"};
const char kPuncts1[] = ",|&^~+-*/%(){}!<>=?:";

struct Op {
  const char* text;
  int prec;
};
// A higher number binds tighter, in C's order. "?:" is absent because Ternary() handles it below
// all of these.
const Op kOps[] = {{"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5}, {"==", 6}, {"!=", 6},
                   {"<", 7},  {">", 7},  {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9},
                   {"-", 9},  {"*", 10}, {"/", 10}, {"%", 10}};

// Gives -1 for what is not a binary operator, such as ')' or ',', and that is how Binary() knows
// its operand is complete.
int PrecOf(const RcToken& t) {
  if (t.kind != RcTok::Punct)
    return -1;
  for (const Op& op : kOps)
    if (t.text == op.text)
      return op.prec;
  return -1;
}

// A recursive descent evaluator: Ternary() calls Binary(), Binary() calls Unary(), and Unary()
// returns to Ternary() for parentheses. It holds references, so the caller's pos moves as tokens
// are consumed and the vector must outlive it.
struct Evaluator {
  const std::vector<RcToken>& toks;
  size_t& pos;
  bool undefinedIsZero;

  // Past the end this returns the last token, so that Fail() still has a file and line to report;
  // the static token covers an empty vector.
  const RcToken& Peek() const {
    static const RcToken end;
    return pos < toks.size() ? toks[pos] : (toks.empty() ? end : toks.back());
  }
  // Two endings count: the vector running out, as in an #if line, and the End token that
  // ReadScript() appends.
  bool AtEnd() const { return pos >= toks.size() || toks[pos].kind == RcTok::End; }
  [[noreturn]] void Fail(const std::string& msg) const {
    const RcToken& t = Peek();
    throw RcError(t.file, t.line, msg);
  }
  bool IsPunct(const char* p) const { return !AtEnd() && toks[pos].kind == RcTok::Punct && toks[pos].text == p; }

  // A sign applies to the next unary operand only, so -2*3 is read as (-2)*3. Signs may be
  // stacked, as in -~1.
  int64_t Unary() {
    if (AtEnd())
      Fail("expression expected");
    const RcToken& t = toks[pos];
    if (t.kind == RcTok::Punct) {
      if (t.text == "-") { ++pos; return -Unary(); }
      if (t.text == "+") { ++pos; return Unary(); }
      if (t.text == "~") { ++pos; return ~Unary(); }
      if (t.text == "!") { ++pos; return !Unary(); }
      if (t.text == "(") {
        ++pos;
        int64_t v = Ternary();
        if (!IsPunct(")"))
          Fail("')' expected");
        ++pos;
        return v;
      }
      Fail("expression expected before '" + t.text + "'");
    }
    if (t.kind == RcTok::Number) {
      ++pos;
      return t.value;
    }
    if (t.kind == RcTok::Ident) {
      // Expansion has already run for #if, so a name still here has no usable macro and counts as
      // 0, as in C.
      if (undefinedIsZero) {
        ++pos;
        return 0;
      }
      Fail("'" + t.text + "' is not defined");
    }
    Fail("number expected");
  }

  // Precedence climbing: consumes operators of at least minPrec and leaves pos on the first token
  // that does not belong.
  int64_t Binary(int minPrec) {
    int64_t lhs = Unary();
    for (;;) {
      if (AtEnd())
        return lhs;
      int prec = PrecOf(toks[pos]);
      if (prec < 0 || prec < minPrec)
        return lhs;
      std::string op = toks[pos].text;
      ++pos;
      // Asking for prec + 1 makes operators of equal rank group to the left: in 10-4-3 the inner
      // call returns 4 at the second '-', so lhs becomes 6 and then 3.
      int64_t rhs = Binary(prec + 1);
      // Comparisons and logical operators yield 0 or 1. Sums, products and left shifts go through
      // uint64_t, where overflow wraps instead of being undefined. Shift counts are masked to
      // 0..63, since a larger one is undefined in C++.
      if (op == "||") lhs = lhs || rhs;
      else if (op == "&&") lhs = lhs && rhs;
      else if (op == "|") lhs |= rhs;
      else if (op == "^") lhs ^= rhs;
      else if (op == "&") lhs &= rhs;
      else if (op == "==") lhs = lhs == rhs;
      else if (op == "!=") lhs = lhs != rhs;
      else if (op == "<") lhs = lhs < rhs;
      else if (op == ">") lhs = lhs > rhs;
      else if (op == "<=") lhs = lhs <= rhs;
      else if (op == ">=") lhs = lhs >= rhs;
      else if (op == "<<") lhs = (int64_t)((uint64_t)lhs << (rhs & 63));
      else if (op == ">>") lhs >>= (rhs & 63);
      else if (op == "+") lhs = (int64_t)((uint64_t)lhs + (uint64_t)rhs);
      else if (op == "-") lhs = (int64_t)((uint64_t)lhs - (uint64_t)rhs);
      else if (op == "*") lhs = (int64_t)((uint64_t)lhs * (uint64_t)rhs);
      else {
        // Only '/' and '%' are left at this point, and both need a nonzero divisor.
        if (rhs == 0)
          Fail("division by zero");
        lhs = op == "/" ? lhs / rhs : lhs % rhs;
      }
    }
  }

  // Both branches are consumed whichever is chosen, because pos has to end after the whole
  // expression. The recursion for b makes a ? b : c ? d : e group to the right.
  int64_t Ternary() {
    int64_t c = Binary(1);
    if (!IsPunct("?"))
      return c;
    ++pos;
    int64_t a = Ternary();
    if (!IsPunct(":"))
      Fail("':' expected");
    ++pos;
    int64_t b = Ternary();
    return c ? a : b;
  }
};

}  // namespace

// On return pos is at the first token not used; leftovers are not an error here, so a caller that
// wants the whole vector consumed must check, as #if does.
int64_t CRcPreprocessor::Evaluate(const std::vector<RcToken>& tokens, size_t& pos, bool undefinedIsZero) {
  Evaluator e{tokens, pos, undefinedIsZero};
  return e.Ternary();
}

// Starts at Binary(), so a bare '?' is left alone. With minPrec 4, the tokens 8 + 1 | 2 give 9 and
// leave pos on '|', whose rank is 3; inside parentheses the full expression rules apply again.
int64_t CRcPreprocessor::EvaluateTerm(const std::vector<RcToken>& tokens, size_t& pos, int minPrec) {
  Evaluator e{tokens, pos, false};
  return e.Binary(minPrec);
}

// An absolute name is tried as it stands and nowhere else. Otherwise the folder of fromFile comes
// first, then the include folders in the order they were added, and the first regular file wins.
std::string CRcPreprocessor::FindFile(const std::string& nameIn, const std::string& fromFile) const {
  std::string name(nameIn);
  std::replace(name.begin(), name.end(), '\\', '/');
  if (!name.empty() && name[0] == '/')
    return IsFile(name) ? name : std::string();
  std::string p = DirOf(fromFile) + "/" + name;
  if (IsFile(p))
    return p;
  for (const std::string& dir : m_includeDirs) {
    p = dir + "/" + name;
    if (IsFile(p))
      return p;
  }
  return std::string();
}

void CRcPreprocessor::ReadHeader(const std::string& path) { ReadFile(path, true, 0); }
void CRcPreprocessor::ReadScript(const std::string& path) {
  ReadFile(path, false, 0);
  // The End token stops an evaluation at the end of the script. Its line is borrowed from the last
  // token, or is 1 when the script gave none.
  RcToken end;
  end.kind = RcTok::End;
  end.file = path;
  end.line = m_tokens.empty() ? 1 : m_tokens.back().line;
  m_tokens.push_back(end);
}

void CRcPreprocessor::ReadFile(const std::string& path, bool headerOnly, int depth) {
  // The script itself is depth 0. The limit stops a file that keeps including itself without a
  // guard.
  if (depth > 32)
    throw RcError(path, 1, "#include nested too deeply");
  std::string canon = Canonical(path);
  // Tested before the file is opened, so a repeated #include of such a file neither reads it again
  // nor adds another entry to m_files.
  if (m_once.count(canon))
    return;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw RcError(path, 0, "cannot open file");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // A UTF-8 byte order mark would otherwise stand before the first character and hide a '#' on the
  // first line.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
    text.erase(0, 3);
  m_files.push_back(path);
  text = StripComments(text);

  // Conditionals must balance within each file: the stack has to be as deep at the end as it was
  // here, so an #if cannot be closed by the file that includes this one.
  size_t condDepth = m_conds.size();
  int lineNo = 0;
  size_t i = 0;
  while (i < text.size()) {
    // One logical line: physical lines joined where one ends in a backslash.
    int startLine = ++lineNo;
    std::string line;
    for (;;) {
      size_t nl = text.find('\n', i);
      std::string phys = text.substr(i, nl == std::string::npos ? std::string::npos : nl - i);
      i = nl == std::string::npos ? text.size() : nl + 1;
      // The '\r' must go before the backslash test, or lines would never join in a file with CRLF
      // endings.
      if (!phys.empty() && phys.back() == '\r')
        phys.pop_back();
      // A backslash at the very end of the file has no line to join and stays in the text.
      if (!phys.empty() && phys.back() == '\\' && i < text.size()) {
        phys.pop_back();
        line += phys;
        ++lineNo;
        continue;
      }
      line += phys;
      break;
    }
    size_t first = line.find_first_not_of(" \t\f\v");
    if (first == std::string::npos)
      continue;
    // Directives are passed on even from a skipped branch, because nested #if and #endif must
    // still be counted there.
    if (line[first] == '#') {
      Directive(line.substr(first + 1), path, startLine, headerOnly, depth);
      continue;
    }
    // Skipped lines are not tokenized at all, so they may hold text that Tokenize() would reject.
    if (headerOnly || !Active())
      continue;
    // Expansion happens as each line is read, so a line sees the macros defined at that moment and
    // a later #undef or #define does not change it.
    std::vector<RcToken> toks = Tokenize(line, path, startLine);
    std::set<std::string> active;
    Expand(toks, m_tokens, active, nullptr);
  }
  if (m_conds.size() != condDepth)
    throw RcError(path, lineNo, "#if without #endif");
}

// The conditional directives come first and work in skipped branches too; those after the Active()
// test take effect only where lines are read.
void CRcPreprocessor::Directive(const std::string& text, const std::string& file, int line, bool headerOnly,
                                int depth) {
  size_t p = text.find_first_not_of(" \t");
  if (p == std::string::npos)
    return;   // a lone '#'
  size_t e = p;
  while (e < text.size() && (isalnum((unsigned char)text[e]) || text[e] == '_'))
    ++e;
  std::string name = text.substr(p, e - p);
  std::string rest = text.substr(e);

  // Replaces each "defined X" or "defined(X)" by 1 or 0 before expansion. In the other order, with
  // X defined as 5, the test would turn into defined(5) and the name would be lost.
  auto evalCondition = [&]() -> bool {
    std::vector<RcToken> raw = Tokenize(rest, file, line), withDefined;
    for (size_t k = 0; k < raw.size(); ++k) {
      if (raw[k].kind == RcTok::Ident && raw[k].text == "defined") {
        bool paren = k + 1 < raw.size() && raw[k + 1].kind == RcTok::Punct && raw[k + 1].text == "(";
        size_t id = k + (paren ? 2 : 1);
        if (id >= raw.size() || raw[id].kind != RcTok::Ident)
          throw RcError(file, line, "'defined' needs a name");
        // Copying the 'defined' token keeps its file and line for later messages.
        RcToken n = raw[k];
        n.kind = RcTok::Number;
        n.value = m_macros.count(raw[id].text) ? 1 : 0;
        withDefined.push_back(n);
        k = id;
        if (paren) {
          if (k + 1 >= raw.size() || raw[k + 1].text != ")")
            throw RcError(file, line, "')' expected after 'defined('");
          ++k;
        }
        continue;
      }
      withDefined.push_back(raw[k]);
    }
    std::vector<RcToken> expanded;
    std::set<std::string> active;
    Expand(withDefined, expanded, active, nullptr);
    if (expanded.empty())
      throw RcError(file, line, "#" + name + " needs an expression");
    size_t pos = 0;
    int64_t v = Evaluate(expanded, pos, true);
    // Evaluate() stops where the expression ends, so in "#if 1 2" the 2 is left over and reported.
    if (pos != expanded.size())
      throw RcError(file, line, "unexpected '" + expanded[pos].text + "' in #" + name);
    return v != 0;
  };
  // Returns the name and the offset in rest just after it, which #define needs to find where the
  // body starts.
  auto firstWord = [&]() {
    size_t a = rest.find_first_not_of(" \t");
    if (a == std::string::npos)
      throw RcError(file, line, "#" + name + " needs a name");
    size_t b = a;
    while (b < rest.size() && (isalnum((unsigned char)rest[b]) || rest[b] == '_'))
      ++b;
    if (b == a)
      throw RcError(file, line, "#" + name + " needs a name");
    return std::make_pair(rest.substr(a, b - a), b);
  };

  if (name == "if" || name == "ifdef" || name == "ifndef") {
    bool parent = Active();
    bool v = false;
    // Under a skipped parent the condition is not evaluated, so errors in it do not stop the run.
    // The entry is still pushed, for its #endif to pop.
    if (parent) {
      // For #ifndef the right side is false, so the result is true exactly when the macro is
      // absent.
      if (name == "if")
        v = evalCondition();
      else
        v = (m_macros.count(firstWord().first) != 0) == (name == "ifdef");
    }
    m_conds.push_back({parent && v, parent && v, parent});
    return;
  }
  if (name == "elif") {
    if (m_conds.empty())
      throw RcError(file, line, "#elif without #if");
    Cond& c = m_conds.back();
    // Once a branch was taken, later conditions are not even evaluated. For #if 0, #elif 1, #else,
    // the second branch sets active and taken, and the #else then finds taken set and stays
    // inactive.
    if (c.taken || !c.parentActive) {
      c.active = false;
    } else {
      c.active = evalCondition();
      c.taken = c.active;
    }
    return;
  }
  if (name == "else") {
    if (m_conds.empty())
      throw RcError(file, line, "#else without #if");
    Cond& c = m_conds.back();
    c.active = c.parentActive && !c.taken;
    // Closes the group to later branches, whether or not this one was active.
    c.taken = true;
    return;
  }
  if (name == "endif") {
    if (m_conds.empty())
      throw RcError(file, line, "#endif without #if");
    m_conds.pop_back();
    return;
  }
  if (!Active())
    return;

  if (name == "define") {
    auto [macro, end] = firstWord();
    Macro m;
    m.file = file;
    m.line = line;
    // Only a '(' directly after the name makes a macro with arguments: "#define A (1)" has a space
    // there, so its body is " (1)".
    if (end < rest.size() && rest[end] == '(')
      m.function = true;   // kept only so that a use is reported
    else
      m.body = rest.substr(end);
    // A second #define of the same name replaces the first without a message. The body is not
    // checked until Expand() meets a use.
    m_macros[macro] = m;
  } else if (name == "undef") {
    m_macros.erase(firstWord().first);
  } else if (name == "include") {
    size_t a = rest.find_first_of("\"<");
    if (a == std::string::npos)
      throw RcError(file, line, "#include needs a file name");
    char close = rest[a] == '"' ? '"' : '>';
    size_t b = rest.find(close, a + 1);
    if (b == std::string::npos)
      throw RcError(file, line, "unterminated file name in #include");
    std::string inc = rest.substr(a + 1, b - a - 1);
    // The search runs before the platform names are considered, so a real file called windows.h in
    // an include folder is read and not ignored.
    std::string found = FindFile(inc, file);
    if (found.empty()) {
      // A header shared with C++ may include the standard library's.
      if (IsPlatformHeader(inc) || headerOnly)
        return;
      throw RcError(file, line, "cannot find included file '" + inc + "'");
    }
    // Header-only reading is inherited: whatever a header includes contributes only directives,
    // even if its own name is not that of a header.
    ReadFile(found, headerOnly || IsHeaderName(found), depth + 1);
  } else if (name == "pragma") {
    if (rest.find("once") != std::string::npos)
      m_once.insert(Canonical(file));
    // code_page and others: the compiler reads UTF-8 only.
  } else if (name == "error") {
    throw RcError(file, line, "#error" + rest);
  }
  // #line, #warning and unknown directives are ignored.
}

// Splits one logical line or one macro body into tokens that carry the given file and line. No End
// token is added, so results can be joined into one stream.
std::vector<RcToken> CRcPreprocessor::Tokenize(const std::string& s, const std::string& file, int line) const {
  std::vector<RcToken> out;
  size_t i = 0;
  auto fail = [&](const std::string& msg) { throw RcError(file, line, msg); };
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    RcToken t;
    t.file = file;
    t.line = line;
    // An 'L' not directly followed by a quote starts an ordinary identifier, such as LTEXT.
    bool wide = (c == 'L' && i + 1 < s.size() && s[i + 1] == '"');
    if (isalpha((unsigned char)c) || c == '_') {
      if (!wide) {
        size_t b = i;
        while (i < s.size() && (isalnum((unsigned char)s[i]) || s[i] == '_'))
          ++i;
        t.kind = RcTok::Ident;
        t.text = s.substr(b, i - b);
        out.push_back(t);
        continue;
      }
      ++i;   // L"..." is a string like any other
      c = '"';
    }
    if (c == '"') {
      ++i;
      // raw collects UTF-8 text still to be converted, bytes the finished Windows-1252 result.
      // Escapes go straight to bytes, so \xE9 gives that byte without being checked as UTF-8.
      std::string bytes, raw;
      auto flush = [&]() {
        if (raw.empty())
          return;
        bool lost = false;
        std::string ansi = Utf8ToAnsi(raw, &lost);
        if (lost)
          fail("text holds a character that Windows-1252 cannot hold (or is not UTF-8): \"" + raw + "\"");
        bytes += ansi;
        raw.clear();
      };
      bool closed = false;
      while (i < s.size()) {
        char d = s[i];
        if (d == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {   // "" is a quote
            raw += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        if (d != '\\') {
          raw += d;
          ++i;
          continue;
        }
        // The text before an escape must be converted first, or it would land after the escaped
        // byte.
        flush();
        // A lone backslash at the end of the line leaves closed false, and the error below reports
        // it.
        if (++i >= s.size())
          break;
        char esc = s[i++];
        switch (esc) {
          case 'n': bytes += '\n'; break;
          case 't': bytes += '\t'; break;
          case 'r': bytes += '\r'; break;
          case 'a': bytes += '\a'; break;
          case 'b': bytes += '\b'; break;
          case 'f': bytes += '\f'; break;
          case 'v': bytes += '\v'; break;
          case '\\': bytes += '\\'; break;
          case '"': bytes += '"'; break;
          case '\'': bytes += '\''; break;
          case '?': bytes += '?'; break;
          case 'x': case 'X': {
            int v = 0, n = 0;
            // Takes two digits at most, unlike C++: \x414 is 4*16+1 = 65, the letter A, followed
            // by the character 4.
            while (n < 2 && i < s.size() && HexVal(s[i]) >= 0) {
              v = v * 16 + HexVal(s[i++]);
              ++n;
            }
            if (n == 0)
              fail("\\x needs hex digits");
            bytes += (char)v;
            break;
          }
          default:
            if (esc >= '0' && esc <= '7') {
              int v = esc - '0', n = 1;
              // Up to three octal digits: \101 runs 1, 8, 65. Three digits can reach 511, hence
              // the test for one byte below.
              while (n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7') {
                v = v * 8 + (s[i++] - '0');
                ++n;
              }
              if (v > 255)
                fail("octal escape above \\377");
              bytes += (char)v;
            } else {
              fail(std::string("unknown escape \\") + esc);
            }
        }
      }
      if (!closed)
        fail("string not closed on its line");
      // Converts what followed the last escape, or the whole string if it had none.
      flush();
      t.kind = RcTok::String;
      t.text = bytes;
      out.push_back(t);
      continue;
    }
    if (c == '\'') {   // a character constant: its code in 1252
      bool escaped = i + 1 < s.size() && s[i + 1] == '\\';
      // For an escape the search starts after the escaped character, so in '\'' the middle quote
      // is not taken for the closing one.
      size_t close = s.find('\'', i + (escaped ? 3 : 1));
      if (close == std::string::npos || close == i + 1)
        fail("bad character constant");
      std::string inner = s.substr(i + 1, close - i - 1), ansi;
      bool lost = false;
      if (escaped) {
        // from and to run in parallel: the position of the letter found in one gives the byte in
        // the other. The test of inner[1] is needed because strchr() would match a zero byte with
        // the terminator.
        static const char from[] = "ntr0\\'\"";
        static const char to[] = "\n\t\r\0\\'\"";
        const char* f = inner.size() == 2 && inner[1] ? strchr(from, inner[1]) : nullptr;
        if (f)
          ansi.assign(1, to[f - from]);
      } else {
        ansi = Utf8ToAnsi(inner, &lost);
      }
      if (lost || ansi.size() != 1)
        fail("bad character constant '" + inner + "'");
      t.kind = RcTok::Number;
      // The cast keeps codes above 127 positive: 0xE9 gives 233, not -23.
      t.value = (unsigned char)ansi[0];
      t.text = s.substr(i, close - i + 1);
      i = close + 1;
      out.push_back(t);
      continue;
    }
    if (isdigit((unsigned char)c)) {
      size_t b = i;
      uint64_t v = 0;
      int base = 10;
      if (c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
      } else if (c == '0') {
        base = 8;
      }
      size_t digits = i;
      while (i < s.size() && isalnum((unsigned char)s[i])) {
        char d = s[i];
        int dv = HexVal(d);
        // A digit outside the base ends the loop, and the check after the suffixes rejects it: in
        // 08 the 8 is no octal digit, so the number is reported as bad.
        if (dv < 0 || dv >= base)
          break;
        v = v * (uint64_t)base + (uint64_t)dv;
        // Checked after every digit, so v is at most 32 bits wide before the next multiplication
        // and the 64-bit arithmetic cannot overflow.
        if (v > 0xFFFFFFFFull)
          fail("number too large: " + s.substr(b, i - b + 1));
        ++i;
      }
      if (base == 16 && i == digits)
        fail("hex number needs digits");
      // U and L are accepted in either case and any order or number, but only L is recorded.
      while (i < s.size() && (s[i] == 'u' || s[i] == 'U' || s[i] == 'l' || s[i] == 'L')) {
        if (s[i] == 'l' || s[i] == 'L')
          t.isLong = true;
        ++i;
      }
      if (i < s.size() && (isalnum((unsigned char)s[i]) || s[i] == '_'))
        fail("bad number: " + s.substr(b, i - b + 1));
      t.kind = RcTok::Number;
      t.value = (int64_t)v;
      t.text = s.substr(b, i - b);
      out.push_back(t);
      continue;
    }
    bool matched = false;
    for (const char* p2 : kPuncts2) {
      if (s.compare(i, 2, p2) == 0) {
        t.kind = RcTok::Punct;
        t.text = p2;
        i += 2;
        matched = true;
        break;
      }
    }
    // The test of c is needed because strchr() also finds the terminating zero of kPuncts1.
    if (!matched && strchr(kPuncts1, c) && c) {
      t.kind = RcTok::Punct;
      t.text = std::string(1, c);
      ++i;
      matched = true;
    }
    if (!matched)
      fail(std::string("unexpected character '") + c + "'");
    out.push_back(t);
  }
  return out;
}

// Replaces macros recursively. active holds the names being expanded on the current path, and site
// is the outermost use, or null for tokens that stand in the source itself.
void CRcPreprocessor::Expand(const std::vector<RcToken>& in, std::vector<RcToken>& out,
                             std::set<std::string>& active, const RcToken* site) const {
  for (const RcToken& t : in) {
    auto it = t.kind == RcTok::Ident ? m_macros.find(t.text) : m_macros.end();
    // A name already being expanded stays as it is, which ends cycles: with A defined as B and B
    // as A, a use of A gives B, then A, and stops. Tokens from a body take the place of the use,
    // so later errors point there and not at the #define.
    if (it == m_macros.end() || active.count(t.text)) {
      out.push_back(t);
      if (site) {
        out.back().file = site->file;
        out.back().line = site->line;
      }
      continue;
    }
    if (it->second.function)
      throw RcError(t.file, t.line, "macro '" + t.text + "' takes arguments, which scripts do not support");
    active.insert(t.text);
    // The body is tokenized with the place of its #define, so text it cannot read is reported at
    // the definition.
    std::vector<RcToken> body = Tokenize(it->second.body, it->second.file, it->second.line);
    Expand(body, out, active, site ? site : &t);
    // Taken out again so that the same macro expands when it next appears, as in A + A.
    active.erase(t.text);
  }
}
