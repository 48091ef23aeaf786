// The track console's effects bins over the real engines: an effect patched
// into an audio strip's bin from its menu is heard in what the virtual card
// plays, and a double-click on an effect opens its property view from every
// kind of bin (audio track, MIDI track, aux bus, main bus).
#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CAudioPlugInManager.h"
#include "CAudioTrackStrip.h"
#include "CAuxStrip.h"
#include "CEffectPropsView.h"
#include "CEffectPropsViewFactory.h"
#include "CMainStrip.h"
#include "CMenu.h"
#include "CMidiPlugInManager.h"
#include "CMidiTrackStrip.h"
#include "CPatchPointCtrl.h"
#include "EffectViewRes.h"
#include "PlugInTestSupport.h"
#include "SoxStatsSupport.h"
#include "TarvConsolePlayTestSupport.h"
#include "com/ObjBase.h"

using consoleplay::ConsolePlayTest;
using consoleplay::UseTheVirtualCardsAlone;

namespace {

const CLSID kGainHalf = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x00, 0x01}};

class TarvConsoleBinPlay : public ConsolePlayTest {
protected:
  // The test libraries' effects are registered before the engines open,
  // which list them then.
  void BeforeOpen() override {
    UseTheVirtualCardsAlone();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    m_com = true;
    plugintest::RegisterServer("FmFxTest");
    ASSERT_EQ(CoRegisterServerLibrary("FmMfxTest", FALSE), S_OK);
  }
  void TearDown() override {
    IPlugInCommands::SetAudioInstance(nullptr);
    IPlugInCommands::SetMidiInstance(nullptr);
    if (m_managers) {
      CAudioPlugInManager::GetInstance()->Terminate();
      CMidiPlugInManager::GetInstance()->Terminate();
    }
    ConsolePlayTest::TearDown();
    if (m_com) CoUninitialize();
  }
  // The plug-in lists the bins' menus are built from, once the engine runs.
  void ListPlugIns() {
    CAudioPlugInManager* audio = CAudioPlugInManager::GetInstance();
    CMidiPlugInManager* midi = CMidiPlugInManager::GetInstance();
    ASSERT_TRUE(audio->Init());
    ASSERT_TRUE(midi->Init());
    m_managers = true;
    audio->Enumerate();
    midi->Enumerate();
    IPlugInCommands::SetAudioInstance(audio);
    IPlugInCommands::SetMidiInstance(midi);
  }
  // The console with the effect view's factory beside it.
  CTarvConsoleView* OpenConsoleWithEffectViews() {
    m_registry = {{ID_VIEW_CONSOLE, &GetTarvConsoleViewFactory()},
                  {ID_VIEW_EFFECT_PROPS, &CEffectPropsViewFactory::GetInstance()}};
    CBaseAppViewFactory::InitAll(&m_registry);
    if (!OpenViewOfKind(m_doc, ID_VIEW_CONSOLE)) return nullptr;
    m_view = dynamic_cast<CTarvConsoleView*>(GetTarvConsoleViewFactory().FindView(m_doc));
    return m_view;
  }
  // Chooses the plug-in of the bin's menu whose item reads the text, with
  // the menu opened below the bin's rows; FALSE when the menu has none.
  static BOOL ChooseFromMenu(CPatchPointCtrl& bin, const char* text) {
    UINT chosen = 0;
    AfxSetTrackPopupHook([&](HMENU h, POINT, CWnd*) -> UINT {
      std::vector<CMenu*> menus{CMenu::FromHandle(h)};
      while (!menus.empty() && !chosen) {
        CMenu* m = menus.back();
        menus.pop_back();
        for (int i = 0; i < m->GetMenuItemCount(); ++i) {
          if (CMenu* sub = m->GetSubMenu(i)) {
            menus.push_back(sub);
            continue;
          }
          CString t;
          m->GetMenuString((UINT)i, t, MF_BYPOSITION);
          if (t == text) chosen = m->GetMenuItemID(i);
        }
      }
      return chosen;
    });
    CRect client;
    bin.GetClientRect(&client);
    bin.ShowContextMenu(CPoint(client.left + 4, client.bottom - 3));
    AfxSetTrackPopupHook(nullptr);
    AfxPumpMessages();
    return chosen != 0;
  }
  std::vector<int16_t> Channel(int ch, size_t frames) const { return consoleplay::ChannelOf(m_played, ch, frames); }
  static int Peak(const std::vector<int16_t>& v) { return consoleplay::PeakOf(v); }

  bool m_com = false, m_managers = false;
  std::vector<BYTE> m_played;
  std::string m_dir = fmtest::MakeTempDir("consolebinplay");
};

}  // namespace

// The test library's gain effect halves what passes it: chosen from the
// audio strip's bin menu while the song plays, the card's output falls by
// 6.02 dB on both sides (peak and sox's RMS); taken out again, the level
// comes back.
TEST_F(TarvConsoleBinPlay, AGainHalfPatchedIntoAnAudioStripsBinHalvesWhatTheCardPlays) {
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  ASSERT_NO_FATAL_FAILURE(OpenSongDocument());
  ASSERT_NE(nullptr, song->m_pAudDoc);
  ASSERT_NO_FATAL_FAILURE(SineTrack(-1));
  ASSERT_NO_FATAL_FAILURE(ListPlugIns());
  ASSERT_NE(nullptr, OpenConsole());
  auto* strip = dynamic_cast<CAudioTrackStrip*>(m_view->FindTrackStrip(1)->strip);
  ASSERT_NE(nullptr, strip);
  CPatchPointCtrl& bin = strip->GetEffectsBin();

  song->m_eClock = CSeq::ClockAudio;
  ASSERT_TRUE(Start());
  PlayOnTheTwoCards(1500, &m_played);
  const std::vector<int16_t> left = Channel(0, 22050), right = Channel(1, 22050);
  const int full = Peak(left);
  ASSERT_GT(full, 4000) << "the sine is heard";
  const double fullRms = soxtest::Stat(left, m_dir, "RMS lev dB");

  EXPECT_FALSE(bin.GetTarget().IsSet()) << "a fresh track has no chain until its first effect";
  ASSERT_TRUE(ChooseFromMenu(bin, "Gain")) << "the bin's menu offers the gain";
  ASSERT_EQ(1, bin.GetCount());
  EXPECT_EQ(bin.GetEntry(0).info.clsid, kGainHalf);
  EXPECT_TRUE(m_doc->IsModified());
  m_played.clear();
  PlayOnTheTwoCards(1500, &m_played);
  const std::vector<int16_t> halfLeft = Channel(0, 22050), halfRight = Channel(1, 22050);
  EXPECT_NEAR(full / 2.0, Peak(halfLeft), 2.0) << full;
  EXPECT_NEAR(Peak(right) / 2.0, Peak(halfRight), 2.0);
  EXPECT_NEAR(-6.02, soxtest::Stat(halfLeft, m_dir, "RMS lev dB") - fullRms, 0.05);

  bin.DeleteEffect(0);
  ASSERT_EQ(0, bin.GetCount());
  m_played.clear();
  PlayOnTheTwoCards(1500, &m_played);
  EXPECT_NEAR(full, Peak(Channel(0, 22050)), 2.0) << "the level is back";
}

namespace {

// Aux buses whose loops carry chains, and main buses with their inserts.
class TarvConsoleBinViews : public TarvConsoleBinPlay {
protected:
  void BeforeOpen() override {
    TarvConsoleBinPlay::BeforeOpen();
    WritePrivateProfileString("Wave", "NumAuxBusses", "2", "Sonadrive.INI");
  }
  void TearDown() override {
    WritePrivateProfileString("Wave", "NumAuxBusses", nullptr, "Sonadrive.INI");
    TarvConsoleBinPlay::TearDown();
  }
  static std::string Title(CEffectPropsView* v) {
    CString s;
    v->GetParentFrame()->GetWindowText(s);
    return s.GetString();
  }
};

}  // namespace

// Each kind of bin: the effect chosen from its menu, then a double-click on
// its row opens the effect's property view for that effect, titled after
// the effect and its owner; a second double-click brings the same view.
TEST_F(TarvConsoleBinViews, ADoubleClickOnAnEffectOpensItsViewFromEveryKindOfBin) {
  ASSERT_NO_FATAL_FAILURE(OpenSongDocument());
  ASSERT_NE(nullptr, song->m_pAudDoc);
  CTrack* audio = nullptr;
  song->FindOrCreateTrack(0, &audio, TRUE);
  audio->SetPort(-1);
  CTrack* midi = nullptr;
  song->FindOrCreateTrack(1, &midi, TRUE);
  midi->SetPort(0);
  ASSERT_NO_FATAL_FAILURE(ListPlugIns());
  ASSERT_NE(nullptr, OpenConsoleWithEffectViews());
  struct Kind {
    const char* what;
    CPatchPointCtrl* bin;
    const char* item;
    const char* title;
  };
  std::vector<Kind> kinds;
  auto* a = dynamic_cast<CAudioTrackStrip*>(m_view->FindTrackStrip(0)->strip);
  auto* m = dynamic_cast<CMidiTrackStrip*>(m_view->FindTrackStrip(1)->strip);
  ASSERT_TRUE(a && m);
  kinds.push_back({"audio track", &a->GetEffectsBin(), "Gain", "Gain [Track 1]"});
  kinds.push_back({"MIDI track", &m->GetEffectsBin(), "Transpose Test", "Transpose Test [Track 2]"});
  CAuxStrip* aux = nullptr;
  CMainStrip* main = nullptr;
  if (CAuxStripContainer* c = m_view->GetAuxContainer()) aux = c->GetAux(0);
  for (int i = 0; i < m_view->GetStripCount() && !main; ++i) main = dynamic_cast<CMainStrip*>(m_view->GetStripAt(i));
  ASSERT_NE(nullptr, aux) << "the engine has aux buses";
  ASSERT_NE(nullptr, main);
  kinds.push_back({"aux bus", &aux->GetEffectsBin(), "Pass Through", nullptr});
  kinds.push_back({"main bus", &main->GetEffectsBin(), "Pass Through", nullptr});
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(k.bin->GetTarget().IsSet() || k.bin == kinds[0].bin || k.bin == kinds[1].bin) << "bound";
    ASSERT_TRUE(ChooseFromMenu(*k.bin, k.item));
    ASSERT_EQ(1, k.bin->GetCount());
    const int opened = CEffectPropsViewFactory::GetInstance().GetOpenCount();
    const CPoint row = k.bin->GetEntry(0).rc.CenterPoint();
    for (int click = 0; click < 2; ++click) {
      k.bin->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(row.x, row.y));
      AfxPumpMessages();
      EXPECT_EQ(opened + 1, CEffectPropsViewFactory::GetInstance().GetOpenCount()) << "click " << click;
    }
    IUnknown* fx = nullptr;
    ASSERT_TRUE(k.bin->GetTarget().GetAt(0, &fx));
    CEffectPropsView* v = CEffectPropsViewFactory::GetInstance().FindEffectView(fx);
    fx->Release();
    ASSERT_NE(nullptr, v) << "the view is the effect's";
    const std::string title = Title(v);
    if (k.title) {
      EXPECT_EQ(k.title, title);
    } else {
      EXPECT_EQ(0u, title.find("Pass Through [")) << title;
    }
  }
  // Opened again, every bin shows the effect its chain holds.
  m_view->GetParentFrame()->DestroyWindow();
  AfxPumpMessages();
  ASSERT_NE(nullptr, OpenConsoleWithEffectViews());
  a = dynamic_cast<CAudioTrackStrip*>(m_view->FindTrackStrip(0)->strip);
  m = dynamic_cast<CMidiTrackStrip*>(m_view->FindTrackStrip(1)->strip);
  ASSERT_TRUE(a && m);
  for (CPatchPointCtrl* bin : {&a->GetEffectsBin(), &m->GetEffectsBin()}) EXPECT_EQ(1, bin->GetCount());
  EXPECT_EQ("Transpose Test", std::string(m->GetEffectsBin().GetEntry(0).info.szName));
}
