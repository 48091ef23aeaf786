/*
 * Drives the delay's property page as a property frame would and compares its edits, slider and
 * dirty state with the parameters of a live filter. The fixture registers the library, makes
 * filter and page, and activates the page inside a host dialog; the tests then type into its
 * controls and read the filter back. Edits reach the filter at once, but Deactivate undoes
 * whatever Apply has not confirmed, and much of the checking turns on that difference.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <string>

#include "CActiveMovieManager.h"
#include "CDelay.h"
#include "CDelayPage.h"
#include "DelayRes.h"
#include "afx/AfxDialogBox.h"
#include "afx/AfxImageCompare.h"
#include "afx/AfxPropFrame.h"
#include "afx/AfxMsg.h"
#include "afx/CWnd.h"
#include "com/OleCtl.h"
#include "dshow/DShow.h"
#include "win32/Resources.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Module.h"

namespace {

// Stands in for the speaker and counts tones. A frequency of 0 is not counted.
class CBeeps final : public IBeepSink {
 public:
  void Tone(DWORD freq, DWORD) override {
    if (freq) tones++;
  }
  int tones = 0;
};

// Lives inside the fixture, so its reference counts are fixed and Release never deletes it. The
// page must be released before the fixture goes, which TearDown does.
class CSite final : public IPropertyPageSite {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = (iid == IID_IUnknown || iid == IID_IPropertyPageSite) ? static_cast<IPropertyPageSite*>(this) : nullptr;
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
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

// Handles no message. Its address also tells SetUp which module to take the host dialog's template
// from.
INT_PTR HostProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Further digits are cut off, not rounded: "12.345" gives 1234. Either side of the point may be
// missing, while a sign, a stray letter or empty text gives -1.
TEST(DelayPageText, DecimalsKeepTwoDigits) {
  const struct {
    const char* text;
    int want;
  } cases[] = {{"12.345", 1234}, {"12.3", 1230}, {"12", 1200}, {"0.05", 5}, {".5", 50},
               {"7.", 700},      {"abc", -1},    {"-1", -1},   {"1.2x", -1}, {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(CDelayPage::ParseHundredths(c.text), c.want) << c.text;
}

class DelayPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    m_lib = GetLibraryFolder() + "/libDelay.so";
    ASSERT_TRUE(RegisterAX(m_lib.c_str()));
    ASSERT_EQ(CoCreateInstance(CLSID_DelayEcho, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&m_filter),
              S_OK);
    ASSERT_EQ(m_filter->QueryInterface(IID_IDelayParams, (void**)&m_params), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_DelayPage, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, (void**)&m_page),
              S_OK);
    m_host = CreateDialogParam(ModuleFromAddress(reinterpret_cast<const void*>(&HostProc)), MAKEINTRESOURCE(300), nullptr, &HostProc, 0);
    ASSERT_NE(m_host, nullptr);
    ASSERT_EQ(m_page->SetPageSite(&m_site), S_OK);
    IUnknown* obj = m_filter;
    // The page gets its site and object before Activate, so its controls can show the filter's
    // values as soon as the window exists.
    ASSERT_EQ(m_page->SetObjects(1, &obj), S_OK);
    RECT r{0, 0, 400, 240};
    ASSERT_EQ(m_page->Activate(m_host, &r, FALSE), S_OK);
    // The page's window is the first child of the host. Each Activate needs this lookup again,
    // because the old handle belongs to the window that was taken down.
    CWnd* child = CWnd::FromHandle(m_host)->GetWindow(GW_CHILD);
    ASSERT_NE(child, nullptr);
    m_wnd = static_cast<HWND>(*child);
  }
  // Also runs when SetUp stopped half way, hence the null checks. The page goes before its host
  // window, and the filter is released before its library is unregistered.
  void TearDown() override {
    if (m_page) {
      m_page->Deactivate();
      m_page->Release();
    }
    if (m_host) CWnd::FromHandle(m_host)->DestroyWindow();
    if (m_params) m_params->Release();
    if (m_filter) m_filter->Release();
    CoRegisterServerLibrary(m_lib.c_str(), TRUE);
    CoUninitialize();
  }
  std::string Text(int id) {
    char buf[64] = {0};
    CWnd::FromHandle(GetDlgItem(m_wnd, id))->GetWindowText(buf, sizeof buf);
    return buf;
  }
  // Setting the text alone doesn't finish an edit, so the notification for losing the focus is
  // sent by hand.
  void Type(int id, const char* text) {
    CWnd::FromHandle(GetDlgItem(m_wnd, id))->SetWindowText(text);
    SendMessage(m_wnd, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(m_wnd, id));
  }
  std::string m_lib;
  IBaseFilter* m_filter = nullptr;
  IDelayParams* m_params = nullptr;
  IPropertyPage* m_page = nullptr;
  CSite m_site;
  HWND m_host = nullptr, m_wnd = nullptr;
};

TEST_F(DelayPage, ShowsTheValuesAndTakesEditsAtOnce) {
  EXPECT_EQ(Text(IDC_DELAY_EDIT), "200.00");
  EXPECT_EQ(Text(IDC_DRY_EDIT), "100");
  EXPECT_EQ(Text(IDC_WET_EDIT), "50");
  EXPECT_EQ(Text(IDC_FB_EDIT), "50");
  EXPECT_EQ(Text(IDC_RATE_EDIT), "0.00");
  EXPECT_EQ(Text(IDC_DEPTH_EDIT), "0.00");
  // The slider counts hundredths of a millisecond, so 200.00 stands at 20000.
  EXPECT_EQ(SendMessage(GetDlgItem(m_wnd, IDC_DELAY_SLIDER), TBM_GETPOS, 0, 0), 20000);
  Type(IDC_DELAY_EDIT, "12.345");
  double v = 0;
  m_params->get_DelayTime(&v);
  // The text is cut to 1234 hundredths, and edit, slider and filter agree on 12.34.
  EXPECT_DOUBLE_EQ(v, 12.34);
  EXPECT_EQ(SendMessage(GetDlgItem(m_wnd, IDC_DELAY_SLIDER), TBM_GETPOS, 0, 0), 1234);
  EXPECT_GE(m_site.changes, 1) << "a change marks the page dirty";
  Type(IDC_WET_EDIT, "101");   // invalid: ignored until Apply
  m_params->get_GainWet(&v);
  EXPECT_EQ(v, 0.5);
  // Deactivating puts back what was not applied.
  ASSERT_EQ(m_page->Deactivate(), S_OK);
  m_params->get_DelayTime(&v);
  EXPECT_EQ(v, 200.0);
  RECT r{0, 0, 400, 240};
  ASSERT_EQ(m_page->Activate(m_host, &r, FALSE), S_OK);
  m_wnd = static_cast<HWND>(*CWnd::FromHandle(m_host)->GetWindow(GW_CHILD));
  EXPECT_EQ(Text(IDC_DELAY_EDIT), "200.00");
}

TEST_F(DelayPage, ApplyBeepsAndSelectsTheFirstInvalidEdit) {
  CBeeps beeps;
  // The previous sink is kept and put back at the end because beeps is a local object.
  IBeepSink* old = SetBeepSink(&beeps);
  // Focus moves only within the active window.
  CWnd::FromHandle(m_host)->ShowWindow(SW_SHOW);
  QApplication::setActiveWindow(CWnd::FromHandle(m_host)->AfxGetWidget());
  QApplication::processEvents();
  // No focus notification is sent for these two texts, so it is left to Apply to find them
  // invalid.
  CWnd::FromHandle(GetDlgItem(m_wnd, IDC_DRY_EDIT))->SetWindowText("101");
  CWnd::FromHandle(GetDlgItem(m_wnd, IDC_FB_EDIT))->SetWindowText("x");
  EXPECT_EQ(m_page->Apply(), E_FAIL);
  EXPECT_GE(beeps.tones, 1);
  QApplication::processEvents();
  EXPECT_EQ(GetFocus(), GetDlgItem(m_wnd, IDC_DRY_EDIT)) << "the first invalid one, in the order dry, wet, feedback";
  CWnd::FromHandle(GetDlgItem(m_wnd, IDC_DRY_EDIT))->SetWindowText("80");
  CWnd::FromHandle(GetDlgItem(m_wnd, IDC_FB_EDIT))->SetWindowText("25");
  EXPECT_EQ(m_page->Apply(), S_OK);
  double v = 0;
  m_params->get_GainDry(&v);
  EXPECT_DOUBLE_EQ(v, 0.8);
  m_params->get_GainFB(&v);
  EXPECT_DOUBLE_EQ(v, 0.25);
  // S_FALSE means there is nothing left to apply.
  EXPECT_EQ(m_page->IsPageDirty(), S_FALSE);
  ASSERT_EQ(m_page->Deactivate(), S_OK);
  // The counterpart of the previous test: after a successful Apply, Deactivate has nothing to put
  // back.
  m_params->get_GainDry(&v);
  EXPECT_DOUBLE_EQ(v, 0.8) << "applied values stay";
  RECT r{0, 0, 400, 240};
  ASSERT_EQ(m_page->Activate(m_host, &r, FALSE), S_OK);
  SetBeepSink(old);
}

TEST_F(DelayPage, LooksAsItsReference) {
  // Lets pending layout and paint events run before the picture is taken.
  QApplication::processEvents();
  const QImage grab = CWnd::FromHandle(m_wnd)->AfxGetWidget()->grab().toImage();
  EXPECT_EQ(AfxCompareWithReference(grab, std::string(FM_TEST_DATA_DIR) + "/DelayPage.png", 8, 40), "");
}

TEST_F(DelayPage, OpensInThePropertyFrame) {
  // Offscreen with nobody to answer, the frame is cancelled as a user's
  // Cancel would: the page was made, shown and taken down, nothing applied.
  IUnknown* obj = m_filter;
  const CLSID page = CLSID_DelayPage;
  // The frame makes a page of its own for the filter that the fixture's page is already showing,
  // so an unchanged delay of 200 shows that cancelling left the shared object alone.
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Qovex Delay/Echo", 1, &obj, 1, &page, 0, 0, nullptr), S_OK);
  double v = 0;
  m_params->get_DelayTime(&v);
  EXPECT_EQ(v, 200.0);
}

}  // namespace
