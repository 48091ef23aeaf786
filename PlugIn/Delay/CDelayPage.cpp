/*
 * Links six slider and edit pairs to an effect's parameters through IDelayParams. SetObject takes
 * the reference and a snapshot of the values, WM_INITDIALOG supplies the window, and Activate
 * needs both before it sets the ranges and fills the controls. A slider move, or an edit losing
 * focus with valid text, is put into the running effect at once and the sink is told if the value
 * changed. Apply reads the edits again and renews the snapshot; Deactivate puts the snapshot back.
 * Between controls and parameters, values travel as integer positions in hundredths.
 */
#include "CDelayPage.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "DelayRes.h"
#include "afx/AfxMsg.h"
#include "afx/CWnd.h"
#include "win32/Win32Beep.h"

// Indexed by Param, so the rows must keep the enum's order: dry, wet, feedback, delay, rate,
// depth. The percent flag also chooses the slider's range and the way ReadEdit parses the text.
const CDelayPage::Control CDelayPage::kControls[kParams] = {
    {IDC_DRY_SLIDER, IDC_DRY_EDIT, true},     {IDC_WET_SLIDER, IDC_WET_EDIT, true},
    {IDC_FB_SLIDER, IDC_FB_EDIT, true},       {IDC_DELAY_SLIDER, IDC_DELAY_EDIT, false},
    {IDC_RATE_SLIDER, IDC_RATE_EDIT, false},  {IDC_DEPTH_SLIDER, IDC_DEPTH_EDIT, false},
};

CDelayPage::~CDelayPage() {
  if (m_pParams) m_pParams->Release();
}

HRESULT CDelayPage::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPlugInPropPage) {
    *out = static_cast<IPlugInPropPage*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CDelayPage::Release() {
  // The count is copied first because m_refs no longer exists once the object has deleted itself.
  const int n = --m_refs;
  if (n == 0) delete this;
  return (ULONG)n;
}

// Needs m_pParams to be set, which the callers check. The default branch serves kDepth.
HRESULT CDelayPage::GetValue(int p, double* v) {
  switch (p) {
    case kDry: return m_pParams->get_GainDry(v);
    case kWet: return m_pParams->get_GainWet(v);
    case kFB: return m_pParams->get_GainFB(v);
    case kDelay: return m_pParams->get_DelayTime(v);
    case kRate: return m_pParams->get_ModRate(v);
    default: return m_pParams->get_ModWidth(v);
  }
}

HRESULT CDelayPage::PutValue(int p, double v) {
  switch (p) {
    case kDry: return m_pParams->put_GainDry(v);
    case kWet: return m_pParams->put_GainWet(v);
    case kFB: return m_pParams->put_GainFB(v);
    case kDelay: return m_pParams->put_DelayTime(v);
    case kRate: return m_pParams->put_ModRate(v);
    default: return m_pParams->put_ModWidth(v);
  }
}

void CDelayPage::Snapshot() {
  for (int p = 0; p < kParams; p++) GetValue(p, &m_snapshot[p]);
}

BOOL CDelayPage::SetObject(IUnknown* plugIn) {
  if (!plugIn) return FALSE;
  IDelayParams* params = nullptr;
  if (FAILED(plugIn->QueryInterface(IID_IDelayParams, (void**)&params)) || !params) return FALSE;
  // The old reference is dropped only after the query has succeeded, so a refused object leaves
  // the page bound to the previous effect, and setting the same object twice cannot destroy it in
  // between.
  if (m_pParams) m_pParams->Release();
  m_pParams = params;
  Snapshot();
  return TRUE;
}

BOOL CDelayPage::ReleaseObject() {
  if (m_pParams) m_pParams->Release();
  m_pParams = nullptr;
  return TRUE;
}

int CDelayPage::MinPos(int p) {
  if (p != kDelay) return 0;
  double v = 0;
  m_pParams->get_MinDelayTime(&v);
  return (int)(v * 100);
}

int CDelayPage::MaxPos(int p) {
  if (p == kDelay) {
    double v = 0;
    m_pParams->get_MaxDelayTime(&v);
    return (int)(v * 100);
  }
  // 100 is a gain of 1.0; 2000 is 20.00, in Hz for the rate and in ms for the depth.
  return kControls[p].percent ? 100 : 2000;
}

BOOL CDelayPage::Activate() {
  if (!m_hWnd || !m_pParams) return FALSE;
  for (int p = 0; p < kParams; p++) {
    HWND s = GetDlgItem(m_hWnd, kControls[p].slider);
    if (!s) continue;
    const int lo = MinPos(p), hi = MaxPos(p);
    // The range goes in before Update sets the positions, because a trackbar limits a position to
    // its current range. Only the second message asks for a redraw.
    SendMessage(s, TBM_SETRANGEMIN, FALSE, lo);
    SendMessage(s, TBM_SETRANGEMAX, TRUE, hi);
    // Delay: nine marks between the ends; gains every 10, times every 200.
    const int freq = p == kDelay ? (hi - lo) / 10 : kControls[p].percent ? 10 : 200;
    // A delay span under ten positions divides to 0, so 1 is sent instead.
    SendMessage(s, TBM_SETTICFREQ, (WPARAM)(freq > 0 ? freq : 1), 0);
  }
  // From now on edits that lose focus are taken; slider moves do not depend on this flag.
  m_bActive = true;
  return Update();
}

void CDelayPage::ShowPosition(int p, int pos) {
  char text[32];
  if (kControls[p].percent)
    snprintf(text, sizeof text, "%d", pos);
  else
    snprintf(text, sizeof text, "%d.%02d", pos / 100, pos % 100);
  if (CWnd* e = CWnd::FromHandle(GetDlgItem(m_hWnd, kControls[p].edit))) e->SetWindowText(text);
}

BOOL CDelayPage::Update() {
  if (!m_hWnd || !m_pParams) return TRUE;   // nothing shown yet
  // While this is set DialogProc ignores messages, so filling cannot write a shortened value back:
  // 12.345 ms shows as position 1234, which would be put as 12.34.
  m_bFilling = true;
  for (int p = 0; p < kParams; p++) {
    double v = 0;
    GetValue(p, &v);
    const int pos = (int)(v * 100);
    if (HWND s = GetDlgItem(m_hWnd, kControls[p].slider)) SendMessage(s, TBM_SETPOS, TRUE, pos);
    ShowPosition(p, pos);
  }
  m_bFilling = false;
  return TRUE;
}

int CDelayPage::ParseHundredths(const char* t) {
  if (!t) return -1;
  while (*t == ' ') t++;
  if (!std::isdigit((unsigned char)*t) && *t != '.') return -1;
  long whole = 0;
  int digits = 0;
  for (; std::isdigit((unsigned char)*t); t++) {
    // Seven digits at most keep the result within int: 9999999.99 gives 999999999. Leading zeros
    // count as digits too.
    if (++digits > 7) return -1;
    whole = whole * 10 + (*t - '0');
  }
  int frac = 0;
  if (*t == '.') {
    t++;
    if (std::isdigit((unsigned char)*t)) {
      // The first decimal counts as tens, so "12.3" gives 12 * 100 + 30 = 1230 and ".5" gives 50.
      frac = (*t++ - '0') * 10;
      if (std::isdigit((unsigned char)*t)) frac += *t++ - '0';
      while (std::isdigit((unsigned char)*t)) t++;   // a third digit and beyond are dropped
    }
  }
  while (*t == ' ') t++;
  if (*t) return -1;
  if (digits == 0 && frac == 0 && t[-1] == '.') return -1;
  return (int)(whole * 100 + frac);
}

int CDelayPage::ReadEdit(int p) {
  CWnd* e = CWnd::FromHandle(GetDlgItem(m_hWnd, kControls[p].edit));
  if (!e) return -1;
  char text[64] = {0};
  e->GetWindowText(text, sizeof text);
  int pos;
  if (kControls[p].percent) {
    const char* t = text;
    while (*t == ' ') t++;
    // A blank edit is invalid, not zero.
    if (!*t) return -1;
    long v = 0;
    for (; std::isdigit((unsigned char)*t); t++) {
      v = v * 10 + (*t - '0');
      // Checked on each digit, so a long run of digits cannot overflow v.
      if (v > 100) return -1;
    }
    while (*t == ' ') t++;
    if (*t) return -1;
    pos = (int)v;
  } else {
    pos = ParseHundredths(text);
  }
  // These are the slider's own limits, so an accepted position also fits the slider.
  if (pos < MinPos(p) || pos > MaxPos(p)) return -1;
  return pos;
}

BOOL CDelayPage::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled ahead of the guard below, so the window is kept even when no effect has been set.
  if (message == WM_INITDIALOG) {
    m_hWnd = window;
    return FALSE;
  }
  if (!m_pParams || m_bFilling) return FALSE;
  // For a trackbar lParam is its window handle; it is zero for the window's own scroll bar.
  if (message == WM_HSCROLL && lParam) {
    const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
    for (int p = 0; p < kParams; p++) {
      if (kControls[p].slider != id) continue;
      const int pos = (int)SendMessage(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0);
      ShowPosition(p, pos);
      // The value is read before and after the put, so a refused put or one that repeats the
      // current value does not mark the page as changed.
      double old = 0;
      GetValue(p, &old);
      PutValue(p, pos * 0.01);
      double now = 0;
      GetValue(p, &now);
      if (now != old && m_pSink) m_pSink->SetDirty();
    }
  } else if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS && m_bActive) {
    const int id = LOWORD(wParam);
    for (int p = 0; p < kParams; p++) {
      if (kControls[p].edit != id) continue;
      const int pos = ReadEdit(p);
      if (pos < 0) break;   // ignored: Apply reports it
      if (HWND s = GetDlgItem(m_hWnd, kControls[p].slider)) SendMessage(s, TBM_SETPOS, TRUE, pos);
      double old = 0;
      GetValue(p, &old);
      PutValue(p, pos * 0.01);
      double now = 0;
      GetValue(p, &now);
      if (now != old && m_pSink) m_pSink->SetDirty();
    }
  }
  return FALSE;
}

// Stops at the first control that fails. Those before it have already been put, but the snapshot
// is not renewed, so Deactivate still takes them back.
BOOL CDelayPage::Apply() {
  if (!m_hWnd || !m_pParams) return FALSE;
  for (int p = 0; p < kParams; p++) {
    const int pos = ReadEdit(p);
    if (pos < 0 || FAILED(PutValue(p, pos * 0.01))) {
      MessageBeep((UINT)-1);
      if (CWnd* e = CWnd::FromHandle(GetDlgItem(m_hWnd, kControls[p].edit))) {
        e->SetFocus();
        // 0 and -1 select the whole text, ready to be typed over.
        e->SendMessage(EM_SETSEL, 0, -1);
      }
      return FALSE;
    }
  }
  Snapshot();
  return TRUE;
}

BOOL CDelayPage::Deactivate() {
  // What was not applied goes back.
  if (m_pParams)
    for (int p = 0; p < kParams; p++) PutValue(p, m_snapshot[p]);
  m_bActive = false;
  // Without a window Update and Apply leave the controls and the effect alone until the next
  // WM_INITDIALOG.
  m_hWnd = nullptr;
  return TRUE;
}

BOOL CDelayPage::Show(int cmd) {
  if ((cmd == SW_SHOWNORMAL || cmd == SW_SHOW) && m_hWnd)
    if (CWnd* e = CWnd::FromHandle(GetDlgItem(m_hWnd, IDC_DELAY_EDIT))) e->SetFocus();
  return TRUE;
}
