// The equaliser's page ("Settings", dialog 129): two identical groups, one
// per band, of an "Active" check box, a type combo box and four edits (F1,
// F2, gain, cut). A control's change is put at once; Deactivate puts back
// what was not applied.
#pragma once

#include "CTwinband.h"

class CTwinbandPage final : public IPlugInPropPage {
 public:
  CTwinbandPage() = default;
  ~CTwinbandPage();
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override;

  BOOL SetObject(IUnknown* plugIn) override;
  BOOL ReleaseObject() override;
  BOOL DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL Activate() override;
  BOOL Deactivate() override;
  BOOL Show(int showCommand) override;
  BOOL Apply() override;
  BOOL Update() override;
  BOOL SetChangeSink(IPlugInPageSite* sink) override {
    m_pSink = sink;
    return TRUE;
  }

 private:
  // The six values of a band, in the order of the state's fields per band.
  enum Field { kEnable, kType, kLo, kHi, kGain, kCut, kFields };
  HRESULT Get(int band, int field, int* v);
  HRESULT Put(int band, int field, int v);
  // Puts and tells the change sink when the value changed.
  void PutFromPage(int band, int field, int v);
  void UpdateEnables(int band);
  // The edit's control id of a field (0 for the check box and combo box).
  static int EditId(int band, int field);
  void LeaveEdit(int band, int field);

  int m_refs = 0;
  ITwinbandParams* m_pParams = nullptr;
  IPlugInPageSite* m_pSink = nullptr;
  HWND m_hWnd = nullptr;
  bool m_bFilling = false;
  bool m_bRefocusing = false;
  int m_snapshot[2][kFields] = {};
};
