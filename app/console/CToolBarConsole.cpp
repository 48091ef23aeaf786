/*
 * Keeps one readout string and shows it in a field at the left of the console's tool bar.
 * FormatControllerLabel and SetFieldText write the string and pass it on through ShowReadout,
 * which needs the field that PlaceFields makes. PlaceFields belongs after LoadButtons, since it
 * inserts its separators before the loaded buttons. PlaceControls then lays the label and field
 * over those separators.
 */
#include "CToolBarConsole.h"

#include <cstring>

#include "CBaseApp.h"
#include "CBaseConsoleView.h"
#include "CInstrument.h"
#include "CNameList.h"
#include "ConsoleRes.h"
#include "TarvelinRes.h"
#include "AfxRes.h"
#include "win32/Resources.h"

// A controller named "1-Modulation wheel" gives "Modulation" at the blank and then "Modulatio" at
// 9 characters. Without an instrument, a name list or a dash, controller 93 gives "CC#93".
CString CToolBarConsole::ControllerLabel(int nController, int nPort, int nChannel) {
  CInstrument* inst = SeqGetInstrument(nPort, nChannel);
  CNameList* names = inst ? inst->GetControllerNames() : nullptr;
  const char* name = names && names->HasName(nController) ? names->GetName(nController) : nullptr;
  const char* dash = name ? std::strchr(name, '-') : nullptr;
  CString label;
  if (!dash) {
    label.Format("CC#%d", nController);
    return label;
  }
  label = dash + 1;
  const int blank = label.Find(' ');
  if (blank >= 0) label = label.Left(blank);
  if (label.GetLength() > 9) label = label.Left(9);
  return label;
}

void CToolBarConsole::FormatControllerLabel(int nValue, int nController, int nPort, int nChannel) {
  m_strReadout.Format("%s=%d", (LPCSTR)ControllerLabel(nController, nPort, nChannel), nValue);
  ShowReadout();
}

void CToolBarConsole::SetFieldText(float gain) {
  CBaseConsoleView::GainToDbText(m_strReadout, gain);
  ShowReadout();
}

BOOL CToolBarConsole::LoadButtons(UINT nId, CString (*pCaption)(UINT)) {
  const ResToolBar* tb = AfxFindToolBarResource(nId);
  if (!tb) return FALSE;
  SetSizes(CSize(tb->cxButton + 15, tb->cyButton + 7), CSize(tb->cxButton, 0));
  if (!SetButtons(tb->pIds, tb->nIds)) return FALSE;
  // Entries with id 0 are passed over and get no caption.
  for (int i = 0; i < tb->nIds; ++i)
    if (tb->pIds[i] && pCaption) SetButtonText(i, pCaption(tb->pIds[i]));
  return TRUE;
}

namespace {
// Ids of the two separators, by which PlaceControls finds the places of the label and the field.
constexpr UINT kLabelSeparator = 0xE7F0, kFieldSeparator = 0xE7F1;
}  // namespace

// Before the field exists the text just waits in m_strReadout, and PlaceFields shows it later. An
// unchanged text is not set again, which spares a repaint.
void CToolBarConsole::ShowReadout() {
  if (m_pField && m_pField->m_hWnd) {
    CString shown;
    m_pField->GetWindowText(shown);
    if (shown != m_strReadout) m_pField->SetWindowText(m_strReadout);
  }
}

BOOL CToolBarConsole::PlaceFields() {
  if (!m_hWnd) return FALSE;
  const CString label = AfxLoadResString(IDS_CONSOLE_VALUE_LABEL).c_str();
  CClientDC dc(this);
  // The width has to be measured in the font the label will use; the old font goes back before the
  // DC is destroyed.
  CFont* old = dc.SelectObject(&g_fontNormal);
  const int labelWidth = dc.GetTextExtent(label).cx + 4;
  dc.SelectObject(old);
  const int fieldWidth = 15 * (g_nAveCharWidth > 0 ? g_nAveCharWidth : 6);
  if (!InsertSeparator(0, labelWidth, kLabelSeparator) || !InsertSeparator(1, fieldWidth, kFieldSeparator))
    return FALSE;
  // These indexes count the two separators just inserted, so they are entries 4 and 6 of the
  // loaded buttons.
  for (int index : {6, 8})
    if (index < GetCount() && !(GetButtonStyle(index) & TBBS_SEPARATOR))
      SetButtonStyle(index, (GetButtonStyle(index) & ~TBBS_BUTTON) | TBBS_CHECKBOX);
  // The member takes over the control after its window exists; if creation fails, the local
  // pointer frees the object.
  auto labelWnd = std::make_unique<CStatic>();
  if (!labelWnd->Create(label, WS_CHILD | WS_VISIBLE | SS_RIGHT, CRect(0, 0, labelWidth, 16), this)) return FALSE;
  labelWnd->SendMessage(WM_SETFONT, (WPARAM)g_fontNormal.m_hObject, FALSE);
  m_pLabel = std::move(labelWnd);
  auto field = std::make_unique<CFakeEdit>();
  if (!field->CreateEx(WS_EX_CLIENTEDGE, "0", WS_CHILD | WS_VISIBLE | 1 /* ES_CENTER */, CRect(0, 0, fieldWidth, 16),
                       this, IDC_CONSOLE_VALUE_FIELD))
    return FALSE;
  field->SendMessage(WM_SETFONT, (WPARAM)g_fontNormal.m_hObject, FALSE);
  m_pField = std::move(field);
  if (!m_brushBlack.m_hObject) m_brushBlack.CreateSolidBrush(RGB(0, 0, 0));
  if (m_toolTip.Create(this)) m_toolTip.AddTool(m_pField.get(), IDS_CONSOLE_VALUE_TIP);
  if (!m_strReadout.IsEmpty()) ShowReadout();
  PlaceControls();
  return TRUE;
}

void CToolBarConsole::PlaceControls() {
  for (const Button& b : m_buttons) {
    CWnd* w = b.id == kLabelSeparator ? m_pLabel.get() : b.id == kFieldSeparator ? m_pField.get() : nullptr;
    if (!w || !w->m_hWnd || !(b.style & TBBS_SEPARATOR)) continue;
    CRect r = b.rect;
    r.DeflateRect(1, 2);
    if (b.id == kLabelSeparator) {
      // The label's text sits on the field's middle line.
      const int h = g_nLineHeight > 0 ? g_nLineHeight : 14;
      r.top = r.CenterPoint().y - h / 2;
      r.bottom = r.top + h;
    }
    // The window is moved only if its place differs, compared in the bar's client coordinates as
    // b.rect is.
    CRect now;
    w->GetWindowRect(&now);
    ScreenToClient(&now);
    if (now != r) w->MoveWindow(&r, FALSE);
  }
}

void CToolBarConsole::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  // The base class runs first because its update may enable the button again.
  CToolBar::OnUpdateCmdUI(target, disableIfNoHandler);
  const int faderly = CommandToIndex(ID_VIEW_FADERLY);
  if (faderly >= 0 && !(GetButtonStyle(faderly) & TBBS_DISABLED))
    SetButtonStyle(faderly, GetButtonStyle(faderly) | TBBS_DISABLED);
}

BOOL CToolBarConsole::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CTLCOLOREDIT && m_pField && (HWND)l == m_pField->m_hWnd) {
    CDC* dc = CDC::FromHandle((HDC)w);
    // A COLORREF is 0x00BBGGRR, so this is full blue and green: cyan. The returned brush has to
    // outlive the message, hence a member.
    dc->SetTextColor(0xFFFF00);
    dc->SetBkColor(RGB(0, 0, 0));
    *result = (LRESULT)m_brushBlack.m_hObject;
    return TRUE;
  }
  return CToolBar::OnWndMsg(msg, w, l, result);
}
