/*
 * Shows the two bands in a dialog and writes each change straight to the equaliser. SetObject
 * supplies the parameters and takes a snapshot, WM_INITDIALOG supplies the window, and Activate
 * needs both before it fills the controls. From then on DialogProc passes the user's changes to
 * PutFromPage. Apply renews the snapshot and Deactivate writes it back, so changes last only if
 * Apply comes first. The second band's control ids are the first's plus IDC_BAND_STEP, which lets
 * one loop serve both.
 */
#include "CTwinbandPage.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "PlugInFactories.h"
#include "TwinbandRes.h"
#include "afx/AfxMsg.h"
#include "afx/CWnd.h"
#include "win32/Win32Beep.h"

namespace {

// The highest frequency the page takes: half the common rate.
constexpr int kTopFreq = 22050;

IUnknown* NewTwinbandPage() {
  // A failed allocation gives null instead of throwing. The new page's count is still 0.
  auto* p = new (std::nothrow) CTwinbandPage;
  return p ? static_cast<IPlugInPropPage*>(p) : nullptr;
}

CPropPageFactory g_page(CLSID_TwinbandPage, IDS_PAGE_TITLE, &NewTwinbandPage, IDD_TWINBAND_PAGE);

// The kinds with two corners, the only ones for which F2 means anything.
bool IsBandKind(int type) { return type == 2 || type == 3; }

}  // namespace

IPropPageFactory* TwinbandPageFactory() { return &g_page; }

CTwinbandPage::~CTwinbandPage() {
  if (m_pParams) m_pParams->Release();
}

HRESULT CTwinbandPage::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPlugInPropPage) {
    *out = static_cast<IPlugInPropPage*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CTwinbandPage::Release() {
  const int n = --m_refs;
  if (n == 0) delete this;
  return (ULONG)n;
}

// Maps a band and field to the matching getter, so that the rest of the page can loop over both.
// Any field not named ends at the cut level, and m_pParams must be set.
HRESULT CTwinbandPage::Get(int band, int field, int* v) {
  ITwinbandParams* p = m_pParams;
  if (band == 0) {
    switch (field) {
      case kEnable: return p->get_Enable1(v);
      case kType: return p->get_Type1(v);
      case kLo: return p->get_LoFreq1(v);
      case kHi: return p->get_HiFreq1(v);
      case kGain: return p->get_Gain1(v);
      default: return p->get_Cut1(v);
    }
  }
  switch (field) {
    case kEnable: return p->get_Enable2(v);
    case kType: return p->get_Type2(v);
    case kLo: return p->get_LoFreq2(v);
    case kHi: return p->get_HiFreq2(v);
    case kGain: return p->get_Gain2(v);
    default: return p->get_Cut2(v);
  }
}

HRESULT CTwinbandPage::Put(int band, int field, int v) {
  ITwinbandParams* p = m_pParams;
  if (band == 0) {
    switch (field) {
      case kEnable: return p->put_Enable1(v);
      case kType: return p->put_Type1(v);
      case kLo: return p->put_LoFreq1(v);
      case kHi: return p->put_HiFreq1(v);
      case kGain: return p->put_Gain1(v);
      default: return p->put_Cut1(v);
    }
  }
  switch (field) {
    case kEnable: return p->put_Enable2(v);
    case kType: return p->put_Type2(v);
    case kLo: return p->put_LoFreq2(v);
    case kHi: return p->put_HiFreq2(v);
    case kGain: return p->put_Gain2(v);
    default: return p->put_Cut2(v);
  }
}

void CTwinbandPage::PutFromPage(int band, int field, int v) {
  int old = 0;
  // The old value is read before the put, since afterwards there is nothing left to compare with.
  // Retyping the same number therefore does not mark the page as changed.
  Get(band, field, &old);
  Put(band, field, v);
  if (old != v && m_pSink) m_pSink->SetDirty();
}

int CTwinbandPage::EditId(int band, int field) {
  const int step = band * IDC_BAND_STEP;
  switch (field) {
    case kLo: return IDC_F1_EDIT + step;
    case kHi: return IDC_F2_EDIT + step;
    case kGain: return IDC_GAIN_EDIT + step;
    case kCut: return IDC_CUT_EDIT + step;
    default: return 0;
  }
}

BOOL CTwinbandPage::SetObject(IUnknown* plugIn) {
  if (!plugIn) return FALSE;
  ITwinbandParams* params = nullptr;
  // The new interface is fetched before the old one is released, so a refused object leaves the
  // page as it was. The reference obtained here is the page's own.
  if (FAILED(plugIn->QueryInterface(IID_ITwinbandParams, (void**)&params)) || !params) return FALSE;
  if (m_pParams) m_pParams->Release();
  m_pParams = params;
  return Apply();
}

BOOL CTwinbandPage::ReleaseObject() {
  if (m_pParams) m_pParams->Release();
  // Once this is null Deactivate can no longer put the snapshot back, so it has to be called
  // before this.
  m_pParams = nullptr;
  return TRUE;
}

BOOL CTwinbandPage::Activate() {
  if (!m_hWnd || !m_pParams) return FALSE;
  for (int band = 0; band < 2; band++) {
    CWnd* combo = CWnd::FromHandle(GetDlgItem(m_hWnd, IDC_TYPE + band * IDC_BAND_STEP));
    if (!combo) continue;
    // Emptied first, or a second Activate would list the types twice.
    combo->SendMessage(CB_RESETCONTENT);
    // Added in the order of the type numbers, so that a list index is the stored type and needs no
    // translation.
    for (int t = 0; t < 4; t++) combo->SendMessage(CB_ADDSTRING, 0, (LPARAM)LoadAnsiString(IDS_TYPE_FIRST + t));
  }
  Update();
  return TRUE;
}

void CTwinbandPage::UpdateEnables(int band) {
  const int step = band * IDC_BAND_STEP;
  int enable = 0, type = 0;
  Get(band, kEnable, &enable);
  Get(band, kType, &type);
  // Taken from the check box and not from the equaliser, so the box must be up to date before this
  // is called.
  const bool on = CWnd::FromHandle(m_hWnd)->IsDlgButtonChecked(IDC_ENABLE + step) != 0;
  // Relies on the ids from the F1 label to the cut edit being consecutive. For a high-pass that is
  // on, all of them are enabled but the F2 label and edit.
  for (int id = IDC_F1_LABEL; id <= IDC_CUT_EDIT; id++) {
    const bool f2 = id == IDC_F2_LABEL || id == IDC_F2_EDIT;
    if (CWnd* w = CWnd::FromHandle(GetDlgItem(m_hWnd, id + step))) w->EnableWindow(on && (!f2 || IsBandKind(type)));
  }
  if (CWnd* combo = CWnd::FromHandle(GetDlgItem(m_hWnd, IDC_TYPE + step))) {
    combo->EnableWindow(on);
    if (on) combo->SendMessage(CB_SETCURSEL, (WPARAM)type);
  }
}

BOOL CTwinbandPage::Update() {
  if (!m_hWnd || !m_pParams) return TRUE;   // nothing shown yet
  // Filling the controls can send notifications of its own; DialogProc ignores them while this is
  // set.
  m_bFilling = true;
  CWnd* page = CWnd::FromHandle(m_hWnd);
  for (int band = 0; band < 2; band++) {
    for (int f = kLo; f <= kCut; f++) {
      int v = 0;
      Get(band, f, &v);
      char text[16];
      snprintf(text, sizeof text, "%d", v);
      page->SetDlgItemText(EditId(band, f), text);
    }
    int enable = 0;
    Get(band, kEnable, &enable);
    // Must come before UpdateEnables, which reads this box.
    page->CheckDlgButton(IDC_ENABLE + band * IDC_BAND_STEP, enable ? 1 : 0);
    UpdateEnables(band);
  }
  m_bFilling = false;
  return TRUE;
}

// Checks a number when its edit loses the focus and puts it only if it is in range. The limits
// depend on the field: a band kind keeps F1 at or below F2, so with F2 at 2000 F1 may be 10 to
// 2000, while a high-pass or low-pass may go up to 22050.
void CTwinbandPage::LeaveEdit(int band, int field) {
  CWnd* edit = CWnd::FromHandle(GetDlgItem(m_hWnd, EditId(band, field)));
  if (!edit) return;
  char text[32] = {0};
  edit->GetWindowText(text, sizeof text);
  // Text that is no number reads as 0, which is refused as a frequency but accepted as a gain or
  // cut of 0 dB.
  const int v = atoi(text);
  int type = 0, lo = 0, hi = 0;
  Get(band, kType, &type);
  Get(band, kLo, &lo);
  Get(band, kHi, &hi);
  // The range for gain and cut, in dB; the frequencies replace it below.
  int min = -96, max = 96;
  if (field == kLo) {
    min = 10;
    max = IsBandKind(type) ? hi : kTopFreq;
  } else if (field == kHi) {
    min = IsBandKind(type) ? lo : kTopFreq;
    max = kTopFreq;
  }
  if (v < min || v > max) {
    MessageBeep((UINT)-1);
    // Taking the focus back makes another control lose it: no reaction to
    // that while the edit is given the focus.
    m_bRefocusing = true;
    edit->SetFocus();
    // The refused text stays, fully selected, so that the next key replaces it.
    edit->SendMessage(EM_SETSEL, 0, -1);
    m_bRefocusing = false;
    return;
  }
  PutFromPage(band, field, v);
}

BOOL CTwinbandPage::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    m_hWnd = window;
    // FALSE keeps the dialog manager from setting the focus itself; Show does that.
    return FALSE;
  }
  // Besides other messages this drops those caused by the page's own filling and refocusing, and
  // those that come after Deactivate has cleared the window.
  if (message != WM_COMMAND || !m_pParams || m_bFilling || m_bRefocusing || !m_hWnd) return FALSE;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  for (int band = 0; band < 2; band++) {
    const int step = band * IDC_BAND_STEP;
    if (id == IDC_ENABLE + step && code == BN_CLICKED) {
      PutFromPage(band, kEnable, CWnd::FromHandle(m_hWnd)->IsDlgButtonChecked(id) ? 1 : 0);
      UpdateEnables(band);
    } else if (id == IDC_TYPE + step && code == CBN_SELCHANGE) {
      const int sel = (int)CWnd::FromHandle(GetDlgItem(m_hWnd, id))->SendMessage(CB_GETCURSEL);
      // CB_GETCURSEL gives -1 when nothing is selected, and that must not be stored as a type.
      if (sel >= 0) PutFromPage(band, kType, sel);
      // Changing between one and two corners turns the F2 controls off or on.
      UpdateEnables(band);
    } else if (code == EN_KILLFOCUS) {
      // The edits begin at kLo; the two fields before it have no edit.
      for (int f = kLo; f <= kCut; f++)
        if (id == EditId(band, f)) LeaveEdit(band, f);
    }
  }
  return FALSE;
}

// Takes the equaliser's present values as the ones to return to. SetObject calls it too, so a
// snapshot exists before the first edit.
BOOL CTwinbandPage::Apply() {
  if (!m_pParams) return FALSE;
  for (int band = 0; band < 2; band++)
    for (int f = 0; f < kFields; f++) Get(band, f, &m_snapshot[band][f]);
  return TRUE;
}

BOOL CTwinbandPage::Deactivate() {
  // What was not applied goes back.
  if (m_pParams)
    for (int band = 0; band < 2; band++)
      for (int f = 0; f < kFields; f++) Put(band, f, m_snapshot[band][f]);
  // Until the next WM_INITDIALOG, Update and DialogProc now do nothing.
  m_hWnd = nullptr;
  return TRUE;
}

BOOL CTwinbandPage::Show(int cmd) {
  // The first band's check box gets the focus, and only when the page is being shown and has a
  // window.
  if ((cmd == SW_SHOWNORMAL || cmd == SW_SHOW) && m_hWnd)
    if (CWnd* b = CWnd::FromHandle(GetDlgItem(m_hWnd, IDC_ENABLE))) b->SetFocus();
  return TRUE;
}
