// Extract Timing's Audition over an audio view of a click sox made: the
// sheet offers it while an audio view is active, it marks each pulse in
// that view's pulse strip and leaves the sheet open with its button back,
// an analysis value changed is analysed again, and the marks go when the
// sheet closes.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <thread>

#include "AudioViewTestSupport.h"
#include "CAppView.h"
#include "CCmdAudExtractTiming.h"
#include "CDocCommandHooks.h"
#include "CPropertySheet.h"
#include "DialogTestSupport.h"
#include "EditCmdRes.h"
#include "ViewDialogHooks.h"

namespace {

class ExtractTimingAuditionTest : public audviewtest::AudioViewTest {
 protected:
  static constexpr LONG kFirst = 11025, kApart = 22050;
  void SetUp() override {
    AudioViewTest::SetUp();
    CCmdAudExtractTiming::Props() = CExtractTimingProps();
    CCmdAudExtractTiming::s_bStockTaken = FALSE;
    InstallAudioPulseHooks();
  }
  void TearDown() override {
    CPropertySheet::SetModalHook(nullptr);
    CDocCommandHooks::Get().audioViewActive = nullptr;
    CDocCommandHooks::Get().showAudioPulses = nullptr;
    CCmdAudExtractTiming::Props() = CExtractTimingProps();
    CCmdAudExtractTiming::s_bStockTaken = FALSE;
    AudioViewTest::TearDown();
  }
  // Eight clicks of 20 ms, one every half second, on track 5 from a
  // quarter second on; the view shows the song from its start, 100
  // samples a pixel.
  CAudioView* OpenClicks() {
    const std::string path =
        SoxSynth("clicks.wav", "-r 44100 -b 16 -c 1", "synth 0.02 sine 1000 vol 0.5 pad 0 0.48 repeat 7");
    AddWave(5, path, kFirst);
    CAudioView* v = Open({5});
    if (!v) return nullptr;
    Place(v, 100.0f, 0);
    CTrkEvtSelection* sel = m_doc->GetSelection();
    sel->SelectNone();
    sel->SelectTrack(5, TRUE);
    sel->SetTimeRange(0, SeqSamplesToTicks(m_seq, 4 * 44100));
    return v;
  }
  // The pane's picture with every clip's overview in it: the engine renders
  // them in the background, and the view's timer is stepped by hand until
  // none is awaited.
  static QImage Quiet(CAudioView* v) {
    for (int i = 0; i < 200 && v->m_pending.IsTimerRunning(); i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      v->OnTimer(CPendingPictures::kTimerId);
      AfxPumpMessages();
    }
    return Grab(v);
  }
  // The columns of the pulse strip (the lane pane's top rows) that differ
  // from the picture without marks, in runs: one run per marked pulse. The
  // song's start (Now) at the left edge is left out.
  static std::vector<int> MarkedColumns(const QImage& before, const QImage& now) {
    std::vector<int> runs;
    const int rows = 2 * CAudioView::MetricU();
    int last = -10;
    for (int x = 4; x < std::min(before.width(), now.width()); x++) {
      bool changed = false;
      for (int y = 0; y < rows && !changed; y++) changed = before.pixel(x, y) != now.pixel(x, y);
      if (!changed) continue;
      if (x > last + 1) runs.push_back(x);
      last = x;
    }
    return runs;
  }
};

TEST_F(ExtractTimingAuditionTest, AuditionMarksThePulsesInTheActiveViewUntilTheSheetCloses) {
  ASSERT_NO_FATAL_FAILURE(OpenEngine());
  CAudioView* v = OpenClicks();
  ASSERT_NE(v, nullptr);
  v->OnActivateView(TRUE, v, nullptr);
  ASSERT_EQ(CAudioView::GetActive(), v);
  QImage unmarked;
  std::vector<int> marked, remarked;
  bool offered = false, back = false;
  CString text;
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    CWnd* audition = s->GetDlgItem(IDC_AUDITION);
    offered = audition && audition->IsWindowEnabled();
    if (!offered) return dlgtest::Press(s, IDCANCEL);
    dlgtest::Press(s, IDC_AUDITION);
    back = audition->IsWindowEnabled();
    audition->GetWindowText(text);
    const QImage shown = Quiet(v);
    v->HidePulses();
    unmarked = Quiet(v);
    marked = MarkedColumns(unmarked, shown);
    // A minimum length longer than the clicks' distance leaves clicks out
    // of the next analysis.
    CCmdAudExtractTiming::Props().m_minLength.m_nValue = 700;
    s->GetActivePage()->UpdateData(FALSE);
    dlgtest::Press(s, IDC_AUDITION);
    remarked = MarkedColumns(unmarked, Quiet(v));
    dlgtest::Press(s, IDCANCEL);
  });
  CCmdAudExtractTiming cmd;
  EXPECT_FALSE(cmd.Execute(m_doc->GetSelection())) << "cancelled";
  ASSERT_TRUE(offered);
  EXPECT_TRUE(back) << "nothing plays: the button comes back at once";
  EXPECT_STREQ(text, "Audition");
  // Every click in view, each marked near its start.
  CRect pane;
  v->m_pane.GetClientRect(&pane);
  size_t inView = 0;
  while (v->m_horz.ToPixel(kFirst + (LONG)inView * kApart) < pane.right - 12) ++inView;
  ASSERT_GE(inView, 3u);
  ASSERT_EQ(marked.size(), inView);
  for (size_t i = 0; i < marked.size(); i++)
    EXPECT_NEAR(marked[i], v->m_horz.ToPixel(kFirst + (LONG)i * kApart), 12) << i;
  ASSERT_FALSE(remarked.empty());
  EXPECT_LT(remarked.size(), marked.size()) << "analysed again with the new minimum length";
  EXPECT_EQ(remarked[0], marked[0]);
  EXPECT_TRUE(MarkedColumns(unmarked, Quiet(v)).empty()) << "the marks go with the sheet";
}

TEST_F(ExtractTimingAuditionTest, WithoutAnActiveAudioViewTheSheetOffersNoAudition) {
  ASSERT_NO_FATAL_FAILURE(OpenEngine());
  CAudioView* v = OpenClicks();
  ASSERT_NE(v, nullptr);
  CAppView other;
  v->OnActivateView(FALSE, &other, v);
  ASSERT_EQ(CAudioView::GetActive(), nullptr);
  bool asked = false, offered = true;
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    asked = true;
    offered = s->GetDlgItem(IDC_AUDITION) != nullptr;
    dlgtest::Press(s, IDCANCEL);
  });
  CCmdAudExtractTiming cmd;
  cmd.Execute(m_doc->GetSelection());
  EXPECT_TRUE(asked);
  EXPECT_FALSE(offered);
}

}  // namespace
