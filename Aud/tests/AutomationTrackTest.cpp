// Envelopes: shapes, stepping, the play cursor, editing in step with the
// audio, and their stored form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudError.h"
#include "CAutomationTrack.h"
#include "CMemFile.h"
#include "IAutomationColl.h"

namespace {

// Exercises CAutomationTrack, an envelope of points with a sample, a value and a shape that
// governs the segment up to the next point. Most tests build an envelope with Make, apply one
// operation and compare the complete point list through Points, so a stray or missing point fails
// as well as a wrong value. Others read values by position, step them by deltas, or move the play
// cursor with an override in force. The storage tests patch saved bytes by hand and check that a
// refused load leaves the envelope as it was.
struct Pt {
  LONG s;
  float v;
  LONG shape;
  // Values may differ by less than 1e-6, since many are interpolated in floating point; sample and
  // shape must match exactly.
  bool operator==(const Pt& o) const { return s == o.s && std::abs(v - o.v) < 1e-6f && shape == o.shape; }
};
// Lets gtest print the points in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Pt& p) { return os << "{" << p.s << ", " << p.v << ", " << p.shape << "}"; }

std::vector<Pt> Points(const CAutomationTrack& t) {
  std::vector<Pt> v;
  for (int i = 0; i < t.GetSize(); i++) v.push_back(Pt{t[i].lSample, t[i].fValue, t[i].nShape});
  return v;
}

// An envelope of exactly these points (clean-up stays on).
CAutomationTrack Make(const std::vector<Pt>& pts, float fDefault = 0.0f) {
  CAutomationTrack t(fDefault);
  // With clean-up on, the envelope could alter the list while it is being filled; off, it also
  // accepts a first point that is not at 0, as ShapesBetweenTwoPoints needs.
  t.SetAutoCleanup(FALSE);
  t.RemoveAll();
  // Points go in by ascending index because SetAt appends at the index just past the end but
  // refuses one further out, such as 3 on an envelope of one point.
  for (size_t i = 0; i < pts.size(); i++) EXPECT_TRUE(t.SetAt((int)i, AutomationPoint{pts[i].s, pts[i].v, pts[i].shape}));
  t.SetAutoCleanup(TRUE);
  return t;
}

// Collects the sample of each point the envelope reports to its parent, in the order of the
// reports.
class CPointLog : public IAutomationColl {
public:
  void OnPointAdded(CAutomationTrack*, LONG s) override { samples.push_back(s); }
  std::vector<LONG> samples;
};

TEST(AutomationTrack, ANewEnvelopeIsOneStartPointAndComesBack) {
  CAutomationTrack t(0.5f);
  EXPECT_EQ(Points(t), (std::vector<Pt>{{0, 0.5f, 0}}));
  EXPECT_EQ(t.GetPlayIndex(), -1);
  EXPECT_EQ(t.GetHoldMode(), CAutomationTrack::HOLD_UNTIL_NEXT_POINT);
  ASSERT_GE(t.Insert(AutomationPoint{100, 1.0f, 1}), 0);
  CPointLog log;
  t.SetParent(&log);
  // Both points were there before the parent was set, so SetParent itself reports the existing
  // ones.
  EXPECT_EQ(log.samples, (std::vector<LONG>{0, 100}));
  t.RemoveAll();
  EXPECT_EQ(Points(t), (std::vector<Pt>{{0, 0.5f, 0}}));
  EXPECT_EQ(log.samples.back(), 0) << "the start point is reported";
  EXPECT_FALSE(t.SetAt(3, AutomationPoint{5, 0, 0}));
}

TEST(AutomationTrack, ShapesBetweenTwoPoints) {
  struct Case {
    LONG shape;
    float at25;
  };
  // A quarter of the way along, shapes 1 and -1 are straight (0.25), 2 rises fast first (1 - 0.75
  // * 0.75 = 0.4375), -2 rises slowly first (0.25 * 0.25 = 0.0625), and 0 holds the start value,
  // as does the unknown shape 5.
  for (Case c : {Case{1, 0.25f}, Case{-1, 0.25f}, Case{2, 0.4375f}, Case{-2, 0.0625f}, Case{0, 0.0f}, Case{5, 0.0f}}) {
    CAutomationTrack t = Make({{0, 0.0f, c.shape}, {100, 1.0f, 0}});
    // -2 is neither a point index nor the -1 for "before the first point", so an index left
    // unwritten would show.
    int i = -2;
    EXPECT_FLOAT_EQ(t.GetValueAtSample(25, &i), c.at25) << "shape " << c.shape;
    EXPECT_EQ(i, 0);
    EXPECT_FLOAT_EQ(t.GetValueAtSample(100), 1.0f);
    EXPECT_FLOAT_EQ(t.GetValueAtSample(500), 1.0f) << "past the last point";
  }
  CAutomationTrack late = Make({{50, 0.3f, 1}, {100, 1.0f, 0}});
  int i = 0;
  // Ahead of the first point its value applies, though no point is current, hence index -1.
  EXPECT_FLOAT_EQ(late.GetValueAtSample(10, &i), 0.3f);
  EXPECT_EQ(i, -1);
}

// Stepping a curve with two additions a sample lands on the curve.
TEST(AutomationTrack, DeltasStepEveryShapeOntoItsCurve) {
  {
    CAutomationTrack t = Make({{0, 0.0f, -2}, {100, 1.0f, 0}});
    double v, d1, d2;
    // Shape -2 over 100 samples is (s / 100) squared: the first step is 1 / 10000 and each later
    // step grows by 2 / 10000.
    t.ComputeDeltas(0, 0, &v, &d1, &d2);
    EXPECT_DOUBLE_EQ(v, 0.0);
    EXPECT_NEAR(d1, 0.0001, 1e-15);
    EXPECT_NEAR(d2, 0.0002, 1e-15);
    // The value takes d1 before d1 takes d2; after k steps it is k * k / 10000, which is 1 at k =
    // 100. The other order would run ahead of the curve.
    for (int k = 0; k < 100; k++) v += d1, d1 += d2;
    EXPECT_NEAR(v, 1.0, 1e-12);
  }
  for (LONG shape : {1, 2, -2}) {
    CAutomationTrack t = Make({{1000, 0.2f, shape}, {1300, 0.9f, 0}});
    double v, d1, d2;
    // Starting 40 samples into the segment checks that the first delta is worked out for the given
    // sample and not just for the segment's start.
    t.ComputeDeltas(1040, 0, &v, &d1, &d2);
    for (LONG s = 1040; s < 1300; s++) {
      ASSERT_NEAR(v, t.InterpolatePoints(s, 0), 1e-6) << shape << " at " << s;
      v += d1, d1 += d2;
    }
    EXPECT_NEAR(v, 0.9, 1e-6);
    // Index 1 is the last point, with no segment after it, so the step is zero and the value stays
    // at 0.9.
    t.ComputeDeltas(1400, 1, &v, &d1, &d2);
    EXPECT_FLOAT_EQ((float)v, 0.9f) << "the last point holds";
    EXPECT_EQ(d1, 0.0);
  }
}

TEST(AutomationTrack, SeekOverridesAndTheNextChange) {
  CAutomationTrack t = Make({{0, 0.0f, 1}, {100, 1.0f, 1}, {200, 0.0f, 1}, {300, 1.0f, 0}});
  // FALSE makes the position absolute, TRUE relative to the cursor; 250 is halfway from 0.0 at 200
  // to 1.0 at 300.
  t.Seek(250, FALSE);
  EXPECT_EQ(t.GetPlayIndex(), 2);
  EXPECT_FLOAT_EQ(t.GetCurrentValue(), 0.5f);
  EXPECT_EQ(t.GetNextChangePosition(), 300);
  t.SetOverrideValue(0.7f);
  // The cursor moves to 260, still in the segment of point 2, so the next seek by -210 arrives at
  // 50.
  t.Seek(10, TRUE);
  EXPECT_FLOAT_EQ(t.GetCurrentValue(), 0.7f) << "the same point: the override stays";
  t.Seek(-210, TRUE);   // back into the first segment
  EXPECT_EQ(t.GetPlaySample(), 50);
  EXPECT_EQ(t.GetPlayIndex(), 0);
  EXPECT_FLOAT_EQ(t.GetCurrentValue(), 0.5f) << "another point ends the override";
  // 50 - 1000 would be negative; the cursor stops at 0.
  t.Seek(-1000, TRUE);
  EXPECT_EQ(t.GetPlaySample(), 0);
  t.SetHoldMode(CAutomationTrack::HOLD_UNTIL_STOP);
  t.SetOverrideValue(0.1f);
  // In this mode the override survives the move from point 0 to point 3 and ends only with
  // StopOverride below.
  t.Seek(320, TRUE);
  EXPECT_EQ(t.GetPlayIndex(), 3);
  EXPECT_FLOAT_EQ(t.GetCurrentValue(), 0.1f);
  // No change lies ahead, which is reported as the largest LONG.
  EXPECT_EQ(t.GetNextChangePosition(), 0x7FFFFFFF);
  t.StopOverride();
  EXPECT_FLOAT_EQ(t.GetCurrentValue(), 1.0f);
}

TEST(AutomationTrack, InsertTakesTheValueAndShapeThere) {
  CAutomationTrack t = Make({{0, 0.0f, 1}, {100, 1.0f, 0}});
  BOOL bIns = FALSE;
  // The new point takes the interpolated 0.4 and the shape of the segment it splits, so the curve
  // keeps its course; asking again returns the same index and clears bIns.
  EXPECT_EQ(t.InsertAtSample(40, &bIns), 1);
  EXPECT_TRUE(bIns);
  EXPECT_EQ(t.InsertAtSample(40, &bIns), 1);
  EXPECT_FALSE(bIns);
  EXPECT_EQ(Points(t), (std::vector<Pt>{{0, 0.0f, 1}, {40, 0.4f, 1}, {100, 1.0f, 0}}));
  // Sample 40 already has a point, so Insert overwrites it and returns its index; no two points
  // share a sample.
  EXPECT_EQ(t.Insert(AutomationPoint{40, 0.9f, 2}), 1);
  EXPECT_EQ(t.Insert(AutomationPoint{200, 0.3f, 1}), 3);
  EXPECT_EQ(Points(t), (std::vector<Pt>{{0, 0.0f, 1}, {40, 0.9f, 2}, {100, 1.0f, 0}, {200, 0.3f, 0}}))
      << "the last point is a hold";
  // The arguments are an index and a count: the points at 40 and 100 go.
  t.RemoveAt(1, 2);
  EXPECT_EQ(Points(t), (std::vector<Pt>{{0, 0.0f, 1}, {200, 0.3f, 0}}));
}

TEST(AutomationTrack, DeleteWithAndWithoutShift) {
  CAutomationTrack t = Make({{0, 0.0f, 1}, {150, 1.5f, 1}, {300, 3.0f, 0}});
  // The line rises by 0.01 a sample. What stood at 200 (value 2.0) moves to 100, the point at 300
  // moves to 200, and the point at 150 is gone.
  ASSERT_TRUE(t.Delete(100, 200, TRUE));
  EXPECT_EQ(Points(t), (std::vector<Pt>{{0, 0.0f, 1}, {100, 2.0f, 1}, {200, 3.0f, 0}}));

  CAutomationTrack u = Make({{0, 0.0f, 1}, {150, 1.5f, 1}, {300, 3.0f, 0}});
  // Without the shift the gap keeps its length: the value 1.0 reached at 100 is held until the
  // curve resumes with 2.0 at 200.
  ASSERT_TRUE(u.Delete(100, 200, FALSE));
  EXPECT_EQ(Points(u), (std::vector<Pt>{{0, 0.0f, 1}, {100, 1.0f, 0}, {200, 2.0f, 1}, {300, 3.0f, 0}}));
  CAutomationTrack w = Make({{0, 0.0f, 1}, {150, 1.5f, 1}, {300, 3.0f, 0}});
  ASSERT_TRUE(w.Delete(100, 400, TRUE));   // to the end: no shift
  EXPECT_EQ(Points(w), (std::vector<Pt>{{0, 0.0f, 1}, {100, 1.0f, 0}}));
  // An empty range succeeds and changes nothing, while a reversed one is refused.
  EXPECT_TRUE(w.Delete(50, 50, TRUE));
  EXPECT_FALSE(w.Delete(60, 50, TRUE));
}

TEST(AutomationTrack, CopyAndCut) {
  CAutomationTrack t = Make({{0, 0.0f, 1}, {100, 1.0f, 1}, {200, 0.0f, 0}});
  CAutomationTrack d(0.0f);
  // The copy starts at sample 0 and gets interpolated end points, 0.2 at 20 and 0.6 at 60; its
  // last point becomes a hold.
  ASSERT_TRUE(t.Copy(20, 60, &d));   // one segment
  EXPECT_EQ(Points(d), (std::vector<Pt>{{0, 0.2f, 1}, {40, 0.6f, 0}}));
  ASSERT_TRUE(t.Copy(50, 150, &d));
  EXPECT_EQ(Points(d), (std::vector<Pt>{{0, 0.5f, 1}, {50, 1.0f, 1}, {100, 0.5f, 0}}));
  // The range runs past the last point at 200, so the copy ends there, at 100, with no extra point
  // for 300. The earlier contents of d are replaced.
  ASSERT_TRUE(t.Copy(100, 300, &d));   // from a point to past the end
  EXPECT_EQ(Points(d), (std::vector<Pt>{{0, 1.0f, 1}, {100, 0.0f, 0}}));
  // Both edges of the cut have the value 0.5, so one point at 50 joins them, and the point at 200
  // moves to 100.
  ASSERT_TRUE(t.Cut(50, 150, &d, TRUE));
  EXPECT_EQ(Points(d), (std::vector<Pt>{{0, 0.5f, 1}, {50, 1.0f, 1}, {100, 0.5f, 0}}));
  EXPECT_EQ(Points(t), (std::vector<Pt>{{0, 0.0f, 1}, {50, 0.5f, 1}, {100, 0.0f, 0}}));
  // An envelope can't be its own destination.
  EXPECT_FALSE(t.Copy(0, 10, &t));
}

TEST(AutomationTrack, PasteInsertReplaceAndAppend) {
  const CAutomationTrack src = Make({{10, 1.0f, 1}, {30, 2.0f, 0}});
  CAutomationTrack t = Make({{0, 0.0f, 1}, {100, 1.0f, 0}});
  // The first source point lands at the paste position whatever its own sample is, here 10 to 50,
  // and the source's span of 20 is the amount of the shift.
  ASSERT_TRUE(t.Paste(50, &src, TRUE));
  // The old value holds to 49; the source lands at 50..70; the rest moves by 20.
  EXPECT_EQ(Points(t), (std::vector<Pt>{{0, 0.0f, 1}, {49, 0.49f, 0}, {50, 1.0f, 1}, {70, 2.0f, 0}, {120, 1.0f, 0}}));

  CAutomationTrack r = Make({{0, 0.0f, 1}, {100, 1.0f, 0}});
  // FALSE replaces instead of inserting: the point at 100 stays where it is.
  ASSERT_TRUE(r.Paste(50, &src, FALSE));
  EXPECT_EQ(Points(r), (std::vector<Pt>{{0, 0.0f, 1}, {49, 0.49f, 0}, {50, 1.0f, 1}, {70, 2.0f, 0}, {100, 1.0f, 0}}));

  CAutomationTrack a = Make({{0, 0.0f, 0}});
  // The old envelope already holds 0.0 up to 500, so no extra point appears at 499.
  ASSERT_TRUE(a.Paste(500, &src, TRUE));
  EXPECT_EQ(Points(a), (std::vector<Pt>{{0, 0.0f, 0}, {500, 1.0f, 1}, {520, 2.0f, 0}}));

  CAutomationTrack self = Make({{0, 0.0f, 1}, {10, 1.0f, 0}});
  // The source is the envelope being changed. Its copy fills 0 to 10, and the old points move by
  // 10; at sample 10 the pasted end point wins over the old start point.
  ASSERT_TRUE(self.Paste(0, &self, TRUE));
  EXPECT_EQ(Points(self), (std::vector<Pt>{{0, 0.0f, 1}, {10, 1.0f, 0}, {20, 1.0f, 0}}));
}

// A range of the source over a range of this envelope: the source's points
// inside, one end point when the range ends between source points.
TEST(AutomationTrack, PasteARangeOfTheSource) {
  const CAutomationTrack src = Make({{0, 0.0f, 1}, {100, 1.0f, 1}, {200, 0.0f, 1}, {300, 1.0f, 0}});
  CAutomationTrack t = Make({{0, 5.0f, 0}, {1000, 6.0f, 0}});
  // Source samples 50 to 250 land at 500 to 700, an offset of 450; both ends fall between points
  // and get the interpolated value 0.5.
  ASSERT_TRUE(t.Paste(500, &src, 50, 250));
  EXPECT_EQ(Points(t), (std::vector<Pt>{{0, 5.0f, 0}, {500, 0.5f, 1}, {550, 1.0f, 1}, {650, 0.0f, 1}, {700, 0.5f, 1},
                                        {1000, 6.0f, 0}}));
  CAutomationTrack u = Make({{0, 5.0f, 0}, {1000, 6.0f, 0}});
  ASSERT_TRUE(u.Paste(500, &src, 100, 200));   // from a point to a point
  EXPECT_EQ(Points(u), (std::vector<Pt>{{0, 5.0f, 0}, {500, 1.0f, 1}, {600, 0.0f, 1}, {1000, 6.0f, 0}}));
  CAutomationTrack w = Make({{0, 5.0f, 0}, {1000, 6.0f, 0}});
  // The source ends at 300, which lands at 550 and holds 1.0; the range ends at 400, which lands
  // at 650, where the old value 5.0 returns.
  ASSERT_TRUE(w.Paste(500, &src, 250, 400));   // past the source's end
  EXPECT_EQ(Points(w), (std::vector<Pt>{{0, 5.0f, 0}, {500, 0.5f, 1}, {550, 1.0f, 0}, {650, 5.0f, 0}, {1000, 6.0f, 0}}));
}

TEST(AutomationTrack, MergeMultiplyClampsTheProduct) {
  CAutomationTrack t = Make({{0, 1.0f, 0}, {100, 2.0f, 0}});
  const CAutomationTrack o = Make({{0, 0.5f, 1}, {50, 1.0f, 0}});
  // At 49 the product is 1.0 * 0.99, and at 100 it is 2.0 * 1.0, cut to the upper limit 1.5.
  EXPECT_EQ(t.MergeMultiply(&o, 0.0f, 1.5f), S_OK);
  EXPECT_EQ(Points(t), (std::vector<Pt>{{0, 0.5f, 1}, {49, 0.99f, 1}, {50, 1.0f, 1}, {100, 1.5f, 0}}));
}

TEST(AutomationTrack, SavedBytesAndLoading) {
  CAutomationTrack t = Make({{0, 0.25f, 1}, {100, 1.0f, 0}});
  // Halfway between 0.25 and 1.0 the current value is 0.625, which the record has to contain.
  t.Seek(50, FALSE);
  CMemFile f;
  t.Save(&f);
  // Little-endian: seven fields of 4 bytes make a 28-byte header, then 12 bytes a point, 52 in all
  // for two points.
  const std::vector<BYTE> want{
      0x00, 0x00, 0x00, 0x00,  // play index
      0x32, 0x00, 0x00, 0x00,  // play sample 50
      0x00, 0x00, 0x00, 0x00,  // no override
      0x00, 0x00, 0x00, 0x00,  // override value 0.0
      0x00, 0x00, 0x20, 0x3F,  // current value 0.625
      0x01, 0x00, 0x00, 0x00,  // hold mode
      0x02, 0x00, 0x00, 0x00,  // two points
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3E, 0x01, 0x00, 0x00, 0x00,
      0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00};
  ASSERT_EQ(f.GetLength(), want.size());
  std::vector<BYTE> got(want.size());
  f.SeekToBegin();
  ASSERT_EQ(f.Read(got.data(), (UINT)got.size()), got.size());
  EXPECT_EQ(got, want);

  f.SeekToBegin();
  CAutomationTrack u(0.0f);
  ASSERT_TRUE(u.Load(&f));
  EXPECT_EQ(Points(u), Points(t));
  EXPECT_EQ(u.GetPlaySample(), 50);
  EXPECT_FLOAT_EQ(u.GetCurrentValue(), 0.625f);

  // A count of 0 keeps the points; a count past the bytes or a short record
  // changes nothing.
  struct Case {
    std::vector<BYTE> bytes;
    BOOL bOk;
  };
  // huge is copied while the count is still 2 and is patched separately; zero and huge are bare
  // headers with no point data after them.
  std::vector<BYTE> zero(want.begin(), want.begin() + 28), huge = zero, shortPts = want;
  zero[24] = 0;
  zero[4] = 7;
  // The count becomes 0x0FFFFFFF, far more points than the file has bytes for.
  huge[24] = 0xFF, huge[25] = 0xFF, huge[26] = 0xFF, huge[27] = 0x0F;
  shortPts.pop_back();
  for (const Case& c : {Case{zero, TRUE}, Case{huge, FALSE}, Case{shortPts, FALSE}, Case{{1, 2, 3}, FALSE}}) {
    CMemFile g;
    g.Write(c.bytes.data(), (UINT)c.bytes.size());
    g.SeekToBegin();
    CAutomationTrack v = Make({{0, 0.1f, 1}, {10, 0.2f, 0}});
    v.Seek(3, FALSE);
    EXPECT_EQ(v.Load(&g), c.bOk);
    EXPECT_EQ(Points(v), (std::vector<Pt>{{0, 0.1f, 1}, {10, 0.2f, 0}}));
    // The accepted header brings its play sample 7 even though the points stay; a refused load
    // leaves the cursor at 3.
    EXPECT_EQ(v.GetPlaySample(), c.bOk ? 7 : 3);
  }
}

// The stored play index must name one of the envelope's points after the
// load (or none): the driver indexes the points with it while it plays.
TEST(AutomationTrack, APlayIndexOutsideThePointsIsRefusedAndChangesNothing) {
  CAutomationTrack src = Make({{0, 0.25f, 1}, {100, 1.0f, 0}, {200, 0.5f, 0}});
  CMemFile f;
  src.Save(&f);
  std::vector<BYTE> three((size_t)f.GetLength());
  f.SeekToBegin();
  ASSERT_EQ(f.Read(three.data(), (UINT)three.size()), three.size());
  std::vector<BYTE> none(three.begin(), three.begin() + 28);  // no points: the loaded envelope keeps its two
  none[24] = 0;
  // The valid range is -1 to the number of points after the load less one. For none that number is
  // the two points the envelope keeps, so index 1 passes and 2 fails.
  struct Case {
    const std::vector<BYTE>* record;
    LONG index;
    BOOL bOk;
  } cases[] = {
      {&three, -1, TRUE}, {&three, 0, TRUE},  {&three, 2, TRUE},  {&three, 3, FALSE},
      {&three, -2, FALSE}, {&three, 0x7FFFFFFF, FALSE}, {&three, (LONG)0x80000000, FALSE},
      {&none, 1, TRUE},    {&none, 2, FALSE},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bytes = *c.record;
    // Writes the index little-endian over the first four bytes; the cast to DWORD lets negative
    // values be shifted as plain bits.
    for (int i = 0; i < 4; i++) bytes[(size_t)i] = (BYTE)((DWORD)c.index >> (8 * i));
    bytes[4] = 7;  // play sample
    CMemFile g;
    g.Write(bytes.data(), (UINT)bytes.size());
    g.SeekToBegin();
    CAutomationTrack v = Make({{0, 0.1f, 1}, {10, 0.2f, 0}});
    // Gives the envelope a known cursor, sample 3 at point 0, that a refused load must leave
    // alone.
    v.Seek(3, FALSE);
    // Cleared each time, so that the AUDERR_READ checked below can only come from this load.
    theAudHR = S_OK;
    EXPECT_EQ(v.Load(&g), c.bOk) << "play index " << c.index << (c.record == &none ? " of no points" : "");
    if (c.bOk) {
      EXPECT_EQ(v.GetPlayIndex(), c.index);
      EXPECT_EQ(v.GetPlaySample(), 7);
      EXPECT_EQ((LONG)Points(v).size(), c.record == &none ? 2 : 3);
    } else {
      EXPECT_EQ(theAudHR.load(), AUDERR_READ) << c.index;
      EXPECT_EQ(Points(v), (std::vector<Pt>{{0, 0.1f, 1}, {10, 0.2f, 0}})) << c.index;
      EXPECT_EQ(v.GetPlaySample(), 3) << c.index;
      EXPECT_EQ(v.GetPlayIndex(), 0) << c.index;
    }
  }
}

}  // namespace
