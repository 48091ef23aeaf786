// Stand-in of the panel's expressions and formulas until the expression
// language is built: integers, alias names, + - * / % and parentheses, and
// the formula form "alias = expression". Both are graph nodes whose inputs
// are the aliases they read.
#pragma once

#include <vector>

#include "CDependent.h"

class CVariable;

// Compiled code in postfix order.
struct PanelCode {
  struct Item {
    char op;  // 'n' number, 'v' alias, '~' negate, else the operator
    int value;
    CVariable* alias;
  };
  std::vector<Item> items;
  BOOL Run(int* value) const;
  void LinkInputs(CDependent* owner) const;
  void Release();
};

class CExpression : public CDependent {
 public:
  explicit CExpression(CPanel* panel);
  ~CExpression() override;
  int GetKind() const override { return kExpression; }
  CDependent* GetAssignTarget() override;
  CVariable* AsVariable() override;
  BOOL IsConstant() const override { return m_code.items.size() == 1 && m_code.items[0].op == 'n'; }
  BOOL BeginUpdate() override;
  int GetValue() const override;
  // TRUE when the text compiles; the expression, linked to its aliases,
  // goes to *out when asked for.
  static BOOL Parse(CPanel* panel, const char* text, CExpression** out);

 private:
  PanelCode m_code;
};

class CFormula : public CDependent {
 public:
  explicit CFormula(CPanel* panel);
  ~CFormula() override;
  int GetKind() const override { return kFormula; }
  CDependent* GetAssignTarget() override;
  BOOL BeginUpdate() override;
  int GetValue() const override;
  void SetTarget(CVariable* alias);
  CVariable* GetTarget() const { return m_pTarget; }
  static BOOL Parse(CPanel* panel, const char* text, CFormula** out);

 private:
  CVariable* m_pTarget = nullptr;
  PanelCode m_code;
};
