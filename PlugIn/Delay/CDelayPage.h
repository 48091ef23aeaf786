// The page of the delay effects ("Settings", dialog 129): six sliders, each
// with an edit beside it, over the effect's parameters. Slider positions are
// the value x 100; the gains show as whole percent, the times and the rate
// with two decimals. Changes take effect at once; Deactivate puts back what
// was not applied.
#pragma once

#include "CDelay.h"

class CDelayPage final : public IPlugInPropPage {
 public:
  CDelayPage() = default;
  ~CDelayPage();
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

  // "12.345" -> 1234 (the integer part x 100 plus the first two decimals; a
  // single decimal counts as tens); -1 for text that is no such number.
  static int ParseHundredths(const char* text);

 private:
  enum Param { kDry, kWet, kFB, kDelay, kRate, kDepth, kParams };
  struct Control {
    int slider, edit;
    bool percent;   // whole percent ("%d") rather than two decimals
  };
  static const Control kControls[kParams];

  HRESULT GetValue(int p, double* v);
  HRESULT PutValue(int p, double v);
  // The edit's text as a slider position; -1 when it is invalid or out of range.
  int ReadEdit(int p);
  void ShowPosition(int p, int pos);
  void Snapshot();
  int MinPos(int p);
  int MaxPos(int p);

  int m_refs = 0;
  IDelayParams* m_pParams = nullptr;
  IPlugInPageSite* m_pSink = nullptr;
  HWND m_hWnd = nullptr;
  bool m_bActive = false;
  bool m_bFilling = false;
  double m_snapshot[kParams] = {};
};
