// The Chromatic Tuner dialog on the virtual wave input under a stepped
// clock: silence never opens the gate, known tones read their notes, the
// needle moves one cent per tick on one note and jumps on a new one, the
// input the current track records from is the one opened, a device that
// does not open is reported while the dialog stays, and a picture at A.
#include <cmath>
#include <string>
#include <vector>

#include "AfxImageCompare.h"
#include "CTrack.h"
#include "CTunerDlg.h"
#include "MapViewsTestSupport.h"
#include "SeqAudioArm.h"
#include "TunerCapture.h"
#include "TunerRes.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Time.h"

using namespace mapstest;

namespace {

// Samples are unsigned 8-bit with silence at 128, at 11025 a second. Nothing clamps them, so amp
// must stay at 127 or below: 90 swings between 38 and 218. A length of 0.2 s gives about 2205
// samples, enough for one analysis buffer of 2058.
std::vector<BYTE> Tone(double freq, double amp, double seconds) {
  std::vector<BYTE> out((size_t)(seconds * 11025));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = (BYTE)std::lround(128 + amp * std::sin(2 * M_PI * freq * (double)i / 11025 + 0.3));
  return out;
}

// The audio engine's inputs as a track's record input names them.
struct CInputs : ISeqAudioInputs {
  std::string description;
  BOOL ArmRecord(int, int, BOOL) override { return TRUE; }
  // The same description is given for whatever input is asked, cut to the caller's buffer if it is
  // too long.
  BOOL GetInputDescription(int, LPSTR buf, int cb) override {
    std::snprintf(buf, (size_t)cb, "%s", description.c_str());
    return TRUE;
  }
};

class TunerDialogTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    TunerResetProcessState();
    SetMonotonicClock(&m_clock);
  }
  // The hook, the clock and the inputs point at objects of the test, so they are unhooked before
  // those go away. New default cards drop leftover fed samples and any card marked as allocated,
  // which would otherwise reach the next test.
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    TunerResetProcessState();
    SetMonotonicClock(nullptr);
    SeqSetAudioInputs(nullptr);
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
    MapViewTest::TearDown();
  }
  // Steps the clock a millisecond at a time, the dialog handling each
  // buffer as it comes.
  void Run(int ms) {
    for (int i = 0; i < ms; ++i) {
      m_clock.AdvanceMs(1);
      // Pumping after each millisecond lets the dialog take a buffer before the next one is due.
      // One big step would hand it several at once.
      AfxPumpMessages();
    }
  }
  // The dialog, modal, with fn run inside its loop; Close ends it.
  void WithDialog(const std::function<void(CTunerDlg*)>& fn) {
    bool ran = false;
    CDialog::SetModalHook([&](CDialog* d) {
      ran = true;
      fn(static_cast<CTunerDlg*>(d));
      // fn may have closed the dialog already; only a live window is ended.
      if (d->m_hWnd) d->EndDialog(IDOK);
    });
    CTunerDlg dlg(m_doc);
    dlg.DoModal();
    // If the hook were never called, the checks inside fn would be skipped without a word; this
    // makes that a failure.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(TunerIsCapturing()) << "closing stops the capture";
  }
  static std::string Caption(CWnd* w) {
    CString s;
    w->GetWindowText(s);
    return std::string(s);
  }
  CSteppedClock m_clock;
};

}  // namespace

TEST_F(TunerDialogTest, SilenceNeverOpensTheGateAndTheNoteGoesAfterSixteenProbes) {
  // The analysis before the dialog opens puts an A on the display, so that there is a note for the
  // silence to take away.
  const std::vector<BYTE> a = Tone(440, 90, 0.2);
  TunerAnalyzeBuffer(a.data());
  ASSERT_STREQ(TunerGetNoteName(TunerGetNote()), "A");
  const int analyses = TunerGetCalibrationCount();
  // One second of silence, longer than the 410 ms the test runs, so the input does not run dry.
  FmWaveFeedInput(0, std::vector<BYTE>(11025, 128));
  WithDialog([&](CTunerDlg* d) {
    EXPECT_EQ(Caption(d), "Chromatic Tuner (Wave Mapper)");
    EXPECT_TRUE(d->m_bCapturing);
    // A probe of 108 bytes lasts 108 / 11025 s, about 9.8 ms, so 110 ms hold eleven.
    Run(110);  // eleven probes of 108 bytes
    EXPECT_STREQ(TunerGetNoteName(TunerGetNote()), "A") << "fewer than 16 quiet probes";
    // 410 ms in all make about 41 probes, well past the sixteen quiet ones that clear the note.
    Run(300);
    EXPECT_STREQ(TunerGetNoteName(TunerGetNote()), "-");
    EXPECT_EQ(TunerGetCalibrationCount(), analyses) << "no analysis ran";
  });
}

TEST_F(TunerDialogTest, TonesOnTheInputReadTheirNotes) {
  struct Case {
    double freq;
    const char* note;
  };
  for (const Case& c : {Case{440.0, "A"}, Case{466.16, "A#"}}) {
    SCOPED_TRACE(c.note);
    TunerResetProcessState();
    ASSERT_TRUE(FmWaveSetVirtualCards(FmWaveDefaultVirtualCards())) << "nothing left of the last tone";
    // The tone outlasts the 500 ms run, so silence cannot clear the note before it is checked.
    FmWaveFeedInput(0, Tone(c.freq, 90, 2.0));
    WithDialog([&](CTunerDlg*) {
      Run(500);
      EXPECT_GE(TunerGetCalibrationCount(), 1);
      EXPECT_STREQ(TunerGetNoteName(TunerGetNote()), c.note);
      EXPECT_LE(std::fabs(TunerGetPeakCents()), 5.0);
      // The level is the amplitude times 256: a tone of 90 reads near 23040, and the bound is
      // 20480.
      EXPECT_GT(TunerGetInputLevel(), 80 * 256);
    });
  }
}

// The ticks are made by calling OnTimer directly and the clock stands still, so each call is
// exactly one needle step.
TEST_F(TunerDialogTest, OnOneNoteTheNeedleMovesACentATickAndANewNoteJumps) {
  WithDialog([&](CTunerDlg* d) {
    // With no restart of the capture pending, the ticks below only move the needle.
    d->m_nRestart = 0;
    const std::vector<BYTE> a0 = Tone(440 * std::pow(2.0, -2.3 / 1200), 90, 0.2);
    TunerAnalyzeBuffer(a0.data());
    ASSERT_EQ(TunerGetCents(), 0);
    d->OnTimer(CTunerDlg::kTimerId);
    EXPECT_EQ(d->m_nDrawnNote, 1);
    EXPECT_EQ(d->m_nDrawnCents, 0) << "a new note is drawn at once";
    const std::vector<BYTE> a30 = Tone(440 * std::pow(2.0, 28.0 / 1200), 90, 0.2);
    TunerAnalyzeBuffer(a30.data());
    // The target is read back instead of written as 28, because the analysis may be a little off.
    // The bound of 25 keeps the walk long enough to tell single steps from a jump.
    const int target = TunerGetCents();
    ASSERT_GE(target, 25);
    // The needle starts at 0, so after tick n it must stand at n: a reading of 28 takes 28 ticks.
    for (int tick = 1; tick <= target; ++tick) {
      d->OnTimer(CTunerDlg::kTimerId);
      ASSERT_EQ(d->m_nDrawnCents, tick);
    }
    d->OnTimer(CTunerDlg::kTimerId);
    EXPECT_EQ(d->m_nDrawnCents, target) << "it stays at the reading";
    // A B about 20 cents flat lies on the other side of the centre. At a cent a tick the needle
    // would need dozens of ticks to get there, so arriving in one proves the jump.
    const std::vector<BYTE> b = Tone(493.88 * std::pow(2.0, -20.0 / 1200), 90, 0.2);
    TunerAnalyzeBuffer(b.data());
    ASSERT_STREQ(TunerGetNoteName(TunerGetNote()), "B");
    d->OnTimer(CTunerDlg::kTimerId);
    EXPECT_EQ(d->m_nDrawnNote, 3);
    EXPECT_EQ(d->m_nDrawnCents, TunerGetCents()) << "a new note jumps";
  });
}

TEST_F(TunerDialogTest, AMoveRestartsTheCaptureFiveTicksLater) {
  WithDialog([&](CTunerDlg* d) {
    d->SendMessage(WM_MOVE, 0, MAKELPARAM(30, 40));
    // The move only sets a countdown. Four ticks bring it from 5 to 1, and the fifth brings it to
    // 0 with the capture running.
    EXPECT_EQ(d->m_nRestart, 5);
    for (int i = 0; i < 4; ++i) d->OnTimer(CTunerDlg::kTimerId);
    EXPECT_EQ(d->m_nRestart, 1);
    d->OnTimer(CTunerDlg::kTimerId);
    EXPECT_EQ(d->m_nRestart, 0);
    EXPECT_TRUE(d->m_bCapturing);
    EXPECT_TRUE(TunerIsCapturing());
  });
}

TEST_F(TunerDialogTest, TheCurrentTracksInputIsTheOneOpened) {
  CInputs inputs;
  // The description starts with a number that is not part of the device's name; the caption
  // checked below shows the name without it.
  inputs.description = "2 Fretmora Virtual Wave 2";
  SeqSetAudioInputs(&inputs);
  CTrack* track = nullptr;
  ASSERT_TRUE(m_seq->FindOrCreateTrack(m_doc->GetCurrentTrack(), &track, TRUE));
  ASSERT_NE(track, nullptr);
  track->m_nRecInput = 1;
  // Each input gets its own tone, so the note read tells which device was opened: A for input 0,
  // A# for input 1.
  FmWaveFeedInput(0, Tone(440, 90, 2.0));
  FmWaveFeedInput(1, Tone(466.16, 90, 2.0));
  WithDialog([&](CTunerDlg* d) {
    EXPECT_EQ(Caption(d), "Chromatic Tuner (Fretmora Virtual Wave 2)");
    Run(500);
    EXPECT_STREQ(TunerGetNoteName(TunerGetNote()), "A#");
  });
}

TEST_F(TunerDialogTest, ADeviceThatDoesNotOpenIsReportedAndTheDialogStays) {
  std::vector<FmWaveVirtualCard> cards = FmWaveDefaultVirtualCards();
  // With every card allocated, no input is left to open, and the open fails with
  // MMSYSERR_ALLOCATED.
  for (FmWaveVirtualCard& c : cards) c.allocated = true;
  ASSERT_TRUE(FmWaveSetVirtualCards(cards));
  // The prepared answer keeps the error box from waiting for a user. The log is cleared next, so
  // the one entry found later is the dialog's own.
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  WithDialog([&](CTunerDlg* d) {
    ASSERT_NE(d->m_hWnd, nullptr);
    EXPECT_TRUE(::IsWindow(d->m_hWnd));
    EXPECT_FALSE(d->m_bCapturing);
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
    char text[MAXERRORLENGTH];
    // The expected text comes from the same system call, so the test does not depend on its
    // wording.
    waveInGetErrorText(MMSYSERR_ALLOCATED, text, sizeof text);
    EXPECT_EQ(AfxMessageBoxLog()[0].caption, "Error");
    EXPECT_EQ(AfxMessageBoxLog()[0].text, std::string(": ") + text) << "no device was opened before";
    EXPECT_EQ(Caption(d), "Chromatic Tuner ()");
  });
}

TEST_F(TunerDialogTest, APictureAtAInTune) {
  WithDialog([&](CTunerDlg* d) {
    d->m_nRestart = 0;
    const std::vector<BYTE> a = Tone(440 * std::pow(2.0, -2.3 / 1200), 90, 0.2);
    TunerAnalyzeBuffer(a.data());
    ASSERT_EQ(TunerGetCents(), 0);
    ASSERT_EQ(TunerGetNote(), 1);
    d->OnTimer(CTunerDlg::kTimerId);
    // Only the display control is grabbed, so the caption with the device's name has no part in
    // the picture.
    CWnd* display = d->GetDlgItem(IDC_TUNER_DISPLAY);
    ASSERT_NE(display, nullptr);
    const QImage img = display->AfxGrab();
    // An empty string means the picture matches; otherwise the failure shows the returned text.
    EXPECT_EQ(AfxCompareWithReference(img, std::string(FM_TEST_DATA_DIR) + "/tuner-a.png", 8, 60), "");
  });
}
