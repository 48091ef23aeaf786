// The scale markings of a fader: a caption over the scale, and for each
// marking a label, a value in the control's units and flags (0 and 2 an ordinary label, 1 a label in the symbol font, any
// other value a tick only). The controls only read them.
#pragma once

#include <vector>

#include "CString.h"

class CMarkings {
 public:
  struct CMarking {
    CString strLabel;
    float fValue = 0.0f;
    int nFlags = 0;
  };
  virtual ~CMarkings() = default;

  void SetMarkingCount(int n) { m_markings.resize((size_t)(n < 0 ? 0 : n)); }
  // Out-of-range indexes are ignored.
  void SetMarking(int i, LPCSTR pszLabel, float fValue, int nFlags);
  const CMarking* GetMarking(int i) const;
  int GetMarkingCount() const { return (int)m_markings.size(); }
  void SetMarkingsCaption(LPCSTR pszCaption) { m_strCaption = pszCaption ? pszCaption : ""; }
  const CString& GetMarkingsCaption() const { return m_strCaption; }

 protected:
  CString m_strCaption;
  std::vector<CMarking> m_markings;
};
