// Panels in the running program over the real engine on a stepped clock:
// MIDI in through the loopback device moves the widgets of open panels, a
// widget held while the song plays is recorded into its track when the
// transport stops (one undo step, the track's own controller held back
// meanwhile), and a snapshot writes every widget at Now.
#include <algorithm>
#include <tuple>

#include "AppViews.h"
#include "CBaseAppView.h"
#include "CMidiInputMonitor.h"
#include "CPanel.h"
#include "CPanelEventObserver.h"
#include "CPanelView.h"
#include "CPanelViewFactory.h"
#include "CPanelWindow.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "PanelViewRes.h"
#include "TransportTestSupport.h"
#include "UndoTestSupport.h"

using namespace transporttest;

namespace {
class PanelRecordTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    clip = Clip(song->GetTrack(1));
  }
  CPanelView* OpenPanel() {
    const int before = (int)Views().size();
    if (!OpenViewOfKind(doc, (int)ID_VIEW_PANEL)) return nullptr;
    AfxPumpMessages();
    std::vector<CPanelView*> all = Views();
    if ((int)all.size() != before + 1) return nullptr;
    CPanelView* v = all.back();
    // The default panel of track 1, whatever the track view has selected.
    v->GetPanelWindow()->ForgetWidgets();
    if (!v->GetPanel()->BuildDefaultPanel({1})) return nullptr;
    v->GetPanelWindow()->RecalcSize();
    return v;
  }
  static std::vector<CPanelView*> Views() {
    std::vector<CPanelView*> out;
    for (CBaseAppView* a : CBaseAppView::LiveViews())
      if (a->GetFactory() == CPanelViewFactory::GetInstance())
        if (auto* pv = dynamic_cast<CPanelView*>(a->GetView())) out.push_back(pv);
    return out;
  }
  static CWidget* Labelled(CPanel* p, const char* label) {
    for (CWidget* w : p->GetWidgets())
      if (w->GetCtl() && strcmp(w->GetCtl()->GetLabel(), label) == 0) return w;
    return nullptr;
  }
  void Put(LONG time, int channel, int number, int value) {
    CEvent e;
    e.InitChannel(CEvent::Control, number, value);
    e.SetChannel(channel);
    e.SetTime((DWORD)time);
    ASSERT_TRUE(clip->InsertEvent(clip->FindFirstAfter(time), e));
  }
  // The clip's controllers: (time, channel, number, value).
  std::vector<std::tuple<LONG, int, int, int>> Controllers() const {
    std::vector<std::tuple<LONG, int, int, int>> out;
    for (int i = 0; i < clip->GetEventCount(); ++i) {
      LONG at = 0;
      const CEvent* e = clip->GetEventRef(i, &at);
      if (e->GetType() == CEvent::Control) out.push_back({at, e->GetChannel(), e->GetCtrlNum(), e->GetCtrlValue()});
    }
    return out;
  }
  // Input through the loopback reaches the panels once the input thread
  // has passed it to the observers (a counting one beside the panels') and
  // the thread message was handled.
  void Input(DWORD msg) {
    struct Counter : CMidiInputMonitor::CObserver {
      void OnMidiMessage(DWORD) override { ++seen; }
      void OnSysx(const BYTE*, DWORD) override {}
      std::atomic<int> seen{0};
    } counter;
    ASSERT_TRUE(CMidiInputMonitor::AddObserver(&counter));
    Send(msg);
    for (int i = 0; i < 2000 && counter.seen == 0; ++i) {
      Run(1);
      if (counter.seen == 0) Sleep(1);
    }
    Drain();
    CMidiInputMonitor::RemoveObserver(&counter);
    EXPECT_EQ(counter.seen, 1) << std::hex << msg;
    AfxPumpMessages();
  }
  // The slider's body: a point at the given fraction of its travel from the
  // top, in the panel window's client coordinates.
  static CPoint SliderPoint(CWidget* w, double fromTop) {
    const CRect b = w->GetCtl()->m_rcBody;
    return CPoint(b.CenterPoint().x, b.top + (int)(fromTop * b.Height()));
  }
  CStream* clip = nullptr;
};
using E = std::tuple<LONG, int, int, int>;
}  // namespace

TEST_F(PanelRecordTest, LoopbackInputMovesTheWidgetsOfOpenPanelsInUpdateMode) {
  const int observers = CMidiInputMonitor::GetObserverCount();
  CPanelView* v = OpenPanel();
  ASSERT_TRUE(v);
  EXPECT_EQ(CMidiInputMonitor::GetObserverCount(), observers + 1);
  CPanel* panel = v->GetPanel();
  CWidget* volume = Labelled(panel, "Volume");
  CWidget* pan = Labelled(panel, "Pan");
  ASSERT_TRUE(volume && pan);
  // A note widget: its value is the velocity of key 60 on channel 1.
  CWidget* note = CWidgetCtlFactory::CreateControl(kKindSlider, panel, panel->GetRoot());
  note->SetTrackNumber(2);
  note->SetAlias("Vel60");
  ASSERT_EQ(note->GetPrimaryAction().SetAction(CAction::kNote, "", "60", "Vel60", 0, 0), 0);
  // The core passes input on while the song plays (a far event keeps it
  // playing; nothing on the panel follows it).
  Put(200000, 0, 20, 0);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  struct Case {
    BOOL update;
    DWORD msg;
    int volume, pan, note;
  } cases[] = {
      {FALSE, 0x005A07B0, 1, 1, 1},   // CC7 = 90, update off
      {TRUE, 0x005A07B0, 90, 1, 1},   // CC7 = 90
      {TRUE, 0x005A07B5, 1, 1, 1},    // another channel than the track's
      {TRUE, 0x00210AB0, 1, 33, 1},   // CC10 = 33
      {TRUE, 0x00643C90, 1, 1, 100},  // note on
      {TRUE, 0x00003C90, 1, 1, 0},    // velocity 0: a note-off
      {TRUE, 0x00403C80, 1, 1, 0},    // note-off
  };
  for (const Case& c : cases) {
    for (CWidget* w : {volume, pan}) w->SetValue(1);
    note->SetValue(c.note == 0 ? 100 : 1);
    panel->SetModes(FALSE, c.update);
    Input(c.msg);
    EXPECT_EQ(volume->GetValue(), c.volume) << std::hex << c.msg;
    EXPECT_EQ(pan->GetValue(), c.pan) << std::hex << c.msg;
    EXPECT_EQ(note->GetValue(), c.note) << std::hex << c.msg;
  }
  Command(ID_TRANSPORT_STOP);
  // The observer is registered while a panel view is open.
  CPanelView* second = OpenPanel();
  ASSERT_TRUE(second);
  EXPECT_EQ(CMidiInputMonitor::GetObserverCount(), observers + 1);
  EXPECT_EQ(CPanelEventObserver::Get().GetPanelCount(), 2);
  second->GetParentFrame()->DestroyWindow();
  v->GetParentFrame()->DestroyWindow();
  AfxPumpMessages();
  EXPECT_EQ(CPanelEventObserver::Get().GetPanelCount(), 0);
  EXPECT_EQ(CMidiInputMonitor::GetObserverCount(), observers);
  ASSERT_TRUE(OpenPanel());
  EXPECT_EQ(CMidiInputMonitor::GetObserverCount(), observers + 1);
}

TEST_F(PanelRecordTest, SystemExclusiveReachesThePanelsWhenItsLastChunkCame) {
  CPanelView* v = OpenPanel();
  ASSERT_TRUE(v);
  CPanel* panel = v->GetPanel();
  CWidget* w = CWidgetCtlFactory::CreateControl(kKindSlider, panel, panel->GetRoot());
  w->SetAlias("Sx");
  ASSERT_EQ(w->GetPrimaryAction().SetAction(CAction::kSysxData, "", "$F0 $43 $10 $20 $30 Sx $F7", "", 0, 0), 0);
  CPanelEventObserver& obs = CPanelEventObserver::Get();
  auto chunk = [&](std::vector<BYTE> b) {
    obs.OnSysxData(b.data(), (DWORD)b.size());
    AfxPumpMessages();
  };
  chunk({0xF0, 0x43, 0x10});
  chunk({0x20, 0x30});
  EXPECT_EQ(w->GetValue(), 0);
  EXPECT_EQ(obs.GetQueueDepth(), 0);
  chunk({0x41, 0xF7});
  EXPECT_EQ(w->GetValue(), 0x41);
  // Whole in one chunk: at once.
  chunk({0xF0, 0x43, 0x10, 0x20, 0x30, 0x42, 0xF7});
  EXPECT_EQ(w->GetValue(), 0x42);
  // A continuation after an event, or without a start, is dropped.
  chunk({0xF0, 0x43, 0x10});
  CEvent cc;
  cc.InitChannel(CEvent::Control, 1, 1);
  obs.OnEvent(&cc);
  chunk({0x20, 0x30, 0x43, 0xF7});
  chunk({0x20, 0x30, 0x44, 0xF7});
  EXPECT_EQ(w->GetValue(), 0x42);
}

TEST_F(PanelRecordTest, AWidgetHeldWhilePlayingIsRecordedAsOneUndoStep) {
  Put(0, 0, 7, 100);
  Put(960, 0, 7, 101);
  Put(1200, 0, 10, 50);
  Put(1300, 3, 7, 77);
  Put(1500, 0, 7, 102);
  Put(1920, 0, 7, 103);
  Put(2400, 0, 7, 104);
  CPanelView* v = OpenPanel();
  ASSERT_TRUE(v);
  v->GetPanel()->SetModes(TRUE, TRUE);
  CPanelWindow* wnd = v->GetPanelWindow();
  CWidget* volume = Labelled(v->GetPanel(), "Volume");
  ASSERT_TRUE(volume);
  // Grabbed while stopped: no take.
  CPoint p = SliderPoint(volume, 0.5);
  wnd->OnLButtonDown(wnd->GetHwnd(), FALSE, p.x, p.y, MK_LBUTTON);
  EXPECT_FALSE(CPanel::IsRecordingActive());
  wnd->OnLButtonUp(wnd->GetHwnd(), p.x, p.y, 0);
  // (That move set the track's volume, as a move while stopped does.)
  song->SetNow(0);
  const std::string before = undotest::Bytes(song);

  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  RunToTick(960);
  const LONG start = song->GetNow();
  FmCaptureTake();
  p = SliderPoint(volume, 0.25);
  wnd->OnLButtonDown(wnd->GetHwnd(), FALSE, p.x, p.y, MK_LBUTTON);
  ASSERT_TRUE(CPanel::IsRecordingActive());
  EXPECT_TRUE(app->m_bPanelRecording);
  RunToTick(1400);
  const LONG moved = song->GetNow();
  p = SliderPoint(volume, 0.75);
  wnd->OnMouseMove(wnd->GetHwnd(), p.x, p.y, MK_LBUTTON);
  RunToTick(1920);
  const LONG end = song->GetNow();
  wnd->OnLButtonUp(wnd->GetHwnd(), p.x, p.y, 0);
  EXPECT_FALSE(CPanel::IsRecordingActive());
  // While the take recorded, the track's own CC7 stayed back; the widget's
  // went out.
  std::vector<int> sent;
  for (const auto& m : Captured())
    if ((m.msg & 0xFFF0) == 0x07B0) sent.push_back((int)(m.msg >> 16));
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 102), 0);
  ASSERT_GE(sent.size(), 2u);
  const int first = sent.front(), last = sent.back();
  RunToTick(2000);
  Command(ID_TRANSPORT_STOP);
  EXPECT_FALSE(app->m_bPanelRecording);
  ASSERT_EQ(UndoNames(), (std::vector<std::string>{"Recording"}));
  std::vector<E> want{E(0, 0, 7, 100), E(start, 0, 7, first), E(1200, 0, 10, 50), E(1300, 3, 7, 77),
                      E(moved, 0, 7, last), E(2400, 0, 7, 104)};
  // The span holds its end: a take that ended before 1920 keeps that event.
  if (end < 1920) want.insert(want.begin() + 5, E(1920, 0, 7, 103));
  std::vector<E> got = Controllers();
  EXPECT_EQ(got, want) << "take " << start << ".." << end;
  ASSERT_TRUE(doc->GetUndoHistory().Undo());
  song->SetNow(0);
  const std::string after = undotest::Bytes(song);
  size_t at = 0;
  while (at < after.size() && at < before.size() && after[at] == before[at]) ++at;
  EXPECT_TRUE(after == before) << "sizes " << before.size() << " " << after.size() << " first difference at " << at;
}

TEST_F(PanelRecordTest, ASnapshotWritesEveryWidgetAtNowInOneStep) {
  CPanelView* v = OpenPanel();
  ASSERT_TRUE(v);
  CPanel* panel = v->GetPanel();
  Labelled(panel, "Volume")->SetValue(99);
  Labelled(panel, "Pan")->SetValue(20);
  song->SetNow(480);
  const std::string before = undotest::Bytes(song);
  ASSERT_TRUE(v->RunSnapshot());
  ASSERT_EQ(UndoNames(), (std::vector<std::string>{"Snapshot"}));
  std::vector<E> got = Controllers();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<E>{E(480, 0, 7, 99), E(480, 0, 10, 20), E(480, 0, 91, 0), E(480, 0, 93, 0)}));
  ASSERT_TRUE(doc->GetUndoHistory().Undo());
  EXPECT_TRUE(undotest::Bytes(song) == before);
  // Not in design mode.
  v->OnCmdMsg(ID_PANEL_DESIGN, CN_COMMAND, nullptr, nullptr);
  ASSERT_TRUE(v->IsDesignMode());
  EXPECT_FALSE(v->RunSnapshot());
  v->OnCmdMsg(ID_PANEL_SNAPSHOT, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(doc->GetUndoHistory().GetSize(), 1);
}
