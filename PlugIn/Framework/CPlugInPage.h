// The glue that turns a framework library's dialog (template 129 of the
// library) into the plug-in contract's own-window page
// (IPlugInPropPageMFC). The page talks to its plug-in only through the
// library's parameter interface (and, where the library has presets,
// IStaticFilterPreset); it keeps no values across activations.
//
// Every method makes the library's module the resource module for its
// duration. A page is made with a count of 0 by its factory and deletes
// itself on its last Release.
//
// A library's page derives from CPlugInPage and fills in the hooks: what it
// reads when attached, the controls it makes and lays out on activation,
// what it writes to the plug-in, how it refreshes.
#pragma once

#include "ITarvelinPlugIn.h"
#include "afx/CDialog.h"

class CPlugInPage : public CDialog, public IPlugInPropPageMFC {
 public:
  static constexpr UINT kDialogId = 129;
  // params the library's parameter interface; presets whether the page
  // also asks for the plug-in's presets.
  CPlugInPage(const IID& params, bool presets);
  ~CPlugInPage() override;

  // IUnknown
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override;

  // IPlugInPropPage
  BOOL SetObject(IUnknown* plugIn) override;
  BOOL ReleaseObject() override;
  BOOL DialogProc(HWND, UINT, WPARAM, LPARAM) override { return FALSE; }
  BOOL Activate() override;
  BOOL Deactivate() override;
  BOOL Show(int showCommand) override;
  BOOL Apply() override;
  BOOL Update() override;
  BOOL SetChangeSink(IPlugInPageSite* sink) override {
    m_pSink = sink;
    return TRUE;
  }
  // IPlugInPropPageMFC
  HWND Create(HWND parent) override;
  BOOL Destroy() override;

  bool IsActivated() const { return m_bActivated; }
  bool WasDeactivated() const { return m_bDeactivated; }
  bool HasWritten() const { return m_bWritten; }

 protected:
  // The hooks (the page's library state is current in each).
  // After SetObject took the parameters: read every value into the page.
  virtual void ReadParams() {}
  // Activation: make the controls, show the plug-in's values, lay out.
  virtual void CreateControls() {}
  virtual void DestroyControls() {}
  // Write the controls' values to the plug-in; Apply and (where the page
  // writes on leaving) Deactivate call it.
  virtual void WriteParams() {}
  // Refresh from the plug-in; Show also moves the focus.
  virtual void Refresh() {}
  virtual void FocusFirst() {}
  // Whether Deactivate and Apply write (the reverb's page does; pages that
  // write on every change do not).
  virtual bool WritesOnLeave() const { return true; }

  IDispatch* m_pParams = nullptr;           // the library's interface, owned
  IStaticFilterPreset* m_pPresets = nullptr;   // owned; null without presets
  int m_nPresets = 0;
  IPlugInPageSite* m_pSink = nullptr;
  bool m_bFilling = false;   // the page writes its own controls: no reactions

 private:
  const IID& m_iidParams;
  bool m_bWantsPresets;
  int m_refs = 0;
  bool m_bActivated = false, m_bDeactivated = false, m_bWritten = false;
};
