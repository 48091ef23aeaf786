// Menu items by parts (type, state, data, text), atoms compared without
// case, key names, and image lists with their masks.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AfxAccel.h"
#include "AfxGdiImpl.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "CImageList.h"
#include "AfxFrame.h"
#include "CMenu.h"
#include "CRecentFileList.h"
#include "CWnd.h"

// Exercises the layer's Win32-style calls for menus, accelerator tables, atoms, key names, image
// lists and the recent-file item, comparing what comes back with fixed values. Each test builds
// its own menu, atoms or bitmap, so the tests don't pass objects to each other. Two things outlive
// a single call: the global atom table, where references are counted, and the program's
// recent-file list, which the last test swaps for a local one and then puts back. Tests that touch
// menus, keys or images call AfxEnsureApplication first.
TEST(AfxMenuItem, PartsAreReadAndWrittenByMask) {
  AfxEnsureApplication();
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING | MF_CHECKED, 42, "&Play\tSpace");
  menu.AppendMenu(MF_SEPARATOR);
  MENUITEMINFO info{};
  char buf[64];
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_STRING;
  info.dwTypeData = buf;
  // cch goes in as the buffer's size and comes back as the text's length, here 11: five characters
  // of "&Play", the tab and five of "Space".
  info.cch = sizeof buf;
  // FALSE looks the item up by its command id 42; the TRUE in the later calls means a position.
  ASSERT_TRUE(GetMenuItemInfo(menu.m_hMenu, 42, FALSE, &info));
  EXPECT_EQ(info.fType, 0u);
  EXPECT_EQ(info.fState, (UINT)MFS_CHECKED);
  EXPECT_EQ(info.wID, 42u);
  EXPECT_EQ(info.dwItemData, 0u);
  EXPECT_STREQ(buf, "&Play\tSpace");
  EXPECT_EQ(info.cch, 11u);
  // Owner-drawn with data; the text stays for when it turns back.
  MENUITEMINFO set{};
  set.cbSize = sizeof set;
  // Only the parts named in the mask are written, so the check mark and the id 42 must survive
  // this call.
  set.fMask = MIIM_FTYPE | MIIM_DATA;
  set.fType = MFT_OWNERDRAW;
  set.dwItemData = 0x1234;
  ASSERT_TRUE(SetMenuItemInfo(menu.m_hMenu, 0, TRUE, &set));
  // The string bit is dropped because cch now holds 11 from the first read, no longer the size of
  // buf.
  info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STATE;
  ASSERT_TRUE(GetMenuItemInfo(menu.m_hMenu, 0, TRUE, &info));
  EXPECT_EQ(info.fType, (UINT)MFT_OWNERDRAW);
  EXPECT_EQ(info.dwItemData, 0x1234u);
  EXPECT_EQ(info.fState, (UINT)MFS_CHECKED) << "the state is kept";
  EXPECT_EQ(menu.GetMenuItemID(0), 42u);
  // Type 0 is a plain string item, so this undoes the owner-drawn type and replaces the text in
  // one call.
  set.fMask = MIIM_FTYPE | MIIM_STRING;
  set.fType = 0;
  char text[] = "&Play\tF9";
  set.dwTypeData = text;
  ASSERT_TRUE(SetMenuItemInfo(menu.m_hMenu, 0, TRUE, &set));
  CString s;
  menu.GetMenuString(0, s, MF_BYPOSITION);
  EXPECT_STREQ(s, "&Play\tF9");
  // The menu has two items, so position 7 must fail.
  EXPECT_FALSE(GetMenuItemInfo(menu.m_hMenu, 7, TRUE, &info));
  // Accelerator tables copy out.
  static const ACCEL accels[] = {{FVIRTKEY, VK_F9, 1}, {FVIRTKEY | FCONTROL, 'Q', 2}};
  static const ResAccelTable table{9, accels, 2};
  // A null destination asks for the number of entries; with a buffer, the count passed in limits
  // the copy, so the next call takes one of the two.
  EXPECT_EQ(CopyAcceleratorTable((HACCEL)&table, nullptr, 0), 2);
  ACCEL out[4];
  EXPECT_EQ(CopyAcceleratorTable((HACCEL)&table, out, 1), 1);
  EXPECT_EQ(out[0].key, VK_F9);
}

TEST(AfxMenuItem, AtomsKeepTheirNumbersAndNamesAfterDeletes) {
  ATOM a = GlobalAddAtom("Mix.Layout");
  ATOM b = GlobalAddAtom("Other");
  // This adds a second reference to the same atom, which is why two deletes follow before its name
  // may vanish.
  EXPECT_EQ(GlobalAddAtom("MIX.layout"), a) << "names compare without case";
  GlobalDeleteAtom(a);
  GlobalDeleteAtom(a);
  ATOM c = GlobalAddAtom("Third");
  EXPECT_NE(c, b) << "a new atom never takes a live atom's number";
  char name[8];
  EXPECT_EQ(GlobalGetAtomName(b, name, sizeof name), 5u);
  EXPECT_STREQ(name, "Other");
  // A buffer of 4 leaves room for three characters and the terminator, so "Third" is cut to "Thi".
  EXPECT_EQ(GlobalGetAtomName(c, name, 4), 3u);
  EXPECT_STREQ(name, "Thi");
  // It also shows that "Third" did not get the freed number, since a would then still have a name.
  EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 0u) << "gone with its last reference";
}

TEST(AfxMenuItem, KeysAreNamedAsTheDesktopNamesThem) {
  AfxEnsureApplication();
  struct Case {
    UINT vk;
    const char* name;
  } cases[] = {{VK_F9, "F9"}, {'Q', "Q"}, {VK_DELETE, "Del"}, {VK_SPACE, "Space"}, {VK_INSERT, "Ins"}, {'7', "7"}};
  for (const Case& c : cases) {
    char buf[65];
    // MapVirtualKey with 0 turns the virtual key into a scan code, and GetKeyNameText expects that
    // code from bit 16 up, as in the LPARAM of a key message.
    int n = GetKeyNameText((LONG)(MapVirtualKey(c.vk, 0) << 16), buf, sizeof buf);
    EXPECT_STREQ(buf, c.name) << c.vk;
    EXPECT_EQ(n, (int)std::strlen(c.name));
  }
  char buf[4];
  // A code without a name gives length 0.
  EXPECT_EQ(GetKeyNameText(0xFE << 16, buf, sizeof buf), 0);
}

TEST(AfxMenuItem, ImageListsCutBitmapsAndMaskTheirBackground) {
  AfxEnsureApplication();
  CBitmap bm;
  ASSERT_TRUE(bm.CreateBitmap(8, 4, 1, 32, nullptr));
  QImage& strip = bm.m_hObject->image;
  strip.fill(qRgb(192, 192, 192));
  strip.setPixel(1, 1, qRgb(255, 0, 0));   // first picture: one red pixel
  strip.setPixel(6, 2, qRgb(0, 0, 255));   // second: one blue
  CImageList list;
  ASSERT_TRUE(list.Create(4, 4, ILC_MASK, 0, 10));
  // The strip is 8 pixels wide and the list's pictures are 4, so one Add yields two pictures and
  // returns the index of the first.
  EXPECT_EQ(list.Add(&bm, RGB(192, 192, 192)), 0);
  EXPECT_EQ(list.GetImageCount(), 2);
  QImage target(8, 4, QImage::Format_RGB32);
  target.fill(Qt::white);
  CImageDC dc(&target);
  // The second picture starts at x = 4 in the strip and is drawn at x = 4, so its blue pixel lands
  // on (6, 2) again, while (5, 1) belongs to its grey background.
  EXPECT_TRUE(list.Draw(&dc, 1, CPoint(4, 0), ILD_TRANSPARENT));
  EXPECT_EQ(target.pixel(6, 2) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(target.pixel(5, 1) & 0xFFFFFF, 0xFFFFFFu) << "the masked background stays transparent";
  EXPECT_TRUE(list.DrawMask(&dc, 0, CPoint(0, 0), RGB(0, 128, 0), RGB(192, 192, 192)));
  // The red pixel is outside the mask colour, so its shape is painted in the green given, not in
  // its own colour.
  EXPECT_EQ(target.pixel(1, 1) & 0xFFFFFF, 0x008000u);
  EXPECT_EQ(target.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_FALSE(list.Draw(&dc, 2, CPoint(0, 0), 0));
  list.DeleteImageList();
  EXPECT_EQ(list.GetSafeHandle(), nullptr);
}

// The recent-file item of a menu script stands for the program's list: an
// item per file on the list's commands, numbered, with the home folder as
// "~" and a '&' of a name kept as a character; an empty list leaves the item
// as written, disabled though the command has a handler.
TEST(AfxMenuItem, TheRecentFileItemBecomesTheListAndComesBackWhenItEmpties) {
  AfxEnsureApplication();
  const char* home = std::getenv("HOME");
  ASSERT_NE(nullptr, home);
  CRecentFileList list("", 4);
  CRecentFileList* old = AfxGetRecentFileList();
  // The list is a local object, so the former pointer has to be restored before the test returns.
  AfxSetRecentFileList(&list);
  CCmdTarget target;
  std::vector<UINT> opened;
  // These handlers would enable the four file commands; the other commands have none, which is why
  // the update shows them as "(off)".
  target.OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 3, [&](UINT id) { opened.push_back(id); });
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 57601, "&Open...");
  menu.AppendMenu(MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, "Recent File");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, 57665, "E&xit");
  // Turns each item into "id text", with "(off)" when grayed; a separator reads as "0 " since it
  // has neither id nor text.
  auto texts = [&] {
    std::vector<std::string> t;
    for (int i = 0; i < menu.GetMenuItemCount(); i++) {
      CString s;
      menu.GetMenuString((UINT)i, s, MF_BYPOSITION);
      const bool grayed = menu.GetMenuState((UINT)i, MF_BYPOSITION) & MF_GRAYED;
      t.push_back(std::to_string(menu.GetMenuItemID(i)) + (grayed ? " (off) " : " ") + s.GetString());
    }
    return t;
  };
  AfxUpdateMenuPopup(menu.m_hMenu, &target, TRUE);
  EXPECT_EQ(texts(), (std::vector<std::string>{"57601 (off) &Open...", "57616 (off) Recent File", "0 ",
                                               "57665 (off) E&xit"}));
  list.Add("/srv/songs/b&w.ply");
  list.Add((std::string(home) + "/Music/intro.ply").c_str());
  AfxUpdateMenuPopup(menu.m_hMenu, &target, TRUE);
  // The file added last comes first as number 1, and the separator and Exit move down behind the
  // extra item.
  EXPECT_EQ(texts(), (std::vector<std::string>{"57601 (off) &Open...", "57616 &1 ~/Music/intro.ply",
                                               "57617 &2 /srv/songs/b&&w.ply", "0 ", "57665 (off) E&xit"}));
  // The higher index goes first, so the other file is still at index 0 for the next call.
  list.Remove(1);
  list.Remove(0);
  AfxUpdateMenuPopup(menu.m_hMenu, &target, TRUE);
  EXPECT_EQ(texts(), (std::vector<std::string>{"57601 (off) &Open...", "57616 (off) Recent File", "0 ",
                                               "57665 (off) E&xit"}));
  AfxSetRecentFileList(old);
}
