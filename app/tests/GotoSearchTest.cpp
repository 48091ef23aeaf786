// Go > Search and Search Next over a song document: the search filter's
// next event among the current and selected tracks becomes Now; Search Next
// goes past a match at Now; nothing found offers the song's start; the
// Search dialog edits the search filter and records what it did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CDocCommandHooks.h"
#include "EventFilter.h"
#include "CEvtFiltPropPage.h"
#include "CPropertySheet.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinApp.h"
#include "CTarvelinDocTemplate.h"
#include "CTrackView.h"
#include "CTrackViewFrame.h"
#include "CTrkEvtSelection.h"
#include "CPropPlain.h"
#include "EvtFiltRes.h"
#include "GotoSearch.h"
#include "MacroRecord.h"
#include "TestEnv.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

// The song opens in its track view, whose current and selected tracks the
// search takes.
class GotoSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    AfxEnsureApplication();
    m_app.CreateScreenFonts(8, 0, 600);
    SetSongFrameAndView(RUNTIME_CLASS(CTrackViewFrame), RUNTIME_CLASS(CTrackView));
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    m_seq = m_doc->GetSeq();
    AllocEventFilters(-1, 1);
    ForgetLastSearchMatch();
    SetMacroRecorder([this](const char* line) { m_lines.push_back(line); });
    AfxClearMessageBoxLog();
  }
  void TearDown() override {
    SetMacroRecorder(nullptr);
    CPropertySheet::SetModalHook(nullptr);
    AllocEventFilters(-1, 1);
    CMessageBoxAnswer no(IDNO);
    DestroyDocTemplate();
    SetSongFrameAndView(nullptr, nullptr);
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& b : AfxMessageBoxLog()) out.push_back(b.text);
    return out;
  }

  CTarvelinApp m_app;
  CTarvelinDoc* m_doc = nullptr;
  CSeq* m_seq = nullptr;
  std::vector<std::string> m_lines;
};

const char kWrap[] = "No event found matching your search criteria.  Try from the beginning?";
const char kNone[] = "No event matching your search criteria was found.";

}  // namespace

TEST_F(GotoSearchTest, NextGoesPastTheMatchAndTheStartIsOffered) {
  AddClip(m_seq, 0, {100, 400, 900});  // keys 60, 61, 62
  AddClip(m_seq, 1, {250});
  AddClip(m_seq, 2, {300});            // neither current nor selected
  m_doc->SetCurrentTrack(0);
  m_doc->GetSelection()->SelectTrack(1, TRUE);
  const struct {
    BOOL next;
    int answer;  // to the offer of the song's start
    LONG now;    // Now before the search (-1 as it is)
    BOOL found;
    LONG after;
    std::vector<std::string> boxes;
  } steps[] = {
      {FALSE, IDNO, 0, TRUE, 100, {}},
      {FALSE, IDNO, -1, TRUE, 100, {}},  // at Now again
      {TRUE, IDNO, -1, TRUE, 250, {}},
      {TRUE, IDNO, -1, TRUE, 400, {}},
      {TRUE, IDNO, -1, TRUE, 900, {}},
      {TRUE, IDNO, -1, FALSE, 900, {kWrap}},
      // Nothing remembered after a failure: the event at Now is found again.
      {TRUE, IDYES, -1, TRUE, 900, {}},
      {TRUE, IDYES, -1, TRUE, 100, {kWrap}},
      // Now moved since the last match: Next searches from Now itself.
      {TRUE, IDNO, 400, TRUE, 400, {}},
  };
  for (const auto& c : steps) {
    if (c.now >= 0) m_seq->SetNow(c.now);
    AfxClearMessageBoxLog();
    CMessageBoxAnswer answer(c.answer);
    EXPECT_EQ(c.found, GotoSearch(m_doc, c.next)) << c.after;
    EXPECT_EQ(c.after, m_seq->GetNow());
    EXPECT_EQ(c.boxes, Boxes()) << c.after;
  }
  // Notes with key 61 only: none from 401 on; from the start, 400 again.
  SetEventFilterRange(1, EFR_NOTE_KEY, 0, 61, 61);
  m_seq->SetNow(401);
  AfxClearMessageBoxLog();
  {
    CMessageBoxAnswer yes(IDYES);
    EXPECT_TRUE(GotoSearch(m_doc, FALSE));
  }
  EXPECT_EQ(400, m_seq->GetNow());
  // A key no event has: after the offer, the user is told.
  SetEventFilterRange(1, EFR_NOTE_KEY, 0, 100, 100);
  AfxClearMessageBoxLog();
  {
    CMessageBoxAnswer yes(IDYES);
    EXPECT_FALSE(GotoSearch(m_doc, FALSE));
  }
  EXPECT_EQ(400, m_seq->GetNow());
  EXPECT_EQ((std::vector<std::string>{kWrap, kNone}), Boxes());
}

TEST_F(GotoSearchTest, TheDialogSetsTheSearchFilterAndRecordsIt) {
  AddClip(m_seq, 0, {100, 400, 900});  // keys 60, 61, 62
  m_doc->SetCurrentTrack(0);
  m_seq->SetNow(0);
  // Cancel: nothing changes, nothing recorded.
  CPropertySheet::SetModalHook([](CPropertySheet* s) {
    EXPECT_EQ(CString("Event Filter - Search"), [&] {
      CString t;
      s->GetWindowText(t);
      return t;
    }());
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_FALSE(RunGotoSearch(m_doc));
  EXPECT_EQ(0, m_seq->GetNow());
  EXPECT_TRUE(m_lines.empty());
  // None, then Note; keys 61..62 left out: the search finds key 60 only.
  CPropertySheet::SetModalHook([](CPropertySheet* s) {
    CPropertyPage* page = s->GetActivePage();
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILT_NONE, BN_CLICKED), 0);
    EXPECT_EQ((UINT)BST_UNCHECKED, page->IsDlgButtonChecked(IDC_FILT_NOTE));
    EXPECT_FALSE(page->GetDlgItem(IDC_FILT_NOTE_KEY_MIN)->IsWindowEnabled()) << "a left-out kind's ranges are off";
    page->CheckDlgButton(IDC_FILT_NOTE, BST_CHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILT_NOTE, BN_CLICKED), 0);
    EXPECT_TRUE(page->GetDlgItem(IDC_FILT_NOTE_KEY_MIN)->IsWindowEnabled());
    // Keys are typed as the page shows them.
    CString k61, k62;
    CPropPitch(61).ToString(k61, nullptr);
    CPropPitch(62).ToString(k62, nullptr);
    page->SetDlgItemText(IDC_FILT_NOTE_KEY_MIN, k61);
    page->SetDlgItemText(IDC_FILT_NOTE_KEY_MAX, k62);
    page->CheckDlgButton(IDC_FILT_NOTE_KEY_EXC, BST_CHECKED);
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  m_seq->SetNow(50);
  {
    CMessageBoxAnswer yes(IDYES);
    EXPECT_TRUE(RunGotoSearch(m_doc));
  }
  EXPECT_EQ(100, m_seq->GetNow());
  const EventFilter* f = GetEventFilter(1);
  for (int k = 0; k < EVENT_FILTER_KINDS; k++) EXPECT_EQ(k == EFK_NOTE ? 1u : 0u, f->kinds[k]) << k;
  EXPECT_EQ(61u, f->ranges[EFR_NOTE_KEY].low);
  EXPECT_EQ(62u, f->ranges[EFR_NOTE_KEY].high);
  EXPECT_TRUE(f->ranges[EFR_NOTE_KEY].exclude);
  ASSERT_GE(m_lines.size(), 3u);
  EXPECT_EQ("(ResetFilter 1 1)", m_lines.front());
  EXPECT_EQ("(SetFilterRange 1 0 0 61 62)", m_lines[1]);
  EXPECT_EQ("(GotoSearch 1)", m_lines.back());
  // Every kind but notes left out, each on its own line, in the page's order.
  std::vector<std::string> kinds;
  for (const auto& l : m_lines)
    if (l.rfind("(SetFilterKind 1 ", 0) == 0) kinds.push_back(l);
  ASSERT_EQ((size_t)EVENT_FILTER_KINDS - 1, kinds.size());
  EXPECT_EQ("(SetFilterKind 1 KEYAFT 0)", kinds.front());
  EXPECT_EQ("(SetFilterKind 1 HAIRPIN 0)", kinds.back());
  // The page shows the filter as it was left.
  CEvtFiltPropPage page(m_seq, GetEvtFiltProps(), 1);
  ASSERT_TRUE(page.SelectFilter());
  page.LoadFilter();
  auto boolOf = [](int id) { return static_cast<CPropBool*>(GetEvtFiltProps()->Find(id))->m_bValue; };
  EXPECT_TRUE(boolOf(IDC_FILT_NOTE));
  EXPECT_FALSE(boolOf(IDC_FILT_KEYAFT));
  EXPECT_EQ(61, static_cast<CPropPitch*>(GetEvtFiltProps()->Find(IDC_FILT_NOTE_KEY_MIN))->m_nValue);
  EXPECT_EQ(1, static_cast<CPropWord*>(GetEvtFiltProps()->Find(IDC_FILT_CHANNEL_MIN))->m_wValue);
  EXPECT_EQ(16, static_cast<CPropWord*>(GetEvtFiltProps()->Find(IDC_FILT_CHANNEL_MAX))->m_wValue);
}

// The menu's Search Next (the document's hook) records itself and searches
// on from the match.
TEST_F(GotoSearchTest, SearchNextFromTheMenu) {
  AddClip(m_seq, 0, {100, 400});
  m_doc->SetCurrentTrack(0);
  m_seq->SetNow(100);
  InstallGotoSearch();
  ASSERT_TRUE(GotoSearch(m_doc, FALSE));
  m_lines.clear();
  CDocCommandHooks::Get().runGotoSearchNext(m_doc);
  CDocCommandHooks::Get().runGotoSearch = nullptr;
  CDocCommandHooks::Get().runGotoSearchNext = nullptr;
  EXPECT_EQ(400, m_seq->GetNow());
  EXPECT_EQ((std::vector<std::string>{"(GotoSearchNext)"}), m_lines);
}

TEST_F(GotoSearchTest, TheTracksAreTheTrackViewsAndASongWithoutOneFindsNothing) {
  AddClip(m_seq, 0, {100});
  AddClip(m_seq, 1, {50});
  AddClip(m_seq, 2, {70});
  m_doc->SetCurrentTrack(0);
  LONG found = -1;
  ASSERT_TRUE(SearchEvents(m_doc, 0, 1000, &found));
  EXPECT_EQ(100, found) << "the current track alone";
  m_doc->GetSelection()->SelectTrack(2, TRUE);
  ASSERT_TRUE(SearchEvents(m_doc, 0, 1000, &found));
  EXPECT_EQ(70, found) << "and the track selected in the view";
  // A song whose document has no track view.
  {
    CMessageBoxAnswer no(IDNO);
    DestroyDocTemplate();
  }
  m_doc = nullptr;
  m_seq = nullptr;
  SetSongFrameAndView(nullptr, nullptr);
  auto* bare = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(nullptr, bare);
  AddClip(bare->GetSeq(), 0, {100});
  bare->SetCurrentTrack(0);
  bare->GetSelection()->SelectTrack(0, TRUE);
  found = -1;
  EXPECT_FALSE(SearchEvents(bare, 0, 1000, &found));
  EXPECT_EQ(-1, found);
  const LONG now = bare->GetSeq()->GetNow();
  {
    CMessageBoxAnswer yes(IDYES);
    EXPECT_FALSE(GotoSearch(bare, FALSE));
  }
  EXPECT_EQ(now, bare->GetSeq()->GetNow());
}
