/*
 * Shows the block rate, overlap, crossfade, accuracy and algorithm of a stretch effect and writes
 * edits back through IStretchParams. Update fills the controls from the effect; DialogProc takes
 * changes as fields lose focus or buttons are clicked, and Apply puts everything once more and
 * takes a snapshot. The window arrives with WM_INITDIALOG, and until then the page has nothing to
 * fill or apply. The numeric fields work in whole hundredths.
 */
#include "CStretchAdvancedPage.h"

#include <cmath>
#include <new>

#include "PlugInFactories.h"
#include "StretchRes.h"
#include "afx/AfxMsg.h"

// The limits are in hundredths: the block rate runs from 0.01 to 500.00, the overlap from 0.00 to
// 0.49 and the crossfade from 0.00 to 1.00.
const CStretchAdvancedPage::Field CStretchAdvancedPage::kFields[3] = {
    {IDC_BLOCK_RATE, 1, 50000, &IStretchParams::get_BlockRate, &IStretchParams::put_BlockRate},
    {IDC_OVERLAP, 0, 49, &IStretchParams::get_OverlapRatio, &IStretchParams::put_OverlapRatio},
    {IDC_CROSSFADE, 0, 100, &IStretchParams::get_CrossfadeRatio, &IStretchParams::put_CrossfadeRatio},
};

namespace {

IUnknown* NewAdvancedPage() {
  auto* p = new (std::nothrow) CStretchAdvancedPage;
  return p ? static_cast<IPlugInPropPage*>(p) : nullptr;
}

CPropPageFactory g_page(CLSID_StretchAdvancedPage, IDS_ADVANCED_TITLE, &NewAdvancedPage, IDD_STRETCH_ADVANCED);

}  // namespace

// The factory is a static object of this library, so callers must not delete it.
IPropPageFactory* StretchAdvancedPageFactory() { return &g_page; }

BOOL CStretchAdvancedPage::Update() {
  if (!m_hWnd || !m_pParams) return TRUE;   // nothing shown yet
  // Filling the controls can send the same notifications as a user's edit. While this is set,
  // DialogProc ignores them, so showing a value doesn't write it back.
  m_bFilling = true;
  double r = 1;
  m_pParams->get_TimeRatio(&r);
  // Only an unstretched duration can keep the formants.
  const bool stretched = r != 1.0;
  // This changes the effect and not just the display, and it comes before get_Algorithm below so
  // that the buttons show the new value.
  if (stretched) m_pParams->put_Algorithm(0);
  for (int id : {IDC_ALGORITHM_NORMAL, IDC_ALGORITHM_FORMANT})
    if (CWnd* b = Item(id)) b->EnableWindow(!stretched);
  for (const Field& f : kFields) {
    double v = 0;
    (m_pParams->*f.get)(&v);
    // Rounded, not truncated: 0.29 * 100 is slightly under 29 in binary and would otherwise show
    // as 0.28.
    SetText(f.id, ShowHundredths(std::lround(v * 100)));
  }
  int x = 0, a = 0;
  m_pParams->get_XcorrProc(&x);
  m_pParams->get_Algorithm(&a);
  CWnd* page = CWnd::FromHandle(m_hWnd);
  page->CheckDlgButton(IDC_ACCURACY_NORMAL, x == 0 ? 1 : 0);
  // Every measure other than 0 is shown as high accuracy.
  page->CheckDlgButton(IDC_ACCURACY_HIGH, x == 0 ? 0 : 1);
  page->CheckDlgButton(IDC_ALGORITHM_NORMAL, a == 1 ? 0 : 1);
  page->CheckDlgButton(IDC_ALGORITHM_FORMANT, a == 1 ? 1 : 0);
  m_bFilling = false;
  return TRUE;
}

bool CStretchAdvancedPage::PutField(const Field& f) {
  long h = 0;
  if (!ReadField(f.id, false, f.lo, f.hi, &h)) return false;
  double old = 0, now = 0;
  (m_pParams->*f.get)(&old);
  (m_pParams->*f.put)(h / 100.0);
  (m_pParams->*f.get)(&now);
  // The value is read back rather than assumed. If the effect refuses the number or already had
  // it, nothing has changed and the page isn't marked dirty.
  if (now != old) Dirty();
  return true;
}

BOOL CStretchAdvancedPage::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    m_hWnd = window;
    return FALSE;
  }
  if (!m_pParams || m_bFilling || !m_hWnd || message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Text is taken when the field loses focus, so half-typed numbers are never put.
  if (code == EN_KILLFOCUS) {
    for (const Field& f : kFields)
      if (f.id == id && !PutField(f)) Refuse(id);
  } else if (code == BN_CLICKED) {
    HRESULT (IStretchParams::*put)(int) = nullptr;
    HRESULT (IStretchParams::*get)(int*) = nullptr;
    int v = 0;
    switch (id) {
      case IDC_ACCURACY_NORMAL: put = &IStretchParams::put_XcorrProc, get = &IStretchParams::get_XcorrProc, v = 0; break;
      case IDC_ACCURACY_HIGH: put = &IStretchParams::put_XcorrProc, get = &IStretchParams::get_XcorrProc, v = 1; break;
      case IDC_ALGORITHM_NORMAL: put = &IStretchParams::put_Algorithm, get = &IStretchParams::get_Algorithm, v = 0; break;
      case IDC_ALGORITHM_FORMANT: put = &IStretchParams::put_Algorithm, get = &IStretchParams::get_Algorithm, v = 1; break;
      default: return FALSE;
    }
    int old = 0;
    (m_pParams->*get)(&old);
    // Clicking the button that is already chosen, or a put that the effect refuses, leaves the
    // page unmarked.
    if (old != v && SUCCEEDED((m_pParams->*put)(v))) Dirty();
  }
  return FALSE;
}

// Stops at the first field that can't be read; the fields before it have been put by then and stay
// so. The snapshot is taken only after every value has been put.
BOOL CStretchAdvancedPage::Apply() {
  if (!m_hWnd || !m_pParams) return FALSE;
  for (const Field& f : kFields)
    if (!PutField(f)) {
      Refuse(f.id);
      return FALSE;
    }
  CWnd* page = CWnd::FromHandle(m_hWnd);
  m_pParams->put_XcorrProc(page->IsDlgButtonChecked(IDC_ACCURACY_NORMAL) ? 0 : 1);
  m_pParams->put_Algorithm(page->IsDlgButtonChecked(IDC_ALGORITHM_NORMAL) ? 0 : 1);
  Snapshot();
  return TRUE;
}

// Only moves the focus to the first field when the page is being shown; other commands do nothing
// and still succeed.
BOOL CStretchAdvancedPage::Show(int cmd) {
  if ((cmd == SW_SHOWNORMAL || cmd == SW_SHOW) && m_hWnd)
    if (CWnd* e = Item(IDC_BLOCK_RATE)) e->SetFocus();
  return TRUE;
}
