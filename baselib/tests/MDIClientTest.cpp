/*
 * Checks the client area of an MDI frame: which picture a wallpaper setting yields and how it
 * becomes the background of the frame's QMdiArea, then where a minimised child stays as the frame
 * is resized. Both tests create a real frame first and attach a CMDIClient to it afterwards. The
 * frames are local objects, so their automatic deletion is turned off before Create and each test
 * ends with DestroyWindow.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMdiArea>
#include <algorithm>

#include "AfxImageCompare.h"

#include "CBaseApp.h"
#include "CMDIChildWnd.h"
#include "CMDIClient.h"
#include "win32/Win32Registry.h"

TEST(MDIClient, TheWallpaperSettingChoosesThePicture) {
  CBitmap bmp;
  BITMAP bm{};
  CMDIClient::LoadWallpaper("", bmp);   // the built-in picture
  ASSERT_TRUE(bmp.m_hObject && bmp.GetBitmap(&bm));
  EXPECT_EQ(bm.bmWidth, 64);
  // The same CBitmap still holds the picture from the call before, so the null handle shows that
  // the old bitmap is let go even when nothing new is loaded.
  CMDIClient::LoadWallpaper("-none-", bmp);
  EXPECT_EQ(bmp.m_hObject, nullptr);
  CMDIClient::LoadWallpaper("/no/such/picture.bmp", bmp);
  EXPECT_EQ(bmp.m_hObject, nullptr);

  CBaseApp app("WallpaperTest");
  // ReadWallpaperSetting looks under the application's registry key and profile name, so these two
  // have to match the path created below.
  app.m_pszRegistryKey = "Fretmora Tests";
  app.m_pszProfileName = "Wallpaper";
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Fretmora Tests\\Wallpaper", &k), ERROR_SUCCESS);
  // The length counts the terminating zero: six characters and one more make 7.
  RegSetValueEx(k, "Wallpaper", 0, REG_SZ, (const BYTE*)"-none-", 7);
  RegCloseKey(k);
  EXPECT_EQ(CMDIClient::ReadWallpaperSetting(), "-none-");

  // The frame's client shows the colour without a picture, the tile with one.
  CMDIFrameWnd frame;
  frame.m_bAutoDelete = FALSE;
  ASSERT_TRUE(frame.Create(nullptr, "Wallpaper", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200}));
  ASSERT_TRUE(frame.m_hWndMDIClient);
  CMDIClient client;   // reads "-none-"
  ASSERT_TRUE(client.Attach(&frame));
  QBrush b = frame.AfxGetMdiArea()->background();
  EXPECT_TRUE(b.textureImage().isNull());
  // A COLORREF keeps red in its lowest byte, unlike Qt's colours, so the parts are taken out one
  // by one.
  COLORREF ws = GetSysColor(COLOR_APPWORKSPACE);
  EXPECT_EQ(b.color(), QColor(GetRValue(ws), GetGValue(ws), GetBValue(ws)));
  CMDIClient::LoadWallpaper("", client.m_wallpaper);
  client.ApplyWallpaper();
  // Measured in device-independent units: a tile of 128 pixels at a pixel ratio of 2 is also 64
  // wide.
  EXPECT_EQ(frame.AfxGetMdiArea()->background().textureImage().deviceIndependentSize().width(), 64);
  // Shown, the tile is the picture for the screen's resolution.
  frame.ShowWindow(SW_SHOW);
  QImage shown = frame.AfxGetMdiArea()->viewport()->grab().toImage();
  EXPECT_TRUE(AfxImageShows(shown, AfxLoadPictureForScreen(FM_TEST_DATA_DIR "/../../res/wallpaper")));
  frame.DestroyWindow();
}

// Minimised documents stay where they are when the main window grows; when
// it shrinks, those that would fall outside come back just inside.
TEST(MDIClient, ShrinkingBringsMinimisedDocumentsBackInsideEnlargingMovesNothing) {
  CMDIFrameWnd frame;
  frame.m_bAutoDelete = FALSE;
  ASSERT_TRUE(frame.Create(nullptr, "Icons", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400}));
  CMDIClient client;
  ASSERT_TRUE(client.Attach(&frame));
  frame.ShowWindow(SW_SHOW);
  // The children are not deleted here: as in MFC, a frame window deletes its own object once its
  // window is gone, which frame.DestroyWindow brings about.
  auto* icon = new CMDIChildWnd;
  auto* open = new CMDIChildWnd;
  ASSERT_TRUE(icon->Create(nullptr, "Icon", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 210, 160}, &frame));
  ASSERT_TRUE(open->Create(nullptr, "Open", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{300, 200, 500, 350}, &frame));
  icon->ShowWindow(SW_MINIMIZE);
  AfxPumpMessages();
  ASSERT_TRUE(::IsIconic(icon->m_hWnd));
  auto iconAt = [&] {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    EXPECT_TRUE(GetWindowPlacement(icon->m_hWnd, &wp));
    return CPoint(wp.ptMinPosition.x, wp.ptMinPosition.y);
  };
  auto openAt = [&] {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    EXPECT_TRUE(GetWindowPlacement(open->m_hWnd, &wp));
    return CRect(wp.rcNormalPosition);
  };
  // The icon put far into the client, where only a large client shows it.
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ASSERT_TRUE(GetWindowPlacement(icon->m_hWnd, &wp));
  const CRect normal(wp.rcNormalPosition);
  // Without this flag SetWindowPlacement ignores ptMinPosition. The other members are those just
  // read, so the window stays minimised and keeps its normal rectangle.
  wp.flags = WPF_SETMINPOSITION;
  wp.ptMinPosition = POINT{400, 300};
  ASSERT_TRUE(SetWindowPlacement(icon->m_hWnd, &wp));
  EXPECT_EQ(iconAt(), CPoint(400, 300));
  const CRect openBefore = openAt();

  frame.MoveWindow(0, 0, 800, 600);
  AfxPumpMessages();
  EXPECT_EQ(iconAt(), CPoint(400, 300)) << "enlarging moves nothing";
  frame.MoveWindow(0, 0, 420, 300);
  AfxPumpMessages();
  CRect inside;
  ::GetClientRect(frame.m_hWndMDIClient, &inside);
  const CPoint now = iconAt();
  // The icon's left edge may be at most the client width less the icon's width, and never below 0.
  // With a client 410 wide and an icon 160 wide, for instance, x becomes min(400, 250) = 250.
  EXPECT_EQ(now.x, std::max(0, std::min(400, (int)inside.Width() - GetSystemMetrics(SM_CXMINIMIZED))));
  EXPECT_EQ(now.y, std::max(0, std::min(300, (int)inside.Height() - GetSystemMetrics(SM_CYMINIMIZED))));
  // The whole frame is only 300 high, so an icon left at y = 300 would be out of sight; this shows
  // that it really moved.
  EXPECT_LT(now.y, 300);
  EXPECT_TRUE(::IsIconic(icon->m_hWnd)) << "still minimised";
  EXPECT_EQ(openAt(), openBefore) << "a document not minimised stays";
  // Restored, the document takes its normal place again.
  icon->MDIRestore();
  AfxPumpMessages();
  ASSERT_TRUE(GetWindowPlacement(icon->m_hWnd, &wp));
  EXPECT_EQ(CRect(wp.rcNormalPosition), normal);
  frame.DestroyWindow();
}
