// Track > Sort on a song document: the order each key gives, empty numbers
// after every track, the dialog's values, and Undo putting every track back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CDialog.h"
#include "CSortTracks.h"
#include "CSortTracksDlg.h"
#include "DialogTestSupport.h"
#include "SettingsRes.h"
#include "TrackCommandTestSupport.h"

namespace {

// Builds a few named tracks with gaps between them, sorts them and reads the result back as one
// string of names. Named makes the tracks and Names lists them by number, so a moved track or a
// gap shows at once. SortTracks is called with key and order directly, while RunSortTracks takes
// them from the dialog that the hook answers.
class TrackSortTest : public CTrackDocTest {
 protected:
  // The names of tracks 0..n-1 ("-" for an empty number).
  std::string Names(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += std::string(i ? "," : "") + (Track(i) ? Track(i)->m_strName : "-");
    return s;
  }
  void Named(int n, const char* name, int port = 0) {
    CTrack* t = MakeTrack(n);
    t->SetName(name);
    t->SetPort(port);
  }
};

TEST_F(TrackSortTest, EachKeyAndOrderPutsTracksBeforeEmptyNumbers) {
  struct Case {
    int by, order;
    const char* want;
  } cases[] = {
      {CSortTracks::ByName, CSortTracks::Ascending, "Bass,bass,drums,lead,-,-,-"},
      {CSortTracks::ByName, CSortTracks::Descending, "lead,drums,bass,Bass,-,-,-"},
      {CSortTracks::ByPort, CSortTracks::Descending, "drums,lead,bass,Bass,-,-,-"},
      {CSortTracks::ByPort, CSortTracks::Ascending, "Bass,bass,lead,drums,-,-,-"},
  };
  for (const Case& c : cases) {
    // Each case ends with a Redo, so the sorted tracks are still there and must go before the next
    // four are made.
    for (int i = 0; i < 10; i++)
      if (Track(i)) CTrack::Delete(Track(i));
    Named(1, "lead", 5);
    Named(3, "bass", 2);
    Named(4, "drums", 9);
    Named(6, "Bass", 1);
    ASSERT_TRUE(SortTracks(m_doc, c.by, c.order));
    EXPECT_EQ(c.want, Names(7)) << c.by << "/" << c.order;
    // The numbers come back with their gaps, so Undo has to restore empty places as well as
    // tracks.
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
    EXPECT_EQ("-,lead,-,bass,drums,-,Bass", Names(7)) << "Undo gives every track its number back";
    ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
    EXPECT_EQ(c.want, Names(7)) << c.by << "/" << c.order << " redone";
  }
}

TEST_F(TrackSortTest, TheDialogSortsByTheKeyAndOrderChosenAndCancelDoesNothing) {
  Named(0, "b");
  Named(2, "a");
  Track(0)->SetMute(TRUE);
  CDialog::SetModalHook([](CDialog* d) { dlgtest::Press(d, IDCANCEL); });
  EXPECT_FALSE(RunSortTracks(m_doc));
  EXPECT_EQ("b,-,a", Names(3));
  int byName = -1, ascending = -1;
  CDialog::SetModalHook([&](CDialog* d) {
    byName = (int)d->IsDlgButtonChecked(IDC_SORT_NAME);
    ascending = (int)d->IsDlgButtonChecked(IDC_SORT_ASCENDING);
    d->CheckRadioButton(IDC_SORT_NAME, IDC_SORT_CHANNEL, IDC_SORT_MUTED);
    d->CheckRadioButton(IDC_SORT_DESCENDING, IDC_SORT_ASCENDING, IDC_SORT_DESCENDING);
    dlgtest::Press(d, IDOK);
  });
  ASSERT_TRUE(RunSortTracks(m_doc));
  EXPECT_EQ(1, byName) << "name is the first key";
  EXPECT_EQ(1, ascending) << "ascending is the first order";
  // Muted ranks as 1 and unmuted as 0, so descending puts "b" ahead of "a". The gap at number 1
  // moves behind both.
  EXPECT_EQ("b,a,-", Names(3)) << "muted first, descending";
}

}  // namespace
