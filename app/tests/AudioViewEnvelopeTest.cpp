// The clips' volume and pan envelopes in the audio view over a clip that
// sox made: the value texts, each command as one undo step, node drags and
// their limits, the Node Properties dialog, and an envelope heard on the
// virtual card.
#include <cmath>

#include "AfxMsgBox.h"
#include "AudioViewRes.h"
#include "SoxStatsSupport.h"
#include "AudioViewPlayTestSupport.h"
#include "TarvConsolePlayTestSupport.h"
#include "mme/MmWaveDevices.h"
#include "AudioViewTestSupport.h"
#include "CAudioViewFactory.h"
#include "CAutomationTrack.h"
#include "CDialog.h"
#include "CNodePropertiesDlg.h"

using namespace audviewtest;

namespace {

// Puts a half-second tone at sample 10000 of track 0 and edits its volume and pan envelopes in two
// ways. For menu commands, Aim fills the view's envelope fields and Command sends the command; for
// gestures, Mouse sends messages to the pane and the view finds the node itself. SetNodes prepares
// an envelope directly in the song, outside the undo history, and the song's bytes taken after it
// are what an undo must give back. A second fixture, further down, plays a drawn envelope and
// measures the sound.
class AudioEnvelopeTest : public AudioViewTest {
 protected:
  void SetUp() override {
    AudioViewTest::SetUp();
    OpenEngine();
    const std::string wave = SoxSynth("tone.wav", "-r 44100 -b 16 -c 1", "synth 0.5 sine 440");
    AddWave(0, wave, kStart, "A");
    v = Open({0});
    ASSERT_NE(v, nullptr);
    // At 50 samples a pixel from sample 0, the clip starts at column 200 and its 22050 samples
    // cover 441 columns.
    Place(v, 50.0f, 0, 300.0f);
    AfxPumpMessages();
    // The clip pointer serves for the whole test, but its payload must be fetched anew through
    // Aud() after a command, gesture or undo.
    clip = m_seq->GetTrack(0)->GetClip(0);
    len = Aud()->GetDuration();
  }
  void TearDown() override {
    // The hook, the Shift state and the capture outlive the view, and TearDown runs even when an
    // ASSERT ended the test early. The hooks also hold references to locals of the test, so none
    // may be called after it.
    CDialog::SetModalHook(nullptr);
    AfxSetAsyncKeyState(VK_SHIFT, false);
    if (CWnd::GetCapture()) ReleaseCapture();
    AudioViewTest::TearDown();
  }
  // The clip's payload as it is now (a change puts in a new one).
  CAudEvent* Aud() const { return clip->GetEventRef(0)->GetAudEvent(); }
  CAutomationTrack* Env(DWORD id) const { return Aud()->GetAutomationTrack(id); }
  CRect Lane() const { return v->EnvelopeRect(0, kStart, kStart + len); }
  // Points the view's envelope commands at a node of the clip's envelope.
  void Aim(DWORD id, int node) {
    v->m_pEnvClip = clip;
    v->m_nEnvIndex = 0;
    v->m_pEnvEvent = Aud();
    v->m_nEnvStart = kStart;
    v->m_nEnvLength = len;
    v->m_rcEnvLane = Lane();
    v->m_dwEnvParam = id;
    v->m_nEnvNode = node;
  }
  void Command(UINT id) { v->SendMessage(WM_COMMAND, id, 0); }
  // Nodes as (sample, value, shape).
  void SetNodes(DWORD id, std::vector<AutomationPoint> nodes) {
    // An existing envelope is emptied and used again, otherwise one is made. Nothing here goes
    // through a command, so no undo step is recorded.
    CAutomationTrack* env = Env(id) ? Env(id) : Aud()->CreateAutomationTrack(id);
    env->RemoveAll();
    // Last first: a point put in last is made a jump by the clean-up.
    for (auto p = nodes.rbegin(); p != nodes.rend(); ++p) env->Insert(*p);
  }
  // A missing envelope gives an empty list, which is what the case that deletes the envelope
  // expects.
  std::vector<LONG> Samples(DWORD id) const {
    std::vector<LONG> out;
    for (int i = 0; Env(id) && i < Env(id)->GetSize(); i++) out.push_back((*Env(id))[i].lSample);
    return out;
  }
  // Node times count from the start of the clip, while the view's scale counts from the start of
  // the song.
  int NodeX(LONG s) const { return v->m_horz.ToPixel(kStart + s); }
  int NodeY(float value) const { return CAudioView::EnvValueToY(0, value, Lane()); }
  // Shift is set both as key state and as message flag, so the two agree whichever the view reads.
  // The button-up carries no MK_LBUTTON, since the flags tell the state after the release.
  void Mouse(UINT msg, int x, int y, BOOL shift = FALSE) {
    AfxSetAsyncKeyState(VK_SHIFT, shift);
    v->m_pane.SendMessage(msg, (msg == WM_LBUTTONUP ? 0 : MK_LBUTTON) | (shift ? MK_SHIFT : 0), MAKELPARAM(x, y));
  }
  int UndoSteps() const { return m_doc->GetUndoHistory().GetPos(); }

  static constexpr LONG kStart = 10000;
  static constexpr DWORD kVol = CAudioView::kVolumeEnvelope, kPan = CAudioView::kPanEnvelope;
  CAudioView* v = nullptr;
  CStream* clip = nullptr;
  LONG len = 0;
};

}  // namespace

TEST_F(AudioEnvelopeTest, ValueTextsOfVolumeAndPan) {
  const CRect rc(0, 0, 100, 200);
  const struct {
    double value;
    const char* text;
  } volume[] = {{0.0, "-INF"}, {1.0, "0 dB"}, {2.0, "6.02 dB"}, {0.5, "-6.02 dB"}};
  for (const auto& c : volume) {
    CString s;
    // The value becomes a row and the row becomes the text, so each value must fall on a row that
    // gives it back. For 0.5 the text is 20 * log10(0.5) = -6.02 dB.
    v->FormatVolumeAt(s, CAudioView::EnvValueToY(0, c.value, rc), rc);
    EXPECT_EQ(std::string(s.GetString()), c.text) << c.value;
  }
  // Pan runs down the lane by default (right at the bottom), up with
  // "PanEnvelopeRightOnTop".
  for (BOOL rightOnTop : {FALSE, TRUE}) {
    v->m_bPanRightAtBottom = !rightOnTop;
    // The kind carries the direction of pan, so it has to be asked for after the flag is set.
    const int kind = v->EnvelopeKind(kPan);
    EXPECT_EQ(CAudioView::EnvValueToY(kind, 1.0, rc), rightOnTop ? rc.top : rc.bottom);
    const struct {
      double value;
      const char* text;
    } pan[] = {{0.25, "50.00% L"}, {0.5, "C"}, {1.0, "100.00% R"}, {0.0, "100.00% L"}};
    for (const auto& c : pan) {
      CString s;
      // Pan is told as the distance from the centre: 0.25 is halfway from 0.5 to the left end,
      // hence "50.00% L" in both directions.
      v->FormatPanAt(s, CAudioView::EnvValueToY(kind, c.value, rc), rc);
      EXPECT_EQ(std::string(s.GetString()), c.text) << c.value << " right on top " << rightOnTop;
    }
  }
  v->m_bPanRightAtBottom = TRUE;
}

// Creating an envelope and clearing it both end with a single node at sample 0 holding the neutral
// value, 1.0 for volume and 0.5 for pan. Resetting a node gives that same value to the one node
// and leaves its time alone.
TEST_F(AudioEnvelopeTest, EachCommandIsOneUndoStepThatGivesTheSongBack) {
  const LONG mid = len / 2;
  struct Case {
    const char* what;
    DWORD id;
    std::vector<AutomationPoint> before;  // empty: no envelope
    int node;
    UINT command;
    const char* undoName;                 // null: no step
    std::vector<LONG> samples;
    std::vector<float> values;
    std::vector<LONG> shapes;             // of all but the last node
  } cases[] = {
      {"creating", kVol, {}, 0, ID_AUDV_ENV_TOGGLE_VOL, "Create Envelope", {0}, {1.0f}, {}},
      {"creating pan", kPan, {}, 0, ID_AUDV_ENV_TOGGLE_PAN, "Create Envelope", {0}, {0.5f}, {}},
      {"clear all of volume", kVol, {{0, 0.3f, 1}, {mid, 1.5f, 1}, {len - 10, 0.2f, 0}}, 1, ID_AUDV_ENV_CLEAR_ALL,
       "Clear All", {0}, {1.0f}, {}},
      {"clear all of pan", kPan, {{0, 0.1f, 1}, {mid, 0.9f, 0}}, 0, ID_AUDV_ENV_CLEAR_ALL, "Clear All", {0}, {0.5f},
       {}},
      {"delete node", kVol, {{0, 1.0f, 1}, {mid, 0.5f, 1}, {len - 10, 0.2f, 0}}, 1, ID_AUDV_NODE_DELETE,
       "Delete Node", {0, len - 10}, {1.0f, 0.2f}, {1}},
      {"reset node", kPan, {{0, 0.5f, 1}, {mid, 0.9f, 1}, {len - 10, 0.2f, 0}}, 1, ID_AUDV_NODE_RESET, "Reset Node",
       {0, mid, len - 10}, {0.5f, 0.5f, 0.2f}, {1, 1}},
      {"a curve", kVol, {{0, 1.0f, 1}, {mid, 0.5f, 0}}, 0, ID_AUDV_NODE_FAST, "Modify Envelope", {0, mid},
       {1.0f, 0.5f}, {2}},
      {"the shape it has", kVol, {{0, 1.0f, 1}, {mid, 0.5f, 0}}, 0, ID_AUDV_NODE_LINEAR, nullptr, {0, mid},
       {1.0f, 0.5f}, {1}},
      {"deleting the envelope", kVol, {{0, 1.0f, 1}, {mid, 0.5f, 0}}, 0, ID_AUDV_ENV_DELETE, "Delete Envelope", {},
       {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one clip, so whatever the case before left in either envelope has to go
    // first.
    Aud()->DestroyAutomationTrack(kVol);
    Aud()->DestroyAutomationTrack(kPan);
    if (!c.before.empty()) SetNodes(c.id, c.before);
    // With an empty history, the step at index 0 can only be the one this case makes.
    m_doc->GetUndoHistory().Clear();
    const std::string before = undotest::Bytes(m_seq);
    Aim(c.id, c.node);
    Command(c.command);
    // Choosing the shape a node already has must leave the history untouched, so that case expects
    // 0 steps.
    ASSERT_EQ(UndoSteps(), c.undoName ? 1 : 0);
    if (c.undoName) {
      EXPECT_STREQ(m_doc->GetUndoHistory().GetAt(0)->GetName(), c.undoName);
    }
    // Deleting node 1 of {0, mid, len - 10}, for example, must leave {0, len - 10} with the values
    // 1.0 and 0.2.
    EXPECT_EQ(Samples(c.id), c.samples);
    for (size_t i = 0; i < c.values.size() && Env(c.id); i++) EXPECT_FLOAT_EQ((*Env(c.id))[(int)i].fValue, c.values[i]);
    for (size_t i = 0; i < c.shapes.size() && Env(c.id); i++) EXPECT_EQ((*Env(c.id))[(int)i].nShape, c.shapes[i]);
    if (c.undoName) {
      ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
      EXPECT_EQ(undotest::Bytes(m_seq), before);
    }
  }
}

TEST_F(AudioEnvelopeTest, ADoubleClickOnASegmentAfterAJumpAddsALinearPairAndOnANodeResetsIt) {
  SetNodes(kVol, {{0, 1.0f, 0}, {len - 10, 1.0f, 0}});
  const std::string before = undotest::Bytes(m_seq);
  // A jump holds its value up to the next node, so in the middle of the clip the line still runs
  // at the row of 1.0 and the click lands on it.
  const int x = NodeX(len / 2), y = NodeY(1.0f);
  Mouse(WM_LBUTTONDBLCLK, x, y);
  // The double-click also begins a drag; releasing without a move ends it and adds no second step.
  Mouse(WM_LBUTTONUP, x, y);
  ASSERT_EQ(Samples(kVol).size(), 3u);
  EXPECT_EQ((*Env(kVol))[0].nShape, AUTOSHAPE_LINEAR) << "the jump before it turns linear";
  EXPECT_EQ((*Env(kVol))[1].nShape, AUTOSHAPE_LINEAR);
  ASSERT_EQ(UndoSteps(), 1);
  EXPECT_STREQ(m_doc->GetUndoHistory().GetAt(0)->GetName(), "Add Node");
  // A node lowered, then reset by a double-click on it.
  SetNodes(kVol, {{0, 1.0f, 1}, {len / 2, 0.4f, 1}, {len - 10, 1.0f, 0}});
  Mouse(WM_LBUTTONDBLCLK, NodeX(len / 2), NodeY(0.4f));
  Mouse(WM_LBUTTONUP, NodeX(len / 2), NodeY(0.4f));
  EXPECT_FLOAT_EQ((*Env(kVol))[1].fValue, 1.0f);
  EXPECT_EQ(UndoSteps(), 2);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  // The first undo gives back the nodes that SetNodes put in, the second the payload from before
  // the double-click. That is why the direct edit between the two steps leaves no trace in the
  // bytes.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(undotest::Bytes(m_seq), before) << "both steps undone give the song back";
}

TEST_F(AudioEnvelopeTest, DraggedNodesKeepBetweenTheirNeighboursAndTheFirstMovesOnlyUpAndDown) {
  // At 50 samples a pixel, node 1 is at column 300 and its neighbours at 200 and 400. A drag of
  // 400 pixels is 20000 samples, far past either of them, so the node must stop at 9999 or at 1.
  const LONG a = 5000, b = 10000;
  struct Case {
    const char* what;
    int node;
    int dx, dy;
    BOOL shift;
    LONG sample;  // -1: the dragged x's sample
    BOOL valueKept;
  } cases[] = {
      {"past the next node it stops one sample short", 1, 400, 10, FALSE, b - 1, FALSE},
      {"past the previous one likewise", 1, -400, 10, FALSE, 1, FALSE},
      {"the first node keeps its time", 0, 60, 20, FALSE, 0, FALSE},
      {"Shift locks to across", 1, 30, 5, TRUE, -1, TRUE},
      {"Shift locks to up and down", 1, 2, 30, TRUE, a, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetNodes(kVol, {{0, 1.0f, 1}, {a, 1.0f, 1}, {b, 0.5f, 1}, {len - 10, 0.5f, 0}});
    m_doc->GetUndoHistory().Clear();
    const std::string before = undotest::Bytes(m_seq);
    const LONG s = c.node ? a : 0;
    // The first node lies on the clip's left edge, so it is pressed one pixel to the right, inside
    // the clip.
    const int x0 = NodeX(s) + (c.node ? 0 : 1), y0 = NodeY(1.0f);
    Mouse(WM_LBUTTONDOWN, x0, y0, c.shift);
    // A press that missed the node would make the moves below mean something else, so the test
    // stops here.
    ASSERT_TRUE(v->m_bNodePressed);
    // The drag goes by way of a halfway point, and both moves together must still make a single
    // step.
    Mouse(WM_MOUSEMOVE, x0 + c.dx / 2, y0 + c.dy / 2, c.shift);
    Mouse(WM_MOUSEMOVE, x0 + c.dx, y0 + c.dy, c.shift);
    Mouse(WM_LBUTTONUP, x0 + c.dx, y0 + c.dy, c.shift);
    ASSERT_EQ(Env(kVol)->GetSize(), 4);
    // For the Shift case across, column 300 + 30 is sample 16500, less the clip's start at 10000:
    // 6500 is expected.
    const LONG want = c.sample >= 0 ? c.sample : v->m_horz.FromPixel(x0 + c.dx) - kStart;
    EXPECT_EQ((*Env(kVol))[c.node].lSample, want);
    const float value = (*Env(kVol))[c.node].fValue;
    if (c.valueKept) {
      EXPECT_FLOAT_EQ(value, 1.0f);
    } else {
      // The press was exactly on the node's row, so the node must end on the pointer's row, with
      // no offset between them.
      EXPECT_NEAR(value, CAudioView::EnvYToValue(0, y0 + c.dy, Lane()), 1e-4);
    }
    ASSERT_EQ(UndoSteps(), 1);
    EXPECT_STREQ(m_doc->GetUndoHistory().GetAt(0)->GetName(), "Move Automation");
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
    EXPECT_EQ(undotest::Bytes(m_seq), before);
  }
}

TEST_F(AudioEnvelopeTest, NodePropertiesKeepTheTimeInItsSpanAndTurnAJumpLinear) {
  SetNodes(kVol, {{0, 1.0f, 1}, {4000, 0.5f, 0}, {8000, 1.0f, 1}, {len - 10, 1.0f, 0}});
  // A time outside the neighbours is refused with the range message; one
  // inside is taken, and the jump node turns linear.
  std::vector<std::string> times = {"9000", "6000"};
  size_t tries = 0;
  BOOL timeEnabled = FALSE;
  // The hook runs while the dialog is up and plays the user: it fills in both fields and presses
  // OK once for each time in the list.
  CDialog::SetModalHook([&](CDialog* d) {
    timeEnabled = d->GetDlgItem(CNodePropertiesDlg::IdTime)->IsWindowEnabled();
    for (const std::string& t : times) {
      d->GetDlgItem(CNodePropertiesDlg::IdTime)->SetWindowText(t.c_str());
      d->GetDlgItem(CNodePropertiesDlg::IdMagnitude)->SetWindowText("-6.02");
      tries++;
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      // A refused OK leaves the dialog open for the next time; an accepted one closes it, and its
      // fields must not be touched after that.
      if (!d->m_hWnd || !d->IsWindowVisible()) break;
    }
  });
  AfxClearMessageBoxLog();
  Aim(kVol, 1);
  Command(ID_AUDV_NODE_PROPERTIES);
  EXPECT_TRUE(timeEnabled);
  EXPECT_EQ(tries, 2u);
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  // The neighbours are at 0 and 8000, and a node must stay at least one sample away from each.
  EXPECT_NE(AfxMessageBoxLog()[0].text.find("1 through 7999"), std::string::npos) << AfxMessageBoxLog()[0].text;
  EXPECT_EQ(Samples(kVol), (std::vector<LONG>{0, 6000, 8000, len - 10}));
  // -6.02 dB is a gain of 10^(-6.02 / 20), about 0.50003, so the comparison needs a tolerance.
  EXPECT_NEAR((*Env(kVol))[1].fValue, 0.5f, 0.001f);
  EXPECT_EQ((*Env(kVol))[1].nShape, AUTOSHAPE_LINEAR);
  ASSERT_EQ(UndoSteps(), 1);
  EXPECT_STREQ(m_doc->GetUndoHistory().GetAt(0)->GetName(), "Modify Envelope");
  // The first node's time cannot be edited; Cancel leaves no step.
  CDialog::SetModalHook([&](CDialog* d) {
    timeEnabled = d->GetDlgItem(CNodePropertiesDlg::IdTime)->IsWindowEnabled();
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // The accepted dialog changed the envelope, so the view is pointed at the payload the clip has
  // now.
  Aim(kVol, 0);
  Command(ID_AUDV_NODE_PROPERTIES);
  // The flag was TRUE after the first dialog, so FALSE also shows that the second hook ran.
  EXPECT_FALSE(timeEnabled);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST(NodePropertiesUnits, DecibelsAndPercentsInHundredths) {
  // A gain of 0 has no finite decibel value, so the lower limit takes its place: -9600 is shown
  // for silence, and turned back it gives about 0.00002, within the tolerance.
  const int low = CNodePropertiesDlg::LowerLimit(CAudioView::kVolumeEnvelope, 16);
  EXPECT_EQ(low, -9600);
  EXPECT_EQ(CNodePropertiesDlg::LowerLimit(CAudioView::kPanEnvelope, 16), -10000);
  const struct {
    DWORD id;
    float value;
    int display;
  } cases[] = {{CAudioView::kVolumeEnvelope, 0.0f, -9600}, {CAudioView::kVolumeEnvelope, 1.0f, 0},
               {CAudioView::kVolumeEnvelope, 2.0f, 602},   {CAudioView::kPanEnvelope, 0.0f, -10000},
               {CAudioView::kPanEnvelope, 0.5f, 0},        {CAudioView::kPanEnvelope, 0.75f, 5000}};
  for (const auto& c : cases) {
    // The display value is a whole number of hundredths: a gain of 2.0 is 6.02 dB and gives 602, a
    // pan of 0.75 is 50.00% to the right and gives 5000.
    EXPECT_EQ(CNodePropertiesDlg::ToDisplay(c.id, c.value, low), c.display) << c.value;
    EXPECT_NEAR(CNodePropertiesDlg::FromDisplay(c.id, c.display, low), c.value, 0.001f) << c.display;
  }
}


namespace {

// The engine playing the song of a document with its audio view, under
// the stepped clock, to the virtual cards.
class AudioEnvelopePlay : public audviewplay::AudioViewPlayTest {
 protected:
  void Play(DWORD ms) {
    PlayOnTheTwoCards(ms, &m_played);
  }
  // The left channel of the frames played, from the first that sounds.
  std::vector<int16_t> Left() const {
    std::vector<int16_t> out;
    BOOL sounding = FALSE;
    // A frame is four bytes, the left 16-bit sample first with its low byte leading, then the
    // right one. Testing f + 3 leaves out an incomplete frame at the end.
    for (size_t f = 0; f + 3 < m_played.size(); f += 4) {
      const int16_t s = (int16_t)(m_played[f] | m_played[f + 1] << 8);
      // Only the silence before the first sound is skipped. Zeros after that are kept, since a
      // sine passes through zero and dropping them would shift the timing.
      sounding = sounding || s != 0;
      if (sounding) out.push_back(s);
    }
    return out;
  }
  std::vector<BYTE> m_played;
};

}  // namespace

TEST_F(AudioEnvelopePlay, AVolumeEnvelopeFromFullToSilenceIsHeardAsARamp) {
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  // An ASSERT inside a helper returns only from that helper, so the wrapper is needed to end the
  // test as well.
  ASSERT_NO_FATAL_FAILURE(OpenSongDocument());
  ASSERT_NE(nullptr, song->m_pAudDoc);
  ASSERT_NO_FATAL_FAILURE(SineTrack(-1, 2));
  CAudioView* v = OpenAudioView({1}, 250.0f);
  ASSERT_NE(v, nullptr);
  AfxPumpMessages();
  CStream* clip = song->GetTrack(1)->GetClip(0);
  const LONG len = clip->GetEventRef(0)->GetAudEvent()->GetDuration();
  // Two seconds at 44100 Hz; at 250 samples a pixel the clip is about 353 columns wide.
  ASSERT_EQ(len, 88200);
  const CRect band = v->LaneBand(0);
  auto send = [&](UINT msg, int x, int y, UINT keys) { v->m_pane.SendMessage(msg, keys, MAKELPARAM(x, y)); };
  // The clip's menu creates the envelope (a single jump node at full
  // volume); a double-click on it near the end adds a node that the same
  // gesture drags down to silence.
  send(WM_RBUTTONDOWN, v->m_horz.ToPixel(len / 4), band.top + band.Height() * 3 / 4, MK_RBUTTON);
  v->m_pane.SendMessage(WM_CANCELMODE, 0, 0);  // as the clip's menu takes the mouse
  v->SendMessage(WM_COMMAND, ID_AUDV_ENV_TOGGLE_VOL, 0);
  AfxPumpMessages();
  const CRect lane = v->EnvelopeRect(0, 0, len);
  // The only node is a jump, so its line holds 1.0 up to the clip's end and can be hit near it,
  // 1000 samples before.
  const int x = v->m_horz.ToPixel(len - 1000), y = CAudioView::EnvValueToY(0, 1.0, lane);
  send(WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
  send(WM_MOUSEMOVE, x, y + 20, MK_LBUTTON);
  // The pointer goes below the lane, and the value must stop at exactly 0.0.
  send(WM_MOUSEMOVE, x, lane.bottom + 10, MK_LBUTTON);
  send(WM_LBUTTONUP, x, lane.bottom + 10, 0);
  const CAutomationTrack* env = clip->GetEventRef(0)->GetAudEvent()->GetAutomationTrack(CAudioView::kVolumeEnvelope);
  ASSERT_NE(env, nullptr);
  ASSERT_EQ(env->GetSize(), 2);
  EXPECT_FLOAT_EQ((*env)[0].fValue, 1.0f);
  EXPECT_EQ((*env)[0].nShape, AUTOSHAPE_LINEAR) << "the jump before the new node turned linear";
  EXPECT_FLOAT_EQ((*env)[1].fValue, 0.0f);
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), 3) << "create, add, move";

  song->m_eClock = CSeq::ClockAudio;
  ASSERT_TRUE(Start());
  // The clip lasts 2000 ms; the other 300 ms leave room for its end to come through.
  Play(2300);
  std::vector<int16_t> left = Left();
  // Left() drops leading zeros, and the sine itself starts near zero, so a few samples may be
  // missing.
  ASSERT_GE(left.size(), (size_t)len - 100) << "the whole clip was heard";
  // Silence after the clip is cut off, so that the halves and quarters below are parts of the
  // clip.
  left.resize(std::min(left.size(), (size_t)len));
  // sox's figures over each half, and the RMS falling quarter by quarter
  // as a straight line of gain falls.
  const std::string dir = fmtest::MakeTempDir("envramp");
  auto stat = [&](size_t from, size_t to, const char* label) {
    return soxtest::Stat(std::vector<int16_t>(left.begin() + (long)from, left.begin() + (long)to), dir, label);
  };
  const size_t n = left.size(), q = n / 4;
  // The gain starts near 1.0 in the first half and near 0.5 in the second, so the peaks lie about
  // 6 dB apart; 5 leaves a margin.
  EXPECT_LT(stat(n / 2, n, "Pk lev dB"), stat(0, n / 2, "Pk lev dB") - 5.0);
  double last = 0.0;
  for (size_t i = 0; i < 4; i++) {
    const double rms = stat(i * q, (i + 1) * q, "RMS lev dB");
    if (i > 0) {
      // A straight fall from 1 to 0 gives the quarters RMS gains of about 0.88, 0.63, 0.38 and
      // 0.14. The drops between them are near 2.9, 4.3 and 8.5 dB, each well over the 1 dB asked
      // for.
      EXPECT_LT(rms, last - 1.0) << "quarter " << i;
    }
    last = rms;
  }
}
