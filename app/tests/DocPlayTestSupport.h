// A play test whose song is a song document's: the engine plays to the
// capture device what the document's song holds, as the program would.
#pragma once

#include "EditCommandTestSupport.h"
#include "PlayTestSupport.h"

namespace playtest {

class DocPlayTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    SetSongFrameAndView(nullptr, nullptr);
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    CSeq::Destroy(song);
    song = m_doc->GetSeq();
    CTempoEntry te{0, 12000, 0};
    ASSERT_TRUE(song->GetTempoMap()->Reset(te));
    song->m_MidiOut.bChase = FALSE;
    song->m_MidiOut.bZeroControllers = FALSE;
  }
  void TearDown() override {
    SeqStopPlay(FALSE);
    SeqSetPlaySong(nullptr);
    song = nullptr;  // the document's
    CMessageBoxAnswer no(IDNO);
    DestroyDocTemplate();
    SetSongFrameAndView(nullptr, nullptr);
    PlayTest::TearDown();
  }
  CTarvelinDoc* m_doc = nullptr;
};

}  // namespace playtest
