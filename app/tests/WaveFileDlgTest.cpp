// The wave open dialog: the format, attributes and length it shows for
// files made byte by byte (good, odd, damaged and huge), the preview on the
// layer's virtual wave card (Play, Stop, the end of playback, the dialog's
// end while playing, a file that cannot play), the stereo split switch, and
// its extra controls against their reference picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AfxImageCompare.h"
#include "AfxMsgBox.h"
#include "CWaveFileDlg.h"
#include "DialogTestSupport.h"
#include "ImportWave.h"
#include "TestEnv.h"
#include "WaveFileRes.h"
#include "WaveFileTestSupport.h"
#include "mme/MmMciCommand.h"
#include "mme/MmWaveDevices.h"

using wavetest::WaveShape;

namespace {

const char* kAttributes = "%ld Hz, %d Bits, %s";
// Takes the sample count, the whole seconds and the hundredths as three unsigned longs; the last
// is padded, so 0.01 does not appear as 0.1.
const char* kLength = "%lu Samples (%lu.%02lu Seconds)";

TEST(WaveFileInfo, WhatTheDialogShowsOfAFile) {
  const std::string dir = fmtest::MakeTempDir("waveinfo");
  // Sets only the five fields that vary between cases; the rest keep the defaults of WaveShape.
  auto wave = [](uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames) {
    WaveShape w;
    w.tag = tag, w.channels = channels, w.rate = rate, w.bits = bits, w.frames = frames;
    return w;
  };
  WaveShape noData = wave(1, 1, 44100, 16, 10);
  noData.dataChunk = false;
  WaveShape truncated = wave(1, 1, 44100, 16, 10);
  // In the usual WAVE layout the format fields of a PCM file fill bytes 20 to 35, so a cut at 30
  // falls among them.
  truncated.truncateAt = 30;
  WaveShape huge = wave(1, 1, 44100, 8, 0);
  // The header claims a size the file does not hold, so no gigabytes are written and the length
  // shown must come from the claim. The number is beyond a signed 32-bit integer; at one byte a
  // sample, 3,000,000,000 / 44,100 gives 68,027.21 seconds.
  huge.claimedDataSize = 3000000000LL;
  // 17 minutes of 16-bit stereo: samples x 100 outgrow 32 bits.
  WaveShape long17 = wave(1, 2, 44100, 16, 0);
  // Four bytes make one stereo sample, so the claim is 44,982,000 samples. Times 100 that is
  // 4,498,200,000, above the 4,294,967,295 an unsigned 32-bit value can hold.
  long17.claimedDataSize = 44100LL * 1020 * 4;
  struct Case {
    const char* what;
    WaveShape w;
    const char *tag, *attributes, *length;
  } cases[] = {
      {"441 samples at 44,100 Hz", wave(1, 1, 44100, 16, 441), "PCM", "44100 Hz, 16 Bits, Mono",
       "441 Samples (0.01 Seconds)"},
      {"8-bit mono", wave(1, 1, 22050, 8, 2205), "PCM", "22050 Hz, 8 Bits, Mono", "2205 Samples (0.10 Seconds)"},
      {"24-bit stereo", wave(1, 2, 48000, 24, 72000), "PCM", "48000 Hz, 24 Bits, Stereo",
       "72000 Samples (1.50 Seconds)"},
      {"float", wave(3, 2, 44100, 32, 4410), "IEEE Float", "44100 Hz, 32 Bits, Stereo", "4410 Samples (0.10 Seconds)"},
      {"mu-law", wave(7, 1, 8000, 8, 8000), "\xB5-Law", "8000 Hz, 8 Bits, Mono", "8000 Samples (1.00 Seconds)"},
      {"an unknown tag names no format", wave(0x55, 1, 44100, 16, 441), "Unknown", "44100 Hz, 16 Bits, Mono",
       "441 Samples (0.01 Seconds)"},
      {"no data chunk", noData, "Unknown", "", ""},
      {"a truncated form", truncated, "Unknown", "", ""},
      {"3,000,000,000 samples", huge, "PCM", "44100 Hz, 8 Bits, Mono", "3000000000 Samples (68027.21 Seconds)"},
      {"17 minutes", long17, "PCM", "44100 Hz, 16 Bits, Stereo", "44982000 Samples (1020.00 Seconds)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The counter gives each case its own file name, so no case can read another's file.
    const std::string path = wavetest::WriteWave(dir + "/f" + std::to_string(n++) + ".wav", c.w);
    const WaveFileInfo info = CWaveFileDlg::Describe(path.c_str(), "Unknown", kAttributes, kLength);
    EXPECT_EQ(std::string(c.tag), info.tag.GetString()) << c.what;
    EXPECT_EQ(std::string(c.attributes), info.attributes.GetString()) << c.what;
    EXPECT_EQ(std::string(c.length), info.length.GetString()) << c.what;
  }
  const std::string text = dir + "/text.wav";
  // The text begins with the letters RIFF, so a check of the first four bytes alone would take it
  // for a wave.
  ASSERT_TRUE(fmtest::WriteFile(text, "RIFF is not what this says\n"));
  for (const std::string& p : {text, dir + "/missing.wav", std::string()}) {
    const WaveFileInfo info = CWaveFileDlg::Describe(p.c_str(), "Unknown", kAttributes, kLength);
    EXPECT_EQ(std::string("Unknown"), info.tag.GetString()) << p;
    EXPECT_TRUE(info.attributes.IsEmpty() && info.length.IsEmpty()) << p;
  }
}

TEST(WaveFileInfo, EveryTagOfTheTableHasItsName) {
  struct Case {
    WORD tag;
    const char* name;
  } cases[] = {{1, "PCM"}, {3, "IEEE Float"}, {6, "A-Law"}, {7, "\xB5-Law"}, {0x11, "IMA ADPCM"}, {0xFFFE, "Extensible"}};
  for (const Case& c : cases) EXPECT_STREQ(c.name, CWaveFileDlg::FormatTagName(c.tag)) << c.tag;
  // An unlisted tag yields null, not a placeholder; the word for it is handed to Describe by its
  // caller. That is why 0x55 shows as "Unknown" in the table above while its attributes and length
  // still appear.
  for (WORD none : {0, 2, 0x55, 0xFFFF}) EXPECT_EQ(nullptr, CWaveFileDlg::FormatTagName(none)) << none;
}

class WaveFileDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    // One virtual card lets the preview run without sound hardware. TearDown puts the default
    // cards back.
    ASSERT_TRUE(FmWaveSetVirtualCards({FmWaveVirtualCard{}}));
    m_dir = fmtest::MakeTempDir("wavedlg");
    WaveShape shortWave;
    // 441 samples at 44,100 Hz last 10 ms, so this file reaches its end by itself during a test.
    shortWave.frames = 441;
    m_short = wavetest::WriteWave(m_dir + "/short take.wav", shortWave);
    WaveShape longWave;
    // Twenty seconds of sound, long enough to be still playing when a test presses Stop, OK or
    // Cancel.
    longWave.frames = 44100 * 20;
    // Spaces, an apostrophe and a semicolon in the name show whether the path reaches the player
    // whole; pasted unquoted into a command string it would be split.
    m_long = wavetest::WriteWave(m_dir + "/it's long; rm -rf x.wav", longWave);
    m_text = m_dir + "/text.wav";
    fmtest::WriteFile(m_text, "not a wave\n");
    g_bWaveStereoSplit = TRUE;
    AfxClearMessageBoxLog();
  }
  void TearDown() override {
    CFileDialog::SetAnswerHook(nullptr);
    g_bWaveStereoSplit = TRUE;
    // Checked after every test and before the cards are swapped, so a preview left open is
    // reported by the test that caused it.
    EXPECT_EQ(0, FmMciCommandOpenCount()) << "every preview is closed";
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
  }
  static std::string Text(CWnd* d, int id) {
    CString s;
    d->GetDlgItemText(id, s);
    return s.GetString();
  }
  // Runs the dialog in the test folder with the body as its user.
  INT_PTR Run(std::function<void(CWaveFileDlg*)> body) {
    CWaveFileDlg dlg;
    dlg.m_ofn.lpstrInitialDir = m_dir.c_str();
    // The body runs while DoModal is active and must end with PressOK or PressCancel, which
    // decides the result returned. The hook holds the body by reference, so it is good only until
    // Run returns; the next Run replaces it and TearDown removes it.
    CFileDialog::SetAnswerHook([&](CFileDialog* d) { body(static_cast<CWaveFileDlg*>(d)); });
    return dlg.DoModal();
  }
  // Pumps until the condition holds (at most a few seconds).
  static bool Within(std::function<bool()> cond) {
    // At most 500 rounds of 10 ms, about 5 seconds. Messages are pumped in each round because the
    // dialog learns of the end of playback on this same thread, and sleeping alone would never let
    // it react.
    for (int i = 0; i < 500 && !cond(); i++) {
      AfxPumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Asked once more, so a condition that came true in the last round still counts.
    return cond();
  }
  std::string m_dir, m_short, m_long, m_text;
};

TEST_F(WaveFileDlgTest, TheSelectedFileIsDescribed) {
  // Collects nine texts in groups of three: before a selection, after a wave, after a text file.
  // The last group shows that the wave's details are cleared and do not linger.
  std::vector<std::string> seen;
  Run([&](CWaveFileDlg* d) {
    seen = {Text(d, IDC_WAVE_FORMAT_TAG), Text(d, IDC_WAVE_ATTRIBUTES), Text(d, IDC_WAVE_LENGTH)};
    d->SelectFile(m_short.c_str());
    for (int id : {IDC_WAVE_FORMAT_TAG, IDC_WAVE_ATTRIBUTES, IDC_WAVE_LENGTH}) seen.push_back(Text(d, id));
    d->SelectFile(m_text.c_str());
    for (int id : {IDC_WAVE_FORMAT_TAG, IDC_WAVE_ATTRIBUTES, IDC_WAVE_LENGTH}) seen.push_back(Text(d, id));
    d->PressCancel();
  });
  EXPECT_EQ((std::vector<std::string>{"Unknown", "", "", "PCM", "44100 Hz, 16 Bits, Mono", "441 Samples (0.01 Seconds)",
                                      "Unknown", "", ""}),
            seen);
}

TEST_F(WaveFileDlgTest, PlayStopAndTheEndOfPlayback) {
  std::vector<std::string> buttons;
  std::vector<int> open;
  bool ended = false;
  Run([&](CWaveFileDlg* d) {
    d->SelectFile(m_long.c_str());
    dlgtest::Press(d, IDC_WAVE_PLAY);
    buttons.push_back(Text(d, IDC_WAVE_PLAY));
    open.push_back(FmMciCommandOpenCount());
    // The same button starts and stops, so its caption tells which action comes next.
    dlgtest::Press(d, IDC_WAVE_PLAY);  // Stop
    // Waits for the close instead of expecting it at once, since the device may still be open when
    // the press returns.
    Within([&] { return FmMciCommandOpenCount() == 0; });
    buttons.push_back(Text(d, IDC_WAVE_PLAY));
    open.push_back(FmMciCommandOpenCount());
    d->SelectFile(m_short.c_str());
    dlgtest::Press(d, IDC_WAVE_PLAY);
    buttons.push_back(Text(d, IDC_WAVE_PLAY));
    // Nothing is pressed here: the 10 ms file runs out, and both the dialog's own state and the
    // device count must follow.
    ended = Within([&] { return !d->IsPlaying() && FmMciCommandOpenCount() == 0; });
    buttons.push_back(Text(d, IDC_WAVE_PLAY));
    d->PressCancel();
  });
  EXPECT_EQ((std::vector<std::string>{"&Stop", "&Play", "&Stop", "&Play"}), buttons);
  EXPECT_EQ((std::vector<int>{1, 0}), open);
  EXPECT_TRUE(ended) << "the end of playback closes the preview";
  EXPECT_TRUE(AfxMessageBoxLog().empty());
}

TEST_F(WaveFileDlgTest, OkOrCancelWhilePlayingStopsAndCloses) {
  for (bool ok : {true, false}) {
    // Stays -1 if the body never runs, so the check for 1 also proves that the preview had
    // started.
    int playing = -1;
    const INT_PTR r = Run([&](CWaveFileDlg* d) {
      d->SelectFile(m_long.c_str());
      dlgtest::Press(d, IDC_WAVE_PLAY);
      playing = FmMciCommandOpenCount();
      ok ? d->PressOK() : d->PressCancel();
    });
    EXPECT_EQ(ok ? IDOK : IDCANCEL, r);
    EXPECT_EQ(1, playing);
    // No waiting here, unlike after Stop: the device must already be closed when DoModal returns,
    // because the dialog is gone by then.
    EXPECT_EQ(0, FmMciCommandOpenCount()) << (ok ? "OK" : "Cancel");
  }
}

TEST_F(WaveFileDlgTest, AFileThatCannotPlayIsReported) {
  std::string button;
  Run([&](CWaveFileDlg* d) {
    d->SelectFile(m_text.c_str());
    dlgtest::Press(d, IDC_WAVE_PLAY);
    button = Text(d, IDC_WAVE_PLAY);
    d->PressCancel();
  });
  // SetUp cleared the log, so the one entry comes from this press. The button must still offer
  // Play, as nothing started.
  ASSERT_EQ(1u, AfxMessageBoxLog().size());
  EXPECT_EQ("Cannot play wave file", AfxMessageBoxLog()[0].text);
  EXPECT_EQ("&Play", button);
}

TEST_F(WaveFileDlgTest, TheSplitBoxIsTheRunsSwitch) {
  std::vector<UINT> checked;
  for (BOOL start : {TRUE, FALSE}) {
    g_bWaveStereoSplit = start;
    Run([&](CWaveFileDlg* d) {
      checked.push_back(d->IsDlgButtonChecked(IDC_WAVE_SPLIT));
      // Setting the box sends no notification, so the press is what makes the dialog take over the
      // new state. Starting from TRUE, the box is cleared and the switch must end FALSE; the
      // second pass goes the other way.
      d->CheckDlgButton(IDC_WAVE_SPLIT, start ? BST_UNCHECKED : BST_CHECKED);
      dlgtest::Press(d, IDC_WAVE_SPLIT);
      d->PressCancel();
    });
    EXPECT_EQ(!start, g_bWaveStereoSplit);
  }
  // The boxes seen on opening mirror the switch as it was set before each run.
  EXPECT_EQ((std::vector<UINT>{BST_CHECKED, BST_UNCHECKED}), checked);
}

TEST_F(WaveFileDlgTest, TheExtraControlsMatchTheirReference) {
  std::string picture;
  Run([&](CWaveFileDlg* d) {
    d->SelectFile(m_short.c_str());
    d->Invalidate(TRUE);
    // Paints at once, so the picture shows the selected file's texts and not an earlier state.
    d->UpdateWindow();
    // A screen with doubled pixels yields a picture twice the size, which needs a reference of its
    // own.
    const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
    picture = AfxCompareWithReference(d->AfxGrab(), std::string(FM_TEST_DATA_DIR) +
                                                        (doubled ? "/wave-open@2x.png" : "/wave-open.png"),
                                      16, 60);
    d->PressCancel();
  });
  // An empty string means a match; otherwise the text says what differed and appears in the test's
  // output.
  EXPECT_EQ("", picture);
}

}  // namespace
