// The track console's meters while the program records audio, end to end:
// the transport's Record over the real engine and wave-device driver, a
// virtual card's input fed a sine, and the armed track's strip showing the
// input's level on the console's meter tick.
#include <gtest/gtest.h>

#include "CAudioTrackStrip.h"
#include "CMeterCtrl.h"
#include "CTarvConsoleView.h"
#include "TarvelinRes.h"
#include "TransportTestSupport.h"

namespace {

class TarvConsoleRecordMeters : public transporttest::CardTransportTest {};

TEST_F(TarvConsoleRecordMeters, AnArmedInputShowsItsLevelWhileRecording) {
  FmWaveFeedInput(0, transporttest::SineFrames(-12.0, 3 * 44100));
  CTrack* t = song->GetTrack(1);
  ASSERT_NE(nullptr, t);
  t->SetPort(-1);
  t->SetRecordInput(0);
  t->SetRecordArm(TRUE);
  doc->OnCmdMsg(ID_VIEW_CONSOLE, CN_COMMAND, nullptr, nullptr);
  AfxPumpMessages();
  CTarvConsoleView* v = CTarvConsoleView::FindForSeq(doc);
  ASSERT_NE(nullptr, v);
  ASSERT_NE(nullptr, v->FindTrackStrip(1));
  auto* strip = dynamic_cast<CAudioTrackStrip*>(v->FindTrackStrip(1)->strip);
  ASSERT_NE(nullptr, strip);
  ASSERT_NE(nullptr, strip->GetMeter());
  Command(ID_TRANSPORT_RECORD);
  ASSERT_TRUE(app->m_bRecording);
  RunPaced(400);
  // What the schedule's own ticks posted is taken first; then one tick of
  // the schedule, its levels delivered.
  AfxPumpMessages();
  v->OnSchedule(0);
  AfxPumpMessages();
  EXPECT_NEAR(-12.0, strip->GetMeter()->GetLevel(0), 1.0);
  Command(ID_TRANSPORT_STOP);
  EXPECT_FALSE(app->m_bPlaying);
}

}  // namespace
