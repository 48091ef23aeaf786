// The mouse tool base against a real view: the cursor a tool leaves when it
// goes, a tool without a cursor, and the capture a button-up gives back
// only when the view holds it.
#include "AfxCursor.h"
#include "CTool.h"
#include "TrackViewTestSupport.h"

using namespace trackviewtest;

namespace {

class ToolTest : public TrackViewTest {
 protected:
  void TearDown() override {
    ReleaseCapture();
    TrackViewTest::TearDown();
  }
  static HCURSOR Shape(LPCSTR id) { return LoadCursor(nullptr, id); }
};

TEST_F(ToolTest, DeletingAToolLeavesTheArrowOnlyWhereItsCursorShowed) {
  struct Case {
    bool bOtherShows;
    LPCSTR expected;
  };
  for (Case k : {Case{false, IDC_ARROW}, Case{true, IDC_IBEAM}}) {
    SCOPED_TRACE(k.bOtherShows);
    auto* tool = new CTool(Shape(IDC_CROSS));
    tool->OnMouseMove(Clips(), 0, CPoint(5, 5));
    EXPECT_EQ(Shape(IDC_CROSS), GetCursor());
    if (k.bOtherShows) SetCursor(Shape(IDC_IBEAM));
    delete tool;
    EXPECT_EQ(Shape(k.expected), GetCursor());
  }
}

TEST_F(ToolTest, AToolWithoutACursorLeavesTheCursorAlone) {
  CTool tool;
  SetCursor(Shape(IDC_IBEAM));
  tool.OnMouseMove(Clips(), 0, CPoint(5, 5));
  tool.SetToolCursor();
  EXPECT_EQ(Shape(IDC_IBEAM), GetCursor());
  // A tool with one shows it again on request.
  CTool cross(Shape(IDC_CROSS));
  cross.SetToolCursor();
  EXPECT_EQ(Shape(IDC_CROSS), GetCursor());
}

TEST_F(ToolTest, ButtonUpAndCancelReleaseOnlyTheViewsOwnCapture) {
  CTool tool;
  Grid()->SetCapture();
  tool.OnLButtonUp(Clips(), 0, CPoint(1, 1));
  tool.OnCancelMode(Clips());
  EXPECT_EQ(Grid(), CWnd::GetCapture()) << "another window's capture stays";
  Clips()->SetCapture();
  tool.OnLButtonUp(Clips(), 0, CPoint(1, 1));
  EXPECT_EQ(nullptr, CWnd::GetCapture());
  Clips()->SetCapture();
  tool.OnCancelMode(Clips());
  EXPECT_EQ(nullptr, CWnd::GetCapture());
}

}  // namespace
