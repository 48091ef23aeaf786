// The Panel menu in the running program's menu bar: there while a panel's
// window is the active one, its items following the view's modes.
#include <algorithm>
#include <string>
#include <vector>

#include "AppViews.h"
#include "CChkBit.h"
#include "CMainFrame.h"
#include "CMenu.h"
#include "CPanelView.h"
#include "CPanelViewFrame.h"
#include "PanelViewRes.h"
#include "TransportTestSupport.h"

using namespace transporttest;

namespace {
class PanelMenuTest : public TransportTest {
 protected:
  CPanelView* OpenPanel() {
    if (!OpenViewOfKind(doc, (int)ID_VIEW_PANEL)) return nullptr;
    // Opening a window posts messages, and the active child is asked for only after they are
    // handled. The cast gives null when the window in front holds another kind of view.
    AfxPumpMessages();
    CMDIChildWnd* active = GetMainFrame()->MDIGetActive();
    return active ? dynamic_cast<CPanelView*>(active->GetActiveView()) : nullptr;
  }
  static std::vector<std::string> Tops() {
    std::vector<std::string> out;
    CMenu* m = GetMainFrame()->GetMenu();
    // The bar is read afresh at each call because its entries come and go with the active window.
    // Without a menu the list stays empty.
    for (int i = 0; m && i < m->GetMenuItemCount(); ++i) {
      CString t;
      m->GetMenuString((UINT)i, t, MF_BYPOSITION);
      out.push_back((LPCSTR)t);
    }
    return out;
  }
  static int Count(const char* title) {
    const std::vector<std::string> t = Tops();
    return (int)std::count(t.begin(), t.end(), title);
  }
  // Sends the command along the route a menu choice takes, without opening the menu.
  static void Command(CPanelView* v, UINT id) { v->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
};
}  // namespace

TEST_F(PanelMenuTest, ThePanelMenuShowsBeforeWindowWhileThePanelIsActive) {
  EXPECT_EQ(Count("&Panel"), 0);
  CPanelView* v = OpenPanel();
  ASSERT_TRUE(v);
  auto* frame = dynamic_cast<CPanelViewFrame*>(v->GetParentFrame());
  ASSERT_TRUE(frame);
  std::vector<std::string> t = Tops();
  auto panel = std::find(t.begin(), t.end(), "&Panel");
  // Both checks come before panel[1] is read: the first makes sure the menu was found, the second
  // that something follows it.
  ASSERT_NE(panel, t.end());
  ASSERT_NE(panel + 1, t.end());
  EXPECT_EQ(panel[1], "&Window");
  EXPECT_EQ(Count("&Panel"), 1);
  // Submenus are fetched by position, and the list was built by position, so the distance from its
  // start is the index needed.
  CMenu* items = GetMainFrame()->GetMenu()->GetSubMenu((int)(panel - t.begin()));
  ASSERT_TRUE(items);
  // Check marks and greying are set by the update handlers, which run when a popup opens. Nothing
  // opens here, so they are run by hand before the states are read, and again after each change.
  AfxUpdateMenuPopup(items->m_hMenu, GetMainFrame(), TRUE);
  EXPECT_TRUE(items->GetMenuState(ID_PANEL_UPDATE, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(items->GetMenuState(ID_PANEL_RECORD, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(items->GetMenuState(ID_PANEL_DESIGN, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(items->GetMenuState(ID_PANEL_SNAPSHOT, MF_BYCOMMAND) & MF_GRAYED);
  // The items switch the modes and the buttons follow.
  Command(v, ID_PANEL_RECORD);
  // Both commands toggle: Record starts off and goes on, Update starts on and goes off. Buttons 2
  // and 3 must show the same states.
  Command(v, ID_PANEL_UPDATE);
  EXPECT_TRUE(v->GetRecordMode());
  EXPECT_FALSE(v->GetUpdateMode());
  EXPECT_EQ(v->GetButton(2)->GetCheck(), 1);
  EXPECT_EQ(v->GetButton(3)->GetCheck(), 0);
  Command(v, ID_PANEL_DESIGN);
  AfxUpdateMenuPopup(items->m_hMenu, GetMainFrame(), TRUE);
  EXPECT_TRUE(items->GetMenuState(ID_PANEL_RECORD, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(items->GetMenuState(ID_PANEL_UPDATE, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(items->GetMenuState(ID_PANEL_DESIGN, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(items->GetMenuState(ID_PANEL_SNAPSHOT, MF_BYCOMMAND) & MF_GRAYED);
  Command(v, ID_PANEL_DESIGN);
  // Another window in front takes it out; the panel in front again brings
  // it back once.
  CMDIChildWnd* songFrame = nullptr;
  // Looks for a view in another frame than the panel's, since activating the panel's own frame
  // would not put it in the background.
  for (CView* other : doc->GetViews())
    if (other != v && other->GetParentFrame() != frame) songFrame = dynamic_cast<CMDIChildWnd*>(other->GetParentFrame());
  ASSERT_TRUE(songFrame) << "the song's own window";
  GetMainFrame()->MDIActivate(songFrame);
  AfxPumpMessages();
  EXPECT_EQ(Count("&Panel"), 0);
  GetMainFrame()->MDIActivate(frame);
  AfxPumpMessages();
  EXPECT_EQ(Count("&Panel"), 1);
  // A second panel in front: still one Panel menu; closing both leaves none.
  CPanelView* second = OpenPanel();
  ASSERT_TRUE(second);
  ASSERT_NE(second, v);
  EXPECT_EQ(Count("&Panel"), 1);
  // Closing the panel in front must not take away the menu of the one that remains, so the first
  // is brought forward again and the menu counted.
  second->GetParentFrame()->DestroyWindow();
  AfxPumpMessages();
  GetMainFrame()->MDIActivate(frame);
  AfxPumpMessages();
  EXPECT_EQ(Count("&Panel"), 1);
  frame->DestroyWindow();
  AfxPumpMessages();
  EXPECT_EQ(Count("&Panel"), 0);
  EXPECT_EQ(Count("&Window"), 1);
}
