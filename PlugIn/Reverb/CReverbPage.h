// The reverb's page ("Settings", dialog 129): decay, dry and wet sliders
// with their edits, the high-pass and low-pass switches with their corners,
// and the early-reflection choice. Values take effect as they are made;
// Deactivate puts back what was not applied.
#pragma once

#include "CReverbEffect.h"

class CReverbPage final : public IPlugInPropPage {
 public:
  CReverbPage() = default;
  ~CReverbPage();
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

  // "12.3" -> 1230: hundredths of a decimal number (further digits are
  // dropped); -1 for text that is no such number.
  static int ReadHundredths(const char* text);

 private:
  // The edited values, each with its edit, slider (0 for none), range in
  // positions (the value x 100: decay and corners in hundredths, the mixes
  // in whole percent) and whether it shows whole numbers.
  enum Value { kDecay, kDry, kWet, kHigh, kLow, kValues };
  struct Control {
    int edit, slider, min, max;
    bool whole;
  };
  static const Control kControls[kValues];

  HRESULT GetValue(int v, double* out);
  HRESULT PutValue(int v, double value);
  void PutFromPage(int v, double value);
  // The edit's value as a position, -1 when invalid.
  int ReadEdit(int v);
  void ShowValue(int v, int hundredths);
  void ShowFilter(int v);
  void Snapshot();

  int m_refs = 0;
  IReverbParams* m_pParams = nullptr;
  IPlugInPageSite* m_pSink = nullptr;
  HWND m_hWnd = nullptr;
  bool m_bFilling = false;
  double m_snapshot[kValues + 1] = {};   // and the echo type
};
