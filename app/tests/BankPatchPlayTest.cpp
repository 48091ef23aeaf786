// The patch browser auditioning on a track while the song plays to the
// capture device: every row chosen is sent at once, and Cancel sends the
// track's own bank and patch again.
#include "BankPatchRes.h"
#include "BankPatchTestSupport.h"
#include "CListCtrl.h"
#include "CPatchBrowserDlg.h"
#include "DialogTestSupport.h"
#include "DocPlayTestSupport.h"

namespace {

class BankPatchPlayTest : public playtest::DocPlayTest {
 protected:
  void SetUp() override {
    DocPlayTest::SetUp();
    m_synth = std::make_unique<bankpatchtest::TestSynth>();
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    m_synth.reset();
    DocPlayTest::TearDown();
  }
  // The program changes on channel 1 since the last call.
  std::vector<int> Programs() {
    std::vector<int> out;
    for (const Msg& m : Captured())
      if ((m.msg & 0xFF) == 0xC0) out.push_back((int)((m.msg >> 8) & 0x7F));
    return out;
  }
  std::unique_ptr<bankpatchtest::TestSynth> m_synth;
};

}  // namespace

TEST_F(BankPatchPlayTest, RowsAreHeardAsTheyAreChosenAndCancelSendsTheTracksOwnPatch) {
  CTrack* t = Track(1, 0);
  t->SetBank(1);
  t->SetPatch(4);
  CStream* c = Clip(t);
  for (LONG tm = 0; tm < 9600; tm += 120) playtest::Add(c, playtest::Note(tm, 0, 60, 90, 60));
  ASSERT_TRUE(Start());
  ASSERT_FALSE(Run(300));
  Programs();
  // Setting the bank resends the patch with it: each row ends with its own.
  std::vector<int> during;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* list = (CListCtrl*)d->GetDlgItem(IDC_PATCHBROWSER_LIST);
    for (const char* name : {"Harpsichord", "Stage Piano", "Any Pad"}) {
      for (int i = 0; i < list->GetItemCount(); ++i)
        if (list->GetItemText(i, 0) == name) list->SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
      Run(100);
      const std::vector<int> sent = Programs();
      during.push_back(sent.empty() ? -1 : sent.back());
    }
    dlgtest::Press(d, IDCANCEL);
  });
  CPatchBrowserDlg dlg(&m_synth->inst, t);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  Run(200);
  const std::vector<int> after = Programs();
  EXPECT_EQ(during, (std::vector<int>{6, 1, 3})) << "each row sounds at once";
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back(), 4) << "Cancel sends the track's own patch";
  EXPECT_EQ(t->m_nBank, 1);
  EXPECT_EQ(t->m_nPatch, 4);
}
