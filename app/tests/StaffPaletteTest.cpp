// The staff view's palette and tool commands at timebase 120 and the
// sixteenth-note Resolution: which lengths, dots and triplets are offered,
// the lengths they give, the modes, the zoom's ends and the tools' switch.
#include "AfxCursor.h"
#include "CStaffDoc.h"
#include "StaffToolsTestSupport.h"

using namespace stafftoolstest;

namespace {

class StaffPaletteTest : public StaffToolsTest {
 protected:
  CCmdUI Ui(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(m_view, FALSE);
    return ui;
  }
  void Command(UINT id) { m_view->SendMessage(WM_COMMAND, id, 0); }
};

}  // namespace

// Dotted is offered on every note length but the finest the Resolution
// allows, Triplet also not on the whole note; neither on a text or symbol
// mode; the thirty-second is finer than the grid and not offered.
TEST_F(StaffPaletteTest, DotAndTripletAreOfferedAsATable) {
  struct Case {
    UINT command;
    BOOL enabled, dotted, triplet;
  } const cases[] = {
      {ID_STAFF_WHOLE, TRUE, TRUE, FALSE},      {ID_STAFF_HALF, TRUE, TRUE, TRUE},
      {ID_STAFF_QUARTER, TRUE, TRUE, TRUE},     {ID_STAFF_EIGHTH, TRUE, TRUE, TRUE},
      {ID_STAFF_SIXTEENTH, TRUE, FALSE, FALSE}, {ID_STAFF_THIRTYSECOND, FALSE, FALSE, FALSE},
      {ID_STAFF_LYRIC, TRUE, FALSE, FALSE},     {ID_STAFF_CHORD, TRUE, FALSE, FALSE},
      {ID_STAFF_EXPRESSION, TRUE, FALSE, FALSE}, {ID_STAFF_HAIRPIN, TRUE, FALSE, FALSE},
      {ID_STAFF_PEDAL, TRUE, FALSE, FALSE},
  };
  ASSERT_EQ(2, m_view->Options().m_nResolution);
  for (const Case& c : cases) {
    EXPECT_EQ(c.enabled, Ui(c.command).m_bEnabled) << c.command;
    if (!c.enabled) continue;
    Command(c.command);
    EXPECT_EQ(1, Ui(c.command).m_nCheck) << c.command;
    EXPECT_EQ(c.dotted, Ui(ID_STAFF_DOTTED).m_bEnabled) << c.command;
    EXPECT_EQ(c.triplet, Ui(ID_STAFF_TRIPLET).m_bEnabled) << c.command;
  }
}

// The lengths the palette gives, and that a new length clears dot and triplet.
TEST_F(StaffPaletteTest, LengthsDotsAndTripletsGiveTheirTicks) {
  struct Case {
    const char* what;
    std::vector<UINT> commands;
    int value;
    LONG ticks;
    BOOL dotted, triplet;
  } const cases[] = {
      {"a quarter", {ID_STAFF_QUARTER}, 8, 120, FALSE, FALSE},
      {"a dotted quarter", {ID_STAFF_QUARTER, ID_STAFF_DOTTED}, 12, 180, TRUE, FALSE},
      {"the dot taken off again", {ID_STAFF_QUARTER, ID_STAFF_DOTTED, ID_STAFF_DOTTED}, 8, 120, FALSE, FALSE},
      {"a triplet quarter", {ID_STAFF_QUARTER, ID_STAFF_TRIPLET}, 8, 80, FALSE, TRUE},
      {"a triplet takes the dot away", {ID_STAFF_QUARTER, ID_STAFF_DOTTED, ID_STAFF_TRIPLET}, 8, 80, FALSE, TRUE},
      {"a dotted half, then an eighth", {ID_STAFF_HALF, ID_STAFF_DOTTED, ID_STAFF_EIGHTH}, 4, 60, FALSE, FALSE},
      {"a triplet half, then a quarter", {ID_STAFF_HALF, ID_STAFF_TRIPLET, ID_STAFF_QUARTER}, 8, 120, FALSE, FALSE},
  };
  for (const Case& c : cases) {
    for (UINT id : c.commands) Command(id);
    EXPECT_EQ(c.value, m_view->m_nNoteValue) << c.what;
    EXPECT_EQ(c.ticks, m_view->m_nDuration) << c.what;
    EXPECT_EQ(c.dotted, m_view->m_bDotted) << c.what;
    EXPECT_EQ(c.triplet, m_view->IsTriplet()) << c.what;
    EXPECT_EQ(c.ticks, m_view->m_nSnapLength) << c.what << ": the grid follows";
    EXPECT_EQ(c.dotted ? 1 : 0, Ui(ID_STAFF_DOTTED).m_nCheck) << c.what;
    EXPECT_EQ(c.triplet ? 1 : 0, Ui(ID_STAFF_TRIPLET).m_nCheck) << c.what;
  }
}

// A mode changes what the Draw tool enters, not the length.
TEST_F(StaffPaletteTest, ModesChangeTheKindAndKeepTheLength) {
  m_view->ChooseTool(STAFF_TOOL_DRAW);
  Command(ID_STAFF_EIGHTH);
  const struct {
    UINT command;
    int kind;
  } modes[] = {{ID_STAFF_LYRIC, STAFF_KIND_LYRIC},       {ID_STAFF_CHORD, STAFF_KIND_CHORD},
               {ID_STAFF_EXPRESSION, STAFF_KIND_EXPRESSION}, {ID_STAFF_HAIRPIN, STAFF_KIND_HAIRPIN},
               {ID_STAFF_PEDAL, STAFF_KIND_PEDAL}};
  for (const auto& m : modes) {
    Command(m.command);
    EXPECT_EQ(m.kind, m_view->PaletteKind()) << m.command;
    EXPECT_EQ(1, Ui(m.command).m_nCheck) << m.command;
    EXPECT_EQ(0, Ui(ID_STAFF_EIGHTH).m_nCheck) << m.command;
    EXPECT_EQ(60, m_view->m_nDuration) << m.command;
  }
  m_view->ChooseTool(STAFF_TOOL_ERASE);
  EXPECT_EQ(STAFF_KIND_NOTE, m_view->PaletteKind()) << "other tools hit as for notes";
  m_view->GetStaffDoc()->m_Options.m_bShowPedalEvents = 0;
  EXPECT_FALSE(Ui(ID_STAFF_PEDAL).m_bEnabled) << "no pedal mode while pedals are hidden";
  m_view->GetStaffDoc()->m_Options.m_bShowPedalEvents = 1;
}

// The zoom stops at its ends: Zoom Out with Shift at 7 and Zoom In at 128
// do nothing; with Shift they jump to the end.
TEST_F(StaffPaletteTest, TheZoomStopsAtItsEnds) {
  struct Case {
    int from;
    UINT command;
    BOOL shift;
    int to;
  } const cases[] = {
      {26, ID_STAFF_ZOOM_IN, FALSE, 27}, {26, ID_STAFF_ZOOM_OUT, FALSE, 25}, {26, ID_STAFF_ZOOM_OUT, TRUE, 7},
      {26, ID_STAFF_ZOOM_IN, TRUE, 128}, {7, ID_STAFF_ZOOM_OUT, TRUE, 7},    {7, ID_STAFF_ZOOM_OUT, FALSE, 7},
      {128, ID_STAFF_ZOOM_IN, FALSE, 128}, {128, ID_STAFF_ZOOM_IN, TRUE, 128}, {8, ID_STAFF_ZOOM_OUT, FALSE, 7},
  };
  for (const Case& c : cases) {
    m_view->SetPointSize(c.from);
    AfxSetAsyncKeyState(VK_SHIFT, c.shift != FALSE);
    m_view->ZoomStep(c.command == ID_STAFF_ZOOM_IN ? 1 : -1, c.shift);
    AfxSetAsyncKeyState(VK_SHIFT, false);
    EXPECT_EQ(c.to, m_view->m_nDisplayPointSize) << c.from << " " << c.command << " " << c.shift;
  }
  m_view->SetPointSize(7);
  EXPECT_FALSE(Ui(ID_STAFF_ZOOM_OUT).m_bEnabled);
  m_view->SetPointSize(128);
  EXPECT_FALSE(Ui(ID_STAFF_ZOOM_IN).m_bEnabled);
}

// The tool commands switch the tool and check the current one; Snap to Grid
// switches the tools' snapping; Fill and Trim flip their options.
TEST_F(StaffPaletteTest, ToolsSnapFillAndTrimSwitch) {
  for (UINT id : {ID_STAFF_SELECT, ID_STAFF_DRAW}) {
    Command(id);
    EXPECT_EQ(1, Ui(id).m_nCheck) << id;
  }
  // Erase and Scrub wait for their tools, disabled.
  for (UINT id : {ID_STAFF_ERASE, ID_STAFF_SCRUB}) {
    EXPECT_FALSE(Ui(id).m_bEnabled) << id;
    Command(id);
    EXPECT_NE(nullptr, dynamic_cast<CStaffToolDraw*>(m_view->m_pTool)) << id;
  }
  EXPECT_NE(nullptr, dynamic_cast<CStaffToolDraw*>(m_view->m_pTool));
  const BOOL snapping = m_view->m_bSnapping;
  Command(ID_SNAP_TO_GRID);
  EXPECT_NE(snapping, m_view->m_bSnapping);
  EXPECT_EQ(m_view->m_bSnapping ? 1 : 0, Ui(ID_SNAP_TO_GRID).m_nCheck);
  const BYTE fill = m_view->Options().m_bDurationFill, trim = m_view->Options().m_bDurationTrim;
  Command(ID_STAFF_FILL);
  Command(ID_STAFF_TRIM);
  EXPECT_NE(fill, m_view->Options().m_bDurationFill);
  EXPECT_NE(trim, m_view->Options().m_bDurationTrim);
  Command(ID_STAFF_FILL);
  Command(ID_STAFF_TRIM);
  EXPECT_EQ(fill, m_view->Options().m_bDurationFill);
  EXPECT_EQ(trim, m_view->Options().m_bDurationTrim);
}

// The window's ten cursors are loaded when the view is made.
TEST_F(StaffPaletteTest, TheTenCursorsAreLoadedWithTheWindow) {
  for (int i = 0; i < STAFF_CURSOR_COUNT; i++) {
    EXPECT_NE(nullptr, m_view->m_hCursors[i]) << g_szStaffCursorNames[i];
    POINT hot;
    SIZE size;
    EXPECT_TRUE(AfxGetCursorInfo(m_view->m_hCursors[i], &hot, &size)) << g_szStaffCursorNames[i];
  }
  for (int kind : {STAFF_TOOL_DRAW, STAFF_TOOL_ERASE, STAFF_TOOL_SCRUB}) {
    m_view->ChooseTool(kind);
    EXPECT_NE(nullptr, m_view->m_pTool->GetToolCursor()) << kind;
  }
}
