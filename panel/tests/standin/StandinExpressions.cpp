// The stand-in expressions: a small precedence parser into postfix code.
#include <algorithm>
#include <climits>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "CExpression.h"
#include "CPanel.h"
#include "CVariable.h"
#include "PanelNodes.h"

namespace {
// Recursive descent over the text p: Sum calls Product, Product calls Primary, and Primary calls
// Sum again inside parentheses. Each emits its operands before its operator, so 2+3*4 becomes 2 3
// 4 * + and runs to 14. A failure only clears ok; items already emitted stay in code until
// Compiled releases them.
struct Parser {
  CPanel* panel;
  const char* p;
  PanelCode code;
  bool ok = true;

  void Skip() {
    while (*p == ' ' || *p == '\t') ++p;
  }
  void Primary() {
    Skip();
    if (*p == '(') {
      ++p;
      Sum();
      Skip();
      if (*p != ')') ok = false;
      else ++p;
    } else if (*p == '-') {
      ++p;
      // Recursing into Primary binds the minus tighter than any binary operator and allows it to
      // repeat: 2--3 becomes 2 3 ~ - and gives 5.
      Primary();
      code.items.push_back({'~', 0, nullptr});
    } else if (isdigit((unsigned char)*p)) {
      long v = 0;
      while (isdigit((unsigned char)*p)) v = std::min<long>(v * 10 + (*p++ - '0'), INT_MAX);
      code.items.push_back({'n', (int)v, nullptr});
    } else if (isalpha((unsigned char)*p) || *p == '_') {
      const char* s = p;
      while (isalnum((unsigned char)*p) || *p == '_') ++p;
      std::string name(s, (size_t)(p - s));
      CVariable* v = panel->GetAlias(name.c_str());
      if (!v) {
        ok = false;
        return;
      }
      // Each 'v' item holds its own reference, so an alias read twice is held twice;
      // PanelCode::Release gives back one per item.
      v->AddRef();
      code.items.push_back({'v', 0, v});
    } else {
      ok = false;
    }
  }
  void Product() {
    Primary();
    for (Skip(); ok && (*p == '*' || *p == '/' || *p == '%'); Skip()) {
      char op = *p++;
      Primary();
      code.items.push_back({op, 0, nullptr});
    }
  }
  void Sum() {
    Product();
    // The loop emits each operator as soon as its right side is done, which makes equal operators
    // group from the left: 10-3-2 is 10 3 - 2 -, giving 5.
    for (Skip(); ok && (*p == '+' || *p == '-'); Skip()) {
      char op = *p++;
      Product();
      code.items.push_back({op, 0, nullptr});
    }
  }
  bool All() {
    Sum();
    Skip();
    // Text left over after a complete sum is an error, so "1 2" does not compile.
    return ok && !*p && !code.items.empty();
  }
  // TRUE when the text compiled and its code is wanted; otherwise the code
  // goes and ok tells whether the text compiled.
  bool Compiled(bool wanted) {
    ok = All();
    if (ok && wanted) return true;
    code.Release();
    return false;
  }
};
}  // namespace

// Evaluates on a stack. Returns FALSE and leaves *value untouched when an operand is missing, a
// divisor is zero, or the stack does not end with exactly one number, as with empty code.
BOOL PanelCode::Run(int* value) const {
  std::vector<int> st;
  for (const Item& i : items) {
    if (i.op == 'n') st.push_back(i.value);
    else if (i.op == 'v') st.push_back(i.alias->GetValue());
    else if (i.op == '~') {
      if (st.empty()) return FALSE;
      st.back() = -st.back();
    } else {
      if (st.size() < 2) return FALSE;
      // The right operand was pushed last, so it comes off first; the result overwrites the left
      // one in place.
      int b = st.back();
      st.pop_back();
      int& a = st.back();
      switch (i.op) {
        case '+': a += b; break;
        case '-': a -= b; break;
        case '*': a *= b; break;
        case '/': if (!b) return FALSE; a /= b; break;
        case '%': if (!b) return FALSE; a %= b; break;
      }
    }
  }
  if (st.size() != 1) return FALSE;
  *value = st[0];
  return TRUE;
}

void PanelCode::LinkInputs(CDependent* owner) const {
  for (const Item& i : items)
    if (i.alias) owner->AddInput(i.alias, CDependent::kInput);
}

void PanelCode::Release() {
  for (Item& i : items)
    if (i.alias) std::exchange(i.alias, nullptr)->Release();
  items.clear();
}

CExpression::CExpression(CPanel* panel) : CDependent(panel) {
  if (m_pPanel) PanelEnterNode(m_pPanel, this);
}
CExpression::~CExpression() {
  if (m_pPanel) PanelLeaveNode(m_pPanel, this);
  m_code.Release();
}
// Only code that is a lone alias counts. Parentheses emit nothing, so (vol) still qualifies, while
// -vol has two items and gives null.
CVariable* CExpression::AsVariable() {
  return m_code.items.size() == 1 && m_code.items[0].op == 'v' ? m_code.items[0].alias : nullptr;
}
CDependent* CExpression::GetAssignTarget() { return AsVariable(); }
int CExpression::GetValue() const {
  int v = 0;
  return m_code.Run(&v) ? v : 0;
}
BOOL CExpression::BeginUpdate() {
  // Dependents are queued only when the value really changed. Code that fails to run keeps the
  // last m_nValue, whereas GetValue then answers 0.
  if (m_bQueued && !m_bUpdating) {
    m_bQueued = FALSE;
    m_bUpdating = TRUE;
    int v = 0;
    if (m_code.Run(&v) && v != m_nValue) {
      m_nValue = v;
      QueueDependents();
    }
  }
  return TRUE;
}

BOOL CExpression::Parse(CPanel* panel, const char* text, CExpression** out) {
  if (out) *out = nullptr;
  if (!panel || !text) return FALSE;
  Parser ps{panel, text, {}};
  // Without out this is a pure syntax check: the code is already released and ps.ok carries the
  // answer.
  if (!ps.Compiled(out != nullptr)) return ps.ok;
  auto* e = new CExpression(panel);
  // The references move along with the items. PanelCode has no destructor that releases them, so
  // from here the expression's destructor must.
  e->m_code = std::move(ps.code);
  e->m_code.LinkInputs(e);
  e->m_code.Run(&e->m_nValue);
  *out = e;
  return TRUE;
}

CFormula::CFormula(CPanel* panel) : CDependent(panel) {
  if (m_pPanel) PanelEnterNode(m_pPanel, this);
}
CFormula::~CFormula() {
  if (m_pPanel) PanelLeaveNode(m_pPanel, this);
  SetTarget(nullptr);
  m_code.Release();
}
CDependent* CFormula::GetAssignTarget() { return m_pTarget; }
int CFormula::GetValue() const {
  int v = 0;
  return m_code.Run(&v) ? v : 0;
}

// The formula becomes an input of its target, so the alias depends on the formula. The old target
// is unlinked before its reference is given up.
void CFormula::SetTarget(CVariable* alias) {
  if (alias == m_pTarget) return;
  if (m_pTarget) {
    CVariable* old = std::exchange(m_pTarget, nullptr);
    old->RemoveInput(this);
    old->Release();
  }
  if (alias) {
    alias->AddRef();
    m_pTarget = alias;
    alias->AddInput(this, kInput);
  }
}

BOOL CFormula::BeginUpdate() {
  // Nothing to do answers TRUE; a queued formula without a target answers FALSE and stays queued.
  if (!m_bQueued || m_bUpdating || !m_pTarget) return !m_bQueued || m_bUpdating ? TRUE : FALSE;
  m_bQueued = FALSE;
  m_bUpdating = TRUE;
  int v = 0;
  if (m_code.Run(&v)) {
    m_nValue = v;
    m_pTarget->SetValue(v, FALSE, nullptr, 0);
  }
  return TRUE;
}

BOOL CFormula::Parse(CPanel* panel, const char* text, CFormula** out) {
  if (out) *out = nullptr;
  if (!panel || !text) return FALSE;
  const char* eq = strchr(text, '=');
  if (!eq) return FALSE;
  std::string name(text, (size_t)(eq - text));
  size_t a = name.find_first_not_of(" \t"), b = name.find_last_not_of(" \t");
  if (a == std::string::npos) return FALSE;
  // For " vol = 2*3" the name is trimmed to "vol" and the parser gets the text after the first
  // equals sign.
  name = name.substr(a, b - a + 1);
  for (char c : name)
    if (!isalnum((unsigned char)c) && c != '_') return FALSE;
  if (isdigit((unsigned char)name[0])) return FALSE;
  Parser ps{panel, eq + 1, {}};
  if (!ps.Compiled(out != nullptr)) return ps.ok;
  auto* f = new CFormula(panel);
  f->SetTarget(panel->GetAlias(name.c_str()));
  f->m_code = std::move(ps.code);
  f->m_code.LinkInputs(f);
  *out = f;
  return TRUE;
}
