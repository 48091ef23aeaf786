// Wave files written inside a deferring scope: the close leaves the disk
// alone, and the sync runs afterwards on a thread of its own over that very
// file, reporting what the disk said.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "AudError.h"
#include "CDosFileSys.h"
#include "CDurableSync.h"
#include "CRiffWaveFile.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"

using namespace wavetest;

namespace {

std::atomic<int> g_calls{0};
std::atomic<bool> g_fail{false};
std::atomic<ino_t> g_inode{0};
std::thread::id g_syncThread;

// Takes the place of the real sync call: it counts the call, notes the thread and the inode behind
// the descriptor, and fails with -1 and errno EIO while g_fail is set. An inode identifies the
// file itself, so it can be compared with a later stat of the path.
int StandIn(int fd) {
  g_calls++;
  g_syncThread = std::this_thread::get_id();
  struct stat st {};
  if (fstat(fd, &st) == 0) g_inode = st.st_ino;
  if (g_fail) {
    errno = EIO;
    return -1;
  }
  return 0;
}

class DurableSync : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fmtest::MakeTempDir("durable");
    fs = new CDosFileSys(nullptr);
    g_calls = 0;
    g_inode = 0;
    CDurableSync::SetSyncFunction(StandIn);
  }
  void TearDown() override {
    CDurableSync::SetSyncFunction(nullptr);
    fs->Release();
  }
  // A file of 1000 frames written and closed.
  void WriteFile(const std::string& path) {
    IFile* f = nullptr;
    ASSERT_EQ(fs->Open(path.c_str(), AUDFILE_CREATE, 2, 1000, &f), S_OK);
    WAVEFORMATEX wf = Pcm(1, 44100, 16);
    ASSERT_EQ(f->SetWaveFormat(&wf), S_OK);
    // 1000 mono frames of 16 bits make 2000 bytes; Write takes and returns frames, not bytes.
    std::vector<BYTE> data(2000, 0x5A);
    EXPECT_EQ(f->Write(data.data(), 1000), 1000);
    EXPECT_EQ(f->Close(), S_OK);
    f->Release();
  }
  std::string dir;
  CDosFileSys* fs = nullptr;
};

TEST_F(DurableSync, AFileClosedInTheScopeIsSyncedLaterOnAThreadOfItsOwn) {
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "the disk fails it" : "the disk takes it");
    g_fail = fail;
    g_calls = 0;
    const std::string path = dir + (fail ? "/bad.wav" : "/good.wav");
    // Declared outside the block because Start is called while the scope lives, but Wait only
    // after it has ended.
    std::unique_ptr<CDurableSync> sync;
    {
      CDurableSync::CDeferScope scope;
      EXPECT_TRUE(CDurableSync::IsDeferring());
      WriteFile(path);
      EXPECT_EQ(g_calls, 0) << "the close did not wait for the disk";
      sync = scope.Start();
    }
    EXPECT_FALSE(CDurableSync::IsDeferring());
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->Wait(), fail ? AUDERR_WRITE : S_OK);
    EXPECT_TRUE(sync->IsDone());
    EXPECT_EQ(g_calls, 1);
    EXPECT_NE(g_syncThread, std::this_thread::get_id());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(g_inode, st.st_ino) << "the file written is the one synced";
    // Its bytes were all there when the close returned.
    IFile* f = nullptr;
    // The file is read back in the failing case too: a failed sync is reported by Wait and does
    // not undo the close.
    ASSERT_EQ(fs->Open(path.c_str(), AUDFILE_READ, 0, 0, &f), S_OK);
    EXPECT_EQ(f->GetDuration(), 1000);
    f->Release();
  }
}

TEST_F(DurableSync, AScopeThatTookNothingStartsNothingAndAFileOutsideOneSyncsAtItsClose) {
  std::unique_ptr<CDurableSync> sync;
  {
    CDurableSync::CDeferScope scope;
    sync = scope.Start();
  }
  EXPECT_EQ(sync, nullptr);
  WriteFile(dir + "/plain.wav");
  EXPECT_EQ(g_calls, 0) << "synced by its own close, not handed on";
  EXPECT_FALSE(CDurableSync::Defer(0, "x")) << "no scope: nothing to take";
}

}  // namespace
