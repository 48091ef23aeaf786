// The track console's MIDI strip on a song: what a move of each control does
// to the track and what goes out at once on the capture device, the chase of
// the track's controllers, the buttons, the record source, the name edit,
// Tab, and the output selectors with their instrument names.
#include "TarvConsoleTestSupport.h"

#include <cmath>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include "AudGainLaws.h"
#include "CAudChannels.h"
#include "CCellPropEditCtrl.h"
#include "CInstrument.h"
#include "CNameList.h"
#include "CRealNameList.h"
#include "DocHints.h"
#include "EngineTestSupport.h"
#include "SeqEngine.h"
#include "mme/MmDevices.h"

using namespace consoletest;

namespace {

// Fixture for tests that drive one strip by synthetic mouse events and hand-sent WM_COMMAND
// messages, then look at the track, the logged hints and the captured MIDI. The engine stays
// closed unless a test calls OpenCapture, so tests without it see no output port.
class TarvConsoleStripTest : public TarvConsoleTest {
protected:
  void TearDown() override {
    // The hook is static and the tests set it to lambdas that capture their locals by reference,
    // so it must not outlive the test that set it.
    CCellPropEditCtrl::s_loopHook = nullptr;
    // The instruments are locals of the test bodies and are already destroyed when this runs.
    // Their entries are therefore cleared before the base class takes the view and song down.
    SeqSetInstrumentFor(0, 0, nullptr);
    SeqSetInstrumentFor(0, 3, nullptr);
    TarvConsoleTest::TearDown();
    if (m_bSeq) SeqClose();
  }
  // The engine with the capture device as its only MIDI output.
  void OpenCapture() {
    // The order counts: the engine is closed before the port list is replaced, and only then
    // opened, so that it starts with the capture device alone.
    SeqClose();
    enginetest::SetOutPorts({"Fretmora Capture"});
    const int r = SeqOpen("Sonadrive", 16, FALSE);
    // Both 0 and 2 count as an open engine here. m_bSeq is set only after this check, so TearDown
    // closes only what was really opened.
    ASSERT_TRUE(r == 0 || r == 2) << r;
    m_bSeq = true;
    // Throws away whatever the opening itself sent, so that the first Sent() of a test starts from
    // an empty capture.
    FmCaptureTake();
  }
  // The short messages sent since the last call.
  static std::vector<DWORD> Sent() {
    // Taking the capture also empties it, which is why tests call Sent() and ignore the result
    // just before the action they measure. Entries whose msg is zero are left out.
    std::vector<DWORD> out;
    for (const FmCapturedMidi& m : FmCaptureTake())
      if (m.msg) out.push_back(m.msg);
    return out;
  }
  // Packs a control change as a short message: status in the low byte, controller in the second,
  // value in the third. Channels count from 0, so Cc(2, 7, 64) gives 0x4007B2.
  static DWORD Cc(int channel, int controller, int value) {
    return (DWORD)(0xB0 | channel) | ((DWORD)controller << 8) | ((DWORD)value << 16);
  }
  // Drags a fader's thumb to the position of the value.
  static void DragFader(CMFC_Fader& f, float value) {
    // The press must land on the thumb where it stands now, since this is meant as a drag and not
    // as a click elsewhere on the track. The thumb moves in whole pixels, so the fader may end
    // slightly off the value asked for; callers read GetValue() back instead of relying on the
    // argument.
    QWidget* w = f.AfxGetWidget();
    const int x = w->width() / 2;
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, f.GetThumb()));
    // Built by hand so that the move carries the left button as held (the buttons argument) while
    // no button changes (the button argument), which is what a widget sees in the middle of a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(x, f.ThumbFromValue(value)), w->mapToGlobal(QPointF(x, f.ThumbFromValue(value))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, f.ThumbFromValue(value)));
    AfxPumpMessages();
  }
  // The same drag along the horizontal axis: x follows the value and y stays at mid-height.
  static void DragSlider(CMFC_PanFader& f, float value) {
    QWidget* w = f.AfxGetWidget();
    const int y = w->height() / 2;
    const int to = f.ThumbFromValue(value);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(f.GetThumb(), y));
    QMouseEvent move(QEvent::MouseMove, QPointF(to, y), w->mapToGlobal(QPointF(to, y)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(to, y));
    AfxPumpMessages();
  }
  // A menu choice on a selector, as the menu button reports it.
  static void Choose(CMidiTrackStrip* s, CMenuButton& b, int index) {
    // SelectByPosition takes the position in the menu, not the item's id or data. A refused
    // position returns from here before any command is sent, so the strip never handles a choice
    // that was not made.
    ASSERT_TRUE(b.SelectByPosition(index));
    // Selecting alone does not run the strip's handler in these tests, so the notification is sent
    // as well: the item's id in the high word and the selector's window as the sender.
    s->SendMessage(WM_COMMAND, MAKEWPARAM(0, b.GetSelectedId()), (LPARAM)b.m_hWnd);
  }
  bool m_bSeq = false;
};

}  // namespace

// In the table a stored value of -1 means the track's volume was left as it was set before the
// move. Only position 0 with the transport stopped stores; either a later position or a running
// transport turns the move into a controller message.
TEST_F(TarvConsoleStripTest, AVolumeMoveIsStoredOnlyWhileStoppedAtZeroAndElseSentAsController) {
  struct Case {
    LONG now;
    BOOL playing;
    float value;
    int stored;      // the track's volume afterwards
    bool hint10;
    bool cc;         // controller 7 went out at once
  } cases[] = {
      {0, FALSE, 63.2f, 64, true, false},   // rounded up, stored, told
      {1, FALSE, 63.2f, -1, false, true},   // heard only
      {0, TRUE, 100.0f, -1, false, true},   // playing at 0: heard only
      {480, TRUE, 0.5f, -1, false, true},
  };
  OpenCapture();
  for (const Case& c : cases) {
    CTrack* t = Track(1, 0, 2);
    t->m_nVolume = -1;
    m_seq->SetNow(c.now);
    CTarvConsoleView* v = Open();
    ASSERT_NE(nullptr, v);
    CMidiTrackStrip* s = MidiStrip(v, 1);
    ASSERT_NE(nullptr, s);
    // The playing flag is raised only once the strip exists, and hints and capture are emptied
    // after that, so nothing caused by opening the view is counted as an effect of the move.
    SetPlaying(c.playing);
    Log().hints.clear();
    Sent();
    s->SetVolume(c.value, 1, &s->GetVolumeControl(), TRUE);
    SetPlaying(FALSE);
    const std::vector<DWORD> sent = Sent();
    EXPECT_EQ(c.stored, t->m_nVolume) << c.now << " " << c.value;
    const std::vector<int> codes = Log().Codes();
    EXPECT_EQ(c.hint10, std::count(codes.begin(), codes.end(), 10) == 1) << c.now;
    // Values are rounded up, not to the nearest: 63.2 becomes 64 and 0.5 becomes 1. The same
    // rounding is expected for the stored volume and for the controller's value.
    const int up = (int)std::ceil(c.value);
    EXPECT_EQ(c.cc, std::count(sent.begin(), sent.end(), Cc(2, 7, up)) == 1) << c.now << " " << c.value;
    if (c.cc) {
      EXPECT_EQ(1u, sent.size()) << "only the controller";
    }
    // Each case opens a view of its own, so the old frame is destroyed and its pending messages
    // are handled before the next round changes the track again.
    v->GetParentFrame()->DestroyWindow();
    AfxPumpMessages();
  }
}

TEST_F(TarvConsoleStripTest, DraggingTheFaderAndTheChorusChangeWhatTheyShouldAndNothingElse) {
  OpenCapture();
  CTrack* t = Track(1, 0, 3);
  t->m_nVolume = 100;
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  Sent();
  // Stopped at 0: the drag stores the value it ends on and tells the views.
  DragFader(s->GetVolumeControl(), 64.0f);
  // The drag ends on a pixel near 64, hence the tolerance. The track is then compared with the
  // value the fader really reached, rounded up, and not with 64.
  const float shown = s->GetVolumeControl().GetValue();
  EXPECT_NEAR(64.0f, shown, 2.0f);
  EXPECT_EQ((int)std::ceil(shown), t->m_nVolume);
  // Playing: the chorus send goes out as controller 93, the song is left.
  Log().hints.clear();
  SetPlaying(TRUE);
  const int changes = m_doc->GetChangeCount();
  DragSlider(s->GetChorusSend(), 40.0f);
  SetPlaying(FALSE);
  const float chorus = s->GetChorusSend().GetValue();
  EXPECT_NEAR(40.0f, chorus, 2.0f);
  const std::vector<DWORD> sent = Sent();
  ASSERT_FALSE(sent.empty());
  // A drag may send several values on its way; only the last one has to match where the slider
  // stopped.
  EXPECT_EQ(Cc(3, 93, (int)std::ceil(chorus)), sent.back());
  // The mask keeps the status and controller bytes and drops the value, so every message of the
  // drag must be controller 93 on channel 3, whatever its value.
  for (DWORD m : sent) EXPECT_EQ(Cc(3, 93, 0) & 0xFFFF, m & 0xFFFF) << std::hex << m;
  EXPECT_TRUE(Log().hints.empty());
  // Moving a control during playback must neither mark the song as changed nor write events into
  // the track's clip.
  EXPECT_EQ(changes, m_doc->GetChangeCount());
  EXPECT_EQ(0, Clip(1)->GetEventCount());
}

TEST_F(TarvConsoleStripTest, TheChaseFollowsTheTracksOwnChannelAndForcedDefaultsFillTheRest) {
  Track(1, 0, 0);
  Controller(1, 0, 7, 90);
  Controller(1, 960, 7, 60);
  Controller(1, 500, 7, 5, 4);   // another channel's: moves nothing
  Controller(1, 200, 93, 33);
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  SetPlaying(TRUE);
  // Puts the chase at the start of the track; without it the scan may stand past the events at 0,
  // as the next test shows.
  s->OnPlayStart();
  struct Step {
    LONG now;
    float volume, chorus;
  } steps[] = {{0, 90, 0}, {300, 90, 33}, {600, 90, 33}, {1000, 60, 33}, {480, 90, 33}, {2000, 60, 33}};
  // The steps go backwards as well as forwards. At 600 the volume is still 90, because the 5 at
  // 500 belongs to channel 4; at 1000 it is 60; the jump back to 480 must find 90 again, so the
  // chase cannot only move on from where it last stood. Chorus reads its default 0 until the event
  // at 200 gives 33.
  for (const Step& st : steps) {
    // The hint carries the time itself in the object pointer argument. It is a number in disguise
    // and must not be dereferenced.
    s->OnUpdate(nullptr, HINT_NOW_TIME, reinterpret_cast<CObject*>((LPARAM)st.now));
    EXPECT_EQ(st.volume, s->GetVolumeControl().GetValue()) << st.now;
    EXPECT_EQ(st.chorus, s->GetChorusSend().GetValue()) << st.now;
  }
  // Hint 10 while playing moves nothing.
  m_seq->GetTrack(1)->m_nVolume = 20;
  s->OnUpdate(nullptr, 10, reinterpret_cast<CObject*>((LPARAM)1));
  EXPECT_EQ(60.0f, s->GetVolumeControl().GetValue());
  SetPlaying(FALSE);
}

TEST_F(TarvConsoleStripTest, AForcedChaseWithoutEventsShowsTheDefaultsAndARecordingControlStays) {
  CTrack* t = Track(1, 0, 0);
  t->m_nVolume = -1;
  t->m_nPan = -1;
  // This event moves no control, but it matters further down: the first chase scans past it, so
  // the second one no longer starts at the beginning of the track.
  Controller(1, 0, 64, 127);   // no chased controller
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  // All four controls start at 10, which is none of the defaults, so a control that the forced
  // chase skips can be told from one that it sets.
  s->GetVolumeControl().SetValue(10, 0);
  s->GetPanControl().SetValue(10, 0);
  s->GetChorusSend().SetValue(10, 0);
  s->GetReverbSend().SetValue(10, 0);
  s->GetReverbSend().m_bRecording = TRUE;
  // Forced and without a matching event, the chase falls back to 127 for volume, 64 for pan and 0
  // for the sends. The stored values are -1 here and so offer nothing better.
  s->Chase(0, TRUE, 0);
  EXPECT_EQ(127.0f, s->GetVolumeControl().GetValue());
  EXPECT_EQ(64.0f, s->GetPanControl().GetValue());
  EXPECT_EQ(0.0f, s->GetChorusSend().GetValue());
  EXPECT_EQ(10.0f, s->GetReverbSend().GetValue()) << "a recording control keeps its place";
  s->GetReverbSend().m_bRecording = FALSE;
  // Stored values stand in when the scan covers the track from its start.
  t->m_nVolume = 77;
  s->Chase(0, TRUE, 0);
  EXPECT_EQ(127.0f, s->GetVolumeControl().GetValue()) << "the scan started past the event at 0";
  // Starting play puts the scan back to the beginning, so the very same Chase call now shows the
  // stored 77 instead of the default 127.
  s->OnPlayStart();
  s->Chase(0, TRUE, 0);
  EXPECT_EQ(77.0f, s->GetVolumeControl().GetValue());
}

TEST_F(TarvConsoleStripTest, HasControllerBeforeCountsOnlyTheTracksChannel) {
  Track(1, 0, 1);
  Controller(1, 100, 7, 50, 0);
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  s->m_nChaseAnchor = 0;
  EXPECT_FALSE(s->HasControllerBefore(1000, 7)) << "channel 1's track, a channel 0 event";
  Controller(1, 200, 7, 51, 1);
  // The new event was inserted after a query had already scanned the clip, so the cursor is reset
  // before asking again.
  s->ResetEventCursor();
  EXPECT_TRUE(s->HasControllerBefore(1000, 7));
  // Asking for an earlier time after a later one must give the earlier answer: the event at 200
  // does not count before 150.
  EXPECT_FALSE(s->HasControllerBefore(150, 7));
  // Hint 10 then leaves the fader where the event put it.
  m_seq->GetTrack(1)->m_nVolume = 20;
  s->GetVolumeControl().SetValue(51, 0);
  // Position 300 lies after the controller event at 200, so that event governs the fader and the
  // newly stored volume of 20 must not replace its 51.
  m_seq->SetNow(300);
  s->OnUpdate(nullptr, 10, reinterpret_cast<CObject*>((LPARAM)1));
  EXPECT_EQ(51.0f, s->GetVolumeControl().GetValue());
}

TEST_F(TarvConsoleStripTest, ButtonsArmOnlyWhileStoppedAndAnArchivedTrackShowsMuted) {
  CTrack* t = Track(1);
  CTrack* archived = Track(2);
  archived->m_bArchive = TRUE;
  archived->m_bMute = FALSE;
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  SetPlaying(TRUE);
  // The command is sent without a real click, so the check is set first by hand: the strip takes
  // the new state from the button.
  s->GetArmButton().SetCheck(1);
  s->SendMessage(WM_COMMAND, MAKEWPARAM(CTrackStrip::IDC_ARM, 0), (LPARAM)s->GetArmButton().m_hWnd);
  EXPECT_FALSE(t->m_bArmed);
  EXPECT_EQ(0, s->GetArmButton().GetCheck()) << "the button goes back";
  SetPlaying(FALSE);
  // The refused attempt put the check back to off, so this command asks for a disarmed track. It
  // proves that the handler follows the check and does not simply toggle the track.
  s->SendMessage(WM_COMMAND, MAKEWPARAM(CTrackStrip::IDC_ARM, 0), (LPARAM)s->GetArmButton().m_hWnd);
  EXPECT_EQ(0, t->m_bArmed) << "the click left the check off";
  s->GetArmButton().SetCheck(1);
  s->SendMessage(WM_COMMAND, MAKEWPARAM(CTrackStrip::IDC_ARM, 0), (LPARAM)s->GetArmButton().m_hWnd);
  EXPECT_TRUE(t->m_bArmed);
  CMidiTrackStrip* a = MidiStrip(v, 2);
  ASSERT_NE(nullptr, a);
  // The track's own mute flag is off, so the check comes from the archive flag alone. The button
  // is also disabled and shows "A".
  EXPECT_EQ(1, a->GetMuteButton().GetCheck());
  EXPECT_FALSE(a->GetMuteButton().IsWindowEnabled());
  CString face;
  a->GetMuteButton().GetWindowText(face);
  EXPECT_EQ("A", std::string(face.GetString()));
  // Mute and solo go to the track with hint 6.
  Log().hints.clear();
  s->GetSoloButton().SetCheck(1);
  s->SendMessage(WM_COMMAND, MAKEWPARAM(CTrackStrip::IDC_SOLO, 0), (LPARAM)s->GetSoloButton().m_hWnd);
  EXPECT_TRUE(t->m_bSolo);
  EXPECT_EQ(std::vector<int>{6}, Log().Codes());
}

// Bit n of the mask stands for channel n + 1 in the text, so 1 << 3 reads "MIDI Ch. 4". The top
// bit means all channels, and an empty mask with input -1 means no source.
TEST_F(TarvConsoleStripTest, TheRecordSourceShowsEachKindOfInput) {
  struct Case {
    int input;
    DWORD mask;
    const char* text;
  } cases[] = {
      {-1, 0, "None"},
      {-1, 0x80000000u, "MIDI Omni"},
      {-1, 1u << 3, "MIDI Ch. 4"},
      {-1, (1u << 1) | (1u << 4), "MIDI Ch. 2, 5"},
      {-1, 1u | (1u << 2), "MIDI Ch. 1, 3"},
  };
  CTrack* t = Track(1);
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  for (const Case& c : cases) {
    t->m_nRecInput = c.input;
    t->m_nRecInputMask = c.mask;
    s->ShowInput();
    CString shown;
    s->GetSourceSelector().GetButton().GetWindowText(shown);
    EXPECT_EQ(std::string(c.text), std::string(shown.GetString())) << std::hex << c.mask;
    // mask & (mask - 1) clears the lowest set bit, so something remains only with two or more
    // channels: 0x12 & 0x11 leaves 0x10. No single menu item stands for such a set, so the
    // selector shows the text with nothing selected. The top bit lies outside 0xFFFF and does not
    // count as several.
    const bool several = (c.mask & 0xFFFF) && (c.mask & (c.mask - 1) & 0xFFFF);
    EXPECT_EQ(several, s->GetSourceSelector().GetSelectedIndex() == CMenuButton::kNone) << c.text;
  }
  // Choosing a channel sets the mask to that channel alone.
  const int inputs = CAudChannels::GetInputCount();
  // The channels come after the audio inputs and two further entries, so the offset 6 is the
  // channel of bit 6. The position is computed because the number of inputs depends on the
  // machine.
  Choose(s, s->GetSourceSelector(), inputs + 2 + 6);
  EXPECT_EQ(1u << 6, t->m_nRecInputMask);
  EXPECT_EQ(-1, t->m_nRecInput);
}

TEST_F(TarvConsoleStripTest, ALetterStartsTheNameEditWithItAndAcceptingRenamesTheTrack) {
  CTrack* t = Track(1);
  t->m_strName = "Lead";
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  // The cases build on each other, as each one starts with the name the one before it left: "xyz"
  // from the first is what F2 and Return open with. Reordering them breaks the expected texts.
  struct Case {
    int key;
    const char* startsWith;
    const char* typed;
    const char* name;
  } cases[] = {{'X', "x", "yz", "xyz"},       // the letter's key: the edit holds only its character
               {VK_F2, "xyz", "", "xyz"},      // F2 (the code of a lower-case q) starts with the name
               {VK_RETURN, "xyz", "2", "xyz2"},
               {'7', "7", "", "7"}};
  for (const Case& c : cases) {
    std::string seen;
    // Runs while EditName has its edit control open, and plays the user: it notes the opening
    // text, types and accepts. The Return is what ends the edit and lets EditName come back.
    CCellPropEditCtrl::s_loopHook = [&](CCellPropEditCtrl* e) {
      CString text;
      e->GetWindowText(text);
      seen = text.GetString();
      QWidget* w = e->AfxGetWidget();
      // Moves the caret to the end and drops any selection, so the typed characters are added to
      // the text and do not replace it.
      QTest::keyClick(w, Qt::Key_End);
      QTest::keyClicks(w, c.typed);
      QTest::keyClick(w, Qt::Key_Return);
    };
    Log().hints.clear();
    s->EditName(c.key, t);
    CCellPropEditCtrl::s_loopHook = nullptr;
    EXPECT_EQ(std::string(c.startsWith), seen) << c.key;
    EXPECT_EQ(std::string(c.name), t->m_strName);
    EXPECT_EQ(std::string(c.name), std::string(s->GetName().GetString()));
    EXPECT_EQ(std::vector<int>{5}, Log().Codes());
  }
  // Keys that start nothing.
  Log().hints.clear();
  // VK_F3 has the code of a lower-case r, so it would start an edit if the codes were taken for
  // characters. No edit means no rename and no hint.
  for (int key : {VK_SPACE, (int)'-', VK_F3, VK_TAB}) s->EditName(key, t);
  EXPECT_TRUE(Log().hints.empty());
}

TEST_F(TarvConsoleStripTest, TabGoesFromVolumeToTheRecordSourceAndOnToTheNextStrip) {
  Track(1);
  Track(2);
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* a = MidiStrip(v, 1);
  CMidiTrackStrip* b = MidiStrip(v, 2);
  ASSERT_TRUE(a && b);
  // The result tells whether the focus stayed within the strip: TRUE for the step to the record
  // source, FALSE below, where the focus moves over to the neighbouring strip.
  EXPECT_TRUE(a->FocusNextControl(CTrackStrip::IDC_VOLUME));
  EXPECT_EQ(a->GetSourceSelector().m_hWnd, CWnd::GetFocus() ? CWnd::GetFocus()->m_hWnd : nullptr);
  EXPECT_FALSE(a->FocusNextControl(CTrackStrip::IDC_SOURCE));
  CWnd* focus = CWnd::GetFocus();
  ASSERT_NE(nullptr, focus);
  EXPECT_TRUE(focus->m_hWnd == b->m_nameLabel.m_hWnd) << "the next strip is entered at its name";
  // And back: Shift+Tab on the name goes to the previous strip's last control.
  EXPECT_FALSE(b->FocusPrevControl(CBaseConsoleStrip::IDC_STRIP_NAME));
  focus = CWnd::GetFocus();
  ASSERT_NE(nullptr, focus);
  EXPECT_EQ(a->GetSourceSelector().m_hWnd, focus->m_hWnd);
}

namespace {

// An instrument naming banks 0 and 2 and, for any other bank, a list of
// its own.
class CTestInstrument {
public:
  // Key -1 registers the list used for any bank without one of its own. The instrument is given
  // the addresses of the lists, so they are members beside it and live as long as the tests use
  // it. Only patch 0 has a name in each list, which tells the lists apart.
  CTestInstrument() : inst("Test Synth"), bank0(128, "Pianos", nullptr), bank2(128, "Organs", nullptr), any(128, "General", nullptr) {
    bank0.SetName(0, "Grand");
    bank2.SetName(0, "Drawbar");
    any.SetName(0, "Anything");
    inst.SetPatchNames(0, &bank0);
    inst.SetPatchNames(2, &bank2);
    inst.SetPatchNames(-1, &any);
  }
  CInstrument inst;
  CRealNameList bank0, bank2, any;
};

// Reads the text on the button's face. This can differ from the selected item's text, since a
// selector may show something while no item is selected.
std::string Text(CMenuButton& b) {
  CString s;
  b.GetButton().GetWindowText(s);
  return s.GetString();
}

}  // namespace

TEST_F(TarvConsoleStripTest, TheBankSelectorNamesTheInstrumentsBanksAndShowsOneItHasNot) {
  CTestInstrument names;
  SeqSetInstrumentFor(0, 0, &names.inst);
  CTrack* t = Track(1, 0, 0);
  // Bank 5 is none of the instrument's own, so no item can be selected. The face is then made from
  // the number and the name of the any-bank list, "5-General".
  t->m_nBank = 5;
  t->m_nPatch = 0;
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  CMenuButton& bank = s->GetBankSelector();
  ASSERT_EQ(3, bank.GetItemCount()) << "none, bank 0, bank 2; the any-bank entry is left out";
  EXPECT_EQ(-1, bank.GetItemData(0));
  EXPECT_EQ(0, bank.GetItemData(1));
  EXPECT_EQ(2, bank.GetItemData(2));
  EXPECT_EQ(CMenuButton::kNone, bank.GetSelectedIndex());
  EXPECT_EQ("5-General", Text(bank));
  // The patch names come from the bank's list.
  EXPECT_EQ("Anything", std::string(s->GetPatchSelector().GetSelectedText().GetString()));
  // Choosing bank 2 re-applies the patch to the track: hints 9 then 8.
  Log().hints.clear();
  Choose(s, bank, 2);
  EXPECT_EQ(2, t->m_nBank);
  EXPECT_EQ((std::vector<int>{9, 8}), Log().Codes());
  EXPECT_EQ("Drawbar", std::string(s->GetPatchSelector().GetSelectedText().GetString()));
}

// A right click on the patch selector asks the installed browser for the
// track; what it chooses is applied and shown as a choice in the selectors
// would be, a cancelled browser changes nothing, and without a browser the
// click does nothing.
TEST_F(TarvConsoleStripTest, ARightClickOnThePatchSelectorAppliesWhatTheBrowserChose) {
  CTestInstrument names;
  SeqSetInstrumentFor(0, 0, &names.inst);
  CTrack* t = Track(1, 0, 0);
  t->m_nBank = 0;
  t->m_nPatch = 5;
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  // The cases share one track and run in order. The first leaves bank 2, patch 0, and the next two
  // must keep exactly that although they offer other values, one because the browser is cancelled
  // and the other because there is none.
  struct Case {
    bool installed, ok;
    int bank, patch;
    int wantBank, wantPatch;
    const char* patchText;
    std::vector<int> hints;
  } cases[] = {
      {true, true, 2, 0, 2, 0, "Drawbar", {9, 8, 9}},
      {true, false, 0, 7, 2, 0, "Drawbar", {}},
      {false, true, 0, 3, 2, 0, "Drawbar", {}},
      {true, true, -1, 0, -1, 0, "Anything", {9, 8, 9}},
  };
  for (const Case& c : cases) {
    std::vector<CTrack*> asked;
    if (c.installed)
      CMidiTrackStrip::s_browsePatches = [&](CTrack* track, CWnd* parent, int* bank, int* patch) {
        asked.push_back(track);
        // The browser gets the strip as its parent window, and its two results count only when it
        // returns TRUE.
        EXPECT_EQ(s, parent);
        *bank = c.bank;
        *patch = c.patch;
        return c.ok ? TRUE : FALSE;
      };
    else
      CMidiTrackStrip::s_browsePatches = nullptr;
    Log().hints.clear();
    QWidget* w = s->GetPatchSelector().GetButton().AfxGetWidget();
    QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    AfxPumpMessages();  // the button posts its report
    EXPECT_EQ(c.installed ? 1u : 0u, asked.size()) << c.bank << "/" << c.patch;
    if (!asked.empty()) {
      EXPECT_EQ(t, asked[0]);
    }
    EXPECT_EQ(c.wantBank, t->m_nBank) << c.bank << "/" << c.patch;
    EXPECT_EQ(c.wantPatch, t->m_nPatch) << c.bank << "/" << c.patch;
    EXPECT_EQ(c.wantBank, s->GetBankSelector().GetSelectedData()) << c.bank << "/" << c.patch;
    EXPECT_EQ(std::string(c.patchText), std::string(s->GetPatchSelector().GetSelectedText().GetString()));
    // An applied choice gives the two hints of a bank choice, 9 and 8, followed by one more 9 for
    // the patch.
    EXPECT_EQ(c.hints, Log().Codes()) << c.bank << "/" << c.patch;
  }
  // The hook is static and captures variables of this test by reference, and TearDown does not
  // clear it, so it has to be removed here.
  CMidiTrackStrip::s_browsePatches = nullptr;
}

TEST_F(TarvConsoleStripTest, AnotherChannelReappliesThePatchAndRebindsTheControls) {
  Track(1, 0, 0)->m_nPatch = 9;
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  Log().hints.clear();
  // Position 0 is "none", so position 4 is channel 3 counted from 0.
  Choose(s, s->GetChannelSelector(), 4);
  CTrack* t = m_seq->GetTrack(1);
  EXPECT_EQ(3, t->m_nChannel);
  EXPECT_EQ(9, t->m_nPatch);
  EXPECT_EQ((std::vector<int>{9, 7}), Log().Codes());
  for (int id : {CTrackStrip::IDC_VOLUME, CTrackStrip::IDC_PAN, CTrackStrip::IDC_CHORUS, CTrackStrip::IDC_REVERB,
                 CTrackStrip::IDC_MUTE})
    EXPECT_EQ(3, s->GetControl(id)->m_nRecordSubIndex) << id;
  // "Chan: none" binds the controls to channel 0.
  Choose(s, s->GetChannelSelector(), 0);
  EXPECT_EQ(-1, t->m_nChannel);
  EXPECT_EQ(0, s->GetVolumeControl().m_nRecordSubIndex);
}

TEST_F(TarvConsoleStripTest, PatchSelectionAndPortTextWithoutOutputs) {
  struct Case {
    // Item 0 is "none", so patch p stands at position p + 1, up to 128 for patch 127.
    int patch;
    int index;
  } cases[] = {{-1, 0}, {0, 1}, {63, 64}, {127, 128}};
  CTrack* t = Track(1, 0, 0);
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  for (const Case& c : cases) {
    t->m_nPatch = c.patch;
    s->OnUpdate(nullptr, 9, reinterpret_cast<CObject*>((LPARAM)1));
    EXPECT_EQ(c.index, s->GetPatchSelector().GetSelectedIndex()) << c.patch;
    if (c.patch == -1) {
      EXPECT_EQ("none", std::string(s->GetPatchSelector().GetSelectedText().GetString()));
    }
  }
  // No MIDI output at all: an empty menu showing the track's port.
  ASSERT_EQ(0, SeqGetMidiOutPortCount());
  EXPECT_EQ(0, s->GetPortSelector().GetItemCount());
  EXPECT_EQ(std::string(CMidiTrackStrip::PortText(0, 0).GetString()), Text(s->GetPortSelector()));
  // A notification without a selection applies nothing to the track.
  Log().hints.clear();
  s->SendMessage(WM_COMMAND, MAKEWPARAM(0, CMenuButton::kFirstItemId), (LPARAM)s->GetPortSelector().m_hWnd);
  // Setting a text leaves the selector without a selected item, so the command that follows has no
  // bank to apply.
  s->GetBankSelector().SetText("x");
  s->SendMessage(WM_COMMAND, MAKEWPARAM(0, CMenuButton::kFirstItemId), (LPARAM)s->GetBankSelector().m_hWnd);
  EXPECT_EQ(0, t->m_nPort);
  EXPECT_EQ(-1, t->m_nBank);
  EXPECT_TRUE(Log().hints.empty());
}

TEST_F(TarvConsoleStripTest, SelectionsSurviveAnInstrumentChange) {
  OpenCapture();
  CTestInstrument names;
  SeqSetInstrumentFor(0, 0, &names.inst);
  CTrack* t = Track(1, 0, 0);
  t->m_nBank = 2;
  t->m_nPatch = 10;
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  ASSERT_EQ(1, s->GetPortSelector().GetItemCount());
  EXPECT_EQ("1-Test Synth", std::string(s->GetPortSelector().GetSelectedText().GetString()));
  EXPECT_EQ(2, s->GetBankSelector().GetSelectedData());
  EXPECT_EQ(11, s->GetPatchSelector().GetSelectedIndex());
  // The names change inside the same objects, so the selectors cannot notice it by themselves;
  // they are refreshed by the instruments hint below. The port, bank and patch chosen before must
  // then still be selected, under their new names.
  names.bank2.SetListName("Organs II");
  names.inst.SetName("Other Synth");
  m_doc->NotifyViews(nullptr, HINT_INSTRUMENTS, -1);
  EXPECT_EQ(0, s->GetPortSelector().GetSelectedIndex());
  EXPECT_EQ("1-Other Synth", std::string(s->GetPortSelector().GetSelectedText().GetString()));
  EXPECT_EQ(2, s->GetBankSelector().GetSelectedData());
  EXPECT_EQ("2-Organs II", std::string(s->GetBankSelector().GetSelectedText().GetString()));
  EXPECT_EQ(11, s->GetPatchSelector().GetSelectedIndex());
}

TEST_F(TarvConsoleStripTest, TheCurrentTracksStripIsFramedAndTheAudioStripsVolumeReadsInDecibels) {
  Track(1);
  Track(2, -1);
  m_doc->SetCurrentTrack(1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CTarvConsoleStrip* midi = static_cast<CTarvConsoleStrip*>(v->FindTrackStrip(1)->strip);
  CTarvConsoleStrip* audio = static_cast<CTarvConsoleStrip*>(v->FindTrackStrip(2)->strip);
  ASSERT_EQ(1, audio->GetKind());
  // The dotted frame one pixel inside: some dark pixels down the left edge of
  // the current strip only.
  auto darkOnLeftEdge = [](CWnd* s) {
    // Paints at once, so the grab shows the strip's present state and not an older one.
    s->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    QImage img = s->AfxGrab();
    img.setDevicePixelRatio(1.0);
    // The grabbed image is measured in device pixels. The loop runs over logical rows and scales
    // each back by d, so the count does not grow with the screen's scaling. Ten rows at either end
    // are left out.
    const qreal d = s->AfxGetWidget()->devicePixelRatioF();
    int dark = 0;
    for (int y = 10; y < (int)(img.height() / d) - 10; ++y)
      if (qGray(img.pixel(0, (int)(y * d))) < 60) ++dark;
    return dark;
  };
  EXPECT_GT(darkOnLeftEdge(midi), 20);
  EXPECT_EQ(0, darkOnLeftEdge(audio));
  // The audio strip's volume tip in decibels, the MIDI strip's as a number.
  auto* a = static_cast<CTrackStrip*>(audio);
  a->SetVolume(64.0f, 2, &a->GetVolumeControl(), TRUE);
  CString db;
  // The expected text is computed from the same gain laws: the gain of volume 64 times the
  // velocity gain of 103, turned into decibels.
  CBaseConsoleView::GainToDbText(db, AudMidiVolToGain(64) * AudMidiVelToGain(103));
  EXPECT_EQ("Volume = " + std::string(db.GetString()),
            std::string(a->m_toolTip.GetShownText(&a->GetVolumeControl()).GetString()));
  auto* m = static_cast<CTrackStrip*>(midi);
  m->SetVolume(63.2f, 2, &m->GetVolumeControl(), TRUE);
  EXPECT_EQ("Volume = 64", std::string(m->m_toolTip.GetShownText(&m->GetVolumeControl()).GetString()));
  // The pointer resting on a control shows the same texts, made then.
  auto hover = [](CWnd& c) {
    QWidget* w = c.AfxGetWidget();
    // Sends the tooltip request straight to the widget, so the test does not have to wait for the
    // hover delay. An ignored request yields an empty string and cannot pass with the text of an
    // earlier tip.
    QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &ask);
    return ask.isAccepted() ? QToolTip::text().toStdString() : std::string();
  };
  m->SetPan(30.0f, 2, &m->GetPanControl(), TRUE);
  EXPECT_EQ("Pan = 30", hover(m->GetPanControl()));
  EXPECT_EQ("Volume = 64", hover(m->GetVolumeControl()));
  // Volume 0 is a gain of zero, which has no finite decibel value and is shown as -INF.
  a->SetVolume(0.0f, 2, &a->GetVolumeControl(), TRUE);
  EXPECT_EQ("Volume = -INF", hover(a->GetVolumeControl()));
  auto* mt = static_cast<CMidiTrackStrip*>(midi);
  mt->SetChorus(40.0f, 2, &mt->GetChorusSend(), TRUE);
  mt->SetReverb(41.0f, 2, &mt->GetReverbSend(), TRUE);
  EXPECT_EQ("Midi Chorus = 40", hover(mt->GetChorusSend()));
  EXPECT_EQ("Midi Reverb = 41", hover(mt->GetReverbSend()));
  // The tooltip belongs to the whole application, so it is hidden here and does not stay up into
  // the next test.
  QToolTip::hideText();
}
