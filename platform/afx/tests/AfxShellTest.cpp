// Help files open at their topics: a keyword or a context number becomes the
// address's fragment; a missing file opens nothing.
#include <gtest/gtest.h>

#include <string>

#include "AfxShell.h"
#include "CWnd.h"
#include "testsupport/TestEnv.h"

TEST(AfxShell, HelpOpensTheFileAtTheTopicAsked) {
  AfxEnsureApplication();
  const std::string dir = fmtest::MakeTempDir("help");
  const std::string file = dir + "/Help.html";
  ASSERT_TRUE(fmtest::WriteFile(file, "<html></html>"));
  const std::string url = "file://" + file;
  const struct {
    UINT command;
    const char* key;  // null: data is 98424
    std::string opened;
  } cases[] = {
      {HELP_PARTIALKEY, "TrackKey+", url + "#TrackKey+"},
      {HELP_KEY, "&&", url + "#&&"},
      {HELP_PARTIALKEY, "a b%", url + "#a%20b%25"},
      {HELP_CONTEXT, nullptr, url + "#ctx98424"},
      {HELP_FINDER, nullptr, url},
  };
  for (const auto& c : cases) {
    DWORD_PTR data = c.key ? (DWORD_PTR)c.key : 98424;
    EXPECT_TRUE(WinHelp(nullptr, file.c_str(), c.command, data)) << c.opened;
    EXPECT_EQ(c.opened, AfxLastDesktopRequest());
  }
  EXPECT_FALSE(WinHelp(nullptr, (dir + "/none.html").c_str(), HELP_PARTIALKEY, (DWORD_PTR) "x"));
  EXPECT_FALSE(WinHelp(nullptr, "Help.html", HELP_CONTEXT, 1)) << "a help file is named by its whole path";
  EXPECT_TRUE(WinHelp(nullptr, file.c_str(), HELP_QUIT, 0));
  // A Windows help file's name opens the page of that name beside it.
  EXPECT_TRUE(WinHelp(nullptr, (dir + "/Help.HLP").c_str(), HELP_CONTEXT, 2));
  EXPECT_EQ(AfxLastDesktopRequest(), url + "#ctx2");
  EXPECT_FALSE(WinHelp(nullptr, (dir + "/Other.HLP").c_str(), HELP_CONTEXT, 2)) << "no page of that name";
}
