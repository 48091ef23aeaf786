// Tablature Settings: the two pages in a sheet inside the dialog, OK storing
// the Tablature page into the track's tuning and the neck's look into every
// fretboard bar, Cancel changing nothing, and presets saved from the page
// and chosen for another track.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "CFretControlBar.h"
#include "CPlugInPresets.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTabPropSheetDlg.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "DialogTestSupport.h"
#include "EditCmdRes.h"
#include "GuitarRes.h"

namespace {

class TabSettingsDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_seq = CSeq::Create();
    for (int n : {0, 1}) CStream::Create(CTrack::Create(m_seq, n), 0, TRUE);
    CPlugInPresets::ForgetAllSelections();
    std::unique_ptr<CRegKey> key(CPlugInPresets::NewAppKey(CTabPropSheetDlg::kPresetCategory, TRUE));
    if (key) RegDeleteValue(key->GetHKey(), "Baritone");
    m_nTexture = CFretControlBar::GetTexture();
    m_bMirror = CFretControlBar::IsMirrored();
    CFretControlBar::SetTexture(IDB_FRET_ROSEWOOD_LO);
    CFretControlBar::SetMirror(FALSE);
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    CFretControlBar::SetTexture(m_nTexture);
    CFretControlBar::SetMirror(m_bMirror);
    CSeq::Destroy(m_seq);
  }
  CTrack* Track(int n) { return m_seq->GetTrack(n); }
  // Runs the dialog on a track; the hook plays the user and presses a button.
  INT_PTR Run(int nTrack, const std::function<void(CTabPropSheetDlg*)>& user, int press) {
    CTabPropSheetDlg dlg(nullptr, Track(nTrack));
    CDialog::SetModalHook([&](CDialog* d) {
      auto* t = static_cast<CTabPropSheetDlg*>(d);
      user(t);
      if (t->m_hWnd && t->IsWindowVisible()) dlgtest::Press(t, press);
    });
    return dlg.DoModal();
  }
  static CPropPageTab& Tab(CTabPropSheetDlg* d) { return d->GetSheet().m_TabPage; }
  static void Type(CWnd* page, int id, const char* text) {
    page->SetDlgItemText(id, text);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)page->GetDlgItem(id)->m_hWnd);
  }
  static std::string Text(CWnd* page, int id) {
    CString s;
    page->GetDlgItemText(id, s);
    return std::string(s);
  }
  static std::vector<int> Strings(const CTrackTuning& t, int n = 8) {
    std::vector<int> out;
    for (int s = 1; s <= n; s++) out.push_back(t.GetStringNote(s));
    return out;
  }
  CSeq* m_seq = nullptr;
  UINT m_nTexture = 0;
  BOOL m_bMirror = FALSE;
};

// The sheet stands inside the dialog, in the frame left for it, with both
// pages made; the preset buttons carry their tips.
TEST_F(TabSettingsDlgTest, TheSheetIsInsideTheDialog) {
  BOOL child = FALSE, bothMade = FALSE, inFrame = FALSE, controlParent = FALSE;
  CString saveTip, deleteTip;
  Run(0, [&](CTabPropSheetDlg* d) {
    CTabPropertySheet& s = d->GetSheet();
    child = s.IsEmbedded() && s.GetParent() == d && (s.GetStyle() & WS_CHILD);
    bothMade = s.m_TabPage.m_hWnd && s.m_FretboardPage.m_hWnd && s.GetActivePage() == &s.m_TabPage;
    CRect frame, sheet;
    d->GetDlgItem(IDC_TAB_SHEET_FRAME)->GetWindowRect(&frame);
    s.GetWindowRect(&sheet);
    inFrame = frame == sheet;
    controlParent = (s.GetExStyle() & WS_EX_CONTROLPARENT) && (d->GetExStyle() & WS_EX_CONTROLPARENT);
    saveTip = d->GetTips().GetShownText(d->GetDlgItem(IDC_PRESET_SAVE));
    deleteTip = d->GetTips().GetShownText(d->GetDlgItem(IDC_PRESET_DELETE));
  }, IDCANCEL);
  EXPECT_TRUE(child);
  EXPECT_TRUE(bothMade);
  EXPECT_TRUE(inFrame);
  EXPECT_TRUE(controlParent);
  EXPECT_EQ(std::string(saveTip), "Save");
  EXPECT_EQ(std::string(deleteTip), "Delete");
}

// OK with 4 strings stores 4 pitches and the count; the Fretboard page's
// texture and mirror reach the bars. Cancel leaves everything as it was.
TEST_F(TabSettingsDlgTest, OkStoresThePagesAndCancelNothing) {
  CTrackTuning& t = *Track(0)->m_pTuning;
  const std::vector<int> before = Strings(t);
  auto edit = [&](CTabPropSheetDlg* d) {
    CPropPageTab& p = Tab(d);
    Type(&p, IDC_TAB_STRINGS, "4");
    Type(&p, IDC_TAB_STRING1, "A5");
    Type(&p, IDC_TAB_FRETS, "24");
    d->GetSheet().SetActivePage(1);
    CPropPageFretboard& f = d->GetSheet().m_FretboardPage;
    auto* combo = static_cast<CComboBox*>(f.GetDlgItem(IDC_FRET_TEXTURE));
    combo->SetCurSel(combo->FindStringExact(-1, "Ebony [High Res]"));
    f.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FRET_TEXTURE, CBN_SELCHANGE), (LPARAM)combo->m_hWnd);
    static_cast<CButton*>(f.GetDlgItem(IDC_FRET_MIRROR))->SetCheck(1);
    dlgtest::Press(&f, IDC_FRET_MIRROR);
  };
  EXPECT_EQ(Run(0, edit, IDCANCEL), IDCANCEL);
  EXPECT_EQ(t.GetStringCount(), 6);
  EXPECT_EQ(Strings(t), before);
  EXPECT_EQ(t.m_nFrets, 21);
  EXPECT_EQ(CFretControlBar::GetTexture(), (UINT)IDB_FRET_ROSEWOOD_LO);
  EXPECT_FALSE(CFretControlBar::IsMirrored());

  EXPECT_EQ(Run(0, edit, IDOK), IDOK);
  EXPECT_EQ(t.GetStringCount(), 4);
  std::vector<int> want = before;
  want[0] = 69;
  EXPECT_EQ(Strings(t, 4), std::vector<int>(want.begin(), want.begin() + 4));
  EXPECT_EQ(t.m_nFrets, 24);
  EXPECT_EQ(CFretControlBar::GetTexture(), (UINT)IDB_FRET_EBONY_HI);
  EXPECT_TRUE(CFretControlBar::IsMirrored());
}

// A value that does not read back keeps the dialog open.
TEST_F(TabSettingsDlgTest, ABadValueKeepsTheDialogOpen) {
  CMessageBoxAnswer ok(IDOK);
  BOOL open = FALSE;
  Run(0, [&](CTabPropSheetDlg* d) {
    Tab(d).SetDlgItemText(IDC_TAB_STRING1, "not a pitch");
    dlgtest::Press(d, IDOK);
    open = d->IsWindowVisible();
  }, IDCANCEL);
  EXPECT_TRUE(open);
  EXPECT_EQ(Track(0)->m_pTuning->GetStringNote(1), 64);
}

// A preset saved from the Tablature page of one track and chosen in the
// dialog of another sets that track's method, window, channels, frets and
// strings on OK.
TEST_F(TabSettingsDlgTest, APresetSavedForOneTrackSetsAnother) {
  Run(0, [&](CTabPropSheetDlg* d) {
    CPropPageTab& p = Tab(d);
    auto* method = static_cast<CComboBox*>(p.GetDlgItem(IDC_TAB_METHOD));
    method->SetCurSel(2);  // MIDI Channel
    p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TAB_METHOD, CBN_SELCHANGE), (LPARAM)method->m_hWnd);
    Type(&p, IDC_TAB_FIRST_CHANNEL, "3");
    Type(&p, IDC_TAB_FRETS, "22");
    auto* tunings = static_cast<CComboBox*>(p.GetDlgItem(IDC_TAB_TUNING));
    tunings->SetCurSel(14);  // Bass - 5 String
    p.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TAB_TUNING, CBN_SELCHANGE), (LPARAM)tunings->m_hWnd);
    d->GetPresetList().SetWindowText("Baritone");
    dlgtest::Press(d, IDC_PRESET_SAVE);
  }, IDCANCEL);
  EXPECT_EQ(Track(0)->m_pTuning->GetStringCount(), 6) << "cancelled: the first track keeps its own";

  Run(1, [&](CTabPropSheetDlg* d) {
    CComboBox& list = d->GetPresetList();
    const int at = list.FindStringExact(-1, "Baritone");
    ASSERT_GE(at, 0);
    list.SetCurSel(at);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESET_LIST, CBN_SELCHANGE), (LPARAM)list.m_hWnd);
    EXPECT_EQ(Text(&Tab(d), IDC_TAB_STRINGS), "5") << "the page shows the preset";
  }, IDOK);
  const CTrackTuning& t = *Track(1)->m_pTuning;
  EXPECT_EQ(t.m_nMethod, 3);
  EXPECT_EQ(t.m_nFirstChannel, 2);
  EXPECT_EQ(t.m_nFrets, 22);
  EXPECT_EQ(t.GetStringCount(), 5);
  EXPECT_EQ(Strings(t, 5), (std::vector<int>{43, 38, 33, 28, 23}));
}

}  // namespace
