// Start-up and shut-down of the application object.
#include <QMouseEvent>
#include <QTest>

#include "AppTestSupport.h"
#include "CBaseApp.h"
#include "CClipboardSeq.h"
#include "CNameList.h"
#include "CPanel.h"
#include "CPitchStr.h"
#include "AudLibrary.h"
#include "CSingleAudAdvise.h"
#include "CRegKey.h"
#include "CShellHooks.h"
#include "SeqPorts.h"
#include "TarvelinRes.h"
#include "win32/Guid.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Time.h"

using apptest::BoxTexts;
using apptest::ShellTest;

// Starts the program with the real engine, whose result depends on the machine, so the test
// accepts either outcome and checks that each message box can be explained.
TEST_F(ShellTest, RealEngineOpensAndTheStartGoesOn) {
  ASSERT_TRUE(Start());
  ASSERT_NE(Frame(), nullptr);
  EXPECT_TRUE(SeqIsOpen());
  EXPECT_TRUE(Frame()->IsWindowVisible());
  EXPECT_EQ(AudGetProgressAdvise(), GetSingleAudAdvise()) << "long audio operations report to the main window";
  // The real audio engine's result decides the one message there may be.
  std::vector<std::string> boxes = BoxTexts();
  // The open's report comes last, when there is one.
  if (*SeqGetOpenReport()) {
    ASSERT_FALSE(boxes.empty());
    // The box shows the report without its last line end, hence the added newline. Once this box
    // is taken off, only the message for the engine's result can remain.
    EXPECT_EQ(boxes.back() + "\n", SeqGetOpenReport());
    boxes.pop_back();
  }
  ASSERT_LE(boxes.size(), 1u);
  if (!boxes.empty()) {
    EXPECT_EQ(AfxMessageBoxLog()[0].type, (UINT)(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(AfxMessageBoxLog()[0].caption, "Tarvelin Fretmora");
  }
}

// Each result of the engine's open: its message, and whether the start goes on.
TEST_F(ShellTest, EveryOpenResultHasItsMessage) {
  struct Case {
    int status;   // what the stand-in audio library answers, -1: the engine is open already
    int result;
    const char* text;
    bool goesOn;
  };
  const Case cases[] = {
      {0, SEQOPEN_OK, nullptr, true},
      {-1, SEQOPEN_ALREADY_OPEN, "Sequencer engine is already open.", false},
      {9, SEQOPEN_NO_AUDIO_LIBRARY, "Audio extension DLL cannot be found.", true},
      {10, SEQOPEN_BAD_AUDIO_LIBRARY, "Bad audio extension DLL.", true},
      {12, SEQOPEN_AUDIO_NO_MEMORY, "Audio engine is out of memory.", true},
      {11, SEQOPEN_AUDIO_HARDWARE, "Audio hardware failed to initalize.", true},
      {99, SEQOPEN_FAILED, "Unknown error in sequencer DLL.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    SeqSetAudioLibraryName("FmTestAudio");
    apptest::SetFakeAudioStatus(c.status < 0 ? 0 : c.status);
    if (c.status < 0) {
      // For the case marked -1 the test opens the engine itself, with the library answering 0, so
      // that the application's own open finds it already open.
      ASSERT_EQ(SeqOpen("x", 16, FALSE), SEQOPEN_OK);
    }
    AfxClearMessageBoxLog();
    app = std::make_unique<CTarvelinApp>();
    EXPECT_EQ(app->OpenEngine(), c.result);
    std::vector<std::string> expected;
    if (c.text) expected.push_back(c.text);
    // A start that goes on also shows what the open reported (a timer
    // without real-time priority, on a machine that refuses it).
    std::string report = SeqGetOpenReport();
    // Trailing newlines are cut to match the box text: a report of "abc" and a newline is expected
    // as "abc".
    if (!report.empty() && c.goesOn) expected.push_back(report.substr(0, report.find_last_not_of('\n') + 1));
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_EQ(CTarvelinApp::OpenResultContinues(c.result), (BOOL)c.goesOn);
    app->CloseEngine();
    app.reset();
    // Leaves the engine closed whatever the case did; otherwise the next round would get
    // SEQOPEN_ALREADY_OPEN instead of its own result.
    SeqClose();
  }
}

// The filter-graph layer's mapper is created and released; one that cannot
// be created (a class nobody registered) shows its notice, plainly.
TEST_F(ShellTest, DirectShowCheckCreatesTheMapperAndReportsAMissingOne) {
  CTarvelinApp a;
  AfxClearMessageBoxLog();
  EXPECT_TRUE(a.CheckDirectShow());
  EXPECT_TRUE(BoxTexts().empty());
  // Passing an id that no class is registered under makes the creation fail without touching the
  // machine's real set-up.
  const GUID nobody = {0x5eb0c1a2, 0x11d3, 0x4f00, {0x8a, 0x51, 0, 0, 0, 0, 0, 0x19}};
  EXPECT_FALSE(a.CheckDirectShow(&nobody));
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"The audio components could not be started.  Audio plug-ins "
                                                 "may not work, and many other audio functions may be unavailable."});
  EXPECT_EQ(AfxMessageBoxLog()[0].type, (UINT)MB_OK);
}

// Status 99 gives the unknown error, one of the results that do not let the start go on, so Start
// fails with exit code 1 and no frame is made.
TEST_F(ShellTest, FailedOpensStopTheStartUpBeforeAnyWindow) {
  SeqSetAudioLibraryName("FmTestAudio");
  apptest::SetFakeAudioStatus(99);
  EXPECT_FALSE(Start());
  EXPECT_EQ(app->m_nStartExit, 1);
  EXPECT_EQ(Frame(), nullptr);
  EXPECT_FALSE(SeqIsOpen()) << "what the failed open left is closed";
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unknown error in sequencer DLL."});
}

// Whatever the profile names, be it nothing, an absolute path elsewhere, a Windows path or a
// relative one, the driver chosen is the installed one. The last part checks that an entry already
// naming it is accepted as it stands.
TEST_F(ShellTest, OnlyTheInstallsOwnDriverReachesTheEngine) {
  std::string own = CTarvelinApp::InstalledDriverPath();
  const char* const named[] = {"", "/opt/evil/Sonadrive.DLL", "C:\\Tarvelin\\Sonawave.DLL", "/tmp/libSonadrive.so.x",
                               "relative/libSonadrive.so"};
  for (const char* n : named) {
    SCOPED_TRACE(n);
    WritePrivateProfileString("WINTARV", "AudExtDLL", n, "TARVELIN.INI");
    CTarvelinApp a;
    EXPECT_EQ(a.ChooseAudioDriver(), own);
    char buf[MAX_PATH * 2];
    GetPrivateProfileString("WINTARV", "AudExtDLL", "", buf, sizeof buf, "TARVELIN.INI");
    EXPECT_EQ(std::string(buf), own) << "the profile is rewritten";
  }
  WritePrivateProfileString("WINTARV", "AudExtDLL", own.c_str(), "TARVELIN.INI");
  CTarvelinApp a;
  EXPECT_EQ(a.ChooseAudioDriver(), own);
}

TEST_F(ShellTest, OptionsHaveTheirDefaults) {
  CTarvelinApp a;
  a.SetIniFile("TARVELIN.INI", "WINTARV");
  a.LoadOptions();
  EXPECT_FALSE(a.m_bNoCachePatches);
  EXPECT_EQ(a.m_nAutoSaveMinutes, 0);
  EXPECT_EQ(a.m_nAutoSaveChanges, 0);
  EXPECT_TRUE(a.m_bWinEat1stClick);
  EXPECT_TRUE(a.m_bAskSysxAutoSend);
  EXPECT_FALSE(a.m_bAllowUnArmedRecord);
  EXPECT_EQ(a.m_nBaseOctave, 0);
  EXPECT_FALSE(a.m_bRpnMsbLsb);
  EXPECT_TRUE(a.m_bGradientBackgrounds);
  EXPECT_EQ(a.m_nAuditionDuration, 3);
  EXPECT_TRUE(a.m_bDisplayTimeMBT);

  // The options come from two stores: these two from the current user's registry hive, the patch
  // caching from the INI file. Loading again on the same object must replace the defaults read
  // before.
  CRegKey user("", TRUE, REGHIVE_CURRENT_USER);
  user.SetDword("AuditionDuration", 7);
  user.SetDword("WinEat1stClick", 0);
  // The stored value has the opposite sense of the member: CachePatches 0 gives m_bNoCachePatches
  // TRUE.
  WritePrivateProfileString("WINTARV", "CachePatches", "0", "TARVELIN.INI");
  a.LoadOptions();
  EXPECT_EQ(a.m_nAuditionDuration, 7);
  EXPECT_FALSE(a.m_bWinEat1stClick);
  EXPECT_TRUE(a.m_bNoCachePatches);
}

TEST_F(ShellTest, LanguageNamesOutsideTheTableAreEnglish) {
  CTarvelinApp a;
  const std::pair<const char*, int> table[] = {{"English", 0}, {"japanese", 1}, {"GERMAN", 2}, {"French", 3},
                                               {"Spanish", 4}, {"Portuguese", 5}, {"Italian", 6}, {"Klingon", 0},
                                               {"", 0}};
  // The lookup ignores case. An unknown or empty name gives 0, the same code as English, so a
  // caller cannot tell the two apart.
  for (auto& [name, code] : table) EXPECT_EQ(a.LanguageFromName(name), code) << name;
  CRegKey machine("", TRUE, REGHIVE_LOCAL_MACHINE);
  machine.SetString("Language", "Japanese");
  a.ReadLanguage();
  EXPECT_TRUE(a.m_bJapanese);
  EXPECT_EQ(a.m_nCharSet, 128);
  EXPECT_TRUE(a.IsShiftJisCharSet());
  machine.SetString("Language", "Elvish");
  // The object still holds Japanese from the read before, so an unknown name has to set the
  // language back to 0 and not merely leave it alone.
  a.ReadLanguage();
  EXPECT_EQ(a.m_nLanguage, 0);
  EXPECT_FALSE(a.m_bAutoNotice);
}

TEST_F(ShellTest, MainWindowPlacementOfAnotherSizeMaximises) {
  {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.showCmd = SW_SHOWNORMAL;
    // The size checked below follows from this rectangle: 640 - 40 = 600 wide and 470 - 30 = 440
    // high.
    wp.rcNormalPosition = RECT{40, 30, 640, 470};
    CRegKey user("", TRUE, REGHIVE_CURRENT_USER);
    user.SetBinary("Main Window", &wp, sizeof wp);
  }
  ASSERT_TRUE(Start());
  QWidget* top = Frame()->AfxGetWidget();
  EXPECT_FALSE(top->isMaximized());
  EXPECT_EQ(top->geometry().size(), QSize(600, 440));
  Stop();
  // The structure has 44 bytes, so 43 and 45 miss it by one on either side and 88 is twice its
  // size; 0 stands for no stored value. None of these may be taken as a placement, and the window
  // opens maximised instead.
  for (DWORD size : {0u, 43u, 45u, 88u}) {
    SCOPED_TRACE(size);
    std::vector<BYTE> bytes(std::max<DWORD>(size, 1), 0);
    CRegKey user("", TRUE, REGHIVE_CURRENT_USER);
    if (size) {
      user.SetBinary("Main Window", bytes.data(), size);
    } else {
      // An earlier value is still stored at this point, so the case without one has to delete it.
      RegDeleteValue(user.GetHKey(), "Main Window");
    }
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame()->AfxGetWidget()->isMaximized());
    Stop();
  }
}

TEST_F(ShellTest, FirstRunMidiChoiceTakesTheRichestSynthAndAFallback) {
  using C = CTarvelinApp::SynthCandidate;
  struct Case {
    std::vector<C> devices;
    int choice, fallback;
  };
  // Choice and fallback are device indexes, with -1 for none. In the sixth case the 20 at index 0
  // is the choice, the 99 is passed over because its first field is false, and of the remaining 10
  // and 15 the larger becomes the fallback, index 3.
  const Case cases[] = {
      {{}, -1, -1},
      {{{false, 50}, {false, 60}}, -1, -1},
      {{{true, 10}}, 0, -1},
      {{{true, 10}, {true, 30}, {true, 20}}, 1, 2},   // the earlier choice is not demoted
      {{{true, 30}, {true, 30}}, 0, 1},               // the first of equals is the choice
      {{{true, 20}, {false, 99}, {true, 10}, {true, 15}}, 0, 3},
      // No FM synthesiser: the first software synthesiser, without a fallback;
      // an FM synthesiser is still preferred to it.
      {{{false, 0, false}, {false, 0, true}, {false, 0, true}}, 1, -1},
      {{{false, 0, true}, {true, 10}}, 1, -1},
      {{{false, 0, true}, {true, 10}, {true, 5}}, 1, 2},
  };
  for (const Case& c : cases) {
    // No case expects -2, so a fallback that ChooseSynth failed to set would be noticed even where
    // -1 is right.
    int fallback = -2;
    EXPECT_EQ(CTarvelinApp::ChooseSynth(c.devices, &fallback), c.choice);
    EXPECT_EQ(fallback, c.fallback);
  }
}

TEST_F(ShellTest, FirstRunMidiSetUpRunsOnce) {
  ASSERT_TRUE(Start());
  // A missing key would give the default 7, so 0 proves that the start wrote it.
  EXPECT_EQ(GetPrivateProfileInt("Options", "AutoConfigureMidi", 7, SeqGetIniFile()), 0u);
  EXPECT_GE(SeqGetMidiInPortCount(), 1) << "every input device became a port on the first run";
  // A null key name deletes the whole section, so the devices are no longer listed when the set-up
  // is called again, and an unchanged port count shows that the stored 0 stopped it.
  WritePrivateProfileString("MIDI Input Devices", nullptr, nullptr, SeqGetIniFile());
  int before = SeqGetMidiInPortCount();
  app->AutoConfigureMidiDevices();
  EXPECT_EQ(SeqGetMidiInPortCount(), before) << "the second run does nothing";
}

TEST_F(ShellTest, ExitInstanceClosesInOrder) {
  ASSERT_TRUE(Start());
  // Gives the clipboard a song, so that the first shut-down step has something to clear.
  ASSERT_TRUE(g_ClipboardSeq.Create(nullptr));
  app->m_pMainWnd->DestroyWindow();
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  app->ExitInstance();
  // ExitInstance has been called by hand here, so the fixture's flag is cleared to match.
  started = false;
  const std::vector<std::string> order = {"ClearClipboardSong", "CloseEngine",    "FreeScreenColors",
                                          "ClearPanelPalette", "RemoveNotationFont", "ShutdownPlugIns",
                                          "CloseViews",        "FreeEventFilters", "ReleaseInstance"};
  // The whole list is compared, so a step added, dropped or moved in ExitInstance needs the same
  // change here.
  EXPECT_EQ(app->m_exitSteps, order);
  EXPECT_FALSE(SeqIsOpen());
  EXPECT_FALSE(g_ClipboardSeq.HasSeq()) << "the clipboard's song went before the engine closed";
}

TEST_F(ShellTest, TheEngineSpellsPitchesByTheProgramsNamesAndPanelsTakeItsPaletteWhileItRuns) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(SeqGetPitchNameProvider(), &g_pitchStr);
  EXPECT_STRNE(SeqGetPitchName(60, IDiatonicString::esCommon, 0), "60") << "a name, not the key's number";
  EXPECT_EQ(CPanel::GetPalette(), &g_palHalftone);
  app->m_pMainWnd->DestroyWindow();
  app->ExitInstance();
  started = false;
  // The engine and CPanel were given pointers to the program's globals; the shut-down has to
  // withdraw both.
  EXPECT_EQ(SeqGetPitchNameProvider(), nullptr);
  EXPECT_NE(CPanel::GetPalette(), &g_palHalftone);
}

TEST_F(ShellTest, AltF4WhilePlayingIsIgnored) {
  ASSERT_TRUE(Start());
  QWidget* w = Frame()->AfxGetWidget();
  app->m_bPlaying = TRUE;
  QTest::keyClick(w, Qt::Key_F4, Qt::AltModifier);
  // Handles anything the key posted before the frame is looked at; without this the check could
  // pass just because a close was still waiting in the queue.
  AfxPumpMessages();
  ASSERT_NE(Frame(), nullptr) << "the program cannot be closed while playing";
  app->m_bPlaying = FALSE;
  QTest::keyClick(w, Qt::Key_F4, Qt::AltModifier);
  AfxPumpMessages();
  EXPECT_EQ(Frame(), nullptr) << "after Stop, Alt+F4 closes";
}

TEST_F(ShellTest, CtrlKPostsTheKeyboardCommandAndCtrlShiftKDoesNot) {
  ASSERT_TRUE(Start());
  int posted = 0;
  Frame()->OnCommandId(ID_TOOLS_CLAVORA, [&] { ++posted; });
  QWidget* w = Frame()->AfxGetWidget();
  // The queue is emptied before the count is checked, so a command wrongly posted for Ctrl+Shift+K
  // would show up.
  QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
  AfxPumpMessages();
  EXPECT_EQ(posted, 0);
  QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(posted, 0) << "posted, not sent";
  AfxPumpMessages();
  EXPECT_EQ(posted, 1);
}

TEST_F(ShellTest, NowIsSentOnlyWhenItChanges) {
  CShellHooks& hooks = CShellHooks::Get();
  // The hooks are shared by the whole program, and the lambdas set below refer to locals of this
  // test, so the saved copy must be put back before it ends.
  CShellHooks saved = hooks;
  long now = 480;
  std::vector<std::pair<long, bool>> sent;
  hooks.getNow = [&](bool) { return now; };
  hooks.sendNow = [&](long t, bool bars) { sent.push_back({t, bars}); };
  CTarvelinApp a;
  a.OnIdle(0);
  a.OnIdle(0);
  now = 960;
  a.OnIdle(1);
  a.OnIdle(0);
  hooks = saved;
  // Four idle calls give two sends: 480 at the first call, nothing for the repeat, 960 as soon as
  // it changes, even at idle count 1, and nothing for the last.
  std::vector<std::pair<long, bool>> expected{{480, true}, {960, true}};
  EXPECT_EQ(sent, expected);
}

TEST_F(ShellTest, TimersStartIdleWorkAtMostEvery500Ms) {
  CSteppedClock clock;
  SetMonotonicClock(&clock);
  CTarvelinApp a;
  MSG timer{nullptr, WM_TIMER, 1, 0, 0, {}};
  MSG move{nullptr, WM_MOUSEMOVE, 0, 0, 0, {}};
  MSG key{nullptr, WM_KEYDOWN, 'A', 0, 0, {}};
  // The first timer message counts at once and starts the wait: 499 ms later a timer is refused,
  // and one millisecond after that it counts again.
  EXPECT_TRUE(a.IsIdleMessage(&timer));
  clock.AdvanceMs(499);
  EXPECT_FALSE(a.IsIdleMessage(&timer));
  clock.AdvanceMs(1);
  EXPECT_TRUE(a.IsIdleMessage(&timer));
  EXPECT_FALSE(a.IsIdleMessage(&move));
  // No time has passed since the last timer that counted, so a key does not wait for the 500 ms.
  EXPECT_TRUE(a.IsIdleMessage(&key));
  SetMonotonicClock(nullptr);
}

// The same rule in the real loop: a timer every 100 ms of the stepped clock
// starts idle work on every fifth tick only, the mouse moves sent with each
// tick start none, and a click starts it at once.
TEST_F(ShellTest, TheLoopStartsIdleWorkOnlyForIdleMessages) {
  CSteppedClock clock;
  SetMonotonicClock(&clock);
  struct CLoopApp : CTarvelinApp {
    int ticks = 0;
    std::vector<int> restarts;   // the tick count at each idle call with count 0
    BOOL OnIdle(LONG count) override {
      if (count == 0) restarts.push_back(ticks);
      return CTarvelinApp::OnIdle(count);
    }
    // Keeps the application's own shut-down out of this test, which never ran its start-up, and
    // hands back the quit code, so that Run returns the 4 posted below.
    int ExitInstance() override { return m_nExitCode; }
  } a;
  struct CTickWnd : CWnd {
    CLoopApp* app = nullptr;
    CSteppedClock* clock = nullptr;
    void OnTimer(UINT_PTR id) override {
      QWidget* w = AfxGetWidget();
      QPointF at(5, 5);
      QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      // Sent straight to the widget on every tick; if mouse moves started idle work, every tick
      // would appear in restarts.
      QCoreApplication::sendEvent(w, &move);
      if (++app->ticks == 3) {
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
      }
      clock->AdvanceMs(100);
      // Stops before tick 21, which would be the next one to start idle work.
      if (app->ticks == 20) {
        KillTimer(id);
        PostQuitMessage(4);
      }
    }
  } w;
  // Both pointers must be set before the timer starts, because OnTimer uses them at its first
  // tick.
  w.app = &a;
  w.clock = &clock;
  ASSERT_TRUE(w.CreateEx(0, "TickWnd", "t", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
  // Ticks come every 10 ms of real time while the stepped clock moves 100 ms at each, so the 20
  // ticks cover two seconds of its time.
  w.SetTimer(1, 10);
  // Naming CWinApp::Run picks the base class's loop, which still calls the overridden OnIdle and
  // IsIdleMessage of this object.
  EXPECT_EQ(a.CWinApp::Run(), 4);
  // 0 is the idle work before the first message, 1 the first timer and 3 the click. Then come 6,
  // 11 and 16, each five ticks, or 500 ms, after the last timer that counted; the click in between
  // does not restart that wait.
  EXPECT_EQ(a.restarts, (std::vector<int>{0, 1, 3, 6, 11, 16}));
  w.DestroyWindow();
  SetMonotonicClock(nullptr);
}

TEST_F(ShellTest, IdleWorkContinuesWhilePlaying) {
  CTarvelinApp a;
  // FALSE tells the loop that no idle work is left, so it waits for a message. While playing the
  // answer is TRUE even at this late count, which keeps the loop calling and the transport polled.
  EXPECT_FALSE(a.OnIdle(5));
  a.m_bPlaying = TRUE;
  int polls = 0;
  CShellHooks& hooks = CShellHooks::Get();
  auto saved = hooks.transportPoll;
  hooks.transportPoll = [&] { ++polls; };
  EXPECT_TRUE(a.OnIdle(5));
  hooks.transportPoll = saved;
  EXPECT_EQ(polls, 1);
}

TEST_F(ShellTest, FilesOpenThroughTheSongTemplate) {
  ASSERT_TRUE(Start());
  std::string dir = fmtest::MakeTempDir("songs");
  std::string mid = dir + "/tune.mid";
  // A format-0 file of one empty track.
  const unsigned char smf[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                               'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
  // The length is passed explicitly because the data contains zero bytes, at the first of which a
  // plain C string would end.
  ASSERT_TRUE(fmtest::WriteFile(mid, std::string((const char*)smf, sizeof smf)));
  AfxClearMessageBoxLog();
  EXPECT_TRUE(app->OpenDocumentFile(mid.c_str()));
  EXPECT_FALSE(app->OpenDocumentFile((dir + "/absent.wrk").c_str()));
  EXPECT_FALSE(AfxMessageBoxLog().empty()) << "a file that does not open is reported";
  // Closing the frame closes the songs with it.
  Frame()->SendMessage(WM_CLOSE);
  EXPECT_EQ(Frame(), nullptr);
}
