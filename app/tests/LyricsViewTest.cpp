// The lyrics view on a real song: text to lyric events and back (a table
// of texts on notes), one undo step per apply, a clipless track and a
// linked clip, the pause before typed text is applied, typing while the
// song plays, following Now and the layout record.
#include <QImage>
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "AfxFontDialog.h"
#include "AfxNotifyIcon.h"
#include "CFile.h"
#include "CLyricPropsDlg.h"
#include "CLyricsView.h"
#include "CLyricsViewFactory.h"
#include "CMemFile.h"
#include "CRegKey.h"
#include "CCmdTrackShift.h"
#include "CMoveTrack.h"
#include "CStream.h"
#include "CTrack.h"
#include "DocHints.h"
#include "PrintWrap.h"
#include "TestEnv.h"
#include "win32/Win32Module.h"
#include "LyricsRes.h"
#include "LyricsText.h"
#include "MapViewsTestSupport.h"
#include "UndoTestSupport.h"

using namespace mapstest;

namespace {

using Lyric = std::pair<LONG, std::string>;

// The fixture adds track 0 to the song made by MapViewTest and selects it, so a lyrics view opened
// later shows it. Tests put lyrics in through WriteLyricSyllables, or type into the view's edit
// box and fire its timer, then read the events back from the song. Applying lyrics may change
// which track object stands at a number, so tests fetch the track from m_seq again after a write.
// The view's static members outlive a test and are cleared in TearDown.
class LyricsViewTest : public MapViewTest {
 protected:
  void SetUp() override {
    // The base comes first, because m_seq and m_doc are used right after it.
    MapViewTest::SetUp();
    m_track = CTrack::Create(m_seq, 0);
    m_doc->SetCurrentTrack(0);
  }
  void TearDown() override {
    // Cleared before the base tears the song down, so that no pick hook or library folder reaches
    // the next test.
    CLyricsView::s_pickTrack = nullptr;
    CLyricsView::s_strHyphenFolder.clear();
    MapViewTest::TearDown();
  }
  // Gives the first clip, or makes one at time 0 if the track has none, so Notes works on a track
  // whose clips were just destroyed.
  CStream* Clip() { return m_track->GetClipCount() ? m_track->GetClip(0) : CStream::Create(m_track, 0, TRUE); }
  void Notes(const std::vector<LONG>& ticks) {
    CStream* c = Clip();
    for (LONG t : ticks) c->AddEvent(undotest::Note(t, 60, 100, 60));
  }
  std::vector<Lyric> Lyrics(CTrack* t = nullptr) {
    std::vector<Lyric> out;
    // Without an argument it looks track 0 up in the song instead of using m_track, which may be
    // out of date after a write.
    if (!t) t = m_seq->GetTrack(0);
    for (int c = 0; c < t->GetClipCount(); ++c)
      for (int i = 0; i < t->GetClip(c)->GetEventCount(); ++i) {
        LONG at = 0;
        const CEvent* e = t->GetClip(c)->GetEventRef(i, &at);
        if (e->GetType() == CEvent::Lyric) out.emplace_back(at, e->GetText());
      }
    // Events are gathered clip by clip, so they are sorted by tick, and by text at equal ticks, to
    // compare with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
  }
  CLyricsView* OpenView() {
    m_view = Open<CLyricsView>(ID_VIEW_LYRICS, CLyricsViewFactory::GetInstance());
    return m_view;
  }
  std::string Text() {
    CString s;
    m_view->m_edit.GetWindowText(s);
    return s.GetString();
  }
  // Typing: the selection replaced, as a keystroke does.
  void Type(const char* text) {
    // 0 to -1 selects the whole text, so Type replaces what is there and does not append.
    m_view->m_edit.SetSel(0, -1);
    m_view->m_edit.ReplaceSel(text, TRUE);
    AfxPumpMessages();
  }
  void Tick() {
    // Delivers the timer message directly, so a test needn't wait out the typing pause.
    m_view->SendMessage(WM_TIMER, 1, 0);
    AfxPumpMessages();
  }
  CTrack* m_track = nullptr;
  CLyricsView* m_view = nullptr;
};

TEST_F(LyricsViewTest, TextsBecomeSyllablesOnTheNotesAndReadBack) {
  struct Case {
    const char* name;
    std::vector<LONG> notes;
    const char* text;
    std::vector<Lyric> events;
    const char* readBack;  // null: the text itself
    // Used both for splitting and for joining. It changes the reading back: "End. Go" returns with
    // two blanks after the full stop normally, but with one in Japanese.
    BOOL japanese;
    // The syllables shown, a bare note's "-" among them; empty: the events.
    std::vector<Lyric> shown = {};
  };
  // A hyphen stays with its syllable: "Hap-py" on notes 0 and 120 gives "Hap-" and "py". Notes at
  // 0 and 3 count as one chord, so the second syllable goes to 120. With a single note at 0, three
  // syllables land on 0, 120 and 240. A lone "-" skips a note and makes no event.
  const Case cases[] = {
      {"hyphenated words", {0, 120, 240, 360}, "Hap-py birth-day",
       {{0, "Hap-"}, {120, "py"}, {240, "birth-"}, {360, "day"}}, nullptr, FALSE},
      {"a bare note", {0, 120, 240}, "one - three", {{0, "one"}, {240, "three"}}, nullptr, FALSE,
       {{0, "one"}, {120, "-"}, {240, "three"}}},
      {"a chord within a 64th", {0, 3, 120}, "a b", {{0, "a"}, {120, "b"}}, nullptr, FALSE},
      {"a line break", {0, 120, 240, 360}, "one two\r\nthree four",
       {{0, "one"}, {120, "two\n"}, {240, "three"}, {360, "four"}}, nullptr, FALSE},
      {"an empty line", {0, 120}, "one\r\n\r\ntwo", {{0, "one\n\n"}, {120, "two"}}, nullptr, FALSE},
      {"a full stop", {0, 120}, "End. Go", {{0, "End."}, {120, "Go"}}, "End.  Go", FALSE},
      {"a full stop in Japanese", {0, 120}, "End. Go", {{0, "End."}, {120, "Go"}}, "End. Go", TRUE},
      {"more syllables than notes", {0}, "a b c", {{0, "a"}, {120, "b"}, {240, "c"}}, nullptr, FALSE},
      {"a hyphen before a bare note", {0, 120, 240}, "Hap--py", {{0, "Hap-"}, {240, "py"}}, nullptr, FALSE,
       {{0, "Hap-"}, {120, "-"}, {240, "py"}}},
      {"blanks collapse", {0, 120}, "  a    b  ", {{0, "a"}, {120, "b"}}, "a b", FALSE},
  };
  for (const Case& c : cases) {
    m_app->m_bJapanese = c.japanese;
    // Runs from the last clip down, because destroying one shifts the indices of those after it.
    // The case then starts without old notes or lyrics.
    for (int i = m_track->GetClipCount() - 1; i >= 0; --i) CStream::Destroy(m_track->GetClip(i));
    Notes(c.notes);
    // WriteLyricSyllables returns 0 on success.
    ASSERT_EQ(0, WriteLyricSyllables(m_doc, m_track, SplitLyricsText(c.text, c.japanese, FALSE), IDS_LYRICS_EDIT))
        << c.name;
    m_track = m_seq->GetTrack(0);
    EXPECT_EQ(Lyrics(), c.events) << c.name;
    std::string text;
    std::vector<LyricSyllable> table;
    BuildLyricsText(ReadLyricSyllables(m_track), c.japanese, FALSE, &text, &table);
    EXPECT_EQ(text, c.readBack ? c.readBack : c.text) << c.name;
    // Each shown syllable has its characters and tick in the table.
    const std::vector<Lyric>& want = c.shown.empty() ? c.events : c.shown;
    // The table counts bare notes too: "one - three" has two events but three entries.
    ASSERT_EQ(table.size(), want.size()) << c.name;
    for (size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(table[i].nTick, want[i].first) << c.name;
      // Line ends are stored in the event but lie outside the syllable's range, so "two\n" is
      // compared as "two".
      std::string shown = want[i].second;
      while (!shown.empty() && shown.back() == '\n') shown.pop_back();
      // nStart is the first character and nEnd the one after the last.
      EXPECT_EQ(text.substr(table[i].nStart, table[i].nEnd - table[i].nStart), shown) << c.name;
    }
  }
  m_app->m_bJapanese = FALSE;
}

// Lyrics longer than the old 8191-character buffer show whole, and typed
// past that length they all reach the track.
TEST_F(LyricsViewTest, LyricsPast8191CharactersShowAndApplyWhole) {
  std::string text;
  int words = 0;
  // Builds "word0 word1 word2" and so on until the text passes 9000 characters. The numbers make
  // the words distinct, so a lost or swapped one shows up, and words ends as their count.
  for (; text.size() <= 9000; ++words) text += (words ? " word" : "word") + std::to_string(words);
  // With one note for all these words, the later ones get ticks of their own beyond it.
  Notes({0});
  ASSERT_EQ(0, WriteLyricSyllables(m_doc, m_track, SplitLyricsText(text.c_str(), FALSE, FALSE), IDS_LYRICS_EDIT));
  m_track = m_seq->GetTrack(0);
  ASSERT_EQ((int)Lyrics().size(), words);
  ASSERT_NE(nullptr, OpenView());
  EXPECT_EQ(Text(), text);
  Type((text + " last").c_str());
  Tick();
  const std::vector<Lyric> lyrics = Lyrics();
  // One more than before: nothing was cut off at either end of the longer text.
  ASSERT_EQ((int)lyrics.size(), words + 1);
  EXPECT_EQ(lyrics.back().second, "last");
  EXPECT_EQ(Text(), text + " last");
}

TEST_F(LyricsViewTest, ApplyingIsOneUndoStepAndUndoBringsTheOldLyricsBack) {
  Notes({0, 120});
  ASSERT_EQ(0, WriteLyricSyllables(m_doc, m_track, SplitLyricsText("la la", FALSE, FALSE), IDS_LYRICS_EDIT));
  // The track is looked up again here, because the first write may have replaced the object
  // m_track points to.
  ASSERT_EQ(0, WriteLyricSyllables(m_doc, m_seq->GetTrack(0), SplitLyricsText("do re", FALSE, FALSE),
                                   IDS_LYRICS_EDIT));
  // Two writes make two steps, though each replaces or adds several events.
  EXPECT_EQ(UndoSteps(), 2);
  EXPECT_EQ(Lyrics(), (std::vector<Lyric>{{0, "do"}, {120, "re"}}));
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Lyrics(), (std::vector<Lyric>{{0, "la"}, {120, "la"}}));
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_TRUE(Lyrics().empty());
  // The notes stayed through it all.
  int notes = 0;
  // Lyrics share the clip with the notes, so the notes are counted to show that neither the writes
  // nor the undos removed any.
  for (int i = 0; i < m_seq->GetTrack(0)->GetClip(0)->GetEventCount(); ++i)
    notes += m_seq->GetTrack(0)->GetClip(0)->GetEventRef(i)->GetType() == CEvent::Note;
  EXPECT_EQ(notes, 2);
}

TEST_F(LyricsViewTest, ACliplessTrackGetsAClipAndALinkedClipKeepsItsTwinsLyrics) {
  ASSERT_EQ(0, m_track->GetClipCount());
  ASSERT_EQ(0, WriteLyricSyllables(m_doc, m_track, SplitLyricsText("solo", FALSE, FALSE), IDS_LYRICS_EDIT));
  ASSERT_EQ(1, m_seq->GetTrack(0)->GetClipCount());
  EXPECT_EQ(Lyrics(), (std::vector<Lyric>{{0, "solo"}}));

  // Track 1 holds a clip linked to track 0's: rewriting track 0's lyrics
  // leaves track 1's as they were.
  CTrack* other = CTrack::Create(m_seq, 1);
  // The clone is made after "solo" was written, so both clips start with that lyric.
  CStream* twin = m_seq->GetTrack(0)->GetClip(0)->Clone(other, 1);
  ASSERT_NE(nullptr, twin);
  // Makes sure the two really are linked; otherwise the check on track 1 below would pass for
  // nothing.
  ASSERT_TRUE(m_seq->GetTrack(0)->GetClip(0)->HasLinkedClipInSong());
  ASSERT_EQ(0, WriteLyricSyllables(m_doc, m_seq->GetTrack(0), SplitLyricsText("new", FALSE, FALSE),
                                   IDS_LYRICS_EDIT));
  EXPECT_EQ(Lyrics(), (std::vector<Lyric>{{0, "new"}}));
  EXPECT_EQ(Lyrics(m_seq->GetTrack(1)), (std::vector<Lyric>{{0, "solo"}}));
}

TEST_F(LyricsViewTest, APauseAppliesTheTypingOnceAndTypingAgainRestartsIt) {
  {
    // Written before the view opens, since the view is expected to pick the delay up then. The
    // scope closes the key first.
    CRegKey key("Lyrics view", TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("UpdateDelayMS", 250);
  }
  Notes({0, 120});
  ASSERT_NE(nullptr, OpenView());
  // The frame's icon and the Pick Track picture with its tip.
  EXPECT_NE(nullptr, (HICON)m_view->GetParent()->SendMessage(WM_GETICON, ICON_SMALL));
  auto* pick = qobject_cast<QAbstractButton*>(m_view->m_btnPick.AfxGetWidget());
  ASSERT_NE(nullptr, pick);
  EXPECT_FALSE(pick->icon().isNull());
  EXPECT_STREQ(m_view->m_tips.GetShownText(&m_view->m_btnPick).GetString(), "Pick Track");
  EXPECT_EQ(CLyricsView::s_nUpdateDelayMs, 250u);
  // Two notes without lyrics show as two lone hyphens.
  EXPECT_EQ(Text(), "- -");
  Type("Hap");
  EXPECT_TRUE(m_view->m_bTimerArmed);
  EXPECT_EQ(m_view->m_nTimerStarts, 1);
  Type("Hap-py");
  // The count goes up with every start of the timer, so 2 means the second typing began a new
  // wait.
  EXPECT_EQ(m_view->m_nTimerStarts, 2) << "typing again restarts the wait";
  EXPECT_TRUE(Lyrics().empty()) << "nothing is applied before the pause ends";
  EXPECT_EQ(UndoSteps(), 0);
  Tick();
  EXPECT_EQ(Lyrics(), (std::vector<Lyric>{{0, "Hap-"}, {120, "py"}}));
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_FALSE(m_view->m_bTimerArmed);
  // A second timer message with nothing newly typed must not add an undo step.
  Tick();
  EXPECT_EQ(UndoSteps(), 1) << "one pause, one apply";
  EXPECT_EQ(Text(), "Hap-py");
}

TEST_F(LyricsViewTest, TypingWhileThePlaysIsUndoneAndNowSelectsTheSungSyllable) {
  Notes({0, 120, 240});
  ASSERT_EQ(0, WriteLyricSyllables(m_doc, m_track, SplitLyricsText("one two three", FALSE, FALSE), IDS_LYRICS_EDIT));
  ASSERT_NE(nullptr, OpenView());
  m_app->m_bPlaying = TRUE;
  // The box goes back to the track's text and no timer is armed, so nothing typed during playback
  // can be applied later.
  Type("garbage");
  EXPECT_EQ(Text(), "one two three");
  EXPECT_FALSE(m_view->m_bTimerArmed);
  struct Case {
    LONG now;
    int start, end;
  };
  // In "one two three" the words cover 0-3, 4-7 and 8-13. Now at 130 or 239 lies between the notes
  // at 120 and 240 and selects "two"; 5000, past the last note, keeps "three"; going back to 0
  // selects "one" again.
  const Case cases[] = {{0, 0, 3}, {130, 4, 7}, {239, 4, 7}, {5000, 8, 13}, {0, 0, 3}};
  for (const Case& c : cases) {
    m_doc->NotifyViews(nullptr, HINT_NOW_TIME, c.now);
    int s = 0, e = 0;
    m_view->m_edit.GetSel(s, e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(c.start, c.end)) << c.now;
  }
  m_app->m_bPlaying = FALSE;
}

// In the Japanese character set the lyrics are Shift-JIS bytes: the box
// shows them as Japanese, typed Japanese reaches the lyric events as those
// bytes, and "Shift-JIS" off shows the same bytes as 1252 without touching
// the events. "Shift-JIS" and "Hyphenate" stand side by side.
TEST_F(LyricsViewTest, ShiftJisLyricsShowAsJapaneseAndTypedJapaneseReachesTheEvents) {
  // The text character set is global, so it is saved here and put back at the end.
  const BYTE savedSet = GetTextCharSet();
  m_app->m_nCharSet = SHIFTJIS_CHARSET;
  SetTextCharSet(SHIFTJIS_CHARSET);
  // A loadable hyphenator is named so that the Hyphenate button exists and its place can be
  // compared.
  CLyricsView::s_strHyphenFolder = "hyphen-v110";
  Notes({0, 120, 240});
  // さくら (sa-ku-ra) on three notes.
  ASSERT_EQ(0, WriteLyricSyllables(m_doc, m_track, SplitLyricsText("\x82\xb3-\x82\xad-\x82\xe7", TRUE, TRUE),
                                   IDS_LYRICS_EDIT));
  m_track = m_seq->GetTrack(0);
  ASSERT_NE(nullptr, OpenView());
  auto* box = qobject_cast<QPlainTextEdit*>(m_view->m_edit.AfxGetWidget());
  ASSERT_NE(nullptr, box);
  // The box holds Unicode while the events hold bytes: three two-byte characters show as three
  // letters.
  EXPECT_EQ(box->toPlainText(), QString::fromUtf8("さ-く-ら"));
  ASSERT_NE(nullptr, m_view->m_btnShiftJis.m_hWnd);
  ASSERT_NE(nullptr, m_view->m_btnHyphenate.m_hWnd);
  CRect sj, hy, overlap;
  m_view->m_btnShiftJis.GetWindowRect(&sj);
  m_view->m_btnHyphenate.GetWindowRect(&hy);
  // IntersectRect returns false when two rectangles have no area in common.
  EXPECT_FALSE(overlap.IntersectRect(sj, hy)) << "side by side";

  // Now follows the sung syllable by its bytes.
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 130);
  // Tick 130 belongs to the second note. The selection takes the syllable with its hyphen, and
  // must be right although one letter is two bytes in the lyrics.
  EXPECT_EQ(box->textCursor().selectedText(), QString::fromUtf8("く-"));

  // Typed in the box as Qt delivers it.
  box->selectAll();
  // Goes through the widget itself rather than Type, so the Unicode text has to be converted to
  // Shift-JIS on its way to the events.
  box->insertPlainText(QString::fromUtf8("は-な"));
  AfxPumpMessages();
  Tick();
  EXPECT_EQ(Lyrics(), (std::vector<Lyric>{{0, "\x82\xcd-"}, {120, "\x82\xc8"}}));

  // "Shift-JIS" off: the same bytes in 1252, the events untouched.
  const int starts = m_view->m_nTimerStarts;
  m_view->m_btnShiftJis.SendMessage(BM_CLICK);
  AfxPumpMessages();
  EXPECT_EQ(GetTextCharSet(), ANSI_CHARSET);
  // The third note has no syllable now: a lone "-".
  EXPECT_EQ(Text(), "\x82\xcd-\x82\xc8 -");
  // Read as 1252, the byte 0x82 is a low quote, 0xCD is "Í" and 0xC8 is "È", so each Japanese
  // letter turns into two characters.
  EXPECT_EQ(box->toPlainText(), QString::fromUtf8("‚Í-‚È -"));
  EXPECT_EQ(m_view->m_nTimerStarts, starts) << "a font is no edit";
  // Even if a timer message arrives after the switch, the events must keep their bytes.
  Tick();
  EXPECT_EQ(Lyrics(), (std::vector<Lyric>{{0, "\x82\xcd-"}, {120, "\x82\xc8"}}));

  m_app->m_nCharSet = 0;
  SetTextCharSet(savedSet);
}

// Font... edits the chosen font, A or B: the box shows it and it is kept
// under "Lyrics view" for the next view; the other font stays as it was.
TEST_F(LyricsViewTest, TheFontDialogKeepsTheChosenFontForTheNextView) {
  struct Case {
    int font;  // 0 A, 1 B
    const char* face;
    int points, weight;
    BOOL italic;
  };
  const Case cases[] = {{1, "Courier New", 20, 700, TRUE}, {0, "Times New Roman", 9, 400, FALSE}};
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, OpenView());
    // A copy, not a reference, because the view it comes from is closed before the last
    // comparison.
    const LyricsFontDesc other = m_view->m_fonts[1 - c.font];
    m_view->SelectFont(c.font);
    // Stands in for the user: it fills in the chosen font and returns TRUE as OK does. It captures
    // the case by reference, so it is removed once the command has run.
    AfxSetChooseFontHook([&](CHOOSEFONT* cf) {
      std::snprintf(cf->lpLogFont->lfFaceName, LF_FACESIZE, "%s", c.face);
      // CHOOSEFONT counts in tenths of a point, so 20 points are passed as 200.
      cf->iPointSize = c.points * 10;
      cf->lpLogFont->lfWeight = c.weight;
      cf->lpLogFont->lfItalic = (BYTE)c.italic;
      return TRUE;
    });
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LYRICS_FONT, BN_CLICKED), (LPARAM)m_view->m_btnFont.m_hWnd);
    AfxSetChooseFontHook(nullptr);
    LOGFONT shown{};
    ASSERT_NE(nullptr, m_view->m_edit.GetFont());
    m_view->m_edit.GetFont()->GetLogFont(&shown);
    EXPECT_STREQ(shown.lfFaceName, c.face);
    EXPECT_EQ(shown.lfWeight, c.weight);
    // The view is closed before the registry is read, and the pump lets the closing finish.
    m_view->GetParent()->SendMessage(WM_CLOSE);
    AfxPumpMessages();
    {
      CRegKey key("Lyrics view", FALSE, REGHIVE_CURRENT_USER);
      char name[32], face[32] = {};
      // Registry names count from 1, so font A (0) is "Font1Name" and font B (1) is "Font2Name".
      std::snprintf(name, sizeof name, "Font%dName", c.font + 1);
      key.GetString(name, "", face, sizeof face);
      EXPECT_STREQ(face, c.face);
      std::snprintf(name, sizeof name, "Font%dSize", c.font + 1);
      EXPECT_EQ(key.GetDword(name, 0), (DWORD)c.points);
      std::snprintf(name, sizeof name, "Font%dItalic", c.font + 1);
      // The default 9 is neither 0 nor 1, so a value that was never written fails the check
      // instead of passing as "not italic".
      EXPECT_EQ(key.GetDword(name, 9), (DWORD)c.italic);
    }
    // A second view has to load the font from what was stored, as the first one is gone.
    ASSERT_NE(nullptr, OpenView());
    const LyricsFontDesc& kept = m_view->m_fonts[c.font];
    EXPECT_STREQ(kept.szFace, c.face);
    EXPECT_EQ(std::make_tuple(kept.nSize, kept.nWeight, kept.nItalic), std::make_tuple(c.points, c.weight, (int)c.italic));
    EXPECT_STREQ(m_view->m_fonts[1 - c.font].szFace, other.szFace) << "the other font is untouched";
    EXPECT_EQ(m_view->m_fonts[1 - c.font].nSize, other.nSize);
    m_view->GetParent()->SendMessage(WM_CLOSE);
    AfxPumpMessages();
  }
}

// Tracks moved or shifted: the view stays with its track under the
// track's new number, its title names that number, and what is typed goes
// into that track, never into the one that took its old number. A new view
// shows the selected track, whichever track the last view closed on.
TEST_F(LyricsViewTest, TheViewFollowsItsTrackToItsNewNumber) {
  struct Case {
    const char* how;
    // Tracks count from 0 here, while the view's title counts from 1.
    int number;  // the shown track's number after the change
  };
  const Case cases[] = {{"moved 0 -> 2", 2}, {"shifted by 3", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Notes({0});
    ASSERT_EQ(0, WriteLyricSyllables(m_doc, m_track, SplitLyricsText("mine", FALSE, FALSE), IDS_LYRICS_EDIT));
    CTrack* other = CTrack::Create(m_seq, 2);
    ASSERT_EQ(0, WriteLyricSyllables(m_doc, other, SplitLyricsText("theirs", FALSE, FALSE), IDS_LYRICS_EDIT));
    CTrack* mine = m_seq->GetTrack(0);
    // The previous case may have left another track selected.
    m_doc->SetCurrentTrack(0);
    ASSERT_NE(nullptr, OpenView());
    // The second case opens after the first view closed on track 2: a new
    // view still shows the selected track.
    EXPECT_EQ(m_view->m_nTrack, 0) << "the selected track, not the last view's";
    ASSERT_EQ(Text(), "mine");
    if (c.number == 2) {
      int16_t map[CMoveTrack::kTracks];
      // Starts as the identity, so every track but the swapped 0 and 2 keeps its number.
      for (int i = 0; i < CMoveTrack::kTracks; ++i) map[i] = (int16_t)i;
      map[0] = 2;
      map[2] = 0;
      CMoveTrack move(m_doc, map);
      ASSERT_TRUE(move.Apply(map));
    } else {
      CCmdTrackShift shift(m_doc);
      // Moves the tracks from 0 on by three numbers: "mine" goes from 0 to 3 and "theirs" from 2
      // to 5.
      ASSERT_TRUE(shift.Apply(0, 3));
    }
    AfxPumpMessages();
    // The same track object must turn up at the new number, so this is a move and not a copy.
    ASSERT_EQ(mine, m_seq->GetTrack(c.number));
    EXPECT_EQ(m_view->m_nTrack, c.number);
    CString title;
    m_view->GetParent()->GetWindowText(title);
    // Track index 2 is titled "Track 3".
    EXPECT_NE(std::string(title.GetString()).find("Track " + std::to_string(c.number + 1)), std::string::npos)
        << title.GetString();
    Type("mine again");
    Tick();
    // The track has one note at 0, so the second word lands 120 ticks later.
    EXPECT_EQ(Lyrics(m_seq->GetTrack(c.number)), (std::vector<Lyric>{{0, "mine"}, {120, "again"}}));
    // The swap put the other track at 0, the number the view showed before. Typing that went by
    // the old number would have overwritten "theirs".
    CTrack* moved = m_seq->GetTrack(c.number == 2 ? 0 : 5);
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(Lyrics(moved), (std::vector<Lyric>{{0, "theirs"}}));
    m_view->GetParent()->SendMessage(WM_CLOSE);
    AfxPumpMessages();
    // Back to the starting numbers for the next case.
    for (int n = 0; n < 8; ++n)
      if (CTrack* t = m_seq->GetTrack(n)) CTrack::Delete(t);
    // The loop above deleted the track m_track pointed to, so a new one takes its place for the
    // next case.
    m_track = CTrack::Create(m_seq, 0);
  }
}

TEST_F(LyricsViewTest, TheLayoutRecordIsFiftyTwoBytesWithFontAndTrack) {
  // Gives the stored layout below a real track 3 to name.
  CTrack::Create(m_seq, 3);
  ASSERT_NE(nullptr, OpenView());
  m_view->SelectFont(1);
  CMemFile out;
  ASSERT_TRUE(m_view->SaveLayout(&out));
  ASSERT_EQ(out.GetLength(), 52u);
  std::vector<BYTE> bytes(52);
  // Saving leaves the file position at the end of the record.
  out.SeekToBegin();
  out.Read(bytes.data(), 52);
  int font = 0, track = 0;
  // The last eight bytes are two ints: the font at offset 44 and the track at 48. They are copied
  // with memcpy because the buffer holds plain bytes.
  std::memcpy(&font, &bytes[44], 4);
  std::memcpy(&track, &bytes[48], 4);
  // The font is stored as its index plus 2: font B (1) is written as 3, and the 2 stored below
  // loads as font A (0).
  EXPECT_EQ(font, 3);
  EXPECT_EQ(track, 0);
  // A stored window layout names track 3 and font A.
  font = 2;
  track = 3;
  std::memcpy(&bytes[44], &font, 4);
  std::memcpy(&bytes[48], &track, 4);
  LayoutChunkHeader h{CLyricsViewFactory::kGuid, 52};
  CMemFile in(bytes.data(), 52);
  ASSERT_TRUE(m_view->LoadLayout(&in, &h, 52, 1));
  // The vector owns these bytes, so the file gives them up before it is destroyed.
  in.Detach();
  EXPECT_EQ(m_view->m_nTrack, 3);
  EXPECT_EQ(m_view->m_nFont, 0);
  CMemFile shortRec(bytes.data(), 44);
  // 44 bytes end just before the font and track, so the record is refused.
  EXPECT_FALSE(m_view->LoadLayout(&shortRec, nullptr, 44, 1));
  shortRec.Detach();
}

TEST_F(LyricsViewTest, LyricPropertiesEditsTimeAndTextAndCancelKeepsThem) {
  struct Case {
    // Bar, beat and tick. Bars and beats count from 1, so "2:1:000" is one bar in: four beats of
    // 120 ticks, or 480.
    const char* time;
    const char* text;
    int button;
    BOOL ok;
    LONG wantTime;
    const char* wantText;
  };
  const Case cases[] = {
      {"2:1:000", "new-", IDOK, TRUE, 480, "new-"},
      {"3:1:000", "gone", IDCANCEL, FALSE, 240, "old"},
  };
  for (const Case& c : cases) {
    CLyricPropsDlg dlg(240, "old", m_seq);
    CString shownText;
    // Runs in place of the user while DoModal is active: it reads the initial text, types the new
    // time and text, then presses the case's button.
    CDialog::SetModalHook([&](CDialog* d) {
      d->GetDlgItem(IDC_LYRIC_TEXT)->GetWindowText(shownText);
      d->GetDlgItem(IDC_LYRIC_TIME)->SetWindowText(c.time);
      d->GetDlgItem(IDC_LYRIC_TEXT)->SetWindowText(c.text);
      Click(d, c.button);
    });
    EXPECT_EQ(dlg.DoModal() == IDOK, c.ok) << c.text;
    CDialog::SetModalHook(nullptr);
    EXPECT_STREQ(shownText.GetString(), "old");
    // After Cancel the members still hold 240 and "old", though the controls were changed just the
    // same as for OK.
    EXPECT_EQ(dlg.m_time.m_nValue, c.wantTime) << c.text;
    EXPECT_STREQ((LPCSTR)dlg.m_text.m_strText, c.wantText);
  }
}

// The hyphenator stand-ins: hyphen-v110, v200 and v109 of the
// library folder; each splits a word of four or more letters at its middle.
TEST_F(LyricsViewTest, HyphenateSplitsTheWholeTextOrTheSelectionKeepingSeparators) {
  CLyricsView::s_strHyphenFolder = "hyphen-v110";
  // Eight notes, enough for the syllables of the shorter texts.
  Notes({0, 120, 240, 360, 480, 600, 720, 840});
  ASSERT_NE(nullptr, OpenView());
  ASSERT_TRUE(m_view->m_bHyphenAvailable);
  ASSERT_NE(nullptr, m_view->m_btnHyphenate.m_hWnd);
  const std::string seventy(70, 'a');
  struct Case {
    const char* text;
    // Equal ends mean that the whole text is hyphenated; 6 to 14 covers just "birthday".
    int selStart, selEnd;  // equal: no selection
    std::string result;
  };
  // "happy" splits after two of its five letters and "birthday" after four of eight. The empty
  // text stands for seventy letters: they are split as a run of 64 (32 + 32) and a rest of 6 (3 +
  // 3), with no hyphen where the two runs meet.
  const Case cases[] = {
      {"happy, birthday. to you", 0, 0, "ha-ppy, birt-hday. to you"},
      {"happy birthday", 6, 14, "happy birt-hday"},
      {"quick word", 0, 0, "quick wo-rd"},  // a refused word stays as it was
      {"", 0, 0, std::string(32, 'a') + "-" + std::string(32, 'a') + "aaa-aaa"},
  };
  for (const Case& c : cases) {
    const std::string text = *c.text ? c.text : seventy;
    Type(text.c_str());
    // Applies the typed text first, so that the command starts from lyrics already on the track.
    Tick();
    m_view->m_edit.SetSel(c.selStart, c.selEnd);
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LYRICS_HYPHENATE, BN_CLICKED),
                        (LPARAM)m_view->m_btnHyphenate.m_hWnd);
    AfxPumpMessages();
    std::string want;
    // The expected text goes through the same splitting as typed text. Joining the syllables
    // compares their letters and hyphens and leaves the ticks out.
    for (const std::string& s : SplitLyricsText(c.result.c_str(), FALSE, FALSE)) want += s;
    std::string got;
    // Read without another Tick: the command applies its result itself.
    for (const Lyric& l : Lyrics()) got += l.second;
    EXPECT_EQ(got, want) << text;
  }
}

TEST_F(LyricsViewTest, OnlyARecentHyphenatorOfTheLibraryFolderIsLoaded) {
  struct Case {
    std::string folder;
    BOOL loads;
    BOOL oldMessage;
  };
  // An old library is refused with a message; a missing one is refused without that message.
  const Case cases[] = {
      {"hyphen-v110", TRUE, FALSE},
      {"hyphen-v200", TRUE, FALSE},
      {"hyphen-v109", FALSE, TRUE},
      {"hyphen-none", FALSE, FALSE},
  };
  for (const Case& c : cases) {
    CLyricsView::s_strHyphenFolder = c.folder;
    AfxClearMessageBoxLog();
    CMessageBoxAnswer ok(IDOK);
    HMODULE lib = nullptr;
    CLyricsView::HyphenateWordFn fn = nullptr;
    EXPECT_EQ(CLyricsView::LoadHyphenator(&lib, &fn, TRUE), c.loads) << c.folder;
    // The function pointer is set exactly when loading succeeds. It starts as null in each round,
    // so a leftover value can't hide a failure.
    EXPECT_EQ(fn != nullptr, c.loads != FALSE);
    // Also called after a failed load, when lib may still be null.
    CLyricsView::UnloadHyphenator(lib);
    BOOL old = FALSE;
    for (const AfxMessageBoxRecord& r : AfxMessageBoxLog()) old |= r.text == "You need an updated hyphenator.";
    EXPECT_EQ(old, c.oldMessage) << c.folder;
  }
  // A copy that other users may write is refused; "HyphenDir" naming a
  // library elsewhere is not followed.
  const std::string sub = "hyphen-writable-" + std::to_string(getpid());
  const std::string dir = GetLibraryFolder() + "/" + sub;
  ASSERT_EQ(0, mkdir(dir.c_str(), 0755));
  const std::string copy = dir + "/libSyllabrix.so";
  {
    std::ifstream in(GetLibraryFolder() + "/hyphen-v110/libSyllabrix.so", std::ios::binary);
    std::ofstream out(copy, std::ios::binary);
    out << in.rdbuf();
  }
  // Set by chmod, because the umask may take write permission away when a file is created.
  ASSERT_EQ(0, chmod(copy.c_str(), 0666));
  CLyricsView::s_strHyphenFolder = sub;
  HMODULE lib = nullptr;
  CLyricsView::HyphenateWordFn fn = nullptr;
  EXPECT_FALSE(CLyricsView::LoadHyphenator(&lib, &fn, TRUE)) << "writable by others";
  // The same file now loads, so its permissions alone caused the refusal.
  ASSERT_EQ(0, chmod(copy.c_str(), 0644));
  EXPECT_TRUE(CLyricsView::LoadHyphenator(&lib, &fn, TRUE));
  CLyricsView::UnloadHyphenator(lib);
  // The file goes first, since rmdir removes only an empty folder.
  std::remove(copy.c_str());
  rmdir(dir.c_str());
  CLyricsView::s_strHyphenFolder = "hyphen-none";
  if (CBaseApp* app = CBaseApp::Get())
    app->WriteIniString("HyphenDir", (GetLibraryFolder() + "/hyphen-v110/libSyllabrix.so").c_str());
  // The setting names a library that loads from its own folder, yet the load fails, because the
  // folder in s_strHyphenFolder holds none.
  EXPECT_FALSE(CLyricsView::LoadHyphenator(&lib, &fn, TRUE));
}

TEST_F(LyricsViewTest, PrintingDropsTheHyphensAndGivesEachPageItsNumber) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "Hap-py birth-day\r\n";
  struct Case {
    std::string text;
    int minPages, maxPages;
  };
  // Page counts are ranges, since lines per page depend on the font and the page size. The 5000
  // letters without a blank check that a word wider than the page still comes to an end.
  const Case cases[] = {{"Hap-py birth-day", 1, 1}, {text, 3, 30}, {std::string(5000, 'x'), 1, 30}};
  for (const Case& c : cases) {
    for (int i = m_track->GetClipCount() - 1; i >= 0; --i) CStream::Destroy(m_track->GetClip(i));
    ASSERT_EQ(0, WriteLyricSyllables(m_doc, m_track, SplitLyricsText(c.text.c_str(), FALSE, FALSE), IDS_LYRICS_EDIT));
    m_track = m_seq->GetTrack(0);
    ASSERT_NE(nullptr, OpenView());
    std::vector<QImage> pages;
    ASSERT_TRUE(m_view->RenderPrintPreview(&pages));
    EXPECT_GE((int)pages.size(), c.minPages) << c.text.size();
    EXPECT_LE((int)pages.size(), c.maxPages) << c.text.size();
    // Closed so that the next case opens a new view on the rewritten lyrics.
    m_view->GetParent()->SendMessage(WM_CLOSE);
    AfxPumpMessages();
  }
  // A hyphen goes together with a blank after it, so "birth- day" becomes one word, while the line
  // end stays.
  EXPECT_EQ(WithoutLyricHyphens("Hap-py birth- day\r\nend-"), "Happy birthday\r\nend");
}

}  // namespace
