// The large transport bar: a floating dialog bar with big bitmap buttons
// for Rewind, Stop, Play, Go to End, Record and Reset, Now as
// measure:beat:tick and as SMPTE (edited in place), a slider over the
// song's measures and a picture of the meter and key in force at Now.
#pragma once

#include <memory>

#include "CChkBit.h"
#include "CDialogBar.h"
#include "CFakeEdit.h"
#include "CMeterKeyMap.h"
#include "COurToolTipCtrl.h"

class CSeq;

class CTransportBar : public CDialogBar {
public:
  CTransportBar();
  ~CTransportBar() override;

  // The bar from its template with its fields, buttons, slider and tips;
  // FALSE when the bar or the tool-tip control cannot be made.
  BOOL Create(CWnd* pParent, UINT nStyle, UINT nId);
  // The idle Now display: both fields and the slider (limited to its top).
  void ShowNowTime(LONG nNow, CSeq* pSeq);
  // Edits field 1502 or 1503 in place and sets Now from it.
  void EditNow(UINT nFieldId);

  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

  CFakeEdit m_editMbt, m_editSmpte;
  std::unique_ptr<CChkBit> m_buttons[6];
  CSliderCtrl m_slider;
  int m_nSliderMax = 0;
  COurToolTipCtrl m_toolTip;

  // The meter/key entry last drawn (for the whole program), how often the
  // picture was asked to be drawn again and how often it was drawn.
  static CMeterEntry s_drawn;
  static BOOL s_bDrawn;
  int m_nMeterKeyRedraws = 0;
  int m_nMeterKeyDraws = 0;

private:
  // A template control replaced by one of the bar's own at its place.
  CRect TakePlace(UINT nId);
  CBrush m_brushBlack;   // behind the fields
  void DrawMeterKey(LPDRAWITEMSTRUCT dis);
};
