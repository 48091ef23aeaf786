// The track console's main strips on the audio engine's virtual card: bus
// addressing, the dB markings, the chase of the automation track, the mono
// bus; the tool bar's readout of a moved control; the record-source menus
// after an audio configuration change.
#include "TarvConsoleTestSupport.h"

#include "AudGainLaws.h"
#include "CAudChannels.h"
#include "CInstrument.h"
#include "CMainStrip.h"
#include "CRealNameList.h"
#include "DocHints.h"
#include "IFxFactory.h"
#include "TarvelinRes.h"

using namespace consoletest;

namespace {

// Exercises the console's main strips, tool bar readout and record-source menus by setting up
// tracks, events and instrument names, opening a console, and reading faders, texts and window
// styles back. What a strip should pick up at opening has to be in the song before Open is called.
// Strips are then looked up in the view by kind and number. The instrument slot 0, 0 is state
// outside the document that several tests share, so it is emptied after each of them.
class TarvConsoleMainStripTest : public TarvConsoleTest {
protected:
  void TearDown() override {
    // An ASSERT can end a test with the slot still set, so it is emptied here whatever the
    // outcome, before the base class takes the console and document down.
    SeqSetInstrumentFor(0, 0, nullptr);
    TarvConsoleTest::TearDown();
  }
  CMainStrip* Main(CTarvConsoleView* v, int bus) {
    // The kind is compared before the cast, since kind 4 is what makes the static_cast valid. A
    // bus without a strip yields null, so callers assert the result first.
    for (int i = 0; i < v->GetStripCount(); ++i)
      if (v->GetStripAt(i)->GetKind() == 4 && v->GetStripAt(i)->GetStripNumber() == bus)
        return static_cast<CMainStrip*>(v->GetStripAt(i));
    return nullptr;
  }
};

}  // namespace

TEST(TarvConsoleMainStrip, BusesAreAddressedByControllerAndAChannelPair) {
  // Eight buses share one controller: it is 40 + bus / 8, the left channel is 2 * (bus % 8) and
  // the right one is the next. Bus 9 gives 41 with channels 2 and 3. The cases stand on both sides
  // of the steps from 7 to 8 and from 15 to 16.
  struct Case {
    int bus, controller, left, right;
  } cases[] = {{0, 40, 0, 1},  {1, 40, 2, 3},   {7, 40, 14, 15}, {8, 41, 0, 1},
               {9, 41, 2, 3},  {15, 41, 14, 15}, {16, 42, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.controller, CMainStrip::BusController(c.bus)) << c.bus;
    EXPECT_EQ(c.left, CMainStrip::BusChannel(c.bus, FALSE)) << c.bus;
    EXPECT_EQ(c.right, CMainStrip::BusChannel(c.bus, TRUE)) << c.bus;
  }
}

TEST_F(TarvConsoleMainStripTest, MainFadersStartAt103AndFollowTheAutomationTrackOfTheirBus) {
  OpenEngine();
  Track(1);
  // This flag makes track 5 the one the main strips chase, which is why the strip reports track
  // number 5 below.
  Track(5, -1)->m_bConsoleAutomation = TRUE;
  // Bus 0's left and right, and another bus's controller on the same track.
  Controller(5, 0, 40, 90, 0);
  Controller(5, 0, 40, 70, 1);
  Controller(5, 960, 40, 50, 0);
  // Channel 2 of controller 40 is bus 1's left side, so its 10 must not reach bus 0. The
  // controller 7 event that follows is no bus controller and must be passed over as well.
  Controller(5, 100, 40, 10, 2);
  Controller(5, 200, 7, 11, 0);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CMainStrip* m = Main(v, 0);
  ASSERT_NE(nullptr, m);
  ASSERT_FALSE(m->IsMono()) << "the virtual card meters its buses in pairs";
  EXPECT_EQ(5, m->GetTrackNumber());
  EXPECT_EQ(90.0f, m->GetLeftFader().GetValue());
  EXPECT_EQ(70.0f, m->GetRightFader().GetValue());
  // The times jump forwards and backwards. At 1000 the event at 960 has passed and left is 50; at
  // 480 it is still ahead, so left returns to 90. Right has its single event at 0 and stays at 70.
  struct Step {
    LONG now;
    float left, right;
  } steps[] = {{1000, 50, 70}, {480, 90, 70}, {2000, 50, 70}, {0, 90, 70}};
  // Stopped: every chase scans the whole track.
  for (const Step& s : steps) {
    // The hint's object pointer carries the time itself and must not be dereferenced; the cast
    // through LPARAM widens the LONG to pointer size.
    m->OnUpdate(nullptr, HINT_NOW_TIME, reinterpret_cast<CObject*>((LPARAM)s.now));
    EXPECT_EQ(s.left, m->GetLeftFader().GetValue()) << s.now;
    EXPECT_EQ(s.right, m->GetRightFader().GetValue()) << s.now;
  }
  // Without automation or an engine value a forced chase shows 103.
  CMainStrip* other = Main(v, 1);
  ASSERT_NE(nullptr, other);
  // The fader is first put at 3, so that 103 can only come from the chase. Bus 1's one event lies
  // at 100, so a chase to 0 finds no automation for it.
  other->GetLeftFader().SetValue(3, 0);
  other->Chase(0, TRUE, 0);
  EXPECT_EQ(103.0f, other->GetLeftFader().GetValue());
  EXPECT_EQ(103.0f, other->GetRightFader().GetValue());
  // A fader move marks the song modified: its layout and value go with it.
  m_doc->SetModifiedFlag(FALSE);
  m->SetLeftVolume(95.0f, 1, &m->GetLeftFader(), TRUE);
  EXPECT_TRUE(m_doc->IsModified());
  // 90 is what the last step, the chase back to time 0, left on the fader.
  EXPECT_EQ(90.0f, m->GetLeftFader().GetValue()) << "flag 1 alone leaves the fader";
}

TEST_F(TarvConsoleMainStripTest, TheMarkingsFollowTheGainLawAndAMonoBusHasOneFader) {
  OpenEngine();
  Track(1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CMainStrip* m = Main(v, 0);
  ASSERT_NE(nullptr, m);
  // The gain at 127 tells which gain law is in force: exactly 8, about 18 dB, goes with 13
  // markings and any other law with 9, so the test holds under either.
  const int want = AudMidiVelToGain(127) == 8.0f ? 13 : 9;
  EXPECT_EQ(want, m->GetLeftFader().GetMarkingCount());
  EXPECT_EQ("dB", std::string(m->GetLeftFader().GetMarkingsCaption().GetString()));
  EXPECT_EQ(0.0f, m->GetLeftFader().GetMarking(0)->fValue) << "minus infinity at the bottom";
  // A mono strip of its own: no right fader, Tab leaves from the left one.
  auto* mono = new CMainStrip(v, 3, TRUE);
  ASSERT_TRUE(mono->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 400), v, 0));
  ASSERT_TRUE(mono->CreateControls(TRUE));
  EXPECT_EQ(nullptr, mono->GetControl(542));
  EXPECT_EQ(&mono->GetLeftFader(), mono->GetControl(541));
  EXPECT_EQ(40, mono->GetLeftFader().m_nRecordController);
  // Bus 3 has its left side on channel 2 * 3 = 6 of controller 40, the addressing a recorded move
  // would use.
  EXPECT_EQ(6, mono->GetLeftFader().m_nRecordSubIndex);
  EXPECT_FALSE(mono->FocusNextControl(541));
  CPtrList faders;
  mono->GetFaderControls(&faders);
  EXPECT_EQ(1, (int)faders.GetCount());
  // The strip was made with new and stays the test's own: the window is destroyed first, then the
  // object deleted.
  mono->DestroyWindow();
  delete mono;
}

TEST_F(TarvConsoleMainStripTest, TheToolBarReadsOutTheControllerByItsInstrumentName) {
  CInstrument inst("Names");
  CRealNameList names(128, "Controllers", nullptr);
  names.SetName(7, "MSB-Volume Coarse");
  names.SetName(10, "Pan");
  names.SetName(91, "X-Reverberation");
  inst.SetControllerNames(&names);
  SeqSetInstrumentFor(0, 0, &inst);
  // The label is the word after the hyphen, cut at a space or at nine characters:
  // "X-Reverberation" gives "Reverbera". A name without a hyphen, such as "Pan", or a controller
  // without a name falls back to "CC#" and its number.
  struct Case {
    int controller;
    const char* label;
  } cases[] = {{7, "Volume"}, {10, "CC#10"}, {91, "Reverbera"}, {93, "CC#93"}};
  for (const Case& c : cases)
    EXPECT_EQ(std::string(c.label), std::string(CToolBarConsole::ControllerLabel(c.controller, 0, 0).GetString()))
        << c.controller;
  EXPECT_EQ("CC#7", std::string(CToolBarConsole::ControllerLabel(7, 5, 5).GetString())) << "another port's instrument";
  // The track uses the same 0, 0 pair as the instrument slot, so its readout says "Volume" rather
  // than "CC#7".
  Track(1, 0, 0);
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  // The fraction is rounded up, not to the nearest: 63.2 reads out as 64, and the gain below is
  // computed from 64 too.
  s->GetVolumeControl().SetValue(63.2f, 0);
  // Sent to the strip as a child control's notification arrives, with the control's window in
  // lParam.
  s->SendMessage(WM_COMMAND, MAKEWPARAM(CTrackStrip::IDC_VOLUME, 7), (LPARAM)s->GetVolumeControl().m_hWnd);
  EXPECT_EQ("Volume=64", std::string(v->GetToolBar().GetReadout().GetString()));
  // A gain: a track's volume against the mix's unity.
  v->ShowGainReadout(&s->GetVolumeControl());
  CString db;
  // Track volume and bus level follow different laws; 103 is the bus value for unity.
  CBaseConsoleView::GainToDbText(db, AudMidiVolToGain(64) * AudMidiVelToGain(103));
  EXPECT_EQ(std::string(db.GetString()), std::string(v->GetToolBar().GetReadout().GetString()));
}

TEST_F(TarvConsoleMainStripTest, AnAudioConfigurationChangeRefillsTheRecordSourceMenus) {
  CTrack* t = Track(1, 0, 0);
  CTarvConsoleView* v = Open();
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  const int items = s->GetSourceSelector().GetItemCount();
  ASSERT_EQ(CAudChannels::GetInputCount() + 18, items);
  // Bits count from 0, so bit 5 is channel 6. The mask is written straight to the track, and the
  // menu learns of it only when refilled.
  t->m_nRecInputMask = 1u << 5;
  // Emptied first, so that the count below proves a refill and not leftover items.
  s->GetSourceSelector().ResetContent();
  m_doc->NotifyViews(nullptr, 26, -1);
  EXPECT_EQ(items, s->GetSourceSelector().GetItemCount());
  EXPECT_EQ("MIDI Ch. 6", std::string(s->GetSourceSelector().GetSelectedText().GetString()));
}

// The song lends each bus's master insert: a console opened and closed
// twice leaves the insert with the references it had.
TEST_F(TarvConsoleMainStripTest, AMainStripHoldsItsOwnReferenceToTheBusMaster) {
  OpenEngine();
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(nullptr, doc);
  CSeq* seq = doc->GetSeq();
  if (seq->GetFxMasterCount() == 0) GTEST_SKIP() << "the engine offers no master buses";
  IFxMaster* master = nullptr;
  aud::IFxChain* chain = nullptr;
  ASSERT_TRUE(seq->GetFxMaster(0, &master, &chain));
  // AddRef is used for its return value, and Release takes the extra reference back at once. Each
  // reading is therefore one too high, which cancels out because only readings are compared.
  auto refs = [master] {
    const ULONG n = master->AddRef();
    master->Release();
    return n;
  };
  const ULONG before = refs();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(OpenViewOfKind(doc, ID_VIEW_CONSOLE));
    auto* v = dynamic_cast<CTarvConsoleView*>(GetTarvConsoleViewFactory().FindView(doc));
    ASSERT_NE(nullptr, v);
    CMainStrip* m = Main(v, 0);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ((const void*)chain, m->GetEffectsBin().GetTarget().Identity()) << "the bin shows the bus's chain";
    EXPECT_EQ(before + 1, refs()) << round;
    v->GetParentFrame()->DestroyWindow();
    // Lets any clean-up posted by the closing frame run before the references are counted.
    AfxPumpMessages();
    EXPECT_EQ(before, refs()) << round;
  }
}

// The console's bar: the right-aligned "Value:" label and the field before
// the buttons, the field showing "label=value" cyan on black; the Faderly
// button never enabled; the buttons at 6 and 8 check buttons.
TEST_F(TarvConsoleMainStripTest, TheToolBarShowsTheValueFieldAfterItsLabel) {
  CInstrument inst("Names");
  CRealNameList names(128, "Controllers", nullptr);
  names.SetName(7, "VOL-Volume Main");
  // The space right after the hyphen ends the word at once, so the label is empty and the field
  // shows just "=100".
  names.SetName(20, "X- Blank first");
  names.SetName(21, "Plain");
  names.SetName(22, "Y-Abcdefghijkl");
  inst.SetControllerNames(&names);
  SeqSetInstrumentFor(0, 0, &inst);
  Track(1, 0, 0);
  CTarvConsoleView* v = Open();
  ASSERT_NE(v, nullptr);
  CToolBarConsole& bar = v->GetToolBar();
  ASSERT_NE(bar.GetField(), nullptr);
  ASSERT_NE(bar.GetLabel(), nullptr);
  EXPECT_TRUE(bar.GetButtonStyle(0) & TBBS_SEPARATOR);
  EXPECT_TRUE(bar.GetButtonStyle(1) & TBBS_SEPARATOR);
  CString text;
  bar.GetLabel()->GetWindowText(text);
  EXPECT_STREQ(text, "Value:");
  EXPECT_TRUE(bar.GetLabel()->GetStyle() & SS_RIGHT);
  bar.GetField()->GetWindowText(text);
  EXPECT_STREQ(text, "0");
  EXPECT_EQ(bar.GetField()->AfxGetWidget()->toolTip().toStdString(), "Active Control Value");
  CRect label, field;
  bar.GetLabel()->GetWindowRect(&label);
  bar.GetField()->GetWindowRect(&field);
  EXPECT_LE(label.right, field.left) << "the label stands before the field";
  for (int index : {6, 8}) EXPECT_TRUE(bar.GetButtonStyle(index) & TBBS_CHECKBOX) << index;
  struct Case {
    int controller;
    const char* shown;
  } cases[] = {{7, "Volume=100"}, {20, "=100"}, {21, "CC#21=100"}, {22, "Abcdefghi=100"}, {93, "CC#93=100"}};
  for (const Case& c : cases) {
    bar.FormatControllerLabel(100, c.controller, 0, 0);
    bar.GetField()->GetWindowText(text);
    EXPECT_STREQ(text, c.shown) << c.controller;
  }
  CClientDC dc(&bar);
  // An edit control asks its parent for colours with this message; the answer must be a brush, and
  // the text colour is left in the device context.
  EXPECT_NE(bar.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc.m_hDC, (LPARAM)bar.GetField()->m_hWnd), 0);
  // A COLORREF holds blue, green, red from the high byte down, so 0xFFFF00 is cyan, not yellow.
  EXPECT_EQ(dc.GetTextColor(), (COLORREF)0xFFFF00);
  // The Faderly view's button, were it on the bar, stays disabled.
  const UINT ids[] = {ID_VIEW_FADERLY};
  CToolBarConsole other;
  ASSERT_TRUE(other.Create(v->GetParentFrame(), WS_CHILD | CBRS_TOP, 0xE7E0));
  ASSERT_TRUE(other.SetButtons(ids, 1));
  // FALSE means that buttons without a handler are not disabled by default, so the disabled state
  // checked next is not merely that default.
  other.OnUpdateCmdUI(dynamic_cast<CFrameWnd*>(v->GetParentFrame()), FALSE);
  EXPECT_TRUE(other.GetButtonStyle(0) & TBBS_DISABLED);
  other.DestroyWindow();
  SeqSetInstrumentFor(0, 0, nullptr);
}
