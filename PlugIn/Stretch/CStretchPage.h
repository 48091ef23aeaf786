// What the two Stretch pages share: the page object's counting, the
// plug-in's parameters it holds, the change sink, its dialog window and
// the field texts in hundredths. Both apply what they show when they are
// left (Deactivate applies).
#pragma once

#include <string>

#include "CStretch.h"
#include "afx/CWnd.h"

class CStretchPage : public IPlugInPropPage {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override;

  BOOL SetObject(IUnknown* plugIn) override;
  BOOL ReleaseObject() override;
  BOOL Deactivate() override { return Apply(); }
  BOOL SetChangeSink(IPlugInPageSite* sink) override {
    m_pSink = sink;
    return TRUE;
  }

  // "12.3" -> 1230: a number with up to two decimals (one decimal counts as
  // tenths), a leading minus only when allowed; false for anything else.
  static bool ReadHundredths(const char* text, bool minus, long* out);
  // Hundredths as "%d.%02d", "-0.50" for values between -1 and 0.
  static std::string ShowHundredths(long h);

 protected:
  CStretchPage() = default;
  virtual ~CStretchPage();

  CWnd* Item(int id) const;
  std::string Text(int id) const;
  void SetText(int id, const std::string& text);
  // The field's value in hundredths within lo ... hi, or false.
  bool ReadField(int id, bool minus, long lo, long hi, long* out) const;
  // A beep, the focus to the field and its text selected.
  void Refuse(int id);
  void Dirty() {
    if (m_pSink) m_pSink->SetDirty();
  }
  // Every parameter, as the page found it last.
  void Snapshot();

  int m_refs = 0;
  IStretchParams* m_pParams = nullptr;
  IPlugInPageSite* m_pSink = nullptr;
  HWND m_hWnd = nullptr;
  bool m_bFilling = false;   // the page writes its own controls
  StretchState m_snapshot;
};
