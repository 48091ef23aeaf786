// Audition from the Quantize sheet, played by the engine on the stepped
// clock to the capture device: the quantized notes sound from the range's
// start for the audition's three seconds, and song and history are as
// they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCmdQuantize.h"
#include "CEditQuantizeDlg.h"
#include "CPresetAuditionPropertySheet.h"
#include "DialogTestSupport.h"
#include "EditCmdRes.h"
#include "EditCommandTestSupport.h"
#include "PlayTestSupport.h"
#include "SteppedAuditionTransport.h"
#include "UndoTestSupport.h"

using playtest::IsOn;
using playtest::PlayTest;

TEST_F(PlayTest, TheQuantizeSheetAuditionsTheChangeFromTheRangeStart) {
  CKeepQuantizeProps keep;
  CQuantizeProps& p = CCmdQuantize::Props();
  p.m_resolution.m_nValue = 30;
  p.m_strength.m_nValue = 100;
  p.m_bStartTimes.m_bValue = p.m_bDurations.m_bValue = TRUE;
  CStream* c = Clip(Track(1, 0));
  // Before the range, then 37, 45 and 50 ticks into it, and one past the
  // three seconds (720 ticks at 120 beats a minute).
  for (LONG t : {100, 517, 525, 530, 1300}) playtest::Add(c, playtest::Note(t, 0, 60, 90, 20));
  undotest::CTestDoc doc(song);
  doc.GetSelection()->SelectTrack(1, TRUE);
  doc.GetSelection()->SetTimeRange(480, 2400);
  const std::string before = undotest::Bytes(song);

  CSteppedTransport transport(&m_clock, 3500);
  CCommand::SetAuditionTransport(&transport);
  CCmdQuantize cmd;
  const GUID id = cmd.GetPresetClassId();
  CPresetAuditionPropertySheet sheet(&doc, &id, &cmd, nullptr, nullptr, 0);
  CEditQuantizeDlg page(&p);
  sheet.AddPage(&page);
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    FmCaptureTake();
    m_t0 = timeGetTime();
    dlgtest::Press(s, IDC_AUDITION);
    dlgtest::Press(s, IDCANCEL);
  });
  sheet.DoModal();
  CPropertySheet::SetModalHook(nullptr);
  CCommand::SetAuditionTransport(nullptr);

  EXPECT_EQ(transport.m_nPlays, 1);
  EXPECT_EQ(transport.m_loop.nStart, 480);
  EXPECT_EQ(transport.m_loop.nEnd, 480 + 720);
  // 240 ticks a second: the note at 37 ticks into the range moved to 30 and
  // sounds 125 ms after the start, those at 45 and 50 moved to 60 (250 ms);
  // the loop comes round after three seconds with the same three; the notes
  // outside the range never sound.
  std::vector<double> ons;
  for (const Msg& m : Captured())
    if (IsOn(m.msg)) ons.push_back((double)m.ms);
  const std::vector<double> want = {125, 250, 250, 3125, 3250, 3250};
  ASSERT_EQ(ons.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) EXPECT_NEAR(ons[i], want[i], 5.0) << i;
  EXPECT_EQ(undotest::Bytes(song), before);
  EXPECT_EQ(doc.m_history.GetSize(), 0);
}

TEST_F(PlayTest, WhileTheSongPlaysTheQuantizeSheetOffersNoAudition) {
  CKeepQuantizeProps keep;
  CStream* c = Clip(Track(1, 0));
  for (LONG t : {0, 37, 120}) playtest::Add(c, playtest::Note(t, 0, 60, 90, 20));
  undotest::CTestDoc doc(song);
  doc.GetSelection()->SelectTrack(1, TRUE);
  for (bool playing : {true, false}) {
    SCOPED_TRACE(playing);
    if (playing) {
      ASSERT_TRUE(Start());
    } else {
      SeqStopPlay(FALSE);
    }
    bool offered = false;
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      offered = s->GetDlgItem(IDC_AUDITION) != nullptr;
      dlgtest::Press(s, IDCANCEL);
    });
    CCmdQuantize cmd;
    EXPECT_FALSE(cmd.Execute(doc.GetSelection())) << "cancelled";
    CPropertySheet::SetModalHook(nullptr);
    EXPECT_EQ(offered, !playing);
    EXPECT_EQ(cmd.CanAudition(), playing ? FALSE : TRUE);
  }
}
