// Dragging a track by its name in the track grid, with the real frame and
// panes: the drop renumbers as one undo step, a short click moves nothing,
// Escape ends the drag where it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <string>
#include <thread>

#include "CUndoHistory.h"
#include "TrackViewTestSupport.h"

namespace {
using namespace trackviewtest;

// Sends Qt mouse events straight to the grid's widget and follows m_nDragState from 0 (idle)
// through 1 (pressed, pending) to 2 (dragging) and back. Tracks 3 to 7 are named after their own
// numbers, so the names in row order show which track went where.
class TrackGridDragTest : public TrackViewTest {
 protected:
  void SetUp() override {
    TrackViewTest::SetUp();
    for (int n = 3; n <= 7; n++) CTrack::Create(Seq(), n)->SetName(std::to_string(n).c_str());
    Grid()->RefreshAll();
    AfxPumpMessages();
    m_rh = Grid()->GetRowHeight();
    CRect name = Grid()->GetCellRect(TRKCOL_NAME, 0);
    m_x = (name.left + name.right) / 2;
  }
  QWidget* W() { return Grid()->AfxGetWidget(); }
  // Rows count from the top track on screen: with a row height of 20 and top track 0, track 3
  // gives 60 + 10 = 70.
  int Mid(int nTrack) { return (nTrack - Grid()->m_nTopTrack) * m_rh + m_rh / 2; }
  void Mouse(QEvent::Type type, int y, Qt::MouseButtons held) {
    // Qt reports no button as the cause of a move; the buttons still down travel separately in
    // held, which is empty on release.
    QMouseEvent e(type, QPointF(m_x, y), W()->mapToGlobal(QPointF(m_x, y)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  held, Qt::NoModifier);
    QApplication::sendEvent(W(), &e);
    AfxPumpMessages();
  }
  std::string Rows(int first, int last) {
    std::string s;
    for (int i = first; i <= last; i++)
      s += std::string(i > first ? "," : "") + (Seq()->GetTrack(i) ? Seq()->GetTrack(i)->m_strName : "-");
    return s;
  }
  int m_rh = 1, m_x = 0;
};

TEST_F(TrackGridDragTest, ANameDraggedToAnotherRowMovesTheTrackAsOneUndoStep) {
  Mouse(QEvent::MouseButtonPress, Mid(3), Qt::LeftButton);
  EXPECT_EQ(1, Grid()->m_nDragState) << "pending until a move of 3 pixels or 300 ms";
  Mouse(QEvent::MouseMove, Mid(3) + 4, Qt::LeftButton);
  EXPECT_EQ(2, Grid()->m_nDragState);
  Mouse(QEvent::MouseMove, Mid(5), Qt::LeftButton);
  Mouse(QEvent::MouseMove, Mid(7), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Mid(7), Qt::NoButton);
  EXPECT_EQ(0, Grid()->m_nDragState);
  // Track 3 lands on number 7 and tracks 4 to 7 each move up one to close the gap.
  EXPECT_EQ("4,5,6,7,3", Rows(3, 7));
  EXPECT_EQ(7, m_doc->GetCurrentTrack()) << "the focus follows the track";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ("3,4,5,6,7", Rows(3, 7));
}

TEST_F(TrackGridDragTest, AShortClickMovesNothingAndTheDelayAloneStartsTheDrag) {
  Mouse(QEvent::MouseButtonPress, Mid(4), Qt::LeftButton);
  Mouse(QEvent::MouseMove, Mid(4) + 2, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Mid(4) + 2, Qt::NoButton);
  EXPECT_EQ("3,4,5,6,7", Rows(3, 7));
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
  // Held still, the press becomes a drag after its delay.
  Mouse(QEvent::MouseButtonPress, Mid(4), Qt::LeftButton);
  // Waits up to about a second for the 300 ms delay and stops as soon as the drag starts; pumping
  // lets the grid handle its messages meanwhile.
  for (int i = 0; i < 100 && Grid()->m_nDragState != 2; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    AfxPumpMessages();
  }
  EXPECT_EQ(2, Grid()->m_nDragState);
  // Escape ends it without a move.
  QTest::keyClick(W(), Qt::Key_Escape);
  AfxPumpMessages();
  EXPECT_EQ(0, Grid()->m_nDragState);
  // A drag still running would drop track 4 on row 6 here, so the unchanged order shows that
  // Escape really ended it.
  Mouse(QEvent::MouseButtonRelease, Mid(6), Qt::NoButton);
  EXPECT_EQ("3,4,5,6,7", Rows(3, 7));
}

}  // namespace
