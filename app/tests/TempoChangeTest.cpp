// Tempo Change over real songs: each method's tempos, the tempo kept after
// the range, locks, random variation, the removal of repeated tempos, the
// refusals that leave the song alone, undo giving the song back byte for
// byte, and the Tempo Change page whose enabling follows the method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "AfxImageCompare.h"
#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CBaseApp.h"
#include "CCmdTempoChange.h"
#include "CCmdTempoChangeProps.h"
#include "CDocCommandHooks.h"
#include "COleVariant.h"
#include "CPropertySheet.h"
#include "CTarvelinApp.h"
#include "CTempoChangeDlg.h"
#include "DialogTestSupport.h"
#include "EditCmdsRes.h"
#include "RetimeTestSupport.h"
#include "com/Unknwn.h"
#include "com/VariantArchive.h"
#include "testsupport/TestEnv.h"

#include <QApplication>

using namespace undotest;
using namespace retimetest;

namespace {

using P = CCmdTempoChangeProps;
// The refusal tests compare these two texts with the logged message boxes word for word, so they
// must match what the command shows.
const char kTempoRange[] = "Required tempo exceeds available range.";
const char kInvalid[] = "Invalid value.";

// The program's values back at their defaults.
void ResetTempoChangeValues() {
  // A fresh property set supplies the defaults, which are copied one by one as variants into the
  // shared set. From and Thru have their own accessors and are zeroed separately.
  P defaults;
  for (int i = 0; i < P::Count; i++) {
    COleVariant v;
    defaults.At(i)->GetValue(v);
    ASSERT_TRUE(P::Get().At(i)->SetValue(v)) << i;
  }
  P::From().m_nValue = 0;
  P::Thru().m_nValue = 0;
}

// The program's values are shared by every Tempo Change: each test starts
// from the defaults and leaves them so.
class TempoChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    // The page hook is kept and emptied, so the command starts without a page. Tests of the page
    // install it themselves, and TearDown puts the kept one back.
    m_makePage = CDocCommandHooks::Get().makeTempoChangePage;
    CDocCommandHooks::Get().makeTempoChangePage = nullptr;
  }
  void TearDown() override {
    Reset();
    // The modal hooks of these tests capture local variables by reference, so none may stay
    // installed once the test body has ended.
    CPropertySheet::SetModalHook(nullptr);
    SetActiveSeqOverride(nullptr);
    CDocCommandHooks::Get().makeTempoChangePage = m_makePage;
  }
  static void Reset() {
    ResetTempoChangeValues();
    AfxClearMessageBoxLog();
  }
  // The command run as its sheet's OK runs it: From and Thru are the
  // selection's.
  static BOOL RunTempoChange(CTestDoc& doc, LONG from, LONG thru) {
    SelectRange(doc, {0}, from, thru);
    // No sheet is shown on this path, so nothing else would carry the selected range into the
    // values the command reads.
    P::From().m_nValue = from;
    P::Thru().m_nValue = thru;
    CMessageBoxAnswer ok(IDOK);
    return retimetest::Run(doc, new CCmdTempoChange);
  }
  std::function<CPropertyPage*(CCmdTempoChangeProps*)> m_makePage;
};

// One run of the command over a small song. Tempos are pairs of tick and hundredths of a BPM, so
// 12000 is 120.00. The set function changes only what differs from the defaults, and boxes lists
// the expected message texts in order.
struct Case {
  const char* name;
  Tempos before;
  LONG from, thru;
  std::function<void(P&)> set;
  BOOL ok;
  Tempos after;  // as before when it fails
  std::vector<std::string> boxes;
};

// From, From + 100, ..., Thru at 100.00 BPM + 1.00 a step.
Tempos Ramp(LONG from, int n, DWORD tempo, int step, LONG every) {
  Tempos t;
  // The sum is done in signed numbers because a falling ramp has a negative step. Ramp(100, 6,
  // 10500, -100, 100) runs from 105.00 at tick 100 to 100.00 at tick 600.
  for (int i = 0; i < n; i++) t.push_back({from + i * every, (DWORD)((int)tempo + i * step)});
  return t;
}

Tempos Join(std::initializer_list<Tempos> parts) {
  Tempos out;
  for (const Tempos& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Each case gets its own document and default values, so the order of the cases does not matter.
// The outcome is checked four ways: the return value, the message boxes, the tempo list, and the
// song's bytes or its undo and redo.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTestDoc doc;
    ASSERT_TRUE(doc.m_pSeq->SetTimebase(480));
    SetTempos(doc.m_pSeq, k.before);
    ClipOf(doc.m_pSeq, 0, {Note(0, 60), Note(1500, 62)});
    ResetTempoChangeValues();
    k.set(P::Get());
    // Taken after the song is set up and before the command runs; a refusal must leave these
    // bytes, and undo must bring them back.
    const std::string before = Bytes(doc.m_pSeq);
    SelectRange(doc, {0}, k.from, k.thru);
    P::From().m_nValue = k.from;
    P::Thru().m_nValue = k.thru;
    AfxClearMessageBoxLog();
    CMessageBoxAnswer ok(IDOK);
    EXPECT_EQ(k.ok, retimetest::Run(doc, new CCmdTempoChange));
    std::vector<std::string> boxes;
    for (const auto& b : AfxMessageBoxLog()) boxes.push_back(b.text);
    EXPECT_EQ(k.boxes, boxes);
    // A failing case may leave its expected list empty, because the tempos are then compared with
    // those from before.
    EXPECT_EQ(k.ok ? k.after : k.before, TempoList(doc.m_pSeq));
    if (!k.ok) {
      EXPECT_EQ(before, Bytes(doc.m_pSeq));
      // A refused command must not leave an undo step behind either.
      EXPECT_EQ(0, doc.m_history.GetCount());
    } else if (k.after != k.before) {
      ExpectUndoRedo(doc, before);
    }
  }
}

}  // namespace

TEST_F(TempoChangeTest, TheRampAndTheSingleTempo) {
  // These methods write the end tempo at Thru + 1, so it goes on after the range: with Thru at 960
  // the entry stands at 961. If that tick already has an entry, that one is left as it is, as
  // 70.00 is in the third case.
  RunCases({
      {"equal start and end tempos set one tempo and keep it after the range", {{0, 12000}}, 480, 960,
       [](P& p) { p.m_startTempo.m_nValue = p.m_endTempo.m_nValue = 9000; }, TRUE,
       {{0, 12000}, {480, 9000}, {961, 9000}}, {}},
      {"an empty range does the same with the start tempo", {{0, 12000}}, 480, 480,
       [](P& p) {
         // With From equal to Thru there is no room for a ramp. The start tempo goes in at 480 and
         // again at 481, and the end tempo of 110.00 is not used.
         p.m_startTempo.m_nValue = 9000;
         p.m_endTempo.m_nValue = 11000;
       },
       TRUE, {{0, 12000}, {480, 9000}, {481, 9000}}, {}},
      {"an entry at Thru + 1 stays", {{0, 12000}, {961, 7000}}, 480, 960,
       [](P& p) { p.m_startTempo.m_nValue = p.m_endTempo.m_nValue = 9000; }, TRUE,
       {{0, 12000}, {480, 9000}, {961, 7000}}, {}},
      {"100.00 to 110.00 in steps of 1.00 over 1000 ticks", {{0, 12000}, {1550, 6000}}, 1000, 2000,
       [](P& p) { p.m_endTempo.m_nValue = 11000; }, TRUE,
       Join({{{0, 12000}}, Ramp(1000, 11, 10000, 100, 100), {{2001, 11000}}}), {}},
      {"a falling ramp walks down by the step", {{0, 12000}}, 1000, 2000,
       [](P& p) {
         p.m_startTempo.m_nValue = 11000;
         p.m_endTempo.m_nValue = 10000;
       },
       TRUE, Join({{{0, 12000}}, Ramp(1000, 11, 11000, -100, 100), {{2001, 10000}}}), {}},
      {"a step that does not divide passes the end tempo", {{0, 12000}}, 0, 960,
       [](P& p) {
         // The difference is 100 hundredths and the step 30, so a step lasts 960 * 30 / 100 = 288
         // ticks. The fifth tempo would fall at 1152, past Thru, so the ramp stops at 100.90 and
         // the exact end tempo comes at 961.
         p.m_endTempo.m_nValue = 10100;
         p.m_step.m_nValue = 30;
       },
       TRUE, {{0, 10000}, {288, 10030}, {576, 10060}, {864, 10090}, {961, 10100}}, {}},
      {"density pushes tempos behind each other until one passes Thru", {{0, 12000}}, 0, 100,
       [](P& p) {
         // Ten steps over 100 ticks would stand 10 ticks apart, but the density asks for 30. The
         // tempo still moves one step per entry, so 103.00 at tick 90 is the last; the next would
         // fall at 120.
         p.m_endTempo.m_nValue = 11000;
         p.m_density.m_nValue = 30;
       },
       TRUE, {{0, 10000}, {30, 10100}, {60, 10200}, {90, 10300}, {101, 11000}}, {}},
      {"locks take the tempos in force", {{0, 12000}, {500, 8000}}, 0, 1000,
       [](P& p) {
         // Both numbers must be ignored because the locks are on. The tempos in force are 120.00
         // at tick 0 and 80.00 at tick 1000, so 40 steps of 1.00 come 25 ticks apart.
         p.m_startTempo.m_nValue = 13000;
         p.m_endTempo.m_nValue = 14000;
         p.m_bLockStart.m_bValue = p.m_bLockEnd.m_bValue = TRUE;
         p.m_step.m_nValue = 100;
       },
       TRUE, Join({Ramp(0, 41, 12000, -100, 25), {{1001, 8000}}}), {}},
      {"set tempo to, from tick 0, replaces the first entry", {{0, 12000}, {300, 6000}}, 0, 960,
       [](P& p) {
         // The entry at tick 0 is overwritten and not doubled, and the one at 300 lies within the
         // range and goes.
         p.m_method.m_int.m_nValue = P::SetTempo;
         p.m_setTempo.m_nValue = 9000;
       },
       TRUE, {{0, 9000}, {961, 9000}}, {}},
      {"a method outside 0..5 does nothing", {{0, 12000}}, 0, 960, [](P& p) { p.m_method.m_int.m_nValue = 6; }, FALSE,
       {}, {}},
  });
}

TEST_F(TempoChangeTest, LocksWriteTheTemposInForceIntoTheValues) {
  // Member pointers let one loop run both methods on their own pair of tempos and locks.
  struct Case {
    int method;
    CPropIntFix100 P::*from;
    CPropIntFix100 P::*to;
    CPropBool P::*lockFrom;
    CPropBool P::*lockTo;
  } cases[] = {
      {P::TempoRange, &P::m_startTempo, &P::m_endTempo, &P::m_bLockStart, &P::m_bLockEnd},
      {P::ChangeGradually, &P::m_gradualFrom, &P::m_gradualTo, &P::m_bLockGradualFrom, &P::m_bLockGradualTo},
  };
  for (const Case& k : cases) {
    Reset();
    CTestDoc doc;
    SetTempos(doc.m_pSeq, {{0, 12000}, {500, 8000}});
    ClipOf(doc.m_pSeq, 0, {Note(0, 60)});
    P& p = P::Get();
    p.m_method.m_int.m_nValue = k.method;
    (p.*k.lockFrom).m_bValue = (p.*k.lockTo).m_bValue = TRUE;
    // The tempo in force at 0 is 120.00. At 1000 it is 80.00, from the entry at 500, although no
    // entry stands at 1000 itself.
    ASSERT_TRUE(RunTempoChange(doc, 0, 1000));
    EXPECT_EQ(12000, (p.*k.from).m_nValue) << k.method << ": the page shows them next time";
    EXPECT_EQ(8000, (p.*k.to).m_nValue) << k.method;
  }
}

TEST_F(TempoChangeTest, GradualChangesByStepsAndAlongTheCurve) {
  // The curve from 100.00 up over 0..340 (a step every 10 ticks) to 200.00:
  // it reaches 200.00 at the 27th increment and ends with the one after.
  Tempos curve;
  // The table's values count whole BPM, hence the factor of 100. They are not stretched to the
  // tempo difference: a larger change only uses more of the table, at the same spacing of 10
  // ticks.
  for (int i = 0; i <= 27; i++) curve.push_back({10 * i, (DWORD)(10000 + 100 * CCmdTempoChange::kCurve[i])});
  // The curve leaves existing entries alone, so 70.00 at tick 55 stays, between the sixth point at
  // 50 and the seventh at 60.
  curve.insert(curve.begin() + 6, {55, 7000});
  curve.push_back({341, 20000});
  Tempos falling;
  // Down to 95.00 at the fifth increment, and the one after.
  for (int i = 0; i <= 6; i++) falling.push_back({10 * i, (DWORD)(10000 - 100 * CCmdTempoChange::kCurve[i])});
  falling.push_back({341, 9500});
  // Moving by steps clears the range first, while the curve keeps the entries it finds there; the
  // cases at 350 and at 55 show the difference.
  RunCases({
      {"steps of 1.00 replace the entries in the range", {{0, 12000}, {350, 7000}}, 100, 600,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ChangeGradually;
         // Five steps of 1.00 over 500 ticks come 100 ticks apart, from 100 to 600. The old entry
         // at 350 is gone, and 105.00 goes on from 601.
         p.m_gradualTo.m_nValue = 10500;
       },
       TRUE, Join({{{0, 12000}}, Ramp(100, 6, 10000, 100, 100), {{601, 10500}}}), {}},
      {"falling steps", {{0, 12000}}, 100, 600,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ChangeGradually;
         p.m_gradualFrom.m_nValue = 10500;
         p.m_gradualTo.m_nValue = 10000;
       },
       TRUE, Join({{{0, 12000}}, Ramp(100, 6, 10500, -100, 100), {{601, 10000}}}), {}},
      {"the curve inserts among the entries there", {{0, 12000}, {55, 7000}}, 0, 340,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ChangeGradually;
         p.m_gradualTo.m_nValue = 20000;
         p.m_curve.m_nValue = P::CurveTable;
       },
       TRUE, curve, {}},
      {"a falling curve", {{0, 12000}}, 0, 340,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ChangeGradually;
         p.m_gradualTo.m_nValue = 9500;
         p.m_curve.m_nValue = P::CurveTable;
       },
       TRUE, falling, {}},
      {"equal tempos set one", {{0, 12000}}, 100, 600,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ChangeGradually;
         p.m_gradualFrom.m_nValue = p.m_gradualTo.m_nValue = 9000;
       },
       TRUE, {{0, 12000}, {100, 9000}, {601, 9000}}, {}},
      {"locks take the tempos in force", {{0, 12000}, {400, 12200}}, 100, 600,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ChangeGradually;
         // In force are 120.00 at tick 100 and 122.00 at tick 600. Two steps of 1.00 over 500
         // ticks put 121.00 at 350, and the old entry at 400 is replaced.
         p.m_bLockGradualFrom.m_bValue = p.m_bLockGradualTo.m_bValue = TRUE;
       },
       TRUE, {{0, 12000}, {100, 12000}, {350, 12100}, {600, 12200}, {601, 12200}}, {}},
  });
}

TEST_F(TempoChangeTest, ScalingsAndAmounts) {
  RunCases({
      {"scaling to the selection's own end changes nothing", {{0, 12000}, {500, 9000}}, 0, 1000,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ScaleToSelection;
         // From tick 0 to 1000 is the length the selection already has, so the factor is 1 and no
         // entry is added at Thru + 1.
         p.m_endsAt.m_nValue = 1000;
       },
       TRUE, {{0, 12000}, {500, 9000}}, {}},
      {"scaling to the selection's own length changes nothing", {{0, 12000}, {500, 9000}}, 200, 1000,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ScaleToSelection;
         p.m_scaleMethod.m_int.m_nValue = P::FitsTo;
         // FitsTo takes a length where the other choice takes an end position: 1000 - 200 = 800 is
         // the same selection again.
         p.m_fitsTo.m_nValue = 800;
       },
       TRUE, {{0, 12000}, {500, 9000}}, {}},
      {"twice the length halves the tempos", {{0, 12000}, {500, 9000}}, 0, 1000,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ScaleToSelection;
         // The length doubles from 1000 to 2000, so each tempo in the range is halved. Past the
         // range the old 90.00 comes back at 1001; here it is the former tempo that goes on, not
         // the scaled one.
         p.m_endsAt.m_nValue = 2000;
       },
       TRUE, {{0, 6000}, {500, 4500}, {1001, 9000}}, {}},
      {"a scaled tempo out of range", {{0, 12000}, {500, 9000}}, 0, 1000,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ScaleToSelection;
         // A tenth of the length needs ten times the tempo: 120.00 would become 1200.00, far above
         // the limit of 250.00.
         p.m_endsAt.m_nValue = 100;
       },
       FALSE, {}, {kTempoRange}},
      {"an empty target", {{0, 12000}}, 500, 1000,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ScaleToSelection;
         p.m_scaleMethod.m_int.m_nValue = P::FitsTo;
         p.m_fitsTo.m_nValue = 0;
       },
       FALSE, {}, {kInvalid}},
      {"change by takes the entry in force at From too", {{0, 12000}, {500, 9000}, {1500, 8000}}, 200, 1000,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ChangeBy;
         // The entry in force at From 200 stands at tick 0 and is lowered too, so the 200 ticks
         // before the selection also become slower. The entry at 1500 lies after Thru and stays.
         p.m_changeBy.m_nValue = -1000;
       },
       TRUE, {{0, 11000}, {500, 8000}, {1500, 8000}}, {}},
      {"change by out of range for one entry changes none", {{0, 12000}, {500, 9000}}, 0, 1000,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ChangeBy;
         // The first entry would still fit at 35.00, but the second would drop to 5.00, below the
         // limit of 8.00. One bad entry stops the whole change before anything is written.
         p.m_changeBy.m_nValue = -8500;
       },
       FALSE, {}, {kTempoRange}},
      {"scale by 50 percent is half as fast again", {{0, 12000}, {500, 9000}}, 0, 1000,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ScaleBy;
         // The percentage is added to the whole: 50 multiplies by 1.5, so 120.00 becomes 180.00
         // and 90.00 becomes 135.00.
         p.m_scaleBy.m_nValue = 50;
       },
       TRUE, {{0, 18000}, {500, 13500}}, {}},
      {"scale by -50 percent halves", {{0, 12000}, {500, 9000}}, 0, 1000,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ScaleBy;
         // A negative percentage is taken off: -50 leaves half of each tempo.
         p.m_scaleBy.m_nValue = -50;
       },
       TRUE, {{0, 6000}, {500, 4500}}, {}},
      {"scale by out of range for one entry changes none", {{0, 12000}, {500, 20000}}, 0, 1000,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ScaleBy;
         // 120.00 would fit as 180.00, but 200.00 would become 300.00, above 250.00, so neither
         // entry changes.
         p.m_scaleBy.m_nValue = 50;
       },
       FALSE, {}, {kTempoRange}},
      {"repeated tempos go, Thru + 1 is never looked at", {{0, 10000}, {200, 10000}, {400, 9000}, {961, 9000}}, 0,
       960,
       [](P& p) {
         p.m_method.m_int.m_nValue = P::ScaleBy;
         // The entry at 200 repeats the one at 0 and goes. The one at 961 repeats 90.00 as well,
         // but it stands after Thru and stays.
         p.m_bDeleteRedundant.m_bValue = TRUE;
       },
       TRUE, {{0, 10000}, {400, 9000}, {961, 9000}}, {}},
  });
}

TEST_F(TempoChangeTest, RandomTemposStayWithinTheirRangeAndTheLimits) {
  struct Case {
    const char* name;
    int start, end, step, range, tendency;
  } cases[] = {
      {"100.00 to 110.00 within 0.50", 10000, 11000, 1, 50, 0},
      {"against the upper limit", 24900, 25000, 1, 1000, 10},
      {"against the lower limit, falling", 900, 800, 1, 1000, -10},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::srand(7);
    std::vector<Tempos> runs;
    for (int run = 0; run < 2; run++) {
      // Seeded again for each run, so both draw the same random numbers and must give equal lists.
      std::srand(7);
      CTestDoc doc;
      SetTempos(doc.m_pSeq, {{0, 12000}});
      ClipOf(doc.m_pSeq, 0, {Note(0, 60)});
      P& p = P::Get();
      p.m_startTempo.m_nValue = k.start;
      p.m_endTempo.m_nValue = k.end;
      p.m_step.m_nValue = k.step;
      p.m_bRandomize.m_bValue = TRUE;
      p.m_randomRange.m_nValue = k.range;
      p.m_tendency.m_nValue = k.tendency;
      ASSERT_TRUE(RunTempoChange(doc, 0, 100000));
      runs.push_back(TempoList(doc.m_pSeq));
    }
    const Tempos& t = runs[0];
    ASSERT_GT(t.size(), 50u);
    std::set<DWORD> seen;
    // The last entry is the one at Thru + 1 and is left out, because it does not belong to the
    // randomized ramp.
    for (size_t i = 0; i + 1 < t.size(); i++) {
      // The tempo the ramp would have at this entry without variation. In the first case entry 3
      // has 100.03, so anything from 99.53 to 100.53 is accepted.
      const int cur = k.start + (k.end > k.start ? 1 : -1) * k.step * (int)i;
      // The ramp's own window is cut off at the limits of 8.00 and 250.00. The second case starts
      // at 249.00 with a range of 10.00, so its first tempo lies between 239.00 and 250.00.
      EXPECT_GE((int)t[i].second, std::max(800, cur - k.range)) << i;
      EXPECT_LE((int)t[i].second, std::min(25000, cur + k.range)) << i;
      seen.insert(t[i].second);
    }
    // The bounds alone would also accept an unvarying result; this asks for more than ten
    // different tempos.
    EXPECT_GT(seen.size(), 10u) << "the tempos vary";
    EXPECT_EQ(runs[0], runs[1]) << "the same seed gives the same tempos";
  }
}

// ---- the page and the sheet

namespace {

// Each method with the controls it enables (the tempo boxes with their
// locks unticked).
struct Enabling {
  int button;
  std::vector<int> on;
};

// The order here matters: EnabledOf reports the controls in this order and the tests compare whole
// lists, so each expected list has to follow it too.
const int kControls[] = {IDC_TCHG_START,     IDC_TCHG_END,         IDC_TCHG_LOCK_START,     IDC_TCHG_LOCK_END,
                         IDC_TCHG_STEP,      IDC_TCHG_DENSITY,     IDC_TCHG_SET_VALUE,      IDC_TCHG_GRADUAL_FROM,
                         IDC_TCHG_GRADUAL_TO, IDC_TCHG_LOCK_GRADUAL_FROM, IDC_TCHG_LOCK_GRADUAL_TO, IDC_TCHG_CURVE,
                         IDC_TCHG_ENDS_AT,   IDC_TCHG_FITS_TO,     IDC_TCHG_ENDS_AT_VALUE,  IDC_TCHG_FITS_TO_VALUE,
                         IDC_TCHG_CHANGE_BY_VALUE, IDC_TCHG_SCALE_BY_VALUE, IDC_TCHG_RANDOMIZE,
                         IDC_TCHG_RANDOM_RANGE, IDC_TCHG_TENDENCY, IDC_TCHG_DELETE_REDUNDANT};

std::vector<int> EnabledOf(CWnd* page) {
  std::vector<int> on;
  for (int id : kControls)
    if (page->GetDlgItem(id)->IsWindowEnabled()) on.push_back(id);
  return on;
}

void Click(CWnd* page, int id, BOOL check) {
  // The box gets its new state before the press, so the page's handler finds that state when it
  // reads the control.
  page->CheckDlgButton(id, check ? BST_CHECKED : BST_UNCHECKED);
  dlgtest::Press(page, id);
}

void ClickMethod(CWnd* page, int id) {
  // CheckDlgButton sets one button and does not clear the others of its group, so the other five
  // methods are unticked here by hand.
  for (int m : {IDC_TCHG_RANGE, IDC_TCHG_SET, IDC_TCHG_GRADUAL, IDC_TCHG_SCALE_TO, IDC_TCHG_CHANGE_BY, IDC_TCHG_SCALE_BY})
    page->CheckDlgButton(m, m == id ? BST_CHECKED : BST_UNCHECKED);
  dlgtest::Press(page, id);
}

}  // namespace

TEST_F(TempoChangeTest, ThePagesEnablingFollowsTheMethod) {
  // The program's own look (the value boxes with their arrows).
  fmtest::ClearSettingsDir();
  AfxEnsureApplication();
  CTarvelinApp app;
  app.CreateScreenFonts(8, 0, 600);
  // SetUp took the page hook out; without this call the command would open no sheet and the modal
  // hook would never run.
  InstallTempoChangePage();
  CTestDoc doc;
  SetActiveSeqOverride(doc.m_pSeq);
  ClipOf(doc.m_pSeq, 0, {Note(0, 60)});
  SelectRange(doc, {0}, 0, 960);
  const int R = IDC_TCHG_RANDOMIZE, D = IDC_TCHG_DELETE_REDUNDANT;
  // Scaling to a selection is the one method without random variation. It opens on its first
  // choice, so only the value box for the end position is enabled. The random range and tendency
  // are in none of the lists, as their box is still unticked.
  const Enabling methods[] = {
      {IDC_TCHG_RANGE,
       {IDC_TCHG_START, IDC_TCHG_END, IDC_TCHG_LOCK_START, IDC_TCHG_LOCK_END, IDC_TCHG_STEP, IDC_TCHG_DENSITY, R, D}},
      {IDC_TCHG_SET, {IDC_TCHG_SET_VALUE, R, D}},
      {IDC_TCHG_GRADUAL,
       {IDC_TCHG_GRADUAL_FROM, IDC_TCHG_GRADUAL_TO, IDC_TCHG_LOCK_GRADUAL_FROM, IDC_TCHG_LOCK_GRADUAL_TO, IDC_TCHG_CURVE,
        R, D}},
      {IDC_TCHG_SCALE_TO, {IDC_TCHG_ENDS_AT, IDC_TCHG_FITS_TO, IDC_TCHG_ENDS_AT_VALUE, D}},
      {IDC_TCHG_CHANGE_BY, {IDC_TCHG_CHANGE_BY_VALUE, R, D}},
      {IDC_TCHG_SCALE_BY, {IDC_TCHG_SCALE_BY_VALUE, R, D}},
  };
  std::vector<std::string> pictures;
  // This runs inside DoCommand while the sheet is open and plays the user. It has to end by
  // pressing a button, or the command would not return.
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    CWnd* page = s->GetActivePage();
    EXPECT_EQ(methods[0].on, EnabledOf(page)) << "on opening";
    EXPECT_FALSE(page->GetDlgItem(IDC_TCHG_STRETCH)->IsWindowVisible());
    for (const Enabling& m : methods) {
      ClickMethod(page, m.button);
      EXPECT_EQ(m.on, EnabledOf(page)) << m.button;
    }
    // A lock disables its tempo box and keeps its state in the value.
    ClickMethod(page, IDC_TCHG_RANGE);
    Click(page, IDC_TCHG_LOCK_START, TRUE);
    EXPECT_FALSE(page->GetDlgItem(IDC_TCHG_START)->IsWindowEnabled());
    EXPECT_TRUE(page->GetDlgItem(IDC_TCHG_END)->IsWindowEnabled());
    // The lock reaches the shared value as soon as it is clicked, without waiting for OK.
    EXPECT_TRUE(P::Get().m_bLockStart.m_bValue);
    ClickMethod(page, IDC_TCHG_GRADUAL);
    Click(page, IDC_TCHG_LOCK_GRADUAL_TO, TRUE);
    EXPECT_TRUE(page->GetDlgItem(IDC_TCHG_GRADUAL_FROM)->IsWindowEnabled());
    EXPECT_FALSE(page->GetDlgItem(IDC_TCHG_GRADUAL_TO)->IsWindowEnabled());
    // Random variation: its numbers follow its box.
    Click(page, IDC_TCHG_RANDOMIZE, TRUE);
    EXPECT_TRUE(page->GetDlgItem(IDC_TCHG_RANDOM_RANGE)->IsWindowEnabled());
    EXPECT_TRUE(page->GetDlgItem(IDC_TCHG_TENDENCY)->IsWindowEnabled());
    // The scaling's two choices.
    ClickMethod(page, IDC_TCHG_SCALE_TO);
    page->CheckRadioButton(IDC_TCHG_ENDS_AT, IDC_TCHG_FITS_TO, IDC_TCHG_FITS_TO);
    dlgtest::Press(page, IDC_TCHG_FITS_TO);
    EXPECT_FALSE(page->GetDlgItem(IDC_TCHG_ENDS_AT_VALUE)->IsWindowEnabled());
    EXPECT_TRUE(page->GetDlgItem(IDC_TCHG_FITS_TO_VALUE)->IsWindowEnabled());
    // The ticks made above are still set when the pictures are taken, so changing those steps
    // changes the pictures as well.
    for (int id : {IDC_TCHG_RANGE, IDC_TCHG_GRADUAL}) {
      ClickMethod(page, id);
      // The sheet is repainted at once after the method changes, so the grab shows the new state.
      s->Invalidate(TRUE);
      s->UpdateWindow();
      const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
      const std::string name = std::string(FM_TEST_DATA_DIR) +
                               (id == IDC_TCHG_RANGE ? "/tempo-change-range" : "/tempo-change-gradual") +
                               (doubled ? "@2x.png" : ".png");
      pictures.push_back(AfxCompareWithReference(s->AfxGrab(), name, 16, 60));
    }
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)s->GetDlgItem(IDCANCEL)->m_hWnd);
  });
  const std::string before = Bytes(doc.m_pSeq);
  EXPECT_FALSE(doc.DoCommand(new CCmdTempoChange));
  EXPECT_EQ((std::vector<std::string>{"", ""}), pictures);
  EXPECT_EQ(before, Bytes(doc.m_pSeq)) << "Cancel changes nothing";
  EXPECT_EQ(0, doc.m_history.GetCount());
}

TEST_F(TempoChangeTest, ThePageKeepsEveryValueInItsPresetsAndShowsALoadedOne) {
  InstallTempoChangePage();
  CTestDoc doc;
  SetActiveSeqOverride(doc.m_pSeq);
  ClipOf(doc.m_pSeq, 0, {Note(0, 60)});
  SelectRange(doc, {0}, 0, 960);
  // The reference is to the shared set itself, so what the hook changes through it is what the
  // page works on.
  P& p = P::Get();
  p.m_setTempo.m_nValue = 9000;
  p.m_gradualTo.m_nValue = 12345;
  p.m_bRandomize.m_bValue = TRUE;
  p.m_method.m_int.m_nValue = P::SetTempo;
  std::vector<BYTE> preset;
  std::vector<int> shown;
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    auto* page = dynamic_cast<CTempoChangeDlg*>(s->GetActivePage());
    ASSERT_NE(nullptr, page);
    CMemoryStream* saved = new CMemoryStream;
    ASSERT_EQ(S_OK, page->Save(saved, TRUE));
    // The bytes are copied out before Release, which ends the stream's life.
    preset = saved->Bytes();
    saved->Release();
    // Other values, then the preset back: the page shows it and enables the
    // controls of its method.
    p.m_setTempo.m_nValue = 15000;
    p.m_gradualTo.m_nValue = 800;
    p.m_bRandomize.m_bValue = FALSE;
    p.m_method.m_int.m_nValue = P::ChangeBy;
    CMemoryStream* again = new CMemoryStream(preset);
    EXPECT_EQ(S_OK, page->Load(again));
    again->Release();
    // Load fills the values; UpdateData(FALSE) then carries them into the controls, and the
    // enabled list is read after that.
    page->UpdateData(FALSE);
    shown = EnabledOf(page);
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_FALSE(doc.DoCommand(new CCmdTempoChange));
  // The eight of the ramp and the single tempo come first, method last of them.
  std::vector<BYTE> first;
  // The same values are written by hand, in the order of this list, and must form the start of the
  // preset. The order is thus part of the stored format: a property moved or inserted among these
  // eight would change how older presets read.
  for (CProperty* v : std::initializer_list<CProperty*>{&p.m_startTempo, &p.m_endTempo, &p.m_step, &p.m_density,
                                                         &p.m_setTempo, &p.m_bLockStart, &p.m_bLockEnd,
                                                         &p.m_method}) {
    COleVariant var;
    v->GetValue(var);
    WriteVariant(first, var);
  }
  // The values of the other methods follow after these eight, so the preset must be longer.
  ASSERT_GT(preset.size(), first.size());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), preset.begin()));
  EXPECT_EQ(9000, p.m_setTempo.m_nValue);
  EXPECT_EQ(12345, p.m_gradualTo.m_nValue);
  EXPECT_TRUE(p.m_bRandomize.m_bValue);
  EXPECT_EQ(P::SetTempo, p.m_method.GetInt());
  // The preset has the random box ticked, so its range and tendency are enabled here, unlike in
  // the plain list for this method.
  EXPECT_EQ((std::vector<int>{IDC_TCHG_SET_VALUE, IDC_TCHG_RANDOMIZE, IDC_TCHG_RANDOM_RANGE, IDC_TCHG_TENDENCY,
                              IDC_TCHG_DELETE_REDUNDANT}),
            shown);
}

TEST_F(TempoChangeTest, TheSheetRunsEveryMethodFromThePage) {
  InstallTempoChangePage();
  CTestDoc doc;
  SetActiveSeqOverride(doc.m_pSeq);
  ASSERT_TRUE(doc.m_pSeq->SetTimebase(480));
  SetTempos(doc.m_pSeq, {{0, 12000}, {500, 9000}});
  ClipOf(doc.m_pSeq, 0, {Note(0, 60), Note(1500, 62)});
  SelectRange(doc, {0}, 0, 1000);
  // The steps share one document, and each expected list starts from the result of the step
  // before, so they cannot be reordered or run alone.
  struct Step {
    const char* name;
    std::function<void(CWnd*)> fill;
    Tempos after;
  };
  const Step steps[] = {
      // Scaling to the selection's own end, as the page shows it (SMPTE,
      // which rounds to frames), changes nothing.
      {"scale, the end left as shown", [](CWnd* page) { ClickMethod(page, IDC_TCHG_SCALE_TO); },
       {{0, 12000}, {500, 9000}}},
      {"change by -10.00",
       [](CWnd* page) {
         ClickMethod(page, IDC_TCHG_CHANGE_BY);
         // The box takes BPM with decimals, so this text lowers each tempo by 1000 hundredths:
         // 120.00 to 110.00 and 90.00 to 80.00.
         page->SetDlgItemText(IDC_TCHG_CHANGE_BY_VALUE, "-10.00");
       },
       {{0, 11000}, {500, 8000}}},
      {"scale by 100 percent",
       [](CWnd* page) {
         ClickMethod(page, IDC_TCHG_SCALE_BY);
         // This box takes whole percent to add, so 100 doubles the tempos left by the step before:
         // 110.00 to 220.00 and 80.00 to 160.00.
         page->SetDlgItemText(IDC_TCHG_SCALE_BY_VALUE, "100");
       },
       {{0, 22000}, {500, 16000}}},
      {"set tempo to 90.00",
       [](CWnd* page) {
         ClickMethod(page, IDC_TCHG_SET);
         // The range ends at 1000, so the entry at 500 goes and 90.00 is written again at 1001.
         page->SetDlgItemText(IDC_TCHG_SET_VALUE, "90.00");
       },
       {{0, 9000}, {1001, 9000}}},
      {"gradually from 90.00 to 92.00",
       [](CWnd* page) {
         // Two steps of 1.00 over 1000 ticks come 500 apart. The entry at 1001 was left by the
         // step before and stays at 90.00, so the end tempo of 92.00 is not written there.
         ClickMethod(page, IDC_TCHG_GRADUAL);
         page->SetDlgItemText(IDC_TCHG_GRADUAL_FROM, "90.00");
         page->SetDlgItemText(IDC_TCHG_GRADUAL_TO, "92.00");
       },
       {{0, 9000}, {500, 9100}, {1000, 9200}, {1001, 9000}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      step.fill(s->GetActivePage());
      s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)s->GetDlgItem(IDOK)->m_hWnd);
    });
    CMessageBoxAnswer ok(IDOK);
    // The selection is set again before each command, so all five start from the same range
    // whatever the last one left selected.
    SelectRange(doc, {0}, 0, 1000);
    doc.DoCommand(new CCmdTempoChange);
    EXPECT_EQ(step.after, TempoList(doc.m_pSeq));
  }
  EXPECT_EQ(5, doc.m_history.GetCount()) << "scaling that changed nothing is a step too";
}

TEST_F(TempoChangeTest, WithoutItsPageTheCommandShowsNothingAndDoesNothing) {
  CTestDoc doc;
  ClipOf(doc.m_pSeq, 0, {Note(0, 60)});
  SelectRange(doc, {0}, 0, 960);
  // If a sheet did open, the hook would report it and cancel it, so the test fails and does not
  // wait for input.
  CPropertySheet::SetModalHook([](CPropertySheet* s) {
    ADD_FAILURE() << "a sheet opened";
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  const std::string before = Bytes(doc.m_pSeq);
  // SetUp left the page hook empty, and the command must then give up and return FALSE.
  EXPECT_FALSE(doc.DoCommand(new CCmdTempoChange));
  EXPECT_EQ(before, Bytes(doc.m_pSeq));
}
