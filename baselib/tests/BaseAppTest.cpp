/*
 * Checks the application base class: its ini settings, its default answers, control-class
 * registration and the screen fonts. The tests share process-wide state, such as the module name
 * and the global fonts, so the first one puts back what it overrides.
 */
#include <gtest/gtest.h>

#include <string>

#include "CBaseApp.h"
#include "TestEnv.h"

TEST(BaseApp, ProfileBesideTheProgram) {
  std::string dir = fmtest::MakeTempDir("prog");
  CBaseApp::SetModuleFileNameForTest((dir + "/Fretmora").c_str());
  CBaseApp app("Tarvelin Fretmora");
  app.SetIniFile("TARVELIN.INI", "WINTARV");
  EXPECT_EQ(app.m_strIniFile, (dir + "/TARVELIN.INI").c_str());
  EXPECT_EQ(app.m_strIniSection, "WINTARV");
  EXPECT_EQ(app.GetIniString("Missing"), "");
  // A missing key gives the caller's default.
  EXPECT_EQ(app.GetIniInt("Missing", 7), 7u);
  ASSERT_TRUE(app.WriteIniString("Count", "42"));
  EXPECT_EQ(app.GetIniInt("Count", 0), 42u);
  std::string big(5000, 'x');
  ASSERT_TRUE(app.WriteIniString("Big", big.c_str()));
  // The write takes all 5000 characters, but reading back stops at 4095.
  EXPECT_EQ(app.GetIniString("Big").GetLength(), 4095);
  char names[256] = {};
  DWORD n = app.GetProfileSectionNames(nullptr, names, sizeof names);
  EXPECT_GT(n, 0u);
  // The names are separated by zero bytes, so the comparison sees just the first key, the one
  // written first.
  EXPECT_STREQ(names, "Count");
  EXPECT_TRUE(app.WriteIniString("Count", nullptr));
  // Writing null removed the key, so the default comes back, converted to unsigned.
  EXPECT_EQ(app.GetIniInt("Count", -1), (UINT)-1);
  CBaseApp::SetModuleFileNameForTest(nullptr);
}

TEST(BaseApp, HooksAnswerNothing) {
  CBaseApp app;
  EXPECT_EQ(CBaseApp::Get(), &app);
  EXPECT_FALSE(app.IsJapanese());
  EXPECT_FALSE(app.IsGerman());
  EXPECT_FALSE(app.IsItalian());
  EXPECT_FALSE(app.IsShiftJisCharSet());
  app.OnTransportPoll();
  EXPECT_EQ(GetActiveView(), nullptr);
  EXPECT_EQ(GetActiveDocument(), nullptr);
  EXPECT_EQ(GetActiveBaseDocument(), nullptr);
  EXPECT_EQ(GetActiveSeq(), nullptr);
}

TEST(BaseApp, ControlClassesRegisterOnce) {
  LPCSTR a = CBaseApp::RegisterControlClass("KN:ChkBit", CS_DBLCLKS, nullptr, nullptr, nullptr);
  LPCSTR b = CBaseApp::RegisterControlClass("KN:ChkBit", CS_DBLCLKS, nullptr, nullptr, nullptr);
  EXPECT_STREQ(a, "KN:ChkBit");
  // Compares the pointers, not the text: the second registration returns the very same name
  // string.
  EXPECT_EQ(a, b);
  WNDCLASS wc;
  EXPECT_TRUE(GetClassInfo(AfxGetInstanceHandle(), "KN:ChkBit", &wc));
  EXPECT_EQ(wc.style, CS_DBLCLKS);
  EXPECT_THROW(CBaseApp::RegisterControlClass("", 0, nullptr, nullptr, nullptr), CResourceException);
}

TEST(BaseApp, ScreenFontsAtNinetySixDots) {
  CBaseApp app;
  app.CreateScreenFonts(8, ANSI_CHARSET, FW_SEMIBOLD);
  LOGFONT lf;
  g_fontNormal.GetLogFont(&lf);
  // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67, rounded to 11; the minus sign asks for
  // character height instead of cell height. The 9-point font below gives exactly 12.
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  // VARIABLE_PITCH (2) combined with FF_SWISS (0x20).
  EXPECT_EQ(lf.lfPitchAndFamily, 0x22);
  g_fontBold.GetLogFont(&lf);
  EXPECT_EQ(lf.lfWeight, FW_SEMIBOLD);
  g_fontItalic.GetLogFont(&lf);
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  app.CreateScreenFonts(9, SHIFTJIS_CHARSET, FW_NORMAL);
  g_fontNormalAnsi.GetLogFont(&lf);
  // The ANSI font keeps its character set even when the others are created for Shift-JIS.
  EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
  EXPECT_EQ(lf.lfHeight, -12);
  g_fontNormal.GetLogFont(&lf);
  EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_GE(g_nLineHeight, 8);
  EXPECT_GT(g_nAveCharWidth, 0);
  app.CreateHalftonePalette();
  EXPECT_GT(g_palHalftone.GetEntryCount(), 200u);
}
