// A compiled panel expression as a node of the dependency graph: its inputs
// are the aliases its code reads, it evaluates in the pass's BeginUpdate
// and queues its dependents when the result changed. A text that is one
// alias name reads the alias directly.
#pragma once

#include <cstddef>

#include "CDependent.h"

class CVariable;
class PanelCode;

class CExpression : public CDependent {
 public:
  explicit CExpression(CPanel* panel);
  ~CExpression() override;

  CDependent* GetAssignTarget() override;
  CVariable* AsVariable() override;
  BOOL IsConstant() const override;
  int GetKind() const override { return kExpression; }
  BOOL BeginUpdate() override;
  // Evaluated now; 0 when the code does not come to one value.
  int GetValue() const override;

  // Compiles a text of the panel; TRUE when it compiles. With out null the
  // text is only checked. A failure leaves no object and a recorded error.
  static BOOL Parse(CPanel* panel, const char* text, CExpression** out);
  // TRUE for a text of decimal digits alone within the length a text may
  // have (most parameters are one): *value gets the number as the lexer
  // reads it. Such a text compiles to a constant and never fails.
  static bool IsDecimalConstant(const char* text, int* value);
  // The expression of one number, as Parse makes it for the digits of
  // value, leaving the recorded error alone; null without memory.
  static CExpression* MakeConstant(CPanel* panel, int value);
  const PanelCode* GetCode() const { return m_pCode; }
  // Its place in the list of its panel's expressions (the list keeps it).
  size_t m_nListPlace = 0;

 private:
  PanelCode* m_pCode = nullptr;
};

// Compiles the text into the scratch code: the checks every compilation
// shares (length, blank text, leftovers, a full scratch). FALSE with the
// error recorded; the scratch is emptied then.
BOOL CompileExpressionText(CPanel* panel, const char* text, BOOL formula, char* target);
