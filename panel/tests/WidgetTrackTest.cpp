// Widgets and their tracks' events: a locate brings them to what the
// events say, a snapshot writes their values in.
#include <gtest/gtest.h>

#include <cstring>

#include "CEvent.h"
#include "CPanelMemFile.h"
#include "CStream.h"
#include "WidgetTestSupport.h"

namespace {
struct Track : WidgetTest {
  void SetUp() override {
    WidgetTest::SetUp();
    track = song.seq->GetTrack(0);
    track->m_nChannel = 2;
    first = CStream::Create(track, 8, TRUE);
    second = CStream::Create(track, 8, TRUE);
  }
  static void Put(CStream* clip, long time, int controller, int value, int channel = 2) {
    CEvent e;
    e.InitChannel(CEvent::Control, controller, value);
    e.SetChannel(channel);
    e.SetTime((DWORD)time);
    ASSERT_TRUE(clip->InsertEvent(clip->FindFirstAfter(time), e));
  }
  // A controller action that sends the widget's value: its value text is
  // the widget's own alias, which what matches it sets.
  void SendsValue(CWidget* w, CAction& a, const char* number) {
    if (!*w->GetAlias()) w->SetAlias(("Value" + std::to_string(++aliases)).c_str());
    ASSERT_EQ(a.SetAction(CAction::kController, "3", number, w->GetAlias(), 0, 0), 0);
  }
  CWidget* Controller(const char* number) {
    CWidget* w = Make(kKindSlider);
    SendsValue(w, w->GetPrimaryAction(), number);
    w->SetValue(1);
    return w;
  }
  std::vector<std::pair<long, int>> EventsOf(int controller) {
    std::vector<std::pair<long, int>> out;
    for (CStream* clip : {first, second})
      for (int i = 0; i < clip->GetEventCount(); ++i) {
        LONG at = 0;
        const CEvent* e = clip->GetEventRef(i, &at);
        if (e->GetType() == CEvent::Control && e->GetCtrlNum() == controller) out.push_back({at, e->GetCtrlValue()});
      }
    return out;
  }
  CTrack* track = nullptr;
  CStream *first = nullptr, *second = nullptr;
  int aliases = 0;
};
}  // namespace

TEST_F(Track, ALocateTakesTheLatestMatchingEventOfAnyClipInTheWindow) {
  Put(first, 100, 20, 10);
  Put(second, 200, 20, 20);
  Put(first, 300, 21, 30);
  Put(second, 500, 20, 50);
  Put(first, 350, 20, 99, 5);  // another channel
  CWidget* a = Controller("20");
  CWidget* b = Controller("21");
  CWidget* none = Controller("22");
  struct Case {
    long to, from;
    int a, b;
  } cases[] = {{400, 0, 20, 30}, {600, 0, 50, 30}, {150, 0, 10, 1}, {250, 150, 20, 1}, {190, 120, 1, 1},
               {200, 200, 20, 1}, {99, 0, 1, 1}};
  for (const Case& c : cases) {
    a->SetValue(1);
    b->SetValue(1);
    panel->GetRoot()->ChaseFromTrack(song.seq, c.to, c.from);
    EXPECT_EQ(a->GetValue(), c.a) << c.to << " from " << c.from;
    EXPECT_EQ(b->GetValue(), c.b) << c.to << " from " << c.from;
    EXPECT_EQ(none->GetValue(), 1);
  }
  // The return action answers what the primary does not.
  SendsValue(none, none->GetReturnAction(), "21");
  none->ChaseFromTrack(song.seq, 400, 0);
  EXPECT_EQ(none->GetValue(), 30);
}

TEST_F(Track, WithoutEventsFromTheStartVolumeAndPanComeFromTheTrack) {
  CWidget* vol = Controller("7");
  CWidget* pan = Controller("10");
  track->m_nVolume = 90;
  track->m_nPan = -1;
  panel->GetRoot()->ChaseFromTrack(song.seq, 1000, 0);
  EXPECT_EQ(vol->GetValue(), 90);
  EXPECT_EQ(pan->GetValue(), 1);  // not set on the track
  song.seq->SetNow(10);  // moving the widget leaves the track alone
  vol->SetValue(1);
  panel->GetRoot()->ChaseFromTrack(song.seq, 1000, 10);
  EXPECT_EQ(vol->GetValue(), 1);
  // An event wins over the track's setting.
  Put(first, 500, 7, 33);
  panel->GetRoot()->ChaseFromTrack(song.seq, 1000, 0);
  EXPECT_EQ(vol->GetValue(), 33);
}

TEST_F(Track, WidgetsThatAreNotLiveOrGoToAPortAreNotChased) {
  Put(first, 100, 20, 10);
  CWidget* port = Controller("20");
  port->SetPort("1");
  CWidget* dead = Controller("20");
  dead->SetTrack("9");
  CWCluster* hidden = MakeCluster(0, 0, 50, 50);
  CWidget* inside = Make(kKindSlider, 0, 127, hidden);
  SendsValue(inside, inside->GetPrimaryAction(), "20");
  panel->GetRoot()->ChaseFromTrack(song.seq, 500, 0);
  EXPECT_EQ(port->GetValue(), 1);
  EXPECT_EQ(dead->GetValue(), 1);
  EXPECT_EQ(inside->GetValue(), 10);
  // A cluster that is not live passes nothing on.
  inside->SetValue(0);
  inside->SetTrack("9");
  EXPECT_FALSE(hidden->GetCtl()->m_bEnabled);
  hidden->ChaseFromTrack(song.seq, 500, 0);
  EXPECT_EQ(inside->GetValue(), 0);
}

TEST_F(Track, ASnapshotWritesTheValueAtItsTimeInPlaceOfTheEventThere) {
  Put(first, 100, 20, 10);
  Put(first, 200, 20, 20);
  Put(first, 200, 21, 21);
  CWidget* w = Controller("20");
  w->SetValue(77);
  panel->GetRoot()->WriteToTrack(song.seq, 200);
  EXPECT_EQ(EventsOf(20), (std::vector<std::pair<long, int>>{{100, 10}, {200, 77}}));
  EXPECT_EQ(EventsOf(21).size(), 1u);
  w->SetValue(5);
  w->WriteToTrack(song.seq, 150);
  EXPECT_EQ(EventsOf(20), (std::vector<std::pair<long, int>>{{100, 10}, {150, 5}, {200, 77}}));
  // At the start volume goes to the track's setting, not into a clip.
  CWidget* vol = Controller("7");
  vol->SetValue(64);
  vol->WriteToTrack(song.seq, 0);
  EXPECT_EQ(track->m_nVolume, 64);
  EXPECT_TRUE(EventsOf(7).empty());
  // A port-bound widget writes nothing.
  w->SetPort("1");
  w->WriteToTrack(song.seq, 300);
  EXPECT_EQ(EventsOf(20).size(), 3u);
}

TEST_F(Track, ALocateLeavesTheDraggedWidgetAndItsGroupAlone) {
  Put(first, 100, 20, 10);
  CWidget* held = Controller("20");
  CWidget* member = Controller("20");
  CWidget* free = Controller("20");
  held->AddToGroup(member, TRUE);
  CWidget::s_pDragged = held;
  panel->GetRoot()->ChaseFromTrack(song.seq, 500, 0);
  EXPECT_EQ(held->GetValue(), 1);
  EXPECT_EQ(member->GetValue(), 1);
  EXPECT_EQ(free->GetValue(), 10);
  CWidget::s_pDragged = nullptr;
  panel->GetRoot()->ChaseFromTrack(song.seq, 500, 0);
  EXPECT_EQ(held->GetValue(), 10);
  EXPECT_EQ(member->GetValue(), 10);
}

TEST_F(Track, TheDefaultPanelShowsTheTracksValuesAndLeavesThemAsTheyWere) {
  track->m_nVolume = 90;
  track->m_nPan = 20;
  Put(first, 0, 10, 33);  // the pan at the start, as an event
  song.seq->SetNow(0);
  ASSERT_TRUE(panel->BuildDefaultPanel({0}));
  EXPECT_EQ(track->m_nVolume, 90);
  EXPECT_EQ(track->m_nPan, 20);
  CWidget* volume = nullptr;
  CWidget* pan = nullptr;
  for (CWidget* w : panel->GetRoot()->GetChildren()[0]->AsCluster()->GetChildren()) {
    if (!strcmp(w->GetLabel(), "Volume")) volume = w;
    if (!strcmp(w->GetLabel(), "Pan")) pan = w;
  }
  ASSERT_NE(volume, nullptr);
  ASSERT_NE(pan, nullptr);
  EXPECT_EQ(volume->GetValue(), 90);
  EXPECT_EQ(pan->GetValue(), 33);
  EXPECT_TRUE(CDependent::UpdateQueue().empty());
  // Moved by the user at the start, the volume is the track's again.
  volume->SetValue(100, TRUE, nullptr, 0);
  EXPECT_EQ(track->m_nVolume, 100);
}

TEST_F(Track, ReadingAPanelRunsWhatTheReadQueuedInThatPanel) {
  CWidget* w = Controller("20");
  w->SetValue(64);
  CPanelMemFile f;
  ASSERT_TRUE(panel->Save(&f));
  std::string body = FileBytes(f);
  // What this panel queued goes first (the queue is one for all panels).
  CDependent::Propagate(panel.get(), nullptr);
  SentLog().clear();
  CPanel other(&host, song.seq);
  CPanelMemFile in((BYTE*)body.data(), (UINT)body.size());
  ASSERT_TRUE(other.Load(&in, kPanelViewChunk, (DWORD)body.size(), 0));
  in.Detach();
  EXPECT_TRUE(CDependent::UpdateQueue().empty());
  ASSERT_EQ(SentLog().size(), 1u);
  EXPECT_EQ(SentLog()[0].value, 64);
  EXPECT_EQ(SentLog()[0].action->GetPanel(), &other);
  // The song's volume stays as it was when a volume widget is read.
  track->m_nVolume = 50;
  CWidget* vol = Controller("7");
  track->m_nVolume = 50;
  vol->SetValue(120);
  EXPECT_EQ(track->m_nVolume, 120);  // moved here, at the start
  track->m_nVolume = 50;
  CPanelMemFile g;
  ASSERT_TRUE(panel->Save(&g));
  std::string again = FileBytes(g);
  CPanel third(&host, song.seq);
  CPanelMemFile in2((BYTE*)again.data(), (UINT)again.size());
  ASSERT_TRUE(third.Load(&in2, kPanelViewChunk, (DWORD)again.size(), 0));
  in2.Detach();
  EXPECT_EQ(track->m_nVolume, 50);
}
