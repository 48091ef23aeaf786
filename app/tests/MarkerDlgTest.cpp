// The Marker dialog on a marker copy: name, lock and time come back on OK
// (the time stored in the marker's new base through the song's list),
// Cancel changes nothing, and the time shows as SMPTE exactly while the
// marker is locked, the program's switch coming back afterwards.
#include <gtest/gtest.h>

#include <functional>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "CDialog.h"
#include "CDocCommandHooks.h"
#include "CMarkerDlg.h"
#include "CMarkerList.h"
#include "CProperty.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "DocTestSupport.h"
#include "MarkerDlgRes.h"

namespace {

// The SMPTE switch is global, so SetUp saves it and starts from 0 to give each test the
// measure:beat:tick display, and TearDown puts the old value back.
class MarkerDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    m_doc = doctest::OpenPlainSong();
    ASSERT_NE(m_doc, nullptr);
    m_seq = m_doc->GetSeq();
    m_saved = g_bTimesAsSmpte;
    g_bTimesAsSmpte = 0;
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    g_bTimesAsSmpte = m_saved;
    doctest::CloseSongsUnsaved();
  }
  // The body plays the user: it runs through the modal hook while EditMarker has the dialog open,
  // and its click on IDOK or IDCANCEL decides the result. The hook is cleared straight afterwards
  // because the body may hold references to the caller's locals.
  BOOL Edit(CMarkerEntry& m, std::function<void(CDialog*)> body) {
    CDialog::SetModalHook(body);
    const BOOL ok = CMarkerDlg::EditMarker(m, m_seq);
    CDialog::SetModalHook(nullptr);
    return ok;
  }
  static void Click(CDialog* d, int id) {
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)d->GetDlgItem(id)->m_hWnd);
  }
  static CString Text(CDialog* d, int id) {
    CString s;
    d->GetDlgItem(id)->GetWindowText(s);
    return s;
  }
  CTarvelinDoc* m_doc = nullptr;
  CSeq* m_seq = nullptr;
  int m_saved = 0;
};

TEST_F(MarkerDlgTest, OKReturnsNameLockAndTimeInTheNewBase) {
  CMarkerEntry m;
  m.strName = "Intro";
  // Converts ticks to the marker's own time base through the list without adding the marker to it.
  m_seq->GetMarkers()->SetTime(m, 960);
  const CMarkerEntry original = m;
  CString shownUnlocked, shownLocked;
  int smpteWhileOpen = -1;
  EXPECT_TRUE(Edit(m, [&](CDialog* d) {
    EXPECT_STREQ(Text(d, IDC_MARKER_NAME), "Intro");
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_MARKER_LOCK), 0u);
    shownUnlocked = Text(d, IDC_MARKER_TIME);
    d->GetDlgItem(IDC_MARKER_NAME)->SetWindowText("Verse");
    // CheckDlgButton changes the check state without notifying the dialog, and Click notifies
    // without changing the state. Both are needed, in this order, for the dialog to see the box
    // checked and redo the time text.
    d->CheckDlgButton(IDC_MARKER_LOCK, 1);
    Click(d, IDC_MARKER_LOCK);
    shownLocked = Text(d, IDC_MARKER_TIME);
    smpteWhileOpen = g_bTimesAsSmpte;
    Click(d, IDOK);
  }));
  // A measure is 480 ticks here and counting starts at 1, so 960 ticks is (3 - 1) * 480, the first
  // beat of measure 3.
  EXPECT_STREQ(shownUnlocked, "3:01:000") << "measure:beat:tick while unlocked";
  EXPECT_NE(shownLocked, shownUnlocked) << "SMPTE once locked";
  EXPECT_EQ(smpteWhileOpen, 1);
  EXPECT_EQ(g_bTimesAsSmpte, 0) << "the switch comes back";
  EXPECT_EQ(m.strName, "Verse");
  EXPECT_EQ(m.nTimeBase, (LONG)CMarkerEntry::Frames);
  // Compared in ticks through the list, as nTime itself is now in the Frames base and cannot be
  // compared with the 960 set above.
  EXPECT_EQ(m_seq->GetMarkers()->GetTicks(m), 960) << "the same time, now locked";
  EXPECT_EQ(m_seq->GetMarkers()->GetCount(), 0) << "the list itself is not changed";
  // Cancel leaves the copy as it was.
  CMarkerEntry again = original;
  EXPECT_FALSE(Edit(again, [](CDialog* d) {
    d->GetDlgItem(IDC_MARKER_NAME)->SetWindowText("Gone");
    Click(d, IDCANCEL);
  }));
  EXPECT_EQ(again.strName, "Intro");
  EXPECT_EQ(again.nTime, original.nTime);
  EXPECT_EQ(again.nTimeBase, original.nTimeBase);
}

TEST_F(MarkerDlgTest, TheDocumentsHookReachesTheDialog) {
  InstallMarkerDialog();
  ASSERT_TRUE(CDocCommandHooks::Get().editMarker);
  CMarkerEntry m;
  // The document's hook is called directly here rather than through Edit, so the test sets and
  // clears the modal hook itself.
  CDialog::SetModalHook([](CDialog* d) {
    d->GetDlgItem(IDC_MARKER_NAME)->SetWindowText("Bridge");
    // The beat is typed without its leading zero, and measure 2 gives (2 - 1) * 480 = 480 ticks.
    d->GetDlgItem(IDC_MARKER_TIME)->SetWindowText("2:1:000");
    Click(d, IDOK);
  });
  EXPECT_TRUE(CDocCommandHooks::Get().editMarker(m, m_seq));
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(m.strName, "Bridge");
  EXPECT_EQ(m_seq->GetMarkers()->GetTicks(m), 480);
  EXPECT_EQ(m.nTimeBase, (LONG)CMarkerEntry::Ticks);
}

TEST_F(MarkerDlgTest, InsertMarkerAtNowAsksForTheMarkerAndCancelAddsNothing) {
  InstallMarkerDialog();
  const auto& insert = CDocCommandHooks::Get().insertMarkerAtNow;
  ASSERT_TRUE(insert);
  CMarkerList* list = m_seq->GetMarkers();
  // Neither dialog body below touches the time field, so the 960 found on the inserted marker can
  // only come from this position.
  m_seq->SetNow(960);
  // Stopped: the dialog names it; Cancel adds nothing.
  CDialog::SetModalHook([](CDialog* d) { Click(d, IDCANCEL); });
  insert(m_doc);
  EXPECT_EQ(list->GetCount(), 0);
  // A cancelled insert must not leave an empty step in the undo history either.
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
  CDialog::SetModalHook([](CDialog* d) {
    d->GetDlgItem(IDC_MARKER_NAME)->SetWindowText("Chorus");
    Click(d, IDOK);
  });
  insert(m_doc);
  CDialog::SetModalHook(nullptr);
  // Stops the test here if the count is wrong, because GetAt(0) is dereferenced next.
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetAt(0)->strName, "Chorus");
  EXPECT_EQ(list->GetTicks(*list->GetAt(0)), 960);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(list->GetCount(), 0) << "the marker is one undo step";
}

}  // namespace
