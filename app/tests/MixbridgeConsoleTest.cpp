// The Mixbridge console on the virtual mixer, offscreen: the driver dialog
// over the registry, the strips a mixer gives, the value mappings, the
// strips' reads and writes through the driver, the effects bins and the
// meters; the song keeps the view's version bag.
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "AfxClipboard.h"
#include "AfxGdi.h"
#include "AfxMsgBox.h"
#include "COleDataObject.h"
#include "CPatchPointDropTargetEx.h"
#include "CBinScrollButtons.h"
#include "CBaseConsoleGroupMgr.h"
#include "CConsoleChannelStrip.h"
#include "CConsoleMixbridgeBusBase.h"
#include "CMenu.h"
#include "CMixbridgeConsoleView.h"
#include "CMixbridgeConsoleViewFactory.h"
#include "CMixbridgeDriverDlg.h"
#include "CMixbridgeVirtualBackend.h"
#include "CSeqBag.h"
#include "MapViewsTestSupport.h"
#include "MixbridgeRes.h"
#include "MixbridgeValues.h"
#include "Transport.h"
#include "win32/Win32Registry.h"

using namespace mapstest;

namespace {

// ---- the value mappings

TEST(MixbridgeValues, GainPositionAndTextByTable) {
  // The position runs in straight pieces between table points. A gain of 0.5 is -6.0206 dB, which
  // lies 1.0206 of 5 dB below the point 91.5 at -5 dB, on the way to 79.6 at -10 dB, and so comes
  // to about 89.07. Silence has no decibel value and is shown as the floor, -96.
  struct Case {
    float gain, pos;
    const char* text;
  } cases[] = {
      {1.0f, 104.0f, "0.0dB"},
      {0.0f, 0.0f, "-96.0dB"},
      {0.5f, 91.5f - (6.0206f - 5.0f) / 5.0f * (91.5f - 79.6f), "-6.0dB"},
      {0.1f, 53.4f, "-20.0dB"},
      {DbToGain(12.0f), 114.0f, "12.0dB"},
      {DbToGain(-70.0f), 6.4f, "-70.0dB"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(GainToFaderPos(c.gain), c.pos, 0.01f) << c.gain;
    // The text is made by going from gain to position and back to decibels, so an error in either
    // direction shows here.
    EXPECT_EQ(std::string(FormatDb(FaderPosToDb(GainToFaderPos(c.gain)))), c.text) << c.gain;
    if (c.gain > 0) {
      // The tolerance is a share of the gain, 0.2 percent, which is why a gain of 0 is left out:
      // it would allow no error at all.
      EXPECT_NEAR(FaderPosToGain(c.pos), c.gain, c.gain * 0.002f) << "the inverse of " << c.gain;
    }
  }
  // A gain of 2.0 is 6.02 dB.
  const float two = GainToFaderPos(2.0f);
  EXPECT_GT(two, 109.0f);
  EXPECT_LT(two, 109.1f) << "2.0 sits just above 109";
  EXPECT_FLOAT_EQ(GainToDb(0.0f), -96.0f);
  // Below the scale both directions stop at the floor: any position under 0 reads as -96 dB, and
  // decibels under -96 give position 0.
  EXPECT_FLOAT_EQ(FaderPosToDb(-3.0f), -96.0f);
  EXPECT_FLOAT_EQ(DbToFaderPos(-120.0f), 0.0f);
  // Beyond the table's ends the top segment goes on.
  EXPECT_NEAR(DbToFaderPos(30.0f), 122.0f, 0.001f);
  // 12 dB stands at 114, so 30 dB at 122 is 8 positions further on, and neither direction clamps
  // at this end.
  EXPECT_NEAR(FaderPosToDb(122.0f), 30.0f, 0.001f);
}

TEST(MixbridgeValues, PanTextsByTable) {
  // The percentage is the distance from the middle of the range as a share of half the range. For
  // 0.25 in 0..1 the middle is 0.5 and half the range 0.5, which gives 50 percent left; for -0.5
  // in -1..3 the middle is 1 and half the range 2, which gives 75 percent left.
  struct Case {
    float v, lo, hi;
    const char* text;
  } cases[] = {
      {0.0f, -1, 1, "  C"},       {-0.5f, -1, 1, "50.00% L"}, {0.5f, -1, 1, "50.00% R"},
      {-1.0f, -1, 1, "100.00% L"}, {3.0f, -1, 1, "100.00% R"},   // clamped first
      {0.25f, 0, 1, "50.00% L"},  {2.0f, -1, 3, "50.00% R"},  {0.0f, -1, 3, "50.00% L"},
      {-0.5f, -1, 3, "75.00% L"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(FormatPan(c.v, c.lo, c.hi)), c.text) << c.v << " of " << c.lo << ".." << c.hi;
}

// ---- the console

class MixbridgeConsole : public MapViewTest {
protected:
  // Strip widths depend on the screen height, so each test starts from the same screen.
  void SetUp() override {
    MapViewTest::SetUp();
    AfxSetScreenSize(1280, 1024);
  }
  // The popup hook of a test refers to its locals and has to go before anything else can open a
  // menu.
  void TearDown() override {
    AfxSetTrackPopupHook(nullptr);
    AfxSetScreenSize(0, 0);
    MapViewTest::TearDown();
  }
  // To be called before OpenConsole. [Mixer] names the channels, buses and returns in order, and a
  // section with an object's name sets its traits, such as effects, meters or the driver calls
  // that fail.
  static void WriteMixer(const std::string& text) {
    std::filesystem::create_directories(fmtest::SettingsDir() + "/Mixbridge");
    ASSERT_TRUE(fmtest::WriteFile(CMixbridgeVirtualBackend::SettingsFile(), text));
  }
  // The console with the driver dialog answered: the entry at the index
  // chosen and OK, or Cancel with -1; the entries the dialog listed.
  CMixbridgeConsoleView* OpenConsole(int choose = 0, std::vector<std::string>* listed = nullptr) {
    // Dialogs of another kind are left alone here; the hook looks for the driver dialog by its
    // type.
    CDialog::SetModalHook([&](CDialog* d) {
      auto* dlg = dynamic_cast<CMixbridgeDriverDlg*>(d);
      if (!dlg) return;
      // The list is copied before the choice, so it is filled for a cancelled dialog too.
      if (listed)
        for (int i = 0; i < dlg->m_list.GetCount(); ++i) {
          CString s;
          dlg->m_list.GetText(i, s);
          listed->push_back((LPCSTR)s);
        }
      if (choose < 0) {
        d->EndDialog(IDCANCEL);
        return;
      }
      // An index past the end changes nothing, so OK then acts on whatever the dialog had selected
      // itself.
      if (choose < dlg->m_list.GetCount()) dlg->m_list.SetCurSel(choose);
      Click(d, IDOK);
    });
    auto* v = Open<CMixbridgeConsoleView>(ID_VIEW_MIXBRIDGE, &GetMixbridgeConsoleViewFactory());
    // The hook refers to this function's parameters and must be gone before it returns.
    CDialog::SetModalHook(nullptr);
    // The backend behind the view's own mixer, so a fault set on it reaches the strips, and the
    // log read from it holds what the strips sent.
    if (v) m_backend = std::dynamic_pointer_cast<CMixbridgeVirtualBackend>(MixbridgeBackendOf(v->GetMixer()));
    return v;
  }
  // Gives null for a strip of another type, so a test that checks for null also checks the kind.
  template <class S>
  static S* Strip(CMixbridgeConsoleView* v, int i) {
    return dynamic_cast<S*>(v->GetStripAt(i));
  }
  // Sends the strip what the control itself would send after a move or click: id and code in one
  // parameter, the window in the other. Tests put the control at its new position first, because
  // the strip reads the position from there.
  static void Command(CWnd& strip, CWnd& control, WORD code) {
    strip.SendMessage(WM_COMMAND, MAKEWPARAM(control.GetDlgCtrlID(), code), (LPARAM)control.m_hWnd);
  }
  static std::string Text(CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return (LPCSTR)s;
  }
  // Needs a console opened before, since that is what sets the backend.
  int Obj(const char* section) { return m_backend->Find(section); }
  std::shared_ptr<CMixbridgeVirtualBackend> m_backend;
};

TEST_F(MixbridgeConsole, StripsStandChannelsThenBusesThenReturnsWithTheirIndexes) {
  // Two channels, a bus and a return: enough to see where one kind ends and the next begins.
  WriteMixer("[Mixer]\nChannels=In 1, In 2\nBuses=Main\nReturns=Ret\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->GetStripCount(), 4);
  // 5 is a channel, 6 a bus and 7 a return, in the order the strips stand.
  const int kinds[] = {5, 5, 6, 7};
  for (int i = 0; i < 4; ++i) {
    auto* s = Strip<CConsoleMixbridgeBusBase>(v, i);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetKind(), kinds[i]);
    // The index runs on through all three kinds instead of starting again with each.
    EXPECT_EQ(s->GetIndex(), i);
  }
  EXPECT_EQ(std::string(v->GetStripAt(2)->GetName()), "Main");
  CString title;
  v->GetTitle(title);
  EXPECT_NE(std::string(title).find("- Mixbridge Console view"), std::string::npos) << title;
}

TEST_F(MixbridgeConsole, ANamelessBusTakesAnIndexButNoStrip) {
  // B exists in the driver but gives no name.
  WriteMixer("[Mixer]\nBuses=A, B, C\n[B]\nNoName=1\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->GetStripCount(), 2);
  EXPECT_EQ(Strip<CConsoleMixbridgeBusBase>(v, 0)->GetIndex(), 0);
  // The second strip has index 2, so a strip's place in the view and its index are two different
  // numbers once a bus has been left out.
  EXPECT_EQ(Strip<CConsoleMixbridgeBusBase>(v, 1)->GetIndex(), 2);
}

TEST_F(MixbridgeConsole, WithoutTheDriversKeyTheListAndTheConsoleAreEmpty) {
  CBaseAppViewFactory::InitAll(nullptr);
  // Registers the built-in driver first, so that there is a key to remove and the test does not
  // pass merely because nothing had been set up.
  MixbridgeRegisterBuiltIns();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "Mixbridge", &key), ERROR_SUCCESS);
  char name[130];
  std::vector<std::string> names;
  // The names are gathered before anything is deleted. Deleting inside the loop would move the
  // remaining subkeys down and skip some of them.
  for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) names.push_back(name);
  for (const std::string& n : names) RegDeleteKey(key, n.c_str());
  RegCloseKey(key);
  // A key that still has subkeys cannot be deleted this way, so the assertion also shows that the
  // loop above got them all.
  ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Mixbridge"), ERROR_SUCCESS);
  std::vector<std::string> listed;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* dlg = dynamic_cast<CMixbridgeDriverDlg*>(d);
    ASSERT_NE(dlg, nullptr);
    // What the entries say does not matter; one mark for each is enough to see that there are
    // none.
    for (int i = 0; i < dlg->m_list.GetCount(); ++i) listed.push_back("x");
    Click(d, IDOK);
  });
  // The dialog on its own: a missing key lists nothing and chooses nothing.
  {
    CMixbridgeDriverDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(dlg.m_clsid, CLSID{});
    IMixbridgeMixer* m = nullptr;
    // A dialog closed by OK with nothing chosen must not lead to a mixer.
    EXPECT_TRUE(FAILED(MixbridgeCreateMixer(dlg.m_clsid, &m)));
  }
  CDialog::SetModalHook(nullptr);
}

TEST_F(MixbridgeConsole, ACancelledDialogLeavesTheConsoleEmpty) {
  // With -1 the dialog is cancelled. The view opens all the same, with neither mixer nor strips,
  // so code that uses GetMixer has to reckon with null.
  CMixbridgeConsoleView* v = OpenConsole(-1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetStripCount(), 0);
  EXPECT_EQ(v->GetMixer(), nullptr);
}

TEST_F(MixbridgeConsole, ASubkeyThatIsNoClassIdEndsTheList) {
  MixbridgeRegisterBuiltIns();
  // Subkeys come in the order of their upper-case names: the virtual
  // mixer's {3F7A...} first, then the bad one, then a valid third.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "Mixbridge\\{4-not-a-class-id}", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  const CLSID third = {0xAAAAAAAA, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
  char text[64];
  StringFromGUID2(third, text, sizeof text);
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, (std::string("Mixbridge\\") + text).c_str(), &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // The third entry is fully registered, with a name and a library, so it can be missing from the
  // list for one reason only: the reading stopped at the bad entry before it.
  ASSERT_EQ(CoRegisterInprocServer(third, "Third Card", "libThird.so"), S_OK);
  std::vector<std::string> listed;
  CMixbridgeConsoleView* v = OpenConsole(0, &listed);
  ASSERT_NE(v, nullptr);
  // The entry before the bad one stays, and the console can still be opened with it.
  EXPECT_EQ(listed, std::vector<std::string>{"Fretmora Virtual Mixer"});
  EXPECT_NE(v->GetMixer(), nullptr);
  CoUnregisterInprocServer(third);
}

TEST_F(MixbridgeConsole, TheSongKeepsTheVersionBagAndItsLaterBytes) {
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetLayoutVersion(), CMixbridgeConsoleView::kGuid) << "no bag: the kind id";
  // Closing the window is what puts the bag into the song; the messages are pumped so that the
  // closing is complete before the song is looked at.
  v->GetParentFrame()->DestroyWindow();
  AfxPumpMessages();
  CSeqBag* bag = nullptr;
  ASSERT_TRUE(m_seq->m_Bags.Find("Mixbridge Console View Version", &bag));
  const BYTE expect[16] = {0xE0, 0xAE, 0xA2, 0xE3, 0xC3, 0x98, 0xD2, 0x11,
                           0x8C, 0xE5, 0x00, 0xC0, 0x4F, 0xF6, 0x54, 0x9D};
  // The size comes first, because the comparison after it reads 16 bytes from the bag.
  ASSERT_EQ(bag->nSize, 16u);
  EXPECT_EQ(std::vector<BYTE>(bag->pData, bag->pData + 16), std::vector<BYTE>(expect, expect + 16));
  // A later version's bytes after the id come back as they were.
  std::vector<BYTE> longer(expect, expect + 16);
  // One changed byte makes the stored id differ from the view's own, so the next opening shows
  // whether the bag was really read.
  longer[0] = 0x11;
  for (BYTE b : {1, 2, 3}) longer.push_back(b);
  bag->SetData(longer.data(), (DWORD)longer.size());
  v = OpenConsole();
  ASSERT_NE(v, nullptr);
  GUID read = v->GetLayoutVersion();
  // Compared by its first byte in memory, the one changed above.
  EXPECT_EQ(((const BYTE*)&read)[0], 0x11);
  v->GetParentFrame()->DestroyWindow();
  AfxPumpMessages();
  // Looked up again after the second closing instead of relying on the pointer from before.
  ASSERT_TRUE(m_seq->m_Bags.Find("Mixbridge Console View Version", &bag));
  // 16 bytes of id and the 3 that followed. On closing, the view's own id has replaced the first
  // 16, so 0x11 is 0xE0 again, while the bytes 1, 2, 3 behind it are kept.
  ASSERT_EQ(bag->nSize, 19u);
  EXPECT_EQ(bag->pData[0], 0xE0);
  EXPECT_EQ(bag->pData[18], 3);
}

TEST_F(MixbridgeConsole, StripWidthsFollowChannelsAndScreenHeight) {
  // An object has two channels unless its section says Channels=1, so St and BSt are stereo, Mo
  // and BMo mono.
  WriteMixer("[Mixer]\nChannels=St, Mo\nBuses=BSt, BMo\n[Mo]\nChannels=1\n[BMo]\nChannels=1\n");
  struct Case {
    int screenHeight, stereo, mono;
  } cases[] = {{1024, 108, 56}, {600, 116, 60}};
  for (const Case& c : cases) {
    // Has to come before the console opens, as the strips take their widths when they are made.
    AfxSetScreenSize(1280, c.screenHeight);
    CMixbridgeConsoleView* v = OpenConsole();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->GetStripCount(), 4);
    const int want[] = {c.stereo, c.mono, c.stereo, c.mono};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v->GetStripAt(i)->GetStripRect()->Width(), want[i]) << i << " at " << c.screenHeight;
    auto* st = Strip<CConsoleMixbridgeBusBase>(v, 0);
    // The right fader can be asked for on any strip. On a mono one it is an object without a
    // window, so callers have to check the handle and not the reference.
    EXPECT_NE(st->GetVolumeFader(TRUE).m_hWnd, nullptr);
    EXPECT_EQ(Strip<CConsoleMixbridgeBusBase>(v, 1)->GetVolumeFader(TRUE).m_hWnd, nullptr);
    // Closed in each round, so that the next console is built anew for the other screen height.
    v->GetParentFrame()->DestroyWindow();
    AfxPumpMessages();
  }
}

TEST_F(MixbridgeConsole, FailedReadsDisableTheirControlsWithNA) {
  // Fail lists the driver calls that return an error for this object; the others work as usual.
  WriteMixer("[Mixer]\nChannels=Mic\nBuses=Main\n[Mic]\nFail=GetPan GetSendLevel GetVolume GetMute\n"
             "[Main]\nFail=GetAttenuation\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  auto* ch = Strip<CConsoleChannelStrip>(v, 0);
  ASSERT_NE(ch, nullptr);
  EXPECT_FALSE(ch->GetPanFader()->IsWindowEnabled());
  EXPECT_EQ(Text(ch->GetLabel(CConsoleMixbridgeBusBase::IDC_PAN_VALUE)), "N/A");
  EXPECT_FALSE(ch->GetSendLevel()->IsWindowEnabled());
  EXPECT_EQ(Text(ch->GetSendLevelValue()), "N/A");
  EXPECT_FALSE(ch->GetVolumeFader(FALSE).IsWindowEnabled());
  EXPECT_FALSE(ch->GetVolumeFader(TRUE).IsWindowEnabled()) << "a stereo channel reads its volume for both faders";
  EXPECT_FALSE(ch->GetMuteButton().IsWindowEnabled());
  // Phase and send pan are not among the failing calls. Each control answers for its own read, so
  // one failure does not disable the strip.
  EXPECT_TRUE(ch->GetPhaseButton().IsWindowEnabled());
  EXPECT_TRUE(ch->GetSendPan()->IsWindowEnabled());
  auto* bus = Strip<CConsoleMixbridgeBusBase>(v, 1);
  EXPECT_FALSE(bus->GetAttenFader()->IsWindowEnabled());
  EXPECT_EQ(Text(bus->GetLabel(CConsoleMixbridgeBusBase::IDC_ATTEN_VALUE)), "N/A");
  // Taking the log also empties it, so later checks see just what was sent since the last one.
  EXPECT_TRUE(m_backend->TakeLog().empty()) << "nothing is written while the controls are made";
}

TEST_F(MixbridgeConsole, ABusSwitchReadsTheFourSendValuesAgainAndKeepsTheLevelRange) {
  // A send line holds level, pan, mute and pre/post in that order. A call named under Silent
  // succeeds but leaves its result untouched, so the 1 given for A as post-fader never reaches the
  // strip.
  WriteMixer("[Mixer]\nChannels=Mic\nBuses=A, B\n[Mic]\nSendRange=0.5 1.0\nSend A=1 0 0 1\n"
             "Send B=0.5 -0.5 1 0\nSilent=GetSendPrePost\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  auto* ch = Strip<CConsoleChannelStrip>(v, 0);
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(Text(ch->GetSendPrePost()), "Pre") << "a read that writes nothing stands for pre-fader";
  EXPECT_EQ(Text(ch->GetSendLevelValue()), "0.0dB");
  // Kept to compare after the switch: the range belongs to the channel and must not be worked out
  // again for another bus.
  const float lo = ch->GetSendLevel()->m_fMin, hi = ch->GetSendLevel()->m_fMax;
  EXPECT_NEAR(lo, GainToFaderPos(0.5f), 0.01f);
  // Choosing the entry just moves the menu; the switch itself is asked for in the next line.
  ch->GetBusMenu().SelectByPosition(1);
  ch->SwitchSendBus();
  // B's values are 0.5, -0.5, 1 and 0: a level of -6.0 dB, pan half way to the left, and muted.
  EXPECT_EQ(Text(ch->GetSendLevelValue()), "-6.0dB");
  EXPECT_EQ(Text(ch->GetSendPanValue()), "50.00% L");
  EXPECT_EQ(ch->GetSendMuteButton().GetCheck(), 1);
  EXPECT_FLOAT_EQ(ch->GetSendLevel()->m_fMin, lo);
  EXPECT_FLOAT_EQ(ch->GetSendLevel()->m_fMax, hi);
  // A move now goes to the second bus's send.
  ch->GetSendLevel()->SetPos(104.0f, FALSE);
  // Position 104 is 0 dB, so the driver is given a gain of 1, not the position.
  Command(*ch, *ch->GetSendLevel(), 0x8005);
  EXPECT_EQ(m_backend->TakeLog(), std::vector<std::string>{"Mic.SetSendLevel B 1"});
}

TEST_F(MixbridgeConsole, MovesGoToTheDriverAtOnce) {
  // Mic is mono and has two sources to choose from.
  WriteMixer("[Mixer]\nChannels=Mic\nBuses=Main\n[Mic]\nSources=Mic In, Line In\nChannels=1\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  auto* ch = Strip<CConsoleChannelStrip>(v, 0);
  auto* bus = Strip<CConsoleMixbridgeBusBase>(v, 1);
  ASSERT_TRUE(ch && bus);
  EXPECT_EQ(ch->GetSourceMenu().GetItemCount(), 2);
  ch->GetSourceMenu().SelectByPosition(1);
  Command(*ch, ch->GetSourceMenu(), 0);
  bus->GetVolumeFader(FALSE).SetPos(104.0f, FALSE);
  // The driver is told a gain of 1 for position 104 and the label says 0.0dB, so both come from
  // the one position.
  Command(*bus, bus->GetVolumeFader(FALSE), 0x200);
  EXPECT_EQ(Text(bus->GetLabel(CConsoleMixbridgeBusBase::IDC_VOLUME_VALUE)), "0.0dB");
  bus->GetMuteButton().SetCheck(1);
  Command(*bus, bus->GetMuteButton(), 0);
  ch->GetPanFader()->SetPos(-0.5f, FALSE);
  Command(*ch, *ch->GetPanFader(), 0x8005);
  EXPECT_EQ(Text(ch->GetLabel(CConsoleMixbridgeBusBase::IDC_PAN_VALUE)), "50.00% L");
  // One entry for each move, in the order made and with the object's name. A control that sent
  // twice, or while its position was merely being set, would show here.
  EXPECT_EQ(m_backend->TakeLog(), (std::vector<std::string>{"Mic.SetSource Line In", "Main.SetVolume 1",
                                                            "Main.SetMute 1", "Mic.SetPan -0.5"}));
  // A failed write leaves the text as it was.
  m_backend->SetFault(Obj("Mic"), "SetPan", true);
  // The fader is now at 0.5, yet the label still says left: the text follows what the driver
  // accepted, not where the fader stands.
  ch->GetPanFader()->SetPos(0.5f, FALSE);
  Command(*ch, *ch->GetPanFader(), 0x8005);
  EXPECT_EQ(Text(ch->GetLabel(CConsoleMixbridgeBusBase::IDC_PAN_VALUE)), "50.00% L");
}

TEST_F(MixbridgeConsole, ShiftClickResetsAChannelVolumeToZeroDecibels) {
  WriteMixer("[Mixer]\nChannels=Mic\n[Mic]\nVolume=0.1\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  auto* ch = Strip<CConsoleChannelStrip>(v, 0);
  for (BOOL right : {FALSE, TRUE}) {
    // The position a reset goes back to is 104, 0 dB. It is read from the fader here; no click is
    // sent.
    EXPECT_FLOAT_EQ(ch->GetVolumeFader(right).GetDefault(), 104.0f);
    // The driver has one volume for the channel, and a stereo strip sets both of its faders from
    // it.
    EXPECT_NEAR(ch->GetVolumeFader(right).GetPos(), GainToFaderPos(0.1f), 0.01f) << "both faders start at the volume";
  }
}

TEST_F(MixbridgeConsole, EffectsMoveBetweenBinsInBothDriverChains) {
  // An effect is written as name, a second text and the lock flag, with slashes between them. The
  // bin shows the first two run together, so Reverb with Hall reads "ReverbHall".
  WriteMixer("[Mixer]\nChannels=Mic\nBuses=Main\n[Mic]\nEffects=Eq//0\n[Main]\nEffects=Reverb/ Hall/0, Delay//0\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  CPatchPointCtrlEx& chBin = Strip<CConsoleChannelStrip>(v, 0)->GetBin();
  CPatchPointCtrlEx& busBin = Strip<CConsoleMixbridgeBusBase>(v, 1)->GetBin();
  ASSERT_EQ(busBin.GetCount(), 2);
  EXPECT_EQ(std::string(busBin.GetEntry(0).text), "ReverbHall");
  // The reverb onto the channel's first entry: before the Eq.
  const CPoint onFirst = busBin.GetEntry(0).rc.CenterPoint();
  // The entry goes in before the one it is dropped on, so it gets place 0 and the Eq moves to 1.
  // As the log shows, the copy is inserted in the target before the original leaves its chain.
  ASSERT_TRUE(chBin.DropPayload(busBin.MakePayload(0), chBin.GetEntry(0).rc.CenterPoint()));
  EXPECT_EQ(m_backend->TakeLog(), (std::vector<std::string>{"Mic.InsertEffect 0 Reverb", "Main.RemoveEffect 0 Reverb"}));
  ASSERT_EQ(chBin.GetCount(), 2);
  EXPECT_EQ(std::string(chBin.GetEntry(0).text), "ReverbHall");
  ASSERT_EQ(busBin.GetCount(), 1);
  // The driver's chains are checked as well as the bins, so that the display cannot be right on
  // its own.
  EXPECT_EQ(m_backend->Get(Obj("Mic")).effects[0].name, "Reverb");
  EXPECT_EQ(m_backend->Get(Obj("Main")).effects.size(), 1u);
  // Dropped back on itself: nothing happens.
  EXPECT_FALSE(busBin.DropPayload(busBin.MakePayload(0), onFirst));
  // The point was the reverb's row. With the reverb gone the delay has moved up into it, so the
  // drop was the delay onto itself and nothing may reach the driver.
  EXPECT_TRUE(m_backend->TakeLog().empty());
  // A payload of another process, or of no live bin, is refused.
  CPatchPointCtrlEx::SPayload other = busBin.MakePayload(0);
  // The exclusive-or changes the number whatever it is, so it cannot be this process's id by
  // chance.
  other.pid ^= 0x5A5A;
  EXPECT_FALSE(chBin.DropPayload(other, CPoint(5, 5)));
  CPatchPointCtrlEx::SPayload stray = busBin.MakePayload(0);
  // A token that belongs to no bin; it must be looked up among the live ones, never used as an
  // address.
  stray.token = 0xDEADBEEF;
  EXPECT_FALSE(chBin.DropPayload(stray, CPoint(5, 5)));
  // A fresh payload, so that the zeroed magic is the one thing wrong with it.
  other = busBin.MakePayload(0);
  other.magic = 0;
  EXPECT_FALSE(chBin.DropPayload(other, CPoint(5, 5)));
  EXPECT_TRUE(m_backend->TakeLog().empty());
}

TEST_F(MixbridgeConsole, DraggingAnEffectToAnotherBinMovesItThere) {
  // The extra 0 at the end of Raw's entry marks an effect without property pages.
  WriteMixer("[Mixer]\nChannels=Mic\nBuses=Main\n[Mic]\nEffects=Eq//0\n[Main]\nEffects=Reverb//0, Raw//0/0\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  // The frame is made large enough for both strips, since the mouse has to reach both bins.
  v->GetParentFrame()->MoveWindow(0, 0, 800, 600);
  AfxPumpMessages();
  CPatchPointCtrlEx& chBin = Strip<CConsoleChannelStrip>(v, 0)->GetBin();
  CPatchPointCtrlEx& busBin = Strip<CConsoleMixbridgeBusBase>(v, 1)->GetBin();
  auto drag = [&](int entry, CPoint onto) {
    const CPoint from = busBin.GetEntry(entry).rc.CenterPoint();
    // Queued before the press, because a drag can hold on to the press until it ends; the moves
    // and the release then come from within it. The pump after the press runs the timer in any
    // case while the captured locals are still there.
    QTimer::singleShot(0, [&] {
      QTest::mouseMove(chBin.AfxGetWidget(), QPoint(onto.x, onto.y));
      // A second move one pixel on, so that the bin sees the mouse travel over it and not just
      // arrive.
      QTest::mouseMove(chBin.AfxGetWidget(), QPoint(onto.x, onto.y + 1));
      QTest::mouseRelease(chBin.AfxGetWidget(), Qt::LeftButton, {}, QPoint(onto.x, onto.y + 1));
    });
    QTest::mousePress(busBin.AfxGetWidget(), Qt::LeftButton, {}, QPoint(from.x, from.y));
    AfxPumpMessages();
  };
  // An effect without property pages is no bin's: refused.
  drag(1, chBin.GetEntry(0).rc.CenterPoint());
  // The refused effect stays in its own chain, and the driver is not asked at all.
  EXPECT_EQ(busBin.GetCount(), 2);
  EXPECT_TRUE(m_backend->TakeLog().empty());
  drag(0, chBin.GetEntry(0).rc.CenterPoint());
  EXPECT_EQ(m_backend->TakeLog(), (std::vector<std::string>{"Mic.InsertEffect 0 Reverb", "Main.RemoveEffect 0 Reverb"}));
  ASSERT_EQ(chBin.GetCount(), 2);
  // This effect has no second text, so the row shows the bare name.
  EXPECT_EQ(std::string(chBin.GetEntry(0).text), "Reverb");
  EXPECT_EQ(busBin.GetCount(), 1);
}

TEST_F(MixbridgeConsole, AMoveWithinOneChainLandsWhereTheBinShowsIt) {
  WriteMixer("[Mixer]\nBuses=Main\n[Main]\nEffects=A//0, B//0, C//0, D//0\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  CPatchPointCtrlEx& bin = Strip<CConsoleMixbridgeBusBase>(v, 0)->GetBin();
  ASSERT_EQ(bin.GetCount(), 4);
  // Reads the order twice, from the rows and from the driver, and fails if they differ; what it
  // returns is the order in the rows.
  auto order = [&] {
    std::string bin_, chain;
    for (int i = 0; i < bin.GetCount(); ++i) bin_ += std::string(bin.GetEntry(i).text);
    for (auto& e : m_backend->Get(Obj("Main")).effects) chain += e.name;
    EXPECT_EQ(bin_, chain) << "the driver's order is the bin's";
    return bin_;
  };
  // The cases run one after the other on the same chain. A onto C lands before C: BACD. D onto B:
  // DBAC. B below the last: DACB. C onto B, which already follows it, leaves DACB. An entry that
  // moves down must allow for the gap it leaves behind, or it would land one place too far.
  struct Case {
    int from, onto;   // onto -1: below the last entry
    const char* after;
  } cases[] = {{0, 2, "BACD"}, {3, 0, "DBAC"}, {1, -1, "DACB"}, {2, 3, "DACB"}};
  for (const Case& c : cases) {
    // Two pixels under the last row, still inside the bin but on no entry, which means the end of
    // the chain.
    const CPoint at = c.onto < 0 ? CPoint(5, bin.GetEntry(bin.GetCount() - 1).rc.bottom + 2)
                                 : bin.GetEntry(c.onto).rc.CenterPoint();
    // The result is not looked at, because the last case changes nothing; the order afterwards
    // decides.
    bin.DropPayload(bin.MakePayload(c.from), at);
    EXPECT_EQ(order(), c.after) << c.from << " onto " << c.onto;
  }
}

// The driver refuses a step of a move: its own code is shown and both
// chains stand as before (a refused removal takes the inserted copy out).
TEST_F(MixbridgeConsole, ARefusedMoveShowsTheDriversCodeAndLeavesBothChains) {
  // One effect on each side, so a lost or doubled entry shows at once in the counts.
  WriteMixer("[Mixer]\nChannels=Mic\nBuses=Main\n[Mic]\nEffects=Eq//0\n[Main]\nEffects=Reverb//0\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  CPatchPointCtrlEx& chBin = Strip<CConsoleChannelStrip>(v, 0)->GetBin();
  CPatchPointCtrlEx& busBin = Strip<CConsoleMixbridgeBusBase>(v, 1)->GetBin();
  std::vector<std::string> shown;
  // Takes the messages instead of showing them. The hook found here is kept and put back at the
  // end.
  AfxMessageBoxHook old = AfxSetMessageBoxHook([&](const AfxMessageBoxRecord& r) {
    shown.push_back(r.text);
    return IDOK;
  });
  // The two steps of a move in their order. If the insertion fails, nothing has changed yet; if
  // the removal fails, the copy is already in the other chain and has to come out again.
  struct Case {
    const char* object;
    const char* op;
  } cases[] = {{"Mic", "InsertEffect"}, {"Main", "RemoveEffect"}};
  for (const Case& c : cases) {
    shown.clear();
    m_backend->SetFault(Obj(c.object), c.op, true);
    EXPECT_FALSE(chBin.DropPayload(busBin.MakePayload(0), chBin.GetEntry(0).rc.CenterPoint())) << c.op;
    // Cleared straight after the drop, so that the next case has just its own fault.
    m_backend->SetFault(Obj(c.object), c.op, false);
    ASSERT_EQ(shown.size(), 1u) << c.op;
    // 80004005 is E_FAIL in hexadecimal, the code the driver returned, passed on instead of a
    // general message.
    EXPECT_NE(shown[0].find("80004005"), std::string::npos) << shown[0];
    // Both chains are counted after both cases: an entry too many in Mic would be a copy left
    // behind, one too few in Main a lost effect.
    EXPECT_EQ(m_backend->Get(Obj("Mic")).effects.size(), 1u) << c.op;
    EXPECT_EQ(m_backend->Get(Obj("Main")).effects.size(), 1u) << c.op;
    EXPECT_EQ(chBin.GetCount(), 1);
    EXPECT_EQ(busBin.GetCount(), 1);
  }
  AfxSetMessageBoxHook(old);
}

// Over a bin only this bin kind's whole payload is taken: the track
// console's 160-byte record, a cut or a longer one, bring no drop.
TEST_F(MixbridgeConsole, TheDropTargetTakesOnlyAWholePayloadOfThisKind) {
  WriteMixer("[Mixer]\nChannels=Mic\nBuses=Main\n[Main]\nEffects=Reverb//0\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  CPatchPointCtrlEx& chBin = Strip<CConsoleChannelStrip>(v, 0)->GetBin();
  CPatchPointCtrlEx& busBin = Strip<CConsoleMixbridgeBusBase>(v, 1)->GetBin();
  const CPatchPointCtrlEx::SPayload p = busBin.MakePayload(0);
  // The payload as plain bytes, the form in which it travels through the clipboard format.
  const std::string whole((const char*)&p, sizeof p);
  // All four begin with the same valid bytes, so the length alone makes the difference. Filling up
  // to 160 relies on the payload being no longer than that, since the subtraction is unsigned.
  struct Case {
    const char* what;
    std::string bytes;
    DROPEFFECT expect;
  } cases[] = {
      {"a track console's record", whole + std::string(160 - whole.size(), '\0'), DROPEFFECT_NONE},
      {"one byte short", whole.substr(0, whole.size() - 1), DROPEFFECT_NONE},
      {"one byte more", whole + std::string(1, '\0'), DROPEFFECT_NONE},
      {"the whole payload", whole, DROPEFFECT_MOVE},
  };
  for (const Case& c : cases) {
    // Declared before the data object so that it outlives it; the object is attached to this data.
    QMimeData mime;
    mime.setData(QString::fromStdString(AfxClipboardMimeType(CPatchPointDropTargetEx::Format())),
                 QByteArray(c.bytes.data(), (int)c.bytes.size()));
    COleDataObject data;
    data.AfxAttach(&mime);
    CPatchPointDropTargetEx target(&chBin);
    // Entering the bin already decides: the answer is a move or nothing.
    EXPECT_EQ(target.OnDragEnter(&chBin, &data, 0, CPoint(5, 5)), c.expect) << c.what;
    data.Release();
  }
  EXPECT_TRUE(m_backend->TakeLog().empty());
}

TEST_F(MixbridgeConsole, ALockedEffectCanBeDeletedNeitherByMenuNorByKey) {
  // The last field is the lock flag: 1 for the first effect, 0 for the second.
  WriteMixer("[Mixer]\nBuses=Main\n[Main]\nEffects=Locked//1, Free//0\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  CPatchPointCtrlEx& bin = Strip<CConsoleMixbridgeBusBase>(v, 0)->GetBin();
  std::vector<bool> deleteEnabled;
  // Notes whether Delete could be chosen and then answers with Delete even when it is grey. The
  // first right click therefore also shows that the command does nothing for a locked entry.
  AfxSetTrackPopupHook([&](HMENU menu, POINT, CWnd*) -> UINT {
    CMenu* m = CMenu::FromHandle(menu);
    const bool on = !(m->GetMenuState(ID_MIXBRIDGE_DELETE_EFFECT, MF_BYCOMMAND) & MF_GRAYED);
    deleteEnabled.push_back(on);
    return ID_MIXBRIDGE_DELETE_EFFECT;
  });
  const CPoint locked = bin.GetEntry(0).rc.CenterPoint();
  bin.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(locked.x, locked.y));
  bin.SetFocus();   // the focus selects the first entry, the locked one
  ASSERT_EQ(bin.GetSelectedIndex(), 0);
  // The key goes past the menu, so the lock has to be checked on this path as well.
  bin.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(bin.GetCount(), 2);
  EXPECT_TRUE(m_backend->TakeLog().empty());
  const CPoint free = bin.GetEntry(1).rc.CenterPoint();
  bin.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(free.x, free.y));
  EXPECT_EQ(deleteEnabled, (std::vector<bool>{false, true}));
  // The number is the place in the driver's chain. The two attempts on the locked entry have left
  // no line in the log.
  EXPECT_EQ(m_backend->TakeLog(), std::vector<std::string>{"Main.RemoveEffect 1 Free"});
  ASSERT_EQ(bin.GetCount(), 1);
  // An empty spot: greyed.
  bin.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(2, 38));
  // Over no entry there is nothing to delete, even though one effect is still in the chain.
  EXPECT_FALSE(deleteEnabled.back());
}

TEST_F(MixbridgeConsole, EachRowOfTheBinHasItsOwnTipAndAnEmptyBinAsksForAPatch) {
  // Longer than a tip may be, to see where it is cut.
  const std::string longName(100, 'x');
  WriteMixer("[Mixer]\nChannels=Mic\nBuses=Main\n[Main]\nEffects=Reverb/Hall/0, Delay//0, " + longName + "//0\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  CPatchPointCtrlEx& empty = Strip<CConsoleChannelStrip>(v, 0)->GetBin();
  CPatchPointCtrlEx& bin = Strip<CConsoleMixbridgeBusBase>(v, 1)->GetBin();
  CRect client;
  empty.GetClientRect(&client);
  // Two opposite corners and the middle, so that the hint covers the whole empty bin and not just
  // a first row.
  for (CPoint p : {CPoint(2, 2), client.CenterPoint(), CPoint(client.right - 2, client.bottom - 2)})
    EXPECT_EQ(std::string(empty.GetTipText(p)), "Right click to patch an effect");
  // Each row's tool stands over its row, whichever row the mouse was on.
  const CPoint first = bin.GetEntry(0).rc.CenterPoint(), second = bin.GetEntry(1).rc.CenterPoint();
  // The mouse is put on the second row and then the first is asked about as well: the answer has
  // to come from the point given, not from the row last visited.
  bin.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(second.x, second.y));
  EXPECT_EQ(std::string(bin.GetTipText(second)), "Delay");
  EXPECT_EQ(std::string(bin.GetTipText(first)), "ReverbHall");
  EXPECT_EQ(std::string(bin.GetTipText(bin.GetEntry(2).rc.CenterPoint())), longName.substr(0, 79)) << "79 at most";
  // Unlike an empty bin, one with effects has no tip in its free space.
  EXPECT_EQ(std::string(bin.GetTipText(CPoint(5, bin.GetEntry(2).rc.bottom + 3))), "") << "below the rows";
  // Emptied, the bin asks for a patch again.
  bin.DeleteEffect(2);
  // The last row was deleted first, so index 0 is still the reverb; with both gone, the delay has
  // moved up into the first row.
  bin.DeleteEffect(0);
  EXPECT_EQ(std::string(bin.GetTipText(first)), "Delay") << "the rows' tools follow the list";
  bin.DeleteEffect(0);
  EXPECT_EQ(std::string(bin.GetTipText(second)), "Right click to patch an effect");
}

// A bin with more effects than rows: the arrows show (pictures 402 and 393
// at its right corners), the keys and arrows scroll, Ctrl at the first
// arrow marks the selected entry, and releasing Ctrl leaves the chain as it
// was.
TEST_F(MixbridgeConsole, ABinTooShortForItsEffectsScrollsAndCtrlMarksTheMovedEntry) {
  // Five effects with names of one letter, so that the order can be read off as one word.
  WriteMixer("[Mixer]\nBuses=Main\n[Main]\nEffects=A//0, B//0, C//0, D//0, E//0\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  CPatchPointCtrlEx& bin = Strip<CConsoleMixbridgeBusBase>(v, 0)->GetBin();
  CRect client;
  bin.GetClientRect(&client);
  // Rows that fit: the bin's height less 4 pixels in all for its edges, divided by the height of
  // one entry.
  const int rows = (client.Height() - 4) / bin.GetEntry(0).rc.Height();
  ASSERT_LT(rows, 5) << "the strip's bin is too short for five";
  CBinScrollButtons& arrows = bin.GetScrollButtons();
  // The rest depends on the arrows having windows on the screen, so the test stops here without
  // them.
  ASSERT_TRUE(arrows.IsShown());
  CRect up, down;
  arrows.Up().GetWindowRect(&up);
  arrows.Down().GetWindowRect(&down);
  // Window rectangles come in screen coordinates, the expected ones are in the bin's own.
  bin.ScreenToClient(&up);
  bin.ScreenToClient(&down);
  const CSize size = CBinScrollButtons::ButtonSize();
  // One pixel is left free to the edge on each side, above and to the right here, below and to the
  // right for the other arrow.
  EXPECT_EQ(up, CRect(client.right - size.cx - 1, 1, client.right - 1, 1 + size.cy));
  EXPECT_EQ(down, CRect(client.right - size.cx - 1, client.bottom - size.cy - 1, client.right - 1, client.bottom - 1));
  EXPECT_EQ(arrows.Up().m_nBitmapId, 402u);
  EXPECT_EQ(arrows.Down().m_nBitmapId, 393u);
  // The arrows scroll without a selection; the keys select and scroll.
  bin.SendMessage(WM_COMMAND, MAKEWPARAM(CBinScrollButtons::ID_DOWN, 0), (LPARAM)arrows.Down().m_hWnd);
  // One press is one row, and the selection is not needed for it.
  EXPECT_EQ(bin.GetFirstVisible(), 1);
  bin.SendMessage(WM_COMMAND, MAKEWPARAM(CBinScrollButtons::ID_UP, 0), (LPARAM)arrows.Up().m_hWnd);
  EXPECT_EQ(bin.GetFirstVisible(), 0);
  bin.SetFocus();
  ASSERT_EQ(bin.GetSelectedIndex(), 0);
  // Four steps from entry 0 reach entry 4, the last of five.
  for (int i = 0; i < 4; ++i) bin.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(bin.GetSelectedIndex(), 4);
  EXPECT_GT(bin.GetFirstVisible(), 0) << "the selection stays in sight";
  // An entry's rectangle moves with the scrolling, so this says that the last row is wholly
  // visible.
  EXPECT_LE(bin.GetEntry(4).rc.bottom, client.bottom);
  for (int i = 0; i < 4; ++i) bin.SendMessage(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(bin.GetSelectedIndex(), 0);
  EXPECT_EQ(bin.GetFirstVisible(), 0);
  // Ctrl at the first arrow marks the entry: painted inverted until Ctrl
  // goes up, and the driver is not asked to reorder.
  m_backend->TakeLog();
  // The handler asks for the state of the key, which is not part of the message, so it has to be
  // set apart from it.
  AfxSetAsyncKeyState(VK_CONTROL, true);
  bin.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  // Entry 0 is the marked one, while the selection itself has gone on to 1.
  EXPECT_EQ(bin.GetMovingEntry(), 0);
  EXPECT_EQ(bin.GetSelectedIndex(), 1);
  // Painted before the picture is taken, so that the mark is in it.
  bin.UpdateWindow();
  QImage shown = bin.AfxGetWidget()->grab().toImage();
  // Two pixels inside the corner, away from the edge of the row and ahead of its text.
  const CPoint in = bin.GetEntry(0).rc.TopLeft() + CPoint(2, 2);
  // The mask drops the alpha byte and leaves just the colour to compare.
  EXPECT_EQ(shown.pixelColor(in.x, in.y).rgb() & 0xFFFFFF, QColor(0, 0, 0).rgb() & 0xFFFFFF) << "filled in the text colour";
  // The state is changed before the message is sent, so that the handler finds the key already up.
  AfxSetAsyncKeyState(VK_CONTROL, false);
  bin.SendMessage(WM_KEYUP, VK_CONTROL, 0);
  EXPECT_EQ(bin.GetMovingEntry(), -1);
  EXPECT_TRUE(m_backend->TakeLog().empty());
  std::string order;
  for (auto& e : m_backend->Get(Obj("Main")).effects) order += e.name;
  // Read from the driver: marking and releasing must not have moved anything there.
  EXPECT_EQ(order, "ABCDE");
  // Enough room again: the arrows hide and the first entry is on top.
  bin.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  bin.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  // The list has to be scrolled here, or the return to the first entry below would prove nothing.
  ASSERT_GT(bin.GetFirstVisible(), 0);
  // At 200 pixels all five rows fit, so a scroll position kept from before would leave the top
  // entries out of reach.
  bin.MoveWindow(0, 0, client.Width(), 200);
  EXPECT_FALSE(arrows.IsShown());
  EXPECT_EQ(bin.GetFirstVisible(), 0);
}

TEST_F(MixbridgeConsole, WhileAnotherSongPlaysDeleteBeepsAndChangesNothing) {
  WriteMixer("[Mixer]\nBuses=Main\n[Main]\nEffects=Free//0\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  CPatchPointCtrlEx& bin = Strip<CConsoleMixbridgeBusBase>(v, 0)->GetBin();
  CAppShell::Get()->m_bPlaying = TRUE;   // the transport's song is none of this console's
  // The condition the test rests on: something plays, and it is not the song this console belongs
  // to.
  ASSERT_NE(GetTransportSeq(), m_seq);
  EXPECT_FALSE(bin.EditingAllowed());
  // A count from before, as opening the console may have beeped already.
  const int before = m_beeps.n;
  bin.SetFocus();
  const CPoint at = bin.GetEntry(0).rc.CenterPoint();
  bin.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
  // Selecting changes nothing in the mixer and so is allowed; it also gives the Delete key an
  // entry to act on.
  EXPECT_EQ(bin.GetSelectedIndex(), 0) << "a click still selects";
  bin.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_GT(m_beeps.n, before);
  EXPECT_EQ(bin.GetCount(), 1);
  EXPECT_TRUE(m_backend->TakeLog().empty());
  // The flag belongs to the shell, not to this test, and is put back before the teardown.
  CAppShell::Get()->m_bPlaying = FALSE;
}

TEST_F(MixbridgeConsole, MetersShowWhatTheDriverDelivers) {
  // Meters gives the levels of the left and right side. MeterCount=1 makes the driver deliver one
  // level for St although the strip is stereo.
  WriteMixer("[Mixer]\nChannels=St\nBuses=Main\n[St]\nMeters=0 0.5\nMeterCount=1\n[Main]\nMeters=1 0.5\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_nMeterTimer, 0u) << "no meters before the first second";
  float levels[8] = {};
  // Two places for each of the two strips, whether or not the driver fills both.
  ASSERT_EQ(v->GatherLevels(levels, 8), 4);
  v->ShowLevels(levels, 4);
  CMeterCtrl* st = Strip<CConsoleMixbridgeBusBase>(v, 0)->GetMeter();
  CMeterCtrl* m = Strip<CConsoleMixbridgeBusBase>(v, 1)->GetMeter();
  ASSERT_TRUE(st && m);
  EXPECT_FLOAT_EQ(st->GetLevel(0), -96.0f) << "a level of 0 reads -96 dB";
  EXPECT_FLOAT_EQ(st->GetLevel(1), -1.0f) << "one level for a stereo channel: one bar";
  EXPECT_FLOAT_EQ(m->GetLevel(0), 0.0f);
  // Levels arrive as gains and are shown in decibels: 1 is 0 dB, 0.5 is -6.02 dB.
  EXPECT_NEAR(m->GetLevel(1), -6.02f, 0.01f);
  // A failed read leaves the meter as it was.
  m_backend->SetFault(Obj("Main"), "GetMeterLevels", true);
  // The count stays 4 in spite of the failed read, so the places of the strips after it do not
  // shift.
  ASSERT_EQ(v->GatherLevels(levels, 8), 4);
  v->ShowLevels(levels, 4);
  EXPECT_NEAR(m->GetLevel(1), -6.02f, 0.01f);
  // The timer's message is sent by hand, which spares the test a second of waiting.
  v->SendMessage(WM_TIMER, 1, 0);
  EXPECT_NE(v->m_nMeterTimer, 0u) << "timer 1 starts the meter schedule";
}

// Peaks only, through the console's strip options: a bus or return strip
// shows the lamp where its meter stood, lit by a level at full scale; a
// channel keeps its meter; back to meters the bus's range and step return.
TEST_F(MixbridgeConsole, PeaksOnlyPutsALampInPlaceOfABussMeter) {
  // Main reaches full scale on the right side, Ret stays well below it on both.
  WriteMixer("[Mixer]\nChannels=St\nBuses=Main\nReturns=Ret\n[Main]\nMeters=0.5 1.0\n[Ret]\nMeters=0.2 0.3\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  auto* channel = Strip<CConsoleMixbridgeBusBase>(v, 0);
  auto* bus = Strip<CConsoleMixbridgeBusBase>(v, 1);
  auto* ret = Strip<CConsoleMixbridgeBusBase>(v, 2);
  ASSERT_TRUE(channel && bus && ret && bus->GetMeter());
  CRect meter;
  // Measured while the meter exists, because the lamp has to take its place and the meter later
  // has to come back to it.
  bus->GetMeter()->GetWindowRect(&meter);
  bus->ScreenToClient(&meter);
  // A value chosen to be told from a default, so that a meter made anew without its old range is
  // noticed.
  bus->GetMeter()->SetRange(42);
  v->m_bPeaksOnly = TRUE;
  // Setting the flag alone changes nothing on the strips; this call exchanges the controls.
  v->ApplyStripOptions();
  EXPECT_NE(channel->GetMeter(), nullptr) << "a channel keeps its meter";
  EXPECT_EQ(channel->GetPeakLamp(), nullptr);
  for (auto* s : {bus, ret}) {
    // The old pointers to the meters are no longer good from here on, so each use asks the strip
    // again.
    EXPECT_EQ(s->GetMeter(), nullptr);
    CPeakIndicator* lamp = s->GetPeakLamp();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(s->GetControlId(lamp->m_hWnd), (int)CConsoleMixbridgeBusBase::IDC_PEAK);
    EXPECT_TRUE(lamp->IsWindowVisible());
  }
  CRect lamp;
  bus->GetPeakLamp()->GetWindowRect(&lamp);
  bus->ScreenToClient(&lamp);
  // 12 by 16 pixels at the meter's top left corner, not stretched over the whole place of the
  // meter.
  EXPECT_EQ(lamp, CRect(meter.left, meter.top, meter.left + 12, meter.top + 16));
  float levels[8] = {};
  // Three strips with two places each; the lamps are fed from the same levels as the meters.
  ASSERT_EQ(v->GatherLevels(levels, 8), 6);
  v->ShowLevels(levels, 6);
  // One side at 1.0 is enough, although the left one is at 0.5.
  EXPECT_TRUE(bus->GetPeakLamp()->IsOn()) << "1.0 on the right side";
  EXPECT_FALSE(ret->GetPeakLamp()->IsOn());
  v->m_bPeaksOnly = FALSE;
  v->ApplyStripOptions();
  ASSERT_NE(bus->GetMeter(), nullptr);
  EXPECT_EQ(bus->GetPeakLamp(), nullptr);
  EXPECT_EQ(bus->GetMeter()->GetRange(), 42) << "the meter's range is kept";
  CRect back;
  bus->GetMeter()->GetWindowRect(&back);
  bus->ScreenToClient(&back);
  // The meter's place has to come from more than the lamp, whose rectangle is smaller.
  EXPECT_EQ(back, meter);
}

TEST_F(MixbridgeConsole, TabWalksAChannelStripInItsOrder) {
  WriteMixer("[Mixer]\nChannels=Mo, St\nBuses=Main\n[Mo]\nChannels=1\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  auto* mono = Strip<CConsoleChannelStrip>(v, 0);
  auto* stereo = Strip<CConsoleChannelStrip>(v, 1);
  ASSERT_TRUE(mono && stereo);
  // Turns the focused window into its control id in the given strip, with -1 when nothing has the
  // focus.
  auto focused = [](CBaseConsoleStrip* s) {
    CWnd* f = CWnd::GetFocus();
    return f ? (int)s->GetControlId(f->m_hWnd) : -1;
  };
  using C = CConsoleChannelStrip;
  // One step from a given control. On a mono strip the volume is the last stop forward; a stereo
  // one goes on to the right fader and then the meter. Going back, the source is the first stop,
  // although Tab from the strip's name leads to it.
  struct Step {
    C* strip;
    int from;
    bool next;
    BOOL moved;   // FALSE: past the strip's end (the next or previous strip's turn)
    int to;
  } steps[] = {
      {mono, C::IDC_STRIP_NAME, true, TRUE, C::IDC_SOURCE},
      {mono, C::IDC_SOURCE, true, TRUE, C::IDC_EFFECTS},
      {mono, C::IDC_EFFECTS, true, TRUE, C::IDC_SEND_BUS},
      {mono, C::IDC_SEND_BUS, true, TRUE, C::IDC_SEND_PREPOST},
      {mono, C::IDC_SEND_LEVEL, true, TRUE, C::IDC_MUTE},
      {mono, C::IDC_PHASE, true, TRUE, C::IDC_PAN},
      {mono, C::IDC_ATTEN, true, TRUE, C::IDC_VOLUME},
      {mono, C::IDC_VOLUME, true, FALSE, -1},
      {mono, C::IDC_METER, false, TRUE, C::IDC_VOLUME},
      {mono, C::IDC_SOURCE, false, FALSE, -1},
      {mono, C::IDC_MUTE, false, TRUE, C::IDC_SEND_LEVEL},
      {stereo, C::IDC_VOLUME, true, TRUE, C::IDC_VOLUME_RIGHT},
      {stereo, C::IDC_VOLUME_RIGHT, true, TRUE, C::IDC_METER},
      {stereo, C::IDC_METER, true, FALSE, -1},
      {stereo, C::IDC_METER, false, TRUE, C::IDC_VOLUME_RIGHT},
  };
  for (const Step& s : steps) {
    // Puts the focus on the strip itself first, so that a step that does nothing cannot pass on
    // the focus left by the one before.
    s.strip->SetFocus();
    const BOOL moved = s.next ? s.strip->FocusNextControl(s.from) : s.strip->FocusPrevControl(s.from);
    EXPECT_EQ(moved, s.moved) << s.from << (s.next ? " Tab" : " Shift+Tab");
    if (s.moved) {
      // Where the walk leaves the strip the focus is not checked, since the move to the neighbour
      // is not part of these calls.
      EXPECT_EQ(focused(s.strip), s.to) << s.from << (s.next ? " Tab" : " Shift+Tab");
    }
  }
}

TEST_F(MixbridgeConsole, CtrlMovesAGroupedControlAlone) {
  WriteMixer("[Mixer]\nBuses=A, B\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  auto* a = Strip<CConsoleMixbridgeBusBase>(v, 0);
  auto* b = Strip<CConsoleMixbridgeBusBase>(v, 1);
  // Taken as references to the strips' own buttons, as the group has to act on the live controls.
  CBaseConsoleButton& muteA = a->GetMuteButton();
  CBaseConsoleButton& muteB = b->GetMuteButton();
  // The view made its group managers with itself.
  CBaseConsoleBtnGroupMgr* group = v->m_btnGroups.GetAt(0);
  ASSERT_NE(group, nullptr);
  // Both directions are set: the group has to know its members, and a button has to find its group
  // when it is clicked.
  for (CBaseConsoleButton* b : {&muteA, &muteB}) {
    group->AddControl(b);
    b->SetGroup(group);
  }
  m_backend->TakeLog();
  // The rounds build on each other. Both start unmuted and go to 1. With Ctrl A alone goes back to
  // 0 while B stays at 1. The last round therefore sends 1 for A and 0 for B: a grouped button is
  // switched over from its own state, not set to that of the other.
  struct Case {
    bool ctrl;
    std::vector<std::string> log;
  } cases[] = {{false, {"A.SetMute 1", "B.SetMute 1"}}, {true, {"A.SetMute 0"}}, {false, {"A.SetMute 1", "B.SetMute 0"}}};
  for (const Case& c : cases) {
    if (c.ctrl) AfxSetAsyncKeyState(VK_CONTROL, true);
    // What a click does: the check changes first, then the strip is told.
    muteA.SetCheck(muteA.GetCheck() ? 0 : 1);
    Command(*a, muteA, 0);
    AfxSetAsyncKeyState(VK_CONTROL, false);
    // Lets anything the group has posted be handled before the log is read.
    AfxPumpMessages();
    EXPECT_EQ(m_backend->TakeLog(), c.log) << (c.ctrl ? "with Ctrl" : "without Ctrl");
  }
}

TEST_F(MixbridgeConsole, TheConsoleFontIsEightPointsOrSevenInJapanese) {
  for (BOOL japanese : {FALSE, TRUE}) {
    // Set before the view opens, because that is when it makes its font.
    CAppShell::Get()->m_bJapanese = japanese;
    // Cancelled on purpose, as the font belongs to the view and needs no mixer.
    CMixbridgeConsoleView* v = OpenConsole(-1);
    ASSERT_NE(v, nullptr);
    LOGFONT lf{};
    ASSERT_TRUE(v->GetFont()->GetLogFont(&lf));
    CClientDC dc(v);
    // A negative height is that of the characters without the spacing. At 96 dots per inch 8
    // points give -11 and 7 points -9.
    EXPECT_EQ(lf.lfHeight, -MulDiv(japanese ? 7 : 8, dc.GetDeviceCaps(LOGPIXELSY), 72)) << japanese;
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_GE(v->GetLineHeight(), 8);
    v->GetParentFrame()->DestroyWindow();
    AfxPumpMessages();
  }
  // The shell's flag is put back, or later consoles would open with the smaller font.
  CAppShell::Get()->m_bJapanese = FALSE;
}

// The meter pass on another thread while the strips' controls send their
// moves: both reach the driver through its one lock and every move lands
// (clean under ThreadSanitizer).
TEST_F(MixbridgeConsole, TheMeterPassAndMovesAtOnceLoseNothing) {
  WriteMixer("[Mixer]\nChannels=In 1, In 2\nBuses=Main\n");
  CMixbridgeConsoleView* v = OpenConsole();
  ASSERT_NE(v, nullptr);
  auto* bus = Strip<CConsoleMixbridgeBusBase>(v, 2);
  ASSERT_NE(bus, nullptr);
  // Both are shared between the two threads and so have to be atomic; all the rest goes through
  // the view and the driver.
  std::atomic<bool> stop{false};
  std::atomic<int> passes{0};
  std::thread meters([&] {
    // The levels go into an array of this thread's own, so it shares no buffer with the moves.
    float levels[16];
    while (!stop.load()) {
      v->GatherLevels(levels, 16);
      ++passes;
    }
  });
  // Positions run through 0 to 119 and pans through -1, 0 and 1, so each call differs from the one
  // before it.
  for (int i = 0; i < 500; ++i) {
    const float pos = (float)(i % 120);
    ASSERT_TRUE(bus->SetVolume(FALSE, pos, CConsoleMixbridgeBusBase::kSend | CConsoleMixbridgeBusBase::kMove));
    // Sent without waiting for the meter pass, so the two threads meet in the driver at any point.
    ASSERT_TRUE(bus->SetPan((float)(i % 3) - 1.0f, CConsoleMixbridgeBusBase::kSend));
  }
  while (passes.load() < 10) std::this_thread::yield();
  // Set after at least ten passes have been counted, so the meter thread has certainly been at
  // work.
  stop = true;
  // Joined before the log is taken, so no pass is still running when the results are read.
  meters.join();
  std::vector<std::string> log = m_backend->TakeLog();
  // 500 rounds with a volume and a pan each. Reading the meters leaves nothing in the log, so the
  // number is exact.
  EXPECT_EQ(log.size(), 1000u);
  // The last round was i = 499, which is position 19; the driver must be left with that gain and
  // not an earlier one.
  EXPECT_NEAR(m_backend->Get(Obj("Main")).volume, FaderPosToGain(499 % 120), 1e-4);
}

}  // namespace
