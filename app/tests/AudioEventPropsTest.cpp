// The audio event properties dialog offscreen: its start fields following
// each other on focus loss, text that does not parse, and what OK does to
// the event (its start, its level and name, its repaint, its undo step).
#include <string>

#include "AudioViewRes.h"
#include "AudioViewTestSupport.h"
#include "CAudioEventPropsDlg.h"
#include "CDialog.h"
#include "DialogTestSupport.h"
#include "DocCommandTestSupport.h"

using namespace audviewtest;

namespace {

// In samples, not ticks: the position at which SetUp places the wave.
constexpr LONG kStart = 30000;

class AudioEventPropsTest : public AudioViewTest {
 protected:
  void SetUp() override {
    AudioViewTest::SetUp();
    OpenEngine();
    // Half a second at 44100 Hz is 22050 samples, the length the dialog is expected to show.
    const std::string wave = SoxSynth("tone.wav", "-r 44100 -b 16 -c 1", "synth 0.5 sine 440");
    m_event = AddWave(0, wave, kStart, "Take");
    v = Open({0});
    ASSERT_NE(v, nullptr);
    Place(v, 200.0f, 0, 300.0f);
    // Pending paints are handled here, so that they do not mix with the repaint a test looks at.
    AfxPumpMessages();
  }
  void TearDown() override {
    // The hooks capture locals of the test body by reference, so the hook is dropped before the
    // base class takes the views down.
    CDialog::SetModalHook(nullptr);
    AudioViewTest::TearDown();
  }
  // The view's hit test on the clip, as a right click leaves it.
  void HitClip() {
    // Aims 2000 samples into the clip, 10 pixels at 200 samples a pixel, and two thirds down the
    // lane. The hit is stored in the view, and EditEventProperties works on that hit, so this call
    // comes first.
    const CRect band = v->LaneBand(0);
    v->HitTest(v->m_horz.ToPixel(kStart + 2000), band.top + band.Height() * 2 / 3, TRUE);
    ASSERT_TRUE(v->m_hit.bHit);
  }
  static std::string Text(CWnd* d, int id) {
    CString s;
    d->GetDlgItemText(id, s);
    return s.GetString();
  }
  // Setting the text does not move the focus. The EN_KILLFOCUS sent by hand is what makes the
  // dialog parse the field and update its partner.
  static void Type(CWnd* d, int id, const char* text) {
    d->SetDlgItemText(id, text);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)d->GetDlgItem(id)->m_hWnd);
  }
  LONG Start() {
    LONG s = 0, e = 0;
    Clip(0)->GetEventSpan(0, &s, &e);
    return s;
  }
  // Formats through CPropTime with the song's own sequence, so the expected text follows the tempo
  // and timebase and no time format is written into the tests.
  std::string TimeText(LONG ticks) {
    CPropTime t(ticks, 0, 0x7FFFFFFF);
    CString s;
    t.ToString(s, m_seq);
    return s.GetString();
  }

  CAudEvent* m_event = nullptr;
  CAudioView* v = nullptr;
};

}  // namespace

TEST_F(AudioEventPropsTest, TheStartFieldsFollowEachOtherAndBadTextChangesNothing) {
  HitClip();
  EXPECT_TRUE(doccmdtest::Update(v, ID_AUDV_EVENT_PROPERTIES).bEnabled);
  const LONG ticks = SeqSamplesToTicks(m_seq, 88200);
  std::string caption, length, sampleShown, timeShown, afterBadSample, afterBadTime, sampleFromTime;
  BOOL anchorEnabled = TRUE;
  // The hook only collects texts and the checks come after the dialog has closed. The steps build
  // on each other: the bad sample is typed while the time still shows 88200, and the bad time
  // while the sample field still reads "eighty".
  CDialog::SetModalHook([&](CDialog* d) {
    CString c;
    d->GetWindowText(c);
    caption = c.GetString();
    length = Text(d, IDC_AUDV_EVP_LENGTH);
    anchorEnabled = d->GetDlgItem(IDC_AUDV_EVP_ANCHOR)->IsWindowEnabled();
    sampleShown = Text(d, IDC_AUDV_EVP_SAMPLE);
    Type(d, IDC_AUDV_EVP_SAMPLE, "88200");
    timeShown = Text(d, IDC_AUDV_EVP_TIME);
    Type(d, IDC_AUDV_EVP_SAMPLE, "eighty");
    afterBadSample = Text(d, IDC_AUDV_EVP_TIME);
    Type(d, IDC_AUDV_EVP_TIME, "x:y");
    afterBadTime = Text(d, IDC_AUDV_EVP_SAMPLE);
    Type(d, IDC_AUDV_EVP_TIME, TimeText(SeqSamplesToTicks(m_seq, 44100)).c_str());
    sampleFromTime = Text(d, IDC_AUDV_EVP_SAMPLE);
    d->EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(v->EditEventProperties());
  EXPECT_EQ(caption, "Audio Event Properties");
  EXPECT_EQ(length, "22050 Samples");
  EXPECT_FALSE(anchorEnabled) << "the anchor is shown, not edited";
  EXPECT_EQ(sampleShown, std::to_string(kStart));
  EXPECT_EQ(timeShown, TimeText(ticks));
  EXPECT_EQ(afterBadSample, TimeText(ticks)) << "a sample that does not parse leaves the time";
  EXPECT_EQ(afterBadTime, "eighty") << "a time that does not parse leaves the sample";
  // A tick spans many samples, so going from samples to ticks and back need not return 44100. The
  // expected value takes the same two conversions.
  EXPECT_EQ(sampleFromTime, std::to_string(SeqTicksToSamples(m_seq, SeqSamplesToTicks(m_seq, 44100))));
  EXPECT_EQ(Start(), kStart) << "Cancel changes nothing";
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), 0);
}

TEST_F(AudioEventPropsTest, ANameAndLevelChangeKeepsThePlaceAndRepaintsOnlyTheClip) {
  HitClip();
  AfxPumpMessages();
  CDialog::SetModalHook([&](CDialog* d) {
    d->SetDlgItemText(IDC_AUDV_EVP_NAME, "Chorus");
    d->SetDlgItemText(IDC_AUDV_EVP_LEVEL, "64");
    dlgtest::Press(d, IDOK);
  });
  // Copied before the edit, as the clip's rectangle to compare the repaint with.
  const CRect clipRect = v->m_hit.rcClip;
  ASSERT_TRUE(v->EditEventProperties());
  CRect dirty;
  // The update region has to be read before messages are pumped again, because painting would
  // empty it.
  ASSERT_TRUE(v->m_pane.GetUpdateRect(&dirty));
  CRect client;
  v->m_pane.GetClientRect(&client);
  EXPECT_LT(dirty.Width(), client.Width()) << "only the clip's area";
  EXPECT_LE(dirty.left, clipRect.left);
  EXPECT_GE(dirty.right, clipRect.right - 1);
  EXPECT_EQ(Start(), kStart);
  const CEvent* e = Clip(0)->GetEventRef(0);
  EXPECT_EQ(e->GetAudEvent()->GetDescription(), "Chorus");
  EXPECT_EQ(e->GetWaveLevel(), 64);
  // Name and level together make a single undo step.
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), 1);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Clip(0)->GetEventRef(0)->GetAudEvent()->GetDescription(), "Take");
}

TEST_F(AudioEventPropsTest, OkWithANewSampleStartsTheEventExactlyThereWhateverItsAnchor) {
  for (LONG anchor : {0, 300}) {
    // The anchor moves the clip's audio back from its tick.
    Clip(0)->GetEventRef(0)->GetAudEvent()->SetAnchorPoint(anchor);
    const LONG before = Start();
    HitClip();
    for (const char* field : {"sample", "time"}) {
      // The two fields need different targets. Any sample can be typed, so 61234 will do, while a
      // time can only name a tick: 70000 is first rounded to the sample of a whole tick, or Start
      // could not match exactly.
      const LONG to = field[0] == 's' ? 61234 : SeqTicksToSamples(m_seq, SeqSamplesToTicks(m_seq, 70000));
      CDialog::SetModalHook([&](CDialog* d) {
        // The sample is set without a focus loss, so OK itself has to read the field. The time
        // goes through Type, so the sample field follows it before OK.
        if (field[0] == 's') d->SetDlgItemText(IDC_AUDV_EVP_SAMPLE, std::to_string(to).c_str());
        else Type(d, IDC_AUDV_EVP_TIME, TimeText(SeqSamplesToTicks(m_seq, to)).c_str());
        dlgtest::Press(d, IDOK);
      });
      ASSERT_TRUE(v->EditEventProperties()) << anchor << " " << field;
      EXPECT_EQ(Start(), to) << "anchor " << anchor << ", the " << field;
      EXPECT_EQ(Clip(0)->GetEventRef(0)->GetAudEvent()->GetAnchorPoint(), anchor);
      // Undo puts the event back for the next field, and HitClip below renews the hit on the
      // restored clip.
      ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
      EXPECT_EQ(Start(), before);
      HitClip();
    }
  }
}

TEST_F(AudioEventPropsTest, TheDialogOpensWithTheFocusOnTheControlItIsGiven) {
  HitClip();
  int focused = 0;
  CDialog::SetModalHook([&](CDialog* d) {
    // A control reports the focus only in an active window, so the window is activated and the
    // events are pumped before asking.
    d->AfxGetWidget()->window()->activateWindow();
    AfxPumpMessages();
    for (int id : {IDC_AUDV_EVP_TIME, IDC_AUDV_EVP_SAMPLE, IDC_AUDV_EVP_LEVEL, IDC_AUDV_EVP_NAME})
      if (CWnd::GetFocus() == d->GetDlgItem(id)) focused = id;
    d->EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(v->EditEventProperties(IDC_AUDV_EVP_NAME));
  EXPECT_EQ(focused, IDC_AUDV_EVP_NAME);
  // Cleared so that the result of the first call cannot stand in for the second.
  focused = 0;
  EXPECT_TRUE(doccmdtest::RunCmd(v, ID_AUDV_EVENT_PROPERTIES));
  EXPECT_EQ(focused, IDC_AUDV_EVP_TIME) << "the menu's command";
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), 0);
}
