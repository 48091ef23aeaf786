// The Tablature page with its tuning presets and clamps, tablature presets
// applied to a track, and the fret menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "CFretControlBar.h"
#include "CPropPageFretboard.h"
#include "CPropPageTab.h"
#include "CPropertySheet.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTabMenu.h"
#include "CTabPreset.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "DialogTestSupport.h"
#include "GuitarRes.h"
#include "VariantArchive.h"
#include "win32/Win32Ui.h"

namespace {

// Tests the tablature and fretboard pages, the tablature preset and the fret menu. TabSong gives a
// test two tracks whose tunings it can set and read. RunPageOf shows a page in a modal sheet whose
// hook plays the user and then cancels. Tests copy what they saw into locals inside the hook and
// check it once the sheet has closed. Others work on page values without opening a window, or send
// them through a memory stream into a preset and on to a track.
struct TabSong {
  TabSong() : seq(CSeq::Create()) {
    for (int n : {0, 1}) CStream::Create(CTrack::Create(seq, n), 0, TRUE);
  }
  ~TabSong() { CSeq::Destroy(seq); }
  // The destructor destroys the sequence, so a copy would destroy it a second time.
  TabSong(const TabSong&) = delete;
  TabSong& operator=(const TabSong&) = delete;
  CTrack* Track(int n) { return seq->GetTrack(n); }
  void Tune(int n, std::vector<int> pitches) {
    CTrackTuning* t = Track(n)->m_pTuning;
    // The string count goes in before the notes. Strings are numbered from 1, the vector from 0,
    // so pitches[0] becomes string 1.
    t->SetStringCount((int)pitches.size());
    for (size_t s = 0; s < pitches.size(); s++) t->SetStringNote((int)s + 1, pitches[s]);
  }
  CSeq* seq;
};

// Runs a page in a sheet; the hook acts on it and closes the sheet.
void RunPageOf(CPropertyPage& page, std::function<void(CPropertySheet*)> act) {
  CPropertySheet sheet("Tablature Settings");
  sheet.AddPage(&page);
  // DoModal does not return until the sheet is closed, so the hook has to press Cancel after
  // acting. Cancel also keeps the run itself from applying the page.
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    act(s);
    dlgtest::Press(s, IDCANCEL);
  });
  sheet.DoModal();
  // The hook is shared by all sheets and holds references to this call's arguments, so it must be
  // gone before the function returns.
  CPropertySheet::SetModalHook(nullptr);
}

void RunPage(CPropPageTab& page, std::function<void(CPropertySheet*, CPropPageTab*)> act) {
  RunPageOf(page, [&](CPropertySheet* s) { act(s, &page); });
}

// Gives -1 when no row is selected, which is how the page shows a tuning that matches no preset.
int TuningRow(CPropPageTab* p) { return static_cast<CComboBox*>(p->GetDlgItem(IDC_TAB_TUNING))->GetCurSel(); }

// Setting an edit's text from code moves no focus, so the kill-focus notice that makes the page
// read the field is sent by hand.
void LoseFocus(CWnd* d, int id) {
  d->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)d->GetDlgItem(id)->m_hWnd);
}

TEST(TabPage, TheTuningSelectsItsPresetUntilAPitchChanges) {
  TabSong song;
  song.Tune(0, {64, 59, 55, 50, 45, 38});
  CPropPageTab page(song.Track(0));
  // -2 is neither a row nor the "no selection" value -1, so a hook that never ran cannot pass for
  // a result.
  int loaded = -2, edited = -2;
  RunPage(page, [&](CPropertySheet*, CPropPageTab* p) {
    loaded = TuningRow(p);
    CString second;
    // Borrowing string 2's text gives a valid pitch name without spelling one here: string 1 goes
    // from 64 to 59, and the six pitches no longer match any preset.
    p->GetDlgItemText(IDC_TAB_STRING1 + 1, second);
    p->SetDlgItemText(IDC_TAB_STRING1, second);  // string 1 tuned down to B
    LoseFocus(p, IDC_TAB_STRING1);
    edited = TuningRow(p);
  });
  EXPECT_EQ(loaded, 3) << "Guitar - Drop D";
  EXPECT_EQ(edited, -1);
}

TEST(TabPage, ChoosingAFiveStringBassDisablesStringsSixToEight) {
  TabSong song;
  CPropPageTab page(song.Track(0));
  std::vector<BOOL> enabled;
  std::string strings;
  int fifth = -1;
  RunPage(page, [&](CPropertySheet*, CPropPageTab* p) {
    auto* tunings = static_cast<CComboBox*>(p->GetDlgItem(IDC_TAB_TUNING));
    tunings->SetCurSel(14);
    // SetCurSel sends no CBN_SELCHANGE, so the page would not hear of the new row without this
    // message.
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TAB_TUNING, CBN_SELCHANGE), (LPARAM)tunings->m_hWnd);
    CString s;
    p->GetDlgItemText(IDC_TAB_STRINGS, s);
    strings = s;
    for (int k = 0; k < 8; k++) enabled.push_back(p->GetDlgItem(IDC_TAB_STRING1 + k)->IsWindowEnabled());
    // Only the low seven bits are compared, the range of a MIDI note, 0 to 127.
    fifth = p->m_Pitch[4].m_nValue & 0x7F;
  });
  EXPECT_EQ(strings, "5");
  EXPECT_EQ(enabled, (std::vector<BOOL>{TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE, FALSE}));
  EXPECT_EQ(fifth, 23);
}

TEST(TabPage, EveryPresetMatchesItself) {
  // MatchPreset gives one index for one set of pitches, so two identical presets would make this
  // loop fail for at least one of them.
  for (int i = 0; i < CPropPageTab::PresetCount; i++) {
    const CPropPageTab::TuningPreset& p = CPropPageTab::s_Presets[i];
    // Open D and Open Dsus4 differ only in string 3, so each finds itself.
    EXPECT_EQ(CPropPageTab::MatchPreset(p.nStrings, p.nPitch), i);
  }
  // One semitone away from the Drop D tuning used above: the sixth string is 39 instead of 38. The
  // two entries left out are zero and lie past the count of 6.
  const int none[8] = {64, 59, 55, 50, 45, 39};
  EXPECT_EQ(CPropPageTab::MatchPreset(6, none), -1);
}

// Frets never below finger span + lowest fret, nor below 19.
TEST(TabPage, TheWindowAndTheFretsClampEachOther) {
  struct Case {
    int span, lowest, frets;
    int wantLowest, minFrets, maxSpan;
  };
  // The frets' minimum is span + lowest fret but at least 19, and the span's maximum is frets -
  // lowest fret. With 4/17/21 the window ends at 21, so the minimum is 21 and the maximum span 21
  // - 17 = 4. With 6/20/24 the window would end at 26, so the lowest fret drops to 24 - 6 = 18.
  // With 24/0/21 the span itself is too long for the neck.
  for (const Case& c : {Case{4, 0, 21, 0, 19, 21}, Case{4, 17, 21, 17, 21, 4}, Case{6, 20, 24, 18, 24, 6},
                        Case{24, 0, 21, 0, 21, 21}}) {
    // Clamp works on the page's values alone, so neither a track nor a window is needed.
    CPropPageTab page(nullptr);
    page.m_FingerSpan.m_nValue = c.span;
    page.m_LowestFret.m_nValue = c.lowest;
    page.m_Frets.m_nValue = c.frets;
    page.Clamp();
    EXPECT_EQ(page.m_LowestFret.m_nValue, c.wantLowest) << c.span << "/" << c.lowest;
    EXPECT_EQ(page.m_Frets.m_nMin, c.minFrets) << c.span << "/" << c.lowest;
    EXPECT_EQ(page.m_FingerSpan.m_nMax, c.maxSpan) << c.span << "/" << c.lowest;
  }
}

// The page's values with 4 strings: only 4 pitches reach the tuning.
TEST(TabPage, FourStringsStoreFourPitches) {
  TabSong song;
  CPropPageTab page(song.Track(0));
  page.m_Strings.m_nValue = 4;
  // The last four pitches are unlike the first four, so one that slipped past the count would show
  // up.
  const int pitches[8] = {43, 38, 33, 28, 99, 98, 97, 96};
  for (int i = 0; i < 8; i++) page.m_Pitch[i].m_nValue = pitches[i];
  page.StoreInto(*song.Track(0)->m_pTuning);
  const CTrackTuning& t = *song.Track(0)->m_pTuning;
  EXPECT_EQ(t.GetStringCount(), 4);
  for (int s = 1; s <= 4; s++) EXPECT_EQ(t.GetStringNote(s), pitches[s - 1]);
  EXPECT_EQ(t.GetStringNote(5), 0);
}

// A preset saved from the page of one track sets another track's method,
// window, channels, frets and strings.
TEST(TabPreset, APresetFromThePageSetsAnotherTrack) {
  TabSong song;
  CPropPageTab page(song.Track(0));
  page.m_Method.m_int.m_nValue = 3;
  page.m_FingerSpan.m_nValue = 5;
  page.m_LowestFret.m_nValue = 7;
  page.m_FirstChannel.m_nValue = 3;
  page.m_SkipChannel10.m_bValue = TRUE;
  page.m_Frets.m_nValue = 22;
  page.m_Strings.m_nValue = 5;
  const int bass[8] = {43, 38, 33, 28, 23, 23, 23, 23};
  for (int i = 0; i < 8; i++) page.m_Pitch[i].m_nValue = bass[i];
  CMemoryStream stream;
  ASSERT_EQ(page.Save(&stream, TRUE), S_OK);
  ULARGE_INTEGER max{};
  ASSERT_EQ(page.GetSizeMax(&max), S_OK);
  LARGE_INTEGER zero{};
  // Saving leaves the position at the end of the stream, and loading reads from the current
  // position.
  stream.Seek(zero, STREAM_SEEK_SET, nullptr);

  CTabPreset preset;
  ASSERT_EQ(preset.Load(&stream), S_OK);
  ULARGE_INTEGER presetMax{};
  ASSERT_EQ(preset.GetSizeMax(&presetMax), S_OK);
  // Seven settings and eight pitches. Both classes must agree on this layout, or a preset saved by
  // the page could not be read back.
  EXPECT_EQ(presetMax.QuadPart, max.QuadPart) << "the same 15 values";
  preset.SetTrack(song.Track(1));
  ASSERT_TRUE(preset.ApplyToTrack());
  const CTrackTuning& t = *song.Track(1)->m_pTuning;
  EXPECT_EQ(t.m_nMethod, 3);
  EXPECT_EQ(t.m_nFingerSpan, 5);
  EXPECT_EQ(t.m_nLowestFret, 7);
  // The page and the preset count channels from 1, the tuning from 0, so 3 arrives as 2.
  EXPECT_EQ(t.m_nFirstChannel, 2);
  EXPECT_TRUE(t.m_bSkipChannel10);
  EXPECT_EQ(t.m_nFrets, 22);
  EXPECT_EQ(t.GetStringCount(), 5);
  for (int s = 1; s <= 5; s++) EXPECT_EQ(t.GetStringNote(s), bass[s - 1]);

  CLSID id{};
  EXPECT_EQ(preset.GetClassID(&id), E_FAIL);
  // Starts out non-null so that the check below proves a refused interface clears the pointer, as
  // COM requires.
  void* p = &id;
  EXPECT_EQ(preset.QueryInterface(IID_IDispatch, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
}

// What a stream holds is clamped to the page's ranges; a short stream
// changes nothing.
TEST(TabPreset, LoadingClampsToThePagesRanges) {
  struct Case {
    int raw[15];
    int want[15];
  };
  // The order is method, finger span, lowest fret, first channel, skip flag, frets, strings, then
  // eight pitches. In the first case method 9 becomes 3, span 1 becomes 2, channel 0 becomes 1 and
  // pitch 200 becomes 127. Each value is held to its own range only: in the second case span 24
  // stands beside 19 frets. In the third a flag of -1 becomes 1.
  const Case cases[] = {
      {{9, 1, 30, 0, 1, 40, 12, 200, -5, 64, 64, 64, 64, 64, 64},
       {3, 2, 20, 1, 1, 24, 8, 127, 0, 64, 64, 64, 64, 64, 64}},
      {{-1, 99, -3, 17, 0, 3, 0, 64, 59, 55, 50, 45, 40, 40, 40},
       {0, 24, 0, 16, 0, 19, 1, 64, 59, 55, 50, 45, 40, 40, 40}},
      {{2, 4, 0, 11, -1, 21, 6, 64, 59, 55, 50, 45, 40, 40, 40},
       {2, 4, 0, 11, 1, 21, 6, 64, 59, 55, 50, 45, 40, 40, 40}},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bytes;
    for (int v : c.raw) WriteVariant(bytes, COleVariant((long)v));
    CMemoryStream stream(bytes);
    CTabPreset preset;
    ASSERT_EQ(preset.Load(&stream), S_OK);
    const int got[15] = {preset.m_nMethod,   preset.m_nFingerSpan, preset.m_nLowestFret, preset.m_nFirstChannel,
                         preset.m_bSkipChannel10, preset.m_nFrets, preset.m_nStrings,   preset.m_nPitch[0],
                         preset.m_nPitch[1], preset.m_nPitch[2],   preset.m_nPitch[3],  preset.m_nPitch[4],
                         preset.m_nPitch[5], preset.m_nPitch[6],   preset.m_nPitch[7]};
    EXPECT_EQ(std::vector<int>(got, got + 15), std::vector<int>(c.want, c.want + 15));
  }
  std::vector<BYTE> shortBytes;
  // Three values where fifteen are needed. The method in the stream is 1, yet the preset keeps its
  // 2, so values already read must not be stored before the whole load succeeds.
  for (int v : {1, 4, 0}) WriteVariant(shortBytes, COleVariant((long)v));
  CMemoryStream shortStream(shortBytes);
  CTabPreset preset;
  EXPECT_EQ(preset.Load(&shortStream), E_FAIL);
  EXPECT_EQ(preset.m_nMethod, 2) << "unchanged";
}

// The Fretboard page shows the program's texture and mirror; what it
// chose reaches every bar when it is applied.
TEST(FretboardPage, ShowsAndAppliesTheTextureAndTheMirror) {
  // Texture and mirror are shared by the whole program, so the old look is kept here and put back
  // at the end.
  const UINT oldTexture = CFretControlBar::GetTexture();
  const BOOL oldMirror = CFretControlBar::IsMirrored();
  CFretControlBar::SetTexture(IDB_FRET_EBONY_LO);
  CFretControlBar::SetMirror(FALSE);
  CPropPageFretboard page;
  std::vector<std::string> names;
  std::string shown;
  RunPageOf(page, [&](CPropertySheet*) {
    auto* combo = static_cast<CComboBox*>(page.GetDlgItem(IDC_FRET_TEXTURE));
    for (int i = 0; i < combo->GetCount(); i++) {
      CString s;
      combo->GetLBText(i, s);
      names.push_back(std::string(s));
    }
    CString s;
    combo->GetLBText(combo->GetCurSel(), s);
    shown = s;
    // Row 4 is "Maple [High Res]". Neither this call nor CheckDlgButton notifies the page, hence
    // the two messages sent by hand.
    combo->SetCurSel(4);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FRET_TEXTURE, CBN_SELCHANGE), (LPARAM)combo->m_hWnd);
    page.CheckDlgButton(IDC_FRET_MIRROR, BST_CHECKED);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FRET_MIRROR, BN_CLICKED), (LPARAM)page.GetDlgItem(IDC_FRET_MIRROR)->m_hWnd);
  });
  EXPECT_EQ(names, (std::vector<std::string>{"Rosewood [Low Res]", "Maple [Low Res]", "Ebony [Low Res]",
                                             "Rosewood [High Res]", "Maple [High Res]", "Ebony [High Res]"}));
  EXPECT_EQ(shown, "Ebony [Low Res]");
  EXPECT_EQ(CFretControlBar::GetTexture(), (UINT)IDB_FRET_EBONY_LO) << "nothing applied yet";
  page.Apply();
  EXPECT_EQ(CFretControlBar::GetTexture(), (UINT)IDB_FRET_MAPLE_HI);
  EXPECT_TRUE(CFretControlBar::IsMirrored());
  // The checks above are EXPECTs, which carry on after a failure, so the old look is restored even
  // then.
  CFretControlBar::SetTexture(oldTexture);
  CFretControlBar::SetMirror(oldMirror);
}

TEST(TabMenu, FretsRunInColumns) {
  struct Case {
    int frets, column;
    std::vector<int> breaks;
  };
  // The menu has one item more than the frets, for fret 0, laid out in four columns, so a column
  // is a quarter of the items rounded up. 21 frets make 22 items: 22 / 4 gives 6, with breaks at
  // 6, 12 and 18 and four items in the last column.
  for (const Case& c : {Case{21, 6, {6, 12, 18}}, Case{24, 7, {7, 14, 21}}, Case{19, 5, {5, 10, 15}}}) {
    CTabMenu menu;
    ASSERT_TRUE(menu.Build(c.frets));
    EXPECT_EQ(menu.GetColumnLength(), c.column);
    ASSERT_EQ(menu.GetMenuItemCount(), c.frets + 1);
    std::vector<int> breaks;
    for (int i = 0; i <= c.frets; i++) {
      EXPECT_EQ(menu.GetMenuItemID(i), (UINT)(CTabMenu::FirstCommand + i));
      const UINT state = menu.GetMenuState((UINT)i, MF_BYPOSITION);
      if (state & MF_MENUBREAK) breaks.push_back(i);
      MENUITEMINFO info{};
      // GetMenuItemInfo needs the structure's size filled in before the call.
      info.cbSize = sizeof info;
      info.fMask = MIIM_DATA | MIIM_FTYPE;
      ASSERT_TRUE(GetMenuItemInfo(menu.m_hMenu, (UINT)i, TRUE, &info));
      EXPECT_EQ((int)info.dwItemData, i);
      EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    }
    EXPECT_EQ(breaks, c.breaks);
  }
}

}  // namespace
