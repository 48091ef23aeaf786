/*
 * Shows a label, or an alias's value formatted by that label, in a colour chosen by state.
 * SetBounds gives the whole inner area to the body, and DrawBody fits the result of ShownText into
 * it.
 */
#include "CWText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "CDC.h"
#include "CKindFactories.h"
#include "CPanelShared.h"
#include "CVariable.h"
#include "CWidget.h"
#include "PanelTextFormat.h"

CWText::CWText(CWidget* owner, CKindFactory* factory) : CWidgetCtl(owner), m_pFactory(factory) {
  SetLabelFont(CPanelShared::s_hLabelFont);
  m_clrFore = CPanelShared::s_clrText;
  m_clrBack = CPanelShared::s_clrText;
}

int CWText::GetKind() const { return kKindText; }
CWidgetCtlFactory* CWText::GetFactory() const { return m_pFactory; }

void CWText::SetBounds(int x, int y, int w, int h) {
  m_rcFrame.SetRect(x, y, x + w, y + h);
  CWidget::StackChanged();
  m_rcInner = m_rcFrame;
  if (m_bRaised) m_rcInner.DeflateRect(1, 1);
  m_rcBody = m_rcInner;
  // The value and label areas are left empty because DrawBody draws all the text itself.
  m_rcValue.SetRect(m_rcInner.left, m_rcInner.top, m_rcInner.left, m_rcInner.top);
  m_rcLabel = m_rcValue;
}

std::string CWText::ShownText() const {
  std::string label = GetLabel();
  CVariable* alias = m_pWidget ? m_pWidget->GetAliasVariable() : nullptr;
  if (!alias) return label;
  return FormatOneInteger(label.empty() ? "%d" : label, alias->GetValue());
}

void CWText::DrawBody(HDC hdc) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc || !IsVisible() || !m_pszLabel) return;
  std::string text = ShownText();
  COLORREF colour = CPanelShared::s_clrText;
  // A disabled widget keeps the plain text colour; a live one takes the back colour at its minimum
  // and the fore colour at any other value.
  if (m_bEnabled && m_pWidget) colour = m_pWidget->GetValue() == m_nMin ? m_clrBack : m_clrFore;
  int saved = dc->SaveDC();
  if (HFONT f = GetLabelFont()) dc->SelectObject(CFont::FromHandle(f));
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(colour);
  CRect r = m_rcBody;
  dc->IntersectClipRect(&r);
  // The font must be selected before measuring, since the width decides the layout: in a body 80
  // wide, text of 80 stays on one centred line and text of 81 wraps from the left.
  CSize size = dc->GetTextExtent(text.c_str(), (int)text.size());
  UINT format = size.cx > r.Width() ? DT_LEFT | DT_TOP | DT_WORDBREAK : DT_CENTER | DT_TOP | DT_SINGLELINE;
  dc->DrawText(text.c_str(), (int)text.size(), &r, format);
  dc->RestoreDC(saved);
}

void CWText::DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) {
  if (CDC* dc = CDC::FromHandle(hdc))
    dc->Rectangle(m_rcFrame.left + dx, m_rcFrame.top + dy, m_rcFrame.right + dx + dw, m_rcFrame.bottom + dy + dh);
}
