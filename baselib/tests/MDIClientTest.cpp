#include <gtest/gtest.h>

#include <QImage>
#include <QMdiArea>

#include "AfxImageCompare.h"

#include "CBaseApp.h"
#include "CMDIClient.h"
#include "win32/Win32Registry.h"

TEST(MDIClient, TheWallpaperSettingChoosesThePicture) {
  CBitmap bmp;
  BITMAP bm{};
  CMDIClient::LoadWallpaper("", bmp);   // the built-in picture
  ASSERT_TRUE(bmp.m_hObject && bmp.GetBitmap(&bm));
  EXPECT_EQ(bm.bmWidth, 64);
  CMDIClient::LoadWallpaper("-none-", bmp);
  EXPECT_EQ(bmp.m_hObject, nullptr);
  CMDIClient::LoadWallpaper("/no/such/picture.bmp", bmp);
  EXPECT_EQ(bmp.m_hObject, nullptr);

  CBaseApp app("WallpaperTest");
  app.m_pszRegistryKey = "Fretmora Tests";
  app.m_pszProfileName = "Wallpaper";
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Fretmora Tests\\Wallpaper", &k), ERROR_SUCCESS);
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
  COLORREF ws = GetSysColor(COLOR_APPWORKSPACE);
  EXPECT_EQ(b.color(), QColor(GetRValue(ws), GetGValue(ws), GetBValue(ws)));
  CMDIClient::LoadWallpaper("", client.m_wallpaper);
  client.ApplyWallpaper();
  EXPECT_EQ(frame.AfxGetMdiArea()->background().textureImage().deviceIndependentSize().width(), 64);
  // Shown, the tile is the picture for the screen's resolution.
  frame.ShowWindow(SW_SHOW);
  QImage shown = frame.AfxGetMdiArea()->viewport()->grab().toImage();
  EXPECT_TRUE(AfxImageShows(shown, AfxLoadPictureForScreen(FM_TEST_DATA_DIR "/../../res/wallpaper")));
  frame.DestroyWindow();
}
