// The parser of the panel expression language: a table of grammar rows,
// each a symbol, two elements, the code it emits and the message of its
// failure, walked by one recursive rule. Every binary level groups to the
// right ('a-b-c' is 'a-(b-c)'), because a row emits its operator after its
// second element. It emits postfix code into the shared scratch code
// (PanelCode) and records the furthest error in the program's one error
// record.
#pragma once

#include "PanelExpressionRes.h"
#include "PanelLexer.h"
#include "win32/Win32Types.h"

// Grammar symbols.
enum EPanelSymbol {
  kSymExpression = 267,
  kSymPrimary = 268,
  kSymGroup = 269,
  kSymGroupEnd = 270,
  kSymUnary = 271,
  kSymMultiplicative = 272,
  kSymAdditive = 274,
  kSymConditional = 292,
  kSymElse = 295,
  kSymEmpty = 296,  // an empty element; as a row's symbol, the table's end
};


class PanelParser {
 public:
  // Texts from files and the clipboard are bounded: longer texts and
  // deeper nesting (parentheses and prefix operators) fail to compile.
  static constexpr int kMaxText = 32766;
  static constexpr int kMaxNesting = 64;

  explicit PanelParser(PanelLexer& lexer) : m_lexer(lexer) {}

  // One grammar symbol at the cursor, its code emitted; TRUE on success.
  BOOL ParseRule(int symbol);
  // "name = expression": the name (at most 47 characters) into name; the
  // lexer is rewound when the name or the '=' is missing.
  BOOL ParseAssignment(char* name);

  // Records an error at the lexer's cursor (no lexer: without a position).
  static void ReportError(const PanelLexer* lexer, UINT messageId);
  // Records an error that selects the characters start..end-1.
  static void ReportErrorAt(int start, int end, UINT messageId);

 private:
  PanelLexer& m_lexer;
  int m_nNesting = 0;
};

// The error record of the last compilation, shared by the whole program.
void ClearExpressionError();
// TRUE when an error is recorded: the characters it selects, start to end
// (both -1 for an error without a position).
BOOL GetExpressionError(int* start, int* end);
// The recorded message's string id (kept until a new error is recorded).
UINT GetExpressionErrorId();
// Shows the recorded message in a box with the stop icon.
void ShowExpressionError();
// The record as at the program's start (the graph's reset hook).
void ResetExpressionError();
