// Track Properties while the song plays to the capture device: a Key+ typed
// into the dialog sounds from the next note on, and Cancel brings the old
// pitch back.
#include "CTrackPropsDlg.h"
#include "DialogTestSupport.h"
#include "DocPlayTestSupport.h"
#include "TrackDlgRes.h"

using playtest::IsOn;

namespace {

// The engine plays the song of a song document.
class TrackPropsPlayTest : public playtest::DocPlayTest {
 protected:
  // The keys of the notes that sounded since the last call.
  std::vector<int> Keys() {
    std::vector<int> keys;
    for (const Msg& m : Captured())
      if (IsOn(m.msg)) keys.push_back((int)((m.msg >> 8) & 0x7F));
    return keys;
  }
};

}  // namespace

TEST_F(TrackPropsPlayTest, KeyPlusTypedWhilePlayingIsHeardAtOnceAndCancelPutsItBack) {
  CStream* c = Clip(Track(1, 0));
  for (LONG t = 0; t < 9600; t += 120) playtest::Add(c, playtest::Note(t, 0, 60, 90, 60));
  ASSERT_TRUE(Start());
  ASSERT_FALSE(Run(600));
  std::vector<int> before, during, after;
  CDialog::SetModalHook([&](CDialog* d) {
    before = Keys();
    d->SetDlgItemText(IDC_TRKPROP_KEYPLUS, "12");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TRKPROP_KEYPLUS, EN_CHANGE),
                   (LPARAM)d->GetDlgItem(IDC_TRKPROP_KEYPLUS)->m_hWnd);
    Run(2000);
    during = Keys();
    dlgtest::Press(d, IDCANCEL);
  });
  EXPECT_FALSE(RunTrackPropsDlg(m_doc, 1, nullptr, CTrackPropsDlg::kColKeyPlus));
  Run(2000);
  after = Keys();
  ASSERT_FALSE(before.empty());
  for (int k : before) EXPECT_EQ(60, k);
  ASSERT_GE(during.size(), 3u);
  // What the play thread had sent ahead may still sound at the old pitch;
  // the last notes of those two seconds carry the offset.
  EXPECT_EQ(72, during.back()) << ::testing::PrintToString(during);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(60, after.back()) << "Cancel gave the track its Key+ back";
  EXPECT_EQ(0, song->GetTrack(1)->m_nKeyPlus);
}
