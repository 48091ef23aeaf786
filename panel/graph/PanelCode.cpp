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

// The codes in the order of the evaluation's cases; kOpSkip for any other.
enum EOp {
  kOpNumber, kOpAlias, kOpNegate, kOpNot, kOpComplement, kOpChoose, kOpAdd, kOpSub, kOpMul, kOpDiv, kOpMod,
  kOpLess, kOpGreater, kOpLessEqual, kOpGreaterEqual, kOpEqual, kOpNotEqual, kOpBitAnd, kOpBitXor, kOpBitOr,
  kOpAnd, kOpOr, kOpShiftLeft, kOpShiftRight, kOpSkip
};
const int kOpCodes[kOpSkip] = {kTokNumber, kTokIdentifier, kTokNegate, '!', '~', '?', '+', '-', '*', '/', '%',
                               '<', '>', kTokLessEqual, kTokGreaterEqual, kTokEqual, kTokNotEqual, '&', '^', '|',
                               kTokAnd, kTokOr, kTokShiftLeft, kTokShiftRight};

// Every binary operator, as its dense code and its token: one case each in
// both runs of the machine.
#define FM_PANEL_BINARIES(X)                                                                        \
  X(kOpAdd, '+') X(kOpSub, '-') X(kOpMul, '*') X(kOpDiv, '/') X(kOpMod, '%') X(kOpLess, '<')         \
  X(kOpGreater, '>') X(kOpLessEqual, kTokLessEqual) X(kOpGreaterEqual, kTokGreaterEqual)             \
  X(kOpEqual, kTokEqual) X(kOpNotEqual, kTokNotEqual) X(kOpBitAnd, '&') X(kOpBitXor, '^')           \
  X(kOpBitOr, '|') X(kOpAnd, kTokAnd) X(kOpOr, kTokOr) X(kOpShiftLeft, kTokShiftLeft)               \
  X(kOpShiftRight, kTokShiftRight)

void SetCode(PanelCodeItem& item, int code) {
  item.nCode = code;
  item.nOp = kOpSkip;
  for (int i = 0; i < kOpSkip; ++i)
    if (kOpCodes[i] == code) item.nOp = i;
}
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
  SetCode(item, code);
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
  auto* code = new (std::nothrow) PanelCode(nullptr, n, n > 1);
  if (!code) return nullptr;
  PanelCodeItem* items = n > 1 ? new (std::nothrow) PanelCodeItem[n] : &code->m_one;
  if (!items) {
    delete code;
    return nullptr;
  }
  code->m_pItems = items;
  code->m_pPanel = s.m_pPanel;
  // The references move with the items.
  for (int i = 0; i < n; ++i) items[i] = s.m_pItems[i];
  code->m_nCount = n;
  s.m_nCount = 0;
  s.m_bOverflowed = false;
  code->FoldConstants();
  code->CheckSound();
  return code;
}

PanelCode* PanelCode::MakeNumber(CPanel* panel, int value) {
  auto* code = new (std::nothrow) PanelCode(nullptr, 1, false);
  if (!code) return nullptr;
  code->m_pPanel = panel;
  code->m_one.nCode = kTokNumber;
  code->m_one.nOp = kOpNumber;
  code->m_one.nValue = value;
  code->m_pItems = &code->m_one;
  code->m_nCount = 1;
  code->m_bSound = true;
  return code;
}

BOOL PanelCode::Evaluate(int* value, int first, int end) const {
  if (end < 0 || end > m_nCount) end = m_nCount;
  int depth = 0;
  int* const st = g_stack;
  for (int i = first < 0 ? 0 : first; i < end; ++i) {
    if (depth == kStackValues) return FALSE;
    const PanelCodeItem& item = m_pItems[i];
    switch (item.nOp) {
      case kOpNumber:
        st[depth++] = item.nValue;
        break;
      case kOpAlias:
        st[depth++] = item.pAlias ? item.pAlias->GetValue() : 0;
        break;
#define FM_PANEL_UNARY(op, code)                                   \
  case op:                                                         \
    if (depth >= 1) st[depth - 1] = PanelApplyUnary(code, st[depth - 1]); \
    break;
      FM_PANEL_UNARY(kOpNegate, kTokNegate)
      FM_PANEL_UNARY(kOpNot, '!')
      FM_PANEL_UNARY(kOpComplement, '~')
#undef FM_PANEL_UNARY
      case kOpChoose:
        if (depth >= 3) {
          st[depth - 3] = st[depth - 3] ? st[depth - 2] : st[depth - 1];
          depth -= 2;
        }
        break;
#define FM_PANEL_BINARY(op, code)                                  \
  case op:                                                         \
    if (depth >= 2) {                                              \
      st[depth - 2] = Apply(code, st[depth - 2], st[depth - 1]);   \
      --depth;                                                     \
    }                                                              \
    break;
      FM_PANEL_BINARIES(FM_PANEL_BINARY)
#undef FM_PANEL_BINARY
      default:
        // No other code is emitted; one that is, is skipped.
        break;
    }
  }
  if (depth != 1) return FALSE;
  *value = st[0];
  return TRUE;
}

void PanelCode::CheckSound() {
  int depth = 0;
  m_bSound = false;
  for (int i = 0; i < m_nCount; ++i) {
    // As the checked run: an item met with a full stack fails.
    if (depth == kStackValues) return;
    int op = m_pItems[i].nOp;
    if (op == kOpNumber || op == kOpAlias) {
      ++depth;
    } else if (op == kOpNegate || op == kOpNot || op == kOpComplement) {
      if (depth < 1) return;
    } else if (op == kOpChoose) {
      if (depth < 3) return;
      depth -= 2;
    } else if (op != kOpSkip) {
      if (depth < 2) return;
      --depth;
    }
  }
  m_bSound = depth == 1;
}

BOOL PanelCode::RunSound(int* value) const {
  int* st = g_stack;
  int* top = st - 1;  // the last value pushed
  for (const PanelCodeItem *item = m_pItems, *end = m_pItems + m_nCount; item < end; ++item) {
    switch (item->nOp) {
      case kOpNumber: *++top = item->nValue; break;
      case kOpAlias: *++top = item->pAlias ? item->pAlias->GetValue() : 0; break;
      case kOpNegate: *top = PanelApplyUnary(kTokNegate, *top); break;
      case kOpNot: *top = !*top; break;
      case kOpComplement: *top = ~*top; break;
      case kOpChoose:
        top -= 2;
        *top = *top ? top[1] : top[2];
        break;
#define FM_PANEL_BINARY(op, code)     \
  case op:                            \
    --top;                            \
    *top = Apply(code, *top, top[1]); \
    break;
      FM_PANEL_BINARIES(FM_PANEL_BINARY)
#undef FM_PANEL_BINARY
      default:
        break;
    }
  }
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
        SetCode(it[0], '-');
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
#undef FM_PANEL_BINARIES
