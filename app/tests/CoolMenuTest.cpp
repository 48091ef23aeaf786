// The owner-drawn menus of the main window: key texts from the key bindings
// and the accelerators, items converted while a popup is open, mnemonics,
// pictures drawn and embossed, and the refresh on a change of the system's
// colours.
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include "AppTestSupport.h"
#include "CCoolMenuManager.h"
#include "CDC.h"
#include "CKeyBindings.h"
#include "SongCmdRes.h"
#include "TarvelinRes.h"

using apptest::ShellTest;

namespace {
constexpr UINT kQuantize = 32865;

// The popup of the frame's menu bar that holds the command.
CMenu* PopupWith(CMainFrame* f, UINT command) {
  // Searches one level down: the popups directly on the bar, not popups nested inside them. The
  // null test on the bar sits in the loop condition, so a frame without a menu yields nullptr too,
  // and callers assert on that before they use the result.
  CMenu* bar = f->GetMenu();
  for (int i = 0; bar && i < bar->GetMenuItemCount(); ++i)
    if (CMenu* sub = bar->GetSubMenu(i))
      for (int k = 0; k < sub->GetMenuItemCount(); ++k)
        if (sub->GetMenuItemID(k) == command) return sub;
  return nullptr;
}

// Gives the position of the command, or -1 when the menu does not hold it. The tests address items
// by position, since separators have positions but no command of their own.
int PositionOf(CMenu* m, UINT command) {
  for (int k = 0; k < m->GetMenuItemCount(); ++k)
    if (m->GetMenuItemID(k) == command) return k;
  return -1;
}

// Asks for the type flags alone, by position. The structure starts zeroed, so a call that failed
// would leave type 0, which reads as a plain string item; expectations that the owner-draw flag is
// off therefore rely on the position being right.
UINT TypeOf(CMenu* m, int pos) {
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  GetMenuItemInfo(m->m_hMenu, (UINT)pos, TRUE, &info);
  return info.fType;
}
}  // namespace

TEST_F(ShellTest, MenuKeyTextsComeFromTheBindingsAndTheFreeAccelerators) {
  ASSERT_TRUE(Start());
  CCoolMenuManager& mm = Frame()->m_menuManager;
  CKeyBindings* kb = GetKeyBindings();
  // The slot holds the index of the command in the bindings' own list, not the command id, hence
  // IndexOfCommand. Slot 16 is Ctrl+Q.
  kb->m_aComputerKeys[16] = (DWORD)CKeyBindings::IndexOfCommand(kQuantize);  // Ctrl+Q, no accelerator
  // A table of our own: F9 and Ctrl+F9 run Play; Ctrl+F9 is bound to another command.
  static const ACCEL accels[] = {{FVIRTKEY, VK_F9, ID_TRANSPORT_PLAY},
                                 {FVIRTKEY | FCONTROL, VK_F9, ID_TRANSPORT_PLAY},
                                 {FVIRTKEY | FSHIFT, VK_NEXT, ID_TRANSPORT_PLAY}};
  // Static, because the frame's accelerator handle is set to the address of this table and is used
  // through messages sent later in the test. The 3 is the number of entries above.
  static const ResAccelTable table{1, accels, 3};
  HACCEL old = Frame()->m_hAccelTable;
  Frame()->m_hAccelTable = (HACCEL)&table;
  // Takes Ctrl+F9 away from Play: the binding sends the key to Rewind, so Play's menu text must
  // not offer it although the table still lists it.
  kb->m_aComputerKeys[51] = (DWORD)CKeyBindings::IndexOfCommand(ID_TRANSPORT_REWIND);  // Ctrl+F9
  CMenu* realtime = PopupWith(Frame(), ID_TRANSPORT_PLAY);
  ASSERT_NE(realtime, nullptr);
  // Opens the popup once the bindings and the table are both in place, so that the key texts asked
  // for below are formed from them.
  Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)realtime->m_hMenu, 0);
  CString text = "&Play\tSpace";
  EXPECT_TRUE(mm.FormatMenuAccelText(text, ID_TRANSPORT_PLAY));
  // Play has three table entries: F9, Ctrl+F9 and Shift+PgDn. Ctrl+F9 drops out because of the
  // binding to Rewind, the other two come out in reverse table order, and the "Space" that was in
  // the text goes.
  EXPECT_STREQ(text, "&Play\tShift+PgDn, F9") << "its own key part replaced; the later entry first; Ctrl+F9 taken";
  text = "&Quantize...";
  EXPECT_TRUE(mm.FormatMenuAccelText(text, kQuantize));
  EXPECT_STREQ(text, "&Quantize...\tCtrl+Q");
  // Stop has neither a binding nor an entry in this table: the result is FALSE, and the stale key
  // part is still cut off together with its tab.
  text = "S&top\tSpace";
  EXPECT_FALSE(mm.FormatMenuAccelText(text, ID_TRANSPORT_STOP));
  EXPECT_STREQ(text, "S&top");
  // Flags of 0xFFFF with a null menu handle are how Windows reports that the menus have closed.
  Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  Frame()->m_hAccelTable = old;

  // With FVIRTKEY the key is a virtual key code and the modifiers are spelled out, Alt before
  // Shift. Without it the key is a character: 'r' keeps its lower case, and the control character
  // 17 reads as Ctrl+Q, since 17 + 64 is the code of 'Q'.
  struct Key {
    ACCEL a;
    const char* text;
  } keys[] = {{{FVIRTKEY | FCONTROL, 'Q', 0}, "Ctrl+Q"},   {{FVIRTKEY | FALT | FSHIFT, VK_HOME, 0}, "Alt+Shift+Home"},
              {{FVIRTKEY, VK_PRIOR, 0}, "PgUp"},           {{FVIRTKEY, VK_F12, 0}, "F12"},
              {{FVIRTKEY, VK_DELETE, 0}, "Del"},           {{FVIRTKEY, VK_SPACE, 0}, "Space"},
              {{0, 'r', 0}, "r"},                          {{0, 17, 0}, "Ctrl+Q"}};
  for (const Key& k : keys) EXPECT_STREQ(CCoolMenuManager::KeyText(k.a), k.text) << k.text;
}

TEST_F(ShellTest, APopupIsOwnerDrawnWhileOpenAndPlainWithItsKeysAfter) {
  ASSERT_TRUE(Start());
  CCoolMenuManager& mm = Frame()->m_menuManager;
  GetKeyBindings()->m_aComputerKeys[16] = (DWORD)CKeyBindings::IndexOfCommand(ID_TRANSPORT_PLAY);
  CMenu* realtime = PopupWith(Frame(), ID_TRANSPORT_PLAY);
  ASSERT_NE(realtime, nullptr);
  int play = PositionOf(realtime, ID_TRANSPORT_PLAY);
  Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)realtime->m_hMenu, 0);
  EXPECT_TRUE(TypeOf(realtime, play) & MFT_OWNERDRAW);
  CString text;
  // Read through the manager while the item is owner drawn, because the key text has to be there
  // during the open state and not just after it.
  ASSERT_TRUE(mm.GetMenuItemText(realtime->m_hMenu, (UINT)play, TRUE, text));
  EXPECT_NE(std::string(text.GetString()).find("\tCtrl+Q"), std::string::npos) << text.GetString();
  EXPECT_GE(mm.PictureOf(ID_TRANSPORT_PLAY), 0) << "Play has a tool-bar picture";
  // Measured by the manager: at least a menu line high.
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  GetMenuItemInfo(realtime->m_hMenu, (UINT)play, TRUE, &info);
  // Built as the system would send it: the item data is what the menu holds after the conversion,
  // and width and height start at 0, so the sizes checked below come from the handler.
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, ID_TRANSPORT_PLAY, 0, 0, info.dwItemData};
  EXPECT_TRUE(Frame()->SendMessage(WM_MEASUREITEM, 0, (LPARAM)&mis));
  EXPECT_GE(mis.itemHeight, (UINT)GetSystemMetrics(SM_CYMENU));
  EXPECT_GT(mis.itemWidth, 20u);
  // The menus close.
  Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_FALSE(TypeOf(realtime, play) & MFT_OWNERDRAW);
  CString plain;
  // Read from the menu itself this time: closing puts a plain string back, and that string must
  // carry the new key text.
  realtime->GetMenuString((UINT)play, plain, MF_BYPOSITION);
  EXPECT_NE(std::string(plain.GetString()).find("\tCtrl+Q"), std::string::npos) << plain.GetString();
  // Items another owner draws are left alone.
  CMenu own;
  own.CreatePopupMenu();
  own.AppendMenu(MF_STRING, 1, "&Theirs");
  MENUITEMINFO theirs{};
  theirs.cbSize = sizeof theirs;
  theirs.fMask = MIIM_DATA;
  // Item data that is not null and does not come from the manager. The manager has to tell it from
  // its own and leave the item unconverted, or it would overwrite the other owner's pointer.
  static int foreign = 7;
  theirs.dwItemData = (ULONG_PTR)&foreign;
  SetMenuItemInfo(own.m_hMenu, 0, TRUE, &theirs);
  Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)own.m_hMenu, 0);
  EXPECT_FALSE(TypeOf(&own, 0) & MFT_OWNERDRAW);
  Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

TEST_F(ShellTest, AMnemonicSharedByTwoItemsSelectsTheNextOne) {
  ASSERT_TRUE(Start());
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 101, "&Save");
  // The separator takes position 1, so Stop is at 2 and Open at 3; the answers below are
  // positions, not command ids.
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, 102, "&Stop");
  menu.AppendMenu(MF_STRING, 103, "&Open");
  Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)menu.m_hMenu, 0);
  // The message carries the character in the low word and the kind of menu in the high word. The
  // answer holds the position in its low word and the action in its high word.
  auto ask = [&](char ch) { return Frame()->SendMessage(WM_MENUCHAR, MAKEWPARAM(ch, MF_POPUP), (LPARAM)menu.m_hMenu); };
  EXPECT_EQ(ask('s'), MAKELRESULT(0, MNC_SELECT));
  MENUITEMINFO hi{};
  hi.cbSize = sizeof hi;
  hi.fMask = MIIM_STATE;
  hi.fState = MFS_HILITE;
  SetMenuItemInfo(menu.m_hMenu, 0, TRUE, &hi);
  EXPECT_EQ(ask('S'), MAKELRESULT(2, MNC_SELECT)) << "the next one after the highlighted";
  // The highlight is taken off Save before Stop gets it; with two highlighted items the place to
  // search on from would be ambiguous.
  hi.fState = 0;
  SetMenuItemInfo(menu.m_hMenu, 0, TRUE, &hi);
  hi.fState = MFS_HILITE;
  SetMenuItemInfo(menu.m_hMenu, 2, TRUE, &hi);
  EXPECT_EQ(ask('s'), MAKELRESULT(0, MNC_SELECT)) << "round again to the first";
  // Open is alone with its letter, so it is executed at once, while a shared letter just moves the
  // selection. A letter that no item has is answered with 0.
  EXPECT_EQ(ask('o'), MAKELRESULT(3, MNC_EXECUTE));
  EXPECT_EQ(ask('x'), 0);
  Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

TEST_F(ShellTest, PicturesAreDrawnAndEmbossedWhenGrayed) {
  ASSERT_TRUE(Start());
  CCoolMenuManager& mm = Frame()->m_menuManager;
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_TRANSPORT_PLAY, "&Play");
  Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)menu.m_hMenu, 0);
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  GetMenuItemInfo(menu.m_hMenu, 0, TRUE, &info);
  // Draws the one item into a fresh image through the frame's message handler. The magenta ground
  // marks pixels the manager did not paint. The item data was read after the popup was opened,
  // when the item had already been converted.
  auto draw = [&](UINT state) {
    QImage img(160, 24, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    CImageDC dc(&img);
    DRAWITEMSTRUCT dis{ODT_MENU, 0, ID_TRANSPORT_PLAY, ODA_DRAWENTIRE, state, nullptr, dc.m_hDC, RECT{0, 0, 160, 24},
                       info.dwItemData};
    EXPECT_TRUE(Frame()->SendMessage(WM_DRAWITEM, 0, (LPARAM)&dis));
    return img;
  };
  CSize button = mm.GetButtonSize();
  // Collects the colours in the button-sized square at the left, where the picture goes. The mask
  // drops the alpha byte so that the values compare with those of rgb below.
  auto colours = [&](const QImage& img) {
    std::set<QRgb> c;
    for (int y = 0; y < button.cy && y < img.height(); ++y)
      for (int x = 0; x < button.cx; ++x) c.insert(img.pixel(x, y) & 0xFFFFFF);
    return c;
  };
  // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the colour is rebuilt from
  // its parts.
  auto rgb = [](int index) {
    COLORREF c = GetSysColor(index);
    return (QRgb)qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
  };
  std::set<QRgb> normal = colours(draw(0));
  std::set<QRgb> grayed = colours(draw(ODS_GRAYED));
  EXPECT_GT(normal.size(), 2u) << "the picture in its colours";
  EXPECT_TRUE(grayed.count(rgb(COLOR_3DSHADOW))) << "embossed in the shadow colour";
  EXPECT_TRUE(grayed.count(rgb(COLOR_3DHILIGHT))) << "with its highlight";
  // A grayed picture may show shadow, highlight, menu ground and untouched magenta, nothing else:
  // a single pixel left in the picture's own colours fails here.
  for (QRgb c : grayed)
    EXPECT_TRUE(c == rgb(COLOR_3DSHADOW) || c == rgb(COLOR_3DHILIGHT) || c == (qRgb(255, 0, 255) & 0xFFFFFF) ||
                c == rgb(COLOR_MENU))
        << std::hex << c;
  // Selected: the text area in the highlight colour.
  QImage sel = draw(ODS_SELECTED);
  // Near the right edge at half height, clear of the picture and of the short text, so the pixel
  // shows the ground of the selection.
  EXPECT_EQ(sel.pixel(150, 12) & 0xFFFFFF, rgb(COLOR_HIGHLIGHT));
  Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);

  // A change of the system's colours loads the pictures again.
  int pictures = mm.GetImageList().GetImageCount();
  Frame()->SendMessage(WM_SYSCOLORCHANGE);
  // An equal count shows that the pictures were replaced; loading them on top of the old ones
  // would raise it.
  EXPECT_EQ(mm.GetImageList().GetImageCount(), pictures);
  EXPECT_GE(mm.PictureOf(ID_TRANSPORT_PLAY), 0);
}

TEST_F(ShellTest, TheMenuOnTheScreenIsDrawnByTheManagerUntilItCloses) {
  ASSERT_TRUE(Start());
  QMenuBar* bar = Frame()->AfxGetMenuBar();
  ASSERT_NE(bar, nullptr);
  QMenu* realtime = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == "&Realtime") realtime = a->menu();
  ASSERT_NE(realtime, nullptr);
  realtime->popup(QPoint(10, 10));
  AfxPumpMessages();
  ASSERT_TRUE(realtime->isVisible());
  // Found by its command id, because the text of an item that the manager draws is no longer its
  // label.
  QAction* stop = nullptr;
  for (QAction* a : realtime->actions())
    if (a->data().toUInt() == ID_TRANSPORT_STOP) stop = a;
  ASSERT_NE(stop, nullptr);
  EXPECT_FALSE(stop->isEnabled()) << "Stop is off while nothing plays";
  EXPECT_EQ(stop->text().size(), 1) << "drawn by the manager, not by the style";
  // Stop's picture, embossed: the shadow colour inside its item.
  QImage shot = realtime->grab().toImage();
  QRect r = realtime->actionGeometry(stop);
  COLORREF sh = GetSysColor(COLOR_3DSHADOW);
  // Counts shadow pixels in a strip as wide as a button plus 4 pixels, so that the count is about
  // the picture and not the text to its right. QRect's bottom() is the last row inside, hence the
  // <=.
  int shadow = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x < r.left() + Frame()->m_menuManager.GetButtonSize().cx + 4; ++x)
      shadow += (shot.pixel(x, y) & 0xFFFFFF) == (qRgb(GetRValue(sh), GetGValue(sh), GetBValue(sh)) & 0xFFFFFF);
  EXPECT_GT(shadow, 4);
  realtime->hide();
  // The events are handled before the menu is looked at, since the items turn plain again when the
  // popup closes.
  AfxPumpMessages();
  CMenu* menu = PopupWith(Frame(), ID_TRANSPORT_STOP);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(TypeOf(menu, PositionOf(menu, ID_TRANSPORT_STOP)) & MFT_OWNERDRAW) << "plain again once closed";
}
