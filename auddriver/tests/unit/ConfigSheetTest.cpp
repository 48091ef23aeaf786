/*
 * Opens the driver's settings sheet through UserConfigure and works it by window messages from
 * inside a modal hook. The fixture brings up the device set and writes both settings files; each
 * test hands Run a callback that edits pages and ends by pressing OK or Cancel. The checks then
 * look at the live settings, the files, the message box log or the tone count. A failed ASSERT
 * inside a callback leaves only that callback, so Run and the rest of the test body still go on.
 */
#include <fstream>
#include <sstream>

#include "CAudConfig.h"
#include "DriverFixture.h"
#include "SonadriveRes.h"
#include "afx/AfxCtrl.h"
#include "afx/CPropertySheet.h"
#include "win32/Win32Beep.h"

namespace {

// Reads in binary mode, so a comparison also sees changed line ends. A file that can't be opened
// gives an empty string.
std::string FileText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class CToneCount : public IBeepSink {
public:
  void Tone(DWORD freq, DWORD) override {
    // Calls with frequency 0 are not counted.
    if (freq) tones++;
  }
  int tones = 0;
};

// The sheet on the two default virtual cards, the device set initialised as
// the driver does, both settings files saved once.
class ConfigSheet : public DriverFixture {
protected:
  void SetUp() override {
    DriverFixture::SetUp();
    // The former sink is kept so that TearDown can put it back; m_beeps dies with the fixture and
    // must not stay installed.
    m_oldBeeps = SetBeepSink(&m_beeps);
    Build(FmWaveDefaultVirtualCards());
    ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
    theAudCfg.UpdateData(FALSE);
    theAudCfg.UpdateData(TRUE);
    // With both files already written, a test can take their text as the starting state and
    // compare it byte for byte later.
    Cfg().Save();
  }
  void TearDown() override {
    CPropertySheet::SetModalHook(nullptr);
    SetBeepSink(m_oldBeeps);
    DriverFixture::TearDown();
  }
  // Runs the sheet with the hook; returns UserConfigure's result.
  HRESULT Run(std::function<void(CPropertySheet*)> hook) {
    // Without this flag a UserConfigure that returned before showing the sheet would skip every
    // check in the hook and the test would still pass.
    bool ran = false;
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      ran = true;
      hook(s);
    });
    HRESULT hr = Cfg().UserConfigure(nullptr);
    // The hook holds references to ran and hook, so it must be gone before this function returns.
    CPropertySheet::SetModalHook(nullptr);
    EXPECT_TRUE(ran) << "the sheet was shown";
    return hr;
  }
  static CWnd* Page(CPropertySheet* s) { return s->GetActivePage(); }
  static void Press(CPropertySheet* s, int id) { s->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static void Choose(CWnd* page, int combo, int index) {
    page->GetDlgItem(combo)->SendMessage(CB_SETCURSEL, (WPARAM)index, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE by itself, so the page would not learn of the new choice
    // without this message.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), (LPARAM)page->GetDlgItem(combo)->m_hWnd);
  }
  std::string DriverIni() const { return FmSettingsFile("Sonadrive.INI"); }
  std::string AudIni() const { return theAudCfg.GetPath(); }

  CToneCount m_beeps;
  IBeepSink* m_oldBeeps = nullptr;
};

TEST_F(ConfigSheet, CancelAfterEditsOnEveryPageRestoresAndSavesBothFiles) {
  const std::string driverBefore = FileText(DriverIni()), audBefore = FileText(AudIni());
  // A copy by value, which the edits below do not reach.
  const DXSETTINGS before = Cfg();
  const int clipBefore = theAudCfg.m_nClipMix, volBefore = theAudCfg.m_nVolMethod;
  HRESULT hr = Run([&](CPropertySheet* s) {
    ASSERT_EQ(s->GetActiveIndex(), 0);
    CString title;
    s->GetWindowText(title);
    EXPECT_EQ(title, "Audio Hardware");
    EXPECT_EQ(s->GetDlgItem(ID_APPLY_NOW), nullptr) << "no Apply button";
    EXPECT_NE(s->GetDlgItem(IDHELP), nullptr);
    CWnd* general = Page(s);
    general->SetDlgItemText(IDC_DX_AUXBUSSES, "5");
    general->CheckDlgButton(IDC_DX_MONO, BST_CHECKED);
    general->CheckRadioButton(IDC_DX_VOLLINEAR, IDC_DX_VOLTAPER, IDC_DX_VOLTAPER);
    Choose(general, IDC_DX_BITS, 4);
    ASSERT_TRUE(s->SetActivePage(1));
    // Leaving a page saves it.
    EXPECT_EQ(GetPrivateProfileInt("Wave", "NumAuxBusses", 0, DriverIni().c_str()), 5);
    // The rate box stands at row 2 and mono was checked; both are stored as one number, here 7,
    // which is 5 above the row.
    EXPECT_EQ(GetPrivateProfileInt("Wave", "Fs", 0, DriverIni().c_str()), 7);
    EXPECT_EQ(GetPrivateProfileInt("Wave", "BitsPerSample", 0, DriverIni().c_str()), 24);
    EXPECT_EQ(theAudCfg.m_nVolMethod, 1);
    CWnd* drivers = Page(s);
    CWnd* outs = drivers->GetDlgItem(IDC_DX_OUTDRIVERS);
    ASSERT_EQ(outs->SendMessage(LB_GETCOUNT, 0, 0), 2);
    EXPECT_GT(outs->SendMessage(LB_GETSEL, 0, 0), 0) << "in use";
    // LB_SETSEL takes the new state in wParam and the row in lParam: this deselects row 1, the
    // second card.
    outs->SendMessage(LB_SETSEL, FALSE, 1);
    ASSERT_TRUE(s->SetActivePage(2));
    // File keys count from 1, so row 1 is UseWaveOut2. The default passed is 1, so a missing key
    // can't pass for the stored 0.
    EXPECT_EQ(GetPrivateProfileInt("DriverMap", "UseWaveOut2", 1, DriverIni().c_str()), 0);
    CWnd* advanced = Page(s);
    advanced->SetDlgItemText(IDC_DX_SCRUB, "200");
    advanced->SetDlgItemText(IDC_DX_PLAYBUFFERS, "10");
    advanced->SetDlgItemText(IDC_DX_DMASIZE, "2048");
    // Set to the opposite of its present state, so that the edit is a real change whatever the
    // setting was.
    advanced->CheckDlgButton(IDC_DX_CLIPMIX, clipBefore ? BST_UNCHECKED : BST_CHECKED);
    ASSERT_TRUE(s->SetActivePage(0));
    EXPECT_EQ(GetPrivateProfileInt("Wave", "ScrubMS", 0, DriverIni().c_str()), 200);
    EXPECT_EQ(theAudCfg.m_nClipMix, clipBefore ? 0 : 1);
    Press(s, IDCANCEL);
  });
  // 1 is S_FALSE, a success code, so SUCCEEDED alone does not tell Cancel from OK.
  EXPECT_EQ(hr, 1);
  EXPECT_EQ(Cfg().m_nNumAuxBusses, before.m_nNumAuxBusses);
  EXPECT_EQ(Cfg().m_nFs, before.m_nFs);
  EXPECT_EQ(Cfg().m_lScrubMS, before.m_lScrubMS);
  EXPECT_EQ(Cfg().m_nWaveOutBuffers, before.m_nWaveOutBuffers);
  EXPECT_TRUE(Cfg().m_bUseWaveOut[1]);
  EXPECT_EQ(Cfg().m_playProfile.group[2].lSize, before.m_playProfile.group[2].lSize);
  EXPECT_EQ(theAudCfg.m_nClipMix, clipBefore);
  EXPECT_EQ(theAudCfg.m_nVolMethod, volBefore);
  // Leaving the pages had already changed the files, so equal text means that Cancel wrote the old
  // values back.
  EXPECT_EQ(FileText(DriverIni()), driverBefore);
  EXPECT_EQ(FileText(AudIni()), audBefore);
  EXPECT_TRUE(AfxMessageBoxLog().empty()) << "no restart notice on Cancel";
}

// Each case types one text and tries to leave the page. For "17" auxiliary busses the change to
// page 1 fails, page 0 stays active and one tone sounds; "16" goes through silently. Most limits
// are tried on both sides, such as 250 and 251.
TEST_F(ConfigSheet, PagesRefuseValuesOutsideTheirRangesAndStay) {
  struct Case {
    int page, field;
    const char* text;
    bool accepted;
  } cases[] = {
      {0, IDC_DX_AUXBUSSES, "16", true},     {0, IDC_DX_AUXBUSSES, "17", false},
      {0, IDC_DX_AUXBUSSES, "-1", false},    {2, IDC_DX_SCRUB, "250", true},
      {2, IDC_DX_SCRUB, "251", false},       {2, IDC_DX_SCRUB, "0", false},
      {2, IDC_DX_PLAYBUFFERS, "127", true},  {2, IDC_DX_PLAYBUFFERS, "128", false},
      {2, IDC_DX_RECBUFFERS, "1", false},    {2, IDC_DX_WAVEBUFSIZE, "1023", true},
      {2, IDC_DX_WAVEBUFSIZE, "1024", false}, {2, IDC_DX_DISKBUFSIZE, "2048", false},
      {2, IDC_DX_DISKBUFFERS, "1024", false}, {2, IDC_DX_DMASIZE, "2147483646", true},
      {2, IDC_DX_DMASIZE, "2147483647", false}, {2, IDC_DX_DMASIZE, "0", false},
      {2, IDC_DX_DMAOFFSET, "-2147483648", true}, {2, IDC_DX_DMAOFFSET, "2147483647", false},
      {2, IDC_DX_DMAOFFSET, "x", false},
  };
  for (const Case& c : cases) {
    m_beeps.tones = 0;
    Run([&](CPropertySheet* s) {
      ASSERT_TRUE(s->SetActivePage(c.page));
      Page(s)->SetDlgItemText(c.field, c.text);
      // No case edits page 1, so going there is a real page change each time and makes the edited
      // page check its fields.
      EXPECT_EQ(s->SetActivePage(1), c.accepted) << c.text;
      EXPECT_EQ(s->GetActiveIndex(), c.accepted ? 1 : c.page) << c.text;
      EXPECT_EQ(m_beeps.tones, c.accepted ? 0 : 1) << c.text;
      // The refused text is replaced before Cancel, so that the sheet does not close with a bad
      // value in the field.
      if (!c.accepted) Page(s)->SetDlgItemText(c.field, c.page == 0 ? "2" : "100");
      Press(s, IDCANCEL);
    });
  }
}

TEST_F(ConfigSheet, OkAppliesTheSettingsAndAsksForARestartWhenPortsChange) {
  CMessageBoxAnswer answer(IDOK);
  HRESULT hr = Run([&](CPropertySheet* s) {
    ASSERT_TRUE(s->SetActivePage(1));
    // Dropping an input port is the change that calls for the restart notice.
    Page(s)->GetDlgItem(IDC_DX_INDRIVERS)->SendMessage(LB_SETSEL, FALSE, 0);
    ASSERT_TRUE(s->SetActivePage(2));
    Page(s)->SetDlgItemText(IDC_DX_WAVEBUFSIZE, "16");
    Press(s, IDOK);
  });
  EXPECT_EQ(hr, S_OK);
  EXPECT_FALSE(Cfg().m_bUseWaveIn[0]);
  EXPECT_EQ(Cfg().m_nWaveBufferSize, 16);
  // The size is typed in KB: 16 gives 16 × 1024 = 16384 bytes, in force at once, without the
  // restart that the port change needs.
  EXPECT_EQ(theWaveDevices.m_cbWaveBuf, 16u * 1024) << "the buffers were made again";
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].caption, "Audio Hardware");
  // rfind with position 0 can match only at the start, so this tests the beginning of the text and
  // leaves its end open.
  EXPECT_EQ(AfxMessageBoxLog()[0].text.rfind("Changes will not take effect until the next time", 0), 0u);
  // It opens again on the page it was left on; a plain OK asks nothing.
  AfxClearMessageBoxLog();
  EXPECT_EQ(Run([&](CPropertySheet* s) {
              EXPECT_EQ(s->GetActiveIndex(), 2);
              Press(s, IDOK);
            }),
            S_OK);
  EXPECT_TRUE(AfxMessageBoxLog().empty());
}

TEST_F(ConfigSheet, GeneralPageListsTheMastersAndFollowsTheChoice) {
  Run([&](CPropertySheet* s) {
    CWnd* g = Page(s);
    CWnd* master = g->GetDlgItem(IDC_DX_MASTER);
    CWnd* rec = g->GetDlgItem(IDC_DX_RECMASTER);
    // Row 0 is "none" and row k stands for port k - 1, so row 2 is port 1, though its label counts
    // from 1 and reads "2:".
    ASSERT_EQ(master->SendMessage(CB_GETCOUNT, 0, 0), 3) << "none and two ports";
    CString text;
    static_cast<CComboBox*>(master)->GetLBText(0, text);
    EXPECT_EQ(text, "--- None ---");
    static_cast<CComboBox*>(master)->GetLBText(2, text);
    EXPECT_EQ(text, "2: Fretmora Virtual Wave 2");
    EXPECT_EQ(master->SendMessage(CB_GETCURSEL, 0, 0), 1) << "port 0";
    EXPECT_EQ(g->GetDlgItem(IDC_DX_RATE)->SendMessage(CB_GETCURSEL, 0, 0), 2);
    static_cast<CComboBox*>(g->GetDlgItem(IDC_DX_RATE))->GetLBText(3, text);
    EXPECT_EQ(text, "48000 Hz");
    EXPECT_TRUE(rec->IsWindowEnabled());
    Choose(g, IDC_DX_MASTER, 0);
    // The setting follows the choice at once, before the page is left: row 0 gives -1, row 2 gives
    // 1.
    EXPECT_EQ(Cfg().m_nDriverID, -1);
    EXPECT_FALSE(rec->IsWindowEnabled()) << "no record master without a playback master";
    Choose(g, IDC_DX_MASTER, 2);
    EXPECT_EQ(Cfg().m_nDriverID, 1);
    EXPECT_TRUE(rec->IsWindowEnabled());
    Press(s, IDCANCEL);
  });
  EXPECT_EQ(Cfg().m_nDriverID, 0) << "restored";
}

}  // namespace

namespace {

TEST_F(ConfigSheet, TheProfilerButtonAsksAndGivesTheSheetBack) {
  // Answers No to the profiler's question; the message is still logged and is checked below.
  AfxMessageBoxHook old = AfxSetMessageBoxHook([](const AfxMessageBoxRecord&) { return IDNO; });
  Run([&](CPropertySheet* s) {
    CWnd* g = Page(s);
    // Sent to the page, which holds this button, while Press addresses the sheet for OK and
    // Cancel. SendMessage returns only when the click has been handled, so the next check sees the
    // state after the profiler call.
    g->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DX_PROFILER, BN_CLICKED), (LPARAM)g->GetDlgItem(IDC_DX_PROFILER)->m_hWnd);
    EXPECT_TRUE(s->IsWindowEnabled()) << "enabled again after the run";
    Press(s, IDCANCEL);
  });
  AfxSetMessageBoxHook(old);
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].caption, "Wave Profiler");
  EXPECT_EQ(AfxMessageBoxLog()[0].text.rfind("We will now perform a series of tests", 0), 0u);
}

}  // namespace
