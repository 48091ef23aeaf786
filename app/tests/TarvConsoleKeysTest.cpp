// The track console's commands from its keys, tool bar and menus: each
// letter posts its command, the switches toggle and show their state, the
// layout commands mark the song modified, the strip menu puts "Set As
// Current Track" first on a track strip and greys "Add Track" while the
// transport runs, and an inserted track takes its number from the strip
// the menu was opened on.
#include "TarvConsoleTestSupport.h"

#include <string>
#include <tuple>
#include <vector>

#include "CAudChannels.h"
#include "CAuxStrip.h"
#include "CBaseConsoleGroupMgr.h"
#include "CCmdTarget.h"
#include "CMenu.h"
#include "CShellHooks.h"
#include "CTarvConsoleControl.h"
#include "ConsoleKitRes.h"
#include "ConsoleRes.h"
#include "SeqEngine.h"
#include "SongCmdRes.h"

namespace {

using consoletest::TarvConsoleTest;

// The fixture drives the view by two routes, characters through OnChar and commands through
// WM_COMMAND, and reads a switch's shown state through the same command update the menus and the
// tool bar use.
class TarvConsoleKeys : public TarvConsoleTest {
protected:
  void SetUp() override {
    TarvConsoleTest::SetUp();
    // The engine is a global, so the output count some tests overwrite has to be put back, or it
    // would carry over into later tests.
    m_nOldOutputs = g_SeqEngine.nAudioOutputs;
  }
  void TearDown() override {
    // Several hooks capture a test's local variables by reference. One left installed would write
    // into variables that are gone the next time a menu pops up.
    AfxSetTrackPopupHook(nullptr);
    g_SeqEngine.nAudioOutputs = m_nOldOutputs;
    TarvConsoleTest::TearDown();
  }
  // The command is only posted, so the messages are pumped before returning; without that the
  // caller would still see the old state. The cast through unsigned char keeps a char above 127
  // from becoming a huge UINT.
  static void Type(CTarvConsoleView* v, char ch) {
    v->OnChar((UINT)(unsigned char)ch, 1, 0);
    AfxPumpMessages();
  }
  // SendMessage returns once the command has been handled, so callers can check the result without
  // pumping.
  static void Command(CTarvConsoleView* v, UINT id) { v->SendMessage(WM_COMMAND, id, 0); }
  // Returns the check mark the update handler sets, 0 or 1. DoUpdate must report a handler for the
  // id; otherwise an unhandled command would pass for an unchecked one.
  static int Checked(CTarvConsoleView* v, UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    EXPECT_TRUE(ui.DoUpdate(v, TRUE)) << id;
    return ui.m_nCheck;
  }
  // Only differences of this count are compared, so steps left in the history by the setup do no
  // harm.
  int UndoSteps() { return m_doc->GetUndoHistory().GetSize(); }
  // Tracks are numbered from 1 up to count, so track 0 is not made here. The modified flag is
  // cleared after opening, so that a later check sees only what the test itself changed. Null
  // comes back when the console does not open, and callers assert on that.
  CTarvConsoleView* OpenWithTracks(int count) {
    for (int n = 1; n <= count; ++n) Track(n, 0, n);
    CTarvConsoleView* v = Open();
    if (v) m_doc->SetModifiedFlag(FALSE);
    return v;
  }
  int m_nOldOutputs = 0;
};

TEST_F(TarvConsoleKeys, EachSwitchLetterTogglesItsSwitchInEitherCaseAndTheUpdateShowsIt) {
  CTarvConsoleView* v = OpenWithTracks(1);
  ASSERT_NE(nullptr, v);
  struct Case {
    // Given in either case. The other case comes from flipping bit 0x20, which is what separates
    // the two cases of an ASCII letter: 'c' is 0x63 and becomes 0x43 'C', 'P' is 0x50 and becomes
    // 0x70 'p'.
    char key;
    UINT id;
    BOOL (*state)(CTarvConsoleView*);
    // The four display switches belong to the song's layout and mark it modified; Update and
    // Record Automation do not.
    bool marksModified;
  } cases[] = {
      {'c', ID_CONSOLE_RECORD_METERS, [](CTarvConsoleView* w) { return w->m_bInputMeters; }, true},
      {'P', ID_CONSOLE_PEAKS_ONLY, [](CTarvConsoleView* w) { return w->m_bPeaksOnly; }, true},
      {'y', ID_CONSOLE_PLAYBACK_METERS, [](CTarvConsoleView* w) { return w->m_bOutputMeters; }, true},
      {'Z', ID_CONSOLE_ZOOM_CONTROLS, [](CTarvConsoleView* w) { return w->m_bZoomPopup; }, true},
      {'u', ID_CONSOLE_UPDATE, [](CTarvConsoleView* w) { return w->GetChaseSwitch(); }, false},
      {'A', ID_CONSOLE_RECORD_AUTOMATION, [](CTarvConsoleView* w) { return w->GetFaderRecord(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key));
    const BOOL before = c.state(v);
    // The switch is compared with its update before the key as well as after it, so a check mark
    // that happens to be right in one state only is found.
    EXPECT_EQ(before ? 1 : 0, Checked(v, c.id));
    // Cleared for each case, because the switches before it may have left the song modified.
    m_doc->SetModifiedFlag(FALSE);
    Type(v, c.key);
    // The negation yields 0 or 1, so a switch that is turned on must hold exactly 1 and not just
    // some nonzero value.
    EXPECT_EQ(!before, c.state(v));
    EXPECT_EQ(!before ? 1 : 0, Checked(v, c.id));
    EXPECT_EQ(c.marksModified, (bool)m_doc->IsModified());
    // The other case of the letter toggles it back.
    Type(v, (char)(c.key ^ 0x20));
    // Being back at the start also means that each case leaves the console as it found it for the
    // next one.
    EXPECT_EQ(before, c.state(v));
  }
  // Record Automation made the automation track first.
  EXPECT_NE(-1, v->GetAutomationTrack());
}

TEST_F(TarvConsoleKeys, SAndLowerSTakeASnapshotAndOtherLettersDoNothing) {
  CTarvConsoleView* v = OpenWithTracks(1);
  ASSERT_NE(nullptr, v);
  struct Case {
    char key;
    // How many undo steps one press adds. Both cases of the letter add one, so the history grows
    // by two over the whole table.
    int steps;
  } cases[] = {{'s', 1}, {'S', 1}, {'x', 0}, {'1', 0}, {' ', 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key));
    const int before = UndoSteps();
    // These three switches have letters of their own; they are watched to show that neither a
    // snapshot nor an unassigned key flips them.
    const BOOL peaks = v->m_bPeaksOnly, meters = v->m_bInputMeters, record = v->GetFaderRecord();
    Type(v, c.key);
    EXPECT_EQ(before + c.steps, UndoSteps());
    EXPECT_EQ(peaks, v->m_bPeaksOnly);
    EXPECT_EQ(meters, v->m_bInputMeters);
    EXPECT_EQ(record, v->GetFaderRecord());
  }
  // The keys pressed after the two snapshots add no step, so the newest undo entry must still be a
  // snapshot.
  std::string name;
  m_doc->GetUndoHistory().GetUndoMenuText(name);
  EXPECT_NE(std::string::npos, name.find("Snapshot")) << name;
}

TEST_F(TarvConsoleKeys, FPostsApplyMidiEffectsOnlyWhenASelectedTrackHasAMidiEffectChain) {
  CTarvConsoleView* v = OpenWithTracks(2);
  ASSERT_NE(nullptr, v);
  int applied = 0;
  // The callback counts arrivals of the command itself, so the test needs no real effect to be
  // applied.
  v->OnCommandId(ID_APPLY_MIDIFX, [&] { ++applied; });
  // Track 1 is selected but gets no MIDI effect chain here, so a selection alone must not be
  // enough: the count stays 0 after both presses.
  m_doc->GetSelection()->SelectTrack(1, TRUE);
  Type(v, 'F');
  Type(v, 'f');
  EXPECT_EQ(0, applied);
}

TEST_F(TarvConsoleKeys, TheKindSwitchesShowAndHideTheirStripsAndMarkTheSongModified) {
  OpenEngine();
  Track(1);
  Track(2, -1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  struct Case {
    UINT id;
    // The value GetKind returns for the strips this switch governs.
    int kind;
  } cases[] = {{ID_CONSOLE_SHOW_MIDI, 0}, {ID_CONSOLE_SHOW_AUDIO, 1}, {ID_CONSOLE_SHOW_AUX, 3}, {ID_CONSOLE_SHOW_MAINS, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(1, Checked(v, c.id));
    m_doc->SetModifiedFlag(FALSE);
    Command(v, c.id);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(0, Checked(v, c.id));
    int ofKind = 0;
    // The walk goes over m_allStrips, because a strip hidden by its kind keeps its entry there and
    // is only flagged and made invisible.
    for (POSITION pos = v->m_allStrips.GetHeadPosition(); pos;) {
      CTarvConsoleView::SStripInfo* info = v->m_allStrips.GetNext(pos);
      if (info->strip->GetKind() != c.kind) continue;
      ++ofKind;
      EXPECT_TRUE(info->bKindHidden);
      EXPECT_FALSE(info->strip->IsWindowVisible());
    }
    // Without this count the checks in the loop would pass on a console that has no strip of the
    // kind at all.
    EXPECT_GT(ofKind, 0);
    // The second command shows the kind again, so the next case starts with its own switch and all
    // the others on.
    Command(v, c.id);
    EXPECT_EQ(1, Checked(v, c.id));
    for (POSITION pos = v->m_allStrips.GetHeadPosition(); pos;) {
      CTarvConsoleView::SStripInfo* info = v->m_allStrips.GetNext(pos);
      if (info->strip->GetKind() == c.kind) {
        EXPECT_FALSE(info->bKindHidden);
      }
    }
  }
}

TEST_F(TarvConsoleKeys, HideModuleOnAnAuxStripHidesTheWholeContainer) {
  OpenEngine();
  Track(1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAuxStripContainer* box = v->GetAuxContainer();
  ASSERT_NE(nullptr, box);
  // The menu is opened on the first aux strip inside the container, so there must be at least one.
  ASSERT_GT(box->GetAuxCount(), 0);
  m_doc->SetModifiedFlag(FALSE);
  // The strip menu of an aux strip is the container's.
  AfxSetTrackPopupHook([](HMENU, POINT, CWnd*) -> UINT { return ID_CONSOLE_HIDE_MODULE; });
  // The hook takes the place of the popup menu, and the id it returns counts as the user's choice.
  // The command has run by the time this call returns, so nothing is pumped before the checks.
  v->OnStripContextMenu(box->GetAux(0), 10, 10);
  EXPECT_EQ(box, v->m_pContextStrip);
  // Hiding a module keeps its record: the container is still found among the strips, with
  // bInLayout cleared, and is missing only from m_layoutStrips.
  CTarvConsoleView::SStripInfo* info = v->FindStripInfo(box);
  ASSERT_NE(nullptr, info);
  EXPECT_FALSE(info->bInLayout);
  EXPECT_TRUE(m_doc->IsModified());
  for (POSITION pos = v->m_layoutStrips.GetHeadPosition(); pos;) EXPECT_NE(box, v->m_layoutStrips.GetNext(pos)->strip);
  // The track strip stays.
  EXPECT_TRUE(v->FindTrackStrip(1)->bInLayout);
}

TEST_F(TarvConsoleKeys, TheStripMenuPutsSetAsCurrentTrackFirstAndGreysAddTrackWhilePlaying) {
  OpenEngine();
  Track(1);
  Track(2);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  struct Case {
    bool track;
    bool playing;
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.track << c.playing);
    // With the engine open the last strip is the mains, which stands for a strip that is no track.
    CBaseConsoleStrip* strip = c.track ? v->FindTrackStrip(2)->strip : v->GetStripAt(v->GetStripCount() - 1);
    // Set before the menu opens, since the hook reads the items' states while the menu is up.
    SetPlaying(c.playing);
    std::vector<UINT> ids;
    UINT audioState = 0, midiState = 0;
    // The hook copies the ids in menu order, with 0 for a separator, and returns 0 so that no
    // command is chosen and the console stays unchanged for the next case.
    AfxSetTrackPopupHook([&](HMENU h, POINT, CWnd* owner) -> UINT {
      EXPECT_EQ(owner, v);
      CMenu* m = CMenu::FromHandle(h);
      for (int i = 0; i < m->GetMenuItemCount(); ++i) ids.push_back(m->GetMenuItemID(i));
      audioState = m->GetMenuState(ID_CONSOLE_ADD_AUDIO_TRACK, MF_BYCOMMAND);
      midiState = m->GetMenuState(ID_CONSOLE_ADD_MIDI_TRACK, MF_BYCOMMAND);
      return 0;
    });
    v->OnStripContextMenu(strip, 10, 10);
    // Stopped before the next ASSERT, which could leave the test with the transport still running.
    SetPlaying(FALSE);
    // The track cases index up to ids[2], so three entries are the least that can be read.
    ASSERT_GE(ids.size(), 3u);
    if (c.track) {
      EXPECT_EQ((UINT)ID_CONSOLE_SET_CURRENT_TRACK, ids[0]);
      EXPECT_EQ(0u, ids[1]);   // the separator
      EXPECT_EQ((UINT)ID_CONSOLE_HIDE_MODULE, ids[2]);
    } else {
      EXPECT_EQ((UINT)ID_CONSOLE_HIDE_MODULE, ids[0]);
    }
    // GetMenuState answers 0xFFFFFFFF for an id the menu lacks, and that would read as greyed. The
    // cases with the transport stopped need the bit clear, so they also prove that both items are
    // present.
    EXPECT_EQ(c.playing, (audioState & MF_GRAYED) != 0);
    EXPECT_EQ(c.playing, (midiState & MF_GRAYED) != 0);
    // The strip is remembered even when the menu is dismissed without a choice.
    EXPECT_EQ(strip, v->m_pContextStrip);
  }
}

TEST_F(TarvConsoleKeys, TheControlMenuEnablesWhatTheConsoleDoesAndGreysTheRest) {
  CTarvConsoleView* v = OpenWithTracks(1);
  ASSERT_NE(nullptr, v);
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  std::vector<std::pair<UINT, bool>> shown;
  AfxSetTrackPopupHook([&](HMENU h, POINT, CWnd*) -> UINT {
    CMenu* m = CMenu::FromHandle(h);
    for (int i = 0; i < m->GetMenuItemCount(); ++i) {
      const UINT id = m->GetMenuItemID(i);
      // Separators report 0 and items that open a submenu report 0xFFFFFFFF; both are left out, so
      // the list holds plain commands only, each with whether it is enabled.
      if (id && id != 0xFFFFFFFF) shown.emplace_back(id, !(m->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED));
    }
    return 0;
  });
  // Without a piano roll to open, "Edit Automation Data..." is greyed.
  auto& open = CShellHooks::Get().openPianoRollForTracks;
  // open refers to the shared hook itself, so assigning to it changes the whole process until kept
  // is put back at the end. An ASSERT in between would return early and skip that.
  const auto kept = open;
  struct Case {
    bool pianoRoll;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pianoRoll);
    // The hook appends to the list, so the first case's items would otherwise precede the
    // second's.
    shown.clear();
    open = c.pianoRoll ? kept : nullptr;
    v->OnControlContextMenu(&s->GetVolumeControl(), 10, 10);
    // The vectors are compared element by element, so this fixes the order and the exact set of
    // commands as well as their states. Only the automation entry depends on the case.
    const std::vector<std::pair<UINT, bool>> want = {
        {ID_CONSOLE_UNGROUP, true},         {ID_CONSOLE_GROUP_PROPS, true},
        {ID_CONSOLE_SET_START, true},       {ID_CONSOLE_SET_END, true},
        {ID_CONSOLE_SET_SNAP, true},        {ID_CONSOLE_EDIT_AUTOMATION, c.pianoRoll},
        {ID_CONSOLE_REMOTE_CONTROL, true},
    };
    EXPECT_EQ(want, shown);
  }
  open = kept;
}

TEST_F(TarvConsoleKeys, EditAutomationDataOpensAPianoRollOnTheControlsTrackControllerAndChannel) {
  OpenEngine();
  Track(1, 0, 4);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  auto& open = CShellHooks::Get().openPianoRollForTracks;
  // Asserted before the hook is replaced, so that leaving here has nothing to restore.
  ASSERT_TRUE(open != nullptr) << "the piano roll installs its way in";
  const auto kept = open;
  std::vector<std::tuple<int, int, int>> opened;
  open = [&](int t, int c, int ch) {
    opened.emplace_back(t, c, ch);
    return 1;
  };
  AfxSetTrackPopupHook([](HMENU, POINT, CWnd*) -> UINT { return ID_CONSOLE_EDIT_AUTOMATION; });
  CTarvConsoleControl& volume = s->GetVolumeControl();
  v->OnControlContextMenu(&volume, 10, 10);
  // The automation track is made on the way.
  EXPECT_NE(-1, v->GetAutomationTrack());
  // Read from the control after the menu call, because the command makes the automation track on
  // its way. The two checks below pin track and controller to fixed numbers, so equal but wrong
  // values on both sides cannot pass; 7 is the MIDI controller for volume.
  const std::vector<std::tuple<int, int, int>> want = {
      {volume.m_nRecordTrack, volume.m_nRecordController, volume.m_nRecordSubIndex}};
  EXPECT_EQ(want, opened);
  EXPECT_EQ(1, volume.m_nRecordTrack);
  EXPECT_EQ(7, volume.m_nRecordController);
  open = kept;
}

TEST_F(TarvConsoleKeys, SetAsCurrentTrackMakesTheContextStripTheCurrentOne) {
  CTarvConsoleView* v = OpenWithTracks(3);
  ASSERT_NE(nullptr, v);
  auto* s = static_cast<CTarvConsoleStrip*>(v->FindTrackStrip(3)->strip);
  // If track 3's strip were current already, the command would prove nothing.
  ASSERT_NE(s, v->GetCurrentStrip());
  // Stored directly, as opening the strip menu would do; the command takes its target from here.
  v->m_pContextStrip = s;
  Command(v, ID_CONSOLE_SET_CURRENT_TRACK);
  EXPECT_EQ(s, v->GetCurrentStrip());
  // The view and the document each keep a current track, and the command has to move both.
  EXPECT_EQ(3, m_doc->GetCurrentTrack());
}

TEST_F(TarvConsoleKeys, AnInsertedTrackTakesItsNumberFromTheStripTheMenuWasOpenedOn) {
  g_SeqEngine.nAudioOutputs = 2;
  // Without the audio engine the console holds track strips only.
  CTarvConsoleView* v = OpenWithTracks(3);
  ASSERT_NE(nullptr, v);
  struct Case {
    int context;   // the track strip the menu opened on; -1: none
    int number;
  } cases[] = {{2, 2}, {1, 1}, {3, 3}, {-1, 2}};
  // A strip of track n gives n itself, so the new track goes in front of it. Without a context
  // strip the answer is 2, which is neither the front of the list nor the 4 that would follow the
  // last track.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    v->m_pContextStrip = c.context > 0 ? v->FindTrackStrip(c.context)->strip : nullptr;
    EXPECT_EQ(c.number, v->GetInsertNumber());
  }
  v->m_pContextStrip = v->FindTrackStrip(2)->strip;
  // Kept to recognise the track by its address: inserting at 2 has to push this same object on to
  // number 3 and not replace it.
  CTrack* second = m_seq->GetTrack(2);
  Command(v, ID_CONSOLE_ADD_MIDI_TRACK);
  CTrack* made = m_seq->GetTrack(2);
  ASSERT_NE(nullptr, made);
  EXPECT_NE(second, made);
  EXPECT_EQ(second, m_seq->GetTrack(3));
  EXPECT_FALSE(made->IsAudioTrack());
}

TEST_F(TarvConsoleKeys, FromTheMainsTheInsertedTrackFollowsTheLastTrackStrip) {
  OpenEngine();
  CTarvConsoleView* v = OpenWithTracks(3);
  ASSERT_NE(nullptr, v);
  // The test depends on the mains being last, so a changed strip order stops it here and does not
  // give a misleading number below.
  ASSERT_EQ(4, v->GetStripAt(v->GetStripCount() - 1)->GetKind());
  v->m_pContextStrip = v->GetStripAt(v->GetStripCount() - 1);
  // The mains have no track number to offer, so the number is the last track's plus one: 3 + 1 =
  // 4.
  EXPECT_EQ(4, v->GetInsertNumber());
  Command(v, ID_CONSOLE_ADD_MIDI_TRACK);
  EXPECT_NE(nullptr, m_seq->GetTrack(4));
  // Nothing is pumped after the command, so the new track's strip must already exist when it
  // returns.
  EXPECT_NE(nullptr, v->FindTrackStrip(4));
}

TEST_F(TarvConsoleKeys, WithoutTrackStripsTheInsertedTrackFollowsTheAutomationTrackOrBecomesTrackZero) {
  OpenEngine();
  struct Case {
    int automation;   // the automation track; -1 for none
    int number;
  } cases[] = {{-1, 0}, {5, 6}};
  // The case without an automation track runs first, because the track made for the second case
  // stays in the song. There the number is 5 + 1 = 6.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.automation);
    if (c.automation != -1) Track(c.automation, -1)->m_bConsoleAutomation = TRUE;
    CTarvConsoleView* v = Open();
    ASSERT_NE(nullptr, v);
    // The aux container heads the list, the mains follow.
    ASSERT_EQ(3, v->GetStripAt(0)->GetKind());
    v->m_pContextStrip = nullptr;
    EXPECT_EQ(c.number, v->GetInsertNumber());
    // The console is closed so that the next case opens a new one, whose strips are built from the
    // song as it is then.
    v->GetParentFrame()->DestroyWindow();
    AfxPumpMessages();
  }
}

TEST_F(TarvConsoleKeys, AddingAnAudioTrackMovesAnInternalClockToAudio) {
  g_SeqEngine.nAudioOutputs = 2;
  CTarvConsoleView* v = OpenWithTracks(2);
  ASSERT_NE(nullptr, v);
  // Starting from the internal clock makes the switch to audio visible; a clock already on audio
  // would pass without any work.
  m_seq->SetClock(CSeq::ClockInternal);
  m_doc->SetModifiedFlag(FALSE);
  // The new track takes number 1 from this strip, which is why track 1 is the one examined
  // afterwards.
  v->m_pContextStrip = v->FindTrackStrip(1)->strip;
  Command(v, ID_CONSOLE_ADD_AUDIO_TRACK);
  ASSERT_NE(nullptr, m_seq->GetTrack(1));
  EXPECT_TRUE(m_seq->GetTrack(1)->IsAudioTrack());
  EXPECT_EQ(CSeq::ClockAudio, m_seq->m_eClock);
  EXPECT_TRUE(m_doc->IsModified());
  // A MIDI track leaves the clock alone.
  m_seq->SetClock(CSeq::ClockInternal);
  Command(v, ID_CONSOLE_ADD_MIDI_TRACK);
  EXPECT_EQ(CSeq::ClockInternal, m_seq->m_eClock);
}

TEST_F(TarvConsoleKeys, SetStartEndAndSnapToTakeTheControlsValueAndAGroupBecomesCustom) {
  CTarvConsoleView* v = OpenWithTracks(1);
  ASSERT_NE(nullptr, v);
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  CTarvConsoleFader& fader = s->GetVolumeControl();
  struct Case {
    UINT id;
    float value;
    // The rows build on one another: the start of 20 set by the first still holds in the second
    // and third, and the end of 90 set by the second holds in the third. A snap of -1 means that
    // the default value is not checked in that row.
    float start, end, snap;
  } cases[] = {
      {ID_CONSOLE_SET_START, 20.0f, 20.0f, 127.0f, -1.0f},
      {ID_CONSOLE_SET_END, 90.0f, 20.0f, 90.0f, -1.0f},
      {ID_CONSOLE_SET_SNAP, 64.0f, 20.0f, 90.0f, 64.0f},
  };
  // The fader joins group A, an absolute group.
  v->m_pContextControl = &fader;
  // The command puts the context control into the first group, which gives the steps below a group
  // whose type can change.
  Command(v, ID_CONSOLE_GROUP_FIRST);
  ASSERT_NE(nullptr, fader.GetGroup());
  ASSERT_EQ(CBaseConsoleGroupMgr::Absolute, fader.GetGroup()->GetType());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    fader.SetValue(c.value, 2);
    // Makes sure the value arrived unclamped, since the command takes it from the fader. In the
    // last row 64 lies within the range of 20 to 90 set before.
    ASSERT_FLOAT_EQ(c.value, fader.GetValue());
    m_doc->SetModifiedFlag(FALSE);
    v->m_pContextControl = &fader;
    Command(v, c.id);
    float lo = 0, hi = 0;
    fader.GetNormalRange(&lo, &hi);
    EXPECT_FLOAT_EQ(c.start, lo);
    EXPECT_FLOAT_EQ(c.end, hi);
    if (c.snap >= 0) {
      EXPECT_FLOAT_EQ(c.snap, fader.GetDefaultValue());
    }
    EXPECT_TRUE(m_doc->IsModified());
  }
  // Looked at once, after all three commands, so it does not tell which of them changed the type.
  EXPECT_EQ(CBaseConsoleGroupMgr::Custom, fader.GetGroup()->GetType());
  // Fader and group point at each other. One call takes the fader out of the group's list and the
  // other clears the fader's own pointer, so neither is left referring to the other.
  fader.GetGroup()->RemoveControl(&fader, FALSE);
  fader.SetGroup(nullptr);
}

TEST_F(TarvConsoleKeys, UpdateSwitchedOnMovesTheFadersToTheValuesInForceAtNow) {
  Track(1, 0, 0);
  Controller(1, 240, 7, 50);
  Controller(1, 240, 10, 30);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  // Update is on when the console opens, so this first command turns it off, which the next line
  // confirms.
  Command(v, ID_CONSOLE_UPDATE);
  ASSERT_FALSE(v->GetChaseSwitch());
  // Now passes the events while the switch is off: nothing follows them.
  m_seq->SetNow(480);
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 480);
  AfxPumpMessages();
  // Both faders are moved by hand to 100, a value neither event holds, so that reaching 50 and 30
  // can only come from switching Update on.
  s->GetVolumeControl().SetValue(100.0f, 2);
  s->GetPanControl().SetValue(100.0f, 2);
  Command(v, ID_CONSOLE_UPDATE);
  EXPECT_TRUE(v->GetChaseSwitch());
  // Now is 480, past both events at 240, so the last volume and pan values before it are in force
  // although no event lies at that time.
  EXPECT_FLOAT_EQ(50.0f, s->GetVolumeControl().GetValue());
  EXPECT_FLOAT_EQ(30.0f, s->GetPanControl().GetValue());
}

TEST_F(TarvConsoleKeys, TheToolBarHoldsTheConsoleCommandsCaptionedByTheirKeys) {
  CTarvConsoleView* v = OpenWithTracks(1);
  ASSERT_NE(nullptr, v);
  CToolBarConsole& bar = v->GetToolBar();
  // A 0 is a separator. The captions further down run parallel to this list, with an empty text
  // for each separator.
  const UINT want[] = {ID_CONSOLE_MODULE_MANAGER, 0, ID_CONSOLE_RECORD_METERS, ID_CONSOLE_PLAYBACK_METERS,
                       ID_CONSOLE_PEAKS_ONLY, 0, ID_CONSOLE_RECORD_AUTOMATION, 0, ID_CONSOLE_SNAPSHOT,
                       ID_CONSOLE_UPDATE, 0, ID_APPLY_MIDIFX};
  // After the separators that carry the "Value:" label and the field.
  constexpr int kFields = 2;
  // Twelve entries and the two items in front make 14, so an added or missing button fails here
  // before any index is used.
  ASSERT_EQ((int)std::size(want) + kFields, bar.GetCount());
  const std::vector<std::string> texts = {"M", "", "C", "Y", "P", "", "A", "", "S", "U", "", "F"};
  // Entry i of the list is item i + 2 of the bar; the Snapshot button, entry 8, is item 10.
  for (int i = 0; i + kFields < bar.GetCount(); ++i) {
    EXPECT_EQ(want[i], bar.GetItemID(i + kFields)) << i;
    EXPECT_EQ(texts[(size_t)i], std::string(bar.GetButtonText(i + kFields).GetString())) << i;
  }
}

}  // namespace
