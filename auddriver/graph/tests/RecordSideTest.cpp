// The record side on devices of the test's own: which frames of each piece
// make takes (manual, auto punch, loop passes), the disk-space rule before a
// recording, and the switches' refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudError.h"
#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudFileSys.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CFileRef.h"
#include "CFilterGraph.h"
#include "CRegion.h"
#include "CRecordSide.h"
#include "FileFaults.h"
#include "GraphTestSupport.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"

namespace {

using namespace graphtest;
using sonadrive::CFilterGraph;
using sonadrive::CRecordSide;

std::pair<LONG, LONG> Span(LONG a, LONG b) { return {a, b}; }

// The take files ("RC...") in a folder.
int TakeFiles(const std::string& dir) { return wavetest::CountFiles(dir, "RC"); }

class RecordSideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 16), 0);
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc);
    HRESULT hr = S_OK;
    m_graph = new CFilterGraph(m_doc.get(), &hr);
    ASSERT_EQ(hr, S_OK);
    m_graph->NonDelegatingAddRef();
    m_rec = m_graph->GetRecordSide();
    ASSERT_NE(m_rec, nullptr);
    ASSERT_EQ(m_rec->Init(4), S_OK);
  }
  void TearDown() override {
    if (m_graph) m_graph->NonDelegatingRelease();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
  }
  // Offers the piece [from, to) as the device set does; what it took.
  std::pair<LONG, LONG> Piece(LONG from, LONG to) {
    LONG a = 0, b = 0;
    EXPECT_EQ(m_rec->GetTakeRange(from, to, &a, &b), S_OK);
    return {a, b};
  }
  CFakeDevices m_dev{2, 44100, 2, 4096};   // 1024-frame buffers
  DocPtr m_doc;
  CFilterGraph* m_graph = nullptr;
  CRecordSide* m_rec = nullptr;
};

// A second song's graph (an undo snapshot's, say) going away leaves the
// record side of the graph that plays with the devices; its own goes with it.
TEST_F(RecordSideTest, OnlyAGraphsOwnRecordSideLeavesTheDevicesWithIt) {
  m_dev.SetRecordContext(m_rec);
  DocPtr other(CAudDocument::Create());
  HRESULT hr = S_OK;
  auto* second = new CFilterGraph(other.get(), &hr);
  ASSERT_EQ(hr, S_OK);
  second->NonDelegatingAddRef();
  second->NonDelegatingRelease();
  EXPECT_EQ(m_dev.GetRecordContext(), m_rec);
  m_graph->NonDelegatingRelease();
  m_graph = nullptr;
  EXPECT_EQ(m_dev.GetRecordContext(), nullptr);
}

TEST_F(RecordSideTest, AutoPunchTakesOnlyThePunchedFrames) {
  ASSERT_EQ(m_rec->Arm(0, TRUE), S_OK);
  ASSERT_EQ(m_rec->SetAutoPunch(3000, 5000), S_OK);
  ASSERT_EQ(m_rec->StartRecord(FALSE), S_OK);
  m_rec->SetStart(0);
  ASSERT_EQ(m_rec->Preroll(), S_OK);
  m_rec->Run();
  EXPECT_EQ(m_rec->StartRecord(FALSE), E_UNEXPECTED) << "auto punch can not start while running";
  struct Case {
    LONG from, to, a, b;   // the piece and what it gives (a == b: nothing)
  } cases[] = {
      {0, 1024, 0, 0},         {2048, 3072, 3000, 3072}, {3072, 4096, 3072, 4096},
      {4096, 5120, 4096, 5000}, {5120, 6144, 5120, 5120},
  };
  for (const Case& c : cases) {
    auto [a, b] = Piece(c.from, c.to);
    SCOPED_TRACE("piece " + std::to_string(c.from));
    if (c.a == c.b) {
      EXPECT_EQ(a, b) << "nothing taken";
    } else {
      EXPECT_EQ(a, c.a);
      EXPECT_EQ(b, c.b);
    }
  }
  EXPECT_FALSE(m_rec->IsPunchedIn());
  EXPECT_EQ(m_rec->Stop(), S_OK);
  EXPECT_EQ(TakeFiles(m_doc->GetDataPath()), 0) << "no frame was appended: no file stays";
}

TEST_F(RecordSideTest, LoopPassesAddTakesNarrowedToThePunch) {
  m_dev.m_lLoopFrom = 1000;
  m_dev.m_lLoopThru = 3000;
  ASSERT_EQ(m_rec->Arm(1, TRUE), S_OK);
  ASSERT_EQ(m_rec->SetAutoPunch(1500, 2500), S_OK);
  ASSERT_EQ(m_rec->StartRecord(FALSE), S_OK);
  m_rec->SetStart(1000);
  ASSERT_EQ(m_rec->Preroll(), S_OK);
  m_rec->Run();
  // Pass 1, then the device set's pieces of pass 2.
  EXPECT_EQ(Piece(1000, 2000), Span(1500, 2000));
  EXPECT_EQ(Piece(2000, 3000), Span(2000, 2500));
  EXPECT_EQ(m_rec->GetBoundaries(), (std::vector<LONG>{1500, 2500, 1500, 2500})) << "the next pass, punched";
  EXPECT_EQ(m_rec->GetTakeIndex(), 2);
  EXPECT_EQ(Piece(1000, 2000), Span(1500, 2000));
  m_rec->Stop();
}

// Where a loop pass's recording ends (loop 1000-3000): at the take's end,
// at the loop's end for a punch reaching past it, and nowhere when the next
// pass's take begins at the loop's start (the input records on).
TEST_F(RecordSideTest, TheEndOfALoopPassesRecording) {
  struct Case {
    LONG punchFrom, punchThru;   // -1: no auto punch
    std::vector<LONG> first;     // the first take
    LONG end;                    // GetTakeEnd
    std::vector<LONG> next;      // the boundaries once the input passed 3000
  } cases[] = {
      {1500, 2500, {1500, 2500}, 2500, {1500, 2500, 1500, 2500}},
      {1500, 4000, {1500, 3000}, 3000, {1500, 3000, 1500, 3000}},
      {500, 2500, {500, 2500}, 2500, {500, 2500, 1000, 2500}},
      {500, 4000, {500, 3000}, -1, {500, 3000, 1000, 3000}},
      {-1, -1, {1000, 3000}, -1, {1000, 3000, 1000, 3000}},
  };
  m_dev.m_lLoopFrom = 1000;
  m_dev.m_lLoopThru = 3000;
  ASSERT_EQ(m_rec->Arm(0, TRUE), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.punchFrom) + "-" + std::to_string(c.punchThru));
    ASSERT_EQ(m_rec->ClearAutoPunch(), S_OK);
    if (c.punchFrom >= 0) {
      ASSERT_EQ(m_rec->SetAutoPunch(c.punchFrom, c.punchThru), S_OK);
    }
    m_rec->SetStart(c.punchFrom >= 0 ? 0 : 1000);
    ASSERT_EQ(m_rec->StartRecord(FALSE), S_OK);
    ASSERT_EQ(m_rec->Preroll(), S_OK);
    m_rec->Run();
    EXPECT_EQ(m_rec->GetBoundaries(), c.first);
    EXPECT_EQ(m_rec->GetTakeEnd(), c.end);
    Piece(0, 1000);
    Piece(1000, 2000);
    Piece(2000, 3000);
    EXPECT_EQ(m_rec->GetBoundaries(), c.next);
    m_rec->Stop();
  }
}

TEST_F(RecordSideTest, AManualTakeAndItsRefusals) {
  EXPECT_EQ(m_rec->SetAutoPunch(-1, 10), E_INVALIDARG);
  EXPECT_EQ(m_rec->SetAutoPunch(100, 99), E_INVALIDARG);
  EXPECT_EQ(m_rec->SetAutoPunch(100, 100), S_OK) << "an empty range is allowed";
  ASSERT_EQ(m_rec->ClearAutoPunch(), S_OK);
  EXPECT_EQ(m_rec->StartRecord(FALSE), S_OK) << "nothing armed: nothing happens";
  EXPECT_TRUE(m_rec->GetBoundaries().empty());
  ASSERT_EQ(m_rec->Arm(6, TRUE), S_OK);   // channel 6 of 4 is channel 2
  EXPECT_TRUE(m_rec->IsArmed(2));
  m_rec->SetStart(0);
  ASSERT_EQ(m_rec->Preroll(), S_OK);
  m_rec->Run();
  m_dev.m_lTransportPos = 2500;
  ASSERT_EQ(m_rec->StartRecord(TRUE), S_OK);
  EXPECT_TRUE(m_rec->IsPunchedIn()) << "a switched start punches in";
  EXPECT_EQ(m_rec->StartRecord(FALSE), E_UNEXPECTED) << "a take is open";
  EXPECT_EQ(Piece(2048, 3072), Span(2500, 3072));
  EXPECT_EQ(Piece(3072, 4096), Span(3072, 4096)) << "punched in: the whole piece";
  m_dev.m_lTransportPos = 4500;
  ASSERT_EQ(m_rec->StopRecord(FALSE), S_OK);
  EXPECT_EQ(m_rec->GetBoundaries(), (std::vector<LONG>{2500, 4500}));
  EXPECT_EQ(Piece(4096, 5120), Span(4096, 4500));
  EXPECT_EQ(Piece(5120, 6144).second - Piece(5120, 6144).first, 0);
  // A second take moves the take index to its start, once.
  m_dev.m_lTransportPos = 7000;
  ASSERT_EQ(m_rec->StartRecord(TRUE), S_OK);
  EXPECT_EQ(m_rec->GetTakeIndex(), 2);
  m_rec->Stop();
}

TEST_F(RecordSideTest, RecordingStartsOnlyWithRoomForTenBuffersPerArmedChannel) {
  // 1024 frames a buffer; 16-bit files: 2048 bytes a buffer and channel.
  const LONGLONG need = 10LL * 1024 * 2 * 2;
  struct Case {
    LONGLONG free;
    HRESULT want;
  } cases[] = {{need - 1, AUDERR_WRITE}, {need, S_OK}, {-1, AUDERR_WRITE}};
  ASSERT_EQ(m_rec->Arm(0, TRUE), S_OK);
  ASSERT_EQ(m_rec->Arm(1, TRUE), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE("free " + std::to_string(c.free));
    m_dev.m_llDiskFree = c.free;
    EXPECT_EQ(m_rec->Preroll(), c.want);
    EXPECT_EQ(m_rec->HasDiskError(), c.want != S_OK);
    EXPECT_EQ(TakeFiles(m_doc->GetDataPath()), c.want == S_OK ? 2 : 0) << "no file without room";
    m_rec->Stop();
    EXPECT_EQ(TakeFiles(m_doc->GetDataPath()), 0);
  }
}

TEST_F(RecordSideTest, TheTakeVaultKeepsATakesFileOnlyWhenTakesAreKept) {
  struct Case {
    int keep;
    BOOL vault;
    bool kept;   // the file outlives the take's clip
  } cases[] = {{0, TRUE, false}, {1, TRUE, true}, {1, FALSE, false}};
  ASSERT_EQ(m_rec->Arm(0, TRUE), S_OK);
  std::vector<BYTE> frames(1000 * 4, 0x11);   // 16-bit stereo
  for (const Case& c : cases) {
    SCOPED_TRACE("keep " + std::to_string(c.keep) + ", vault " + std::to_string(c.vault));
    theAudCfg.m_nKeepTakes = c.keep;
    m_dev.m_bTakeVault = c.vault;
    m_rec->SetStart(0);
    ASSERT_EQ(m_rec->Preroll(), S_OK);
    m_rec->Run();
    m_dev.m_lTransportPos = 0;
    ASSERT_EQ(m_rec->StartRecord(TRUE), S_OK);
    ASSERT_EQ(Piece(0, 1000), Span(0, 1000));
    ASSERT_EQ(m_rec->AppendFrames(0, frames.data(), 1000, FALSE), S_OK);
    ASSERT_EQ(m_rec->Stop(), S_OK);
    CAudTrack t;
    ASSERT_EQ(m_rec->GetRecordEvents(0, &t), S_OK);
    ASSERT_EQ(t.GetLength(), 1);
    CAudEvent* take = t.GetAt(0);
    const std::string path = take->GetImp()->GetAt(0).GetFileRef()->GetFileName();
    EXPECT_EQ(take->GetImp()->GetAt(0).GetFileRef()->IsAutoDelete() == FALSE, c.kept);
    t.RemoveAll();
    CAudEvent::Destroy(take);
    EXPECT_EQ(TakeFiles(m_doc->GetDataPath()), c.kept ? 1 : 0);
    if (c.kept) CAudFileSys::Delete(path.c_str());
  }
  theAudCfg.m_nKeepTakes = 0;
}

// A take file that fails at the stop can not become a clip: it stays on
// disk, named among the kept files, and the stop reports the failure. The
// disk fails as the file is closed, or the file read back is damaged (its
// last writes were lost).
TEST_F(RecordSideTest, ATakeFileThatFailsAtTheStopStaysOnDisk) {
  struct Case {
    const char* what;
    bool lost;
  } cases[] = {{"closing fails", false}, {"reopening fails", true}};
  ASSERT_EQ(m_rec->Arm(0, TRUE), S_OK);
  std::vector<BYTE> frames(1000 * 4, 0x11);   // 16-bit stereo
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_rec->SetStart(0);
    ASSERT_EQ(m_rec->Preroll(), S_OK);
    m_rec->Run();
    m_dev.m_lTransportPos = 0;
    ASSERT_EQ(m_rec->StartRecord(TRUE), S_OK);
    ASSERT_EQ(Piece(0, 1000), Span(0, 1000));
    ASSERT_EQ(m_rec->AppendFrames(0, frames.data(), 1000, FALSE), S_OK);
    const std::vector<std::string> files = FilesNamed(m_doc->GetDataPath(), "RC");
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(FailWritesTo(files[0], c.lost), 1);
    AudGetLastError(nullptr, nullptr);
    EXPECT_TRUE(FAILED(m_rec->Stop()));
    LONG hr = 0;
    EXPECT_NE(AudGetLastError(nullptr, &hr), AUDSTAT_OK) << "the engine learns of the failure";
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(FilesNamed(m_doc->GetDataPath(), "RC"), files) << "the recording stays on disk";
    EXPECT_EQ(m_rec->TakeKeptFiles(), files);
    EXPECT_TRUE(m_rec->TakeKeptFiles().empty()) << "named once";
    CAudTrack t;
    ASSERT_EQ(m_rec->GetRecordEvents(0, &t), S_OK);
    EXPECT_EQ(t.GetLength(), 0) << "no clip";
    // The next recording starts clean and keeps nothing of it.
    m_rec->SetStart(0);
    ASSERT_EQ(m_rec->Preroll(), S_OK);
    EXPECT_EQ(m_rec->Stop(), S_OK);
    EXPECT_TRUE(m_rec->TakeKeptFiles().empty());
    EXPECT_EQ(FilesNamed(m_doc->GetDataPath(), "RC"), files);
    CAudFileSys::Delete(files[0].c_str());
  }
}

}  // namespace
