/*
 * Builds the large transport bar from a dialog template and keeps it in step with the song. Create
 * replaces most of the template's controls with its own buttons, slider and time fields, each at
 * the place of the control it replaces; the meter and key control stays and is drawn here.
 * OnUpdateCmdUI refreshes the states, the slider's range, the times and the meter picture. User
 * input arrives in OnWndMsg, which sends it to EditNow, to the slider code or to the main window.
 */
#include "CTransportBar.h"

#include <cstring>

#include "CBaseApp.h"
#include "CFieldToolBar.h"
#include "CMainFrame.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "CStaffPainter.h"
#include "CTarvelinApp.h"
#include "SongCmdRes.h"
#include "TarvelinRes.h"
#include "ToolBarsRes.h"
#include "TransportRes.h"

namespace {
struct ButtonRow {
  UINT nCommand;
  UINT nBitmap;
  BOOL bCheck;   // shows a state (Play, Record), else a push button
  BOOL bBlink;
  LPCSTR pszTip;
};
const ButtonRow kButtons[6] = {
    {ID_TRANSPORT_STOP, IDB_TBAR_STOP, FALSE, FALSE, "Stop [Spacebar]"},
    {ID_TRANSPORT_PLAY, IDB_TBAR_PLAY, TRUE, FALSE, "Play [Spacebar]"},
    {ID_TRANSPORT_RECORD, IDB_TBAR_RECORD, TRUE, TRUE, "Record [R]"},
    {ID_TRANSPORT_PANIC, IDB_TBAR_RESET, FALSE, FALSE, "Reset"},
    {ID_TRANSPORT_REWIND, IDB_TBAR_REWIND, FALSE, FALSE, "Rewind [W]"},
    {ID_GO_END, IDB_TBAR_END, FALSE, FALSE, "Go to End"},
};

// The measure is compared too, so reaching another entry with the same meter and key still counts
// as a change.
BOOL SameMeterKey(const CMeterEntry& a, const CMeterEntry& b) {
  return a.nMeasure == b.nMeasure && a.nBeats == b.nBeats && a.nBeatExp == b.nBeatExp && a.nKey == b.nKey;
}
}  // namespace

// Holds the entry the picture was last invalidated for; it has a meaning only once s_bDrawn is
// TRUE.
CMeterEntry CTransportBar::s_drawn{};
BOOL CTransportBar::s_bDrawn = FALSE;

CTransportBar::CTransportBar() { m_brushBlack.CreateSolidBrush(RGB(0, 0, 0)); }

CTransportBar::~CTransportBar() {
  // The child windows are destroyed here because the members that own them are gone by the time
  // the base class's destructor runs.
  for (auto& b : m_buttons)
    if (b && b->m_hWnd) b->DestroyWindow();
  if (m_editMbt.m_hWnd) m_editMbt.DestroyWindow();
  if (m_editSmpte.m_hWnd) m_editSmpte.DestroyWindow();
}

// Takes the rectangle of a template control in the bar's client coordinates and destroys the
// control, which frees its place and its ID for the replacement.
CRect CTransportBar::TakePlace(UINT nId) {
  CRect r;
  CWnd* w = GetDlgItem((int)nId);
  if (!w) return r;
  w->GetWindowRect(&r);
  ScreenToClient(&r);
  w->DestroyWindow();
  return r;
}

BOOL CTransportBar::Create(CWnd* pParent, UINT nStyle, UINT nId) {
  if (!CDialogBar::Create(pParent, IDD_TRANSPORTBAR, nStyle, nId)) return FALSE;
  if (!m_toolTip.Create(this)) return FALSE;
  SetWindowText(AfxLoadResString(IDS_BAR_TRANSPORT).c_str());
  for (int i = 0; i < 6; ++i) {
    const ButtonRow& row = kButtons[i];
    // The template's control has the same ID as the button's command, so this must come before the
    // new button is created with that ID.
    const CRect r = TakePlace(row.nCommand);
    m_buttons[i] = std::make_unique<CChkBit>(0, FALSE);
    m_buttons[i]->m_bBlink = row.bBlink;
    if (!m_buttons[i]->Create("", WS_CHILD | WS_VISIBLE | WS_BORDER | (row.bCheck ? BS_CHECKBOX : BS_PUSHBUTTON), r,
                              this, row.nCommand, row.nBitmap))
      return FALSE;
    m_toolTip.AddToolText(m_buttons[i].get(), row.pszTip);
  }
  const CRect slider = TakePlace(IDC_TBAR_SLIDER);
  // Starts disabled, as the time fields do; OnUpdateCmdUI enables them once there is a song, and
  // the slider only while it is stopped.
  if (!m_slider.Create(WS_CHILD | WS_VISIBLE | WS_DISABLED | TBS_HORZ | TBS_NOTICKS, slider, this, IDC_TBAR_SLIDER))
    return FALSE;
  m_slider.SetLineSize(1);
  m_slider.SetPageSize(1);
  m_slider.SetRange(0, 0);
  m_toolTip.AddTool(&m_slider, IDS_TIP_NOW_SLIDER);
  const CRect mbt = TakePlace(IDC_TBAR_NOW_MBT), smpte = TakePlace(IDC_TBAR_NOW_SMPTE);
  if (!m_editMbt.CreateEx(WS_EX_CLIENTEDGE, "", WS_CHILD | WS_VISIBLE | WS_DISABLED | 1 /* ES_CENTER */, mbt, this,
                          IDC_TBAR_NOW_MBT) ||
      !m_editSmpte.CreateEx(WS_EX_CLIENTEDGE, "", WS_CHILD | WS_VISIBLE | WS_DISABLED | 1, smpte, this,
                            IDC_TBAR_NOW_SMPTE))
    return FALSE;
  m_editMbt.SendMessage(WM_SETFONT, (WPARAM)g_fontBold.m_hObject, FALSE);
  m_editSmpte.SendMessage(WM_SETFONT, (WPARAM)g_fontNormal.m_hObject, FALSE);
  m_toolTip.AddTool(&m_editMbt, IDS_TIP_NOW_MBT);
  m_toolTip.AddTool(&m_editSmpte, IDS_TIP_NOW_SMPTE);
  // This control keeps its template window; its drawing requests come to the bar as WM_DRAWITEM.
  if (CWnd* mk = GetDlgItem(IDC_TBAR_METERKEY)) m_toolTip.AddTool(mk, IDS_TIP_METERKEY);
  return TRUE;
}

void CTransportBar::ShowNowTime(LONG nNow, CSeq* pSeq) {
  if (!pSeq || !m_hWnd) return;
  const CString mbt = CFieldToolBar::MbtText(pSeq, nNow), smpte = CFieldToolBar::SmpteText(pSeq, nNow);
  CString shown;
  // The text is set only when it differs, which avoids needless repainting when updates come
  // often.
  m_editMbt.GetWindowText(shown);
  if (shown != mbt) m_editMbt.SetWindowText(mbt);
  m_editSmpte.GetWindowText(shown);
  if (shown != smpte) m_editSmpte.SetWindowText(smpte);
  int measure = pSeq->GetMeterKeyMap()->TicksToMeasure(nNow);
  // Limits the position to the top that OnUpdateCmdUI last stored: with a top of 32, measure 35
  // shows as 32.
  if (measure > m_nSliderMax) measure = m_nSliderMax;
  if (m_slider.GetPos() != measure) m_slider.SetPos(measure);
}

void CTransportBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  // The buttons follow the frame's transport commands (their checks too).
  CFrameWnd* frame = m_pDockSite ? m_pDockSite : target;
  // Each button is updated through the frame's command handlers, so it needs no state logic here.
  for (auto& b : m_buttons) {
    if (!b || !b->m_hWnd) continue;
    CChkBitCmdUI ui;
    ui.m_nID = (UINT)b->GetDlgCtrlID();
    ui.m_pOther = b.get();
    ui.DoUpdate(frame, TRUE);
  }
  CSeq* seq = CFieldToolBar::TransportSeq();
  // The slider and the meter control need a stopped song, while the time fields need only a song.
  const BOOL stopped = seq && !CFieldToolBar::IsPlaying();
  for (CWnd* w : {(CWnd*)&m_editMbt, (CWnd*)&m_editSmpte})
    if ((w->IsWindowEnabled() != FALSE) != (seq != nullptr)) w->EnableWindow(seq != nullptr);
  // Both sides are reduced to true or false before they are compared, since a BOOL may hold any
  // non-zero value; EnableWindow is then called only on a real change.
  if ((m_slider.IsWindowEnabled() != FALSE) != (stopped != FALSE)) m_slider.EnableWindow(stopped);
  CWnd* mk = GetDlgItem(IDC_TBAR_METERKEY);
  if (mk && (mk->IsWindowEnabled() != FALSE) != (stopped != FALSE)) mk->EnableWindow(stopped);
  if (!seq) {
    // Without a song the slider goes back to position 0 in the range 0 to 0, and it is touched
    // only if it is not there yet.
    if (m_slider.GetRangeMin() != 0 || m_slider.GetRangeMax() != 0 || m_slider.GetPos() != 0) {
      m_slider.SetPos(0);
      m_slider.SetRange(0, 0, TRUE);
    }
    m_nSliderMax = 0;
    return;
  }
  const int top = CFieldToolBar::SliderMax(seq);
  if (m_slider.GetRangeMin() != 1 || m_slider.GetRangeMax() != top) m_slider.SetRange(1, top, TRUE);
  // Must be stored before ShowNowTime, which limits the slider's position with it.
  m_nSliderMax = top;
  ShowNowTime(seq->GetNow(), seq);
  // The picture is drawn again only when the entry in force at Now changes.
  CMeterKeyMap* meters = seq->GetMeterKeyMap();
  const int i = meters->FindIndex(seq->GetNow());
  // With no entry in force at Now, the picture and the record of the last one are left as they
  // are.
  if (i < 0 || i >= meters->GetCount()) return;
  const CMeterEntry entry = *meters->GetEntry(i);
  if (s_bDrawn && SameMeterKey(entry, s_drawn)) return;
  s_drawn = entry;
  s_bDrawn = TRUE;
  ++m_nMeterKeyRedraws;
  if (mk) mk->Invalidate(FALSE);
}

void CTransportBar::EditNow(UINT nFieldId) {
  CSeq* seq = CFieldToolBar::TransportSeq();
  if (!seq) return;
  // The editor is laid over the field that was clicked, so the field's rectangle is converted from
  // screen to client coordinates first.
  CFakeEdit* field = nFieldId == IDC_TBAR_NOW_SMPTE ? &m_editSmpte : &m_editMbt;
  CRect r;
  field->GetWindowRect(&r);
  ScreenToClient(&r);
  UINT key = 0;
  if (nFieldId == IDC_TBAR_NOW_SMPTE) {
    CPropHMSF prop(seq->GetNow());
    if (CFieldToolBar::EditInPlace(this, field, r, prop, nFieldId + 0x100, &key, nullptr))
      CFieldToolBar::SetNowFromBar(seq, prop.m_nValue);
  } else {
    CPropMBT prop(seq->GetNow());
    if (CFieldToolBar::EditInPlace(this, field, r, prop, nFieldId + 0x100, &key, nullptr))
      CFieldToolBar::SetNowFromBar(seq, prop.m_nValue);
  }
}

void CTransportBar::DrawMeterKey(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect r = dis->rcItem;
  // The background is filled before anything can return, so without a song or an entry the control
  // is left blank and not with an old picture.
  dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  ++m_nMeterKeyDraws;
  CSeq* seq = CFieldToolBar::TransportSeq();
  if (!seq) return;
  CMeterKeyMap* meters = seq->GetMeterKeyMap();
  const int i = meters->FindIndex(seq->GetNow());
  if (i < 0 || i >= meters->GetCount()) return;
  const CMeterEntry& e = *meters->GetEntry(i);
  const MeterKeyRecord mk{(int)e.nBeats, (int)e.nBeatExp, (int)e.nKey};
  if (DrawMeterKeySignature(dc, r, mk)) return;
  // Too small for the notation font: the meter as text.
  CString text;
  // The lower number is stored as a power of two: 6 beats with an exponent of 3 give "6/8".
  text.Format("%d/%d", (int)e.nBeats, 1 << e.nBeatExp);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  dc->DrawText(text, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

BOOL CTransportBar::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  switch (msg) {
    case WM_COMMAND: {
      const UINT id = LOWORD(w);
      // A non-zero lParam is the window of the control that sent the message; commands from menus
      // and accelerators carry zero. The test keeps the two kinds apart.
      if ((id == IDC_TBAR_NOW_MBT || id == IDC_TBAR_NOW_SMPTE) && l) {
        if (HIWORD(w) == 0) EditNow(id);
        *result = 0;
        return TRUE;
      }
      // Go to Time on this bar edits the field of the program's time format.
      if (id == ID_GO_TIME && !l) {
        EditNow(g_bTimesAsSmpte ? IDC_TBAR_NOW_SMPTE : IDC_TBAR_NOW_MBT);
        *result = 0;
        return TRUE;
      }
      if (id == IDC_TBAR_METERKEY && l) {
        // The insert command is posted, so it runs after this message has been handled, and clicks
        // during playback are swallowed.
        if (HIWORD(w) == BN_CLICKED && !CFieldToolBar::IsPlaying())
          if (CMainFrame* f = GetMainFrame()) f->PostMessage(WM_COMMAND, ID_INSERT_METERKEY, 0);
        *result = 0;
        return TRUE;
      }
      break;
    }
    case WM_HSCROLL:
      // Scroll messages from other windows are left to the base class.
      if (l && (HWND)l == m_slider.m_hWnd) {
        CSeq* seq = CFieldToolBar::TransportSeq();
        // The position is the signed 16-bit high word of wParam. After an accepted move the fields
        // are refreshed at once, without waiting for the next update.
        if (CFieldToolBar::ApplySlider(seq, LOWORD(w), (short)HIWORD(w))) ShowNowTime(seq->GetNow(), seq);
        *result = 0;
        return TRUE;
      }
      break;
    case WM_DRAWITEM: {
      auto* dis = (LPDRAWITEMSTRUCT)l;
      if (dis && dis->CtlID == IDC_TBAR_METERKEY) {
        DrawMeterKey(dis);
        *result = TRUE;
        return TRUE;
      }
      break;
    }
    // The brush returned here paints the field around its text, so it must match the black text
    // background. It is a member because it has to outlive this message.
    case WM_CTLCOLOREDIT:
      if ((HWND)l == m_editMbt.m_hWnd || (HWND)l == m_editSmpte.m_hWnd) {
        CDC* dc = CDC::FromHandle((HDC)w);
        // A COLORREF holds blue, green and red from the high byte down, so this value is cyan, not
        // yellow.
        dc->SetTextColor(0xFFFF00);
        dc->SetBkColor(RGB(0, 0, 0));
        *result = (LRESULT)m_brushBlack.m_hObject;
        return TRUE;
      }
      break;
    default: break;
  }
  return CDialogBar::OnWndMsg(msg, w, l, result);
}
