/*
 * Sends command strings to the MCI entry point against real temporary folders, and checks which
 * ones are refused, with which code, and how the count of open files moves. The fixture makes a
 * song folder, a media folder named by an environment variable, and a third folder outside both;
 * the tests pass the song folder along with each command. A played file stays open after the call
 * returns, so teardown closes whatever a test left behind.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "TestEnv.h"
#include "WaveTestFormat.h"
#include "mme/MmMci.h"

namespace {

// A PCM wave file of silence: 8 kHz, mono, 16 bits.
std::string Wave(unsigned ms) { return fmtest::MonoPcm16WaveFile(8000, std::vector<int16_t>(8 * ms, 0)); }

class MciTest : public ::testing::Test {
protected:
  void SetUp() override {
    song = fmtest::MakeTempDir("song");
    media = fmtest::MakeTempDir("media");
    other = fmtest::MakeTempDir("other");
    setenv("FRETMORA_MEDIA_DIRS", media.c_str(), 1);
    setenv("FRETMORA_MCI_PCM", "null", 1);
    fmtest::WriteFile(song + "/intro.wav", Wave(2000));
    fmtest::WriteFile(song + "/my song.wav", Wave(2000));
    fmtest::WriteFile(media + "/loop.wav", Wave(2000));
    // A real wave file, so a refusal to play it comes from where it lies and not from what it
    // holds.
    fmtest::WriteFile(other + "/secret.wav", Wave(100));
    fmtest::WriteFile(song + "/notes.txt", "not a wave");
  }
  void TearDown() override {
    // Open files are shared by the whole process: one left over from a test that stopped early
    // would upset the next test's count.
    FmMciCloseAll();
    unsetenv("FRETMORA_MEDIA_DIRS");
    unsetenv("FRETMORA_MCI_PCM");
  }
  std::string song, media, other;
};

}  // namespace

TEST_F(MciTest, OnlyPlayStopAndCloseOfMediaFilesRun) {
  struct Case {
    std::string command;
    MCIERROR want;
  };
  const std::string outside = other + "/secret.wav";
  // The code shows how far a command got. An unknown verb, an empty string or an unclosed quote is
  // an unrecognized command; a known verb with no file or with extra words is an unrecognized
  // keyword; after that come the checks on the file itself. If the third folder were /tmp/b, the
  // "../" row would read "play ../b/secret.wav".
  const Case refused[] = {
      {"record intro.wav", MCIERR_UNRECOGNIZED_COMMAND},
      {"save intro.wav " + song + "/x.wav", MCIERR_UNRECOGNIZED_COMMAND},
      {"delete intro.wav", MCIERR_UNRECOGNIZED_COMMAND},
      {"open waveaudio", MCIERR_UNRECOGNIZED_COMMAND},
      {"open intro.wav type waveaudio alias a", MCIERR_UNRECOGNIZED_COMMAND},
      {"set cdaudio door open", MCIERR_UNRECOGNIZED_COMMAND},
      {"sysinfo all quantity", MCIERR_UNRECOGNIZED_COMMAND},
      {"", MCIERR_UNRECOGNIZED_COMMAND},
      {"play", MCIERR_UNRECOGNIZED_KEYWORD},
      {"play intro.wav notify", MCIERR_UNRECOGNIZED_KEYWORD},
      {"play intro.wav from 0 to 10", MCIERR_UNRECOGNIZED_KEYWORD},
      {"play \"intro.wav", MCIERR_UNRECOGNIZED_COMMAND},
      {"play " + outside, MCIERR_ACCESS_DENIED},
      {"play ../" + other.substr(other.rfind('/') + 1) + "/secret.wav", MCIERR_ACCESS_DENIED},
      {"play missing.wav", MCIERR_FILE_NOT_FOUND},
      {"play notes.txt", MCIERR_UNSUPPORTED_FILE},
      {"stop intro.wav", MCIERR_NOT_OPEN},
  };
  // A link in the song's folder that leads outside it is judged by where it leads.
  ASSERT_EQ(symlink(outside.c_str(), (song + "/link.wav").c_str()), 0);
  EXPECT_EQ(FmMciSendSafeString("play link.wav", song.c_str()), MCIERR_ACCESS_DENIED);
  for (const Case& c : refused) EXPECT_EQ(FmMciSendSafeString(c.command.c_str(), song.c_str()), c.want) << c.command;
  EXPECT_EQ(FmMciOpenCount(), 0) << "nothing refused was opened";
  // Without a song folder a relative name names nothing.
  EXPECT_EQ(FmMciSendSafeString("play intro.wav", ""), MCIERR_ACCESS_DENIED);
  EXPECT_EQ(FmMciSendSafeString("play intro.wav", nullptr), MCIERR_ACCESS_DENIED);
}

// A named pipe (or any file that is not a regular file) named like a wave
// file is refused at once; the open never waits for a writer.
TEST_F(MciTest, NamedPipeIsRefusedWithoutWaiting) {
  const std::string fifo = song + "/pipe.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for reading blocks until a writer comes, so the call runs on a thread of its
  // own where a wait can be timed.
  auto result = std::async(std::launch::async, [&] { return FmMciSendSafeString("play pipe.wav", song.c_str()); });
  if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Without a writer, result.get() below would hang the whole run. O_NONBLOCK makes this open
    // fail, rather than block in turn, when no reader is there.
    int w = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets the blocked open go on
    if (w >= 0) close(w);
    ADD_FAILURE() << "the open of a named pipe waited";
  }
  EXPECT_EQ(result.get(), MCIERR_UNSUPPORTED_FILE);
  EXPECT_EQ(FmMciOpenCount(), 0);
}

TEST_F(MciTest, PlaysAndStopsAFileOfTheSongOrTheMediaFolders) {
  MCIERROR r = FmMciSendSafeString("play intro.wav", song.c_str());
  if (r == MCIERR_DEVICE_NOT_READY) GTEST_SKIP() << "no ALSA PCM device";
  ASSERT_EQ(r, MCIERR_NOERROR);
  EXPECT_EQ(FmMciOpenCount(), 1);
  // The verb is matched whatever its case, and quotes keep a name with a space in one piece.
  EXPECT_EQ(FmMciSendSafeString("PLAY \"my song.wav\"", song.c_str()), MCIERR_NOERROR);
  EXPECT_EQ(FmMciSendSafeString(("play " + media + "/loop.wav").c_str(), song.c_str()), MCIERR_NOERROR);
  EXPECT_EQ(FmMciOpenCount(), 3);
  // Stopping leaves the file open: the count goes from 3 to 2 only with the close below, and a
  // second close then finds nothing.
  EXPECT_EQ(FmMciSendSafeString("stop intro.wav", song.c_str()), MCIERR_NOERROR);
  EXPECT_FALSE(FmMciIsPlaying((song + "/intro.wav").c_str()));
  EXPECT_EQ(FmMciSendSafeString("close intro.wav", song.c_str()), MCIERR_NOERROR);
  EXPECT_EQ(FmMciOpenCount(), 2);
  EXPECT_EQ(FmMciSendSafeString("close intro.wav", song.c_str()), MCIERR_NOT_OPEN);
  FmMciCloseAll();
  EXPECT_EQ(FmMciOpenCount(), 0);
  EXPECT_FALSE(FmMciIsPlaying((media + "/loop.wav").c_str()));
}

TEST_F(MciTest, MediaFoldersFollowTheEnvironment) {
  // The entry that is not an absolute path is dropped, and the other two keep their order.
  setenv("FRETMORA_MEDIA_DIRS", (media + ":relative:" + other).c_str(), 1);
  std::vector<std::string> dirs = FmMciMediaFolders();
  ASSERT_EQ(dirs.size(), 2u);
  EXPECT_EQ(dirs[0], media);
  EXPECT_EQ(dirs[1], other);
  unsetenv("FRETMORA_MEDIA_DIRS");
  setenv("XDG_MUSIC_DIR", "/srv/music", 1);
  dirs = FmMciMediaFolders();
  // Only the first entry is checked, since the list may hold more folders after it.
  EXPECT_EQ(dirs[0], "/srv/music");
  // TearDown does not clear this variable, so it must not be left set for later tests.
  unsetenv("XDG_MUSIC_DIR");
}
