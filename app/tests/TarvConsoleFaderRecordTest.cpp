// Fader recording in the real program on the stepped clock: Play gives the
// song's track console the recording role, a volume fader grabbed and moved
// while the song plays becomes controller 7 events of its track's channel
// when the transport stops, as one "Recording" undo step that replaces the
// span's older events; played again, those values reach the capture device
// at their times. One console holds the role at a time; its frame stays
// open while moves wait; a console that goes loses its moves.
#include "TransportTestSupport.h"
#include "TarvConsoleTestSupport.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "AppViews.h"
#include "CMidiTrackStrip.h"
#include "CTarvConsoleView.h"
#include "CTarvConsoleViewFactory.h"
#include "DocHints.h"
#include "UndoTestSupport.h"

using transporttest::TransportTest;

namespace {

// 120 ticks a quarter at 120 BPM: a tick lasts 25/6 ms; a bar is 480 ticks.
double TickMs(LONG t) { return t * 25.0 / 6.0; }

using Ctl = std::pair<LONG, int>;   // time, value

std::vector<Ctl> Volumes(CTrack* t, int channel) {
  std::vector<Ctl> out;
  for (const consoletest::Ctl& c : consoletest::Controllers(t, 7))
    if (std::get<2>(c) == channel) out.emplace_back(std::get<0>(c), std::get<3>(c));
  return out;
}

class TarvConsoleFaderRecord : public TransportTest {
protected:
  void TearDown() override {
    CTarvConsoleView::EndFaderRecording(TRUE);
    TransportTest::TearDown();
  }
  CTarvConsoleView* OpenConsole(CTarvelinDoc* pDoc) {
    if (!OpenViewOfKind(pDoc, ID_VIEW_CONSOLE)) return nullptr;
    AfxPumpMessages();
    return CTarvConsoleView::FindForSeq(pDoc);
  }
  CMidiTrackStrip* Strip(CTarvConsoleView* v, int n) {
    CTarvConsoleView::SStripInfo* info = v ? v->FindTrackStrip(n) : nullptr;
    return info ? dynamic_cast<CMidiTrackStrip*>(info->strip) : nullptr;
  }
  // A song of two bars' notes on track 2 (channel 1) that plays on to
  // tick 1800, and track 1 (channel 0) with volumes before, in and after
  // bar 2.
  void MakeSong() {
    Track(1, 0);
    CStream* c = Clip(song->GetTrack(1));
    playtest::Add(c, playtest::Ctrl(0, 0, 7, 100));
    playtest::Add(c, playtest::Ctrl(600, 0, 7, 50));
    playtest::Add(c, playtest::Ctrl(1200, 0, 7, 90));
    Track(2, 1);
    CStream* d = Clip(song->GetTrack(2));
    for (LONG t = 0; t < 1800; t += 120) playtest::Add(d, playtest::Note(t, 1, 60, 80, 60));
  }
  // Grabs the fader at tick 480, moves it every 120 ticks to the values
  // and lets it go at tick 960; the points the moves made.
  std::vector<Ctl> MoveFader(CTarvConsoleView* v, CTarvConsoleFader& f, const std::vector<int>& values) {
    std::vector<Ctl> points;
    RunToTick(480);
    v->OnControlGrab(&f);
    LONG t = 480;
    for (int value : values) {
      RunToTick(t);
      f.SetValue((float)value, 1);
      points.emplace_back(song->GetNow(), value);
      t += 120;
    }
    RunToTick(960);
    v->OnControlRelease(&f);
    return points;
  }
};

TEST_F(TarvConsoleFaderRecord, MovesMadeWhileRecordingAutomationBecomeOneRecordingStep) {
  struct Case {
    BOOL recordAutomation;
  } cases[] = {{FALSE}, {TRUE}};
  MakeSong();
  CTarvConsoleView* v = OpenConsole(doc);
  ASSERT_NE(nullptr, v);
  CMidiTrackStrip* s = Strip(v, 1);
  ASSERT_NE(nullptr, s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recordAutomation);
    song->SetNow(0);
    const std::string before = undotest::Bytes(song);
    const std::vector<std::string> names = UndoNames();
    v->SetFaderRecord(c.recordAutomation);
    Command(ID_TRANSPORT_PLAY);
    ASSERT_TRUE(app->m_bPlaying);
    EXPECT_EQ(v, CTarvConsoleView::GetRecordingConsole()) << "the playing song's console holds the role";
    EXPECT_EQ(c.recordAutomation, v->IsFaderRecording());
    const std::vector<Ctl> points = MoveFader(v, s->GetVolumeControl(), {20, 40, 60, 80});
    EXPECT_EQ(c.recordAutomation, v->GetMovesRecorded());
    RunToTick(1000);
    Command(ID_TRANSPORT_STOP);
    ASSERT_FALSE(app->m_bPlaying);
    song->SetNow(0);
    EXPECT_EQ(nullptr, CTarvConsoleView::GetRecordingConsole());
    EXPECT_FALSE(CTarvConsoleView::HasRecordedMoves());
    if (!c.recordAutomation) {
      EXPECT_EQ(names, UndoNames());
      EXPECT_EQ(before, undotest::Bytes(song));
      EXPECT_EQ(0, s->GetVolumeControl().GetSegmentCount());
      continue;
    }
    std::vector<std::string> want = names;
    want.push_back("Recording");
    ASSERT_EQ(want, UndoNames());
    std::vector<Ctl> volumes = {{0, 100}};
    volumes.insert(volumes.end(), points.begin(), points.end());
    volumes.emplace_back(1200, 90);
    EXPECT_EQ(volumes, Volumes(song->GetTrack(1), 0)) << "the 50 at 600 is gone";
    const std::string recorded = undotest::Bytes(song);
    // Played again: the values at their times, the fader following them.
    song->SetNow(0);
    FmCaptureTake();
    m_t0 = timeGetTime();
    Command(ID_TRANSPORT_PLAY);
    RunToTick(720);
    // Now as the document's views hear it while the song plays.
    doc->NotifyViews(nullptr, HINT_NOW_TIME, song->GetNow());
    AfxPumpMessages();
    const float shown = s->GetVolumeControl().GetValue();
    RunToTick(1300);
    Command(ID_TRANSPORT_STOP);
    song->SetNow(0);
    std::vector<Ctl> heard;
    for (const transporttest::Msg& m : Captured()) {
      if ((m.msg & 0xFFFF) != 0x07B0) continue;
      heard.emplace_back((LONG)m.ms, (int)((m.msg >> 16) & 0x7F));
    }
    // The track's stored volume goes out with the device state at the start.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(Ctl(0, song->GetTrack(1)->m_nVolume), heard.front());
    heard.erase(heard.begin());
    ASSERT_EQ(volumes.size(), heard.size());
    for (size_t i = 0; i < heard.size(); ++i) {
      EXPECT_EQ(volumes[i].second, heard[i].second) << i;
      EXPECT_NEAR(TickMs(volumes[i].first), (double)heard[i].first, 15.0) << i;
    }
    int atNow = -1;
    for (const Ctl& p : volumes)
      if (p.first <= 720) atNow = p.second;
    EXPECT_EQ((float)atNow, shown) << "the fader follows the recorded values";
    ASSERT_TRUE(doc->GetUndoHistory().Undo());
    EXPECT_EQ(before, undotest::Bytes(song));
    ASSERT_TRUE(doc->GetUndoHistory().Redo());
    EXPECT_EQ(recorded, undotest::Bytes(song));
  }
}

TEST_F(TarvConsoleFaderRecord, ATrackWithoutStoredValuesTakesItsFirstOnesAndOthersStayAsTheyWere) {
  MakeSong();
  CTrack* t1 = song->GetTrack(1);
  // Track 1: no stored mix; pan 33 at 0 and volume 77 at 480 come first.
  t1->m_nVolume = -1;
  t1->m_nPan = -1;
  CStream* c = t1->GetClip(0);
  while (c->GetEventCount()) c->RemoveEvents(0, 1);
  playtest::Add(c, playtest::Ctrl(0, 0, 10, 33));
  playtest::Add(c, playtest::Ctrl(480, 0, 7, 77));
  // Track 3 records nothing: no stored volume, a volume event at 0.
  Track(3, 2)->m_nVolume = -1;
  CStream* other = Clip(song->GetTrack(3));
  playtest::Add(other, playtest::Ctrl(0, 2, 7, 55));
  const std::vector<CStream*> otherClips = Clips(3);
  const std::vector<CStream*> notes = Clips(2);
  CTarvConsoleView* v = OpenConsole(doc);
  ASSERT_NE(nullptr, v);
  CMidiTrackStrip* s = Strip(v, 1);
  ASSERT_NE(nullptr, s);
  v->SetFaderRecord(TRUE);
  song->SetNow(0);
  Command(ID_TRANSPORT_PLAY);
  // The pan moves well after both first events.
  RunToTick(600);
  v->OnControlGrab(&s->GetPanControl());
  s->GetPanControl().SetValue(90, 1);
  RunToTick(700);
  v->OnControlRelease(&s->GetPanControl());
  RunToTick(800);
  FmCaptureTake();
  Command(ID_TRANSPORT_STOP);
  ASSERT_EQ("Recording", UndoNames().back());
  EXPECT_EQ(77, t1->m_nVolume);
  EXPECT_EQ(33, t1->m_nPan);
  CTrack* t3 = song->GetTrack(3);
  EXPECT_EQ(-1, t3->m_nVolume);
  EXPECT_EQ(otherClips, Clips(3)) << "the same clip objects";
  EXPECT_EQ(notes, Clips(2));
  for (const transporttest::Msg& m : Captured())
    EXPECT_FALSE((m.msg & 0xF0) == 0xB0 && (m.msg & 0x0F) == 2 && ((m.msg >> 8) & 0x7F) == 7)
        << "track 3 sends no volume at the commit";
}

TEST_F(TarvConsoleFaderRecord, OneConsoleHoldsTheRoleItsFrameWaitsForTheMovesAndClosingItLosesThem) {
  MakeSong();
  CTarvelinDoc* first = doc;
  CTarvConsoleView* v1 = OpenConsole(first);
  ASSERT_NE(nullptr, v1);
  // A song without a console: nothing takes the role. (A first song that
  // was never changed would give its place to the new one.)
  first->SetModifiedFlag(TRUE);
  app->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  AfxPumpMessages();
  auto* second = dynamic_cast<CTarvelinDoc*>(GetActiveDocument());
  ASSERT_NE(nullptr, second);
  ASSERT_NE(first, second);
  song = second->GetSeq();   // the song the steps follow
  CTrack* t = second->GetSeq()->GetTrack(1) ? second->GetSeq()->GetTrack(1) : CTrack::Create(second->GetSeq(), 1);
  playtest::Add(CStream::Create(t, 1, TRUE), playtest::Note(0, 0, 60, 80, 1200));
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  EXPECT_EQ(nullptr, CTarvConsoleView::GetRecordingConsole());
  Command(ID_TRANSPORT_STOP);
  // The second song's console holds the role; the first song starting
  // meanwhile gets FALSE and moves nothing.
  CTarvConsoleView* v2 = OpenConsole(second);
  ASSERT_NE(nullptr, v2);
  v2->SetFaderRecord(TRUE);
  second->GetSeq()->SetNow(0);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  EXPECT_EQ(v2, CTarvConsoleView::GetRecordingConsole());
  EXPECT_TRUE(CTarvConsoleView::BeginFaderRecording(second)) << "its own console";
  EXPECT_FALSE(CTarvConsoleView::BeginFaderRecording(first));
  EXPECT_EQ(v2, CTarvConsoleView::GetRecordingConsole());
  CMidiTrackStrip* s = Strip(v2, 1);
  ASSERT_NE(nullptr, s);
  RunToTick(120);
  v2->OnControlGrab(&s->GetVolumeControl());
  s->GetVolumeControl().SetValue(30, 1);
  ASSERT_TRUE(CTarvConsoleView::HasRecordedMoves());
  CWnd* frame = v2->GetParentFrame();
  ASSERT_NE(nullptr, frame);
  frame->SendMessage(WM_CLOSE);
  AfxPumpMessages();
  ASSERT_EQ(v2, CTarvConsoleView::FindForSeq(second)) << "the frame waits for the moves";
  // Closed all the same, the console loses its moves and the stop finds none.
  const int steps = second->GetUndoHistory().GetSize();
  // Closing writes the console's layout into the song; nothing else may
  // change.
  v2->SaveConsoleChunks();
  const std::string bytes = undotest::Bytes(second->GetSeq());
  const LONG at = song->GetNow();
  frame->DestroyWindow();
  AfxPumpMessages();
  EXPECT_EQ(nullptr, CTarvConsoleView::GetRecordingConsole());
  EXPECT_FALSE(CTarvConsoleView::HasRecordedMoves());
  RunToTick(300);
  Command(ID_TRANSPORT_STOP);
  EXPECT_FALSE(app->m_bPlaying);
  CUndoHistory& h = second->GetUndoHistory();
  for (int i = 0; i < h.GetSize(); ++i) EXPECT_NE(std::string("Recording"), h[i]->GetName());
  song->SetNow(at);
  EXPECT_EQ(bytes, undotest::Bytes(second->GetSeq()));
  EXPECT_EQ(steps, h.GetSize());
}

}  // namespace
