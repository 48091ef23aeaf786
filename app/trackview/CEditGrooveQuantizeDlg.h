// The Groove Quantize page: the groove file and its pattern ("< Clipboard >"
// first while the clipboard holds a note), the resolution as a note value
// or a tick count, the sensitivity window and what to do outside it, and
// the three strengths on vertical sliders (the top is full strength). A
// chosen pattern's saved settings fill the controls; "&..." browses for a
// groove file and "Def&ine..." saves the current source as a groove.
#pragma once

#include "AfxCtrl.h"
#include "CGenPropertyPage.h"

struct CGrooveQuantizeProps;

class CEditGrooveQuantizeDlg : public CGenPropertyPage {
 public:
  CEditGrooveQuantizeDlg(CGrooveQuantizeProps* pProps, BOOL bCanAudition);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnPaint() override;

  // What the buttons do, also for the tests.
  void Browse();
  void Define();

  // TRUE when the file box shows the clipboard entry.
  BOOL IsClipboardChosen() const;

 private:
  static int Timebase();
  void FillResolution();
  // FALSE (the resolution untouched) when the text names no length.
  BOOL ReadResolutionText(LONG* pnTicks, BOOL bWarn);
  // Stores the file and pattern chosen in the program's names.
  void StoreChoice();
  void ApplySavedSettings();
  void LoadCurrentGroove();
  void RefreshStrengths();
  void RefillLists();
  void UpdateButtons();
  CString ChosenFile() const;
  CString ChosenPattern() const;

  CGrooveQuantizeProps* m_pProps;
  BOOL m_bCanAudition;
  BOOL m_bExchanging = FALSE;
  CComboBox m_file, m_pattern, m_resolution, m_outside;
};
