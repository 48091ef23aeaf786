/*
 * Compiles an expression by recursive descent over a table of grammar rows. ParseRule peeks one
 * token, picks the symbol's row by it, recurses into the row's elements and then emits the row's
 * code, which gives postfix order. Code goes to the shared scratch and errors to one record for
 * the process, so one compilation must be finished with before the next begins. A failure passes
 * up through the callers, each of which may report it, and the record decides which report stays.
 */
#include "PanelParser.h"

#include <cstring>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CString.h"
#include "CWnd.h"
#include "PanelCode.h"

namespace {
// One grammar row. first: a token code, a symbol (267..295) or 0 for an
// empty element; second: a symbol or kSymEmpty.
struct GrammarRow {
  // emits is 0 for a row that adds no code. message is reported when the first element is a token
  // that matched and the second element then fails.
  short symbol, first, second, emits;
  UINT message;
};



// Levels run from the tightest binding to the loosest, each built on the one before: "1+2*3" emits
// 1, 2, 3, *, +. Rows of one symbol must stay adjacent, and an empty row must come last in its
// group because it matches whatever the token is.
const GrammarRow kGrammar[] = {
    {268, kTokIdentifier, kSymEmpty, kTokIdentifier, 0},
    {268, kTokNumber, kSymEmpty, kTokNumber, 0},
    {268, '(', 269, 0, IDS_PANEL_PARENTHESIS_EXPECTED},
    {269, 292, 270, 0, 0},
    {270, ')', kSymEmpty, 0, 0},
    {271, '-', 271, kTokNegate, IDS_PANEL_OPERATOR_OPERAND},
    {271, '!', 271, '!', IDS_PANEL_OPERATOR_OPERAND},
    {271, '~', 271, '~', IDS_PANEL_OPERATOR_OPERAND},
    {271, 268, kSymEmpty, 0, 0},
    {272, 271, 273, 0, 0},
    {273, '*', 272, '*', IDS_PANEL_OPERATOR_RIGHT},
    {273, '/', 272, '/', IDS_PANEL_OPERATOR_RIGHT},
    {273, '%', 272, '%', IDS_PANEL_OPERATOR_RIGHT},
    {273, 0, kSymEmpty, 0, 0},
    {274, 272, 275, 0, 0},
    {275, '+', 274, '+', IDS_PANEL_OPERATOR_RIGHT},
    {275, '-', 274, '-', IDS_PANEL_OPERATOR_RIGHT},
    {275, 0, kSymEmpty, 0, 0},
    {276, 274, 277, 0, 0},
    {277, kTokShiftLeft, 276, kTokShiftLeft, IDS_PANEL_OPERATOR_RIGHT},
    {277, kTokShiftRight, 276, kTokShiftRight, IDS_PANEL_OPERATOR_RIGHT},
    {277, 0, kSymEmpty, 0, 0},
    {278, 276, 279, 0, 0},
    {279, '>', 278, '>', IDS_PANEL_COMPARISON_OPERAND},
    {279, '<', 278, '<', IDS_PANEL_COMPARISON_OPERAND},
    {279, kTokLessEqual, 278, kTokLessEqual, IDS_PANEL_COMPARISON_OPERAND},
    {279, kTokGreaterEqual, 278, kTokGreaterEqual, IDS_PANEL_COMPARISON_OPERAND},
    {279, 0, kSymEmpty, 0, 0},
    {280, 278, 281, 0, 0},
    {281, kTokEqual, 280, kTokEqual, IDS_PANEL_COMPARISON_OPERAND},
    {281, kTokNotEqual, 280, kTokNotEqual, IDS_PANEL_COMPARISON_OPERAND},
    {281, 0, kSymEmpty, 0, 0},
    {282, 280, 283, 0, 0},
    {283, '&', 282, '&', IDS_PANEL_OPERATOR_RIGHT},
    {283, 0, kSymEmpty, 0, 0},
    {284, 282, 285, 0, 0},
    {285, '^', 284, '^', IDS_PANEL_OPERATOR_RIGHT},
    {285, 0, kSymEmpty, 0, 0},
    {286, 284, 287, 0, 0},
    {287, '|', 286, '|', IDS_PANEL_OPERATOR_RIGHT},
    {287, 0, kSymEmpty, 0, 0},
    {288, 286, 289, 0, 0},
    {289, kTokAnd, 288, kTokAnd, IDS_PANEL_OPERATOR_RIGHT},
    {289, 0, kSymEmpty, 0, 0},
    {290, 288, 291, 0, 0},
    {291, kTokOr, 290, kTokOr, IDS_PANEL_OPERATOR_RIGHT},
    {291, 0, kSymEmpty, 0, 0},
    {292, 290, 293, 0, 0},
    {293, '?', 294, '?', IDS_PANEL_TRUE_CLAUSE_MISSING},
    {293, 0, kSymEmpty, 0, 0},
    {294, 292, 295, 0, 0},
    {295, ':', 292, 0, IDS_PANEL_COLON_MISSING},
    {267, 292, kSymEmpty, 0, 0},
    {kSymEmpty, 0, kSymEmpty, 0, 0},
};
constexpr int kRows = (int)(sizeof kGrammar / sizeof kGrammar[0]);
static_assert(kRows == 54, "the grammar's rows");

// Token codes end at 266, just below the first symbol, so one number tells a token from a symbol.
bool IsSymbol(int element) { return element >= kSymExpression && element < kSymEmpty; }

// The first row of every symbol, found once.
struct FirstRows {
  FirstRows() {
    for (int& r : row) r = -1;
    // Walking backwards leaves the lowest row index of each symbol in place.
    for (int i = kRows - 1; i >= 0; --i)
      if (kGrammar[i].symbol >= kSymExpression && kGrammar[i].symbol <= kSymEmpty)
        row[kGrammar[i].symbol - kSymExpression] = i;
  }
  int row[kSymEmpty - kSymExpression + 1];
};
const FirstRows kFirstRows;

struct ErrorRecord {
  bool recorded = false;
  UINT id = 0;
  int pos = -1;
  int end = -1;
};
ErrorRecord g_error;
}  // namespace

// Success means that the symbol was matched, not that the text is used up: "2 3" succeeds with the
// cursor on the 3.
BOOL PanelParser::ParseRule(int symbol) {
  if (symbol < kSymExpression || symbol >= kSymEmpty) return FALSE;
  int r = kFirstRows.row[symbol - kSymExpression];
  if (r < 0) return FALSE;
  // A full scratch ends the compilation at once: what follows could never
  // be kept, and the recursion stays bounded by the scratch's size.
  if (PanelCode::Scratch().IsOverflowed()) return FALSE;
  // Each level keeps its own copy of the token, because the recursion below consumes more before
  // this row emits.
  PanelToken token;
  m_lexer.NextToken(&token);
  for (; r < kRows && kGrammar[r].symbol == symbol; ++r) {
    const GrammarRow& row = kGrammar[r];
    bool firstIsToken = !IsSymbol(row.first) && row.first != 0;
    if (firstIsToken) {
      if (row.first != token.nCode) continue;
      m_lexer.Consume();
    } else if (IsSymbol(row.first)) {
      // There is no backtracking: tokens may be consumed and code emitted by now, so no other row
      // is tried.
      if (!ParseRule(row.first)) return FALSE;
    }
    BOOL second = TRUE;
    if (row.second != kSymEmpty) {
      // A parenthesis and a prefix operator open a level of nesting.
      bool nests = firstIsToken && (row.first == '(' || symbol == kSymUnary);
      // Chains of binary operators do not count as nesting. The level is given back on both ways
      // out, so the counter stays balanced.
      if (nests && ++m_nNesting > kMaxNesting) {
        ReportError(&m_lexer, IDS_PANEL_ILLEGAL_CHARACTER);
        --m_nNesting;
        return FALSE;
      }
      second = ParseRule(row.second);
      if (nests) --m_nNesting;
    }
    if (second) {
      if (row.emits) PanelCode::Emit(row.emits, token);
      return TRUE;
    }
    if (firstIsToken) {
      ReportError(&m_lexer, row.message ? row.message : IDS_PANEL_ILLEGAL_CHARACTER);
      return FALSE;
    }
  }
  return FALSE;
}

// Rewinding lets the caller parse the same text as a plain expression. "a == 1" returns FALSE
// here, since "==" is a token of its own, though name already holds "a". A failure in the
// expression itself does not rewind. A non-null name needs room for 48 characters.
BOOL PanelParser::ParseAssignment(char* name) {
  PanelToken token;
  if (!m_lexer.NextToken(&token) || token.nCode != kTokIdentifier) {
    m_lexer.Rewind();
    return FALSE;
  }
  if (name) strcpy(name, token.szText);
  m_lexer.Consume();
  if (!m_lexer.NextToken(&token) || token.nCode != '=') {
    m_lexer.Rewind();
    return FALSE;
  }
  m_lexer.Consume();
  return ParseRule(kSymExpression);
}

void PanelParser::ReportError(const PanelLexer* lexer, UINT messageId) {
  if (!lexer) {
    // An error without a position never replaces one already recorded, while a later one with a
    // position replaces it.
    if (!g_error.recorded) g_error.id = messageId;
    g_error.recorded = true;
    return;
  }
  int pos = lexer->GetPos();
  int end = lexer->GetPeekedEnd();
  // A character that begins no token is what the error selects.
  if (end < 0) end = lexer->AtEnd() ? pos : pos + 1;
  ReportErrorAt(pos, end, messageId);
}

void PanelParser::ReportErrorAt(int start, int end, UINT messageId) {
  // The furthest error stays; of those at one place, the first reported
  // (the innermost).
  if (start > g_error.pos) {
    g_error.id = messageId;
    g_error.pos = start;
    g_error.end = end;
  }
  g_error.recorded = true;
}

// With the position at -1, the next error at any offset is taken. The id is left alone.
void ClearExpressionError() {
  g_error.recorded = false;
  g_error.pos = -1;
  g_error.end = -1;
}

void ResetExpressionError() { g_error = ErrorRecord(); }

BOOL GetExpressionError(int* start, int* end) {
  if (!g_error.recorded) return FALSE;
  if (start) *start = g_error.pos;
  if (end) *end = g_error.end;
  return TRUE;
}

UINT GetExpressionErrorId() { return g_error.id; }

void ShowExpressionError() {
  CString text;
  // The fixed text stands in when the string resource cannot be loaded.
  if (!text.LoadString(g_error.id)) text = "Illegal character in expression!";
  MessageBox(GetActiveWindow(), text, "Error", MB_OK | MB_ICONSTOP);
}
