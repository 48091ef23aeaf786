// The fretboard bar below a staff view: its neck's geometry and look, its
// showing and hiding, the program-wide texture and mirror, and the
// tablature it generates for a track shown for the first time.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AfxImageCompare.h"
#include "CFretControlBar.h"
#include "CRegKey.h"
#include "CStaffDoc.h"
#include "CTrackTuning.h"
#include "CUndoHistory.h"
#include "GuitarRes.h"
#include "StaffViewTestSupport.h"

using namespace staffviewtest;

namespace {

// Texture and mirror are static state of the bar that outlives a test, and the shown state is kept
// in the settings. The fixture therefore starts each test from one known look with the bar hidden,
// and puts texture and mirror back afterwards.
class FretBarTest : public StaffViewTest {
 protected:
  void SetUp() override {
    StaffViewTest::SetUp();
    // Read before the setters below overwrite them, since TearDown restores from these two
    // members.
    m_nTexture = CFretControlBar::GetTexture();
    m_bMirror = CFretControlBar::IsMirrored();
    CFretControlBar::SetTexture(IDB_FRET_ROSEWOOD_LO);
    CFretControlBar::SetMirror(FALSE);
    HideInSettings();
  }
  // Staff views open with the bar as the settings last left it.
  static void HideInSettings() {
    // This must be written before a view is opened, because a view takes its bar's state from here
    // when it opens.
    CRegKey key("Staff View", TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("FretBoardState", 0);
  }
  void TearDown() override {
    // A test that shows the bar leaves 1 saved under this value, which would make the next view
    // open with its bar shown.
    HideInSettings();
    CFretControlBar::SetTexture(m_nTexture);
    CFretControlBar::SetMirror(m_bMirror);
    StaffViewTest::TearDown();
  }
  static CFretControlBar* Bar(CStaffView* v) { return Frame(v)->GetFretBar(); }
  // The bar shown on a view of the track, in a frame of that width.
  CFretControlBar* Shown(int nTrack, int cx = 900) {
    CStaffView* v = Open({nTrack}, cx, 400);
    if (!v) return nullptr;
    CFretControlBar* b = Bar(v);
    // The command toggles, so sending it to a bar that is already shown would hide it. Callers
    // must set the track's string and fret counts before this call and check the result for null.
    if (!b->IsShown()) v->SendMessage(WM_COMMAND, ID_FRET_SHOW);
    AfxPumpMessages();
    return b;
  }
  static std::string Ref(const std::string& name) { return std::string(FM_TEST_DATA_DIR) + "/fretboard/" + name; }
  // The fret numbers and the strings with their names, down to the last
  // string's row.
  static QImage Neck(CFretControlBar* b) {
    const QImage all = b->AfxGrab();
    // The crop stops 4 pixels short of the last row's end, so a scroll bar below the strings stays
    // out of the compared image.
    const int h = CFretControlBar::TopMargin + b->GetStringCount() * CFretControlBar::StringSpacing - 4;
    return all.copy(0, 0, all.width(), h);
  }
  // The window rectangle includes the non-client area, so a horizontal scroll bar counts towards
  // the height.
  static int Height(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    return r.Height();
  }
  UINT m_nTexture = 0;
  BOOL m_bMirror = FALSE;
};

// Each string adds 15 pixels to a fixed 13 + 13 + 6 = 32, which gives 92 for four strings, 122 for
// six and 152 for eight. The frame is 1400 wide so that no scroll bar adds to the height.
TEST_F(FretBarTest, TheBarIsAsHighAsItsStrings) {
  struct Case {
    int strings, height;
  };
  for (const Case& c : {Case{4, 4 * 15 + 13 + 13 + 6}, Case{6, 6 * 15 + 13 + 13 + 6}, Case{8, 8 * 15 + 13 + 13 + 6}}) {
    SCOPED_TRACE(c.strings);
    // The string count doubles as the track number, so each case changes the tuning of a track of
    // its own.
    Track(c.strings)->m_pTuning->SetStringCount(c.strings);
    Track(c.strings)->m_pTuning->m_nFrets = 21;
    CFretControlBar* b = Shown(c.strings, 1400);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(b->GetStringCount(), c.strings);
    EXPECT_EQ(b->GetScrollMax(), 0) << "every fret fits";
    EXPECT_EQ(Height(b), c.height);
    EXPECT_EQ(b->CalcFixedLayout(TRUE, TRUE).cy, c.height);
    b->GetParentFrame()->DestroyWindow();
    AfxPumpMessages();
  }
}

TEST_F(FretBarTest, HiddenItTakesNoRoomAndItsCommandShowsIt) {
  CStaffView* v = Open({1});
  ASSERT_NE(nullptr, v);
  CFretControlBar* b = Bar(v);
  // The bar starts hidden, so the first command shows it and the second hides it again. This tests
  // a bar that was hidden by command, not one that was never shown.
  v->SendMessage(WM_COMMAND, ID_FRET_SHOW);
  v->SendMessage(WM_COMMAND, ID_FRET_SHOW);
  EXPECT_FALSE(b->IsShown());
  EXPECT_EQ(b->CalcFixedLayout(TRUE, TRUE).cy, 0);
  CCmdUI off;
  off.m_nID = ID_FRET_SHOW;
  off.DoUpdate(v, TRUE);
  EXPECT_TRUE(off.m_bEnabled);
  EXPECT_EQ(off.m_nCheck, 0);
  v->SendMessage(WM_COMMAND, ID_FRET_SHOW);
  AfxPumpMessages();
  EXPECT_TRUE(b->IsShown());
  EXPECT_TRUE(b->IsWindowVisible());
  EXPECT_TRUE(v->GetStaffDoc()->m_Options.m_bFretBoardState);
  CRegKey key("Staff View", FALSE, REGHIVE_CURRENT_USER);
  EXPECT_EQ(key.GetDword("FretBoardState", 0), 1u) << "saved with the staff options";
  CCmdUI on;
  on.m_nID = ID_FRET_SHOW;
  on.DoUpdate(v, TRUE);
  EXPECT_EQ(on.m_nCheck, 1);
  // The view gave the bar its room below it.
  CRect view, bar;
  v->GetWindowRect(&view);
  b->GetWindowRect(&bar);
  EXPECT_LE(view.bottom, bar.top);
  v->SendMessage(WM_COMMAND, ID_FRET_SHOW);
}

// Inlays in the spaces of frets 3, 5, 7, 9, 15, 17, 19, 21, two at 12 and 24.
TEST_F(FretBarTest, InlaysMarkTheirFrets) {
  Track(1)->m_pTuning->m_nFrets = 24;
  CFretControlBar* b = Shown(1, 1600);
  ASSERT_NE(nullptr, b);
  ASSERT_EQ(b->GetVisibleFrets(), 24);
  // A multiset keeps the double inlays at 12 and 24 as two entries each, where a set would let a
  // missing one pass.
  std::multiset<int> frets;
  for (const CPoint& c : b->InlayCentres())
    for (int n = 1; n <= 24; n++)
      if (c.x > b->WireX(n - 1) && c.x < b->WireX(n)) frets.insert(n);
  // The space of fret n lies between wires n - 1 and n. An inlay centred exactly on a wire falls
  // in no space and would be missing here.
  EXPECT_EQ(frets, (std::multiset<int>{3, 5, 7, 9, 12, 12, 15, 17, 19, 21, 24, 24}));
  EXPECT_EQ("", AfxCompareWithReference(Neck(b), Ref("neck-24.png"), 16, 40));
}

struct NarrowCase {
  int width, frets;
};

TEST_F(FretBarTest, NarrowNecksScrollAndKeepTheirFretsWideEnough) {
  for (const NarrowCase& c : {NarrowCase{300, 24}, NarrowCase{500, 24}, NarrowCase{420, 21}}) {
    SCOPED_TRACE(c.width);
    Track(1)->m_pTuning->m_nFrets = c.frets;
    CFretControlBar* b = Shown(1, c.width);
    ASSERT_NE(nullptr, b);
    EXPECT_GE(b->GetFretWidth(c.frets), (int)CFretControlBar::MinFretWidth);
    // No fret is wider than the one before it, so the last is the narrowest and the minimum
    // checked above holds for the whole neck.
    for (int k = 2; k <= c.frets; k++) EXPECT_LE(b->GetFretWidth(k), b->GetFretWidth(k - 1)) << "fret " << k;
    ASSERT_GT(b->GetScrollMax(), 0);
    EXPECT_LT(b->GetVisibleFrets(), c.frets);
    // The scroll range counts frets, not pixels: with 10 of 24 frets visible it would be 14, and
    // at that position the last fret is just in view.
    EXPECT_EQ(b->GetScrollMax(), c.frets - b->GetVisibleFrets());
    EXPECT_TRUE(b->AfxIsScrollBarShown(SB_HORZ));
    EXPECT_EQ(Height(b), 6 * 15 + 13 + 13 + 6 + GetSystemMetrics(SM_CYHSCROLL));
    b->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
    EXPECT_EQ(b->GetFirstVisibleFret(), b->GetScrollMax());
    EXPECT_LE(b->GetFirstVisibleFret() + b->GetVisibleFrets(), c.frets);
    b->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0), 0);
    EXPECT_EQ(b->GetFirstVisibleFret(), b->GetScrollMax() - 1);
    // Wide enough for every fret: no scrolling, from fret 0.
    b->GetParentFrame()->MoveWindow(0, 0, 2400, 400);
    AfxPumpMessages();
    EXPECT_EQ(b->GetScrollMax(), 0);
    EXPECT_EQ(b->GetFirstVisibleFret(), 0);
    EXPECT_EQ(b->GetVisibleFrets(), c.frets);
    b->GetParentFrame()->DestroyWindow();
    AfxPumpMessages();
  }
}

// Unmirrored, row r holds string r + 1; mirrored on six strings it holds 6 - r, so row 0 goes from
// string 1 to string 6 and row 5 from 6 to 1.
TEST_F(FretBarTest, MirrorPutsTheLowestStringOnTop) {
  CFretControlBar* b = Shown(1, 900);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(b->StringInRow(0), 1);
  EXPECT_EQ(b->StringInRow(5), 6);
  const QImage straight = Neck(b);
  b->GetParentFrame()->SendMessage(WM_COMMAND, ID_FRET_MIRROR);
  AfxPumpMessages();
  EXPECT_TRUE(CFretControlBar::IsMirrored());
  EXPECT_EQ(b->StringInRow(0), 6);
  EXPECT_EQ(b->StringInRow(5), 1);
  EXPECT_EQ(b->RowOfString(6), 0);
  CRegKey key("Staff View", FALSE, REGHIVE_CURRENT_USER);
  EXPECT_EQ(key.GetDword("Fretboard HiLo", 0), 1u);
  const QImage mirrored = Neck(b);
  EXPECT_NE(straight, mirrored);
  EXPECT_EQ("", AfxCompareWithReference(mirrored, Ref("neck-mirrored.png"), 16, 40));
}

// A texture chosen in one staff view changes the neck of every one.
TEST_F(FretBarTest, ATextureChosenInOneViewChangesEveryNeck) {
  CFretControlBar* first = Shown(1, 900);
  ASSERT_NE(nullptr, first);
  CStaffView* other = OpenAnother(m_doc, {1}, 900, 400);
  ASSERT_NE(nullptr, other);
  CFretControlBar* second = Bar(other);
  // Showing the first bar saved the shown state, so this view may open with its bar already up,
  // and an unconditional toggle would hide it.
  if (!second->IsShown()) other->SendMessage(WM_COMMAND, ID_FRET_SHOW);
  AfxPumpMessages();
  const QImage before = second->AfxGrab();
  first->GetParentFrame()->SendMessage(WM_COMMAND, ID_FRET_MAPLE_HI);
  AfxPumpMessages();
  EXPECT_EQ(CFretControlBar::GetTexture(), (UINT)IDB_FRET_MAPLE_HI);
  EXPECT_NE(before, second->AfxGrab());
  CCmdUI radio;
  radio.m_nID = ID_FRET_MAPLE_HI;
  // The check mark is asked of the view that did not receive the command, which shows that the
  // choice is shared.
  radio.DoUpdate(other, TRUE);
  EXPECT_EQ(radio.m_nCheck, 1);
  CRegKey key("Staff View", FALSE, REGHIVE_CURRENT_USER);
  EXPECT_EQ(key.GetDword("Fretboard Texture", 0), (DWORD)IDB_FRET_MAPLE_HI);
  CFretControlBar::SetTexture(4711);  // not a texture: nothing changes
  EXPECT_EQ(CFretControlBar::GetTexture(), (UINT)IDB_FRET_MAPLE_HI);
}

// Shown for the first time on a track, the neck generates its tablature
// as one step that undo takes back; the song is marked changed.
TEST_F(FretBarTest, TheFirstShowingGeneratesTablatureAsOneUndoStep) {
  // Keys 64 and 59 are the open first and second strings, so the generated tablature should give
  // them strings 1 and 2.
  Note(1, 0, 64, 120);
  Note(1, 0, 59, 120);
  CStaffView* v = Open({1});
  ASSERT_NE(nullptr, v);
  // Cleared after opening, so that the modified flag checked below can only come from showing the
  // bar.
  m_doc->SetModifiedFlag(FALSE);
  const int before = m_doc->GetUndoHistory().GetPos();
  CStream* c = Track(1)->GetClip(0);
  EXPECT_EQ(c->GetEventAt(0).GetTabString(), 0) << "hidden, it leaves the song alone";
  v->SendMessage(WM_COMMAND, ID_FRET_SHOW);
  AfxPumpMessages();
  EXPECT_EQ(c->GetEventAt(0).GetTabString(), 1);
  EXPECT_EQ(c->GetEventAt(1).GetTabString(), 2);
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), before + 1);
  EXPECT_TRUE(m_doc->IsModified());
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  // The clip is fetched again so that the checks do not depend on undo keeping the same CStream
  // object.
  c = Track(1)->GetClip(0);
  EXPECT_EQ(c->GetEventAt(0).GetTabString(), 0);
  EXPECT_EQ(c->GetEventAt(1).GetTabString(), 0);
  v->SendMessage(WM_COMMAND, ID_FRET_SHOW);
}

}  // namespace
