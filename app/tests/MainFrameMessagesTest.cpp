// The main frame's private messages over the real program.
#include "AppViews.h"
#include "CFileInfoViewFactory.h"
#include "CMainFrame.h"
#include "TransportTestSupport.h"

using transporttest::TransportTest;

TEST_F(TransportTest, OpenFileInfoViewOpensTheViewOfAnOpenSongOnlyAndTakesNoOtherPointer) {
  CBaseAppViewFactory* info = CFileInfoViewFactory::GetInstance();
  ASSERT_EQ(info->FindView(doc), nullptr);
  // A pointer that is no open song is passed over.
  int notADocument = 0;
  EXPECT_EQ(GetMainFrame()->SendMessage(WM_OPENFILEINFOVIEW, (WPARAM)&notADocument, 0), 0);
  EXPECT_EQ(GetMainFrame()->SendMessage(WM_OPENFILEINFOVIEW, 0, 0), 0);
  EXPECT_EQ(info->FindView(doc), nullptr);
  EXPECT_EQ(GetMainFrame()->SendMessage(WM_OPENFILEINFOVIEW, (WPARAM)doc, 0), 1);
  AfxPumpMessages();
  EXPECT_NE(info->FindView(doc), nullptr) << "the song's File Info view";
}
