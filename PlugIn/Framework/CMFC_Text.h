// The label of the framework pages: black text on what lies under it, the
// letter after the first "&" underlined and the ampersand not shown.
#pragma once

#include "afx/CWnd.h"

class CMFC_Text : public CWnd {
 public:
  // height: the dialog font's height, as its LOGFONT gives it.
  explicit CMFC_Text(int height);
  void SetCaption(const char* text);
  const CString& GetCaption() const { return m_strCaption; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

 private:
  CFont m_font, m_underlined;
  CString m_strCaption = "Title";
};
