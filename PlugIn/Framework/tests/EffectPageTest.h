// The frame of the effect pages' tests: the installed library's effect and
// its page through the page wrapper, activated in a host window of the
// test's own (dialog 300 of the test's resources), with helpers that act
// as a user on the page's controls.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CActiveMovieManager.h"
#include "afx/AfxDialogBox.h"
#include "afx/AfxImageCompare.h"
#include "afx/AfxMsg.h"
#include "afx/AfxPropFrame.h"
#include "afx/CPropertySheet.h"
#include "afx/CMenu.h"
#include "afx/CWnd.h"
#include "com/OleCtl.h"
#include "dshow/DShow.h"
#include "win32/Resources.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Module.h"

namespace effectpage {

class CBeeps final : public IBeepSink {
 public:
  void Tone(DWORD freq, DWORD) override {
    if (freq) tones++;
  }
  int tones = 0;
};

class CSite final : public IPropertyPageSite {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = (iid == IID_IUnknown || iid == IID_IPropertyPageSite) ? static_cast<IPropertyPageSite*>(this) : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT OnStatusChange(DWORD) override {
    changes++;
    return S_OK;
  }
  HRESULT GetLocaleID(LCID* l) override {
    *l = 0;
    return S_OK;
  }
  HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(MSG*) override { return E_NOTIMPL; }
  int changes = 0;
};

inline INT_PTR HostProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A knob pressed at its centre, dragged up in steps of 10 pixels and let go.
inline void DragKnobUp(HWND knob, int steps) {
  RECT r{};
  GetClientRect(knob, &r);
  const int c = r.right / 2;
  SendMessage(knob, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c, c));
  for (int i = 0; i < steps; i++) SendMessage(knob, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c, c - 10));
  SendMessage(knob, WM_LBUTTONUP, 0, 0);
  AfxPumpMessages();
}

// An object's page in the property frame: act has the frame and the
// plug-in's page window, then the frame's OK is pressed.
inline HRESULT InPropertyFrame(IUnknown* object, REFCLSID page, const std::function<void(CPropertySheet*, CWnd*)>& act) {
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    CWnd* frame = s->GetActivePage();
    act(s, frame ? frame->GetWindow(GW_CHILD) : nullptr);
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  const CLSID pages[1] = {page};
  const HRESULT hr = OleCreatePropertyFrame(nullptr, 0, 0, u"Properties", 1, &object, 1, pages, 0, 0, nullptr);
  CPropertySheet::SetModalHook(nullptr);
  return hr;
}

class EffectPageTest : public ::testing::Test {
 protected:
  // Registers the library and makes its effect.
  void MakeEffect(const char* library, REFCLSID effect) {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    m_lib = GetLibraryFolder() + "/lib" + library + ".so";
    ASSERT_TRUE(RegisterAX(m_lib.c_str()));
    ASSERT_EQ(CoCreateInstance(effect, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&m_filter), S_OK);
  }
  // The page for the effect, activated in the host window.
  void OpenPage(REFCLSID page) {
    ASSERT_EQ(CoCreateInstance(page, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, (void**)&m_page), S_OK);
    m_host = CreateDialogParam(ModuleFromAddress(reinterpret_cast<const void*>(&HostProc)), MAKEINTRESOURCE(300),
                               nullptr, &HostProc, 0);
    ASSERT_NE(m_host, nullptr);
    ASSERT_EQ(m_page->SetPageSite(&m_site), S_OK);
    IUnknown* obj = m_filter;
    ASSERT_EQ(m_page->SetObjects(1, &obj), S_OK);
    Activate();
  }
  void Activate() {
    RECT r{0, 0, 400, 240};
    ASSERT_EQ(m_page->Activate(m_host, &r, FALSE), S_OK);
    CWnd* child = CWnd::FromHandle(m_host)->GetWindow(GW_CHILD);
    ASSERT_NE(child, nullptr);
    m_wnd = static_cast<HWND>(*child);
  }
  // With the host active, so that the focus can move within it.
  void ShowHost() {
    CWnd::FromHandle(m_host)->ShowWindow(SW_SHOW);
    QApplication::setActiveWindow(CWnd::FromHandle(m_host)->AfxGetWidget());
    QApplication::processEvents();
  }
  void TearDown() override {
    if (m_page) {
      m_page->Deactivate();
      m_page->SetObjects(0, nullptr);
      m_page->Release();
    }
    if (m_host) CWnd::FromHandle(m_host)->DestroyWindow();
    if (m_filter) m_filter->Release();
    if (!m_lib.empty()) CoRegisterServerLibrary(m_lib.c_str(), TRUE);
    CoUninitialize();
  }
  CWnd* Item(int id) { return CWnd::FromHandle(GetDlgItem(m_wnd, id)); }
  std::string Text(int id) {
    char buf[64] = {0};
    Item(id)->GetWindowText(buf, sizeof buf);
    return buf;
  }
  // Typing into an edit and leaving it.
  void Type(int id, const char* text) {
    Item(id)->SetWindowText(text);
    SendMessage(m_wnd, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(m_wnd, id));
  }
  // What the page's controls posted, delivered.
  void Pump() { AfxPumpMessages(); }
  // A click on a lamp switch's button body.
  void ClickLamp(int id) {
    HWND h = GetDlgItem(m_wnd, id);
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 8));
    SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(25, 8));
    Pump();
  }
  // A knob pressed at its centre and dragged up (pixels > 0) or down in
  // steps of 10 pixels, released unless asked not to.
  void DragKnob(int id, int pixels, bool release = true) {
    HWND h = GetDlgItem(m_wnd, id);
    RECT r{};
    GetClientRect(h, &r);
    const int cx = r.right / 2, cy = r.right / 2;
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
    for (int left = pixels; left != 0;) {
      const int step = left > 0 ? std::min(left, 10) : std::max(left, -10);
      SendMessage(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(cx, cy - step));
      left -= step;
      Pump();
    }
    if (release) ReleaseKnob(id);
  }
  void ReleaseKnob(int id) {
    SendMessage(GetDlgItem(m_wnd, id), WM_LBUTTONUP, 0, 0);
    Pump();
  }
  // The page's pop-up menu as a right click at (x, y) shows it, each item
  // as "id text" ("popup text" and its items indented, "-" a separator);
  // choose is the command picked (0: none).
  std::vector<std::string> RightClickMenu(int x, int y, UINT choose = 0) {
    std::vector<std::string> items;
    AfxSetTrackPopupHook([&](HMENU menu, POINT, CWnd*) -> UINT {
      ListMenu(CMenu::FromHandle(menu), "", &items);
      return choose;
    });
    SendMessage(m_wnd, WM_RBUTTONDOWN, 0, MAKELPARAM(x, y));
    AfxSetTrackPopupHook(nullptr);
    Pump();
    return items;
  }
  static void ListMenu(CMenu* menu, const std::string& indent, std::vector<std::string>* out) {
    for (int i = 0; i < menu->GetMenuItemCount(); i++) {
      CString text;
      menu->GetMenuString(i, text, MF_BYPOSITION);
      const UINT id = menu->GetMenuItemID(i);
      if (id == (UINT)-1) {
        out->push_back(indent + "popup " + (const char*)text);
        ListMenu(menu->GetSubMenu(i), indent + "  ", out);
      } else if (id == 0) {
        out->push_back(indent + "-");
      } else {
        out->push_back(indent + std::to_string(id) + " " + (const char*)text);
      }
    }
  }
  // The page, shown with its first box focused and painted afresh, against
  // its reference picture ("<name>.png", "<name>@2x.png" on a screen of
  // twice the resolution); empty when it matches.
  std::string CompareWithReference(const std::string& name, int maxBadPixels = 60) {
    ShowHost();
    m_page->Show(SW_SHOW);
    CWnd* page = CWnd::FromHandle(m_wnd);
    page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
    return AfxCompareWithReference(page->AfxGrab(),
                                   std::string(FM_TEST_DATA_DIR) + "/" + name + (doubled ? "@2x.png" : ".png"), 12,
                                   maxBadPixels);
  }
  void Select(int id, int index) {
    Item(id)->SendMessage(CB_SETCURSEL, (WPARAM)index);
    SendMessage(m_wnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)GetDlgItem(m_wnd, id));
  }
  // A check box toggles; a radio button is checked.
  void Click(int id, bool radio = false) {
    CWnd* page = CWnd::FromHandle(m_wnd);
    page->CheckDlgButton(id, radio || !page->IsDlgButtonChecked(id) ? 1 : 0);
    SendMessage(m_wnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(m_wnd, id));
  }

  std::string m_lib;
  IBaseFilter* m_filter = nullptr;
  IPropertyPage* m_page = nullptr;
  CSite m_site;
  HWND m_host = nullptr, m_wnd = nullptr;
};

}  // namespace effectpage
