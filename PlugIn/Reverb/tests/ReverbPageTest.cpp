#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstring>
#include <string>

#include "CActiveMovieManager.h"
#include "CReverbEffect.h"
#include "CReverbPage.h"
#include "ReverbRes.h"
#include "afx/AfxDialogBox.h"
#include "afx/AfxImageCompare.h"
#include "afx/AfxMsg.h"
#include "afx/AfxPropFrame.h"
#include "afx/CWnd.h"
#include "com/OleCtl.h"
#include "dshow/DShow.h"
#include "win32/Resources.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"

namespace {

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
    if (!*out) return E_NOINTERFACE;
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

INT_PTR HostProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::string ReverbPath() { return GetLibraryFolder() + "/libReverb.so"; }

TEST(ReverbPageText, HundredthsOfADecimal) {
  const struct {
    const char* text;
    int want;
  } cases[] = {{"0.20", 20}, {"5", 500}, {"22050.00", 2205000}, {"12.345", 1234}, {"7.5", 750},
               {".5", 50},   {"3.", 300}, {"", -1},            {"-1", -1},       {"1,5", -1}, {"x", -1}};
  for (const auto& c : cases) EXPECT_EQ(CReverbPage::ReadHundredths(c.text), c.want) << c.text;
}

class ReverbPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_TRUE(RegisterAX(ReverbPath().c_str()));
    ASSERT_EQ(CoCreateInstance(CLSID_Reverb, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&m_filter),
              S_OK);
    ASSERT_EQ(m_filter->QueryInterface(IID_IReverbParams, (void**)&m_params), S_OK);
    ASSERT_EQ(m_params->put_FreqHPF(-12), S_OK) << "a corner the page shows as 40";
    ASSERT_EQ(CoCreateInstance(CLSID_ReverbPage, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, (void**)&m_page),
              S_OK);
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
  void TearDown() override {
    if (m_page) {
      m_page->Deactivate();
      m_page->SetObjects(0, nullptr);
      m_page->Release();
    }
    if (m_host) CWnd::FromHandle(m_host)->DestroyWindow();
    if (m_params) m_params->Release();
    if (m_filter) m_filter->Release();
    CoRegisterServerLibrary(ReverbPath().c_str(), TRUE);
    CoUninitialize();
  }
  CWnd* Item(int id) { return CWnd::FromHandle(GetDlgItem(m_wnd, id)); }
  std::string Text(int id) {
    char buf[64] = {0};
    Item(id)->GetWindowText(buf, sizeof buf);
    return buf;
  }
  void Type(int id, const char* text) {
    Item(id)->SetWindowText(text);
    SendMessage(m_wnd, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(m_wnd, id));
  }
  void Click(int id, bool radio = false) {
    CWnd* page = CWnd::FromHandle(m_wnd);
    page->CheckDlgButton(id, radio || !page->IsDlgButtonChecked(id) ? 1 : 0);
    SendMessage(m_wnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(m_wnd, id));
  }
  double Value(HRESULT (IReverbParams::*get)(double*)) {
    double v = 0;
    (m_params->*get)(&v);
    return v;
  }
  IBaseFilter* m_filter = nullptr;
  IReverbParams* m_params = nullptr;
  IPropertyPage* m_page = nullptr;
  CSite m_site;
  HWND m_host = nullptr, m_wnd = nullptr;
};

TEST_F(ReverbPage, ShowsThePresetAndACornerOfAtLeast40) {
  EXPECT_EQ(Text(IDC_DECAY_EDIT), "0.30");
  EXPECT_EQ(Text(IDC_DRY_EDIT), "95");
  EXPECT_EQ(Text(IDC_WET_EDIT), "61");
  EXPECT_EQ(Text(IDC_LPF_EDIT), "8000.00");
  EXPECT_EQ(Text(IDC_HPF_EDIT), "40.00");
  EXPECT_EQ(Value(&IReverbParams::get_FreqHPF), -40.0) << "put as -40, still off";
  CWnd* page = CWnd::FromHandle(m_wnd);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_LPF_CHECK), 1u);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_HPF_CHECK), 0u);
  EXPECT_FALSE(Item(IDC_HPF_EDIT)->IsWindowEnabled());
  EXPECT_TRUE(Item(IDC_LPF_EDIT)->IsWindowEnabled());
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_ECHO_NONE), 1u);
  EXPECT_EQ(Item(IDC_DECAY_SLIDER)->SendMessage(TBM_GETPOS), 30);
}

TEST_F(ReverbPage, UncheckingTheLowPassNegatesItsCorner) {
  Click(IDC_LPF_CHECK);
  EXPECT_EQ(Value(&IReverbParams::get_FreqLPF), -8000.0);
  EXPECT_FALSE(Item(IDC_LPF_EDIT)->IsWindowEnabled());
  EXPECT_EQ(Text(IDC_LPF_EDIT), "8000.00");
  Click(IDC_LPF_CHECK);
  EXPECT_EQ(Value(&IReverbParams::get_FreqLPF), 8000.0);
  EXPECT_GE(m_site.changes, 1);
  // Edits and sliders put their values at once.
  Type(IDC_DECAY_EDIT, "1.25");
  EXPECT_EQ(Value(&IReverbParams::get_Decay), 1.25);
  EXPECT_EQ(Item(IDC_DECAY_SLIDER)->SendMessage(TBM_GETPOS), 125);
  Type(IDC_DECAY_EDIT, "5.01");   // out of range: ignored until Apply
  EXPECT_EQ(Value(&IReverbParams::get_Decay), 1.25);
  Type(IDC_WET_EDIT, "40");
  EXPECT_DOUBLE_EQ(Value(&IReverbParams::get_WetMix), 0.4);
  Click(IDC_ECHO_DENSE, true);
  EXPECT_EQ(Value(&IReverbParams::get_EchoType), 2.0);
}

TEST_F(ReverbPage, ApplyBeepsAtTheFirstInvalidEditAndDeactivateRestores) {
  CBeeps beeps;
  IBeepSink* old = SetBeepSink(&beeps);
  CWnd::FromHandle(m_host)->ShowWindow(SW_SHOW);
  QApplication::setActiveWindow(CWnd::FromHandle(m_host)->AfxGetWidget());
  QApplication::processEvents();
  Item(IDC_DRY_EDIT)->SetWindowText("101");
  Item(IDC_LPF_EDIT)->SetWindowText("30");
  EXPECT_EQ(m_page->Apply(), E_FAIL);
  EXPECT_EQ(beeps.tones, 1);
  QApplication::processEvents();
  EXPECT_EQ(GetFocus(), GetDlgItem(m_wnd, IDC_DRY_EDIT)) << "decay, dry, wet, high-pass, low-pass in that order";
  Item(IDC_DRY_EDIT)->SetWindowText("70");
  Item(IDC_LPF_EDIT)->SetWindowText("9000");
  EXPECT_EQ(m_page->Apply(), S_OK);
  EXPECT_DOUBLE_EQ(Value(&IReverbParams::get_DryMix), 0.7);
  EXPECT_EQ(Value(&IReverbParams::get_FreqLPF), 9000.0);
  Type(IDC_DECAY_EDIT, "2.00");
  Click(IDC_LPF_CHECK);
  ASSERT_EQ(m_page->Deactivate(), S_OK);
  EXPECT_EQ(Value(&IReverbParams::get_Decay), 0.3) << "the snapshot of the last Apply";
  EXPECT_EQ(Value(&IReverbParams::get_FreqLPF), 9000.0);
  Activate();
  SetBeepSink(old);
}

TEST_F(ReverbPage, LooksAsItsReference) {
  QApplication::processEvents();
  const QImage grab = CWnd::FromHandle(m_wnd)->AfxGetWidget()->grab().toImage();
  EXPECT_EQ(AfxCompareWithReference(grab, std::string(FM_TEST_DATA_DIR) + "/ReverbPage.png", 8, 40), "");
}

TEST_F(ReverbPage, OpensInThePropertyFrame) {
  IUnknown* obj = m_filter;
  const CLSID page = CLSID_ReverbPage;
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Qovex Reverb", 1, &obj, 1, &page, 0, 0, nullptr), S_OK);
  EXPECT_EQ(Value(&IReverbParams::get_Decay), 0.3);
}

TEST(ReverbLibrary, RegistersTheReverbAndServesItsParametersByName) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  ASSERT_TRUE(RegisterAX(ReverbPath().c_str()));
  const std::string key = "TarvelinPlugIns\\" + GuidToString(CLSID_Reverb);
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h), ERROR_SUCCESS);
  char text[128] = {0};
  DWORD cb = sizeof text - 1, type = 0;
  ASSERT_EQ(RegQueryValueEx(h, "Description", nullptr, &type, (LPBYTE)text, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(text, "Apply a reverb effect to the selected audio.");
  std::memset(text, 0, sizeof text);
  cb = sizeof text - 1;
  ASSERT_EQ(RegQueryValueEx(h, "HelpFilePath", nullptr, &type, (LPBYTE)text, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(text, "REVERB.HLP");
  RegCloseKey(h);
  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Reverb, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  IStaticFilterPreset* presets = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IStaticFilterPreset, (void**)&presets), S_OK);
  ASSERT_EQ(presets->Apply(6), S_OK);
  presets->Release();
  IReverbParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IReverbParams, (void**)&p), S_OK);
  OLECHAR name[] = u"RoomType";
  OLECHAR* names[] = {name};
  DISPID id = 0;
  ASSERT_EQ(p->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(p->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 6);
  p->Release();
  f->Release();
  CoRegisterServerLibrary(ReverbPath().c_str(), TRUE);
  CoUninitialize();
}

}  // namespace
