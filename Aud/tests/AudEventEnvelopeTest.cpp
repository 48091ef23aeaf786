// A clip's envelopes: made from the templates, carried through the clip's
// edits and clones, and stored with it.
#include <gtest/gtest.h>

#include <vector>

#include "AudTestPtrs.h"
#include "CAutomationTrack.h"
#include "CAutomationTrkColl.h"
#include "CMemFile.h"

namespace {

// The insert is checked with EXPECT because gtest's ASSERT macros return from the function without
// a value, which a helper returning a clip cannot do.
ClipPtr Silence(LONG n) {
  ClipPtr c(CAudEvent::Create());
  EXPECT_TRUE(c->InsertSilence(0, n));
  return c;
}

// A null track gives an empty list, so a missing envelope shows up as a failed comparison and not
// as a crash.
std::vector<LONG> Samples(const CAutomationTrack* t) {
  std::vector<LONG> v;
  for (int i = 0; t && i < t->GetSize(); i++) v.push_back((*t)[i].lSample);
  return v;
}

// A volume ramp 0 -> 1 over [0, 300) and a pan of 0.5.
ClipPtr WithEnvelopes() {
  ClipPtr c = Silence(300);
  CAutomationTrack* vol = c->CreateAutomationTrack(AUDENV_VOLUME);
  // The end point goes in first, so that the point at 0 is followed by another when it is
  // inserted.
  vol->Insert(AutomationPoint{300, 1.0f, 0});
  vol->Insert(AutomationPoint{0, 0.0f, 1});   // not the last point: keeps its ramp
  EXPECT_TRUE(c->CreateAutomationTrack(AUDENV_PAN));
  return c;
}

TEST(AudEventEnvelopes, MadeFromTheTemplatesOncePerId) {
  ClipPtr c = Silence(10);
  EXPECT_EQ(c->CreateAutomationTrack(0xFFFF0003), nullptr);
  CAutomationTrack* vol = c->CreateAutomationTrack(AUDENV_VOLUME);
  ASSERT_TRUE(vol);
  EXPECT_EQ(c->CreateAutomationTrack(AUDENV_VOLUME), nullptr);
  // A fresh track already reads its template's value: 1.0 for volume, 0.5 for pan.
  EXPECT_EQ(vol->GetValueAtSample(5), 1.0f);
  CAutomationTrack* pan = c->CreateAutomationTrack(AUDENV_PAN);
  ASSERT_TRUE(pan);
  EXPECT_EQ(pan->GetValueAtSample(5), 0.5f);
  EXPECT_EQ(c->GetAutomationTrack(AUDENV_PAN), pan);
  c->DestroyAutomationTrack(AUDENV_PAN);
  EXPECT_EQ(c->GetAutomationTrack(AUDENV_PAN), nullptr);

  // The refused call for the volume id leaves this track with the test, so the same pointer can be
  // offered again for the free pan id.
  auto* mine = new CAutomationTrack(0.25f);
  EXPECT_FALSE(c->SetAutomationTrack(AUDENV_VOLUME, mine)) << "taken";
  EXPECT_TRUE(c->SetAutomationTrack(AUDENV_PAN, mine));
  EXPECT_TRUE(c->SetAutomationTrack(AUDENV_PAN, nullptr));
  EXPECT_EQ(c->GetAutomationTrack(AUDENV_PAN), nullptr);
  delete mine;   // given back, not deleted
  c->DestroyAutomationTrack(AUDENV_VOLUME);
  EXPECT_EQ(c->GetAutomationTracks(), nullptr) << "the emptied collection goes";
}

TEST(AudEventEnvelopes, EnvelopesFollowCutCopyPasteAndClones) {
  ClipPtr c = WithEnvelopes();
  ClipPtr part(CAudEvent::Create());
  ASSERT_TRUE(c->Copy(100, 200, part.get()));
  ASSERT_TRUE(part->GetAutomationTrack(AUDENV_VOLUME));
  // The copied range gets points at both of its edges, counted from its own start. On the 0 to 1
  // ramp over 300 samples, sample 100 stands at 1/3.
  EXPECT_EQ(Samples(part->GetAutomationTrack(AUDENV_VOLUME)), (std::vector<LONG>{0, 100}));
  EXPECT_FLOAT_EQ(part->GetAutomationTrack(AUDENV_VOLUME)->GetValueAtSample(0), 1.0f / 3);
  EXPECT_TRUE(part->GetAutomationTrack(AUDENV_PAN));

  ASSERT_TRUE(c->Cut(100, 200, part.get()));
  EXPECT_EQ(c->GetDuration(), 200);
  // The cut joins old sample 200 to position 100, so the level there jumps to 2/3 and the end
  // point moves from 300 to 200.
  EXPECT_EQ(Samples(c->GetAutomationTrack(AUDENV_VOLUME)), (std::vector<LONG>{0, 100, 200}));
  EXPECT_FLOAT_EQ(c->GetAutomationTrack(AUDENV_VOLUME)->GetValueAtSample(100), 2.0f / 3);

  ASSERT_TRUE(c->Paste(100, part.get()));
  EXPECT_EQ(c->GetDuration(), 300);
  const CAutomationTrack* vol = c->GetAutomationTrack(AUDENV_VOLUME);
  EXPECT_FLOAT_EQ(vol->GetValueAtSample(100), 1.0f / 3);
  EXPECT_FLOAT_EQ(vol->GetValueAtSample(250), 2.0f / 3) << "the pasted part ends on a hold";
  // The point at 99 closes the ramp before the pasted part, and 100 to 200 is the part itself.
  // After it the level holds: sample 250 reads 2/3, where the uncut ramp had 5/6.
  EXPECT_EQ(Samples(vol), (std::vector<LONG>{0, 99, 100, 200, 300}));

  CAudEvent* clone = c->CreateClone();
  ASSERT_TRUE(clone);
  ASSERT_TRUE(clone->GetAutomationTrack(AUDENV_VOLUME));
  EXPECT_NE(clone->GetAutomationTrack(AUDENV_VOLUME), vol) << "a deep copy";
  EXPECT_EQ(Samples(clone->GetAutomationTrack(AUDENV_VOLUME)), Samples(vol));
  CAudEvent::Destroy(clone);

  ASSERT_TRUE(c->Delete(0, 100));
  EXPECT_EQ(c->GetAutomationTrack(AUDENV_VOLUME)->GetEndSample(), 200 - 0) << "points move back with the audio";
}

// Reading leaves the file position at the end, so a caller that loads from the same file has to
// seek back first.
std::vector<BYTE> Bytes(CMemFile& f) {
  std::vector<BYTE> b((size_t)f.GetLength());
  f.SeekToBegin();
  f.Read(b.data(), (UINT)b.size());
  return b;
}

TEST(AudEventEnvelopes, StoredAndLoadedWithoutLosingWhatWasThere) {
  ClipPtr c = WithEnvelopes();
  CMemFile f;
  ASSERT_TRUE(c->SaveEnvelopes(&f));
  const std::vector<BYTE> saved = Bytes(f);
  // A 4-byte count, then for each envelope a 4-byte id, 28 bytes of settings and 12 bytes a point:
  // 4 + 56 + 44 = 104 with two volume points and one pan point.
  ASSERT_EQ(saved.size(), 4u + (4 + 28 + 2 * 12) + (4 + 28 + 12));
  EXPECT_EQ(saved[0], 2);

  ClipPtr d = Silence(300);
  f.SeekToBegin();
  ASSERT_TRUE(d->LoadEnvelopes(&f));
  CMemFile g;
  ASSERT_TRUE(d->SaveEnvelopes(&g));
  EXPECT_EQ(Bytes(g), saved);

  // Damaged records leave the envelopes as they were.
  std::vector<BYTE> dup = saved, shortRead = saved, huge = saved, zero{0, 0, 0, 0};
  // The second record starts at byte 60, after the count and the 56 bytes of the first.
  for (int k = 0; k < 4; k++) dup[4 + 4 + 28 + 24 + k] = saved[4 + k];   // the second id as the first
  shortRead.resize(saved.size() - 3);
  // The count is stored low byte first, so this makes it 0x7F000002, far more records than the
  // bytes hold.
  huge[3] = 0x7F;
  const std::vector<std::vector<BYTE>> damaged{dup, shortRead, huge, zero};
  for (size_t k = 0; k < damaged.size(); k++) {
    const std::vector<BYTE>& bytes = damaged[k];
    CMemFile h;
    h.Write(bytes.data(), (UINT)bytes.size());
    h.SeekToBegin();
    ClipPtr e = WithEnvelopes();
    // The stored data has no point at 50. If a load replaced the volume envelope, even from a good
    // first record, the list below would read 0, 300.
    e->GetAutomationTrack(AUDENV_VOLUME)->Insert(AutomationPoint{50, 0.9f, 1});
    // A count of zero is the one case that loads with success, and it too leaves the present
    // envelopes in place.
    EXPECT_EQ(e->LoadEnvelopes(&h), k == 3 ? TRUE : FALSE) << k;
    EXPECT_EQ(Samples(e->GetAutomationTrack(AUDENV_VOLUME)), (std::vector<LONG>{0, 50, 300}));
    EXPECT_TRUE(e->GetAutomationTrack(AUDENV_PAN));
  }
}

}  // namespace
