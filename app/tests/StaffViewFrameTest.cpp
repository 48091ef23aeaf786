// The staff view's frame, offscreen: the resolution box shared by a song's
// staff views, the duration field and its keys, and where the palette bar
// is placed.
#include <QImage>

#include "AfxImageCompare.h"
#include "CDockBar.h"
#include "CMenu.h"
#include "CSnapDlg.h"
#include "CStaffDoc.h"
#include "StaffViewTestSupport.h"
#include "TimeRulerRes.h"

using namespace staffviewtest;

namespace {
// Drives a staff view's frame window through messages and control calls, then reads back the
// view's state and what the controls show. The fixture gives each case a song at timebase 120 in
// 4/4 with one quarter note, so the tick values expected below follow from a quarter being 120.
// Where a case depends on focus or on posted work, it runs AfxPumpMessages before it checks the
// result. The view and its frame hold some values twice, such as the duration, and the cases check
// that both sides agree.
class StaffViewFrameTest : public StaffViewTest {
 protected:
  void SetUp() override {
    StaffViewTest::SetUp();
    m_seq->SetTimebase(120);
    MeterOf(m_seq, 1, 4, 2);
    Note(0, 0, 60, 120);
  }
};
}  // namespace

TEST_F(StaffViewFrameTest, ChoosingNote32SelectsItInEveryStaffViewOfTheSong) {
  CStaffView* a = Open({0});
  CStaffView* b = OpenAnother(m_doc, {0});
  // An untouched song is taken over by the next new one, so without this flag NewSong could hand
  // back m_doc itself.
  m_doc->SetModifiedFlag(TRUE);
  CTarvelinDoc* other = NewSong();
  ASSERT_TRUE(other && other != m_doc);
  MeterOf(other->GetSeq(), 1, 4, 2);
  NoteIn(other->GetSeq(), 0, 0, 60, 120);
  other->SetModifiedFlag(TRUE);
  CStaffView* c = OpenOn(other, {0});
  ASSERT_TRUE(a && b && c);
  ASSERT_NE(a->GetStaffDoc(), c->GetStaffDoc()) << "each song has its own staff state";
  ASSERT_EQ(a->GetStaffDoc(), b->GetStaffDoc());
  const int before = c->Options().m_nResolution;
  // The song must not start at Note32, or the checks below could not tell a change from none.
  ASSERT_NE(3, before);
  CComboBox& box = Frame(a)->GetResolutionBox();
  ASSERT_EQ(4, box.GetCount());
  CString name;
  box.GetLBText(3, name);
  EXPECT_EQ("Note32", std::string(name));
  // SetCurSel sends no selection notice to the parent, so the frame's handler is called by hand.
  box.SetCurSel(3);
  Frame(a)->OnResolutionSelected();
  AfxPumpMessages();
  EXPECT_EQ(3, a->Options().m_nResolution);
  EXPECT_EQ(3, Frame(b)->GetResolutionBox().GetCurSel()) << "the other view of the song";
  EXPECT_EQ(before, Frame(c)->GetResolutionBox().GetCurSel()) << "another song's view keeps its own";
  EXPECT_EQ(before, c->Options().m_nResolution);
}

TEST_F(StaffViewFrameTest, AtQuarterResolutionAThirtySecondBecomesAQuarter) {
  CStaffView* v = Open({0});
  ASSERT_NE(nullptr, v);
  // m_nNoteValue counts thirty-seconds: 1 here, 8 for a quarter and 16 for a half.
  v->ChoosePalette(PALETTE_THIRTYSECOND, TRUE);
  ASSERT_EQ(1, v->m_nNoteValue);
  // The grid is set directly in the options; the message then makes the view fit its note value to
  // it. A thirty-second is 120 / 8 = 15 ticks, shorter than the grid's step of 120, so it is
  // raised to a quarter.
  v->GetStaffDoc()->m_Options.SetResolution(0);
  v->SendMessage(WM_STAFF_RESOLUTION);
  EXPECT_EQ(8, v->m_nNoteValue);
  EXPECT_EQ(PALETTE_QUARTER, v->m_nPalette);
  EXPECT_EQ(120, v->m_nDuration) << "a quarter at timebase 120";
  EXPECT_FALSE(v->m_bDotted);
  // A value that the grid holds stays.
  v->ChoosePalette(PALETTE_HALF, TRUE);
  // A half is 240 ticks, two whole steps of the quarter grid, so the same message leaves it alone.
  v->SendMessage(WM_STAFF_RESOLUTION);
  EXPECT_EQ(16, v->m_nNoteValue);
}

TEST_F(StaffViewFrameTest, TheDurationFieldTakesBeatsAndTicks) {
  CStaffView* v = Open({0});
  ASSERT_NE(nullptr, v);
  CStaffViewFrame* f = Frame(v);
  CDurationEdit& edit = f->GetDurationEdit();
  const LONG old = v->m_nDuration;
  // The text is beats and ticks: 2:000 is 2 x 120 = 240 and 1:060 is 120 + 60 = 180. The Escape
  // case types 3:000, which would show up as 360 if it were taken.
  struct Case {
    const char* typed;
    UINT key;
    LONG duration;  // -1: the old one
  } const kCases[] = {{"2:000", VK_RETURN, 240}, {"1:060", VK_TAB, 180}, {"3:000", VK_ESCAPE, -1}};
  for (const Case& c : kCases) {
    // The case before has left its own duration, so both the view and the field go back to the old
    // one.
    v->m_nDuration = old;
    f->SetDuration(old);
    edit.SetFocus();
    AfxPumpMessages();
    edit.SetWindowText(c.typed);
    // The key is handed to PreTranslateMessage directly, as the message loop would do before
    // dispatching it. TRUE means that the field has used the key up.
    MSG msg{};
    msg.hwnd = edit.m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = (WPARAM)c.key;
    EXPECT_TRUE(edit.PreTranslateMessage(&msg));
    AfxPumpMessages();
    EXPECT_EQ(c.duration < 0 ? old : c.duration, v->m_nDuration) << c.typed;
    CString shown = f->GetDurationText();
    CString want;
    // The expected text is formatted from the ticks, so after Escape the typed 3:000 must have
    // given way to the old duration's text.
    CPropDur(c.duration < 0 ? (int)old : (int)c.duration).ToString(want, m_seq);
    EXPECT_EQ(std::string(want), std::string(shown)) << "the field shows the view's duration again";
  }
}

TEST_F(StaffViewFrameTest, WhileTheDurationFieldHasTheFocusSIsALetter) {
  CStaffView* v = Open({0});
  ASSERT_NE(nullptr, v);
  CStaffViewFrame* f = Frame(v);
  const int tool = v->m_nTool;
  // The table must be loaded to begin with, or the null check after the focus change would prove
  // nothing.
  ASSERT_NE(nullptr, f->m_hAccel);
  f->GetDurationEdit().SetFocus();
  AfxPumpMessages();
  EXPECT_EQ(nullptr, f->m_hAccel) << "the accelerators are put aside";
  MSG msg{};
  msg.hwnd = f->GetDurationEdit().m_hWnd;
  msg.message = WM_KEYDOWN;
  msg.wParam = 'S';
  EXPECT_FALSE(f->PreTranslateMessage(&msg)) << "the key goes on to the field";
  EXPECT_EQ(tool, v->m_nTool);
  v->SetFocus();
  AfxPumpMessages();
  EXPECT_NE(nullptr, f->m_hAccel) << "and come back when the field is left";
}

// The palette bar stands right of the tool bar when both fit, else on the
// next row of the same dock bar.
TEST_F(StaffViewFrameTest, ThePaletteBarSitsBesideTheToolBarOrOnTheNextRow) {
  CStaffView* v = Open({0}, 1400, 300);
  ASSERT_NE(nullptr, v);
  CStaffViewFrame* f = Frame(v);
  struct Case {
    int width;
    bool sameRow;
    const char* picture;
  } const kCases[] = {{1400, true, "staffframe-wide.png"}, {700, false, "staffframe-narrow.png"}};
  for (const Case& c : kCases) {
    // One frame is resized from case to case, so the narrow case also shows that a palette bar
    // already placed beside the tool bar moves down.
    f->MoveWindow(0, 0, c.width, 300);
    AfxPumpMessages();
    CDockBar* dock = f->GetToolBar().m_pDockBar;
    ASSERT_NE(nullptr, dock);
    ASSERT_EQ(dock, f->GetPaletteBar().m_pDockBar) << "docked on the tool bar's side";
    EXPECT_EQ(c.sameRow, dock->RowOf(&f->GetToolBar()) == dock->RowOf(&f->GetPaletteBar())) << c.width;
    CRect tool, palette;
    f->GetToolBar().GetWindowRect(&tool);
    f->GetPaletteBar().GetWindowRect(&palette);
    // The 2 pixels let the edges of neighbouring bars overlap slightly.
    if (c.sameRow) EXPECT_GE(palette.left, tool.right - 2);
    else EXPECT_GE(palette.top, tool.bottom - 2);
    // Only the top 64 pixel rows are compared, so whatever is painted further down has no effect.
    const QImage grab = f->AfxGrab().copy(0, 0, c.width, 64);
    EXPECT_EQ("", AfxCompareWithReference(grab, std::string(FM_TEST_DATA_DIR) + "/" + c.picture, 24, 400)) << c.width;
  }
}

// The Layout button has an arrow part of its own; pressing it drops menu
// 614 under the button.
TEST_F(StaffViewFrameTest, TheLayoutButtonDropsItsMenuUnderItself) {
  CStaffView* v = Open({0});
  ASSERT_NE(nullptr, v);
  CStaffViewFrame* f = Frame(v);
  CToolBar& bar = f->GetToolBar();
  const int layout = bar.CommandToIndex(ID_STAFF_LAYOUT);
  ASSERT_GE(layout, 0);
  EXPECT_TRUE(bar.GetButtonStyle(layout) & TBSTYLE_DROPDOWN);
  EXPECT_FALSE(bar.GetDropArrowRect(layout).IsRectEmpty());
  std::vector<std::pair<UINT, std::string>> items;
  POINT shownAt{};
  // The hook takes the place of the popup: it records the position and the items, and its 0 means
  // that no command was chosen.
  AfxSetTrackPopupHook([&](HMENU menu, POINT at, CWnd*) -> UINT {
    shownAt = at;
    CMenu* m = CMenu::FromHandle(menu);
    for (int i = 0; i < m->GetMenuItemCount(); i++) {
      CString text;
      m->GetMenuString((UINT)i, text, MF_BYPOSITION);
      items.push_back({m->GetMenuItemID(i), std::string(text)});
    }
    return 0;
  });
  CRect button;
  bar.GetItemRect(layout, &button);
  // This is the notice a tool bar sends when an arrow part is pressed. It is sent, not posted, so
  // the menu has come and gone when SendMessage returns.
  NMTOOLBAR nm{};
  nm.hdr.hwndFrom = bar.m_hWnd;
  nm.hdr.idFrom = (UINT_PTR)bar.GetDlgCtrlID();
  nm.hdr.code = TBN_DROPDOWN;
  nm.iItem = ID_STAFF_LAYOUT;
  nm.rcButton = button;
  f->SendMessage(WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
  // The hook refers to locals of this test and must be gone before they are.
  AfxSetTrackPopupHook(nullptr);
  const std::vector<std::pair<UINT, std::string>> want = {{ID_STAFF_QUICK_TAB, "&Quick TAB"},
                                                          {ID_STAFF_REGENERATE_TAB, "Regenerate &TAB..."}};
  EXPECT_EQ(want, items);
  // The button's rectangle is in the bar's client coordinates and the popup's position is on the
  // screen, so the corner is converted before the two are compared.
  CPoint corner(button.left, button.bottom);
  bar.ClientToScreen(&corner);
  EXPECT_EQ(corner.x, shownAt.x);
  EXPECT_EQ(corner.y, shownAt.y);
}

// Snap Properties runs the snap dialog on the view's grid: the length chosen
// there becomes the grid's and snapping is on; Cancel changes nothing.
TEST_F(StaffViewFrameTest, SnapPropertiesSetsTheGridAndTurnsSnappingOn) {
  CStaffView* v = Open({0});
  ASSERT_NE(nullptr, v);
  v->m_bSnapOn = FALSE;
  const LONG before = v->m_nSnapLength;
  auto answer = [](LPCSTR text, UINT button) {
    // The hook runs after this lambda has returned, so it keeps copies of the text pointer and the
    // button. It must be set before the command is sent, because the dialog runs inside that
    // SendMessage.
    CDialog::SetModalHook([=](CDialog* d) {
      auto* dlg = dynamic_cast<CSnapDlg*>(d);
      ASSERT_NE(dlg, nullptr);
      if (text) dlg->m_combo.SetWindowText(text);
      dlg->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
  };
  // Cancel gets the same text as OK does later, so the unchanged length is due to the button and
  // not to the text.
  answer("eighth", IDCANCEL);
  v->SendMessage(WM_COMMAND, ID_SNAP_PROPERTIES, 0);
  EXPECT_EQ(before, v->m_nSnapLength);
  EXPECT_FALSE(v->m_bSnapOn);
  answer("eighth", IDOK);
  v->SendMessage(WM_COMMAND, ID_SNAP_PROPERTIES, 0);
  CDialog::SetModalHook(nullptr);
  // An eighth is half a quarter: 120 / 2 = 60 ticks.
  EXPECT_EQ(m_seq->m_nTimebase / 2, v->m_nSnapLength);
  EXPECT_TRUE(v->m_bSnapOn);
}
