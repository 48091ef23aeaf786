/*
 * Checks the tip, quick start, progress and yes/no/all dialogs by creating them, sending commands
 * or keys, and reading back controls, pixels and logged message boxes. The tip tests work on a
 * real file in the settings folder: TipRig writes it, resets the saved reading position and
 * removes the file at the end. Several tests change state that outlives them, such as the recent
 * file list, the modal hook, the message box log and an environment variable. They therefore set,
 * clear or restore that state around the dialogs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <QApplication>
#include <QTest>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "AfxImageCompare.h"
#include "AfxMsgBox.h"
#include "CBaseApp.h"
#include "CPercentDoneDlg.h"
#include "CQuickStartDlg.h"
#include "CRecentFileList.h"
#include "CTipDlg.h"
#include "CYesNoAllDlg.h"
#include "win32/Win32Settings.h"

namespace {
// An application with a registry profile, and the tip file in the settings folder.
struct TipRig {
  CBaseApp app{"TipTest"};
  std::string path;
  TipRig() {
    // The registry key and profile name have to be set before the profile writes below, which use
    // them to find their place.
    app.m_pszRegistryKey = "Fretmora Tests";
    app.m_pszProfileName = "Tips";
    FmEnsureSettingsDir();
    path = FmSettingsFile("TipOfTheDay.txt");
    // The reading position is kept in the profile and would carry over from an earlier test, so
    // each rig starts from 0 with no time stamp.
    app.WriteProfileInt("Tip", "FilePos", 0);
    app.WriteProfileString("Tip", "TimeStamp", "");
  }
  ~TipRig() { remove(path.c_str()); }
  void Write(const std::string& text, time_t mtime = 1000000000) {
    // The stream is a temporary and closes at the end of this statement. Were it still open, a
    // later flush would replace the modification time set below.
    std::ofstream(path, std::ios::binary) << text;
    struct utimbuf t{mtime, mtime};
    utime(path.c_str(), &t);
  }
  // The constructor already reads the first tip, so n tips take n - 1 further calls. The dialog
  // ends with this function, and the next call builds a new one that has to rely on the saved
  // position.
  std::vector<std::string> Tips(int n) {
    std::vector<std::string> out;
    CTipDlg dlg;
    out.push_back(dlg.m_strTip.GetString());
    for (int i = 1; i < n; ++i) {
      CString t;
      dlg.GetNextTipString(t);
      out.push_back(t.GetString());
    }
    return out;
  }
};
}  // namespace

TEST(TipDlg, TheTipFileFormat) {
  TipRig r;
  CMessageBoxAnswer answer(IDOK);
  // Line ends inside a tip become spaces, \p gives an empty line between paragraphs and \n a
  // single break; other backslashes stay. A '<' or '>' in the middle of a line is dropped from the
  // text and does not close or open a tip.
  struct { const char* file; const char* tip; } cases[] = {
      {">\nFirst\nline\\p\nSecond\n<\n", "First line\r\n\r\nSecond"},
      {"comment\n>Keep \\x and \\y\n<\n", "Keep \\x and \\y"},
      {">a\\n\n\nb<c>d\n<\n", "a\r\nbcd"},
      {">\r\nCRLF\r\nreads\r\n<\r\n", "CRLF reads"},
      {">two\n<\n>three\n<\n", "two"},
      // A comment may name the markers in its running text: only a '>' that
      // starts a line opens a tip.
      {"Each tip starts with '>' and ends with '<' at the end of a\nline; a > b.\n\n>\nReal\n<\n", "Real"},
      {"x >not\n<\n>yes\n<\n", "yes"},
      {"\r\n>\r\nafter CRLF\r\n<\r\n", "after CRLF"},
  };
  for (auto& c : cases) {
    r.Write(c.file);
    EXPECT_EQ(r.Tips(1)[0], c.tip) << c.file;
  }
  EXPECT_TRUE(AfxMessageBoxLog().empty());
}

TEST(TipDlg, AfterTheLastTipTheFirstAndTheDialogResumesWhereItStopped) {
  TipRig r;
  r.Write("# tips\n>one\n<\n>two\n<\n>three\n<\n");
  EXPECT_EQ(r.Tips(4), (std::vector<std::string>{"one", "two", "three", "one"}));
  // The position was saved after "one": the next dialog starts with "two".
  EXPECT_EQ(r.Tips(1)[0], "two");
  // A file with another modification time starts again from its beginning.
  r.Write("# tips\n>one\n<\n>two\n<\n>three\n<\n", 1100000000);
  EXPECT_EQ(r.Tips(1)[0], "one");
  // A saved position in the middle of a line (the file edited in place) does
  // not take a '>' there for the start of a tip.
  r.Write("# a > b\n>one\n<\n", 1200000000);
  // The stamp has to equal the file's time as ctime writes it, without the trailing newline. With
  // any other stamp the dialog would start again from the beginning, and the saved position would
  // go untested.
  r.app.WriteProfileString("Tip", "TimeStamp", [] {
    time_t t = 1200000000;
    CString s(ctime(&t));
    return s.Left(s.GetLength() - 1);
  }());
  // Offset 4 is exactly the '>' in "# a > b".
  r.app.WriteProfileInt("Tip", "FilePos", 4);
  EXPECT_EQ(r.Tips(1)[0], "one");
}

TEST(TipDlg, AFileWithoutACompleteTipIsReportedNotReadForEver) {
  TipRig r;
  for (const char* bad : {"", "no tip here\n", ">never closed\n", "<\n>\n"}) {
    CMessageBoxAnswer answer(IDOK);
    // The log keeps its entries between rounds, so it is cleared for the count of one box per file
    // to hold.
    AfxClearMessageBoxLog();
    r.Write(bad);
    // The search may go back to the start of the file once it reaches the end, but it has to give
    // up when it finds no complete tip there either. The last file has both markers in the wrong
    // order.
    r.Tips(1);
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u) << bad;
    EXPECT_EQ(AfxMessageBoxLog()[0].text, "The TipOfTheDay.txt file is corrupt.");
    EXPECT_EQ(AfxMessageBoxLog()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  }
}

TEST(TipDlg, AMissingFileSaysSoAndDisablesNextTip) {
  TipRig r;
  remove(r.path.c_str());
  // With no file in the settings folder the dialog falls back on the one in the data folder, so
  // that has to lead nowhere too.
  setenv("FRETMORA_DATA_DIR", "/nonexistent-fretmora-data", 1);
  CTipDlg dlg;
  EXPECT_EQ(dlg.m_strTip, "Cannot find the TipOfTheDay.txt file.");
  ASSERT_TRUE(dlg.Create(CTipDlg::IDD));
  EXPECT_FALSE(dlg.GetDlgItem(26752)->IsWindowEnabled());
  CString shown;
  dlg.GetDlgItemText(26750, shown);
  EXPECT_EQ(shown, "Cannot find the TipOfTheDay.txt file.");
  dlg.DestroyWindow();
  // Later tests need the data folder again, the next one for its tips.
  unsetenv("FRETMORA_DATA_DIR");
}

TEST(TipDlg, TheShippedFileHasTips) {
  TipRig r;
  remove(r.path.c_str());
  CMessageBoxAnswer answer(IDOK);
  AfxClearMessageBoxLog();
  std::vector<std::string> tips = r.Tips(3);
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  for (auto& t : tips) EXPECT_FALSE(t.empty());
  EXPECT_NE(tips[0], tips[1]);
  // The first start shows the first real tip, not the file's own header.
  EXPECT_EQ(tips[0].rfind("Press F5 in any time field", 0), 0u) << tips[0];
  for (auto& t : tips) EXPECT_EQ(t.find("starts with"), std::string::npos) << t;
}

// The bulb beside "Did you know...": the small picture, or its own drawing at
// twice the resolution on such a screen (run again at scale 2 by CTest).
TEST(TipDlg, TheBulbIsThePictureForTheScreen) {
  TipRig r;
  r.Write(">A tip\n<\n");
  CTipDlg dlg;
  ASSERT_TRUE(dlg.Create(CTipDlg::IDD));
  dlg.ShowWindow(SW_SHOW);
  // UpdateWindow paints at once, so the grab below does not depend on the event loop.
  dlg.Invalidate(TRUE);
  dlg.UpdateWindow();
  // The frame's sunken edge covers the picture's outermost pixels.
  QImage bulb = AfxLoadPictureForScreen(FM_TEST_DATA_DIR "/../../res/bulb");
  // The trim follows the picture's size and so fits either scale: a picture 32 wide loses 4 on
  // each side and is compared over the middle 24.
  const int edge = bulb.width() / 8;
  EXPECT_TRUE(AfxImageShows(dlg.AfxGrab(), bulb.copy(edge, edge, bulb.width() - 2 * edge, bulb.height() - 2 * edge)));
  dlg.DestroyWindow();
}

TEST(QuickStartDlg, NoRecentFilesDisablesTheListAndItsButton) {
  // The list is shared by the whole program, and the two set below live on this function's stack,
  // so the old one has to be back in place before it returns.
  CRecentFileList* old = AfxGetRecentFileList();
  CRecentFileList empty("", 8);
  AfxSetRecentFileList(&empty);
  {
    CQuickStartDlg dlg(32947, 0x18232);
    ASSERT_TRUE(dlg.Create(CQuickStartDlg::IDD));
    EXPECT_FALSE(dlg.GetDlgItem(26740)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(26744)->IsWindowEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(26743)->IsWindowEnabled());
    dlg.DestroyWindow();
  }
  CRecentFileList two("", 8);
  two.Add("/songs/b.wrk");
  two.Add("/songs/a.wrk");
  AfxSetRecentFileList(&two);
  {
    CQuickStartDlg dlg(32947, 0x18232);
    ASSERT_TRUE(dlg.Create(CQuickStartDlg::IDD));
    auto* list = (CComboBox*)dlg.GetDlgItem(26740);
    EXPECT_TRUE(list->IsWindowEnabled());
    EXPECT_EQ(list->GetCount(), 2);
    // The file added last comes first and is selected.
    EXPECT_EQ(list->GetCurSel(), 0);
    CString first;
    list->GetLBText(0, first);
    EXPECT_EQ(first, "/songs/a.wrk");
    dlg.DestroyWindow();
  }
  AfxSetRecentFileList(old);
}

namespace {
struct ProgressHost {
  CWnd host;
  ProgressHost() {
    // The ASSERT macros return from the function and cannot be used in a constructor, so a failure
    // here is noted and the test goes on.
    EXPECT_TRUE(host.CreateEx(0, "ProgressHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
};
// A COLORREF keeps red in its lowest byte, the reverse of Qt's packed colours, so the parts are
// taken out one by one.
QColor Col(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
}  // namespace

TEST(PercentDoneDlg, AQuarterDoneShowsTwentyFivePercentAndAQuarterFilled) {
  ProgressHost h;
  CPercentDoneDlg dlg("Working", TRUE, &h.host, FALSE);
  ASSERT_TRUE(dlg.m_hWnd);
  EXPECT_FALSE(dlg.SetProgress(50, 200));
  EXPECT_EQ(dlg.m_nPercent, 25);
  EXPECT_EQ(dlg.GetBarText(), " 25% done");
  CRect bar = dlg.GetBarRect();
  dlg.Invalidate(TRUE);
  dlg.UpdateWindow();
  QImage img = dlg.AfxGrab();
  // One eighth of the width lies inside the filled quarter and seven eighths well beyond it, so
  // rounding at the boundary cannot matter.
  EXPECT_EQ(AfxUnitColor(img, bar.left + bar.Width() / 8, bar.top + 1), Col(dlg.m_clrBar));
  EXPECT_EQ(AfxUnitColor(img, bar.left + bar.Width() * 7 / 8, bar.top + 1), Col(dlg.m_clrBarText));
  // 300 of 200 would be 150 percent; the display stops at 100.
  dlg.SetProgress(300, 200);
  EXPECT_EQ(dlg.m_nPercent, 100);
  // Cancel makes the next call say so.
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_TRUE(dlg.SetProgress(10, 200));
  // A total of 0 ends the window.
  EXPECT_FALSE(dlg.SetProgress(0, 0));
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_FALSE(dlg.SetProgress(1, 2));
}

TEST(PercentDoneDlg, WithoutCancelTheButtonIsHiddenAndTheStripLiesOverTheStatusBar) {
  ProgressHost h;
  {
    CPercentDoneDlg dlg("Working", FALSE, &h.host, FALSE);
    EXPECT_FALSE(dlg.GetDlgItem(IDCANCEL)->IsWindowVisible());
    // The command can arrive without a visible button, so the dialog has to ignore it, not just
    // hide the button.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    dlg.ShowWindow(SW_SHOW);
    EXPECT_FALSE(dlg.SetProgress(1, 2));
    dlg.DestroyWindow();
  }
  CWnd status;
  // 276 + 24 is 300, so this window ends at the host's bottom edge, where the strip is expected to
  // lie.
  ASSERT_TRUE(status.CreateEx(0, "StatusStandIn", "", WS_CHILD | WS_VISIBLE, 0, 276, 400, 24, h.host.m_hWnd, nullptr));
  CPercentDoneDlg strip("Loading", TRUE, &status, TRUE);
  // The strip puts its title in front of the percentage, which is padded to three places.
  EXPECT_EQ(strip.GetBarText(), "Loading   0% done");
  CRect s, own;
  strip.GetWindowRect(&s);
  h.host.GetWindowRect(&own);
  // The strip's height comes from the status bar's 24 less the frame and edge widths of the
  // system, so it is computed here and not written as a number.
  int hgt = 24 - GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYEDGE);
  EXPECT_EQ(s.bottom, own.bottom);
  EXPECT_EQ(s.Height(), hgt + 1);
  EXPECT_EQ(s.Width(), own.Width());
  strip.DestroyWindow();
}

TEST(YesNoAllDlg, EachButtonAnswersWithItsIdAndEscapeWithCancel) {
  for (int id : {IDYES, 26709, IDNO, 26710, IDCANCEL}) {
    // The hook plays the user while Ask runs: it checks the texts, then presses one button. It
    // captures the id by value, so each round answers with its own.
    CDialog::SetModalHook([id](CDialog* d) {
      CString text;
      d->GetDlgItemText(26711, text);
      EXPECT_EQ(text, "Replace it?");
      CString title;
      d->GetWindowText(title);
      EXPECT_EQ(title, "Files");
      // Escape goes to the Yes button as a real key press and still has to end the dialog with
      // IDCANCEL.
      if (id == IDCANCEL) QTest::keyClick(d->GetDlgItem(IDYES)->AfxGetWidget(), Qt::Key_Escape);
      else d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)d->GetDlgItem(id)->m_hWnd);
    });
    EXPECT_EQ(CYesNoAllDlg::Ask("Replace it?", "Files"), id);
  }
  // The hook is static and would otherwise act on modal dialogs opened by later tests.
  CDialog::SetModalHook(nullptr);
}
