// An audition plays the command's result over the selection for the
// audition's length and takes it back; everything it set is restored, and
// while it plays edits are refused.
#include <gtest/gtest.h>

#include "AuditionHooks.h"
#include "CInsertEvent.h"
#include "UndoTestSupport.h"
#include "win32/Win32Beep.h"

using namespace undotest;

namespace {

struct CBeeps : IBeepSink {
  int n = 0;
  void Tone(DWORD freq, DWORD) override {
    if (freq) n++;
  }
};

// A transport that "plays" for a number of polls and records what the song
// looked like when it started.
class CFakeTransport : public IAuditionTransport {
 public:
  BOOL Play(CSeq* pSeq) override {
    m_pSeq = pSeq;
    m_loop = pSeq->m_Shuttle;
    m_nNow = pSeq->GetNow();
    m_eClock = pSeq->m_eClock;
    m_mutes.clear();
    for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) m_mutes.push_back(pSeq->m_Tracks.GetValueAt(i)->m_bMute);
    m_keys = Keys(pSeq->GetTrack(0)->GetClip(0));
    m_nLeft = 3;
    return TRUE;
  }
  BOOL IsPlaying() override { return m_nLeft > 0; }
  void Poll() override {
    if (m_pfnDuring) m_pfnDuring();
    m_nLeft--;
  }
  CSeq* m_pSeq = nullptr;
  SeqAutoShuttle m_loop{};
  LONG m_nNow = -1;
  CSeq::Clock m_eClock = CSeq::ClockInternal;
  std::vector<BOOL> m_mutes;
  std::vector<int> m_keys;
  int m_nLeft = 0;
  std::function<void()> m_pfnDuring;
};

struct CDone : IAuditionDone {
  int n = 0;
  void OnAuditionDone() override { n++; }
};

class AuditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CCommand::SetAuditionTransport(&m_transport);
    m_pOldBeep = SetBeepSink(&m_beeps);
  }
  void TearDown() override {
    CCommand::SetAuditionTransport(nullptr);
    SetBeepSink(m_pOldBeep);
  }
  CFakeTransport m_transport;
  CBeeps m_beeps;
  IBeepSink* m_pOldBeep = nullptr;
};

}  // namespace

TEST_F(AuditionTest, PlaysTheResultForThreeSecondsOrToAnEarlierThru) {
  struct Case {
    const char* name;
    LONG thru;  // ticks
    bool threeSeconds;
  };
  const Case cases[] = {{"a long selection", 100000, true}, {"a short one", 240, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTestDoc doc;
    CSeq* s = doc.m_pSeq;
    CStream* a = AddClip(s, 0, {0, 120, 240});
    AddClip(s, 1, {0});
    s->GetTrack(1)->SetMute(FALSE);
    s->GetTrack(0)->SetMute(TRUE);
    s->SetNow(777);
    s->SetClock(CSeq::ClockMidi);
    const SeqAutoShuttle loop{0, 0, 0, 10, 20};
    s->SetLoop(loop);
    CTrkEvtSelection* sel = doc.GetSelection();
    sel->m_tracks.Add(0);
    sel->SetTimeRange(0, k.thru);
    const LONG fromS = sel->GetFromSample(), thruS = sel->GetThruSample();
    const std::string before = Bytes(s);
    CTransposeCmd cmd;
    CDone dlg, sheet;
    ASSERT_TRUE(cmd.Audition(&dlg, &sheet, &doc));
    EXPECT_EQ(dlg.n, 1);
    EXPECT_EQ(sheet.n, 0);  // the dialog given first is the one told
    // While it played: the change, only the selected track sounding, the
    // loop over the audition range from its start, the internal clock.
    EXPECT_EQ(m_transport.m_keys, (std::vector<int>{62, 63, 64}));
    EXPECT_EQ(m_transport.m_mutes, (std::vector<BOOL>{FALSE, TRUE}));
    const LONG endS = k.threeSeconds ? fromS + 3 * s->GetSampleRate() : thruS;
    EXPECT_EQ(m_transport.m_loop.bStopAtEnd, 1);
    EXPECT_EQ(m_transport.m_loop.bRewindOnStop, 1);
    EXPECT_EQ(m_transport.m_loop.bLoop, 1);
    EXPECT_EQ(m_transport.m_loop.nStart, SeqSamplesToTicks(s, fromS));
    EXPECT_EQ(m_transport.m_loop.nEnd, SeqSamplesToTicks(s, endS));
    EXPECT_EQ(m_transport.m_nNow, m_transport.m_loop.nStart);
    EXPECT_EQ(m_transport.m_eClock, CSeq::ClockInternal);
    // Afterwards: the change undone, everything restored, no history entry.
    EXPECT_EQ(Keys(a), (std::vector<int>{60, 61, 62}));
    EXPECT_EQ(s->GetNow(), 777);
    EXPECT_EQ(s->m_eClock, CSeq::ClockMidi);
    EXPECT_EQ(s->m_Shuttle.nStart, 10);
    EXPECT_EQ(s->m_Shuttle.bLoop, 0);
    EXPECT_TRUE(s->GetTrack(0)->m_bMute);
    EXPECT_FALSE(s->GetTrack(1)->m_bMute);
    EXPECT_EQ(sel->GetFromSample(), fromS);
    EXPECT_EQ(sel->GetThruSample(), thruS);
    EXPECT_EQ(Bytes(s), before);
    EXPECT_EQ(doc.m_history.GetSize(), 0);
    EXPECT_FALSE(cmd.CanUndo());
    EXPECT_FALSE(cmd.CanRedo());
    EXPECT_EQ(cmd.m_pSwapper, nullptr);
  }
}

TEST_F(AuditionTest, EditsAreRefusedWhileItPlays) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 0, {0, 120});
  doc.GetSelection()->SelectStream(a);
  ASSERT_TRUE(doc.DoCommand(new CTransposeCmd));  // something to undo
  const std::vector<int> done = Keys(a);
  BOOL cmdResult = TRUE, undoResult = TRUE, insertResult = TRUE;
  BOOL inside = FALSE;
  m_transport.m_pfnDuring = [&] {
    inside = CCommand::IsAuditioning();
    cmdResult = doc.DoCommand(new CTransposeCmd);
    undoResult = doc.m_history.Undo();
    insertResult = CInsertEvent::DoUndoable(a, 0, Note(0, 10), nullptr);
  };
  CTransposeCmd cmd;
  ASSERT_TRUE(cmd.Audition(nullptr, nullptr, &doc));
  EXPECT_TRUE(inside);
  EXPECT_FALSE(cmdResult);
  EXPECT_FALSE(undoResult);
  EXPECT_FALSE(insertResult);
  EXPECT_GE(m_beeps.n, 3);
  EXPECT_FALSE(CCommand::IsAuditioning());
  // The audition's own undo found its copies: the song is as it was.
  EXPECT_EQ(Keys(a), done);
  EXPECT_EQ(doc.m_history.GetSize(), 1);
  EXPECT_TRUE(doc.m_history.Undo());
}

TEST_F(AuditionTest, AFailingCommandPlaysNothing) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 0, {0});
  doc.GetSelection()->SelectStream(a);
  doc.m_pSeq->GetTrack(0)->SetMute(TRUE);
  CTransposeCmd cmd;
  cmd.m_bFailBody = TRUE;
  EXPECT_FALSE(cmd.Audition(nullptr, nullptr, &doc));
  EXPECT_EQ(m_transport.m_pSeq, nullptr);
  EXPECT_TRUE(doc.m_pSeq->GetTrack(0)->m_bMute);
}
