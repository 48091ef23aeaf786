/*
 * Runs the reverb's settings dialog on top of the effect's IReverbParams. SetObject takes the
 * parameters and a snapshot of them, WM_INITDIALOG supplies the window, and Activate then sets the
 * slider ranges and lets Update fill the controls. User input arrives in DialogProc, which puts
 * each valid value at once through PutFromPage or PutValue. Apply reads the controls again and
 * renews the snapshot, while Deactivate puts the snapshot back. DialogProc ignores messages while
 * m_bFilling is set, so that filling the controls does not write to the parameters.
 */
#include "CReverbPage.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <new>

#include "PlugInFactories.h"
#include "ReverbRes.h"
#include "afx/AfxMsg.h"
#include "afx/CWnd.h"
#include "win32/Win32Beep.h"

const CReverbPage::Control CReverbPage::kControls[kValues] = {
    {IDC_DECAY_EDIT, IDC_DECAY_SLIDER, 20, 500, false}, {IDC_DRY_EDIT, IDC_DRY_SLIDER, 0, 100, true},
    {IDC_WET_EDIT, IDC_WET_SLIDER, 0, 100, true},     {IDC_HPF_EDIT, 0, 4000, 2205000, false},
    {IDC_LPF_EDIT, 0, 4000, 2205000, false},
};

namespace {

// The lowest corner the page shows.
constexpr double kMinCorner = 40.0;

// Gives null when memory runs out. The new page starts with a count of zero, so its taker must
// call AddRef before any Release.
IUnknown* NewReverbPage() {
  auto* p = new (std::nothrow) CReverbPage;
  return p ? static_cast<IPlugInPropPage*>(p) : nullptr;
}

CPropPageFactory g_page(CLSID_ReverbPage, IDS_PAGE_TITLE, &NewReverbPage, IDD_REVERB_PAGE);

// The position in this array is the EchoType that the button puts: 0, 1 or 2.
const int kEchoButtons[3] = {IDC_ECHO_NONE, IDC_ECHO_SPARSE, IDC_ECHO_DENSE};

CWnd* Item(HWND page, int id) { return CWnd::FromHandle(GetDlgItem(page, id)); }

}  // namespace

IPropPageFactory* ReverbPageFactory() { return &g_page; }

CReverbPage::~CReverbPage() {
  if (m_pParams) m_pParams->Release();
}

HRESULT CReverbPage::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPlugInPropPage) {
    *out = static_cast<IPlugInPropPage*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CReverbPage::Release() {
  // The count is kept in a local because the member is gone once the object has deleted itself.
  const int n = --m_refs;
  if (n == 0) delete this;
  return (ULONG)n;
}

int CReverbPage::ReadHundredths(const char* t) {
  if (!t) return -1;
  while (*t == ' ') t++;
  long long whole = 0;
  int digits = 0, frac = 0, fracDigits = 0;
  for (; std::isdigit((unsigned char)*t); t++, digits++) {
    whole = whole * 10 + (*t - '0');
    if (whole > 100000000) return -1;
  }
  if (*t == '.') {
    // Digits after the second are read past but not added, so "12.345" gives whole 12 and frac 34,
    // hence 1234.
    for (t++; std::isdigit((unsigned char)*t); t++, fracDigits++)
      if (fracDigits < 2) frac = frac * 10 + (*t - '0');
    // A single decimal means tenths: "7.5" leaves frac at 5, which becomes 50 for a result of 750.
    if (fracDigits == 1) frac *= 10;
  }
  while (*t == ' ') t++;
  // Leftover text, such as the comma in "1,5", is refused, and so is a lone point; ".5" and "3."
  // pass.
  if (*t || (digits == 0 && fracDigits == 0)) return -1;
  return (int)(whole * 100 + frac);
}

// The index kValues, one past the table, falls to the default case and stands for the echo type;
// PutValue does the same.
HRESULT CReverbPage::GetValue(int v, double* out) {
  switch (v) {
    case kDecay: return m_pParams->get_Decay(out);
    case kDry: return m_pParams->get_DryMix(out);
    case kWet: return m_pParams->get_WetMix(out);
    case kHigh: return m_pParams->get_FreqHPF(out);
    case kLow: return m_pParams->get_FreqLPF(out);
    default: return m_pParams->get_EchoType(out);
  }
}

HRESULT CReverbPage::PutValue(int v, double value) {
  switch (v) {
    case kDecay: return m_pParams->put_Decay(value);
    case kDry: return m_pParams->put_DryMix(value);
    case kWet: return m_pParams->put_WetMix(value);
    case kHigh: return m_pParams->put_FreqHPF(value);
    case kLow: return m_pParams->put_FreqLPF(value);
    default: return m_pParams->put_EchoType(value);
  }
}

// Compares the value before and after the put, so a put that is refused or changes nothing does
// not mark the page dirty.
void CReverbPage::PutFromPage(int v, double value) {
  double old = 0, now = 0;
  GetValue(v, &old);
  PutValue(v, value);
  GetValue(v, &now);
  if (now != old && m_pSink) m_pSink->SetDirty();
}

void CReverbPage::Snapshot() {
  for (int v = 0; v <= kValues; v++) GetValue(v, &m_snapshot[v]);
}

BOOL CReverbPage::SetObject(IUnknown* plugIn) {
  if (!plugIn) return FALSE;
  IReverbParams* params = nullptr;
  if (FAILED(plugIn->QueryInterface(IID_IReverbParams, (void**)&params)) || !params) return FALSE;
  // The old object is let go only after the new one has answered, so a failed call leaves the page
  // on its former object.
  if (m_pParams) m_pParams->Release();
  m_pParams = params;
  Snapshot();
  return TRUE;
}

BOOL CReverbPage::ReleaseObject() {
  if (m_pParams) m_pParams->Release();
  m_pParams = nullptr;
  return TRUE;
}

BOOL CReverbPage::Activate() {
  if (!m_hWnd || !m_pParams) return FALSE;
  for (int v = kDecay; v <= kWet; v++) {
    CWnd* s = Item(m_hWnd, kControls[v].slider);
    if (!s) continue;
    // The ranges must be set before Update, because a trackbar keeps TBM_SETPOS within its current
    // range.
    s->SendMessage(TBM_SETRANGEMIN, FALSE, kControls[v].min);
    s->SendMessage(TBM_SETRANGEMAX, TRUE, kControls[v].max);
    // Decay: marks every 0.48 s from the start (0.68 s, 1.16 s ...); the
    // mixes every 10 %.
    s->SendMessage(TBM_SETTICFREQ, v == kDecay ? 48 : 10, 0);
  }
  return Update();
}

void CReverbPage::ShowValue(int v, int pos) {
  char text[32];
  if (kControls[v].whole)
    snprintf(text, sizeof text, "%d", pos);
  else
    snprintf(text, sizeof text, "%d.%02d", pos / 100, pos % 100);
  if (CWnd* e = Item(m_hWnd, kControls[v].edit)) e->SetWindowText(text);
}

// The sign of the corner is the switch. A stored -12 is put as -40, shown as "40.00", and leaves
// the box clear and the edit disabled; a stored 0 becomes +40 and so counts as switched on.
void CReverbPage::ShowFilter(int v) {
  double f = 0;
  GetValue(v, &f);
  if (std::fabs(f) < kMinCorner) {
    // The page shows no corner below 40 Hz: it is put as 40 of the same sign.
    f = f < 0 ? -kMinCorner : kMinCorner;
    PutValue(v, f);
  }
  ShowValue(v, (int)std::lround(std::fabs(f) * 100));
  const int check = v == kHigh ? IDC_HPF_CHECK : IDC_LPF_CHECK;
  CWnd::FromHandle(m_hWnd)->CheckDlgButton(check, f > 0 ? 1 : 0);
  if (CWnd* e = Item(m_hWnd, kControls[v].edit)) e->EnableWindow(f > 0);
}

BOOL CReverbPage::Update() {
  if (!m_hWnd || !m_pParams) return TRUE;   // nothing shown yet
  m_bFilling = true;
  for (int v = kDecay; v <= kWet; v++) {
    double d = 0;
    GetValue(v, &d);
    // Rounded, since 0.29 * 100 comes out just below 29 and a plain cast would give 28.
    const int pos = (int)std::lround(d * 100);
    ShowValue(v, pos);
    if (CWnd* s = Item(m_hWnd, kControls[v].slider)) s->SendMessage(TBM_SETPOS, TRUE, pos);
  }
  ShowFilter(kHigh);
  ShowFilter(kLow);
  double echo = 0;
  GetValue(kValues, &echo);
  const int e = echo == 0 ? 0 : echo == 1 ? 1 : 2;
  for (int k = 0; k < 3; k++) CWnd::FromHandle(m_hWnd)->CheckDlgButton(kEchoButtons[k], k == e ? 1 : 0);
  m_bFilling = false;
  return TRUE;
}

int CReverbPage::ReadEdit(int v) {
  CWnd* e = Item(m_hWnd, kControls[v].edit);
  if (!e) return -1;
  char text[64] = {0};
  e->GetWindowText(text, sizeof text);
  // For a mix, "70" reads as 7000 and ends as 70, while "70.5" reads as 7050 and is refused.
  int pos = ReadHundredths(text);
  // Whole percent for the mixes, hundredths for the rest.
  if (pos < 0 || (kControls[v].whole && pos % 100)) return -1;
  if (kControls[v].whole) pos /= 100;
  if (pos < kControls[v].min || pos > kControls[v].max) return -1;
  return pos;
}

BOOL CReverbPage::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Must come before the check below, which turns every message away until the window is known.
  if (message == WM_INITDIALOG) {
    m_hWnd = window;
    return FALSE;
  }
  if (!m_pParams || m_bFilling || !m_hWnd) return FALSE;
  // A window's own scroll bar sends this message with lParam zero, and then there is no slider to
  // look up.
  if (message == WM_HSCROLL && lParam) {
    const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
    for (int v = kDecay; v <= kWet; v++) {
      if (kControls[v].slider != id) continue;
      const int pos = (int)SendMessage(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0);
      ShowValue(v, pos);
      PutFromPage(v, pos * 0.01);
    }
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == EN_KILLFOCUS) {
    for (int v = 0; v < kValues; v++) {
      if (kControls[v].edit != id) continue;
      const int h = ReadEdit(v);
      if (h < 0) break;   // Apply reports it
      double old = 0;
      GetValue(v, &old);
      // A corner keeps its sign: the switch is the check box.
      const double value = (v == kHigh || v == kLow) && old < 0 ? -h * 0.01 : h * 0.01;
      PutFromPage(v, value);
      if (kControls[v].slider)
        if (CWnd* s = Item(m_hWnd, kControls[v].slider))
          s->SendMessage(TBM_SETPOS, TRUE, h);
    }
  } else if (code == BN_CLICKED) {
    for (int k = 0; k < 3; k++)
      if (id == kEchoButtons[k]) PutFromPage(kValues, k);
    if (id == IDC_HPF_CHECK || id == IDC_LPF_CHECK) {
      const int v = id == IDC_HPF_CHECK ? kHigh : kLow;
      double f = 0;
      GetValue(v, &f);
      // Only the sign changes, so the corner returns when the box is checked again. ShowFilter
      // then sets the box and the edit from the stored value.
      PutValue(v, -f);
      if (m_pSink) m_pSink->SetDirty();
      m_bFilling = true;
      ShowFilter(v);
      m_bFilling = false;
    }
  }
  return FALSE;
}

BOOL CReverbPage::Apply() {
  if (!m_hWnd || !m_pParams) return FALSE;
  // The values before a failing edit have already been put when this returns FALSE. The snapshot
  // is renewed only at the end, so Deactivate still goes back to the last complete Apply.
  for (int v = 0; v < kValues; v++) {
    const int h = ReadEdit(v);
    double old = 0;
    GetValue(v, &old);
    const double value = (v == kHigh || v == kLow) && old < 0 ? -h * 0.01 : h * 0.01;
    // The test of h comes first, so a value computed from -1 is not put.
    if (h < 0 || FAILED(PutValue(v, value))) {
      MessageBeep((UINT)-1);
      if (CWnd* e = Item(m_hWnd, kControls[v].edit)) {
        e->SetFocus();
        e->SendMessage(EM_SETSEL, 0, -1);
      }
      return FALSE;
    }
  }
  for (int k = 0; k < 3; k++)
    if (CWnd::FromHandle(m_hWnd)->IsDlgButtonChecked(kEchoButtons[k])) PutValue(kValues, k);
  // A filter whose box is unchecked stays off.
  for (int v : {kHigh, kLow}) {
    const int check = v == kHigh ? IDC_HPF_CHECK : IDC_LPF_CHECK;
    double f = 0;
    GetValue(v, &f);
    if (!CWnd::FromHandle(m_hWnd)->IsDlgButtonChecked(check) && f > 0) PutValue(v, -f);
  }
  Snapshot();
  return TRUE;
}

BOOL CReverbPage::Deactivate() {
  // What was not applied goes back.
  if (m_pParams)
    for (int v = 0; v <= kValues; v++) PutValue(v, m_snapshot[v]);
  // Without a window, DialogProc, Apply and Activate refuse to work until WM_INITDIALOG brings the
  // next one.
  m_hWnd = nullptr;
  return TRUE;
}

BOOL CReverbPage::Show(int cmd) {
  if ((cmd == SW_SHOWNORMAL || cmd == SW_SHOW) && m_hWnd)
    if (CWnd* e = Item(m_hWnd, IDC_DECAY_EDIT)) e->SetFocus();
  return TRUE;
}
