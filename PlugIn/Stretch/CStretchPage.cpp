/*
 * Holds the plug-in's parameter interface for a property page, copies its values into a snapshot,
 * and turns field texts into whole hundredths and back. SetObject takes the reference that
 * Snapshot reads through; ReleaseObject or the destructor gives it back. The dialog window comes
 * from the derived page, and until it is set Item finds no control and the text helpers have
 * nothing to read or write.
 */
#include "CStretchPage.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "afx/AfxMsg.h"
#include "win32/Win32Beep.h"

CStretchPage::~CStretchPage() {
  if (m_pParams) m_pParams->Release();
}

HRESULT CStretchPage::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPlugInPropPage) {
    *out = static_cast<IPlugInPropPage*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CStretchPage::Release() {
  // The count starts at 0, so a new page must be referenced before its first Release.
  const int n = --m_refs;
  if (n == 0) delete this;
  return (ULONG)n;
}

BOOL CStretchPage::SetObject(IUnknown* plugIn) {
  if (!plugIn) return FALSE;
  IStretchParams* params = nullptr;
  // The new interface is fetched before the old one is released, so a refused object leaves the
  // page as it was.
  if (FAILED(plugIn->QueryInterface(IID_IStretchParams, (void**)&params)) || !params) return FALSE;
  if (m_pParams) m_pParams->Release();
  m_pParams = params;
  Snapshot();
  return TRUE;
}

BOOL CStretchPage::ReleaseObject() {
  if (m_pParams) m_pParams->Release();
  m_pParams = nullptr;
  return TRUE;
}

void CStretchPage::Snapshot() {
  if (!m_pParams) return;
  StretchState& s = m_snapshot;
  int a = 0, m = 0, x = 0;
  m_pParams->get_Algorithm(&a);
  m_pParams->get_SourceMaterial(&m);
  m_pParams->get_XcorrProc(&x);
  s.Algorithm = a;
  s.SourceMaterial = m;
  s.XcorrProc = x;
  m_pParams->get_CrossfadeRatio(&s.CrossfadeRatio);
  m_pParams->get_BlockRate(&s.BlockRate);
  m_pParams->get_OverlapRatio(&s.OverlapRatio);
  m_pParams->get_TimeRatio(&s.TimeRatio);
  m_pParams->get_Transpose(&s.Transpose);
  m_pParams->GetPitchRange(&s.LowPitch, &s.HighPitch);
}

bool CStretchPage::ReadHundredths(const char* t, bool minus, long* out) {
  if (!t) return false;
  while (*t == ' ') t++;
  bool negative = false;
  if (*t == '-' && minus) {
    negative = true;
    t++;
  }
  long whole = 0;
  int digits = 0, frac = 0, fracDigits = 0;
  for (; std::isdigit((unsigned char)*t); t++, digits++) {
    whole = whole * 10 + (*t - '0');
    if (whole > 100000000) return false;
  }
  if (*t == '.') {
    for (t++; std::isdigit((unsigned char)*t); t++, fracDigits++) frac = frac * 10 + (*t - '0');
    if (fracDigits > 2) return false;
    if (fracDigits == 1) frac *= 10;
  }
  while (*t == ' ') t++;
  // Trailing characters or a lack of digits refuse the text: "." fails, while "5." gives 500 and
  // ".5" gives 50.
  if (*t || (digits == 0 && fracDigits == 0)) return false;
  *out = (whole * 100 + frac) * (negative ? -1 : 1);
  return true;
}

std::string CStretchPage::ShowHundredths(long h) {
  char text[32];
  const long a = h < 0 ? -h : h;
  // The minus is printed apart from the number, because -50 / 100 is 0 and would lose it.
  snprintf(text, sizeof text, h < 0 ? "-%ld.%02ld" : "%ld.%02ld", a / 100, a % 100);
  return text;
}

CWnd* CStretchPage::Item(int id) const { return m_hWnd ? CWnd::FromHandle(GetDlgItem(m_hWnd, id)) : nullptr; }

std::string CStretchPage::Text(int id) const {
  // A missing control gives an empty text, which ReadHundredths refuses.
  char text[64] = {0};
  if (CWnd* e = Item(id)) e->GetWindowText(text, sizeof text);
  return text;
}

void CStretchPage::SetText(int id, const std::string& text) {
  if (CWnd* e = Item(id)) e->SetWindowText(text.c_str());
}

bool CStretchPage::ReadField(int id, bool minus, long lo, long hi, long* out) const {
  long h = 0;
  if (!ReadHundredths(Text(id).c_str(), minus, &h) || h < lo || h > hi) return false;
  *out = h;
  return true;
}

void CStretchPage::Refuse(int id) {
  MessageBeep((UINT)-1);
  if (CWnd* e = Item(id)) {
    e->SetFocus();
    e->SendMessage(EM_SETSEL, 0, -1);
  }
}
