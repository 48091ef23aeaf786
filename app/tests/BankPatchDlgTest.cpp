// The Bank/Patch Change dialog, Insert > Bank/Patch Change and the Patch
// Browser on a real song and a real instrument: the bank field reads typed
// numbers and refills the patch names, the instrument's own bank-select
// method carries the mark, a row picked in the browser becomes the bank and
// patch, the browser filters, sorts, keeps its recent texts and gives an
// auditioned track its sound back on Cancel, and the command changes the
// track or inserts an event as one undo step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "BankPatchCommands.h"
#include "BankPatchRes.h"
#include "BankPatchTestSupport.h"
#include "CBankPatchDlg.h"
#include "CDialog.h"
#include "CDocCommandHooks.h"
#include "CEvent.h"
#include "CInstrument.h"
#include "CListCtrl.h"
#include "CPatchBrowserDlg.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackPropsDlg.h"
#include "TrackDlgRes.h"
#include "DialogTestSupport.h"
#include "DocTestSupport.h"
#include "EngineTestSupport.h"
#include "SeqEngineOpen.h"
#include "TestEnv.h"
#include "UndoTestSupport.h"

namespace {

CComboBox* Combo(CDialog* d, int id) { return (CComboBox*)d->GetDlgItem(id); }
CListCtrl* List(CDialog* d) { return (CListCtrl*)d->GetDlgItem(IDC_PATCHBROWSER_LIST); }
CString Text(CDialog* d, int id) {
  CString s;
  d->GetDlgItem(id)->GetWindowText(s);
  return s;
}
// Builds the WM_COMMAND a control sends its parent: id in the low word, notification code in the
// high word, the control's handle in lParam. Setting a combo box's text from code sends no
// CBN_EDITCHANGE, so the helpers below must send it themselves.
void Notify(CDialog* d, int id, int code) {
  d->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)d->GetDlgItem(id)->m_hWnd);
}
// The text goes in before the notification, since the dialog reads the field when it is told of
// the edit.
void TypeBank(CDialog* d, LPCSTR text) {
  d->GetDlgItem(IDC_BANKPATCH_BANK)->SetWindowText(text);
  Notify(d, IDC_BANKPATCH_BANK, CBN_EDITCHANGE);
}
void Search(CDialog* d, LPCSTR text) {
  d->GetDlgItem(IDC_PATCHBROWSER_SEARCH)->SetWindowText(text);
  Notify(d, IDC_PATCHBROWSER_SEARCH, CBN_EDITCHANGE);
}
// The rows of the browser: name, bank column, patch column.
std::vector<std::vector<std::string>> Rows(CDialog* d) {
  // Rows are taken in display order, so comparing the result checks filtering and sorting
  // together.
  std::vector<std::vector<std::string>> rows;
  CListCtrl* l = List(d);
  for (int i = 0; i < l->GetItemCount(); ++i)
    rows.push_back({l->GetItemText(i, 0).GetString(), l->GetItemText(i, 1).GetString(),
                    l->GetItemText(i, 2).GetString()});
  return rows;
}
// Matches on both columns, because a name alone need not identify a row. Returns -1 when the row
// is not in the list, which the audition test uses to skip combinations that do not exist.
int FindRow(CDialog* d, LPCSTR name, LPCSTR bank) {
  CListCtrl* l = List(d);
  for (int i = 0; i < l->GetItemCount(); ++i)
    if (l->GetItemText(i, 0) == name && l->GetItemText(i, 1) == bank) return i;
  return -1;
}
void PickRow(CDialog* d, int row) { List(d)->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }
// Sends what a list view reports for a click on its header: no row, hence iItem -1, and the column
// in iSubItem. SendMessage returns after the dialog has handled it, so the rows can be read
// straight away.
void ClickColumn(CDialog* d, int col) {
  NMLISTVIEW nm{};
  nm.hdr.hwndFrom = List(d)->m_hWnd;
  nm.hdr.idFrom = IDC_PATCHBROWSER_LIST;
  nm.hdr.code = LVN_COLUMNCLICK;
  nm.iItem = -1;
  nm.iSubItem = col;
  d->SendMessage(WM_NOTIFY, IDC_PATCHBROWSER_LIST, (LPARAM)&nm);
}

// Each test gets a freshly opened engine, a cleared settings directory, one output port and a
// plain song. Tests drive a dialog through a modal hook, which runs while DoModal is still active,
// and check the outcome once it returns.
class BankPatchDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An engine left open by an earlier test is closed before the settings and ports change, so
    // that SeqOpen below starts with the new ones.
    SeqClose();
    fmtest::ClearSettingsDir();
    enginetest::SetOutPorts({"Fretmora Capture"});
    const int r = SeqOpen("Sonadrive", 16, FALSE);
    ASSERT_TRUE(r == 0 || r == 2) << r;
    AfxEnsureApplication();
    m_doc = doctest::OpenPlainSong();
    ASSERT_NE(m_doc, nullptr);
    m_seq = m_doc->GetSeq();
    ASSERT_NE(SeqGetInstrument(0, 0), nullptr) << "the engine's instruments exist";
    // Created once the engine is open and its instruments are known to exist. TearDown releases it
    // before closing the songs and the engine, so the order there must stay the reverse of this
    // one.
    m_synth = std::make_unique<bankpatchtest::TestSynth>();
  }
  void TearDown() override {
    // The hooks capture local variables of the test by reference, and those are gone by now.
    CDialog::SetModalHook(nullptr);
    m_synth.reset();
    doctest::CloseSongsUnsaved();
    SeqClose();
  }
  // A track on port 1, channel 1, the current one.
  CTrack* MakeTrack(int nTrack, int nChannel = 0) {
    // Port and channel count from 0 here while the dialogs show them from 1; channel -1 stands for
    // any channel. Bank and patch start at -1, none, which is the state the undo and Cancel checks
    // expect to find again.
    EXPECT_TRUE(EnsureTrackExists(m_seq, nTrack, FALSE, FALSE, nullptr));
    CTrack* t = m_seq->GetTrack(nTrack);
    t->SetPort(0);
    t->SetChannel(nChannel);
    t->SetBank(-1);
    t->SetPatch(-1);
    m_doc->SetCurrentTrack(nTrack);
    return t;
  }
  CTarvelinDoc* m_doc = nullptr;
  CSeq* m_seq = nullptr;
  std::unique_ptr<bankpatchtest::TestSynth> m_synth;
};

// One run of the dialog: preset is put in before it opens, with -1 for no bank, and typed is
// entered afterwards. shown is read before the typing, so in the "77" row it is still the text of
// the preset bank 0.
struct BankCase {
  const char* what;
  int preset;
  const char* typed;  // null: nothing typed
  const char* shown;  // the bank field when the dialog opened
  int bank;           // what OK returns
  int listBank;       // the bank whose names the patch list shows
};

// Typing "99999" ends at 16383, the highest number a 14-bit bank select can carry (128 * 128 - 1),
// and "---" ends at -1. The patch names are compared with those the instrument gives for listBank,
// so a field that changed without refilling the list would fail.
TEST_F(BankPatchDlgTest, TheBankFieldReadsNumbersAndThePatchesFollowIt) {
  const BankCase cases[] = {
      {"a bank without a list of its own", 5, nullptr, "5", 5, 5},
      {"a bank of the instrument", 0, nullptr, "0-Synth Main", 0, 0},
      {"a typed bank refills the patches", -1, "12", "---", 12, 12},
      {"a typed bank without a list", 0, "77", "0-Synth Main", 77, 77},
      {"no bank", 12, "---", "12-Synth Twelve", -1, -1},
      {"a number beyond the range", -1, "99999", "---", 16383, 16383},
  };
  for (const BankCase& c : cases) {
    CBankPatchDlg dlg(nullptr, CBankPatchDlg::kFocusBank);
    dlg.m_nPort = 0;
    dlg.m_nChannel = 0;
    dlg.m_bank.SetBank(c.preset);
    dlg.m_patch.SetPatch(1);
    dlg.m_method.SetMethod(0);
    CString shown, patch1;
    int patches = 0, banks = 0;
    CDialog::SetModalHook([&](CDialog* d) {
      shown = Text(d, IDC_BANKPATCH_BANK);
      banks = Combo(d, IDC_BANKPATCH_BANK)->GetCount();
      if (c.typed) TypeBank(d, c.typed);
      patches = Combo(d, IDC_BANKPATCH_PATCH)->GetCount();
      // This list has no "none" line, so the index is the patch number: 128 entries, and index 1
      // is patch 1.
      Combo(d, IDC_BANKPATCH_PATCH)->GetLBText(1, patch1);
      dlgtest::Press(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK) << c.what;
    EXPECT_STREQ(shown, c.shown) << c.what;
    EXPECT_EQ(banks, 4) << "---, 0, 1 and 12; any bank is no bank to choose";
    EXPECT_EQ(dlg.GetBank(), c.bank) << c.what;
    EXPECT_EQ(patches, 128) << c.what;
    EXPECT_STREQ(patch1, m_synth->inst.GetPatchNames(c.listBank)->GetName(1)) << c.what;
    EXPECT_EQ(dlg.GetPatch(), 1) << c.what;
    EXPECT_EQ(dlg.GetMethod(), 0) << c.what;
  }
}

// The star belongs to the method that the instrument on the dialog's port and channel uses. The
// second half moves to channel 2 and works out the expected mark from that instrument instead of
// fixing it in the test.
TEST_F(BankPatchDlgTest, TheInstrumentsOwnMethodAloneIsMarked) {
  CBankPatchDlg dlg;
  std::vector<std::string> texts;
  CString port, channel;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* method = (CBankSelMethodCombo*)Combo(d, IDC_BANKPATCH_METHOD);
    for (int i = 0; i < method->GetCount(); ++i) texts.push_back(method->GetEntryText(i).GetString());
    port = Text(d, IDC_BANKPATCH_PORT);
    channel = Text(d, IDC_BANKPATCH_CHANNEL);
    dlgtest::Press(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(texts, (std::vector<std::string>{"Normal", "Controller 0", "Controller 32*", "Patch 100.."}));
  EXPECT_STREQ(port, "1");
  EXPECT_STREQ(channel, "1");
  // Another instrument, another mark: none for the default on channel 2.
  CBankPatchDlg other;
  other.m_nChannel = 1;
  texts.clear();
  CDialog::SetModalHook([&](CDialog* d) {
    auto* method = (CBankSelMethodCombo*)Combo(d, IDC_BANKPATCH_METHOD);
    for (int i = 0; i < method->GetCount(); ++i) texts.push_back(method->GetEntryText(i).GetString());
    dlgtest::Press(d, IDCANCEL);
  });
  other.DoModal();
  const int own = (int)SeqGetInstrument(0, 1)->GetBankSelMethod();
  // Must stop the test on a wrong count, because the loop below indexes four entries.
  ASSERT_EQ(texts.size(), 4u);
  // Checks both directions: the entry at own must end in a star and the others must not. If own
  // lies outside 0 to 3, no entry may have one.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(texts[(size_t)i].back() == '*', i == own) << texts[(size_t)i];
}

// The same bank is written in two ways, "0 - Synth Main" in the browser's column and "0-Synth
// Main" in the dialog's field, so a case needs both texts.
struct PickCase {
  const char* name;
  const char* bankColumn;
  const char* bankShown;
  int bank, patch;
};

TEST_F(BankPatchDlgTest, ARowPickedInTheBrowserBecomesTheBankAndPatch) {
  const PickCase cases[] = {
      {"Harpsichord", "0 - Synth Main", "0-Synth Main", 0, 6},
      {"Stage Piano", "12 - Synth Twelve", "12-Synth Twelve", 12, 1},
      {"Any Pad", "-none-", "---", -1, 3},
  };
  for (const PickCase& c : cases) {
    CBankPatchDlg dlg;
    // Bank 5 is the result of none of the cases, so a bank that the browser failed to replace
    // would show.
    dlg.m_bank.SetBank(5);
    CString bankShown;
    // FindRow and GetCurSel can both return -1, so -2 marks a value that was never read. The two
    // flags below likewise start opposite to what is expected, so a hook that never ran cannot
    // pass.
    int patchShown = -2, row = -2;
    BOOL okBefore = TRUE, okAfter = FALSE;
    // One hook serves two nested dialogs. Pressing Browse opens the browser, which enters this
    // hook again; the help id tells them apart, and the return keeps the browser from going on to
    // press Browse itself. The outer press comes back once the browser has closed, so the lines
    // after it read the picked bank and patch.
    CDialog::SetModalHook([&](CDialog* d) {
      if (d->m_nIDHelp == IDD_PATCHBROWSER) {
        okBefore = d->GetDlgItem(IDOK)->IsWindowEnabled();
        row = FindRow(d, c.name, c.bankColumn);
        if (row >= 0) PickRow(d, row);
        okAfter = d->GetDlgItem(IDOK)->IsWindowEnabled();
        dlgtest::Press(d, IDOK);
        return;
      }
      dlgtest::Press(d, IDC_BANKPATCH_BROWSE);
      bankShown = Text(d, IDC_BANKPATCH_BANK);
      patchShown = Combo(d, IDC_BANKPATCH_PATCH)->GetCurSel();
      dlgtest::Press(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK) << c.name;
    ASSERT_GE(row, 0) << c.name;
    EXPECT_FALSE(okBefore) << "nothing chosen yet";
    EXPECT_TRUE(okAfter) << c.name;
    EXPECT_STREQ(bankShown, c.bankShown) << c.name;
    EXPECT_EQ(patchShown, c.patch) << c.name;
    EXPECT_EQ(dlg.GetBank(), c.bank) << c.name;
    EXPECT_EQ(dlg.GetPatch(), c.patch) << c.name;
  }
}

TEST_F(BankPatchDlgTest, TheBrowserFiltersByTextAndListsASharedListOnce) {
  CPatchBrowserDlg dlg(&m_synth->inst, nullptr);
  std::vector<std::vector<std::string>> all, piano, none;
  CDialog::SetModalHook([&](CDialog* d) {
    all = Rows(d);
    Search(d, "piano");
    piano = Rows(d);
    Search(d, "no such sound");
    none = Rows(d);
    dlgtest::Press(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Sorted by name; banks 0 and 1 share a list, listed once with bank 0.
  EXPECT_EQ(all, (std::vector<std::vector<std::string>>{{"Acoustic Grand Piano", "0 - Synth Main", "0"},
                                                        {"Any Pad", "-none-", "3"},
                                                        {"ELECTRIC PIANO 1", "0 - Synth Main", "4"},
                                                        {"Harpsichord", "0 - Synth Main", "6"},
                                                        {"Stage Piano", "12 - Synth Twelve", "1"},
                                                        {"Twelve Strings", "12 - Synth Twelve", "0"}}));
  // The search ignores case: "piano" also finds "ELECTRIC PIANO 1". It matches inside the name, as
  // in "Stage Piano", and the rows left keep their sorting.
  EXPECT_EQ(piano, (std::vector<std::vector<std::string>>{{"Acoustic Grand Piano", "0 - Synth Main", "0"},
                                                          {"ELECTRIC PIANO 1", "0 - Synth Main", "4"},
                                                          {"Stage Piano", "12 - Synth Twelve", "1"}}));
  EXPECT_TRUE(none.empty());
}

TEST_F(BankPatchDlgTest, AnInstrumentWithoutListsShowsTheDefaultNamesOnlyWhenTheyAreNamed) {
  CInstrument bare("Bare");
  CPatchBrowserDlg dlg(&bare, nullptr);
  // Begins at 99 because 0 is a possible right answer; an unset value would otherwise look like an
  // empty list.
  size_t generated = 99, named = 0;
  std::string bank;
  CDialog::SetModalHook([&](CDialog* d) {
    generated = Rows(d).size();
    dlgtest::Press(d, IDCANCEL);
  });
  dlg.DoModal();
  // The expected count follows the engine's default list: all its entries if it reports names,
  // otherwise no rows at all.
  EXPECT_EQ(generated, SeqGetDefaultPatchNames()->HasNames() ? (size_t)SeqGetDefaultPatchNames()->GetSize() : 0u);
  // A list read from a file as the default: its names, without a bank.
  CNameList* before = SeqGetDefaultPatchNames();
  // The list has room for 128 patches but just two are given names, and the browser is expected to
  // show those two rows and leave the unnamed ones out.
  CRealNameList gm(128, "GM Names", nullptr);
  gm.SetName(0, "Piano One");
  gm.SetName(9, "Glock");
  SeqSetDefaultPatchNames(&gm);
  CPatchBrowserDlg again(&bare, nullptr);
  CDialog::SetModalHook([&](CDialog* d) {
    const auto rows = Rows(d);
    named = rows.size();
    if (!rows.empty()) bank = rows[0][1];
    dlgtest::Press(d, IDCANCEL);
  });
  again.DoModal();
  // The engine was handed the address of gm, a local variable, so the former list must be back
  // before this test returns.
  SeqSetDefaultPatchNames(before);
  EXPECT_EQ(named, 2u);
  EXPECT_EQ(bank, "-none-");
}

TEST_F(BankPatchDlgTest, AColumnClickSortsAndASecondClickReverses) {
  CPatchBrowserDlg dlg(&m_synth->inst, nullptr);
  std::vector<std::string> byPatch, byPatchDown, byBank, byName;
  auto column = [](CDialog* d, int col) {
    std::vector<std::string> out;
    // Collects one column, so the order of rows that are equal in it does not matter, such as the
    // two with patch 0.
    for (const auto& r : Rows(d)) out.push_back(r[(size_t)col]);
    return out;
  };
  CDialog::SetModalHook([&](CDialog* d) {
    ClickColumn(d, CPatchBrowserDlg::kColPatch);
    byPatch = column(d, 2);
    ClickColumn(d, CPatchBrowserDlg::kColPatch);
    byPatchDown = column(d, 2);
    // The last sort was descending by patch. A click on a different column is expected to begin
    // ascending again, which is why the rows without a bank, numbered -1, come first.
    ClickColumn(d, CPatchBrowserDlg::kColBank);
    byBank = column(d, 1);
    ClickColumn(d, CPatchBrowserDlg::kColName);
    byName = column(d, 0);
    dlgtest::Press(d, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_EQ(byPatch, (std::vector<std::string>{"0", "0", "1", "3", "4", "6"}));
  EXPECT_EQ(byPatchDown, (std::vector<std::string>{"6", "4", "3", "1", "0", "0"}));
  // By the bank as a signed number: no bank first.
  EXPECT_EQ(byBank.front(), "-none-");
  EXPECT_EQ(byBank.back(), "12 - Synth Twelve");
  EXPECT_EQ(byName, (std::vector<std::string>{"Acoustic Grand Piano", "Any Pad", "ELECTRIC PIANO 1", "Harpsichord",
                                              "Stage Piano", "Twelve Strings"}));
}

// The recent search texts as the registry holds them, MRU000 first.
std::vector<std::string> Recent(int upTo = 12) {
  std::vector<std::string> out;
  CRegKey key("Patch Browser", FALSE, REGHIVE_CURRENT_USER);
  // Reads twelve values by default, two more than the browser keeps, so an entry stored beyond the
  // tenth would be seen.
  for (int i = 0; i < upTo; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "MRU%03d", i);
    std::string text;
    // The fallback text tells a value that does not exist from one stored as an empty string.
    key.GetStringCS(name, "<absent>", text);
    out.push_back(text);
  }
  return out;
}

TEST_F(BankPatchDlgTest, TheBrowserKeepsTenRecentSearchTextsNewestFirst) {
  int offered = -1;
  auto confirm = [&](LPCSTR text) {
    CPatchBrowserDlg dlg(&m_synth->inst, nullptr);
    CDialog::SetModalHook([&](CDialog* d) {
      // Counted before anything is typed or confirmed, so it gives the texts kept by the earlier
      // runs and not the one about to be added.
      offered = Combo(d, IDC_PATCHBROWSER_SEARCH)->GetCount();
      Search(d, text);
      dlgtest::Press(d, IDOK);
    });
    dlg.DoModal();
  };
  confirm("piano");
  confirm("piano");
  auto r = Recent();
  EXPECT_EQ(r[0], "piano");
  EXPECT_EQ(r[1], "<absent>") << "the same text twice is kept once";
  confirm("  Organ ");
  confirm("PIANO");
  // Four confirmations leave three texts, since the second "piano" added nothing. The last dialog
  // opened when "piano" and "Organ" were stored, hence two offered.
  r = Recent();
  EXPECT_EQ(r[0], "PIANO") << "texts differing in case are different texts";
  EXPECT_EQ(r[1], "Organ") << "trimmed";
  EXPECT_EQ(r[2], "piano");
  EXPECT_EQ(offered, 2) << "the recent texts are offered again";
  // Cancel and an empty text change nothing.
  confirm("");
  EXPECT_EQ(Recent(), r);
  // Eight more texts on top of three make eleven, one too many. "text 7" to "text 0" take places 0
  // to 7, "PIANO" place 8 and "Organ" place 9, while the first "piano" drops out. The last dialog
  // opened after seven of them, with 3 + 7 = 10 texts to offer.
  for (int i = 0; i < 8; ++i) confirm(("text " + std::to_string(i)).c_str());
  r = Recent();
  EXPECT_EQ(r[0], "text 7");
  EXPECT_EQ(r[9], "Organ") << "the eleventh text pushed the oldest out";
  EXPECT_EQ(r[10], "<absent>");
  EXPECT_EQ(offered, 10);
}

// The track starts at bank 1 and patch 4, a pair that no picked row has, so the values after
// Cancel can come only from a restore.
TEST_F(BankPatchDlgTest, CancelGivesAnAuditionedTrackItsBankAndPatchBack) {
  CTrack* t = MakeTrack(0);
  t->SetBank(1);
  t->SetPatch(4);
  std::vector<std::pair<int, int>> heard;
  CPatchBrowserDlg dlg(&m_synth->inst, t);
  CDialog::SetModalHook([&](CDialog* d) {
    for (const char* name : {"Harpsichord", "Stage Piano", "Any Pad"}) {
      for (const char* bank : {"0 - Synth Main", "12 - Synth Twelve", "-none-"}) {
        // Tries nine pairs of name and bank, of which three are rows of the list; the others are
        // passed over. The pairs in heard therefore follow the order of the names.
        const int row = FindRow(d, name, bank);
        if (row < 0) continue;
        PickRow(d, row);
        // Read from the track while the browser is still open, before OK or Cancel could have set
        // it.
        heard.emplace_back(t->m_nBank, t->m_nPatch);
      }
    }
    dlgtest::Press(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{0, 6}, {12, 1}, {-1, 3}})) << "each row is applied at once";
  EXPECT_EQ(t->m_nBank, 1);
  EXPECT_EQ(t->m_nPatch, 4);
  // OK keeps the last row chosen.
  CDialog::SetModalHook([&](CDialog* d) {
    PickRow(d, FindRow(d, "Twelve Strings", "12 - Synth Twelve"));
    dlgtest::Press(d, IDOK);
  });
  // The browser is now started from the track alone. It returns TRUE on OK, and the track stays at
  // bank 12, patch 0.
  EXPECT_TRUE(RunPatchBrowserForTrack(t));
  EXPECT_EQ(t->m_nBank, 12);
  EXPECT_EQ(t->m_nPatch, 0);
  EXPECT_FALSE(RunPatchBrowserForTrack(nullptr));
}

TEST_F(BankPatchDlgTest, EditPatchEventChangesTheEventOnlyOnOk) {
  MakeTrack(2, -1);
  CEvent e{};
  // The low bits of the status byte hold the channel: 5 here, which the dialog shows as 6. Bytes 4
  // and 5 set below are what GetPatch and the method box give back, 9 and 1.
  e.Init(CEvent::Patch | 5, 0);
  e.SetByte(4, 9);
  e.SetByte(5, 1);
  e.SetBank(0);
  CString channel, bank;
  int patch = -1, method = -1;
  CDialog::SetModalHook([&](CDialog* d) {
    channel = Text(d, IDC_BANKPATCH_CHANNEL);
    bank = Text(d, IDC_BANKPATCH_BANK);
    patch = Combo(d, IDC_BANKPATCH_PATCH)->GetCurSel();
    method = Combo(d, IDC_BANKPATCH_METHOD)->GetCurSel();
    TypeBank(d, "300");
    Combo(d, IDC_BANKPATCH_PATCH)->SetCurSel(20);
    Combo(d, IDC_BANKPATCH_METHOD)->SetCurSel(3);
    dlgtest::Press(d, IDCANCEL);
  });
  // The fields were changed before Cancel, so the unchanged event afterwards shows that the edits
  // were dropped and not merely never made.
  EXPECT_FALSE(EditPatchEvent(m_seq, 2, e, nullptr));
  EXPECT_STREQ(channel, "6") << "a track on any channel shows the event's";
  EXPECT_STREQ(bank, "0");
  EXPECT_EQ(patch, 9);
  EXPECT_EQ(method, 1);
  EXPECT_EQ(e.GetPatch(), 9) << "Cancel leaves the event";
  EXPECT_EQ(e.GetBank(), 0);
  // Makes the same three edits as before and ends with OK, so the button is the one difference
  // between the two runs.
  CDialog::SetModalHook([&](CDialog* d) {
    TypeBank(d, "300");
    Combo(d, IDC_BANKPATCH_PATCH)->SetCurSel(20);
    Combo(d, IDC_BANKPATCH_METHOD)->SetCurSel(3);
    dlgtest::Press(d, IDOK);
  });
  EXPECT_TRUE(EditPatchEvent(m_seq, 2, e, nullptr));
  EXPECT_EQ(e.GetPatch(), 20);
  EXPECT_EQ(e.GetBank(), 300);
  EXPECT_EQ(e.GetBankSelMethod(), 3);
  // Writing the new patch, bank and method must leave the event's kind and its channel 5 alone.
  EXPECT_EQ(e.GetType(), (int)CEvent::Patch);
  EXPECT_EQ(e.GetChannel(), 5);
  EXPECT_FALSE(EditPatchEvent(m_seq, 40, e, nullptr)) << "no such track";
}

TEST_F(BankPatchDlgTest, AtTheStartTheTrackChangesAsOneUndoStepAndNoEventIsAdded) {
  MakeTrack(0);
  m_seq->SetNow(0);
  // The hooks are shared by the whole program, so a copy is kept and put back right after the
  // command has run, before any check can end the test.
  const CDocCommandHooks saved = CDocCommandHooks::Get();
  InstallBankPatchCommands();
  ASSERT_TRUE(CDocCommandHooks::Get().insertBankPatchChange);
  CString channel;
  CDialog::SetModalHook([&](CDialog* d) {
    channel = Text(d, IDC_BANKPATCH_CHANNEL);
    TypeBank(d, "12");
    // SetCurSel sends no selection notification, so the dialog has to read the patch from the box
    // when OK is pressed.
    Combo(d, IDC_BANKPATCH_PATCH)->SetCurSel(1);
    dlgtest::Press(d, IDOK);
  });
  CDocCommandHooks::Get().insertBankPatchChange(m_doc);
  CDocCommandHooks::Get() = saved;
  CTrack* t = m_seq->GetTrack(0);
  EXPECT_STREQ(channel, "1");
  EXPECT_EQ(t->m_nBank, 12);
  EXPECT_EQ(t->m_nPatch, 1);
  int events = 0;
  // Adds up the events of all clips on the track, since an event inserted by mistake could land in
  // any of them.
  for (int i = 0; i < t->GetClipCount(); ++i) events += t->GetClip(i)->GetEventCount();
  EXPECT_EQ(events, 0);
  ASSERT_TRUE(m_doc->GetUndoHistory().CanUndo());
  std::string name;
  m_doc->GetUndoHistory().GetUndoMenuText(name);
  EXPECT_NE(name.find("Insert Bank/Patch"), std::string::npos) << name;
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  // Looked up again by number after the undo, so the checks do not rely on the earlier pointer
  // still being the song's track.
  t = m_seq->GetTrack(0);
  EXPECT_EQ(t->m_nBank, -1);
  EXPECT_EQ(t->m_nPatch, -1);
  // Cancel changes nothing and leaves no step.
  CDialog::SetModalHook([](CDialog* d) { dlgtest::Press(d, IDCANCEL); });
  InsertBankPatchChange(m_doc);
  // The one step was undone above, so a history with nothing to undo shows that the cancelled
  // dialog recorded no step of its own.
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
  EXPECT_EQ(m_seq->GetTrack(0)->m_nPatch, -1);
}

TEST_F(BankPatchDlgTest, LaterTheEventGoesIntoTheNearestClip) {
  CTrack* t = MakeTrack(3, -1);
  while (t->GetClipCount() > 0) CStream::Destroy(t->GetClip(0));
  CStream* near = undotest::AddClip(m_seq, 3, {1920, 2040}, 1920);
  CStream* far = undotest::AddClip(m_seq, 3, {9600}, 9600);
  // Tick 480 lies before both clips, 1440 ticks ahead of the one at 1920 and 9120 ahead of the one
  // at 9600, so the nearer one is expected to take the event.
  m_seq->SetNow(480);
  CString channel;
  CDialog::SetModalHook([&](CDialog* d) {
    channel = Text(d, IDC_BANKPATCH_CHANNEL);
    TypeBank(d, "1");
    Combo(d, IDC_BANKPATCH_PATCH)->SetCurSel(6);
    Combo(d, IDC_BANKPATCH_METHOD)->SetCurSel(2);
    dlgtest::Press(d, IDOK);
  });
  InsertBankPatchChange(m_doc);
  EXPECT_STREQ(channel, "1") << "a track on any channel shows the new event's";
  // Ends the test if nothing was inserted, because the lines below take event 0 to be the new one.
  // It sorts ahead of the two that were there.
  ASSERT_EQ(near->GetEventCount(), 3);
  EXPECT_EQ(far->GetEventCount(), 1);
  const CEvent e = *near->GetEventRef(0);
  EXPECT_EQ(e.GetType(), (int)CEvent::Patch);
  EXPECT_EQ(near->GetEventTime(0), 480) << "the clip holds times relative to its start";
  EXPECT_EQ(e.GetPatch(), 6);
  EXPECT_EQ(e.GetBank(), 1);
  EXPECT_EQ(e.GetBankSelMethod(), 2);
  EXPECT_EQ(t->m_nPatch, -1) << "the track's own patch stays";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(near->GetEventCount(), 2);
}

// Works as two nested dialogs under one hook, like the earlier browser test, but here the browser
// also changes the track while it is open.
TEST_F(BankPatchDlgTest, TrackPropertiesBrowsesThePatchesOfItsTrack) {
  CTrack* t = MakeTrack(1);
  BOOL enabled = FALSE;
  CString bank;
  int patch = -1, heardPatch = -1;
  CDialog::SetModalHook([&](CDialog* d) {
    if (d->m_nIDHelp == IDD_PATCHBROWSER) {
      PickRow(d, FindRow(d, "Stage Piano", "12 - Synth Twelve"));
      // Read before OK is pressed, so it shows the picked row acting on the track at once.
      heardPatch = m_seq->GetTrack(1)->m_nPatch;
      dlgtest::Press(d, IDOK);
      return;
    }
    enabled = d->GetDlgItem(IDC_TRKPROP_BROWSE)->IsWindowEnabled();
    dlgtest::Press(d, IDC_TRKPROP_BROWSE);
    bank = Text(d, IDC_TRKPROP_BANK);
    patch = Combo(d, IDC_TRKPROP_PATCH)->GetCurSel();
    dlgtest::Press(d, IDOK);
  });
  ASSERT_TRUE(RunTrackPropsDlg(m_doc, 1, nullptr, 0));
  EXPECT_TRUE(enabled);
  EXPECT_EQ(heardPatch, 1) << "the track hears the row";
  EXPECT_STREQ(bank, "12-Synth Twelve");
  EXPECT_EQ(patch, 2) << "the line after \"-none-\"";
  // Fetched again after the dialog, which may have changed the track through a command; the values
  // must be those of the row picked in the browser.
  t = m_seq->GetTrack(1);
  EXPECT_EQ(t->m_nBank, 12);
  EXPECT_EQ(t->m_nPatch, 1);
}

}  // namespace
