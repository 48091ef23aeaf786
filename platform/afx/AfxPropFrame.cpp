/*
 * Builds one property page object per class id, wraps each in an in-memory dialog template and
 * runs them all as one modal PropertySheet. A FramePage carries each object through the sheet: its
 * address travels in the page's lParam, and FrameProc takes it from there at WM_INITDIALOG and
 * turns the sheet's notifications into calls on the object. The site lives on the stack of
 * OleCreatePropertyFrame, so the pages must let go of it before that function returns.
 */
#include "AfxPropFrame.h"

#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AfxPropSheet.h"
#include "CWnd.h"
#include "com/OleAuto.h"
#include "win32/Resources.h"

namespace {

// The frame as the pages' site: it hears that a page changed.
class CFrameSite : public IPropertyPageSite {
public:
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPropertyPageSite) {
      *out = static_cast<IPropertyPageSite*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the frame's stack: the count only keeps the rules.
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  // Reaching zero destroys nothing here; the site ends with the stack frame that holds it.
  STDMETHOD_(ULONG, Release)() override { return --m_refs; }
  STDMETHOD(OnStatusChange)(DWORD) override { return S_OK; }
  STDMETHOD(GetLocaleID)(LCID* locale) override {
    if (!locale) return E_POINTER;
    *locale = m_locale;
    return S_OK;
  }
  STDMETHOD(GetPageContainer)(IUnknown** container) override {
    if (container) *container = nullptr;
    return E_NOTIMPL;
  }
  // S_FALSE tells the page that the frame did not use the key.
  STDMETHOD(TranslateAccelerator)(MSG*) override { return S_FALSE; }
  LCID m_locale = 0;
  ULONG m_refs = 1;
};

// What one page needs during the run. The sheet is given pointers to title and tmpl, so a
// FramePage must keep its address until PropertySheet returns.
struct FramePage {
  IPropertyPage* page = nullptr;
  bool active = false;
  std::string title;
  ResDialog tmpl{};
};

// A null string gives an empty one. The BSTR is only a stepping stone and is freed here; the
// caller gets its own copy.
std::string Narrow(LPCOLESTR s) {
  if (!s) return {};
  BSTR b = SysAllocString(s);
  std::string r = BstrToAnsi(b);
  SysFreeString(b);
  return r;
}

UINT g_x = 0, g_y = 0;   // where the frame goes (one modal frame at a time)

// A modal window is centred as it is shown: the frame moves to its place
// right after, before anything else runs in its loop.
int PlaceFrame(HWND sheet, UINT msg, LPARAM) {
  if (msg != PSCB_INITIALIZED) return 0;
  // Copied now because the lambda runs later, from the event loop, and must not depend on the
  // globals still holding this frame's place.
  const int x = (int)g_x, y = (int)g_y;
  QTimer::singleShot(0, [sheet, x, y] {
    RECT r;
    if (IsWindow(sheet) && GetWindowRect(sheet, &r)) MoveWindow(sheet, x, y, r.right - r.left, r.bottom - r.top, FALSE);
  });
  return 0;
}

INT_PTR FrameProc(HWND h, UINT msg, WPARAM, LPARAM l) {
  if (msg == WM_INITDIALOG) {
    // lParam points to the sheet's copy of the PROPSHEETPAGE, and the lParam inside that is the
    // FramePage set by OleCreatePropertyFrame.
    auto* fp = reinterpret_cast<FramePage*>(reinterpret_cast<const PROPSHEETPAGE*>(l)->lParam);
    SetDialogUserData(h, (LONG_PTR)fp);
    RECT r;
    GetClientRect(h, &r);
    fp->active = SUCCEEDED(fp->page->Activate(h, &r, TRUE));
    return TRUE;
  }
  auto* fp = reinterpret_cast<FramePage*>(GetDialogUserData(h));
  // Messages that come before WM_INITDIALOG find no user data yet. A page whose Activate failed
  // gets no further calls from here either.
  if (!fp || !fp->active) return FALSE;
  if (msg == WM_DESTROY) {
    fp->page->Deactivate();
    // Cleared so that the clean-up after the modal run does not deactivate the page a second time.
    fp->active = false;
    return FALSE;
  }
  if (msg != WM_NOTIFY || !l) return FALSE;
  switch (reinterpret_cast<const PSHNOTIFY*>(l)->hdr.code) {
    case PSN_SETACTIVE:
      fp->page->Show(SW_SHOW);
      return TRUE;
    case PSN_KILLACTIVE:
      fp->page->Show(SW_HIDE);
      // FALSE lets the sheet leave the page; TRUE would keep it.
      SetDialogMsgResult(h, FALSE);
      return TRUE;
    case PSN_APPLY:
      // A page that refuses its values keeps the frame open.
      if (fp->page->IsPageDirty() == S_OK && FAILED(fp->page->Apply())) {
        SetDialogMsgResult(h, PSNRET_INVALID);
        return TRUE;
      }
      SetDialogMsgResult(h, PSNRET_NOERROR);
      return TRUE;
    case PSN_HELP:
      fp->page->Help(nullptr);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount, IUnknown** objects,
                               ULONG pageCount, const CLSID* pages, LCID locale, DWORD, void*) {
  if (!pageCount || !pages) return E_INVALIDARG;
  CFrameSite site;
  site.m_locale = locale;
  std::vector<std::unique_ptr<FramePage>> made;
  HRESULT first = S_OK;
  for (ULONG i = 0; i < pageCount; ++i) {
    IPropertyPage* p = nullptr;
    HRESULT hr = CoCreateInstance(pages[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, (void**)&p);
    if (FAILED(hr) || !p) {
      // Only the first failure is kept, and it is returned only if no page at all could be made. A
      // success without an object counts as E_NOINTERFACE.
      if (SUCCEEDED(first)) first = FAILED(hr) ? hr : E_NOINTERFACE;
      continue;
    }
    auto fp = std::make_unique<FramePage>();
    fp->page = p;
    p->SetPageSite(&site);
    p->SetObjects(objectCount, objects);
    PROPPAGEINFO info{};
    info.cb = sizeof info;
    // Used when the page gives no information or a size that is not positive.
    SIZE size{200, 150};
    if (SUCCEEDED(p->GetPageInfo(&info))) {
      fp->title = Narrow(info.pszTitle);
      if (info.size.cx > 0 && info.size.cy > 0) size = info.size;
      // The strings of PROPPAGEINFO belong to the caller, so they are freed here, after Narrow has
      // copied the title.
      CoTaskMemFree(info.pszTitle);
      CoTaskMemFree(info.pszDocString);
      CoTaskMemFree(info.pszHelpFile);
    }
    // The page's window size in dialog units of the sheet's font (about 6 by
    // 13 pixels a character).
    fp->tmpl.cx = (short)std::min<LONG>(2000, size.cx * 4 / 6 + 1);
    // The added unit makes up for the division rounding down: the default 200 by 150 pixels gives
    // 134 by 93 units. The limit of 2000 keeps the value within a short.
    fp->tmpl.cy = (short)std::min<LONG>(2000, size.cy * 8 / 13 + 1);
    fp->tmpl.dwStyle = WS_CHILD | DS_CONTROL;
    fp->tmpl.pszCaption = "";
    fp->tmpl.pszFontName = "";
    fp->tmpl.pszClass = "";
    made.push_back(std::move(fp));
  }
  if (made.empty()) return first;
  std::vector<PROPSHEETPAGE> psp(made.size());
  for (size_t i = 0; i < made.size(); ++i) {
    psp[i].dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    psp[i].pResource = &made[i]->tmpl;
    psp[i].pszTitle = made[i]->title.c_str();
    psp[i].pfnDlgProc = &FrameProc;
    psp[i].lParam = (LPARAM)made[i].get();
  }
  const std::string title = Narrow(caption);
  PROPSHEETHEADER h;
  h.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
  h.hwndParent = owner;
  h.pszCaption = title.c_str();
  h.nPages = (UINT)psp.size();
  h.ppsp = psp.data();
  h.pfnCallback = &PlaceFrame;
  // Must be set before PropertySheet, which calls PlaceFrame while it builds the sheet.
  g_x = x;
  g_y = y;
  INT_PTR r = PropertySheet(&h);
  for (auto& fp : made) {
    // Still active only if no WM_DESTROY reached FrameProc for this page.
    if (fp->active) fp->page->Deactivate();
    fp->page->SetObjects(0, nullptr);
    // Takes the site away before it goes out of scope with this function.
    fp->page->SetPageSite(nullptr);
    fp->page->Release();
  }
  return r < 0 ? E_FAIL : S_OK;
}
