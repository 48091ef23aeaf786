// The track console's commands on the song: Snapshot writes every recording
// control's value at Now as one undo step; Insert Track opens a gap and
// makes the track in it as one undo step, refused while playing and never
// leaving a shift without its undo entry; the port command's script form
// folds a port onto the outputs there are.
#include "TarvConsoleTestSupport.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AudGainLaws.h"
#include "CAudChannels.h"
#include "CCommandFactory.h"
#include "CConsoleCmdSetTrackProperty.h"
#include "CEffectChangeGuard.h"
#include "CAuxStrip.h"
#include "CMainStrip.h"
#include "ConsoleRes.h"
#include "CUndoHistory.h"
#include "Ksl.h"
#include "SeqEngine.h"
#include "TrackTargets.h"
#include "win32/Win32Beep.h"

namespace {

using consoletest::TarvConsoleTest;

using consoletest::Ctl;

// The track's controller events, ordered by all their fields.
std::vector<Ctl> Controllers(CTrack* t, int controller = -1) {
  // Qualified so that the call reaches the support's function and not this one. The sort makes
  // whole-vector comparison independent of the order in which the track's clips hold their events;
  // a tuple reads time, controller, channel, value.
  std::vector<Ctl> out = consoletest::Controllers(t, controller);
  std::sort(out.begin(), out.end());
  return out;
}

// Counts tones in place of sounding them. Whoever installs one must put the old sink back before
// the counter goes out of scope.
class CBeepCount : public IBeepSink {
public:
  void Tone(DWORD, DWORD) override { ++tones; }
  int tones = 0;
};

// Saves the engine's global output count around each test, since the tests set it freely to 0 or
// 2.
class TarvConsoleCommands : public TarvConsoleTest {
protected:
  void SetUp() override {
    TarvConsoleTest::SetUp();
    m_nOldOutputs = g_SeqEngine.nAudioOutputs;
  }
  void TearDown() override {
    // Undone here and not in the test bodies, so that a test left early by an ASSERT cannot pass
    // its output count or the forced port failure on to the next one.
    g_SeqEngine.nAudioOutputs = m_nOldOutputs;
    CTarvConsoleView::SetInsertPortFailureForTests(FALSE);
    TarvConsoleTest::TearDown();
  }
  // The tracks by number, each with its identity and port.
  std::map<int, std::pair<CTrack*, int>> Tracks() {
    // Keyed by number, so two tracks sharing a number would fall into one entry; a size check on
    // the map therefore also proves that the numbers are distinct. The pointer tells a renumbered
    // track from a copy.
    std::map<int, std::pair<CTrack*, int>> out;
    for (int i = 0; i < m_seq->m_Tracks.GetCount(); ++i) {
      CTrack* t = m_seq->m_Tracks.GetValueAt(i);
      out[t->m_nNumber] = {t, t->m_nPort};
    }
    return out;
  }
  // Setting the song's Now is followed by the hint to the views and a pump of the messages, so
  // that a command run next finds the console at the new time.
  void MoveNow(LONG t) {
    m_seq->SetNow(t);
    m_doc->NotifyViews(nullptr, HINT_NOW_TIME, t);
    AfxPumpMessages();
  }
  CTarvConsoleView* FindOrOpen() {
    auto* v = dynamic_cast<CTarvConsoleView*>(GetTarvConsoleViewFactory().FindView(m_doc));
    return v ? v : Open();
  }
  // The steps Undo can take back.
  int UndoSteps() {
    // The index counts from zero: index 2 gives three steps, and a FALSE result gives none. The
    // insert test ends its cases with an Undo, so it counts by this position and not by the size
    // of the history.
    int i = -1;
    return m_doc->GetUndoHistory().GetUndoIndex(&i) ? i + 1 : 0;
  }
  int m_nOldOutputs = 0;
};

// Three pans cover what a snapshot at 960 on channel 2 must tell apart: an earlier event, one at
// Now to be replaced, and one at Now on another channel.
TEST_F(TarvConsoleCommands, ASnapshotWritesThePanAtNowInPlaceOfTheOneThereAndUndoGivesItBack) {
  Track(1, 0, 2);
  Controller(1, 480, 10, 11, 2);
  Controller(1, 960, 10, 99, 2);
  Controller(1, 960, 10, 55, 3);   // another channel's pan stays
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  MoveNow(960);
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  s->SetPan(40.0f, 2, &s->GetPanControl(), TRUE);
  // The automation track the command makes is not part of its step.
  v->EnsureAutomationTrack();
  // A fader holds a float and an event an integer; the expected value is rounded up, so 99.2 would
  // be written as 100.
  const int volume = (int)std::ceil(s->GetVolumeControl().GetValue());
  const std::string before = undotest::Bytes(m_seq);
  const int steps = m_doc->GetUndoHistory().GetSize();
  ASSERT_TRUE(v->RunSnapshot());
  ASSERT_EQ(steps + 1, m_doc->GetUndoHistory().GetSize());
  std::string name;
  m_doc->GetUndoHistory().GetUndoMenuText(name);
  EXPECT_NE(std::string::npos, name.find("Snapshot")) << name;
  CTrack* t = m_seq->GetTrack(1);
  // The 99 at 960 has become 40. The 11 at 480 lies before Now and stays, and there is no second
  // pan on channel 2 at 960.
  EXPECT_EQ((std::vector<Ctl>{{480, 10, 2, 11}, {960, 10, 2, 40}, {960, 10, 3, 55}}), Controllers(t, 10));
  EXPECT_EQ((std::vector<Ctl>{{960, 7, 2, volume}}), Controllers(t, 7));
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(before, undotest::Bytes(m_seq));
  ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
  EXPECT_EQ((std::vector<Ctl>{{480, 10, 2, 11}, {960, 10, 2, 40}, {960, 10, 3, 55}}), Controllers(t, 10));
}

// At time 0 the snapshot stores volume and pan as the track's initial values, so no events for
// controllers 7 and 10 may appear beside them.
TEST_F(TarvConsoleCommands, StoppedAtZeroVolumeAndPanGoIntoTheTrackAndOnlyTheSendsAreWritten) {
  Track(1, 0, 0);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  MoveNow(0);
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  s->SetVolume(90.0f, 2, &s->GetVolumeControl(), TRUE);
  s->SetPan(30.0f, 2, &s->GetPanControl(), TRUE);
  ASSERT_TRUE(v->RunSnapshot());
  CTrack* t = m_seq->GetTrack(1);
  EXPECT_EQ(90, t->m_nVolume);
  EXPECT_EQ(30, t->m_nPan);
  std::set<int> written;
  for (const Ctl& c : Controllers(t)) {
    EXPECT_EQ(0, std::get<0>(c));
    written.insert(std::get<1>(c));
  }
  // A set, so it proves which controllers were written but not how often. A 7 or 10 in it would
  // mean that a stored value was written a second time as an event.
  EXPECT_EQ((std::set<int>{91, 93}), written);
}

TEST_F(TarvConsoleCommands, MainStripsWriteIntoTheAutomationTrackTheSnapshotMakes) {
  OpenEngine();
  Track(1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  // Checked beforehand, so that the automation track found after the snapshot is known to be the
  // one it made.
  ASSERT_EQ(-1, v->GetAutomationTrack());
  MoveNow(480);
  ASSERT_TRUE(v->RunSnapshot());
  const int n = v->GetAutomationTrack();
  ASSERT_NE(-1, n);
  CTrack* automation = m_seq->GetTrack(n);
  ASSERT_NE(nullptr, automation);
  EXPECT_TRUE(automation->m_bConsoleAutomation);
  std::vector<Ctl> want;
  // The expected events are built from the strips' present values, as the snapshot should read
  // them: one event for a mono bus, two for a stereo one, with the same controller and the side
  // told by the channel.
  for (int bus = 0; bus < CAudChannels::GetMainBusCount(); ++bus) {
    CMainStrip* m = nullptr;
    for (int i = 0; i < v->GetStripCount() && !m; ++i)
      if (auto* c = dynamic_cast<CMainStrip*>(v->GetStripAt(i)); c && c->GetBus() == bus) m = c;
    ASSERT_NE(nullptr, m) << bus;
    want.emplace_back(480, CMainStrip::BusController(bus), CMainStrip::BusChannel(bus, FALSE),
                      (int)std::ceil(m->GetLeftFader().GetValue()));
    if (!m->IsMono())
      want.emplace_back(480, CMainStrip::BusController(bus), CMainStrip::BusChannel(bus, TRUE),
                        (int)std::ceil(m->GetRightFader().GetValue()));
  }
  // The aux strips' send and return levels and balances, the bus as channel.
  ASSERT_NE(nullptr, v->GetAuxContainer());
  // An aux strip need not have all four controls, so the ones it lacks add nothing to the expected
  // list.
  for (int i = 0; i < v->GetAuxContainer()->GetAuxCount(); ++i) {
    CAuxStrip* a = v->GetAuxContainer()->GetAux(i);
    for (int id : {CAuxStrip::IDC_SEND_LEVEL, CAuxStrip::IDC_SEND_BALANCE, CAuxStrip::IDC_RETURN_LEVEL, CAuxStrip::IDC_RETURN_BALANCE})
      if (a->HasControl(id))
        want.emplace_back(480, a->GetControl(id)->m_nRecordController, a->GetBusIndex(),
                          (int)std::ceil(a->GetControl(id)->GetValue()));
  }
  // Sorted to match what Controllers returns. The comparison is of the whole list, so a surplus
  // event on the automation track fails as well as a missing one.
  std::sort(want.begin(), want.end());
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(want, Controllers(automation));
  // The MIDI track gained its own values, not the mains'.
  for (const Ctl& c : Controllers(m_seq->GetTrack(1))) EXPECT_NE(40, std::get<1>(c));
  // A main fader's tip reads the level it was given, in decibels.
  CMainStrip* m = nullptr;
  for (int i = 0; i < v->GetStripCount() && !m; ++i) m = dynamic_cast<CMainStrip*>(v->GetStripAt(i));
  ASSERT_NE(nullptr, m);
  m->SetLeftVolume(100.0f, 2, &m->GetLeftFader(), TRUE);
  CString db;
  CBaseConsoleView::GainToDbText(db, AudMidiVelToGain(100));
  EXPECT_EQ(CTarvConsoleStrip::TrackText(IDS_MAIN_LEFT, m->GetBus()) + " = " + db, m->m_toolTip.GetShownText(&m->GetLeftFader()));
}

// Inserting at 3 among five tracks must move 3, 4 and 5 to 4, 5 and 6. A MIDI track is expected on
// port 0, and an audio track on port -2, the second of the two outputs set here.
TEST_F(TarvConsoleCommands, InsertTrackOpensTheGapAndMakesTheTrackAsOneUndoStep) {
  struct Case {
    int kind;
    int port;
    BOOL audio;
  } cases[] = {{0, 0, FALSE}, {1, -2, TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    for (int n = 1; n <= 5; ++n) Track(n, 0, n);
    g_SeqEngine.nAudioOutputs = 2;
    CTarvConsoleView* v = FindOrOpen();
    ASSERT_NE(nullptr, v);
    const auto before = Tracks();
    const std::string bytes = undotest::Bytes(m_seq);
    const int steps = UndoSteps();
    ASSERT_TRUE(v->InsertTrack(3, c.kind));
    EXPECT_EQ(steps + 1, UndoSteps());
    auto after = Tracks();
    ASSERT_EQ(6u, after.size());
    for (int n : {1, 2}) EXPECT_EQ(before.at(n).first, after.at(n).first) << n;
    // Compared by pointer: the shift renumbers the existing track objects and does not make new
    // ones.
    for (int n : {3, 4, 5}) EXPECT_EQ(before.at(n).first, after.at(n + 1).first) << n;
    EXPECT_EQ(c.port, after.at(3).second);
    EXPECT_EQ(c.audio, m_seq->GetTrack(3)->IsAudioTrack());
    EXPECT_NE(nullptr, v->FindTrackStrip(3));
    std::string name;
    m_doc->GetUndoHistory().GetUndoMenuText(name);
    EXPECT_NE(std::string::npos, name.find("Insert Track")) << name;
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
    // The same objects must be back under their old numbers and ports; the byte comparison then
    // covers the rest of the song's saved state.
    EXPECT_EQ(before, Tracks());
    EXPECT_EQ(bytes, undotest::Bytes(m_seq));
    ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
    EXPECT_EQ(c.port, Tracks().at(3).second);
    EXPECT_EQ(before.at(5).first, Tracks().at(6).first);
    // The next case starts from five tracks again.
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  }
}

// Four refusals in a row share one check at the end: whatever the reason, the tracks, the song's
// bytes and the undo history must be as they were before the first.
TEST_F(TarvConsoleCommands, InsertTrackIsRefusedWhilePlayingAndForAudioWithoutAnOutput) {
  for (int n = 1; n <= 5; ++n) Track(n);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  const auto before = Tracks();
  const std::string bytes = undotest::Bytes(m_seq);
  const int steps = m_doc->GetUndoHistory().GetSize();
  CBeepCount beeps;
  // The sink points to a local, so no ASSERT may stand between here and the line that restores it:
  // an early return would leave the program with a dangling pointer.
  IBeepSink* old = SetBeepSink(&beeps);
  g_SeqEngine.nAudioOutputs = 2;
  SetPlaying(TRUE);
  EXPECT_FALSE(v->InsertTrack(3, 0));
  EXPECT_EQ(1, beeps.tones);
  SetPlaying(FALSE);
  // No audio output: never a MIDI track in its place.
  g_SeqEngine.nAudioOutputs = 0;
  EXPECT_FALSE(v->InsertTrack(3, 1));
  EXPECT_FALSE(v->InsertTrack(3, 2)) << "only MIDI and audio tracks";
  // The port step failing takes the shift back with it.
  g_SeqEngine.nAudioOutputs = 2;
  CTarvConsoleView::SetInsertPortFailureForTests(TRUE);
  EXPECT_FALSE(v->InsertTrack(3, 1));
  SetBeepSink(old);
  // Still the one tone from the refusal while playing; the other three refusals are silent.
  EXPECT_EQ(1, beeps.tones);
  EXPECT_EQ(before, Tracks());
  EXPECT_EQ(bytes, undotest::Bytes(m_seq));
  EXPECT_EQ(steps, m_doc->GetUndoHistory().GetSize());
  for (int n = 1; n <= 5; ++n) EXPECT_NE(nullptr, v->FindTrackStrip(n)) << n;
}

// Negative ports are audio outputs, -1 being the first. With two outputs, -4 is index 3, 3 % 2 is
// 1, and so it folds to -2; MIDI port 4 of three becomes 4 % 3 = 1. INT_MIN cannot simply be
// negated without overflow; its index is INT_MAX, which leaves 1 on division by 3 and gives -2. A
// port never crosses to the other kind: without outputs of its own kind the fold fails.
TEST(TarvConsolePortFold, AScriptPortFoldsOntoTheOutputsThereAre) {
  struct Case {
    int port, midi, audio;
    BOOL ok;
    int out;
  } cases[] = {
      {-1, 3, 2, TRUE, -1}, {-3, 3, 2, TRUE, -1}, {-2, 3, 2, TRUE, -2}, {-4, 0, 2, TRUE, -2},
      {4, 3, 2, TRUE, 1},   {0, 1, 0, TRUE, 0},   {-1, 3, 0, FALSE, 0}, {2, 0, 2, FALSE, 0},
      {INT_MIN, 0, 3, TRUE, -(INT_MAX % 3) - 1},
  };
  for (const Case& c : cases) {
    int out = 12345;
    EXPECT_EQ(c.ok, FoldPortOntoOutputs(c.port, c.midi, c.audio, &out)) << c.port << " " << c.midi << " " << c.audio;
    // On failure the output value is left unchecked, so the zeros in the failing rows of the table
    // promise nothing.
    if (c.ok) {
      EXPECT_EQ(c.out, out) << c.port;
    }
  }
}

// The script names the port first and then the track, so "(TrackPort -3 2)" puts track 2 on port
// -3, which two outputs fold to -1.
TEST_F(TarvConsoleCommands, ThePortCommandFromAScriptFoldsItsPortAndRaisesWithoutOutputs) {
  Track(2);
  CCommandFactory& f = CCommandFactory::Get();
  // The factory is shared by the whole program. The old creator, which may be null, is kept to be
  // put back after the loop; an ASSERT added in between would skip that.
  CCommandFactory::Creator old = f.GetCreator(32918);
  f.Register(32918, [] { return static_cast<CCommand*>(new CConsoleCmdTrackPort(-1, 0)); });
  struct Case {
    const char* text;
    int outputs;
    int port;
    bool error;
  } cases[] = {{"(TrackPort -1 2)", 2, -1, false}, {"(TrackPort -3 2)", 2, -1, false}, {"(TrackPort -2 2)", 2, -2, false},
               {"(TrackPort -1 2)", 0, 0, true}};
  for (const Case& c : cases) {
    // Starting from 0 lets the failing case show that the port was left alone, and keeps one
    // case's result from passing for the next one's.
    m_seq->GetTrack(2)->SetPort(0);
    g_SeqEngine.nAudioOutputs = c.outputs;
    char reply[64] = "";
    CMessageBoxAnswer ok(IDOK);
    KslRunProgram(m_doc, c.text, reply, sizeof reply);
    EXPECT_EQ(c.error ? "#ERROR#" : "NIL", std::string(reply)) << c.text;
    EXPECT_EQ(c.port, m_seq->GetTrack(2)->m_nPort) << c.text << " " << c.outputs;
  }
  if (old) f.Register(32918, old);
  else f.Unregister(32918);
}

// The guard switches the monitor off in just one of these cases: the console monitors and the song
// is not playing.
TEST_F(TarvConsoleCommands, AnEffectChangeSwitchesTheIdleMonitorOffForItsLength) {
  OpenEngine();
  struct Case {
    BOOL monitoring, playing, off;
  } cases[] = {{TRUE, FALSE, TRUE}, {TRUE, TRUE, FALSE}, {FALSE, FALSE, FALSE}};
  for (const Case& c : cases) {
    // A console that monitors has the engine's monitor on.
    CAudChannels::EnableInputMonitor(c.monitoring);
    SetPlaying(c.playing);
    {
      // The inner block ends the guard while the play state is still that of the case; the
      // engine's state is reset only afterwards.
      CEffectChangeGuard guard(c.monitoring, m_seq);
      EXPECT_EQ(c.off, guard.SwitchedMonitorOff()) << c.monitoring << c.playing;
    }
    SetPlaying(FALSE);
    CAudChannels::EnableInputMonitor(FALSE);
  }
}

// The steps build on each other. While playing, activating the other song changes nothing, so the
// first console still monitors when the idle step hands the role to the second.
TEST_F(TarvConsoleCommands, ActivatingAnotherSongHandsMonitoringOverWhileIdle) {
  Track(1);
  CTarvConsoleView* first = Open();
  ASSERT_NE(nullptr, first);
  // (An untouched first song would give its place to the new one.)
  m_doc->SetModifiedFlag(TRUE);
  auto* other = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(nullptr, other);
  ASSERT_TRUE(OpenViewOfKind(other, ID_VIEW_CONSOLE));
  AfxPumpMessages();
  CTarvConsoleView* second = CTarvConsoleView::FindForSeq(other);
  ASSERT_NE(nullptr, second);
  // The hand-over means nothing unless two consoles exist, which is why this is an ASSERT.
  ASSERT_NE(first, second);
  // Both want monitoring; the first song's console monitors.
  for (CTarvConsoleView* v : {first, second}) v->m_bMonitorOption = TRUE;
  // The flags are set directly, giving a known start without going through the consoles' own way
  // of starting to monitor.
  first->m_bMonitoring = TRUE;
  second->m_bMonitoring = FALSE;
  struct Step {
    BOOL playing;
    BOOL firstMonitors, secondMonitors;
  } steps[] = {{TRUE, TRUE, FALSE}, {FALSE, FALSE, TRUE}};
  for (const Step& s : steps) {
    SetPlaying(s.playing);
    // The frames' advise sinks hear the activation in both consoles.
    for (CTarvConsoleView* v : {first, second}) v->OnActiveDocumentChanged(other, m_doc);
    EXPECT_EQ(s.firstMonitors, first->m_bMonitoring) << "playing " << s.playing;
    EXPECT_EQ(s.secondMonitors, second->m_bMonitoring) << "playing " << s.playing;
  }
  SetPlaying(FALSE);
  // Both consoles are stopped and lose the option, whichever ended up monitoring, so that no
  // monitoring outlasts the test.
  for (CTarvConsoleView* v : {first, second}) {
    v->StopInputMonitoring();
    v->m_bMonitorOption = FALSE;
  }
}

}  // namespace
