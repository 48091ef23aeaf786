// The Meter/Key Signature dialog and Insert > Meter/Key Change on a real
// song: the dialog shows the entry in force at Now, its flags tell a meter
// change from a key change, change mode cannot move the measure, and the
// command inserts (replacing an entry at the same measure) as one undo step.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "AfxCtrl.h"
#include "CDialog.h"
#include "CDocCommandHooks.h"
#include "CMeterKeyDlg.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "DocTestSupport.h"
#include "MapsRes.h"
#include "TestEnv.h"

namespace {

// measure, beats, beat exponent, key
using Meters = std::vector<std::tuple<LONG, LONG, LONG, LONG>>;

// Runs the meter/key dialog and its command with a modal hook in the user's place, then compares
// the dialog's flags and entry, or the song's map and undo history, with what was typed. The hooks
// copy what the controls show into the test's variables, since the controls are gone once the
// dialog has closed. SetUp opens a plain song for each test, and TearDown closes it unsaved.
class MeterKeyDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    AfxEnsureApplication();
    m_doc = doctest::OpenPlainSong();
    ASSERT_NE(m_doc, nullptr);
    m_seq = m_doc->GetSeq();
    m_seq->SetTimebase(120);
    m_map = m_seq->GetMeterKeyMap();
  }
  // The hook goes first: it may refer to local variables of a test that has already returned.
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    doctest::CloseSongsUnsaved();
  }
  Meters Map() const {
    Meters out;
    for (int i = 0; i < m_map->GetCount(); ++i) {
      const CMeterEntry* e = m_map->GetEntry(i);
      out.emplace_back(e->nMeasure, e->nBeats, e->nBeatExp, e->nKey);
    }
    return out;
  }
  // Inserts straight into the map, past the undo history, so these entries do not count as steps.
  // An exponent of 3 means a beat of 1/8, as 2 to the power of 3 is 8.
  void Add(LONG measure, LONG beats, LONG exp, LONG key) {
    CMeterEntry e{};
    e.nMeasure = measure;
    e.nBeats = beats;
    e.nBeatExp = exp;
    e.nKey = key;
    ASSERT_TRUE(m_map->Insert(e));
  }
  static void Click(CDialog* d, int id) {
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)d->GetDlgItem(id)->m_hWnd);
  }
  static CString Text(CDialog* d, int id) {
    CString s;
    d->GetDlgItem(id)->GetWindowText(s);
    return s;
  }
  static CComboBox* Combo(CDialog* d, int id) { return (CComboBox*)d->GetDlgItem(id); }
  CTarvelinDoc* m_doc = nullptr;
  CSeq* m_seq = nullptr;
  CMeterKeyMap* m_map = nullptr;
};

// The measure and the beats are typed as text, the two indices pick list rows. The keys run from
// -7 to 7, so a row is the key plus 7: two flats, -2, is row 5.
struct FlagCase {
  const char* what;
  LPCSTR measure, beats;
  int beatIndex, keyIndex;
  BOOL meter, key;
};

TEST_F(MeterKeyDlgTest, TheFlagsTellAMeterChangeFromAKeyChange) {
  CMeterEntry start = *m_map->GetEntry(0);
  start.nBeats = 3;
  start.nBeatExp = 3;
  start.nKey = -2;
  // The dialog opens on 3 beats, value row 3 and key row 5, so the first case types back what is
  // there and raises neither flag. The last keeps meter and key but names another measure, where
  // both count as new.
  const FlagCase cases[] = {
      {"nothing", "1", "3", 3, 5, FALSE, FALSE},
      {"the key only", "1", "3", 3, 9, FALSE, TRUE},
      {"the beats only", "1", "6", 3, 5, TRUE, FALSE},
      {"the beat value only", "1", "3", 2, 5, TRUE, FALSE},
      {"the measure moves both", "4", "3", 3, 5, TRUE, TRUE},
  };
  for (const FlagCase& c : cases) {
    CMeterKeyDlg dlg(start, TRUE);
    CString shownBeats;
    int shownValue = -1, shownKey = -1, values = 0, keys = 0;
    CDialog::SetModalHook([&](CDialog* d) {
      shownBeats = Text(d, IDC_METERKEY_BEATS);
      shownValue = Combo(d, IDC_METERKEY_BEAT_VALUE)->GetCurSel();
      shownKey = Combo(d, IDC_METERKEY_KEY)->GetCurSel();
      values = Combo(d, IDC_METERKEY_BEAT_VALUE)->GetCount();
      keys = Combo(d, IDC_METERKEY_KEY)->GetCount();
      d->GetDlgItem(IDC_METERKEY_MEASURE)->SetWindowText(c.measure);
      d->GetDlgItem(IDC_METERKEY_BEATS)->SetWindowText(c.beats);
      Combo(d, IDC_METERKEY_BEAT_VALUE)->SetCurSel(c.beatIndex);
      Combo(d, IDC_METERKEY_KEY)->SetCurSel(c.keyIndex);
      Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK) << c.what;
    EXPECT_STREQ(shownBeats, "3");
    EXPECT_EQ(shownValue, 3) << "eighths";
    EXPECT_EQ(shownKey, 5) << "two flats";
    EXPECT_EQ(values, 6);
    EXPECT_EQ(keys, 15);
    EXPECT_EQ(dlg.m_bMeterChanged, c.meter) << c.what;
    EXPECT_EQ(dlg.m_bKeyChanged, c.key) << c.what;
    EXPECT_EQ(dlg.m_entry.nKey, c.keyIndex - 7) << c.what;
    EXPECT_EQ(dlg.m_entry.nBeatExp, c.beatIndex) << c.what;
  }
}

TEST_F(MeterKeyDlgTest, ChangeModeKeepsTheMeasureAndNamesTheKeys) {
  CMeterKeyDlg dlg(*m_map->GetEntry(0), FALSE);
  // Both start as TRUE, so the test fails if the hook does not run.
  BOOL measureEnabled = TRUE, labelEnabled = TRUE;
  CString first, last;
  CDialog::SetModalHook([&](CDialog* d) {
    measureEnabled = d->GetDlgItem(IDC_METERKEY_MEASURE)->IsWindowEnabled();
    labelEnabled = d->GetDlgItem(IDC_METERKEY_MEASURE_LABEL)->IsWindowEnabled();
    Combo(d, IDC_METERKEY_KEY)->GetLBText(0, first);
    Combo(d, IDC_METERKEY_KEY)->GetLBText(14, last);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(measureEnabled);
  EXPECT_FALSE(labelEnabled);
  EXPECT_STREQ(first, "7 Flats (C-Flat)");
  EXPECT_STREQ(last, "7 Sharps (C-Sharp)");
}

TEST_F(MeterKeyDlgTest, TheInsertCommandStartsOnTheEntryInForceAndIsOneStep) {
  Add(5, 3, 2, 1);
  // Now lies in measure 7, where the entry of measure 5 is still in force.
  m_seq->SetNow(m_map->MbtToTicks(7, 1, 0));
  const Meters before = Map();
  CString measure, beats;
  CDialog::SetModalHook([&](CDialog* d) {
    measure = Text(d, IDC_METERKEY_MEASURE);
    beats = Text(d, IDC_METERKEY_BEATS);
    // Beats and key stay as shown, so the entry at 12 takes 3 and 1 from the entry in force and
    // differs from it in measure and beat value.
    d->GetDlgItem(IDC_METERKEY_MEASURE)->SetWindowText("12");
    Combo(d, IDC_METERKEY_BEAT_VALUE)->SetCurSel(3);
    Click(d, IDOK);
  });
  RunMeterKeyCommand(m_doc);
  EXPECT_STREQ(measure, "5") << "the measure of the entry in force";
  EXPECT_STREQ(beats, "3");
  EXPECT_EQ(Map(), (Meters{{1, 4, 2, 0}, {5, 3, 2, 1}, {12, 3, 3, 1}}));
  // At a measure that has an entry, the entry is replaced.
  CDialog::SetModalHook([&](CDialog* d) {
    // The beat value is left alone and the result has 2 there: the dialog has again started from
    // measure 5, not from the entry just added at 12.
    d->GetDlgItem(IDC_METERKEY_MEASURE)->SetWindowText("5");
    d->GetDlgItem(IDC_METERKEY_BEATS)->SetWindowText("7");
    Click(d, IDOK);
  });
  RunMeterKeyCommand(m_doc);
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(Map(), (Meters{{1, 4, 2, 0}, {5, 7, 2, 1}, {12, 3, 3, 1}}));
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Map(), before);
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
  // Installed, the document's hook reaches the dialog.
  const CDocCommandHooks saved = CDocCommandHooks::Get();
  InstallMeterKeyCommand();
  UINT shown = 0;
  CDialog::SetModalHook([&](CDialog* d) {
    // m_nIDHelp holds the dialog's template ID, which tells which dialog was opened.
    shown = d->m_nIDHelp;
    Click(d, IDCANCEL);
  });
  ASSERT_TRUE(CDocCommandHooks::Get().runMeterKeyCommand);
  CDocCommandHooks::Get().runMeterKeyCommand(m_doc);
  CDialog::SetModalHook(nullptr);
  CDocCommandHooks::Get() = saved;
  EXPECT_EQ(shown, (UINT)IDD_METERKEY);
  EXPECT_EQ(Map(), before);
}

}  // namespace
