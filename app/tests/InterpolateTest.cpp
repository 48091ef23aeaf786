// Edit > Interpolate over real songs: values mapped from the search
// filter's ranges onto the replace filter's, its two-step dialog on the
// event filter page (Cancel in the second step goes back to the first),
// its script form on the script's own filters, an older version's preset
// block, and undo giving the song back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CCmdInterpolate.h"
#include "CEvtFiltPropPage.h"
#include "COleVariant.h"
#include "CPropertySheet.h"
#include "EventFilter.h"
#include "EvtFiltRes.h"
#include "Ksl.h"
#include "MacroRecord.h"
#include "RetimeTestSupport.h"
#include "com/Unknwn.h"
#include "com/VariantArchive.h"

using namespace undotest;
using namespace retimetest;

namespace {

// Runs the interpolate command on small clips and compares the note velocities and the song's
// bytes before and after. Filter 1 is the search filter and filter 2 the replace filter; both are
// shared by the whole program, so they are set up anew around every test. The modal hook and the
// macro recorder can refer to a test's locals and are dropped in TearDown even when an assertion
// ends the test early. The dialog test plays the user from the hook, while the script test uses a
// hook that fails if a sheet opens.
class InterpolateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocEventFilters(-1, 1);
    AfxClearMessageBoxLog();
  }
  void TearDown() override {
    CPropertySheet::SetModalHook(nullptr);
    SetMacroRecorder(nullptr);
    AllocEventFilters(-1, 1);
  }
};

// Collects velocities in event order and skips other kinds of events, so a controller in the clip
// doesn't shift the expected list.
std::vector<int> Velocities(CStream* c) {
  std::vector<int> v;
  for (int i = 0; i < c->GetEventCount(); i++)
    if (c->GetEventRef(i)->GetType() == CEvent::Note) v.push_back(c->GetEventRef(i)->GetVelocity());
  return v;
}

std::string Title(CPropertySheet* s) {
  CString t;
  s->GetWindowText(t);
  return t.GetString();
}

}  // namespace

TEST_F(InterpolateTest, ValuesMapFromTheSearchRangesOntoTheReplaceRanges) {
  struct Case {
    const char* name;
    DWORD sLow, sHigh, rLow, rHigh;
    std::vector<int> in, out;  // note velocities
  };
  // The offset into the search range is scaled to the width of the replace range and the fraction
  // dropped: 25 in 20..40 onto 100..110 gives 100 + 5 * 10 / 20 = 102.5, so 102. With 120..100 the
  // width is negative, and 30 gives 120 - 10 = 110. A search range of 30..30 has no width to
  // divide by, so its value stays.
  const Case cases[] = {
      {"the low end and the high end", 20, 40, 100, 120, {20, 40}, {100, 120}},
      {"between them, truncated", 20, 40, 100, 110, {25, 30, 39}, {102, 105, 109}},
      {"a falling replace range", 20, 40, 120, 100, {20, 30, 40}, {120, 110, 100}},
      {"outside the search range nothing changes", 20, 40, 100, 120, {10, 41, 127}, {10, 41, 127}},
      {"a one-value search range leaves the value", 30, 30, 100, 120, {30}, {30}},
      {"a one-value replace range sets the value", 20, 40, 90, 90, {25}, {90}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The filters carry over from one case to the next, so each case starts by setting them up
    // again.
    AllocEventFilters(-1, 1);
    SetEventFilterRange(1, EFR_NOTE_VEL, 0, k.sLow, k.sHigh);
    SetEventFilterRange(2, EFR_NOTE_VEL, 0, k.rLow, k.rHigh);
    CTestDoc doc;
    std::vector<CEvent> events;
    // Notes stand 100 ticks apart from 0 on, so the controller added at 5 sorts in directly after
    // the first note and is event 1 in every case.
    for (size_t i = 0; i < k.in.size(); i++) events.push_back(Note((LONG)i * 100, 60, k.in[i]));
    events.push_back(Ctrl(5, 7, 30));
    CStream* c = ClipOf(doc.m_pSeq, 0, events);
    SelectRange(doc, {0}, 0, 10000);
    // Taken before the command runs; undo has to bring back exactly these bytes.
    const std::string before = Bytes(doc.m_pSeq);
    ASSERT_TRUE(retimetest::Run(doc, new CCmdInterpolate));
    EXPECT_EQ(k.out, Velocities(c));
    // The controller's 30 lies inside the velocity search range, so it would show up here if the
    // range were applied to other kinds of events.
    EXPECT_EQ(30, c->GetEventAt(1).GetCtrlValue()) << "a controller has no velocity";
    EXPECT_EQ(1, doc.m_history.GetCount()) << "an undo step, also when nothing matched";
    ExpectUndoRedo(doc, before);
  }
}

TEST_F(InterpolateTest, TheDialogAsksForTheSearchThenTheReplaceFilter) {
  CTestDoc doc;
  CStream* c = ClipOf(doc.m_pSeq, 0, {Note(0, 60, 10), Note(100, 61, 15), Note(200, 62, 20), Note(300, 63, 30)});
  SelectRange(doc, {0}, 0, 10000);
  std::vector<std::string> lines, titles, shown;
  SetMacroRecorder([&](const char* line) { lines.push_back(line); });
  // Counts the sheets opened so far and picks what the user does in each: 0 fills in the search, 1
  // cancels the replace step, 2 accepts the search unchanged, 3 fills in the replace range, 4
  // cancels.
  int step = 0;
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    titles.push_back(Title(s));
    CPropertyPage* page = s->GetActivePage();
    CString text;
    page->GetDlgItemText(IDC_FILT_NOTE_VEL_MIN, text);
    // Read before the step edits the field, so it records what the sheet opened with; entry 2 is
    // the search step after going back.
    shown.push_back(text.GetString());
    switch (step++) {
      case 0:  // notes only, velocities 10..20
        // Clears the kinds first, then checks notes alone. CheckDlgButton sends no notification,
        // so the click message has to follow for the page to take the change.
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILT_NONE, BN_CLICKED), 0);
        page->CheckDlgButton(IDC_FILT_NOTE, BST_CHECKED);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILT_NOTE, BN_CLICKED), 0);
        page->SetDlgItemText(IDC_FILT_NOTE_VEL_MIN, "10");
        page->SetDlgItemText(IDC_FILT_NOTE_VEL_MAX, "20");
        s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        break;
      case 1:  // the replace step: Cancel goes back
      case 4:
        s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        break;
      case 3:
        page->SetDlgItemText(IDC_FILT_NOTE_VEL_MIN, "100");
        page->SetDlgItemText(IDC_FILT_NOTE_VEL_MAX, "110");
        s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        break;
      default:
        s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        break;
    }
  });
  // Search, Replace (Cancel), Search as it was, Replace.
  ASSERT_TRUE(doc.DoCommand(new CCmdInterpolate));
  EXPECT_EQ((std::vector<std::string>{"Event Filter - Search", "Event Filter - Replace", "Event Filter - Search",
                                      "Event Filter - Replace"}),
            titles);
  EXPECT_EQ("10", shown[2]) << "the search filter as it was left";
  // Search 10..20 onto 100..110 maps 15 to 100 + 5 * 10 / 10 = 105, and the velocity of 30 lies
  // outside the search range and stays.
  EXPECT_EQ((std::vector<int>{100, 105, 110, 30}), Velocities(c));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("(EditInterpolate 1)", lines.back());
  // The ranges chosen in the sheets are recorded as lines of their own, ahead of the command's
  // line, so a replay can find its filters set.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "(SetFilterRange 2 1 1 100 110)"), lines.end())
      << ::testing::PrintToString(lines);
  // The replace filter took the search filter's kinds of values, and kept
  // the others.
  const EventFilter* replace = GetEventFilter(2);
  EXPECT_EQ(1u, replace->kinds[EFK_NOTE]);
  EXPECT_EQ(0u, replace->kinds[EFK_CONTROL]);
  EXPECT_EQ(1u, replace->kinds[EFK_TEXT]);

  // Cancel in the first step: nothing changes, no undo step.
  const std::string before = Bytes(doc.m_pSeq);
  // The hook is still installed; starting the count at 4 makes the first sheet take the Cancel
  // branch.
  step = 4;
  titles.clear();
  EXPECT_FALSE(doc.DoCommand(new CCmdInterpolate));
  EXPECT_EQ((std::vector<std::string>{"Event Filter - Search"}), titles);
  EXPECT_EQ(before, Bytes(doc.m_pSeq));
  // The one step is from the first run; the cancelled run added none.
  EXPECT_EQ(1, doc.m_history.GetCount());
}

TEST_F(InterpolateTest, AScriptRunsOnItsOwnFiltersWithoutADialog) {
  CTestDoc doc;
  CStream* c = ClipOf(doc.m_pSeq, 0, {Note(0, 60, 0), Note(100, 61, 127)});
  SelectRange(doc, {0}, 0, 10000);
  CPropertySheet::SetModalHook([](CPropertySheet* s) {
    ADD_FAILURE() << "a sheet opened";
    // Cancels after reporting the failure, so an unexpected sheet can't keep the test waiting.
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  CMessageBoxAnswer ok(IDOK);
  // Both filters are set before the command in the same program: 0..127 onto 64..127 sends 0 to 64
  // and leaves 127 at 127.
  KslRunProgram(&doc, "(do (SetFilterRange 1 1 1 0 127) (SetFilterRange 2 1 1 64 127) (EditInterpolate 1))");
  EXPECT_TRUE(AfxMessageBoxLog().empty()) << (AfxMessageBoxLog().empty() ? "" : AfxMessageBoxLog()[0].text);
  EXPECT_EQ((std::vector<int>{64, 127}), Velocities(c));
  EXPECT_EQ(1, doc.m_history.GetCount());
}

TEST_F(InterpolateTest, AnOlderPresetBlockBecomesThePagesValues) {
  CCmdInterpolate cmd;
  constexpr int kRecords = CCmdInterpolate::PresetRecords;
  // A record is five 32-bit words, 20 bytes; word 0 is the control id and word 2 the value.
  std::vector<int32_t> block((size_t)kRecords * 5, 0);
  // Every control's record with its value as the page holds it now, but
  // the note velocity's low end at 33.
  CEvtFiltProps* props = GetEvtFiltProps();
  CEvtFiltPropPage page(nullptr, props, 1);
  ASSERT_TRUE(page.SelectFilter());
  page.LoadFilter();
  ASSERT_EQ(kRecords, props->GetCount());
  for (int i = 0; i < kRecords; i++) {
    COleVariant v;
    props->GetAt(i)->GetValue(v);
    // The ids stay 0 here, and only the first record is given a control's id below.
    block[(size_t)i * 5] = 0;
    block[(size_t)i * 5 + 2] = (int32_t)v.lVal;
  }
  // Records find their values by control id, not by place.
  block[0] = IDC_FILT_NOTE_VEL_MIN;
  block[2] = 33;
  CMemoryStream* shortStream = new CMemoryStream;
  // The full block is 68 * 20 = 1360 bytes; one byte less is refused and leaves the stream empty.
  EXPECT_FALSE(cmd.ConvertOldPreset(block.data(), kRecords * 20 - 1, shortStream)) << "1359 bytes";
  EXPECT_TRUE(shortStream->Bytes().empty());
  shortStream->Release();
  CMemoryStream* stream = new CMemoryStream;
  ASSERT_TRUE(cmd.ConvertOldPreset(block.data(), kRecords * 20, stream));
  std::vector<BYTE> want;
  // The expected bytes are built after the conversion, from the values the properties hold by
  // then, in property order.
  for (int i = 0; i < kRecords; i++) {
    COleVariant v;
    props->GetAt(i)->GetValue(v);
    WriteVariant(want, v);
  }
  EXPECT_EQ(want, stream->Bytes());
  stream->Release();
  COleVariant v;
  props->Find(IDC_FILT_NOTE_VEL_MIN)->GetValue(v);
  // Needed beside the byte comparison, which would also pass if the conversion had left the
  // properties as they were and written those out.
  EXPECT_EQ(33, v.lVal) << "the record's value went to its control's value";
  // The page reads the stream back as its own persistence.
  CMemoryStream* again = new CMemoryStream(want);
  EXPECT_EQ(S_OK, page.Load(again));
  again->Release();
}
