// The panel view on a real song, offscreen: a default panel for the song's
// track, the view's keys, Edit commands on widgets in design mode and on the
// song in use mode, the "Panel View" settings, the frame's title, the song's
// notifications reaching the widgets bound to a track, a panel that does
// not load leaving the view's own, and the panel in a layout stream.
#include <algorithm>
#include <QApplication>
#include <QImage>
#include <QTest>

#include <cstring>
#include <deque>
#include <string>
#include <unistd.h>

#include "AfxAccel.h"
#include "AfxCtrl.h"
#include "AfxImageCompare.h"
#include "CChkBit.h"
#include "CDialog.h"
#include "CMemFile.h"
#include "CPanel.h"
#include "CPanelDialogs.h"
#include "WindowLayoutFiles.h"
#include "AppViews.h"
#include "CPanelView.h"
#include "CPanelViewFactory.h"
#include "CPanelViewFrame.h"
#include "CPanelWindow.h"
#include "CRegKey.h"
#include "CStream.h"
#include "CTrack.h"
#include "CEvent.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "DocHints.h"
#include "MapViewsTestSupport.h"
#include "PanelViewRes.h"
#include "SongCmdRes.h"
#include "UndoRes.h"
#include "ViewLayout.h"
#include "AfxFrame.h"

using namespace mapstest;

namespace {
// Fixture with a two-track song and helpers that drive a panel view as a user would, by command,
// by update query and by real mouse click.
class PanelViewTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    // Track numbers count from 0 here, while the widgets' track texts count from 1: "Bass" is
    // track 0 to the song and "1" to a widget. The current track set below decides which one the
    // default panel is built for.
    for (int n : {0, 1}) {
      CTrack* t = CTrack::Create(m_seq, n);
      t->m_strName = n == 0 ? "Bass" : "Lead";
    }
    m_doc->SetCurrentTrack(0);
  }
  // A new panel view on the song (any number may be open on one song).
  CPanelView* OpenView() {
    m_registry = {{ID_VIEW_PANEL, CPanelViewFactory::GetInstance()}};
    CBaseAppViewFactory::InitAll(&m_registry);
    if (!OpenViewOfKind(m_doc, ID_VIEW_PANEL)) return nullptr;
    CPanelView* v = nullptr;
    // The loop does not stop at a match, so with several panels open it returns the last one in
    // the list.
    for (CBaseAppView* a : CBaseAppView::LiveViews())
      if (a->GetFactory() == CPanelViewFactory::GetInstance())
        if (auto* pv = dynamic_cast<CPanelView*>(a->GetView())) v = pv;
    if (v && v->GetParent()) {
      // The frame is shown because the tests ask for visibility, and a child window counts as
      // visible only when its parents are.
      v->GetParent()->ShowWindow(SW_SHOW);
      AfxPumpMessages();
    }
    return v;
  }
  static CPanelViewFrame* FrameOf(CPanelView* v) { return dynamic_cast<CPanelViewFrame*>(v->GetParentFrame()); }
  static void Command(CPanelView* v, UINT id) { v->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
  static bool Enabled(CPanelView* v, UINT id) {
    // The query carries nothing but the id; the handler that answers for the current mode sets the
    // enabled flag.
    CCmdUI ui;
    ui.m_nID = id;
    v->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_bEnabled;
  }
  // A click with the mouse in the middle of the button.
  static void Press(CPanelView* v, UINT id) {
    CChkBit* b = v->GetButton(id);
    // In a helper a failed ASSERT returns from the helper alone, and the calling test goes on.
    ASSERT_TRUE(b) << id;
    CRect r;
    b->GetClientRect(&r);
    QTest::mouseClick(b->AfxGetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(r.Width() / 2, r.Height() / 2));
    AfxPumpMessages();
  }
  static CWidget* WidgetLabelled(CPanel* p, const char* label) {
    for (CWidget* w : p->GetWidgets())
      if (w->GetCtl() && strcmp(w->GetCtl()->GetLabel(), label) == 0) return w;
    return nullptr;
  }
  static std::string Title(CPanelView* v) {
    CString s;
    FrameOf(v)->GetWindowText(s);
    return s.GetString();
  }
};

// A window that notes the commands it hears.
struct CCommandRecorder : CWnd {
  // The low word of a WM_COMMAND is the command id. Returning TRUE marks it as handled.
  BOOL OnCommand(WPARAM w, LPARAM) override {
    ids.push_back(LOWORD(w));
    return TRUE;
  }
  std::vector<UINT> ids;
};
}  // namespace

TEST_F(PanelViewTest, TheViewOpensADefaultPanelForTheSongsTrack) {
  CPanelView* v = OpenView();
  ASSERT_TRUE(v);
  CPanel* panel = v->GetPanel();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(v->GetPanelWindow());
  EXPECT_TRUE(IsWindow(v->GetPanelWindow()->GetHwnd()));
  EXPECT_TRUE(WidgetLabelled(panel, "Volume"));
  EXPECT_TRUE(WidgetLabelled(panel, "Bass"));
  EXPECT_FALSE(v->IsDesignMode());
  // A snapshot is offered in use mode only.
  EXPECT_TRUE(v->GetButton(1)->IsWindowEnabled());
  EXPECT_TRUE(Enabled(v, ID_PANEL_SNAPSHOT));
  // The command toggles, so sending it a second time below returns the view to use mode for the
  // checks that follow.
  Command(v, ID_PANEL_DESIGN);
  EXPECT_FALSE(v->GetButton(1)->IsWindowEnabled());
  EXPECT_FALSE(Enabled(v, ID_PANEL_SNAPSHOT));
  Command(v, ID_PANEL_DESIGN);
  // The record mode starts off, the update mode on.
  EXPECT_FALSE(v->GetRecordMode());
  EXPECT_TRUE(v->GetUpdateMode());
  // Both start with the opposite of what is expected, so a GetModes that left them untouched would
  // fail.
  BOOL rec = TRUE, upd = FALSE;
  panel->GetModes(&rec, &upd);
  EXPECT_FALSE(rec);
  EXPECT_TRUE(upd);
  // The frame is the view's kind's application view.
  CBaseAppView* app = CBaseAppView::FromWnd(FrameOf(v));
  ASSERT_TRUE(app);
  EXPECT_EQ(app->GetViewId(), (UINT)ID_VIEW_PANEL);
  EXPECT_EQ(app->GetView(), v);
  // The panel window fills the view below the button band.
  CRect client, pw;
  v->GetClientRect(&client);
  v->GetPanelWindow()->GetWnd()->GetWindowRect(&pw);
  // The window rectangle comes in screen coordinates and has to be converted before it can be
  // compared with the band's height in the view.
  v->ScreenToClient(&pw);
  EXPECT_EQ(pw.top, CPanelView::BandHeight());
  EXPECT_EQ(pw.Width(), client.Width());
}

TEST_F(PanelViewTest, TheViewsKeysReachTheirCommands) {
  HACCEL table = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_PANELVIEW_ACCEL));
  ASSERT_TRUE(table);
  CCommandRecorder rec;
  // TranslateAccelerator sends its command to a window, so the recorder needs a real one even
  // though it is never shown.
  ASSERT_TRUE(rec.CreateEx(0, "PanelKeyRecorder", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  struct Case {
    UINT vk;
    bool ctrl, shift;
    UINT id;
  } cases[] = {
      {'D', false, false, ID_PANEL_DESIGN},    {'D', false, true, ID_PANEL_DESIGN},
      {'N', false, false, ID_PANEL_SNAP},      {VK_SPACE, false, false, 32797},
      {'R', false, false, 32796},              {'S', false, false, ID_PANEL_SNAPSHOT},
      {'W', false, true, 32798},               {'Z', true, false, 57643},
      {'A', true, false, 57644},               {VK_DELETE, false, false, ID_EDIT_DELETE},
      {VK_DELETE, false, true, 57635},         {VK_INSERT, false, true, 57637},
      {VK_INSERT, true, false, 57634},
  };
  for (const Case& c : cases) {
    // Modifiers are taken from the key state and not from the message, so they are set before each
    // key is translated.
    AfxSetAsyncKeyState(VK_CONTROL, c.ctrl);
    AfxSetAsyncKeyState(VK_SHIFT, c.shift);
    rec.ids.clear();
    MSG msg{};
    msg.hwnd = rec.m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = c.vk;
    EXPECT_TRUE(TranslateAccelerator(rec.m_hWnd, table, &msg)) << c.vk;
    ASSERT_EQ(rec.ids.size(), 1u) << c.vk;
    EXPECT_EQ(rec.ids[0], c.id) << c.vk;
  }
  // The key state is shared with whatever runs next; a Ctrl or Shift left down would change later
  // key and mouse input.
  AfxSetAsyncKeyState(VK_CONTROL, false);
  AfxSetAsyncKeyState(VK_SHIFT, false);
  rec.DestroyWindow();
}

TEST_F(PanelViewTest, DesignAndSnapToggleAndSnapIsIgnoredInDesignMode) {
  CPanelView* v = OpenView();
  ASSERT_TRUE(v);
  BOOL snap = TRUE;
  v->GetPanelWindow()->GetSnap(&snap, nullptr, nullptr);
  EXPECT_FALSE(snap);
  Command(v, ID_PANEL_SNAP);
  v->GetPanelWindow()->GetSnap(&snap, nullptr, nullptr);
  EXPECT_TRUE(snap);
  EXPECT_FALSE(v->GetButton(6)->IsWindowVisible()) << "the design buttons show only in design mode";
  Command(v, ID_PANEL_DESIGN);
  EXPECT_TRUE(v->IsDesignMode());
  EXPECT_EQ(v->GetButton(5)->GetCheck(), 1);
  EXPECT_TRUE(v->GetButton(6)->IsWindowVisible());
  EXPECT_FALSE(Enabled(v, ID_PANEL_SNAP));
  // The command is sent although it is disabled, to show that the handler itself ignores it in
  // design mode. Button 6 takes another way and still works there.
  Command(v, ID_PANEL_SNAP);
  v->GetPanelWindow()->GetSnap(&snap, nullptr, nullptr);
  EXPECT_TRUE(snap) << "N is ignored in design mode";
  Press(v, 6);
  v->GetPanelWindow()->GetSnap(&snap, nullptr, nullptr);
  EXPECT_FALSE(snap) << "the button works";
  // Leaving design mode clears the selection.
  v->GetPanel()->ToggleSelect(WidgetLabelled(v->GetPanel(), "Pan"));
  Command(v, ID_PANEL_DESIGN);
  EXPECT_FALSE(v->IsDesignMode());
  EXPECT_EQ(v->GetPanel()->GetSelectionCount(), 0);
  // A kind button chooses the insert tool, Select goes back.
  Command(v, ID_PANEL_DESIGN);
  // Kind buttons are numbered from 8, so 8 + 3 is the button of kind 3. An insert kind of -1 means
  // that no insert tool is chosen and Select is active.
  Press(v, 8 + 3);
  EXPECT_EQ(v->GetPanelWindow()->GetInsertKind(), 3);
  EXPECT_EQ(v->GetButton(7)->GetCheck(), 0);
  Press(v, 7);
  EXPECT_EQ(v->GetPanelWindow()->GetInsertKind(), -1);
  EXPECT_EQ(v->GetButton(7)->GetCheck(), 1);
}

TEST_F(PanelViewTest, EditCommandsActOnWidgetsInDesignModeAndOnTheSongInUseMode) {
  CPanelView* v = OpenView();
  ASSERT_TRUE(v);
  CPanel* panel = v->GetPanel();
  CWidget* pan = WidgetLabelled(panel, "Pan");
  ASSERT_TRUE(pan);
  const size_t widgets = panel->GetWidgets().size();
  // The widget is selected in use mode on purpose: the delete sent there must spare it, and the
  // selection must survive the switch to design mode.
  panel->ToggleSelect(pan);
  // Use mode: the song's commands answer (the song's undo history is empty).
  EXPECT_FALSE(Enabled(v, 57643));
  Command(v, ID_EDIT_DELETE);
  EXPECT_EQ(panel->GetWidgets().size(), widgets);
  Command(v, ID_PANEL_DESIGN);
  ASSERT_TRUE(panel->IsSelected(pan));
  EXPECT_TRUE(Enabled(v, ID_EDIT_DELETE));
  EXPECT_TRUE(Enabled(v, 57634));
  Command(v, ID_EDIT_DELETE);
  EXPECT_EQ(panel->GetWidgets().size(), widgets - 1);
  EXPECT_FALSE(WidgetLabelled(panel, "Pan"));
  // The same id was disabled above, when the song's empty history answered. In design mode the
  // panel's history answers, and it now holds the deletion.
  EXPECT_TRUE(Enabled(v, 57643));
  // The query is built by hand here because the item's text is wanted as well, and Enabled returns
  // only the flag.
  CCmdUI ui;
  ui.m_nID = 57643;
  v->OnCmdMsg(57643, CN_UPDATE_COMMAND_UI, &ui, nullptr);
  EXPECT_STREQ(ui.m_strText.GetString(), "&Undo Delete Widget(s)\tCtrl+Z");
  Command(v, 57643);
  EXPECT_EQ(panel->GetWidgets().size(), widgets);
  EXPECT_TRUE(WidgetLabelled(panel, "Pan"));
  Command(v, 57644);
  EXPECT_FALSE(WidgetLabelled(panel, "Pan"));
  EXPECT_TRUE(Enabled(v, ID_EDIT_HISTORY));
}

TEST_F(PanelViewTest, TheSnapSettingsOpenTheGridDialogAndTurnSnappingOn) {
  CPanelView* v = OpenView();
  ASSERT_TRUE(v);
  ASSERT_TRUE(Enabled(v, ID_PANEL_SNAPSETTINGS));
  for (const char* answer : {"cancel", "ok"}) {
    // The hook fills in both grid fields and then sends the click of the chosen button, so the
    // dialog ends without a user. Control 9210 is the horizontal grid and 9211 the vertical one.
    CDialog::SetModalHook([answer](CDialog* d) {
      d->GetDlgItem(9210)->SetWindowText("12");
      d->GetDlgItem(9211)->SetWindowText("34");
      d->SendMessage(WM_COMMAND, MAKEWPARAM(std::string(answer) == "ok" ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    Command(v, ID_PANEL_SNAPSETTINGS);
    CDialog::SetModalHook(nullptr);
  }
  BOOL on = FALSE;
  int x = 0, y = 0;
  v->GetPanelWindow()->GetSnap(&on, &x, &y);
  EXPECT_TRUE(on);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
}

TEST_F(PanelViewTest, TheViewsSettingsRoundTripAndAGridOfZeroReadsAsOne) {
  {
    // The values must be in the registry before the view opens, since it takes its snap settings
    // from there as it is created.
    CRegKey key(CPanelView::kSettingsKey, TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("SnapOn", 1);
    key.SetDword("SnapGridX", 0);
    key.SetDword("SnapGridY", 7);
  }
  CPanelView* v = OpenView();
  ASSERT_TRUE(v);
  BOOL on = FALSE;
  int x = 0, y = 0;
  v->GetPanelWindow()->GetSnap(&on, &x, &y);
  EXPECT_TRUE(on);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 7);
  Press(v, 2);   // Record on
  Press(v, 3);   // Update off
  EXPECT_TRUE(v->GetRecordMode());
  EXPECT_FALSE(v->GetUpdateMode());
  CRegKey key(CPanelView::kSettingsKey, FALSE, REGHIVE_CURRENT_USER);
  // The default 9 is neither 0 nor 1, so a value that was never written cannot pass for a correct
  // one.
  EXPECT_EQ(key.GetDword("RecordMode", 9), 1u);
  EXPECT_EQ(key.GetDword("UpdateMode", 9), 0u);
  Command(v, ID_PANEL_DESIGN);
  Press(v, 6);   // snap off, written
  EXPECT_EQ(key.GetDword("SnapOn", 9), 0u);
  // Writing the settings also replaces the stored 0 with the 1 that the view actually uses.
  EXPECT_EQ(key.GetDword("SnapGridX", 9), 1u);
}

TEST_F(PanelViewTest, TheTitleNamesThePanelAndShowsAChange) {
  CPanelView* v = OpenView();
  ASSERT_TRUE(v);
  const std::string song = m_doc->GetTitle().GetString();
  CPanel* panel = v->GetPanel();
  // Both marks are cleared to reach the plain title. A panel without a name reads "Panel" until it
  // is modified, then "(Untitled)" with the star; once named, the name stays and the star alone
  // follows the modified state.
  panel->ClearModified();
  panel->ClearCustomized();
  EXPECT_EQ(Title(v), song + " - Panel");
  panel->MarkModified();
  EXPECT_EQ(Title(v), song + " - (Untitled)*");
  panel->SetName("Mixer");
  EXPECT_EQ(Title(v), song + " - Mixer*");
  panel->ClearModified();
  EXPECT_EQ(Title(v), song + " - Mixer");
}

TEST_F(PanelViewTest, TracksShiftedKeepTheRootsTrackWithinOneTo255) {
  CPanelView* v = OpenView();
  ASSERT_TRUE(v);
  CWCluster* root = v->GetPanel()->GetRoot();
  struct Case {
    int track, first, shift, want;
  } cases[] = {{10, 5, 3, 13}, {10, 11, 3, 10}, {250, 1, 10, 255}, {3, 1, -5, 1}, {10, 10, -1, 9}, {10, 2, -1, 9}};
  // The shift applies when the track is at or after the first shifted one, and the result is held
  // within 1..255: 250 + 10 = 260 gives 255, 3 - 5 = -2 gives 1. Track 10 with first 11 stays,
  // while first 10 still moves it to 9.
  for (const Case& c : cases) {
    root->SetTrackNumber(c.track);
    // The low word holds the first track and the high word the shift as a signed 16-bit number, so
    // -5 travels as 0xFFFB. The DWORD cast stops a negative shift from being sign-extended into
    // the upper half of a 64-bit LPARAM.
    const LPARAM p = (LPARAM)(DWORD)MAKELONG(c.first, (WORD)(short)c.shift);
    v->OnUpdate(nullptr, HINT_TRACKS_SHIFTED, (CObject*)p);
    EXPECT_EQ(root->GetTrackNumber(), c.want) << c.track << " " << c.first << " " << c.shift;
  }
}

TEST_F(PanelViewTest, ARemovedTrackStopsOnlyItsWidgetsUntilItComesBack) {
  m_doc->SetCurrentTrack(0);
  CPanelView* v = OpenView();
  ASSERT_TRUE(v);
  CPanel* panel = v->GetPanel();
  CWidget* mine = WidgetLabelled(panel, "Volume");
  ASSERT_TRUE(mine);
  // A second widget on the other track.
  CWidget* other = CWidgetCtlFactory::CreateControl(kKindKnob, panel, panel->GetRoot());
  // Widget tracks count from 1, so "2" is the song's track 1, "Lead", which stays in place
  // throughout.
  other->SetTrack("2");
  other->MoveTo(200, 10, 30, 30);
  panel->WidgetBindingsChanged();
  ASSERT_TRUE(mine->GetCtl()->m_bEnabled);
  ASSERT_TRUE(other->GetCtl()->m_bEnabled);
  CTrack* bass = m_seq->GetTrack(0);
  // Giving the track another number leaves slot 0 empty, which to the widgets is the same as a
  // removal, and makes it easy to bring the track back. The view learns of both changes through
  // the hints sent by hand.
  bass->SetNumber(9);   // track 1 is gone
  ASSERT_FALSE(m_seq->GetTrack(0));
  v->OnUpdate(nullptr, HINT_TRACK_REMOVED, (CObject*)(intptr_t)0);
  EXPECT_FALSE(mine->GetCtl()->m_bEnabled);
  EXPECT_TRUE(other->GetCtl()->m_bEnabled) << "the panel never freezes as a whole";
  EXPECT_TRUE(panel->GetRoot()->GetCtl()->m_bEnabled);
  bass->SetNumber(0);
  v->OnUpdate(nullptr, HINT_TRACK_CONTENTS, (CObject*)(intptr_t)0);
  EXPECT_TRUE(mine->GetCtl()->m_bEnabled);
}

TEST_F(PanelViewTest, APanelThatDoesNotLoadLeavesTheViewsOwnAndAGoodOneComesBackWhole) {
  CPanelView* v = OpenView();
  ASSERT_TRUE(v);
  CPanelViewFrame* frame = FrameOf(v);
  CPanel* panel = v->GetPanel();
  v->GetPanelWindow()->SetSnap(TRUE, 6, 8);
  panel->SetDesignMode(FALSE);
  CMemFile good;
  ASSERT_TRUE(frame->SaveLayout(&good));
  const DWORD length = (DWORD)good.GetLength();
  const size_t widgets = panel->GetWidgets().size();
  // Damaged: the body cut short.
  std::vector<BYTE> bytes((const BYTE*)good.GetBufferPtr(), (const BYTE*)good.GetBufferPtr() + length);
  CMemFile cut;
  // Half of the body is written but the header below still states the full length, so the loader
  // runs out of data in the middle of a panel.
  cut.Write(bytes.data(), length / 2);
  cut.SeekToBegin();
  LayoutChunkHeader h{kPanelViewChunk, length};
  EXPECT_FALSE(frame->LoadLayout(&cut, &h, length, 1));
  // The same pointer and widget count as before: a failed load must not replace or empty the panel
  // that is showing.
  EXPECT_EQ(v->GetPanel(), panel);
  EXPECT_EQ(panel->GetWidgets().size(), widgets);
  EXPECT_TRUE(WidgetLabelled(panel, "Volume"));
  // Another kind's chunk is not the panel's.
  GUID other = kPanelViewChunk;
  // One changed bit makes a different chunk id. The data itself is whole, so the refusal can only
  // come from the id.
  other.Data1 ^= 1;
  LayoutChunkHeader wrong{other, length};
  good.SeekToBegin();
  EXPECT_FALSE(frame->LoadLayout(&good, &wrong, length, 1));
  // Whole: a second view reads it back with the widgets and the snap.
  for (CWidget* w : std::vector<CWidget*>(panel->GetRoot()->GetChildren())) delete w;
  v->GetPanelWindow()->SetSnap(FALSE, 5, 5);
  good.SeekToBegin();
  EXPECT_TRUE(frame->LoadLayout(&good, &h, length, 0));
  // The panel is fetched from the view again, because a successful load may have put another
  // object in place of the old pointer.
  EXPECT_EQ(v->GetPanel()->GetWidgets().size(), widgets);
  EXPECT_TRUE(WidgetLabelled(v->GetPanel(), "Volume"));
  BOOL on = FALSE;
  int x = 0, y = 0;
  v->GetPanelWindow()->GetSnap(&on, &x, &y);
  EXPECT_TRUE(on);
  EXPECT_EQ(x, 6);
  EXPECT_EQ(y, 8);
}

TEST_F(PanelViewTest, APanelComesBackFromALayoutFileAndFromTheSavedSong) {
  enum Way { kLayoutFile, kSong };
  for (Way way : {kLayoutFile, kSong}) {
    SCOPED_TRACE(way == kLayoutFile ? "layout file" : "song");
    CPanelView* v = OpenView();
    ASSERT_TRUE(v);
    CPanel* panel = v->GetPanel();
    CWidget* extra = CWidgetCtlFactory::CreateControl(kKindKnob, panel, panel->GetRoot());
    extra->GetCtl()->SetLabelText("Extra");
    // The arguments are left, top, width and height, so the frame checked after loading is 150,
    // 20, 150 + 30 = 180, 20 + 40 = 60.
    extra->MoveTo(150, 20, 30, 40);
    v->GetPanelWindow()->SetSnap(TRUE, 4, 6);
    // The record mode is kept in the settings, so the second pass can start with it on. Pressing
    // without asking would then switch it off.
    if (!v->GetRecordMode()) Press(v, 2);   // Record on
    ASSERT_TRUE(v->GetRecordMode());
    const size_t widgets = panel->GetWidgets().size();
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(FrameOf(v)->m_hWnd, &wp);
    const std::string dir = fmtest::MakeTempDir("panelview");
    CTarvelinDoc* doc = m_doc;
    if (way == kLayoutFile) {
      const std::string path = dir + "/Desk.TarvelinWindowLayout";
      ASSERT_TRUE(SaveWindowLayoutFile(m_doc, path.c_str()));
      // The old frame is closed before the file is loaded, so the panel found afterwards must have
      // come from the file.
      FrameOf(v)->DestroyWindow();
      AfxPumpMessages();
      ASSERT_TRUE(LoadWindowLayoutFile(m_doc, path.c_str()));
    } else {
      const std::string path = dir + "/panel.wrk";
      ASSERT_TRUE(m_doc->DoSave(path.c_str()));
      {
        // Closing may ask whether to save; No is answered for the length of this block, and the
        // file written just above stays as it is.
        CMessageBoxAnswer no(IDNO);
        m_doc->OnCloseDocument();
      }
      AfxPumpMessages();
      doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(path.c_str()));
      ASSERT_TRUE(doc);
      // The closed document must not be used any more, so the fixture's pointers move to the
      // reopened one, which the next steps and the teardown work on.
      m_doc = doc;
      m_seq = doc->GetSeq();
    }
    AfxPumpMessages();
    CPanelView* back = nullptr;
    for (CBaseAppView* a : CBaseAppView::LiveViews())
      if (a->GetFactory() == CPanelViewFactory::GetInstance())
        if (auto* pv = dynamic_cast<CPanelView*>(a->GetView()); pv && pv->GetDocument() == doc) back = pv;
    ASSERT_TRUE(back);
    CPanel* again = back->GetPanel();
    EXPECT_EQ(again->GetWidgets().size(), widgets);
    CWidget* e = WidgetLabelled(again, "Extra");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetCtl()->m_rcFrame, CRect(150, 20, 180, 60));
    EXPECT_TRUE(WidgetLabelled(again, "Volume"));
    BOOL on = FALSE;
    int x = 0, y = 0;
    back->GetPanelWindow()->GetSnap(&on, &x, &y);
    EXPECT_TRUE(on);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 6);
    EXPECT_TRUE(back->GetRecordMode());
    EXPECT_EQ(back->GetButton(2)->GetCheck(), 1);
    WINDOWPLACEMENT now{};
    now.length = sizeof now;
    GetWindowPlacement(FrameOf(back)->m_hWnd, &now);
    EXPECT_EQ(now.rcNormalPosition.left, wp.rcNormalPosition.left);
    EXPECT_EQ(now.rcNormalPosition.top, wp.rcNormalPosition.top);
    // Closed at the end of each pass so that the next one starts without this panel.
    FrameOf(back)->DestroyWindow();
    AfxPumpMessages();
  }
}

// The view in use mode and in design mode (a widget selected, the design
// buttons shown) against its references; run again at QT_SCALE_FACTOR=2
// (the test PanelViewAtScale2) against the "@2x" ones.
TEST_F(PanelViewTest, TheViewInBothModesMatchesItsReferences) {
  InstallPanelDialogs();   // as the program has them: Save is enabled
  CPanelView* v = OpenView();
  ASSERT_TRUE(v);
  // The references are compared as images, so the frame needs a fixed size whatever the placement
  // it opened with.
  FrameOf(v)->MoveWindow(0, 0, 420, 380);
  AfxPumpMessages();
  const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
  auto shot = [&](const char* name) {
    // The view and its panel window paint separately, so both are invalidated and updated before
    // the grab; otherwise the picture could hold the state before the switch to design mode.
    v->Invalidate(TRUE);
    v->UpdateWindow();
    v->GetPanelWindow()->GetWnd()->Invalidate(TRUE);
    v->GetPanelWindow()->GetWnd()->UpdateWindow();
    AfxPumpMessages();
    const std::string path = std::string(FM_TEST_DATA_DIR) + "/" + name + (doubled ? "@2x.png" : ".png");
    EXPECT_EQ(AfxCompareWithReference(v->AfxGrab(), path, 16, 120), "") << name;
  };
  shot("panel-view-use");
  Command(v, ID_PANEL_DESIGN);
  v->GetPanel()->ToggleSelect(WidgetLabelled(v->GetPanel(), "Pan"));
  shot("panel-view-design");
}

TEST_F(PanelViewTest, AtEveryNowTheWidgetsFollowTheirTracksControllersWhileUpdating) {
  CPanelView* v = OpenView();
  ASSERT_TRUE(v);
  CWidget* volume = WidgetLabelled(v->GetPanel(), "Volume");
  ASSERT_TRUE(volume);
  CTrack* bass = m_seq->GetTrack(0);
  CStream* clip = CStream::Create(bass, 0, TRUE);
  auto put = [&](long time, int value) {
    CEvent e;
    e.InitChannel(CEvent::Control, 7, value);
    // The track has no channel of its own: its widgets send on, and
    // follow, the first.
    e.SetChannel(std::max(bass->m_nChannel, 0));
    e.SetTime((DWORD)time);
    // Inserting at the first event after the given time keeps the clip in time order.
    ASSERT_TRUE(clip->InsertEvent(clip->FindFirstAfter(time), e));
  };
  put(50, 33);
  put(400, 90);
  struct Step {
    long now;
    int want;
  } steps[] = {{100, 33}, {399, 33}, {400, 90}, {60, 33}};
  // A widget shows the last controller value at or before Now: 33 from 50 up to 399, and 90 from
  // exactly 400. The last step goes back to 60, so the value must be looked up again and not just
  // carried forward.
  for (const Step& s : steps) {
    v->OnUpdate(nullptr, HINT_NOW_TIME, (CObject*)(intptr_t)s.now);
    EXPECT_EQ(volume->GetValue(), s.want) << s.now;
  }
  // With the Update button off the widgets stay where they are.
  Press(v, 3);
  ASSERT_FALSE(v->GetUpdateMode());
  // At 500 the track's value would be 90, so a widget still at 33 shows that the hint was ignored.
  v->OnUpdate(nullptr, HINT_NOW_TIME, (CObject*)(intptr_t)500);
  EXPECT_EQ(volume->GetValue(), 33);
}

// Save as layout asks for the name and password in "Save Dialvane" and
// writes the panel file into the panel folder, where the key bindings' kind
// "panel" finds it and opens the panel again; Cancel writes nothing. With a
// password, entering design mode asks for it again ("Dialvane Password"):
// a wrong text beeps and asks once more, the right one in any case unlocks.
TEST_F(PanelViewTest, SaveAsLayoutWritesAPanelFileTheKeyBindingsOpenAndThePasswordGuardsDesign) {
  const std::string dir = fmtest::MakeTempDir("panelsave");
  // Points the panel folder at a temporary one, so saving and the later opening by name both work
  // there.
  CAppShell::Get()->m_pathPanels.SetCurrent(dir.c_str());
  InstallPanelDialogs();
  CPanelView* v = OpenView();
  ASSERT_TRUE(v);
  CWidget* extra = CWidgetCtlFactory::CreateControl(kKindKnob, v->GetPanel(), v->GetPanel()->GetRoot());
  extra->GetCtl()->SetLabelText("Extra");
  ASSERT_TRUE(Enabled(v, ID_PANEL_SAVEASLAYOUT));
  const std::string file = dir + "/Mixer" + kPanelExtension;
  std::vector<std::string> shown;
  struct Answer {
    std::string name, password;
    bool ok;
  };
  // One entry is used up per dialog: the first fills in the fields and cancels, the second gives
  // the same text and confirms.
  std::deque<Answer> answers = {{"Mixer", "Secret", false}, {"Mixer", "Secret", true}};
  CDialog::SetModalHook([&](CDialog* d) {
    CString caption;
    d->GetWindowText(caption);
    shown.push_back(caption.GetString());
    CString name;
    d->GetDlgItemText(IDC_PANEL_DLG_NAME, name);
    // Two answers left means the first dialog of a round. The template is tested first, and this
    // matters: the password round also starts with two answers, but by then the view v points to
    // has been destroyed.
    if (d->m_nTemplateId == IDD_PANEL_SAVE && answers.size() == 2) {
      EXPECT_STREQ(name, v->GetPanel()->GetName()) << "the name field starts with the panel's name";
    }
    ASSERT_FALSE(answers.empty());
    // Copied before pop_front, which ends the life of the front entry.
    Answer a = answers.front();
    answers.pop_front();
    // The password dialog takes its text in the control with this same id, so in the second round
    // an answer's name is what is typed as the password.
    d->SetDlgItemText(IDC_PANEL_DLG_NAME, a.name.c_str());
    if (d->m_nTemplateId == IDD_PANEL_SAVE) d->SetDlgItemText(IDC_PANEL_DLG_PASSWORD, a.password.c_str());
    if (a.ok)
      d->OnOK();
    else
      d->OnCancel();
  });
  Command(v, ID_PANEL_SAVEASLAYOUT);
  EXPECT_NE(access(file.c_str(), F_OK), 0) << "Cancel writes nothing";
  Command(v, ID_PANEL_SAVEASLAYOUT);
  ASSERT_EQ(access(file.c_str(), F_OK), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Save Dialvane", "Save Dialvane"}));
  EXPECT_STREQ(v->GetPanel()->GetName(), "Mixer");
  EXPECT_STREQ(v->GetPanel()->GetPassword(), "Secret");
  FrameOf(v)->DestroyWindow();
  AfxPumpMessages();

  // The key bindings open the panel by its name in the panel folder.
  ASSERT_TRUE(LoadChosenLayout(m_doc, "Mixer", LAYOUT_KIND_PANEL));
  AfxPumpMessages();
  CPanelView* back = nullptr;
  for (CBaseAppView* a : CBaseAppView::LiveViews())
    if (a->GetFactory() == CPanelViewFactory::GetInstance())
      if (auto* pv = dynamic_cast<CPanelView*>(a->GetView())) back = pv;
  ASSERT_TRUE(back);
  EXPECT_TRUE(WidgetLabelled(back->GetPanel(), "Extra"));
  EXPECT_STREQ(back->GetPanel()->GetName(), "Mixer");

  // Design mode of the loaded panel asks for the password.
  shown.clear();
  // "wrong" is refused with a beep and a second question; "sECRET" differs from the stored
  // "Secret" in case alone and is accepted.
  answers = {{"wrong", "", true}, {"sECRET", "", true}};
  const int beeps = m_beeps.n;
  Command(back, ID_PANEL_DESIGN);
  EXPECT_EQ(shown, (std::vector<std::string>{"Dialvane Password", "Dialvane Password"}));
  EXPECT_EQ(m_beeps.n, beeps + 1) << "the wrong password beeps";
  EXPECT_TRUE(back->IsDesignMode());
  // The hook holds references to this test's locals, so it is removed before they go out of scope.
  CDialog::SetModalHook(nullptr);
  FrameOf(back)->DestroyWindow();
  AfxPumpMessages();
}

// The button row shows its pictures; the Design button its caption; the
// kinds their tool images.
TEST_F(PanelViewTest, TheButtonRowShowsItsPicturesAndTheKindsTheirImages) {
  CPanelView* v = OpenView();
  ASSERT_TRUE(v);
  for (UINT id : {1u, 2u, 3u, 4u, 6u, 7u}) {
    CChkBit* b = v->GetButton(id);
    ASSERT_TRUE(b) << id;
    // Kind 1 is the button that shows a caption, as Design does below; the others must be of
    // another kind and have a bitmap.
    EXPECT_NE(b->m_nKind, 1) << id;
    EXPECT_NE(b->m_nBitmapId, 0u) << id;
  }
  CChkBit* design = v->GetButton(5);
  ASSERT_TRUE(design);
  EXPECT_EQ(design->m_nKind, 1);
  CString caption;
  design->GetWindowText(caption);
  EXPECT_STREQ(caption, "&Design");
  // Places in average character widths: Snap, Select and the kinds follow
  // Design's ten.
  auto left = [v](UINT id) {
    CRect r;
    v->GetButton(id)->GetWindowRect(&r);
    v->ScreenToClient(&r);
    return r.left / 7;
  };
  EXPECT_EQ(left(5), 17);
  EXPECT_EQ(left(6), 28);
  EXPECT_EQ(left(7), 33);
  // The check stops at ten kinds even if more factories are registered. Their buttons stand four
  // units apart from 38 on, so kind 3, button 11, is at 50.
  for (int k = 0; k < CWidgetCtlFactory::GetFactoryCount() && k < 10; ++k) {
    CChkBit* b = v->GetButton(8 + (UINT)k);
    ASSERT_TRUE(b) << k;
    EXPECT_EQ(b->m_hBitmap, CWidgetCtlFactory::GetFactoryOfKind(k)->GetToolImage(FALSE)) << k;
    EXPECT_EQ(left(8 + (UINT)k), 38 + 4 * k) << k;
  }
}
