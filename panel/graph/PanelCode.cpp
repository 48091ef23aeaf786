#include "PanelCode.h"

#include <climits>
#include <cstdint>
#include <new>

#include "CDependent.h"
#include "PanelNodes.h"
#include "CVariable.h"
#include "PanelLexer.h"

namespace {
PanelCodeItem g_scratchItems[PanelCode::kScratchItems];
// The evaluation stack: one for the program, as evaluation never nests.
int g_stack[PanelCode::kStackValues];

bool IsUnary(int code) { return code == kTokNegate || code == '!' || code == '~'; }
bool IsBinary(int code) {
  return code > 0 && code <= kTokNegate && !IsUnary(code) && code != '?';
}
bool IsNumber(const PanelCodeItem& i) { return i.nCode == kTokNumber; }
}  // namespace

[[gnu::always_inline]] inline int Apply(int code, int a, int b);

int PanelApplyUnary(int code, int a) {
  switch (code) {
    case kTokNegate: return (int)(0u - (uint32_t)a);
    case '!': return a == 0;
    case '~': return ~a;
    default: return a;
  }
}

// Inlined where the code is known, so that each operator is one case of
// the evaluation's switch.
[[gnu::always_inline]] inline int Apply(int code, int a, int b) {
  uint32_t ua = (uint32_t)a, ub = (uint32_t)b;
  switch (code) {
    case '+': return (int)(ua + ub);
    case '-': return (int)(ua - ub);
    case '*': return (int)(ua * ub);
    case '/':
      if (b == 0) return INT_MAX;
      if (a == INT_MIN && b == -1) return INT_MIN;
      return a / b;
    case '%':
      if (b == 0) return INT_MAX;
      if (b == -1) return 0;
      return a % b;
    case kTokShiftLeft: return (int)(ua << (ub & 31));
    case kTokShiftRight: return a >> (ub & 31);
    case '<': return a < b;
    case '>': return a > b;
    case kTokLessEqual: return a <= b;
    case kTokGreaterEqual: return a >= b;
    case kTokEqual: return a == b;
    case kTokNotEqual: return a != b;
    case '&': return a & b;
    case '^': return a ^ b;
    case '|': return a | b;
    case kTokAnd: return a != 0 && b != 0;
    case kTokOr: return a != 0 || b != 0;
    default: return b;
  }
}

int PanelApply(int code, int a, int b) { return Apply(code, a, b); }

PanelCode& PanelCode::Scratch() {
  static PanelCode scratch(g_scratchItems, kScratchItems, false);
  return scratch;
}

void PanelCode::Reset(CPanel* panel) {
  PanelCode& s = Scratch();
  s.Clear();
  s.m_pPanel = panel;
}

void ResetPanelCode() {
  PanelCode::Reset(nullptr);
  for (int& v : g_stack) v = 0;
}

PanelCode::~PanelCode() {
  Clear();
  if (m_bOwnsItems) delete[] m_pItems;
}

void PanelCode::Clear() {
  // The count goes first: a release may delete an alias whose panel then
  // looks at nothing of this code.
  int n = m_nCount;
  m_nCount = 0;
  m_pSingleAlias = nullptr;
  m_bOverflowed = false;
  for (int i = 0; i < n; ++i)
    if (CVariable* v = m_pItems[i].pAlias) {
      m_pItems[i].pAlias = nullptr;
      v->Release();
    }
}

void PanelCode::Emit(int code, const PanelToken& token) {
  PanelCode& s = Scratch();
  if (s.m_nCount >= s.m_nCapacity) {
    s.m_bOverflowed = true;
    return;
  }
  PanelCodeItem item;
  item.nCode = code;
  if (code == kTokNumber) {
    item.nValue = token.nValue;
  } else if (code == kTokIdentifier) {
    CVariable* v = PanelFindOrCreateAlias(s.m_pPanel, token.szText);
    if (!v) {
      s.m_bOverflowed = true;
      return;
    }
    v->AddRef();
    item.pAlias = v;
  }
  s.m_pItems[s.m_nCount++] = item;
}

PanelCode* PanelCode::Detach() {
  PanelCode& s = Scratch();
  int n = s.m_nCount;
  auto* items = new (std::nothrow) PanelCodeItem[n > 0 ? n : 1];
  if (!items) return nullptr;
  auto* code = new (std::nothrow) PanelCode(items, n, true);
  if (!code) {
    delete[] items;
    return nullptr;
  }
  code->m_pPanel = s.m_pPanel;
  // The references move with the items.
  for (int i = 0; i < n; ++i) items[i] = s.m_pItems[i];
  code->m_nCount = n;
  s.m_nCount = 0;
  s.m_bOverflowed = false;
  code->FoldConstants();
  return code;
}

BOOL PanelCode::Evaluate(int* value, int first, int end) const {
  if (end < 0 || end > m_nCount) end = m_nCount;
  int depth = 0;
  int* const st = g_stack;
  for (int i = first < 0 ? 0 : first; i < end; ++i) {
    if (depth == kStackValues) return FALSE;
    const PanelCodeItem& item = m_pItems[i];
    switch (int c = item.nCode) {
      case kTokNumber:
        st[depth++] = item.nValue;
        break;
      case kTokIdentifier:
        st[depth++] = item.pAlias ? item.pAlias->GetValue() : 0;
        break;
      case kTokNegate:
      case '!':
      case '~':
        if (depth >= 1) st[depth - 1] = PanelApplyUnary(c, st[depth - 1]);
        break;
      case '?':
        if (depth >= 3) {
          st[depth - 3] = st[depth - 3] ? st[depth - 2] : st[depth - 1];
          depth -= 2;
        }
        break;
#define FM_PANEL_BINARY(op)                                        \
  case op:                                                         \
    if (depth >= 2) {                                              \
      st[depth - 2] = Apply(op, st[depth - 2], st[depth - 1]);     \
      --depth;                                                     \
    }                                                              \
    break;
      FM_PANEL_BINARY('+')
      FM_PANEL_BINARY('-')
      FM_PANEL_BINARY('*')
      FM_PANEL_BINARY('/')
      FM_PANEL_BINARY('%')
      FM_PANEL_BINARY('<')
      FM_PANEL_BINARY('>')
      FM_PANEL_BINARY('&')
      FM_PANEL_BINARY('^')
      FM_PANEL_BINARY('|')
      FM_PANEL_BINARY(kTokEqual)
      FM_PANEL_BINARY(kTokLessEqual)
      FM_PANEL_BINARY(kTokGreaterEqual)
      FM_PANEL_BINARY(kTokNotEqual)
      FM_PANEL_BINARY(kTokAnd)
      FM_PANEL_BINARY(kTokOr)
      FM_PANEL_BINARY(kTokShiftLeft)
      FM_PANEL_BINARY(kTokShiftRight)
#undef FM_PANEL_BINARY
      default:
        // Any other code (none the parser emits) is skipped; so is every
        // code the language does not have.
        break;
    }
  }
  if (depth != 1) return FALSE;
  *value = st[0];
  return TRUE;
}

void PanelCode::RemoveItems(int at, int count) {
  for (int i = at; i + count < m_nCount; ++i) m_pItems[i] = m_pItems[i + count];
  m_nCount -= count;
}

void PanelCode::FoldConstants() {
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 0; i < m_nCount && !changed; ++i) {
      PanelCodeItem* it = m_pItems + i;
      bool has1 = i + 1 < m_nCount, has2 = i + 2 < m_nCount;
      int v = 0;
      if (has1 && IsNumber(it[0]) && IsUnary(it[1].nCode) && Evaluate(&v, i, i + 2)) {
        it[0].nValue = v;
        RemoveItems(i + 1, 1);
        changed = true;
      } else if (has1 && it[0].nCode == kTokNegate && it[1].nCode == '+') {
        it[0].nCode = '-';
        RemoveItems(i + 1, 1);
        changed = true;
      } else if (has1 && it[0].nCode == '~' && it[1].nCode == '~') {
        RemoveItems(i, 2);
        changed = true;
      } else if (has2 && IsNumber(it[0]) && IsNumber(it[1]) && IsBinary(it[2].nCode) && Evaluate(&v, i, i + 3)) {
        it[0].nValue = v;
        RemoveItems(i + 1, 2);
        changed = true;
      }
    }
  }
}

void PanelCode::LinkInputs(CDependent* owner) const {
  if (!owner) return;
  for (int i = 0; i < m_nCount; ++i)
    if (m_pItems[i].pAlias) owner->AddInput(m_pItems[i].pAlias, CDependent::kInput);
}
