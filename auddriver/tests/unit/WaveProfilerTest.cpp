/*
 * Runs the wave profiler on virtual sound cards and checks the keys it writes, its log and the
 * message boxes it raises. The fixture records the boxes and answers them through a hook, while
 * Run builds the cards, initializes the devices and profiles them under a stepped clock. StepSleep
 * stands in for the profiler's waits and moves that clock, so g_clock has to be set before the
 * sleep function is installed.
 */
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "DriverFixture.h"
#include "WaveProfiler.h"
#include "win32/Win32Time.h"

namespace {

// The profiler's waits move a stepped clock a millisecond at a time, so
// that the virtual devices play and record exactly what that time holds.
CSteppedClock* g_clock = nullptr;
// Called once after each wait, not each millisecond, so a test can step in during a run. It may
// capture a test's local variables, so TearDown empties it.
std::function<void()> g_onWait;
void StepSleep(DWORD ms) {
  for (DWORD i = 0; i < ms; ++i) g_clock->AdvanceMs(1);
  if (g_onWait) g_onWait();
}

FmWaveVirtualCard Card(const char* name) {
  FmWaveVirtualCard c;
  c.name = name;
  c.dmaBytes = 4096;
  return c;
}

class WaveProfiler : public DriverFixture {
protected:
  void SetUp() override {
    DriverFixture::SetUp();
    m_dataDir = fmtest::MakeTempDir("data");
    setenv("FRETMORA_DATA_DIR", m_dataDir.c_str(), 1);
    // The mask drops the icon and default-button bits, so a yes/no box with a question icon (0x24
    // & 0x0F = 4, MB_YESNO) still reaches m_answer; other kinds get OK. The hook captures this
    // fixture, so TearDown has to put the old one back.
    m_oldHook = AfxSetMessageBoxHook([this](const AfxMessageBoxRecord& r) {
      m_boxes.push_back(r);
      return (r.type & MB_TYPEMASK) == MB_YESNO ? m_answer(r) : IDOK;
    });
  }
  void TearDown() override {
    g_onWait = nullptr;
    DXSetSleep(nullptr);
    AfxSetMessageBoxHook(m_oldHook);
    unsetenv("FRETMORA_DATA_DIR");
    DriverFixture::TearDown();
  }
  // The cards built as the driver does, then one run under the stepped clock.
  int Run(const std::vector<FmWaveVirtualCard>& cards) {
    Build(cards);
    EXPECT_EQ(theWaveDevices.Initialize(), S_OK);
    CSteppedClock clock;
    SetMonotonicClock(&clock);
    g_clock = &clock;
    DXSetSleep(&StepSleep);
    // Forgets the boxes Initialize may have raised, so that the tests count the profiler's alone.
    m_boxes.clear();
    int r = RunWaveProfiler(FALSE, nullptr);
    // The clock is local to this function and must not be reachable after it returns. The sleep
    // function goes first because it dereferences g_clock.
    DXSetSleep(nullptr);
    SetMonotonicClock(nullptr);
    g_clock = nullptr;
    return r;
  }
  // The name of the section that holds the port's keys: mid 7, pid 9 and version 0x0400 give
  // "7.9.0400".
  std::string SectionOf(int port) {
    WAVEOUTCAPS c;
    EXPECT_EQ(CWaveDevices::GetOutPortCaps(port, &c), MMSYSERR_NOERROR);
    char s[64];
    snprintf(s, sizeof s, "%u.%u.%04x", c.wMid, c.wPid, (unsigned)c.vDriverVersion);
    return s;
  }
  std::string Key(const std::string& section, const char* key) {
    char text[256];
    GetPrivateProfileString(section.c_str(), key, "", text, sizeof text, Cfg().GetPath());
    return text;
  }
  std::string Log() { return fmtest::ReadFile(FmSettingsFile("WaveProf.Txt")); }

  std::string m_dataDir;
  std::vector<AfxMessageBoxRecord> m_boxes;
  std::function<int(const AfxMessageBoxRecord&)> m_answer = [](const AfxMessageBoxRecord&) { return IDYES; };
  AfxMessageBoxHook m_oldHook;
};

TEST_F(WaveProfiler, MeasuresEachFormatOfAVirtualPair) {
  struct Case {
    const char* what;
    bool completeWhilePaused;
    DWORD ringBytes;
    // Size, unit, offset, unit for stereo, the same four for mono, then a flag for each that is 1
    // when it records and plays at once. Completing while paused measures as offset 1, a ring of
    // one DMA size (4096 bytes) as offset -1.
    const char* key2;
  } cases[] = {
      {"plays as it completes", false, 0, "4096 2 0 3 4096 2 0 3 1 1"},
      {"completes while paused", true, 0, "4096 2 1 3 4096 2 1 3 1 1"},
      {"completes a DMA chunk ahead", false, 4096, "4096 2 -1 3 4096 2 -1 3 1 1"},
  };
  for (const Case& c : cases) {
    // Without this, the keys of the case before would still be in the file and could satisfy the
    // checks.
    fmtest::ClearSettingsDir();
    FmWaveVirtualCard card = Card("Pair");
    card.completeWhilePaused = c.completeWhilePaused;
    card.ringBytes = c.ringBytes;
    ASSERT_EQ(Run({card}), 1) << c.what;
    const std::string s = SectionOf(0);
    EXPECT_EQ(Key(s, "2"), c.key2) << c.what;
    // 48 kHz is not measured: it copies 44.1 kHz.
    EXPECT_EQ(Key(s, "3"), Key(s, "2")) << c.what;
    for (const char* k : {"0", "1", "4"}) EXPECT_EQ(Key(s, k), c.key2) << c.what << " key " << k;
    EXPECT_EQ(Key(s, "Name"), "Pair");
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].text.rfind("We will now perform a series of tests", 0), 0u);
    EXPECT_EQ(m_boxes[1].text, "Audio hardware has been successfully profiled.");
    const std::string log = Log();
    EXPECT_NE(log.find("--- FindDmaBufferSizes ---"), std::string::npos);
    EXPECT_NE(log.find("48000 Hz (S) [from 44kHz] "), std::string::npos);
    // Holds in both directions: the warning is there for the card that completes while paused and
    // absent for the other two.
    EXPECT_EQ(log.find("Warning: Driver doesn't obey waveOutPause") != std::string::npos, c.completeWhilePaused) << log;
    // What the driver reads back.
    Cfg().UpdateData(FALSE);
    // The groups follow the "Fs" numbers, where mono lies 5 above stereo at the same rate: 7 is
    // 44.1 kHz mono, read from the second half of key "2", and 2 is 44.1 kHz stereo.
    EXPECT_EQ(Cfg().m_playProfile.group[7].lSize, 4096);
    EXPECT_EQ(Cfg().m_recProfile.group[2].nDuplex, 1);
    theWaveDevices.CloseAll();
    delete m_cfg;
    m_cfg = nullptr;
    while (theCore32.GetOpenCount()) theCore32.Close();
  }
}

TEST_F(WaveProfiler, CancelWritesNothingAndSaysTheSettingsWereRestored) {
  int waits = 0;
  g_onWait = [&] {
    // The equality makes the 50th wait the only one that cancels. The message is posted, not sent,
    // so the window handles it when the profiler next takes messages.
    if (++waits == 50)
      if (HWND w = WaveProfilerWindow()) PostMessage(w, WM_COMMAND, IDCANCEL, 0);
  };
  WAVEFORMATEX before{};
  const std::string ini = FmSettingsFile("Sonadrive.INI");
  // Run is not used here because the settings file and the core's format have to be captured
  // between Initialize and the profiling.
  Build({Card("Pair")});
  ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
  before = *theCore32.GetFormat();
  const std::string text = fmtest::ReadFile(ini);
  CSteppedClock clock;
  SetMonotonicClock(&clock);
  g_clock = &clock;
  DXSetSleep(&StepSleep);
  EXPECT_EQ(RunWaveProfiler(FALSE, nullptr), 0);
  DXSetSleep(nullptr);
  SetMonotonicClock(nullptr);
  g_clock = nullptr;
  EXPECT_GE(waits, 50);
  EXPECT_EQ(fmtest::ReadFile(ini), text) << "nothing written";
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_EQ(m_boxes.back().text, "Auto-detect has been aborted.\nCurrent settings have been restored.");
  EXPECT_NE(Log().find("Aborted by user"), std::string::npos);
  // (The format's fields are packed: compared as copies.)
  EXPECT_EQ((DWORD)theCore32.GetFormat()->nSamplesPerSec, (DWORD)before.nSamplesPerSec) << "the core's format is restored";
  EXPECT_EQ((WORD)theCore32.GetFormat()->nChannels, (WORD)before.nChannels);
  EXPECT_EQ(WaveProfilerWindow(), nullptr);
}

TEST_F(WaveProfiler, SkipsPlaybackOnlyCardsAndKnownDevicesTheUserKeeps) {
  FmWaveVirtualCard playOnly = Card("Speaker");
  playOnly.hasIn = false;
  // A card of the known devices: the user takes its standard settings.
  Build({Card("Known"), playOnly});
  // This first build only serves to learn the section name. The configuration is deleted and the
  // core closed again before Run builds the same cards.
  const std::string known = SectionOf(0);
  delete m_cfg;
  m_cfg = nullptr;
  fmtest::WriteFile(m_dataDir + "/WAVEPROF.INI", "[" + known + "]\n2=1024 2 0 3\n");
  // The user's own value differs from the known one (999 against 1024), so the size read at the
  // end tells which of the two was taken.
  WritePrivateProfileString(known.c_str(), "2", "999 2 1 3", FmSettingsFile("Sonadrive.INI").c_str());
  m_answer = [](const AfxMessageBoxRecord& r) {
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. Yes
    // goes to the opening question and the known card; another question would get No.
    return r.text.rfind("Detected: Known", 0) == 0 || r.text.rfind("We will", 0) == 0 ? IDYES : IDNO;
  };
  while (theCore32.GetOpenCount()) theCore32.Close();
  ASSERT_EQ(Run({Card("Known"), playOnly}), 1) << "a playback-only card is no error";
  EXPECT_EQ(Key(known, "2"), "") << "its own section is gone, to be seeded again";
  const std::string log = Log();
  EXPECT_NE(log.find("This driver supports playback only.  Skipping..."), std::string::npos);
  EXPECT_EQ(log.find("--- FindDmaBufferSizes ---"), std::string::npos) << "nothing measured";
  Cfg().UpdateData(FALSE);
  EXPECT_EQ(Cfg().m_playProfile.group[2].lSize, 1024) << "seeded from the known devices";
}

TEST_F(WaveProfiler, UnsupportedRatesKeepThePreviousSizeAndAreHalfDuplex) {
  FmWaveVirtualCard card = Card("NoLow");
  card.refusedRates = {11025};
  ASSERT_EQ(Run({card}), 1);
  const std::string s = SectionOf(0);
  // 11025 Hz opens nowhere. Mono is visited first: no size before it (8192
  // in the end, and no delay to measure: offset 0); stereo keeps the size of
  // the format visited before it (96 kHz mono) and, its output not opened,
  // offset -1. Neither records and plays at once.
  EXPECT_EQ(Key(s, "0"), "4096 2 -1 3 8192 2 0 3 0 0");
  EXPECT_EQ(Key(s, "1"), "4096 2 0 3 4096 2 0 3 1 1");
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_EQ(m_boxes.back().text,
            "Audio hardware has been successfully profiled.\n\nHowever, some sample rates are not supported by your "
            "hardware.");
}

}  // namespace

namespace {

TEST_F(WaveProfiler, TheLogIsNeverWrittenThroughALink) {
  Build({Card("Pair")});
  ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
  const std::string target = fmtest::MakeTempDir("elsewhere") + "/keep.txt";
  fmtest::WriteFile(target, "mine");
  // Creating a link fails when the name exists, so this also proves that no log was there before
  // the run.
  ASSERT_EQ(symlink(target.c_str(), FmSettingsFile("WaveProf.Txt").c_str()), 0);
  EXPECT_EQ(RunWaveProfiler(FALSE, nullptr), 0);
  EXPECT_EQ(fmtest::ReadFile(target), "mine");
}

TEST_F(WaveProfiler, FirstUseAsksOnceAndTheAnswerNoMeasuresNothing) {
  m_answer = [](const AfxMessageBoxRecord&) { return IDNO; };
  unsetenv("FRETMORA_NO_WAVE_PROFILER");   // test programs keep the question away
  ASSERT_TRUE(FmWaveSetVirtualCards({Card("Pair")}));
  m_cfg = new CDXConfig(&m_owner);
  theWaveCore = &theCore32;
  theCore32.Open();
  CWaveDevices::BuildPortTables();
  m_cfg->UpdateData(FALSE);
  // The question depends on this flag, so the test means nothing unless it starts at 0.
  ASSERT_EQ(Cfg().m_nProfiled, 0);
  ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text.rfind("We must now perform a series of tests", 0), 0u);
  EXPECT_NE(m_boxes[0].text.find("Tools | Audio Options..."), std::string::npos);
  // Answering No also counts as profiled, and the flag is saved.
  EXPECT_EQ(Cfg().m_nProfiled, 1);
  EXPECT_EQ(GetPrivateProfileInt("Wave", "Profiled", 0, Cfg().GetPath()), 1);
  setenv("FRETMORA_NO_WAVE_PROFILER", "1", 1);
  // Once profiled, the next start asks nothing.
  m_boxes.clear();
  theWaveDevices.CloseAll();
  ASSERT_EQ(theWaveDevices.Initialize(), S_OK);
  EXPECT_TRUE(m_boxes.empty());
}

}  // namespace

#include <QImage>

#include "CWaveProfilerDialog.h"
#include "SonadriveRes.h"
#include "afx/CWnd.h"

namespace {

// The progress window's icon shows the six frames (icons 105 to 110) in
// turn, from the first.
TEST_F(WaveProfiler, TheProgressWindowStepsThroughItsSixIcons) {
  CWaveProfilerDialog window(nullptr);
  ASSERT_TRUE(window.Create());
  HWND icon = ::GetDlgItem(window.GetHWnd(), IDC_DX_PROF_ICON);
  ASSERT_TRUE(icon);
  std::set<HICON> seen;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(window.m_icons[i]) << "icon " << 105 + i;
    seen.insert(window.m_icons[i]);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ((HICON)::SendMessage(icon, STM_GETICON, 0, 0), window.m_icons[0]);
  // Drawn: the frame's dial colour fills much of the control.
  const QImage shown = CWnd::FromHandle(icon)->AfxGrab();
  // Counts matching pixels, one for each true comparison, with the alpha byte masked off.
  int dial = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) dial += (shown.pixel(x, y) & 0xFFFFFF) == 0x283C6Eu;
  EXPECT_GT(dial, 100);
  // The sixth step wraps round: 6 % 6 = 0, the first icon again.
  for (int i = 1; i <= 6; ++i) {
    window.Animate();
    EXPECT_EQ((HICON)::SendMessage(icon, STM_GETICON, 0, 0), window.m_icons[i % 6]) << i;
  }
  window.Destroy();
}

}  // namespace
