/*
 * Shows Now in two time formats and on a measure slider, and moves Now from any of the three.
 * UpdateFields sets the enabled states and the slider's range, then hands over to ShowNowTime for
 * the values. Edits of the fields meet in EditNow, which passes an accepted time to SetNowFromBar.
 */
#include "CToolBarNow.h"

#include "CBaseApp.h"
#include "CMeterKeyMap.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "TarvelinRes.h"
#include "ToolBarsRes.h"

BOOL CToolBarNow::CreateControls() {
  if (!AddSeparator(0, CharWidths(25), {IDC_NOW_MBT, IDC_NOW_SMPTE})) return FALSE;
  FieldLook look;
  if (!AddField(IDC_NOW_MBT, TRUE, IDS_TIP_NOW_MBT, "", look)) return FALSE;
  if (!AddField(IDC_NOW_SMPTE, FALSE, IDS_TIP_NOW_SMPTE, "", look)) return FALSE;
  if (!AddSeparator(3, CharWidths(16), {IDC_NOW_SLIDER})) return FALSE;
  if (!m_slider.Create(WS_CHILD | WS_VISIBLE | WS_DISABLED | TBS_HORZ | TBS_NOTICKS, ControlRect(IDC_NOW_SLIDER), this,
                       IDC_NOW_SLIDER))
    return FALSE;
  m_slider.SetLineSize(1);
  m_slider.SetPageSize(1);
  AddControl(IDC_NOW_SLIDER, &m_slider, IDS_TIP_NOW_SLIDER);
  return TRUE;
}

void CToolBarNow::ShowNowTime(LONG nNow, CSeq* pSeq) {
  if (!pSeq || !m_hWnd) return;
  ShowValue(IDC_NOW_MBT, nNow, MbtText(pSeq, nNow));
  ShowValue(IDC_NOW_SMPTE, nNow, SmpteText(pSeq, nNow));
  // The slider counts measures, not ticks. A Now past the last position is held at the top:
  // measure 43 on a slider that ends at 40 shows as 40.
  int measure = pSeq->GetMeterKeyMap()->TicksToMeasure(nNow);
  const int top = m_slider.GetRangeMax();
  if (measure > top) measure = top;
  if (m_slider.GetPos() != measure) m_slider.SetPos(measure);
}

void CToolBarNow::UpdateFields(CSeq* pSeq) {
  EnableControl(IDC_NOW_MBT, pSeq != nullptr);
  EnableControl(IDC_NOW_SMPTE, pSeq != nullptr);
  EnableControl(IDC_NOW_SLIDER, pSeq && !IsPlaying());
  if (!pSeq) return;
  const int top = SliderMax(pSeq);
  // The range has to be right before ShowNowTime runs, because that method limits the position to
  // the range it finds.
  if (m_slider.GetRangeMin() != 1 || m_slider.GetRangeMax() != top) m_slider.SetRange(1, top, TRUE);
  ShowNowTime(pSeq->GetNow(), pSeq);
}

void CToolBarNow::EditNow(UINT nFieldId) {
  CSeq* seq = TransportSeq();
  if (!seq) return;
  UINT key = 0;
  // The two branches differ only in the property class, which decides how the time is written and
  // read; both work on the same tick value.
  if (nFieldId == IDC_NOW_SMPTE) {
    CPropHMSF prop(seq->GetNow());
    if (EditField(nFieldId, prop, &key)) SetNowFromBar(seq, prop.m_nValue);
  } else {
    CPropMBT prop(seq->GetNow());
    if (EditField(nFieldId, prop, &key)) SetNowFromBar(seq, prop.m_nValue);
  }
}

void CToolBarNow::OnControl(UINT nId, WORD nCode) {
  if (nCode == 0 && (nId == IDC_NOW_MBT || nId == IDC_NOW_SMPTE)) EditNow(nId);
}

void CToolBarNow::OnSlider(UINT nCode, int nPos, CWnd*) {
  if (ApplySlider(TransportSeq(), nCode, nPos)) UpdateFields(TransportSeq());
}

void CToolBarNow::OnLButtonUp(UINT flags, CPoint p) {
  // Go to Time on this bar edits the field of the program's time format in place.
  const int i = m_nPressed;
  // Counts as a click only if the button was released where it was pressed and is not disabled;
  // all else goes to the base class.
  if (i >= 0 && HitTest(p) == i && GetItemID(i) == ID_GO_TIME && !(GetButtonStyle(i) & TBBS_DISABLED)) {
    // The base class does not see this release, so the press and the mouse capture are ended here,
    // before the editor opens.
    m_nPressed = -1;
    if (GetCapture() == this) ReleaseCapture();
    Invalidate(FALSE);
    EditNow(g_bTimesAsSmpte ? IDC_NOW_SMPTE : IDC_NOW_MBT);
    return;
  }
  CFlatBar::OnLButtonUp(flags, p);
}
