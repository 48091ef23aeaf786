// The start-up picture and its minimum time, on a clock the test steps.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <sys/stat.h>
#include <QWidget>

#include "Afx.h"
#include "CSplashWnd.h"
#include "TestEnv.h"
#include "win32/Win32Settings.h"
#include "win32/Win32Time.h"

namespace {
// Runs the splash on a stepped clock instead of real time. The sleeper it installs notes each wait
// in slept and moves the same clock on by that much, so a test can read how long HideSplash would
// have held the program up without waiting itself.
class SplashTest : public ::testing::Test {
protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    AfxEnsureApplication();
    SetMonotonicClock(&clock);
    SetSplashSleeper([this](DWORD ms) {
      slept.push_back(ms);
      clock.AdvanceMs(ms);
    });
  }
  // The splash is taken down while the stepped clock and the sleeper are still installed. Both
  // belong to this fixture, so they are uninstalled before it is destroyed, or the program would
  // go on calling into a dead object.
  void TearDown() override {
    unsetenv("FRETMORA_DATA_DIR");
    HideSplash(TRUE);
    SetSplashSleeper(nullptr);
    SetMonotonicClock(nullptr);
  }
  // The user's copy of the picture (read before the shipped one).
  void WritePicture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    ASSERT_TRUE(img.save(QString::fromStdString(fmtest::SettingsDir() + "/SplashFR.dib"), "BMP"));
  }
  CSteppedClock clock;
  std::vector<DWORD> slept;
};
}  // namespace

TEST_F(SplashTest, AShortStartStillShowsTheMinimumTime) {
  WritePicture(120, 80);
  ASSERT_TRUE(ShowSplash(2000));
  ASSERT_NE(GetSplashWnd(), nullptr);
  CRect r, work;
  GetSplashWnd()->GetWindowRect(&r);
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(r.Width(), 120);
  EXPECT_EQ(r.Height(), 80);
  EXPECT_EQ(r.left, work.left + (work.Width() - 120) / 2) << "centred in the work area";
  EXPECT_EQ(r.top, work.top + (work.Height() - 80) / 2);
  // 500 of the 2000 ms have passed, so HideSplash has to sleep the other 1500 in one wait.
  clock.AdvanceMs(500);
  HideSplash(FALSE);
  EXPECT_EQ(slept, std::vector<DWORD>{1500});
  EXPECT_EQ(GetSplashWnd(), nullptr);
}

TEST_F(SplashTest, ALongStartDoesNotWait) {
  WritePicture(64, 64);
  ASSERT_TRUE(ShowSplash(2000));
  // 2500 ms is past the minimum of 2000, so nothing is left to wait and the sleeper must not be
  // called.
  clock.AdvanceMs(2500);
  HideSplash(FALSE);
  EXPECT_TRUE(slept.empty());
  EXPECT_EQ(GetSplashWnd(), nullptr);
}

// The picture the install ships, shown offscreen as it would be at a start.
TEST_F(SplashTest, TheShippedPictureShows) {
  ASSERT_TRUE(ShowSplash(2000));
  ASSERT_NE(GetSplashWnd(), nullptr);
  CRect r;
  GetSplashWnd()->GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 320);
  EXPECT_EQ(r.Height(), 200);
  // QImage compares unequal when the formats differ, so both pictures are brought to RGB32 and
  // only their pixels count.
  QImage shown = GetSplashWnd()->AfxGetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage shipped(QString::fromStdString(FmGetDataDir() + "/SplashFR.dib"), "BMP");
  ASSERT_FALSE(shipped.isNull());
  ASSERT_EQ(shown.size(), shipped.size());
  EXPECT_EQ(shown, shipped.convertToFormat(QImage::Format_RGB32)) << "the picture, untouched";
}

TEST_F(SplashTest, WithoutThePictureThereIsNoSplashAndNoMessage) {
  CMessageBoxAnswer answer(IDOK);
  // A data folder without the picture.
  std::string empty = fmtest::SettingsDir() + "/nodata";
  ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
  // SetUp cleared the settings folder, so with this variable neither the user's copy nor a shipped
  // picture can be found. TearDown removes the variable again, also when an assertion ends the
  // test early.
  setenv("FRETMORA_DATA_DIR", empty.c_str(), 1);
  EXPECT_FALSE(ShowSplash(2000));
  EXPECT_EQ(GetSplashWnd(), nullptr);
  HideSplash(FALSE);
  EXPECT_TRUE(slept.empty());
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  SetSplashTopMost(FALSE);   // nothing to do, nothing breaks
}
