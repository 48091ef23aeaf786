// Go > Search and Search Next over a song document: the search filter's
// next event among the current and selected tracks becomes Now; Search Next
// goes past a match at Now; nothing found offers the song's start; the
// Search dialog edits the search filter and records what it did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CDocCommandHooks.h"
#include "CEventFilter.h"
#include "CEvtFiltPropPage.h"
#include "CPropertySheet.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrkEvtSelection.h"
#include "EvtFiltRes.h"
#include "GotoSearch.h"
#include "MacroRecord.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

class GotoSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSongFrameAndView(nullptr, nullptr);
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    m_seq = m_doc->GetSeq();
    ResetEventFilter(1, TRUE);
    ForgetLastSearchMatch();
    SetMacroRecorder([this](const char* line) { m_lines.push_back(line); });
    AfxClearMessageBoxLog();
  }
  void TearDown() override {
    SetMacroRecorder(nullptr);
    CPropertySheet::SetModalHook(nullptr);
    ResetEventFilter(1, TRUE);
    CMessageBoxAnswer no(IDNO);
    DestroyDocTemplate();
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& b : AfxMessageBoxLog()) out.push_back(b.text);
    return out;
  }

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
  SetEventFilterRange(1, CEventFilter::FieldValue1, 61, 61);
  m_seq->SetNow(401);
  AfxClearMessageBoxLog();
  {
    CMessageBoxAnswer yes(IDYES);
    EXPECT_TRUE(GotoSearch(m_doc, FALSE));
  }
  EXPECT_EQ(400, m_seq->GetNow());
  // A key no event has: after the offer, the user is told.
  SetEventFilterRange(1, CEventFilter::FieldValue1, 100, 100);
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
    page->CheckDlgButton(IDC_FILT_NOTE, BST_CHECKED);
    page->SetDlgItemText(IDC_FILT_VALUE1_MIN, "61");
    page->SetDlgItemText(IDC_FILT_VALUE1_MAX, "62");
    page->CheckDlgButton(IDC_FILT_VALUE1_EXC, BST_CHECKED);
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  m_seq->SetNow(50);
  {
    CMessageBoxAnswer yes(IDYES);
    EXPECT_TRUE(RunGotoSearch(m_doc));
  }
  EXPECT_EQ(100, m_seq->GetNow());
  const CEventFilter* f = GetEventFilter(1);
  EXPECT_EQ(CEventFilter::TypeBit(CEvent::Note), f->dwKinds & 0x1FFFF);
  EXPECT_EQ(61, f->lo[CEventFilter::FieldValue1]);
  EXPECT_EQ(62, f->hi[CEventFilter::FieldValue1]);
  EXPECT_TRUE(f->bOutside[CEventFilter::FieldValue1]);
  ASSERT_GE(m_lines.size(), 3u);
  EXPECT_EQ("(ResetFilter 1 1)", m_lines.front());
  EXPECT_EQ("(SetFilterRange 1 2 0 61 62)", m_lines[m_lines.size() - 2]);
  EXPECT_EQ("(GotoSearch 1)", m_lines.back());
  // Every kind but notes left out, each on its own line, in the page's order.
  std::vector<std::string> kinds;
  for (const auto& l : m_lines)
    if (l.rfind("(SetFilterKind 1 ", 0) == 0) kinds.push_back(l);
  ASSERT_EQ((size_t)CEvtFiltPropPage::kKindCount - 1, kinds.size());
  EXPECT_EQ("(SetFilterKind 1 KEYAFT 0)", kinds.front());
  // The page shows the filter as it was left.
  CEvtFiltPropPage page(1);
  EXPECT_TRUE(page.m_kinds[0].m_bValue);
  EXPECT_FALSE(page.m_kinds[1].m_bValue);
  EXPECT_EQ(61, page.m_value1Min.m_nValue);
  EXPECT_EQ(1, page.m_channelMin.m_nValue);
  EXPECT_EQ(16, page.m_channelMax.m_nValue);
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
