// Compiled panel expressions: postfix items (the token codes of
// PanelLexer.h: numbers, aliases and operators, the conditional as one '?'
// after its three operands), folded at compile time and run on a shared
// stack of 256 values. Parsing and running allocate nothing: the parser
// emits into one shared scratch code of 1024 items, and a compiled text
// gets an exactly sized copy.
#pragma once

#include "CVariable.h"
#include "PanelPool.h"
#include "win32/Win32Types.h"

class CDependent;
class CPanel;
struct PanelToken;

struct PanelCodeItem {
  int nCode = 0;
  int nValue = 0;                // a number's value
  CVariable* pAlias = nullptr;   // an identifier's alias; the item holds a reference
  // The code as the evaluation dispatches on it: dense, one case each.
  int nOp = 0;
};

class PanelCode {
 public:
  static constexpr int kScratchItems = 1024;
  static constexpr int kStackValues = 256;

  PanelCode() = default;
  ~PanelCode();
  PanelCode(const PanelCode&) = delete;
  PanelCode& operator=(const PanelCode&) = delete;
  // Compiled codes come from the panel pool, as the nodes that hold them.
  static void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return panelpool::TryAllocate(bytes); }
  static void operator delete(void* p, size_t bytes) noexcept { panelpool::Free(p, bytes); }

  // The code the parser emits into; Reset empties it for a panel's text.
  static PanelCode& Scratch();
  static void Reset(CPanel* panel);
  // The parser's item for a row that emits: a number takes the token's
  // value, an identifier its panel's alias of that name (made when new).
  // An item that finds the scratch full or no alias is not stored and the
  // scratch is marked overflowed.
  static void Emit(int code, const PanelToken& token);
  BOOL IsOverflowed() const { return m_bOverflowed; }
  // A new code with the scratch's items, folded; the scratch is left
  // empty. Null when it cannot be had (the scratch keeps its items then).
  static PanelCode* Detach();
  // A new code of one number, as the scratch would give for it; null when
  // it cannot be had.
  static PanelCode* MakeNumber(CPanel* panel, int value);

  // Releases every alias and empties the code.
  void Clear();
  // The value of the whole code (through the single-alias shortcut when it
  // has one); FALSE when it does not come to exactly one value.
  BOOL Run(int* value) const {
    if (m_pSingleAlias) {
      *value = m_pSingleAlias->GetValue();
      return TRUE;
    }
    // A constant (most parameters are) is its one number.
    if (m_nCount == 1 && m_pItems[0].nCode == 266) {
      *value = m_pItems[0].nValue;
      return TRUE;
    }
    return m_bSound ? RunSound(value) : Evaluate(value, 0, -1);
  }
  // Runs the items first..end-1 (end -1: to the last); the output is left
  // as it was on failure.
  BOOL Evaluate(int* value, int first = 0, int end = -1) const;
  void FoldConstants();
  BOOL IsConstant() const { return m_nCount == 1 && m_pItems[0].nCode == 266; }
  // Makes every alias the code reads an input of owner.
  void LinkInputs(CDependent* owner) const;

  int GetCount() const { return m_nCount; }
  const PanelCodeItem& GetItem(int i) const { return m_pItems[i]; }
  CVariable* GetSingleAlias() const { return m_pSingleAlias; }
  void SetSingleAlias(CVariable* alias) { m_pSingleAlias = alias; }

 private:
  PanelCode(PanelCodeItem* items, int capacity, bool owned)
      : m_pItems(items), m_nCapacity(capacity), m_bOwnsItems(owned) {}
  void RemoveItems(int at, int count);

  CPanel* m_pPanel = nullptr;
  PanelCodeItem* m_pItems = nullptr;
  int m_nCapacity = 0;
  int m_nCount = 0;
  CVariable* m_pSingleAlias = nullptr;
  bool m_bOwnsItems = true;
  // Set when every operator finds its operands and at most kStackValues
  // are pending (worked out when detached): the whole code then runs
  // without its checks.
  bool m_bSound = false;
  void CheckSound();
  BOOL RunSound(int* value) const;
  bool m_bOverflowed = false;
  // A code of one item (most are) keeps it here.
  PanelCodeItem m_one;
};

// The arithmetic of the language on 32-bit values, defined for every
// operand: sums and products wrap, a divisor of 0 gives 2147483647, the
// most negative value divided by -1 is itself (remainder 0), shift counts
// are taken mod 32.
int PanelApply(int code, int a, int b);
int PanelApplyUnary(int code, int a);

// The scratch and the stack as at the program's start (the graph's reset
// hook); the scratch's references are released.
void ResetPanelCode();
