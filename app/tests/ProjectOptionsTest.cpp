// Project Options over a new song of the running program: what the pages
// show, what OK writes, the questions of a moved SMPTE offset, the enabling
// rules, the remembered page and the KSL calls it records.
#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DialogTestSupport.h"
#include "CClockPropPage.h"
#include "CDocCommandHooks.h"
#include "CGenPropertySheet.h"
#include "CMarkerList.h"
#include "CMetroPropPage.h"
#include "CMidiEcho.h"
#include "CMidiInputPropPage.h"
#include "CMidiOutPropPage.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTempoMap.h"
#include "CView.h"
#include "DocHints.h"
#include "Ksl.h"
#include "MacroRecord.h"
#include "OptionsRes.h"
#include "ProjectOptions.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "SettingsRes.h"
#include "SongCmdRes.h"

using apptest::ShellTest;
using dlgtest::Press;

namespace {

// Records the updates the document sends its views. The object argument is kept as a plain number,
// because HINT_TIMEBASE carries a packed value there and not a pointer.
struct HintView : CView {
  std::vector<std::pair<LPARAM, LPARAM>> hints;
  void OnUpdate(CView*, LPARAM hint, CObject* p) override { hints.push_back({hint, (LPARAM)p}); }
  // Gives the values in the order they came, so comparing the whole vector also checks how often
  // the hint was sent; empty means it was not sent.
  std::vector<LPARAM> Of(LPARAM hint) const {
    std::vector<LPARAM> out;
    for (auto& h : hints)
      if (h.first == hint) out.push_back(h.second);
    return out;
  }
};

// A radio button chosen as a click does: it alone of its group checked.
void Choose(CWnd* page, int first, int count, int which) {
  // The ids of a group must be consecutive. The checks are set before the press, so the page's
  // click handler already finds the new choice.
  for (int i = 0; i < count; i++) page->CheckDlgButton(first + i, i == which ? BST_CHECKED : BST_UNCHECKED);
  Press(page, first + which);
}

// Gives each test a new song in the started program, with a recording view attached to its
// document. The view is a member of the fixture, so it must leave the document before the fixture
// is destroyed.
class ProjectOptionsTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
    doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    song = doc->GetSeq();
    doc->AddView(&view);
  }
  // The modal hook and the macro recorder hold lambdas that refer to a test's locals. Clearing
  // them here covers a test that an ASSERT ended early. doc is still null when SetUp failed before
  // opening it.
  void TearDown() override {
    CPropertySheet::SetModalHook(nullptr);
    SetMacroRecorder(nullptr);
    if (doc) doc->RemoveView(&view);
    ShellTest::TearDown();
  }
  // Opens the sheet as the menu does (start -1) or at a page, runs the steps
  // on it and presses OK or Cancel.
  void Run(int start, bool ok, std::function<void(CPropertySheet*)> steps) {
    // The hook runs while ShowProjectOptions is showing the sheet, and its button message is what
    // ends the sheet. It captures this call's arguments by reference, so it is taken out again
    // before Run returns.
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      if (steps) steps(s);
      s->SendMessage(WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    ShowProjectOptions(doc, start);
    CPropertySheet::SetModalHook(nullptr);
  }
  // Activates the page before handing it out, so that its controls are there to be set. The
  // indexes used throughout are 0 clock, 1 metronome, 2 MIDI input, 3 MIDI output.
  CWnd* Page(CPropertySheet* s, int i) {
    s->SetActivePage(i);
    return s->GetActivePage();
  }
  CTarvelinDoc* doc = nullptr;
  CSeq* song = nullptr;
  HintView view;
};

}  // namespace

// The value shown is read before any click, so it reflects the song's own timebase. Pressing OK on
// an untouched page must not round a timebase of 100 to one the buttons offer.
TEST_F(ProjectOptionsTest, TimebasesOutsideTheTableAreReplacedOnlyByTheUsersChoice) {
  struct Case {
    const char* name;
    int songTimebase;
    int click;        // a timebase button clicked, -1 none
    int want;
    bool hint;
  };
  // A timebase from the table is announced even when it stays the same, 480 to 480; only the
  // untouched one off the table sends no hint.
  const Case cases[] = {
      {"off the table, untouched", 100, -1, 100, false},
      {"off the table, 120 chosen", 100, CClockPropPage::TB120, 120, true},
      {"in the table, untouched", 480, -1, 480, true},
      {"in the table, 96 chosen", 480, CClockPropPage::TB96, 96, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(song->SetTimebase(c.songTimebase));
    // Drops what setting the timebase or an earlier case sent, leaving only the hints of this OK.
    view.hints.clear();
    int shown = -1;
    Run(0, true, [&](CPropertySheet* s) {
      auto* clock = static_cast<CClockPropPage*>(s->GetPage(0));
      shown = clock->m_timebase.GetInt();
      if (c.click >= 0) Choose(clock, IDC_CLOCK_TIMEBASE0, CClockPropPage::TimebaseCount, c.click);
    });
    EXPECT_EQ(shown, CClockPropPage::IndexOf(c.songTimebase));
    EXPECT_EQ(song->m_nTimebase, c.want);
    std::vector<LPARAM> want;
    // The old timebase is in the low word and the new one in the high word: 100 to 120 gives 120 *
    // 65536 + 100 = 7864420. The DWORD cast keeps a wider LPARAM from being sign-extended.
    if (c.hint) want.push_back((LPARAM)(DWORD)MAKELONG(c.songTimebase, c.want));
    EXPECT_EQ(view.Of(HINT_TIMEBASE), want);
  }
  // TimebaseOf falls back to 120 even for -1, which is no button's index.
  EXPECT_EQ(CClockPropPage::TimebaseOf(12), 120);
  EXPECT_EQ(CClockPropPage::TimebaseOf(-1), 120);
}

// The offset is typed while the song is at 30 frames, then 25 is chosen on the same page. One hour
// is 3600 * 25 = 90000 frames in the new format; the 108000 frames it had at 30 would read as
// 01:12:00:00 at 25.
TEST_F(ProjectOptionsTest, ATypedOffsetKeepsItsTimeAcrossAFormatChange) {
  CTempoMap* map = song->GetTempoMap();
  ASSERT_TRUE(map->SetSmpteFormat(3));   // 30 non-drop
  Run(0, true, [&](CPropertySheet* s) {
    CWnd* clock = Page(s, 0);
    clock->SetDlgItemText(IDC_CLOCK_OFFSET, "01:00:00:00");
    Choose(clock, IDC_CLOCK_FORMAT24, 4, 1);   // 25 frames
  });
  EXPECT_EQ(map->GetSmpteFormat(), 1);
  EXPECT_EQ(map->GetSmpteOffset(), 90000) << "one hour at 25 frames";
}

TEST_F(ProjectOptionsTest, ALockedMarkerAsksBeforeTheOffsetMovesAndCancelKeepsBoth) {
  CTempoMap* map = song->GetTempoMap();
  ASSERT_TRUE(map->SetSmpteFormat(3));
  CMarkerEntry locked;
  locked.nTime = 3000;   // 100 s at 30 frames
  locked.nTimeBase = CMarkerEntry::Frames;
  locked.strName = "Hit";
  ASSERT_TRUE(song->GetMarkers()->Add(locked));
  struct Case {
    const char* name;
    LONG newOffset;
    int answer;
    const char* box;   // the question's text, start
    UINT type;
    LONG wantOffset, wantMarker;
  };
  // With the marker at frame 3000, an offset of 300 leaves it a valid place, so No may keep it
  // there. An offset of 6000 would put it before the song's start, so the only choices are to
  // shift it or cancel. Shifting adds the offset's change: 3000 + 6000 = 9000.
  const Case cases[] = {
      {"after the marker: OK/Cancel, cancelled", 6000, IDCANCEL, "Locked markers must shift", MB_OKCANCEL, 0, 3000},
      {"before the marker: Yes/No/Cancel, cancelled", 300, IDCANCEL, "Locked markers will be moved", MB_YESNOCANCEL, 0,
       3000},
      {"before the marker: No keeps it", 300, IDNO, "Locked markers will be moved", MB_YESNOCANCEL, 300, 3000},
      {"after the marker: OK moves it", 6000, IDOK, "Locked markers must shift", MB_OKCANCEL, 6000, 9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from offset 0 and the marker at 3000, since an accepted question changes
    // one or both.
    map->SetSmpteOffset(0);
    song->GetMarkers()->GetAt(0)->nTime = 3000;
    AfxClearMessageBoxLog();
    CMessageBoxAnswer answer(c.answer);
    // The result is 1 when the offset was applied and 0 when it was cancelled. Every applied case
    // has a nonzero offset, so wantOffset also tells which result to expect.
    EXPECT_EQ(ApplySmpteOffsetChange(doc, c.newOffset, 0, map->GetFramesPer100Sec()), c.wantOffset != 0 ? 1 : 0);
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxMessageBoxLog()[0].text.rfind(c.box, 0), 0u) << AfxMessageBoxLog()[0].text;
    EXPECT_EQ(AfxMessageBoxLog()[0].type, c.type | MB_ICONEXCLAMATION);
    EXPECT_EQ(map->GetSmpteOffset(), c.wantOffset);
    EXPECT_EQ(song->GetMarkers()->GetAt(0)->nTime, c.wantMarker);
  }
  AfxClearMessageBoxLog();
  // The new and old offsets are both 6000, so nothing would move, although the locked marker is
  // still there.
  EXPECT_EQ(ApplySmpteOffsetChange(doc, 6000, 6000, 3000), 0) << "an unchanged offset asks nothing";
  EXPECT_TRUE(AfxMessageBoxLog().empty());
}

TEST_F(ProjectOptionsTest, EchoChannelAndLocalOnZeroStoreNoneAndPortsNarrowToThoseOpen) {
  Run(0, true, [&](CPropertySheet* s) {
    CWnd* in = Page(s, 2);
    Choose(in, IDC_MIDIIN_ECHO_NONE, 3, 1);   // Manual
    in->SetDlgItemText(IDC_MIDIIN_ECHO_CHANNEL, "0");
    in->SetDlgItemText(IDC_MIDIIN_LOCAL_ON_PORT, "0");
    // Checks only channels 3 and 16, which become bits 2 and 15 of the mask, 0x8004.
    for (int i = 0; i < 16; i++) in->CheckDlgButton(IDC_MIDIIN_CHANNEL1 + i, i == 2 || i == 15 ? BST_CHECKED : BST_UNCHECKED);
  });
  EXPECT_EQ(song->m_Echo.m_nMode, (LONG)CMidiEcho::ModeManual);
  EXPECT_EQ(song->m_Echo.m_nChannel, -1);
  EXPECT_EQ(CMidiEcho::GetLocalOnPort(), -1);
  EXPECT_EQ(song->m_InputFilter.dwChannelMask, (1u << 2) | (1u << 15));

  // Without output ports the echo and metronome ports take only 1, the
  // local-on port only 0.
  SeqRebuildMidiOutPorts();
  ASSERT_EQ(SeqGetMidiOutPortCount(), 0);
  Run(0, false, [&](CPropertySheet* s) {
    auto* in = static_cast<CMidiInputPropPage*>(s->GetPage(2));
    auto* metro = static_cast<CMetroPropPage*>(s->GetPage(1));
    EXPECT_EQ(in->m_echoPort.m_nMax, 1);
    EXPECT_EQ(in->m_localOnPort.m_nMax, 0);
    EXPECT_EQ(metro->m_port.m_nMax, 1);
    EXPECT_EQ(metro->m_port.m_nMin, 1);
  });
}

TEST_F(ProjectOptionsTest, PagesOfferTheirFieldsByTheirBoxes) {
  Run(0, false, [&](CPropertySheet* s) {
    CWnd* out = Page(s, 3);
    auto enabled = [&](CWnd* p, int id) { return p->GetDlgItem(id)->IsWindowEnabled() != FALSE; };
    struct Step {
      int clock, spp, mmc;
      bool useStart, locate, port, unit;
    };
    // The start option, the song position box and the port follow the clock box; the locate delay
    // needs both clock and song position, so the last step keeps it off with only the latter
    // checked. The unit depends on MMC alone.
    const Step steps[] = {
        {0, 0, 0, false, false, false, false},
        {1, 0, 0, true, false, true, false},
        {1, 1, 0, true, true, true, false},
        {0, 1, 1, false, false, false, true},
    };
    for (const Step& st : steps) {
      SCOPED_TRACE(testing::Message() << st.clock << st.spp << st.mmc);
      out->CheckDlgButton(IDC_MIDIOUT_CLOCK, st.clock);
      out->CheckDlgButton(IDC_MIDIOUT_SPP, st.spp);
      out->CheckDlgButton(IDC_MIDIOUT_MMC, st.mmc);
      // Setting a box from code sends the page no click. This press makes it work out the enabling
      // again from all three boxes.
      Press(out, IDC_MIDIOUT_MMC);
      EXPECT_EQ(enabled(out, IDC_MIDIOUT_USE_START), st.useStart);
      EXPECT_EQ(enabled(out, IDC_MIDIOUT_SPP), st.useStart);
      EXPECT_EQ(enabled(out, IDC_MIDIOUT_LOCATE_DELAY), st.locate);
      EXPECT_EQ(enabled(out, IDC_MIDIOUT_PORT), st.port);
      EXPECT_EQ(enabled(out, IDC_MIDIOUT_MMC_UNIT), st.unit);
    }
    CWnd* in = Page(s, 2);
    for (int mode = 0; mode < 3; mode++) {
      Choose(in, IDC_MIDIIN_ECHO_NONE, 3, mode);
      for (int id : {IDC_MIDIIN_ECHO_PORT, IDC_MIDIIN_ECHO_CHANNEL, IDC_MIDIIN_KEY_OFFSET, IDC_MIDIIN_VELOCITY_OFFSET})
        EXPECT_EQ(enabled(in, id), mode == 1) << "mode " << mode << " field " << id;
      EXPECT_TRUE(enabled(in, IDC_MIDIIN_LOCAL_ON_PORT));
    }
  });
}

TEST_F(ProjectOptionsTest, TheMetronomeButtonOpensItsPageAndLeavesTheRememberedOne) {
  int opened = -1;
  // Even a cancelled sheet remembers its page, as long as it was opened without a page of its own.
  Run(-1, false, [&](CPropertySheet* s) { s->SetActivePage(3); });
  EXPECT_EQ(GetRememberedProjectOptionsPage(), 3);
  // Run would call ShowProjectOptions directly; here the sheet has to come from the command, so
  // the hook is set by hand. It leaves on page 2 to show that this sheet does not overwrite the
  // remembered 3.
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    opened = s->GetActiveIndex();
    s->SetActivePage(2);
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  doc->OnCmdMsg(ID_METRO_SETTINGS, CN_COMMAND, nullptr, nullptr);
  CPropertySheet::SetModalHook(nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(GetRememberedProjectOptionsPage(), 3);
  // Project Options opens where it was left.
  Run(-1, false, [&](CPropertySheet* s) { opened = s->GetActiveIndex(); });
  EXPECT_EQ(opened, 3);
  // Both commands wait while the song plays.
  for (UINT id : {(UINT)ID_TOOLS_PROJECTOPTIONS, (UINT)ID_METRO_SETTINGS}) {
    for (BOOL playing : {FALSE, TRUE}) {
      app->m_bPlaying = playing;
      CCmdUI ui;
      ui.m_nID = id;
      // The metronome command is updated by the document, Project Options by the frame, so each is
      // asked at its own target.
      ui.DoUpdate(id == ID_METRO_SETTINGS ? (CCmdTarget*)doc : (CCmdTarget*)Frame(), TRUE);
      EXPECT_EQ(ui.m_bEnabled != FALSE, !playing) << id;
    }
  }
  app->m_bPlaying = FALSE;
}

TEST_F(ProjectOptionsTest, OkRecordsTheFourCallsThatReplayTheSameSongAndCancelNothing) {
  std::vector<std::string> lines;
  SetMacroRecorder([&](const char* l) { lines.push_back(l); });
  Run(0, false, [&](CPropertySheet* s) { Press(Page(s, 1), IDC_METRO_PLAYBACK); });
  EXPECT_TRUE(lines.empty()) << "Cancel records nothing";
  const CMetronome before = song->m_Metronome;
  Run(0, true, [&](CPropertySheet* s) {
    CWnd* metro = Page(s, 1);
    metro->CheckDlgButton(IDC_METRO_PLAYBACK, BST_CHECKED);
    metro->SetDlgItemText(IDC_METRO_COUNTIN, "2");
    Choose(metro, IDC_METRO_MEASURES, 2, 1);   // beats
    metro->SetDlgItemText(IDC_METRO_DURATION, "7");
    CWnd* in = Page(s, 2);
    Choose(in, IDC_MIDIIN_ECHO_NONE, 3, 1);
    in->SetDlgItemText(IDC_MIDIIN_KEY_OFFSET, "5");
    in->CheckDlgButton(IDC_MIDIIN_CHANNEL1 + 4, BST_UNCHECKED);
    CWnd* out = Page(s, 3);
    out->CheckDlgButton(IDC_MIDIOUT_CLOCK, BST_CHECKED);
    out->CheckDlgButton(IDC_MIDIOUT_MMC, BST_CHECKED);
    Press(out, IDC_MIDIOUT_MMC);
    out->SetDlgItemText(IDC_MIDIOUT_MMC_UNIT, "9");
  });
  SetMacroRecorder(nullptr);
  ASSERT_EQ(lines.size(), 4u);
  struct Want {
    const char* name;
    int count;
  };
  const Want want[] = {{"SettingsMidiIn", 16}, {"SettingsMidiThru", 6}, {"SettingsMidiOut", 9}, {"SettingsMetronome", 14}};
  for (size_t i = 0; i < 4; i++) {
    SCOPED_TRACE(lines[i]);
    std::string l = lines[i];
    ASSERT_EQ(l.rfind(std::string("(") + want[i].name + " ", 0), 0u);
    int values = 0;
    // Each blank not followed by the closing bracket starts a value: "(X 7 1 )" has three blanks
    // and counts two.
    for (size_t p = l.find(' '); p != std::string::npos; p = l.find(' ', p + 1))
      if (p + 1 < l.size() && l[p + 1] != ')') values++;
    EXPECT_EQ(values, want[i].count);
  }
  EXPECT_TRUE(song->m_Metronome.bPlayback);
  EXPECT_EQ(song->m_Metronome.nCountIn, 2);
  EXPECT_EQ(song->m_Metronome.eCountInUnits, 1);
  EXPECT_EQ(song->m_Echo.m_nKeyOffset, 5);
  EXPECT_EQ(song->m_MidiOut.nMmcUnit, 9);
  EXPECT_NE(before.nCountIn, song->m_Metronome.nCountIn);

  // The same calls on a fresh song give it the same settings.
  auto* other = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(other, nullptr);
  CSeq* fresh = other->GetSeq();
  for (const std::string& l : lines) {
    std::string text = l;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    char reply[64] = {};
    EXPECT_TRUE(KslRunProgram(other, text.c_str(), reply, sizeof reply)) << text;
  }
  // Comparing the whole structures also covers the fields this test never set, which the calls
  // must carry over too.
  EXPECT_EQ(memcmp(&fresh->m_Metronome, &song->m_Metronome, sizeof(CMetronome)), 0);
  EXPECT_EQ(memcmp(&fresh->m_Echo, &song->m_Echo, sizeof(CMidiEcho)), 0);
  EXPECT_EQ(memcmp(&fresh->m_MidiOut, &song->m_MidiOut, sizeof(SeqMidiOutOptions)), 0);
  EXPECT_EQ(fresh->m_InputFilter.dwChannelMask, song->m_InputFilter.dwChannelMask);
  // Thirteen values still replay: the units stay the song's.
  fresh->m_Metronome.eCountInUnits = 0;
  // Cuts the last value off the metronome call. In "(X 7 1 )" the search starts at the 1, finds
  // the blank before it and leaves "(X 7", which is then closed again. The units were recorded as
  // 1, so a 0 that stays 0 shows they were not written.
  std::string thirteen = lines[3].substr(0, lines[3].rfind(' ', lines[3].rfind(')') - 2)) + " )";
  char reply[64] = {};
  EXPECT_TRUE(KslRunProgram(other, thirteen.c_str(), reply, sizeof reply)) << thirteen;
  EXPECT_EQ(fresh->m_Metronome.eCountInUnits, 0);
  // Clears the changes the replayed calls made, so that closing this second song does not ask to
  // save it.
  other->SetModifiedFlag(FALSE);
}
