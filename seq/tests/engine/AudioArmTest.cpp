// Record arming of audio inputs against a stand-in for the audio engine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CSeq.h"
#include "CTrack.h"
#include "SeqAudioArm.h"

namespace {

// Keeps the arm and disarm calls in the order they come, so a test sees which track got an input
// and also that no further call was made.
struct StandInInputs : ISeqAudioInputs {
  struct Call {
    int input, track;
    BOOL arm;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  BOOL ArmRecord(int nInput, int nTrack, BOOL bArm) override {
    calls.push_back({nInput, nTrack, bArm});
    return nInput != 1;   // refuses input 1: it is armed in the record all the same
  }
  BOOL GetInputDescription(int nInput, LPSTR psz, int cb) override {
    // Other inputs fail with psz untouched, so the empty name expected for input 7 has to come
    // from SeqGetAudioInputName itself.
    if (nInput != 0) return FALSE;
    std::strncpy(psz, "Line In 1", (size_t)cb);
    return TRUE;
  }
};

class AudioArm : public ::testing::Test {
protected:
  void SetUp() override {
    SeqSetAudioInputs(&inputs);
    song = CSeq::Create();
  }
  void TearDown() override {
    // The record of armed inputs outlives the song; left standing, it would make the next test's
    // arming do nothing. Disarming comes first, while the inputs are still set to receive the
    // calls.
    DisarmAudioRecordInputs();
    SeqSetAudioInputs(nullptr);
    CSeq::Destroy(song);
  }
  CTrack* Armed(int n, int input) {
    CTrack* t = CTrack::Create(song, n);
    t->m_bArmed = TRUE;
    t->m_nRecInput = input;
    return t;
  }
  StandInInputs inputs;
  CSeq* song = nullptr;
};

}  // namespace

TEST_F(AudioArm, TheLowestTrackGetsASharedInputAndDisarmingUndoesIt) {
  // Track 3 is created before track 1 and both want input 0, so the win of track 1 rests on its
  // number and not on the order of creation.
  Armed(3, 0);
  Armed(1, 0);
  Armed(2, 1);
  Armed(4, -1);   // no audio input: nothing to arm
  CTrack::Create(song, 5)->m_nRecInput = 2;   // not armed
  ArmAudioRecordInputs(song);
  using C = StandInInputs::Call;
  EXPECT_EQ(inputs.calls, (std::vector<C>{{0, 1, TRUE}, {1, 2, TRUE}}));
  EXPECT_EQ(SeqGetArmedAudioInputTrack(0), 1);
  EXPECT_EQ(SeqGetArmedAudioInputTrack(1), 2);
  EXPECT_EQ(SeqGetArmedAudioInputTrack(2), -1);

  // Arming again changes nothing until the inputs are disarmed.
  inputs.calls.clear();
  // The tracks now differ from what was armed, yet the disarming below still releases input 1 for
  // track 2: it follows the record, not the tracks' present flags.
  song->GetTrack(2)->m_bArmed = FALSE;
  Armed(6, 3);
  ArmAudioRecordInputs(song);
  EXPECT_TRUE(inputs.calls.empty());
  DisarmAudioRecordInputs();
  EXPECT_EQ(inputs.calls, (std::vector<C>{{0, 1, FALSE}, {1, 2, FALSE}}));
  inputs.calls.clear();
  DisarmAudioRecordInputs();
  EXPECT_TRUE(inputs.calls.empty());
  ArmAudioRecordInputs(song);
  EXPECT_EQ(inputs.calls, (std::vector<C>{{0, 1, TRUE}, {3, 6, TRUE}}));
}

TEST_F(AudioArm, InputNamesComeFromTheAudioEngine) {
  char name[32];
  SeqGetAudioInputName(0, name, sizeof name);
  EXPECT_STREQ(name, "Line In 1");
  SeqGetAudioInputName(7, name, sizeof name);
  EXPECT_STREQ(name, "");
}
