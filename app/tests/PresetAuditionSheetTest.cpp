// The preset-and-audition sheet with the Quantize page, offscreen: the
// resolution box, the OK button that needs something to change, the user
// presets saved, chosen, remembered in a new sheet and deleted, and the
// audition that plays the change and leaves song and history as they were.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "AfxMsgBox.h"
#include "AuditionHooks.h"
#include "CBaseApp.h"
#include "CCmdQuantize.h"
#include "CEditQuantizeDlg.h"
#include "CPlugInPresets.h"
#include "CPresetAuditionPropertySheet.h"
#include "CRegKey.h"
#include "DialogTestSupport.h"
#include "EditCmdRes.h"
#include "EditCommandTestSupport.h"
#include "UndoTestSupport.h"
#include "testsupport/TestEnv.h"

using namespace undotest;

namespace {

// A transport that plays for a number of polls.
class CStepTransport : public IAuditionTransport {
 public:
  // Loads the countdown with 3, so IsPlaying stays true until Poll has run three times or Stop
  // sets it to zero.
  BOOL Play(CSeq* pSeq) override {
    m_nPlays++;
    m_keys = Keys(pSeq->GetTrack(0)->GetClip(0));
    m_nLeft = 3;
    return TRUE;
  }
  BOOL IsPlaying() override { return m_nLeft > 0; }
  // The callback runs before the count drops, so on the first poll it still sees a transport with
  // all 3 polls left. The guard keeps polls after the end from taking the count below zero.
  void Poll() override {
    if (m_pfnDuring) m_pfnDuring();
    if (m_nLeft > 0) m_nLeft--;
  }
  void Stop() override { m_nLeft = 0; }
  int m_nPlays = 0, m_nLeft = 0;
  std::vector<int> m_keys;
  std::function<void()> m_pfnDuring;
};

class PresetSheetTest : public ::testing::Test {
 protected:
  // The quantize values and the preset keys outlive a single test, so each test starts from known
  // ones: strength 100, both check boxes on, and a resolution of 0, which the page shows as
  // Sixteenth.
  void SetUp() override {
    CPlugInPresets::ForgetAllSelections();
    CQuantizeProps& p = CCmdQuantize::Props();
    p.m_resolution.m_nValue = 0;
    p.m_strength.m_nValue = 100;
    p.m_bStartTimes.m_bValue = p.m_bDurations.m_bValue = TRUE;
    SetActiveSeqOverride(m_doc.m_pSeq);
    std::unique_ptr<CRegKey> key(CPlugInPresets::NewAppKey(m_cmd.GetPresetClassId(), TRUE));
    // Presets left by an earlier run would make a first save ask about overwriting and would spoil
    // the check for an empty list. The result is ignored because a name that is not there is just
    // as good.
    for (const char* name : {"Tight", "Loose"}) RegDeleteValue(key->GetHKey(), name);
  }
  // The modal hook holds a reference to RunSheet's argument, which is gone once RunSheet has
  // returned, so no later sheet may find the hook still set.
  void TearDown() override {
    CPropertySheet::SetModalHook(nullptr);
    SetActiveSeqOverride(nullptr);
  }
  // Runs the Quantize sheet; the hook plays the user and ends it.
  INT_PTR RunSheet(const std::function<void(CPresetAuditionPropertySheet*)>& user) {
    const GUID id = m_cmd.GetPresetClassId();
    CPresetAuditionPropertySheet sheet(&m_doc, &id, &m_cmd, nullptr, nullptr, 0);
    CEditQuantizeDlg page(&CCmdQuantize::Props());
    sheet.AddPage(&page);
    // The user function runs inside DoModal. If it pressed OK the sheet is no longer visible and
    // that result stands; otherwise Cancel is pressed here, so a test that only looks at the sheet
    // still gets out of the modal loop.
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      user(static_cast<CPresetAuditionPropertySheet*>(s));
      if (s->m_hWnd && s->IsWindowVisible()) dlgtest::Press(s, IDCANCEL);
    });
    return sheet.DoModal();
  }
  // The page's controls are children of the active page, not of the sheet. OK, Audition and the
  // preset controls are reached through the sheet itself.
  static CWnd* PageItem(CPropertySheet* s, int id) { return s->GetActivePage()->GetDlgItem(id); }
  static CString Text(CWnd* w) {
    CString t;
    w->GetWindowText(t);
    return t;
  }
  // The notification alone does not turn the check mark, so the box is flipped first and the
  // page's handler then reads the new state.
  static void Click(CPropertySheet* s, int id) {
    CWnd* page = s->GetActivePage();
    auto* b = static_cast<CButton*>(page->GetDlgItem(id));
    b->SetCheck(b->GetCheck() ? 0 : 1);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)b->m_hWnd);
  }
  // Setting the selection from code sends no CBN_SELCHANGE, so the message is sent by hand to make
  // the sheet load the preset. The search ignores case: "tight" finds "Tight". A failed assertion
  // leaves only this helper, and the caller goes on.
  static void Choose(CPresetAuditionPropertySheet* s, const char* name) {
    const int at = s->m_presetList.FindStringExact(-1, name);
    ASSERT_GE(at, 0) << name;
    s->m_presetList.SetCurSel(at);
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESET_LIST, CBN_SELCHANGE), (LPARAM)s->m_presetList.m_hWnd);
  }

  // Declared first, so it is built before SetUp changes the shared quantize values and destroyed
  // after the document and the command.
  CKeepQuantizeProps m_keep;
  CTestDoc m_doc;
  CCmdQuantize m_cmd;
};

TEST_F(PresetSheetTest, TheResolutionBoxShowsNamesAndTakesNamesOrTicks) {
  struct Case {
    const char* typed;
    int resolution;
    bool illegal;
  };
  // A known name becomes its number and digits are taken as they are. Zero and an unknown word
  // both end as 1, with one message box each.
  const Case cases[] = {{"eighth triplet", 40, false}, {"45", 45, false}, {"0", 1, true}, {"none", 1, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    CCmdQuantize::Props().m_resolution.m_nValue = 0;
    CString shown, title;
    // The answer must be in place before the sheet runs, because the message box comes up while OK
    // is being handled.
    CMessageBoxAnswer ok(IDOK);
    AfxClearMessageBoxLog();
    const INT_PTR r = RunSheet([&](CPresetAuditionPropertySheet* s) {
      shown = Text(PageItem(s, IDC_QUANT_RESOLUTION));
      s->GetWindowText(title);
      PageItem(s, IDC_QUANT_RESOLUTION)->SetWindowText(k.typed);
      dlgtest::Press(s, IDOK);
    });
    EXPECT_EQ(r, IDOK) << "an illegal value does not hold the page open";
    EXPECT_STREQ(shown, "Sixteenth");
    EXPECT_STREQ(title, "Quantize") << "one page gives its caption";
    EXPECT_EQ(CCmdQuantize::Props().m_resolution.m_nValue, k.resolution);
    // An assertion rather than an expectation, since the next check reads entry 0 of the log.
    ASSERT_EQ(AfxMessageBoxLog().size(), k.illegal ? 1u : 0u);
    if (k.illegal) {
      EXPECT_EQ(AfxMessageBoxLog()[0].text, "Illegal value. Changed to 1");
    }
  }
}

TEST_F(PresetSheetTest, OkNeedsStartTimesOrDurationsAndTheSheetHoldsItsRow) {
  RunSheet([&](CPresetAuditionPropertySheet* s) {
    CWnd* ok = s->GetDlgItem(IDOK);
    EXPECT_TRUE(ok->IsWindowEnabled());
    // The steps go from both boxes on to durations only, to neither, and back to durations only;
    // OK is off just for neither.
    Click(s, IDC_QUANT_START_TIMES);
    EXPECT_TRUE(ok->IsWindowEnabled());
    Click(s, IDC_QUANT_DURATIONS);
    EXPECT_FALSE(ok->IsWindowEnabled());
    Click(s, IDC_QUANT_DURATIONS);
    EXPECT_TRUE(ok->IsWindowEnabled());
    EXPECT_FALSE(PageItem(s, IDC_QUANT_STRETCH_AUDIO)->IsWindowVisible());
    // The preset row above the page, the buttons in a column at its right.
    CRect list, page, okRc, audition, tab;
    s->m_presetList.GetWindowRect(&list);
    s->GetActivePage()->GetWindowRect(&page);
    ok->GetWindowRect(&okRc);
    s->m_audition.GetWindowRect(&audition);
    EXPECT_LE(list.bottom, page.top + 1);
    EXPECT_GE(okRc.left, page.right);
    EXPECT_GT(audition.top, okRc.top);
    EXPECT_STREQ(Text(&s->m_audition), "Audition");
    COurToolTipCtrl::ActivateAll(TRUE);
    EXPECT_EQ(s->m_tips.GetShownText(&s->m_save), "Save");
    EXPECT_EQ(s->m_tips.GetShownText(&s->m_delete), "Delete");
    s->GetTabControl()->GetWindowRect(&tab);
    EXPECT_EQ(tab.Width(), 0) << "one page shows no tab";
    QWidget* w = s->AfxGetWidget();
    ASSERT_NE(w, nullptr);
    const QImage shot = w->grab().toImage();
    EXPECT_GE(shot.width(), page.Width());
    shot.save(QString::fromStdString(fmtest::MakeTempDir("shot") + "/quantize-sheet.png"));
  });
}

TEST_F(PresetSheetTest, APresetSavedComesBackChosenAlsoInANewSheetAndIsDeleted) {
  // The fields are changed to 10 and 50 after saving, so 77 and 61 can only come back from the
  // stored preset.
  RunSheet([&](CPresetAuditionPropertySheet* s) {
    EXPECT_EQ(s->m_presetList.GetCurSel(), -1) << "a new sheet applies nothing";
    PageItem(s, IDC_QUANT_STRENGTH)->SetWindowText("77");
    PageItem(s, IDC_QUANT_SWING)->SetWindowText("61");
    s->m_presetList.SetWindowText("Tight");
    dlgtest::Press(s, IDC_PRESET_SAVE);
    EXPECT_GE(s->m_presetList.FindStringExact(-1, "Tight"), 0);
    PageItem(s, IDC_QUANT_STRENGTH)->SetWindowText("10");
    PageItem(s, IDC_QUANT_SWING)->SetWindowText("50");
    Choose(s, "tight");
    EXPECT_STREQ(Text(PageItem(s, IDC_QUANT_STRENGTH)), "77");
    EXPECT_STREQ(Text(PageItem(s, IDC_QUANT_SWING)), "61");
  });
  // Cancelled: the program's values are as before the sheet.
  EXPECT_EQ(CCmdQuantize::Props().m_strength.m_nValue, 100);
  // The key stays open to the end of the test and shows later that deleting in the sheet also
  // removes the stored value.
  std::unique_ptr<CRegKey> key(CPlugInPresets::NewAppKey(m_cmd.GetPresetClassId(), FALSE));
  EXPECT_GT(key->GetBinarySize("Tight"), 0u) << "stored under the application key";

  RunSheet([&](CPresetAuditionPropertySheet* s) {
    EXPECT_STREQ(Text(PageItem(s, IDC_QUANT_STRENGTH)), "100");
    Choose(s, "Tight");
    EXPECT_STREQ(Text(PageItem(s, IDC_QUANT_STRENGTH)), "77");
    // Choosing a preset fills only the page; OK is what carries 77 and 61 into the shared values.
    dlgtest::Press(s, IDOK);
  });
  EXPECT_EQ(CCmdQuantize::Props().m_strength.m_nValue, 77);
  EXPECT_EQ(CCmdQuantize::Props().m_swing.m_nValue, 61);

  RunSheet([&](CPresetAuditionPropertySheet* s) {
    // Deleting goes by the typed name, and the different case still hits "Tight".
    s->m_presetList.SetWindowText("TIGHT");
    dlgtest::Press(s, IDC_PRESET_DELETE);
    EXPECT_LT(s->m_presetList.FindStringExact(-1, "Tight"), 0);
  });
  EXPECT_EQ(key->GetBinarySize("Tight"), 0u);
  RunSheet([&](CPresetAuditionPropertySheet* s) { EXPECT_EQ(s->m_presetList.GetCount(), 0); });
}

TEST_F(PresetSheetTest, SavingOverAnExistingNameAsksFirst) {
  RunSheet([&](CPresetAuditionPropertySheet* s) {
    PageItem(s, IDC_QUANT_STRENGTH)->SetWindowText("70");
    s->m_presetList.SetWindowText("Loose");
    dlgtest::Press(s, IDC_PRESET_SAVE);
    PageItem(s, IDC_QUANT_STRENGTH)->SetWindowText("20");
    // The name differs only in case and counts as the existing preset. Strength is now 20, so the
    // 70 read back below shows that nothing was written.
    s->m_presetList.SetWindowText("loose");
    {
      CMessageBoxAnswer cancel(IDCANCEL);
      AfxClearMessageBoxLog();
      dlgtest::Press(s, IDC_PRESET_SAVE);
      ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
      EXPECT_EQ(AfxMessageBoxLog()[0].text, "Overwrite existing preset?");
    }
    Choose(s, "Loose");
    EXPECT_STREQ(Text(PageItem(s, IDC_QUANT_STRENGTH)), "70") << "cancelled: the old preset stays";
  });
}

TEST_F(PresetSheetTest, AuditionPlaysTheChangeAndLeavesSongAndHistory) {
  CStepTransport transport;
  // The transport is a local object, so it is taken out again before the test ends.
  CCommand::SetAuditionTransport(&transport);
  CStream* c = AddClip(m_doc.m_pSeq, 0, {37, 45, 50});
  m_doc.GetSelection()->SelectTrack(0, TRUE);
  m_doc.GetSelection()->SetTimeRange(0, 1000);
  CCmdQuantize::Props().m_resolution.m_nValue = 30;
  const std::string before = Bytes(m_doc.m_pSeq);
  std::vector<LONG> heard;
  CString labelWhile;
  // Both flags start as the opposite of what is expected, so the test fails if the callback never
  // runs.
  BOOL okWhile = TRUE, auditionWhile = FALSE;
  RunSheet([&](CPresetAuditionPropertySheet* s) {
    // Runs during the first poll and then removes itself, so the three times are collected once.
    // They are read from the song's own clip, which shows that the change is really in the song
    // while it plays.
    transport.m_pfnDuring = [&] {
      labelWhile = Text(&s->m_audition);
      okWhile = s->GetDlgItem(IDOK)->IsWindowEnabled();
      auditionWhile = s->m_audition.IsWindowEnabled();
      for (int i = 0; i < c->GetEventCount(); i++) heard.push_back((LONG)c->GetEventAt(i).GetTime());
      transport.m_pfnDuring = nullptr;
    };
    dlgtest::Press(s, IDC_AUDITION);
    EXPECT_STREQ(Text(&s->m_audition), "Audition");
    EXPECT_TRUE(s->GetDlgItem(IDOK)->IsWindowEnabled());
    EXPECT_FALSE(PageItem(s, IDC_QUANT_STRETCH_AUDIO)->IsWindowEnabled()) << "what was disabled stays so";
  });
  CCommand::SetAuditionTransport(nullptr);
  EXPECT_EQ(transport.m_nPlays, 1);
  // With a grid of 30 at full strength, 37 goes down to 30, 45 lies halfway and goes up to 60, and
  // 50 goes up to 60.
  EXPECT_EQ(heard, (std::vector<LONG>{30, 60, 60}));
  EXPECT_STREQ(labelWhile, "Stop");
  EXPECT_FALSE(okWhile) << "disabled while it plays";
  EXPECT_TRUE(auditionWhile) << "Stop can be pressed";
  EXPECT_EQ(Bytes(m_doc.m_pSeq), before);
  EXPECT_EQ(m_doc.m_history.GetSize(), 0);
}

TEST_F(PresetSheetTest, AuditionIsOfferedOnlyWhenTheCommandCanAudition) {
  // Set before the sheet is built; the button is then absent, not merely disabled.
  m_cmd.m_bCanAudition = FALSE;
  RunSheet([&](CPresetAuditionPropertySheet* s) { EXPECT_EQ(s->GetDlgItem(IDC_AUDITION), nullptr); });
}

}  // namespace
