// The base of the program's property pages: bound values as in CGenDialog,
// and the bound values persisted through IPersistStream, one VARIANT each in
// binding order, with no header.
#pragma once

#include "CPropertyBinder.h"
#include "CWArray.h"
#include "com/Unknwn.h"

class CDialogPainter;

class CGenPropertyPage : public CPropertyPage, public IPersistStream {
public:
  CGenPropertyPage() = default;
  CGenPropertyPage(UINT templateId, UINT captionId = 0) : CPropertyPage(templateId, captionId) {}
  // The painter goes with the object, also when the window outlives the
  // class's own destruction handling.
  ~CGenPropertyPage() override;

  // Also persisted; with the id -1 only persisted.
  BOOL BindProperty(int controlId, CProperty* value);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnOK() override { CPropertyPage::OnOK(); }
  void OnCancel() override;
  void OnReset() override { DiscardEdits(); }
  BOOL OnApply() override { return UpdateData(TRUE); }
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void DiscardEdits() { m_binder.DiscardEdits(); }

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override { return (ULONG)++m_nRef; }
  STDMETHOD_(ULONG, Release)() override { return (ULONG)--m_nRef; }   // never deletes: the page's owner does
  STDMETHOD(GetClassID)(CLSID*) override { return E_FAIL; }
  STDMETHOD(IsDirty)() override { return S_OK; }
  STDMETHOD(Load)(IStream* stream) override;
  STDMETHOD(Save)(IStream* stream, BOOL clearDirty) override;
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) override;

  CDialogPainter* m_pPainter = nullptr;
  CPropertyBinder m_binder;
  LONG m_nRef = 0;
  CWArray<CProperty*> m_persisted;
};
