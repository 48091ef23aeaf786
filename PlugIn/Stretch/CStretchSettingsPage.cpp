/*
 * Keeps two text fields, two sliders and the XY control showing one pair of values, the time ratio
 * and the transposition, and puts accepted changes into the plug-in as they happen. A slider move
 * rewrites its field, the field's change notice reaches FieldChanged, and a drag arrives through
 * OnXYMoved. While the code writes the controls itself it sets m_bFilling, so that DialogProc
 * ignores the notices this causes. WM_INITDIALOG must have stored the window, and SetObject the
 * parameters, before Activate.
 */
#include "CStretchSettingsPage.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "PlugInFactories.h"
#include "StretchRes.h"
#include "afx/AfxMsg.h"
#include "win32/Win32Beep.h"

namespace {

IUnknown* NewSettingsPage() {
  // The page is handed out with a count of 0; the receiver takes the first reference.
  auto* p = new (std::nothrow) CStretchSettingsPage;
  return p ? static_cast<IPlugInPropPage*>(p) : nullptr;
}

CPropPageFactory g_page(CLSID_StretchSettingsPage, IDS_SETTINGS_TITLE, &NewSettingsPage, IDD_STRETCH_SETTINGS);

// Half away from zero, as the fields round.
long Round(double v) { return std::lround(v); }

}  // namespace

IPropPageFactory* StretchSettingsPageFactory() { return &g_page; }

bool CStretchSettingsPage::FormantMode() {
  int a = 0;
  m_pParams->get_Algorithm(&a);
  return a == 1;
}

void CStretchSettingsPage::ShowTime(double ratio) {
  char text[32];
  // The ratio is shown as a whole percentage: 1.25 becomes "125".
  snprintf(text, sizeof text, "%ld", Round(ratio * 100));
  SetText(IDC_TIME_EDIT, text);
}

void CStretchSettingsPage::ShowPitch(double semitones) { SetText(IDC_PITCH_EDIT, ShowHundredths(Round(semitones * 100))); }

BOOL CStretchSettingsPage::Activate() {
  if (!m_hWnd || !m_pParams) return FALSE;
  if (CWnd* s = Item(IDC_TIME_SLIDER)) {
    // The slider runs in hundredths of the time position. Only the second range message asks for a
    // redraw.
    s->SendMessage(TBM_SETRANGEMIN, FALSE, -100);
    s->SendMessage(TBM_SETRANGEMAX, TRUE, 100);
    s->SendMessage(TBM_SETLINESIZE, 0, 1);
    s->SendMessage(TBM_SETPAGESIZE, 0, 10);
  }
  if (CWnd* s = Item(IDC_PITCH_SLIDER)) {
    // One step is a fifth of a semitone with the sign turned, so +12 semitones is position -60.
    s->SendMessage(TBM_SETRANGEMIN, FALSE, -60);
    s->SendMessage(TBM_SETRANGEMAX, TRUE, 60);
    s->SendMessage(TBM_SETLINESIZE, 0, 1);
    s->SendMessage(TBM_SETPAGESIZE, 0, 5);
  }
  if (CWnd* combo = Item(IDC_MATERIAL)) {
    m_bFilling = true;
    combo->SendMessage(CB_RESETCONTENT);
    // The last row of the table is not offered.
    for (int i = 0; i < CStretch::kMaterials - 1; i++)
      combo->SendMessage(CB_ADDSTRING, 0, (LPARAM)LoadAnsiString(IDS_MATERIAL_FIRST + i));
    m_bFilling = false;
  }
  // Replace destroys the placeholder, so it runs only while the XY control has no window; a
  // repeated Activate keeps the existing one.
  if (!(m_xy.m_hWnd != nullptr) && !m_xy.Replace(Item(IDC_XY), this)) return FALSE;
  return Update();
}

void CStretchSettingsPage::ShowValues() {
  double r = 1, p = 0;
  m_pParams->get_TimeRatio(&r);
  m_pParams->get_Transpose(&p);
  const double t = TimeOfRatio(r);
  m_xy.SetPoint(t, p / 12);
  ShowTime(r);
  ShowPitch(p);
  if (CWnd* s = Item(IDC_TIME_SLIDER)) s->SendMessage(TBM_SETPOS, TRUE, Round(t * 100));
  if (CWnd* s = Item(IDC_PITCH_SLIDER)) s->SendMessage(TBM_SETPOS, TRUE, Round(p * -5));
}

BOOL CStretchSettingsPage::Update() {
  if (!m_hWnd || !m_pParams || !(m_xy.m_hWnd != nullptr)) return TRUE;   // nothing shown yet
  m_bFilling = true;
  const bool formant = FormantMode();
  // Formant preserving keeps the duration: the time controls go.
  if (formant) m_pParams->put_TimeRatio(1.0);
  if (CWnd* s = Item(IDC_TIME_SLIDER)) s->ShowWindow(formant ? SW_HIDE : SW_SHOW);
  if (CWnd* e = Item(IDC_TIME_EDIT)) e->EnableWindow(!formant);
  m_xy.EnableXAxis(!formant);
  ShowValues();
  int m = 0;
  m_pParams->get_SourceMaterial(&m);
  // List rows are the material numbers. The material left out of the list has no row, so choosing
  // it clears the selection.
  if (CWnd* combo = Item(IDC_MATERIAL)) combo->SendMessage(CB_SETCURSEL, (WPARAM)m);
  m_bFilling = false;
  return TRUE;
}

void CStretchSettingsPage::OnXYMoved(double x, double y) {
  if (!m_pParams) return;
  const double r = FormantMode() ? 1.0 : RatioOfTime(x);
  // Rounds to hundredths of a semitone, the precision of the field: y = 0.5 gives 600 / 100 = 6
  // semitones.
  const double p = std::round(y * 1200) / 100;
  double oldR = 0, oldP = 0;
  m_pParams->get_TimeRatio(&oldR);
  m_pParams->get_Transpose(&oldP);
  m_pParams->put_TimeRatio(r);
  m_pParams->put_Transpose(p);
  m_bFilling = true;
  // The values are read back so that fields and sliders show what the plug-in holds, not what was
  // asked for.
  double nowR = 0, nowP = 0;
  m_pParams->get_TimeRatio(&nowR);
  m_pParams->get_Transpose(&nowP);
  ShowTime(nowR);
  ShowPitch(nowP);
  if (CWnd* s = Item(IDC_TIME_SLIDER)) s->SendMessage(TBM_SETPOS, TRUE, Round(TimeOfRatio(nowR) * 100));
  if (CWnd* s = Item(IDC_PITCH_SLIDER)) s->SendMessage(TBM_SETPOS, TRUE, Round(nowP * -5));
  m_bFilling = false;
  if (nowR != oldR || nowP != oldP) Dirty();
}

// Runs on each keystroke, so unfinished text is dropped quietly. The field itself is not
// rewritten, which would disturb the typing.
void CStretchSettingsPage::FieldChanged(int id, bool leaving) {
  long h = 0;
  double r = 1, p = 0;
  m_pParams->get_TimeRatio(&r);
  m_pParams->get_Transpose(&p);
  const double oldR = r, oldP = p;
  if (id == IDC_TIME_EDIT) {
    // The percentage is read in hundredths: "125" gives 12500 and a ratio of 1.25. The remainder
    // test refuses fractions of a percent.
    if (!ReadField(id, false, 5000, 20000, &h) || h % 100) return;
    r = h / 10000.0;
  } else {
    // Changes made while typing reach 12 semitones either way, the span of the slider and the XY
    // control; Apply takes up to 24.
    if (!ReadField(id, true, -1200, 1200, &h)) {
      if (leaving) MessageBeep((UINT)-1);
      return;
    }
    p = h / 100.0;
  }
  m_bFilling = true;
  if (id == IDC_TIME_EDIT) {
    if (CWnd* s = Item(IDC_TIME_SLIDER)) s->SendMessage(TBM_SETPOS, TRUE, Round(TimeOfRatio(r) * 100));
  } else if (CWnd* s = Item(IDC_PITCH_SLIDER)) {
    s->SendMessage(TBM_SETPOS, TRUE, Round(p * -5));
  }
  m_xy.SetPoint(FormantMode() ? 0 : TimeOfRatio(r), p / 12);
  m_bFilling = false;
  m_pParams->put_TimeRatio(r);
  m_pParams->put_Transpose(p);
  double nowR = 0, nowP = 0;
  m_pParams->get_TimeRatio(&nowR);
  m_pParams->get_Transpose(&nowP);
  if (nowR != oldR || nowP != oldP) Dirty();
}

BOOL CStretchSettingsPage::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // This must come before the test below, which turns away every message until the window is
  // known.
  if (message == WM_INITDIALOG) {
    m_hWnd = window;
    return FALSE;
  }
  if (!m_pParams || m_bFilling || !m_hWnd) return FALSE;
  // lParam is the slider's window; it is null for a scroll bar of the dialog itself.
  if ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam) {
    // A slider writes only its field; the field's change does the rest.
    const HWND bar = reinterpret_cast<HWND>(lParam);
    // Position -100 gives the ratio 0.5 and 100 gives 2, the inverse of TimeOfRatio; on the pitch
    // slider 35 gives -7 semitones.
    const int pos = (int)SendMessage(bar, TBM_GETPOS, 0, 0);
    if (GetDlgCtrlID(bar) == IDC_TIME_SLIDER)
      ShowTime(pos < 0 ? 1 + pos / 200.0 : 1 + pos / 100.0);
    else if (GetDlgCtrlID(bar) == IDC_PITCH_SLIDER)
      ShowPitch(pos * -0.2);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if ((id == IDC_TIME_EDIT || id == IDC_PITCH_EDIT) && (code == EN_CHANGE || code == EN_KILLFOCUS)) {
    FieldChanged(id, code == EN_KILLFOCUS);
  } else if (id == IDC_MATERIAL && code == CBN_SELCHANGE) {
    const int sel = (int)Item(IDC_MATERIAL)->SendMessage(CB_GETCURSEL);
    int m = 0;
    m_pParams->get_SourceMaterial(&m);
    // A selection of -1 means that no row is chosen. The page turns dirty only when the plug-in
    // accepted a different material.
    if (sel >= 0 && sel != m && SUCCEEDED(m_pParams->put_SourceMaterial(sel))) Dirty();
  }
  return FALSE;
}

BOOL CStretchSettingsPage::Apply() {
  if (!m_hWnd || !m_pParams) return FALSE;
  long pitch = 0, time = 0;
  // Both fields are checked before anything is put, so a refused field leaves the parameters
  // alone.
  if (!ReadField(IDC_PITCH_EDIT, true, -2400, 2400, &pitch)) {
    Refuse(IDC_PITCH_EDIT);
    return FALSE;
  }
  if (!ReadField(IDC_TIME_EDIT, false, 5000, 20000, &time) || time % 100) {
    Refuse(IDC_TIME_EDIT);
    return FALSE;
  }
  const double p = pitch / 100.0;
  m_pParams->put_Transpose(p);
  m_pParams->put_TimeRatio(time / 10000.0);
  // On the falling diagonal duration and pitch go together.
  CRect r;
  m_xy.GetClientRect(&r);
  const CPoint at = CXYCtl::PixelOf(r, m_xy.GetX(), m_xy.GetY());
  // The test is made in pixels of the square control. With p = 12 the ratio becomes 0.5 and with p
  // = -12 it becomes 2, replacing the ratio just put from the field.
  if (at.x == at.y) m_pParams->put_TimeRatio(std::pow(2.0, -p / 12));
  Snapshot();
  return TRUE;
}

BOOL CStretchSettingsPage::Show(int cmd) {
  if ((cmd == SW_SHOWNORMAL || cmd == SW_SHOW) && m_hWnd)
    if (CWnd* c = Item(IDC_MATERIAL)) c->SetFocus();
  return TRUE;
}
