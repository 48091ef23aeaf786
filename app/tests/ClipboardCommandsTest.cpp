// Copy, Cut and Delete on real songs: what the clipboard song receives,
// what leaves the song, the hole that closes, the settings the dialogs keep,
// the script forms, and that every edit is undone to the same bytes and
// redone to the edited song.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CClipboardSeq.h"
#include "CCmdCopy.h"
#include "CCmdCut.h"
#include "CCmdDelete.h"
#include "CDialog.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CTempoMap.h"
#include "EditCmdsRes.h"
#include "Ksl.h"
#include "MacroRecord.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

class ClipboardCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ClipboardSeq.Clear();
    CDialog::SetModalHook(nullptr);
    CCmdCopyProps::Remembered().CopyFrom(CCmdCopyProps());
    CCmdCutOrDeleteProps::Remembered().CopyFrom(CCmdCutOrDeleteProps());
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    g_ClipboardSeq.Clear();
  }

  // Runs a command's Do on the document's selection and files it as the
  // menu would.
  static BOOL Run(CTestDoc& doc, CCommand* cmd) {
    BOOL ok = cmd->Do(doc.GetSelection());
    if (ok && cmd->CanUndo()) {
      doc.m_history.Add(cmd);
      return TRUE;
    }
    delete cmd;
    return ok;
  }
  // Undo gives back the bytes before, redo the bytes after.
  static void ExpectUndoRedo(CTestDoc& doc, const std::string& before) {
    const std::string after = Bytes(doc.m_pSeq);
    ASSERT_TRUE(doc.m_history.Undo());
    EXPECT_EQ(Bytes(doc.m_pSeq), before);
    ASSERT_TRUE(doc.m_history.Redo());
    EXPECT_EQ(Bytes(doc.m_pSeq), after);
  }
  static void SelectRange(CTestDoc& doc, std::vector<int> tracks, LONG from, LONG thru) {
    CTrkEvtSelection* sel = doc.GetSelection();
    sel->SelectNone();
    for (int t : tracks) sel->SelectTrack(t, TRUE);
    sel->SetTimeRange(from, thru);
  }
  static CSeq* Clip() { return g_ClipboardSeq.m_pSeq; }
  static std::vector<LONG> Times(CStream* c) {
    std::vector<LONG> v;
    for (int i = 0; i < c->GetEventCount(); i++) v.push_back(c->GetEventTime(i));
    return v;
  }
  static std::vector<LONG> TrackTimes(CSeq* s, int n) {
    std::vector<LONG> v;
    CTrack* t = s->GetTrack(n);
    for (int c = 0; t && c < t->GetClipCount(); c++)
      for (LONG x : Times(t->GetClip(c))) v.push_back(x);
    std::sort(v.begin(), v.end());
    return v;
  }
  static std::vector<std::pair<LONG, DWORD>> Tempos(CSeq* s) {
    std::vector<std::pair<LONG, DWORD>> v;
    for (int i = 0; i < s->GetTempoMap()->GetCount(); i++)
      v.push_back({s->GetTempoMap()->GetEntry(i)->nTick, s->GetTempoMap()->GetEntry(i)->nTempo});
    return v;
  }
  static std::vector<std::pair<LONG, LONG>> Meters(CSeq* s) {
    std::vector<std::pair<LONG, LONG>> v;
    for (int i = 0; i < s->GetMeterKeyMap()->GetCount(); i++)
      v.push_back({s->GetMeterKeyMap()->GetEntry(i)->nMeasure, s->GetMeterKeyMap()->GetEntry(i)->nBeats});
    return v;
  }
  static std::vector<LONG> MarkerTicks(CSeq* s) {
    std::vector<LONG> v;
    for (int i = 0; i < s->GetMarkers()->GetCount(); i++) v.push_back(s->GetMarkers()->GetTicks(*s->GetMarkers()->GetAt(i)));
    return v;
  }
  static void AddTempo(CSeq* s, LONG tick, DWORD tempo) {
    CTempoEntry e{tick, tempo, 0};
    ASSERT_TRUE(s->GetTempoMap()->Insert(e));
  }
  static void AddMeter(CSeq* s, LONG measure, LONG beats) {
    CMeterEntry e{measure, beats, 2, 0, 0, 0, 0};
    ASSERT_TRUE(s->GetMeterKeyMap()->Insert(e));
  }
  static void AddMarker(CSeq* s, LONG tick, const char* name) {
    ASSERT_TRUE(s->GetMarkers()->Add(CMarkerEntry{tick, CMarkerEntry::Ticks, name}));
  }
};

// A dialog in a test fails it: these paths show none.
void NoDialog(CDialog* d) {
  ADD_FAILURE() << "a dialog opened: " << d->m_nTemplateId;
  d->EndDialog(IDCANCEL);
}

}  // namespace

// ------------------------------------------------------------------ Copy

TEST_F(ClipboardCommandsTest, CopyOfOnlyTempoChangesNeedsNoDialogAndStartsWithTheTempoInForce) {
  CTestDoc doc;
  AddTempo(doc.m_pSeq, 240, 9000);
  AddTempo(doc.m_pSeq, 600, 15000);
  AddTempo(doc.m_pSeq, 2000, 7000);
  SelectRange(doc, {}, 480, 959);
  CDialog::SetModalHook(NoDialog);
  CCmdCopy* cmd = new CCmdCopy;
  EXPECT_TRUE(doc.DoCommand(cmd));
  ASSERT_NE(Clip(), nullptr);
  EXPECT_EQ(Tempos(Clip()), (std::vector<std::pair<LONG, DWORD>>{{0, 9000}, {120, 15000}}));
  EXPECT_TRUE(g_ClipboardSeq.m_bHasTempos);
  EXPECT_EQ(g_ClipboardSeq.m_nLength, 480);
  EXPECT_EQ(g_ClipboardSeq.m_nMeasures, 0) << "meter/key changes were not chosen";
  EXPECT_EQ(doc.m_history.GetSize(), 0) << "Copy never enters the history";
  const CCmdCopyProps& r = CCmdCopyProps::Remembered();
  EXPECT_TRUE(r.m_bTempos.m_bValue);
  EXPECT_FALSE(r.m_bEvents.m_bValue || r.m_bMeterKeys.m_bValue || r.m_bMarkers.m_bValue);
}

TEST_F(ClipboardCommandsTest, CopyKeepsTheTempoInForceWithFlagZeroAndCountsOneMeasureInOne) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {500, 600});
  AddTempo(doc.m_pSeq, 100, 8000);
  AddTempo(doc.m_pSeq, 550, 9000);
  SelectRange(doc, {0}, 500, 700);
  CCmdCopy* cmd = new CCmdCopy;
  cmd->m_bTempos.m_bValue = FALSE;
  ASSERT_TRUE(Run(doc, cmd));
  EXPECT_EQ(Tempos(Clip()), (std::vector<std::pair<LONG, DWORD>>{{0, 8000}, {50, 9000}}))
      << "the range's tempos come along for the sample times";
  EXPECT_FALSE(g_ClipboardSeq.m_bHasTempos);
  EXPECT_EQ(g_ClipboardSeq.m_nMeasures, 1) << "From and Thru in measure 2";
  EXPECT_EQ(TrackTimes(Clip(), 0), (std::vector<LONG>{0, 100}));
}

TEST_F(ClipboardCommandsTest, CopyTakesWholeClipsAsClipsAndPartsAsNewClips) {
  struct Case {
    BOOL bLinked;
  } cases[] = {{TRUE}, {FALSE}};
  for (const Case& c : cases) {
    g_ClipboardSeq.Clear();
    CTestDoc doc;
    CStream* whole = AddClip(doc.m_pSeq, 2, {600, 700});
    CStream* part = AddClip(doc.m_pSeq, 3, {300, 600, 900});
    CTrack::Create(doc.m_pSeq, 5);  // an empty selected track
    SelectRange(doc, {2, 3, 5}, 500, 800);
    const std::string before = Bytes(doc.m_pSeq);
    CCmdCopy* cmd = new CCmdCopy;
    cmd->m_bLinkedClips.m_bValue = c.bLinked;
    ASSERT_TRUE(Run(doc, cmd));
    EXPECT_EQ(Bytes(doc.m_pSeq), before) << "the song is never touched";
    CTrack* t2 = Clip()->GetTrack(2);
    ASSERT_TRUE(t2 && t2->GetClipCount() == 1);
    EXPECT_EQ(Times(t2->GetClip(0)), (std::vector<LONG>{100, 200}));
    EXPECT_EQ(t2->GetClip(0)->IsLinkedTo(whole), c.bLinked);
    CTrack* t3 = Clip()->GetTrack(3);
    ASSERT_TRUE(t3 && t3->GetClipCount() == 1);
    EXPECT_EQ(Times(t3->GetClip(0)), (std::vector<LONG>{100}));
    EXPECT_FALSE(t3->GetClip(0)->IsLinkedTo(part));
    ASSERT_NE(Clip()->GetTrack(5), nullptr) << "empty selected tracks arrive";
    EXPECT_EQ(Clip()->GetTrack(5)->GetClipCount(), 0);
    EXPECT_EQ(Clip()->GetTrack(0), nullptr);
  }
}

TEST_F(ClipboardCommandsTest, CopyOfMetersAndMarkersMakesThemRelative) {
  CTestDoc doc;
  AddMeter(doc.m_pSeq, 3, 3);
  AddMarker(doc.m_pSeq, 1000, "A");
  AddMarker(doc.m_pSeq, 100, "B");
  SelectRange(doc, {}, 480, 1300);
  ASSERT_TRUE(Run(doc, new CCmdCopy));
  EXPECT_EQ(Meters(Clip()), (std::vector<std::pair<LONG, LONG>>{{1, 4}, {2, 3}}));
  EXPECT_TRUE(g_ClipboardSeq.m_bHasMeters);
  EXPECT_EQ(MarkerTicks(Clip()), (std::vector<LONG>{520}));
}

TEST_F(ClipboardCommandsTest, AKindOnceUnavailableStaysUncheckedInTheDialog) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {10, 20});
  SelectRange(doc, {0}, 5, 100);  // no markers, no tempo, no meter in range
  std::vector<UINT> checks;
  CDialog::SetModalHook([&](CDialog* d) {
    for (int id : {IDC_EDIT_EVENTS, IDC_EDIT_TEMPOS, IDC_EDIT_METERKEYS, IDC_EDIT_MARKERS}) {
      checks.push_back(d->IsDlgButtonChecked(id));
      checks.push_back(d->GetDlgItem(id)->IsWindowEnabled());
    }
    d->EndDialog(IDOK);
  });
  EXPECT_TRUE(doc.DoCommand(new CCmdCopy));
  EXPECT_EQ(checks, (std::vector<UINT>{1, 1, 0, 0, 0, 0, 0, 0}));
  AddMarker(doc.m_pSeq, 50, "M");
  AddTempo(doc.m_pSeq, 40, 5000);
  checks.clear();
  EXPECT_TRUE(doc.DoCommand(new CCmdCopy));
  EXPECT_EQ(checks, (std::vector<UINT>{1, 1, 0, 1, 0, 0, 0, 1})) << "offered again, left unchecked";
  EXPECT_EQ(MarkerTicks(Clip()), (std::vector<LONG>{})) << "markers were not chosen";
}

TEST_F(ClipboardCommandsTest, ScriptFormsTakeFourFiveOrSixArguments) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {10, 20});
  SelectRange(doc, {0}, 0, 100);
  struct Case {
    const char* program;
    bool bError;
    bool bCopied;
  } cases[] = {
      {"(EditCopy40 1 1 1)", true, false},
      {"(EditCopy40 1 1 1 1 0 0 0)", true, false},
      {"(EditCopy40 1 0 0 0)", false, true},
      {"(EditCopy40 0 1 0 0 1)", false, false},
      {"(EditCopy40 1 0 0 0 0 1)", false, true},
  };
  for (const Case& c : cases) {
    g_ClipboardSeq.Clear();
    CMessageBoxAnswer ok(IDOK);
    AfxClearMessageBoxLog();
    KslRunProgram(&doc, c.program);
    bool error = false;
    for (const auto& b : AfxMessageBoxLog()) error = error || b.text.find("KSL Error 003") == 0;
    EXPECT_EQ(error, c.bError) << c.program;
    EXPECT_EQ(Clip() != nullptr && Clip()->GetTrack(0) != nullptr, c.bCopied) << c.program;
  }
  EXPECT_EQ(doc.m_history.GetSize(), 0);
}

// ----------------------------------------------------------- Cut, Delete

TEST_F(ClipboardCommandsTest, CutAndDeleteKeepTheFirstTempoAndMeterEntries) {
  for (BOOL bCut : {TRUE, FALSE}) {
    CTestDoc doc;
    AddClip(doc.m_pSeq, 0, {0, 500});
    AddTempo(doc.m_pSeq, 480, 9000);
    AddMeter(doc.m_pSeq, 2, 3);
    AddMarker(doc.m_pSeq, 0, "first");
    SelectRange(doc, {0}, 0, 959);
    const std::string before = Bytes(doc.m_pSeq);
    CSeq* const clipBefore = Clip();
    CCmdCutOrDelete* cmd = bCut ? (CCmdCutOrDelete*)new CCmdCut : new CCmdDelete;
    ASSERT_TRUE(Run(doc, cmd));
    EXPECT_EQ(Tempos(doc.m_pSeq), (std::vector<std::pair<LONG, DWORD>>{{0, CTempoMap::DefaultTempo}}));
    EXPECT_EQ(Meters(doc.m_pSeq), (std::vector<std::pair<LONG, LONG>>{{1, 4}}));
    EXPECT_EQ(MarkerTicks(doc.m_pSeq), (std::vector<LONG>{})) << "markers have no first entry to keep";
    EXPECT_EQ(doc.m_pSeq->GetTrack(0)->GetClipCount(), 0) << "the wholly selected clip goes";
    if (bCut) {
      EXPECT_EQ(TrackTimes(Clip(), 0), (std::vector<LONG>{0, 500}));
      EXPECT_EQ(Tempos(Clip()), (std::vector<std::pair<LONG, DWORD>>{{0, CTempoMap::DefaultTempo}, {480, 9000}}));
      EXPECT_TRUE(g_ClipboardSeq.m_bHasTempos && g_ClipboardSeq.m_bHasMeters);
      EXPECT_EQ(MarkerTicks(Clip()), (std::vector<LONG>{0}));
    } else {
      EXPECT_EQ(Clip(), clipBefore) << "Delete never touches the clipboard";
      EXPECT_EQ(TrackTimes(Clip(), 0), (std::vector<LONG>{0, 500}));
    }
    ExpectUndoRedo(doc, before);
  }
}

TEST_F(ClipboardCommandsTest, DeleteHoleWithAlignInsideOneMeasureClosesOneMeasureEverywhere) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {100, 500, 1000});
  AddTempo(doc.m_pSeq, 1000, 9000);
  AddMeter(doc.m_pSeq, 4, 3);
  AddMarker(doc.m_pSeq, 1200, "M");
  SelectRange(doc, {0}, 500, 600);
  const std::string before = Bytes(doc.m_pSeq);
  CCmdDelete* cmd = new CCmdDelete;
  cmd->m_bDeleteHole.m_bValue = TRUE;
  cmd->m_bAlignToMeasures.m_bValue = TRUE;
  ASSERT_TRUE(Run(doc, cmd));
  EXPECT_EQ(cmd->m_nHoleFrom, 480);
  EXPECT_EQ(cmd->m_nHoleLength, 480);
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 0), (std::vector<LONG>{100, 520}));
  EXPECT_EQ(Tempos(doc.m_pSeq), (std::vector<std::pair<LONG, DWORD>>{{0, CTempoMap::DefaultTempo}, {520, 9000}}));
  EXPECT_EQ(Meters(doc.m_pSeq), (std::vector<std::pair<LONG, LONG>>{{1, 4}, {3, 3}}));
  EXPECT_EQ(MarkerTicks(doc.m_pSeq), (std::vector<LONG>{720}));
  ExpectUndoRedo(doc, before);
}

TEST_F(ClipboardCommandsTest, AHoleNeverMovesMaterialBeforeTickZeroAndOtherClipsCloseItWhole) {
  CTestDoc doc;
  // The hole aligns to 0..479; track 0's first later event (400) would
  // land before tick 0, so that clip stays; track 1 closes the full hole.
  AddClip(doc.m_pSeq, 0, {250, 400});
  AddClip(doc.m_pSeq, 1, {250, 1000});
  AddClip(doc.m_pSeq, 2, {250, 1100});
  SelectRange(doc, {0, 1, 2}, 200, 300);
  CCmdDelete* cmd = new CCmdDelete;
  cmd->m_bDeleteHole.m_bValue = TRUE;
  cmd->m_bAlignToMeasures.m_bValue = TRUE;
  ASSERT_TRUE(Run(doc, cmd));
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 0), (std::vector<LONG>{400}));
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 1), (std::vector<LONG>{520}));
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 2), (std::vector<LONG>{620}));
}

TEST_F(ClipboardCommandsTest, CutScriptFormTakesFiveOrSevenArguments) {
  for (const char* program : {"(EditCut40 1 0 0 0 0 0)", "(EditDelete40 1 0 0 0)"}) {
    CTestDoc doc;
    AddClip(doc.m_pSeq, 0, {10, 20});
    SelectRange(doc, {0}, 0, 100);
    const std::string before = Bytes(doc.m_pSeq);
    CMessageBoxAnswer ok(IDOK);
    AfxClearMessageBoxLog();
    KslRunProgram(&doc, program);
    ASSERT_FALSE(AfxMessageBoxLog().empty()) << program;
    EXPECT_EQ(AfxMessageBoxLog().back().text.find("KSL Error 003"), 0u) << program;
    EXPECT_EQ(Bytes(doc.m_pSeq), before) << program;
  }
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {10, 20});
  AddClip(doc.m_pSeq, 1, {10});
  SelectRange(doc, {0}, 0, 100);
  KslRunProgram(&doc, "(EditCut40 1 0 0 0 0)");
  EXPECT_EQ(doc.m_pSeq->GetTrack(0)->GetClipCount(), 0);
  EXPECT_EQ(TrackTimes(Clip(), 0), (std::vector<LONG>{10, 20}));
  SelectRange(doc, {1}, 0, 100);
  KslRunProgram(&doc, "(EditDelete40 1 0 0 0 1 0 1)");
  EXPECT_EQ(doc.m_pSeq->GetTrack(1)->GetClipCount(), 0);
  EXPECT_EQ(doc.m_history.GetSize(), 2);
}

TEST_F(ClipboardCommandsTest, TheCutDialogEnablesByDeleteHole) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {10, 20});
  SelectRange(doc, {0}, 5, 100);
  std::vector<BOOL> before, after;
  const int ids[] = {IDC_EDIT_EVENTS, IDC_EDIT_TEMPOS, IDC_EDIT_METERKEYS, IDC_EDIT_MARKERS, IDC_EDIT_SPLITAUDIO,
                     IDC_EDIT_ALIGN};
  std::string caption;
  CDialog::SetModalHook([&](CDialog* d) {
    for (int id : ids) before.push_back(d->GetDlgItem(id)->IsWindowEnabled());
    d->CheckDlgButton(IDC_EDIT_DELETEHOLE, BST_CHECKED);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_DELETEHOLE, BN_CLICKED), 0);
    for (int id : ids) after.push_back(d->GetDlgItem(id)->IsWindowEnabled());
    CString s;
    d->GetWindowText(s);
    caption = (LPCSTR)s;
    d->EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(doc.DoCommand(new CCmdDelete));
  EXPECT_EQ(before, (std::vector<BOOL>{TRUE, FALSE, FALSE, FALSE, FALSE, FALSE}));
  EXPECT_EQ(after, (std::vector<BOOL>{TRUE, TRUE, TRUE, TRUE, TRUE, TRUE}));
  EXPECT_EQ(caption, "Delete");
  EXPECT_EQ(doc.m_history.GetSize(), 0) << "cancelled";
}

TEST_F(ClipboardCommandsTest, TheDeleteKeyDeletesTheSelectedEventsInOneStep) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 0, {0, 100, 200, 300});
  AddTempo(doc.m_pSeq, 150, 9000);
  CTrkEvtSelection* sel = doc.GetSelection();
  sel->SelectEvent(a, 1);
  sel->SelectEvent(a, 2);
  const std::string before = Bytes(doc.m_pSeq);
  std::vector<std::string> lines;
  SetMacroRecorder([&](const char* l) { lines.push_back(l); });
  CDialog::SetModalHook(NoDialog);
  ASSERT_TRUE(CCmdDelete::RunOnSelection(sel));
  SetMacroRecorder(nullptr);
  EXPECT_EQ(Times(a), (std::vector<LONG>{0, 300}));
  EXPECT_EQ(Tempos(doc.m_pSeq).size(), 2u) << "only events";
  EXPECT_EQ(doc.m_history.GetSize(), 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("(EditDelete40 1 0 0 0 0 1 0 )"), std::string::npos) << lines[0];
  ExpectUndoRedo(doc, before);
}
