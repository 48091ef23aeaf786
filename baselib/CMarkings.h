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

  void SetMarkingCount(int n) {
    m_markings.resize((size_t)(n < 0 ? 0 : n));
    ++m_nMarkingsSerial;
  }
  // Out-of-range indexes are ignored.
  void SetMarking(int i, LPCSTR pszLabel, float fValue, int nFlags);
  const CMarking* GetMarking(int i) const;
  int GetMarkingCount() const { return (int)m_markings.size(); }
  void SetMarkingsCaption(LPCSTR pszCaption) {
    m_strCaption = pszCaption ? pszCaption : "";
    ++m_nMarkingsSerial;
  }
  const CString& GetMarkingsCaption() const { return m_strCaption; }
  // Renewed by every change of the caption or the markings: a control that
  // keeps a picture of its scale redraws it when this moved.
  unsigned GetMarkingsSerial() const { return m_nMarkingsSerial; }

 protected:
  CString m_strCaption;
  std::vector<CMarking> m_markings;
  unsigned m_nMarkingsSerial = 0;
};
