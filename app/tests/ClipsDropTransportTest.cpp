// A file dropped on the clips pane while the song plays: the transport
// stops for the drop and plays again after it, in the running program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "CClipboardSeq.h"
#include "CClipsView.h"
#include "CFile.h"
#include "CShellHooks.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "CUndoHistory.h"
#include "SongFile.h"
#include "TestEnv.h"
#include "UndoTestSupport.h"

using apptest::ShellTest;

namespace {

TEST_F(ShellTest, APlayingTransportStopsForAFileDropAndPlaysAgainAfterIt) {
  ASSERT_TRUE(Start());
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  AfxPumpMessages();
  CClipsView* pane = nullptr;
  for (CView* v : doc->GetViews())
    if (auto* c = dynamic_cast<CClipsView*>(v)) pane = c;
  ASSERT_NE(pane, nullptr) << "a new song opens in its track view";
  pane->m_nOrigin = 0;
  // A song file to drop, two notes on its first track.
  CSeq* song = CSeq::Create();
  song->SetTimebase(doc->GetSeq()->m_nTimebase);
  CStream* clip = CStream::Create(CTrack::Create(song, 0), 0, TRUE);
  undotest::AddEvent(clip, undotest::Note(0, 60));
  undotest::AddEvent(clip, undotest::Note(120, 62));
  song->m_nFileFormat = SEQFMT_SMF1;
  const std::string path = fmtest::MakeTempDir("droptransport") + "/tune.mid";
  {
    CFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    ASSERT_EQ(song->Save(f), SEQFILE_SUCCESS);
  }
  CSeq::Destroy(song);

  CShellHooks& hooks = CShellHooks::Get();
  const auto savedStop = hooks.transportStop;
  const auto savedPlay = hooks.transportPlay;
  std::vector<std::string> calls;
  hooks.transportStop = [&](BOOL) {
    calls.push_back("stop at " + std::to_string(doc->GetUndoHistory().GetSize()));
    app->m_bPlaying = FALSE;
  };
  hooks.transportPlay = [&] {
    calls.push_back("play at " + std::to_string(doc->GetUndoHistory().GetSize()));
    app->m_bPlaying = TRUE;
  };
  app->m_bPlaying = TRUE;
  const int rh = pane->GetRowHeight();
  pane->SendMessage(WM_DROPFILES, (WPARAM)AfxMakeDrop({path}, POINT{pane->TimeToX(0) + 2, 2 * rh + rh / 2}), 0);
  hooks.transportStop = savedStop;
  hooks.transportPlay = savedPlay;
  app->m_bPlaying = FALSE;
  EXPECT_EQ(calls, (std::vector<std::string>{"stop at 0", "play at 1"})) << "the paste came between";
  CTrack* t = doc->GetSeq()->GetTrack(2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetClipCount(), 1);
  doc->SetModifiedFlag(FALSE);
  // The merge went through the program's clipboard song; it goes with the test.
  g_ClipboardSeq.Clear();
}

}  // namespace
