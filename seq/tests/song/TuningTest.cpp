/*
 * Checks a track's string tuning object through its public calls: defaults and string counts, the
 * setters' ranges, and the file record. Notes flattens a tuning into a plain list, so that a test
 * compares all strings at once. Objects come from Create or Clone and go back through Destroy. The
 * record test writes one tuning, keeps its bytes, and feeds cut or altered copies to a second
 * object to see that a refused read changes nothing it checks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CTrackTuning.h"
#include "CMemFile.h"

namespace {

// Strings are numbered from 1, so the loop runs up to and including the count.
std::vector<int> Notes(const CTrackTuning* t) {
  std::vector<int> v;
  for (int s = 1; s <= t->GetStringCount(); s++) v.push_back(t->GetStringNote(s));
  return v;
}

}  // namespace

TEST(Tuning, DefaultsAndStringCounts) {
  CTrackTuning* t = CTrackTuning::Create();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Notes(t), (std::vector<int>{64, 59, 55, 50, 45, 40}));
  EXPECT_EQ(t->m_nFrets, 21);
  EXPECT_EQ(t->m_nMethod, 2);
  EXPECT_EQ(t->m_nFirstChannel, 10);
  EXPECT_EQ(t->GetStringNote(7), 0);
  EXPECT_EQ(t->GetStringNote(0), 0);
  struct {
    int n;
    // Strings come and go at the front, where string 1 is: 8 puts 90 and 69 before the six
    // defaults, 4 drops 64 and 59. A count of 12 ends up as 8.
    std::vector<int> want;
  } cases[] = {
      {8, {90, 69, 64, 59, 55, 50, 45, 40}},
      {4, {55, 50, 45, 40}},
      {12, {90, 69, 64, 59, 55, 50, 45, 40}},
      {7, {69, 64, 59, 55, 50, 45, 40}},
      {0, {}},
  };
  for (auto& c : cases) {
    CTrackTuning* d = CTrackTuning::Create();
    d->SetStringCount(c.n);
    EXPECT_EQ(Notes(d), c.want) << c.n;
    CTrackTuning::Destroy(d);
  }
  CTrackTuning::Destroy(t);
  CTrackTuning::Destroy(nullptr);
}

TEST(Tuning, SettersCheckTheirRange) {
  CTrackTuning* t = CTrackTuning::Create();
  t->SetStringNote(2, 128);
  t->SetStringNote(9, 60);
  t->SetStringNote(7, 60);  // beyond the six strings
  EXPECT_EQ(Notes(t), (std::vector<int>{64, 59, 55, 50, 45, 40}));
  t->SetStringNote(2, 61);
  EXPECT_EQ(t->GetStringNote(2), 61);
  // With the fifth argument TRUE the channel 9 is ignored and 10 stays; with FALSE it is taken.
  t->SetTabOptions(1, 5, 2, 9, TRUE, 24);
  EXPECT_EQ(t->m_nFirstChannel, 10);
  t->SetTabOptions(1, 5, 2, 9, FALSE, 24);
  EXPECT_EQ(t->m_nFirstChannel, 9);
  EXPECT_EQ(t->m_nFrets, 24);
  CWArray<DWORD> list;
  // The stale 99 must be gone afterwards: the copy replaces the list, it does not append.
  list.Add(99);
  t->CopyStringsTo(list);
  EXPECT_EQ(list.GetSize(), 6);
  EXPECT_EQ(list[1], 61u);
  CTrackTuning* c = t->Clone();
  // Changing the original after cloning shows that the clone holds its own notes.
  t->SetStringNote(1, 1);
  EXPECT_EQ(c->GetStringNote(1), 64);
  EXPECT_EQ(c->m_nFrets, 24);
  CTrackTuning::Destroy(c);
  CTrackTuning::Destroy(t);
}

TEST(Tuning, FileRecordRoundTripAndDamage) {
  CTrackTuning* t = CTrackTuning::Create();
  t->SetStringCount(7);
  t->m_bTablature = 1;
  t->m_bGenerated = 1;
  t->m_nGenerateValue = 3;  // generated is written as 0 then
  CMemFile f;
  t->Write(f);
  // Nine values and seven string notes of four bytes each: 64 bytes.
  ASSERT_EQ(f.GetLength(), (9u + 7u) * 4u);
  std::string bytes((const char*)f.GetBufferPtr(), (size_t)f.GetLength());
  f.SeekToBegin();
  CTrackTuning* r = CTrackTuning::Create();
  int status = 12;
  ASSERT_TRUE(r->Read(f, status));
  EXPECT_EQ(status, 12);
  EXPECT_EQ(Notes(r), Notes(t));
  EXPECT_EQ(r->m_bTablature, 1);
  EXPECT_EQ(r->m_bGenerated, 0);

  CMemFile shortFile;
  // 62 of 64 bytes, so the last value is cut in half. The read must fail, turn the status from 12
  // into 4 and keep the six strings.
  shortFile.Write(bytes.data(), (UINT)bytes.size() - 2);
  shortFile.SeekToBegin();
  CTrackTuning* s = CTrackTuning::Create();
  status = 12;
  EXPECT_FALSE(s->Read(shortFile, status));
  EXPECT_EQ(status, 4);
  EXPECT_EQ(s->GetStringCount(), 6);  // as it was

  std::string neg = bytes;
  // Bytes 32 to 35 are the ninth four-byte value; all ones make it -1 when read as signed.
  neg[32] = neg[33] = neg[34] = neg[35] = (char)0xFF;
  CMemFile negative;
  negative.Write(neg.data(), (UINT)neg.size());
  negative.SeekToBegin();
  status = 12;
  EXPECT_FALSE(s->Read(negative, status));
  EXPECT_EQ(status, 4);
  EXPECT_EQ(s->GetStringCount(), 6);
  CTrackTuning::Destroy(s);
  CTrackTuning::Destroy(r);
  CTrackTuning::Destroy(t);
}
