// The program's patch browser behind a console strip's patch selector: once
// the program has started, the strip's browser is the Patch Browser for the
// track's instrument, and it gives the row chosen on OK and nothing on
// Cancel.
#include <gtest/gtest.h>

#include <memory>

#include "AppTestSupport.h"
#include "BankPatchRes.h"
#include "BankPatchTestSupport.h"
#include "CDialog.h"
#include "CListCtrl.h"
#include "CMidiTrackStrip.h"
#include "CPatchBrowserDlg.h"
#include "CSeq.h"
#include "CTrack.h"
#include "DialogTestSupport.h"

namespace {

using ConsolePatchBrowserShellTest = apptest::ShellTest;

// Picks the row of that name and bank in the browser, then presses the button.
void PickAndPress(CDialog* d, LPCSTR name, LPCSTR bank, int button) {
  auto* list = static_cast<CListCtrl*>(d->GetDlgItem(IDC_PATCHBROWSER_LIST));
  ASSERT_NE(nullptr, list);
  for (int i = 0; i < list->GetItemCount(); ++i)
    if (list->GetItemText(i, 0) == name && list->GetItemText(i, 1) == bank)
      list->SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  dlgtest::Press(d, button);
}

}  // namespace

TEST_F(ConsolePatchBrowserShellTest, TheStripsBrowserIsThePatchBrowserForTheTracksInstrument) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CMidiTrackStrip::s_browsePatches);
  auto synth = std::make_unique<bankpatchtest::TestSynth>();
  CSeq* song = CSeq::Create();
  ASSERT_NE(nullptr, song);
  CTrack* t = CTrack::Create(song, 1);
  t->SetPort(0);
  t->SetChannel(0);
  t->SetBank(-1);
  t->SetPatch(-1);
  struct Case {
    int button;
    BOOL result;
    int bank, patch;   // what the browser gives (unchanged on Cancel)
  } cases[] = {{IDOK, TRUE, 12, 1}, {IDCANCEL, FALSE, -7, -7}};
  for (const Case& c : cases) {
    bool browser = false;
    CDialog::SetModalHook([&](CDialog* d) {
      browser = dynamic_cast<CPatchBrowserDlg*>(d) != nullptr;
      PickAndPress(d, "Stage Piano", "12 - Synth Twelve", c.button);
    });
    int bank = -7, patch = -7;
    EXPECT_EQ(c.result, CMidiTrackStrip::s_browsePatches(t, nullptr, &bank, &patch)) << c.button;
    EXPECT_TRUE(browser);
    EXPECT_EQ(c.bank, bank) << c.button;
    EXPECT_EQ(c.patch, patch) << c.button;
  }
  CDialog::SetModalHook(nullptr);
  CSeq::Destroy(song);
  synth.reset();
  CMidiTrackStrip::s_browsePatches = nullptr;
}
