/*
 * Shows one property in a small dialog and fits the window around it. The constructor binds the
 * property to the value field; on opening, the base class runs first, then the caption and label
 * texts are set, and the layout places label, field and buttons from left to right, each starting
 * from the edge of the one before.
 */
#include "CSinglePropDlg.h"

#include <algorithm>

#include "AfxRes.h"
#include "CBaseApp.h"
#include "CPropPlain.h"
#include "SinglePropRes.h"
#include "TransportRes.h"

CSinglePropDlg::CSinglePropDlg(CProperty* pValue, const std::string& caption, const std::string& label, UINT nHelpId,
                               CWnd* pParent)
    : CGenDialog(IDD_SINGLE_PROP, pParent), m_pValue(pValue), m_strCaption(caption), m_strLabel(label),
      m_nHelpId(nHelpId) {
  if (nHelpId) m_nIDHelp = nHelpId;
  BindProperty(IDC_SINGLE_VALUE, pValue);
}

CSinglePropDlg::CSinglePropDlg(CProperty* pValue, UINT nCaptionId, UINT nLabelId, UINT nHelpId, CWnd* pParent)
    : CSinglePropDlg(pValue, AfxLoadResString(nCaptionId), AfxLoadResString(nLabelId), nHelpId, pParent) {}

// A null value is not a CPropText either, so it gets the narrow width of 14.
int CSinglePropDlg::FieldChars(const CProperty* pValue) {
  return dynamic_cast<const CPropText*>(pValue) ? 62 : 14;
}

BOOL CSinglePropDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  SetWindowText(m_strCaption.c_str());
  SetDlgItemText(IDC_SINGLE_LABEL, m_strLabel.c_str());
  Layout();
  return TRUE;
}

void CSinglePropDlg::Layout() {
  CWnd* label = GetDlgItem(IDC_SINGLE_LABEL);
  CWnd* field = GetDlgItem(IDC_SINGLE_VALUE);
  if (!label || !field) return;
  // Widths in the screen font, whose average character is the unit.
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&g_fontNormal);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  // The shared average width is preferred when it is set, else the measured font's is used; the
  // floor of 1 keeps the widths from collapsing to zero.
  const int ave = std::max(1, g_nAveCharWidth > 0 ? g_nAveCharWidth : (int)tm.tmAveCharWidth);
  const int textWidth = dc.GetTextExtent(m_strLabel.c_str(), (int)m_strLabel.size()).cx;
  dc.SelectObject(old);
  auto placeOf = [this](CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
  };
  CRect l = placeOf(label), f = placeOf(field);
  // With the label at 10, a text 60 wide and an average of 6, the label ends at 76, a 14-character
  // field ends at 160 and the buttons start at 178.
  l.right = l.left + textWidth + ave;
  label->MoveWindow(l.left, l.top, l.Width(), l.Height());
  f.left = l.right;
  f.right = f.left + FieldChars(m_pValue) * ave;
  field->MoveWindow(f.left, f.top, f.Width(), f.Height());
  // Starts at the field's edge so that the window still covers the field when no button exists.
  int right = f.right;
  for (int id : {IDOK, IDCANCEL, IDC_SINGLE_PROP_HELP}) {
    CWnd* b = GetDlgItem(id);
    if (!b) continue;
    CRect r = placeOf(b);
    const int x = f.right + 3 * ave;
    b->MoveWindow(x, r.top, r.Width(), r.Height());
    right = std::max(right, x + r.Width());
  }
  // As wide as the buttons plus a right margin like the label's left one.
  CRect outer, client;
  GetWindowRect(&outer);
  GetClientRect(&client);
  // MoveWindow takes the outer size, so the borders are added to the width worked out in client
  // coordinates.
  const int frame = outer.Width() - client.Width();
  MoveWindow(outer.left, outer.top, right + l.left + frame, outer.Height());
  CenterWindow();
}
