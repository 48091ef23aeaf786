// The Clip Properties dialog on what the selected clips have in common:
// their name, start and length (both only when they agree), how many clips
// share the events of one clip, and the colour with its three-state
// default box: checked follows the screen colour of the clip's kind,
// unchecked keeps a colour of its own, indeterminate leaves the colours of
// several clips as they are.
#pragma once

#include "CColorSwatch.h"
#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CClipProperties;

class CClipPropsDlg : public CGenDialog {
 public:
  CClipPropsDlg(CClipProperties* pGather, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnOK() override;
  void OnCancel() override;
  // Shows the colour (or the button face while the box is indeterminate).
  void UpdateSwatch();

  // The property block, in its order.
  CPropBool m_bApplyName;
  CPropText m_name{"", 2147483647};
  CPropBool m_bApplyStart;
  CPropTime m_start{0, 0, 2147483647};
  CPropTime m_length{0, 0, 2147483647};
  CPropBool m_bApplyColor;
  COLORREF m_nColor;
  CColorSwatch m_swatch;

 private:
  void ChooseColor();
  void OnDefaultBox();
  CClipProperties* m_pGather;
  BOOL m_bInitialized = FALSE;
};
