/*
 * Drives the play list control against a real list box, an options object and a document, then
 * compares the lines the list holds afterwards. The PlaylistCtrl fixture creates the windows,
 * attaches the control and appends the end line before each test; Fill() or Read() then sets up a
 * list, and Lines() gives the snapshot most comparisons use. Tests that may raise a message box
 * hold a CMessageBoxAnswer and look at AfxMessageBoxLog() for what was said. The parser of entry
 * lines and the saved player options are tested without the fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Afx.h"
#include "CCarousetOptions.h"
#include "CPlaylistCtrl.h"
#include "CRegKeyBase.h"
#include "testsupport/TestEnv.h"
#include "win32/Win32Beep.h"

namespace fs = std::filesystem;

namespace {

class CBeepCount : public IBeepSink {
public:
  int tones = 0;
  void Tone(DWORD freq, DWORD) override {
    // A frequency of 0 is passed over, so tones counts only calls that name a pitch.
    if (freq) ++tones;
  }
};

void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  // Binary mode keeps each "\r" and "\n" as the test wrote it. The unnamed stream closes at the
  // end of this statement, so the bytes are in the file before a caller reads it.
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& p) {
  // A file that cannot be opened reads as an empty string. Binary mode lets the tests compare line
  // ends byte for byte.
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class PlaylistCtrl : public ::testing::Test {
protected:
  // The order matters: the list is a child of m_parent, Attach() needs the list, and
  // AppendEndLine() needs an attached control. A failed ASSERT here keeps the test body from
  // running.
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateEx(0, "TestWnd", "p", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 200, 200), &m_parent, 100));
    m_ctrl.Attach(&m_list, &m_options, &m_doc);
    m_ctrl.AppendEndLine();
    m_dir = fmtest::MakeTempDir("ply");
  }
  // SaveSearch() is static and so not tied to this fixture's m_options. Putting the defaults back
  // keeps one test's search flags from reaching the next.
  void TearDown() override { SetSearch({}); }

  static void SetSearch(const CCarousetSearchOptions& s) { CCarousetOptions::SaveSearch(s); }

  // Entry lines as the list holds them, the end line included.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < m_list.GetCount(); ++i) out.push_back(m_ctrl.EntryText(i, FALSE, TRUE));
    return out;
  }
  void Fill(const std::vector<std::string>& entries) {
    m_list.ResetContent();
    for (auto& e : entries) m_list.AddString(e.c_str());
    m_ctrl.AppendEndLine();
    m_list.SetCurSel(0);
  }
  // A file that exists in the test's folder.
  std::string Touch(const std::string& rel) {
    fs::path p = fs::path(m_dir) / rel;
    WriteFile(p, "x");
    return p.string();
  }
  // Reads a list file as the document does: the lines, then the end line.
  BOOL Read(const std::string& path) {
    BOOL ok = m_ctrl.ReadPlaylistFile(path.c_str());
    // Appended whatever the result was, so a file rejected for its format still leaves the end
    // line in the list.
    m_ctrl.AppendEndLine();
    return ok;
  }

  CWnd m_parent;
  CListBox m_list;
  CCarousetOptions m_options;
  CDocument m_doc;
  // Attach() gets the addresses of m_list, m_options and m_doc. Declared after them, the control
  // is destroyed before them.
  CPlaylistCtrl m_ctrl;
  std::string m_dir;
  const std::string m_end = CPlaylistCtrl::EndLineText();
};

TEST(PlaylistEntryLine, SplitsAtTheLastDotIntoPathModeAndKind) {
  struct Case {
    const char* line;
    const char* path;
    int mode;
    int kind;
  } cases[] = {
      {"x.wrk", "x.wrk", 0, PLKIND_SONG},
      {"x.wrk -1", "x.wrk", -1, PLKIND_SONG},
      {"x.wrk 3", "x.wrk", 3, PLKIND_SONG},
      {"x.wrk -7", "x.wrk", -7, PLKIND_SONG},
      {"a.b c.wrk 2", "a.b c.wrk", 2, PLKIND_SONG},
      {"/s/take two.wav 5", "/s/take two.wav", 5, PLKIND_WAVE},
      {"t.WA~", "t.WA~", 0, PLKIND_WAVE},
      {"b.Bun", "b.Bun", 0, PLKIND_BUNDLE},
      {"m.mid", "m.mid", 0, PLKIND_MIDIFILE},
      {"m.MFF 1", "m.MFF", 1, PLKIND_MIDIFILE},
      {"m.rmi", "m.rmi", 0, PLKIND_MIDIFILE},
      {"notes.txt", "notes.txt", 0, PLKIND_NONE},
      {"noext", "noext", 0, PLKIND_NONE},
      {"noext 5", "noext 5", 0, PLKIND_NONE},
      {"x.wrk abc", "x.wrk", 0, PLKIND_SONG},
  };
  // Traced for "a.b c.wrk 2": the last dot is the one before "wrk 2", and the space after it ends
  // the path, giving "a.b c.wrk" and mode 2. "noext 5" has no dot, so all of it is the path and
  // the mode is 0.
  for (const Case& c : cases) {
    std::string path;
    // No case expects 99, so a parse that left mode unset would fail the comparison.
    int mode = 99;
    EXPECT_EQ(ParseEntryLine(c.line, &path, &mode), c.kind) << c.line;
    EXPECT_EQ(path, c.path) << c.line;
    EXPECT_EQ(mode, c.mode) << c.line;
  }
  // An extension longer than 255 characters matches no kind.
  EXPECT_EQ(ParseEntryLine("a." + std::string(256, 'w'), nullptr, nullptr), PLKIND_NONE);
}

TEST_F(PlaylistCtrl, EveryLineEndAndBlankLinesReadTheSameEntries) {
  std::string a = Touch("a.wrk"), b = Touch("b.wav"), c = Touch("c.mid");
  // In turn: LF, CR and CRLF alone, then blank lines mixed in with no line end after the last
  // entry, then CRLF with the last one missing.
  const char* forms[] = {"%a\n%b 5\n%c -1\n", "%a\r%b 5\r%c -1\r", "%a\r\n%b 5\r\n%c -1\r\n",
                         "\n\n%a\n\r\n%b 5\n\n\n%c -1", "%a\r\n%b 5\r\n%c -1"};
  const std::vector<std::string> want = {a, b + " 5", c + " -1", m_end};
  CMessageBoxAnswer answer(IDOK);
  for (const char* form : forms) {
    std::string text = form;
    for (auto [key, value] : {std::pair{"%a", a}, {"%b", b}, {"%c", c}})
      for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, 2, value);
    fs::path file = fs::path(m_dir) / "list.ply";
    WriteFile(file, text);
    ASSERT_TRUE(Read(file.string())) << form;
    EXPECT_EQ(Lines(), want) << form;
  }
  // All three files exist, so a message here would mean that a blank line or a stray line end was
  // taken for a file name.
  EXPECT_TRUE(AfxMessageBoxLog().empty());
}

TEST_F(PlaylistCtrl, OverLongLineRejectsTheFileAndEmptiesTheList) {
  CMessageBoxAnswer answer(IDOK);
  // An entry from before the read, to show that a rejected file clears the old list as well as the
  // valid a.wrk line read ahead of the bad one.
  Fill({Touch("keep.wrk")});
  fs::path file = fs::path(m_dir) / "long.ply";
  WriteFile(file, Touch("a.wrk") + "\r\n" + std::string(260, 'x') + "\r\n");
  EXPECT_FALSE(Read(file.string()));
  EXPECT_EQ(Lines(), std::vector<std::string>{m_end});
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "File not opened.  Format not recognized.");
  EXPECT_EQ(AfxMessageBoxLog()[0].caption, "Carouset");
  EXPECT_TRUE(AfxMessageBoxLog()[0].type & MB_ICONEXCLAMATION);

  // 259 characters is still a line: a missing file, not a bad format.
  AfxClearMessageBoxLog();
  // 1 + 254 + 4 = 259 characters, one fewer than the line rejected above.
  WriteFile(file, "/" + std::string(254, 'y') + ".wrk\r\n");
  EXPECT_TRUE(Read(file.string()));
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_NE(AfxMessageBoxLog()[0].text.find("Not all files"), std::string::npos);
}

TEST_F(PlaylistCtrl, MissingFilesAreDroppedWithOneMessageAfterReading) {
  CMessageBoxAnswer answer(IDOK);
  std::string a = Touch("a.wrk"), c = Touch("c.wav");
  fs::path file = fs::path(m_dir) / "list.ply";
  // One name is missing in the middle and one at the end, so a message for each would show as two
  // in the log. The surviving c.wav must keep its own mode, not the 2 of the dropped line before
  // it.
  WriteFile(file, a + "\r\n" + m_dir + "/gone.wrk 2\r\n" + c + " -1\r\n" + m_dir + "/gone2.mid\r\n");
  // Dropped entries do not make the read fail; TRUE means only that the format was accepted.
  EXPECT_TRUE(Read(file.string()));
  EXPECT_EQ(Lines(), (std::vector<std::string>{a, c + " -1", m_end}));
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text,
            "Error loading playlist.  Not all files specified in the playlist were valid file names.  If you save the "
            "playlist, your orignal playlist will be saved without these invalid file names.");
}

TEST_F(PlaylistCtrl, UnreadableOrEmptyFiles) {
  CMessageBoxAnswer answer(IDOK);
  // A file that cannot be opened gives FALSE without a message, unlike a bad format, so a caller
  // cannot count on the user having been told. An empty file is a valid list of no entries.
  EXPECT_FALSE(Read(m_dir + "/nothing.ply"));
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  fs::path empty = fs::path(m_dir) / "empty.ply";
  WriteFile(empty, "");
  EXPECT_TRUE(Read(empty.string()));
  EXPECT_EQ(Lines(), std::vector<std::string>{m_end});
  EXPECT_TRUE(AfxMessageBoxLog().empty());
}

TEST_F(PlaylistCtrl, BareNamesResolveInTheListsFolderAndAreWrittenSo) {
  CMessageBoxAnswer answer(IDOK);
  std::string song = Touch("Lists/song.wrk");
  std::string notes = Touch("Lists/notes.txt");
  fs::path file = fs::path(m_dir) / "Lists" / "a.ply";
  WriteFile(file, "song.wrk 2\r\nnotes.txt\r\n");
  const fs::path cwdBefore = fs::current_path();
  ASSERT_TRUE(Read(file.string()));
  // The current folder belongs to the whole process, so resolving bare names must not leave it
  // changed.
  EXPECT_EQ(fs::current_path(), cwdBefore);
  EXPECT_EQ(Lines(), (std::vector<std::string>{song + " 2", notes, m_end}));
  // The text file stays in the list but is of no playable kind.
  EXPECT_EQ(ParseEntryLine(m_ctrl.EntryText(1, FALSE, TRUE), nullptr, nullptr), PLKIND_NONE);
  EXPECT_TRUE(AfxMessageBoxLog().empty());

  ASSERT_TRUE(m_ctrl.WritePlaylistFile(file.string().c_str()));
  // The bare names come back as full paths with their modes kept, so the saved list no longer
  // depends on the folder it lies in.
  EXPECT_EQ(ReadFile(file), song + " 2\r\n" + notes + "\r\n");
}

TEST_F(PlaylistCtrl, SaveReplacesTheOldFileOnlyWhenWhollyWritten) {
  Fill({Touch("a.wrk"), Touch("b.wav") + " 4"});
  fs::path file = fs::path(m_dir) / "out.ply";
  WriteFile(file, "old\r\n");
  ASSERT_TRUE(m_ctrl.WritePlaylistFile(file.string().c_str()));
  // Every entry ends in CRLF, the last included, and the end line is not written.
  EXPECT_EQ(ReadFile(file), m_ctrl.EntryText(0, FALSE, TRUE) + "\r\n" + m_ctrl.EntryText(1, FALSE, TRUE) + "\r\n");

  // A folder in the way of the rename: the save fails, nothing is left
  // beside it and what was there is untouched.
  fs::path blocked = fs::path(m_dir) / "blocked.ply";
  fs::create_directories(blocked / "inside");
  EXPECT_FALSE(m_ctrl.WritePlaylistFile(blocked.string().c_str()));
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
  int files = 0;
  // rfind() with position 0 matches only at the start of a name. The folder itself counts 1; a
  // leftover whose name begins with the target's would make it 2.
  for (auto& e : fs::directory_iterator(m_dir)) files += e.path().filename().string().rfind("blocked.ply", 0) == 0;
  EXPECT_EQ(files, 1);
  // No folder at all: fails without creating anything.
  EXPECT_FALSE(m_ctrl.WritePlaylistFile((m_dir + "/no/such/x.ply").c_str()));
  EXPECT_FALSE(fs::exists(m_dir + "/no"));
}

TEST_F(PlaylistCtrl, AddEntryTakesTheSevenKindsUpTo999Entries) {
  CMessageBoxAnswer answer(IDOK);
  // TRUE does not mean that an entry was added: a file of another kind is skipped and still gives
  // TRUE. FALSE comes back for a path that is too long, here 1 + 256 + 4 = 261 characters, and for
  // a full list.
  EXPECT_TRUE(m_ctrl.AddEntry("/x/a.txt"));
  EXPECT_TRUE(m_ctrl.AddEntry("/x/noext"));
  EXPECT_EQ(m_ctrl.GetEntryCount(), 0);
  EXPECT_FALSE(m_ctrl.AddEntry(("/" + std::string(256, 'p') + ".wrk").c_str()));
  EXPECT_EQ(m_ctrl.GetEntryCount(), 0);
  for (const char* ext : {"wrk", "bun", "mid", "mff", "rmi", "wav", "wa~"})
    EXPECT_TRUE(m_ctrl.AddEntry((std::string("/x/f.") + ext).c_str())) << ext;
  EXPECT_EQ(m_ctrl.GetEntryCount(), 7);
  // New entries go before the selection (here the end line) without a mode.
  EXPECT_EQ(m_ctrl.EntryText(6, FALSE, TRUE), "/x/f.wa~");
  EXPECT_EQ(m_ctrl.EntryText(7, FALSE, TRUE), m_end);

  while (m_ctrl.GetEntryCount() < 999) ASSERT_TRUE(m_ctrl.AddEntry("/x/more.wrk"));
  EXPECT_FALSE(m_ctrl.AddEntry("/x/last.wrk"));
  // 999 entries and the end line, which does not count towards the limit.
  EXPECT_EQ(m_list.GetCount(), 1000);
  EXPECT_EQ(m_ctrl.EntryText(999, FALSE, TRUE), m_end);
  EXPECT_TRUE(AfxMessageBoxLog().empty());
}

TEST_F(PlaylistCtrl, UndoAndRedoRestoreTheListExactly) {
  const std::vector<std::string> start = {"/a.wrk", "/b.wav 3", "/c.mid -1", "/d.bun"};
  struct Case {
    const char* name;
    std::function<void(CPlaylistCtrl&, CListBox&)> edit;
  } cases[] = {
      {"delete", [](CPlaylistCtrl& c, CListBox& l) {
         l.SetCurSel(1);
         // For delete, cut and paste the caller records the undo itself, before the edit and with
         // the index it will act on. The move cases make no such call, so MoveEntry() has to leave
         // its own record.
         c.RecordUndo(PLUNDO_DELETE, 1, 0);
         c.DeleteCurrentEntry();
       }},
      {"cut", [](CPlaylistCtrl& c, CListBox&) {
         c.RecordUndo(PLUNDO_CUT, 2, 0);
         c.CutEntry(2);
       }},
      {"paste", [](CPlaylistCtrl& c, CListBox&) {
         c.CopyEntry(3);
         c.RecordUndo(PLUNDO_PASTE, 1, 0);
         c.PasteEntry(1);
       }},
      {"move down", [](CPlaylistCtrl& c, CListBox&) { c.MoveEntry(0, 3); }},
      {"move to the end line", [](CPlaylistCtrl& c, CListBox&) { c.MoveEntry(1, 4); }},
      {"move up", [](CPlaylistCtrl& c, CListBox&) { c.MoveEntry(3, 1); }},
  };
  for (const Case& c : cases) {
    Fill(start);
    std::vector<std::string> before = Lines();
    c.edit(m_ctrl, m_list);
    std::vector<std::string> after = Lines();
    // An edit that did nothing would let the comparisons after undo pass without proving anything.
    ASSERT_NE(after, before) << c.name;
    EXPECT_TRUE(m_ctrl.CanUndo()) << c.name;
    EXPECT_FALSE(m_ctrl.CanRedo()) << c.name;
    m_ctrl.UndoEdit();
    EXPECT_EQ(Lines(), before) << c.name;
    EXPECT_FALSE(m_ctrl.CanUndo()) << c.name;
    EXPECT_TRUE(m_ctrl.CanRedo()) << c.name;
    m_ctrl.RedoEdit();
    EXPECT_EQ(Lines(), after) << c.name;
    // A second undo shows that the redo made the edit undoable again.
    m_ctrl.UndoEdit();
    EXPECT_EQ(Lines(), before) << c.name;
  }
  // The loop ends on an undo, which leaves a redo waiting. Recording added files clears it and
  // offers no undo in its place.
  m_ctrl.RecordUndo(PLUNDO_ADDFILES, 0, 0);
  EXPECT_FALSE(m_ctrl.CanUndo());
  EXPECT_FALSE(m_ctrl.CanRedo());
  std::vector<std::string> before = Lines();
  m_ctrl.UndoEdit();
  m_ctrl.RedoEdit();
  EXPECT_EQ(Lines(), before);
}

TEST_F(PlaylistCtrl, MoveAndDuplicateByDragging) {
  Fill({"/a.wrk", "/b.wrk", "/c.wrk"});
  m_doc.SetModifiedFlag(FALSE);
  // The target is the line the entry goes in front of. For entry 1, targets 1 and 2 both mean
  // where it already is, so neither call may mark the document modified.
  m_ctrl.MoveEntry(1, 1);
  m_ctrl.MoveEntry(1, 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"/a.wrk", "/b.wrk", "/c.wrk", m_end}));
  EXPECT_FALSE(m_doc.IsModified());
  m_ctrl.MoveEntry(2, 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"/c.wrk", "/a.wrk", "/b.wrk", m_end}));
  EXPECT_EQ(m_list.GetCurSel(), 0);
  EXPECT_TRUE(m_doc.IsModified());
  m_ctrl.DuplicateEntry(0, 3);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"/c.wrk", "/a.wrk", "/b.wrk", "/c.wrk", m_end}));
  EXPECT_EQ(m_list.GetCurSel(), 3);
  // Undo of a duplicate changes nothing.
  m_ctrl.UndoEdit();
  EXPECT_EQ(m_ctrl.GetEntryCount(), 4);
}

TEST_F(PlaylistCtrl, ClipboardAndDeleteKeepTheEndLine) {
  Fill({"/a.wrk"});
  m_list.SetCurSel(1);
  m_ctrl.DeleteCurrentEntry();
  m_ctrl.CutEntry(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"/a.wrk", m_end}));
  EXPECT_FALSE(m_ctrl.HasClipboard());
  m_ctrl.CutEntry(0);
  EXPECT_EQ(Lines(), std::vector<std::string>{m_end});
  EXPECT_TRUE(m_ctrl.HasClipboard());
  m_ctrl.PasteEntry(0);
  // Pasting leaves the clipboard filled, so the same entry can go in again.
  m_ctrl.PasteEntry(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"/a.wrk", "/a.wrk", m_end}));
  EXPECT_EQ(m_list.GetCurSel(), 1);
}

TEST_F(PlaylistCtrl, SortIgnoresCaseAndFoldersUnlessFullPathShows) {
  Fill({"/z/b.wrk", "/y/A.wrk 2", "/x/c.wrk -1"});
  m_doc.SetModifiedFlag(FALSE);
  // The names compared are b, A and c, giving A, b, c although the folders would order them /x,
  // /y, /z. Each mode moves with its line.
  m_ctrl.SortEntries();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"/y/A.wrk 2", "/z/b.wrk", "/x/c.wrk -1", m_end}));
  EXPECT_EQ(m_list.GetCurSel(), 0);
  EXPECT_FALSE(m_doc.IsModified());
  EXPECT_FALSE(m_ctrl.CanUndo());

  m_options.m_bShowFullPath = TRUE;
  m_ctrl.SortEntries();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"/x/c.wrk -1", "/y/A.wrk 2", "/z/b.wrk", m_end}));

  // A larger list against the standard library's order of the same keys.
  m_options.m_bShowFullPath = FALSE;
  std::vector<std::string> names;
  // 11 and 26 share no factor, so the letters repeat only after 26 names. Names 26 apart differ in
  // their digit, as "a0" for i = 0 and "a5" for i = 26, so all 37 are distinct.
  for (int i = 0; i < 37; ++i) names.push_back("/f/" + std::string(1, (char)('a' + (i * 11) % 26)) + std::to_string(i % 7) + ".wrk");
  Fill(names);
  m_ctrl.SortEntries();
  for (int i = 1; i < m_ctrl.GetEntryCount(); ++i)
    EXPECT_LE(lstrcmpi(m_ctrl.EntryText(i - 1, TRUE, FALSE).c_str(), m_ctrl.EntryText(i, TRUE, FALSE).c_str()), 0);
  // The order alone would still hold if the sort had lost entries.
  EXPECT_EQ(m_ctrl.GetEntryCount(), 37);
}

TEST_F(PlaylistCtrl, FindWalksFromTheSelectionAndNeverTestsIt) {
  CBeepCount beeps;
  // beeps is a local, so the old sink has to be back before the test returns. The checks are
  // EXPECTs, which let the test run on to that call.
  IBeepSink* old = SetBeepSink(&beeps);
  Fill({"/Songs/alpha.wrk", "/Songs/beta.wav 5", "/Other/Gamma.mid"});

  // The flags are, in order: search the folders too, match case, search backwards.
  SetSearch({FALSE, FALSE, TRUE});
  m_list.SetCurSel(0);
  EXPECT_EQ(m_ctrl.FindEntry("end"), 3);  // backwards from line 0: the end line first
  EXPECT_EQ(m_ctrl.FindEntry("beta"), 1);
  EXPECT_EQ(m_ctrl.FindEntry("alpha"), -1);  // only in the selection
  EXPECT_EQ(beeps.tones, 1);

  SetSearch({});
  m_list.SetCurSel(3);
  EXPECT_EQ(m_ctrl.FindEntry("GAMMA"), 2);  // forwards from the end line: line 0 on
  EXPECT_EQ(m_ctrl.FindEntry("songs"), -1);  // folders are not searched
  SetSearch({TRUE, FALSE, FALSE});
  EXPECT_EQ(m_ctrl.FindEntry("songs"), 0);
  SetSearch({TRUE, TRUE, FALSE});
  EXPECT_EQ(m_ctrl.FindEntry("songs"), -1);
  EXPECT_EQ(m_ctrl.FindEntry("Songs"), 0);
  m_list.SetCurSel(0);
  EXPECT_EQ(m_ctrl.FindNextEntry(), 1);
  SetBeepSink(old);
}

TEST_F(PlaylistCtrl, FindNextWithoutASearchFindsNothing) {
  Fill({"/a.wrk"});
  EXPECT_EQ(m_ctrl.FindNextEntry(), -1);
}

TEST_F(PlaylistCtrl, SetModeRewritesOneOrAllEntries) {
  Fill({"/a.wrk", "/b.wav 5", "/c.mid -1"});
  m_list.SetCurSel(1);
  m_doc.SetModifiedFlag(FALSE);
  // Set beforehand to show that the second argument alone decides how many entries change, and
  // that the call clears this flag.
  m_ctrl.m_bDelayForAll = TRUE;
  m_ctrl.SetModeForEntries(7, FALSE);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"/a.wrk", "/b.wav 7", "/c.mid -1", m_end}));
  EXPECT_EQ(m_list.GetCurSel(), 1);
  EXPECT_TRUE(m_doc.IsModified());
  EXPECT_FALSE(m_ctrl.m_bDelayForAll);
  // The mode is written as -1: it replaces the 7, and is added to the line that had none.
  m_ctrl.SetModeForEntries(PLMODE_WAIT, TRUE);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"/a.wrk -1", "/b.wav -1", "/c.mid -1", m_end}));
  EXPECT_EQ(m_list.GetCurSel(), 1);

  // Only the end line is left, so there is nothing to rewrite and the document stays unmodified.
  Fill({});
  m_doc.SetModifiedFlag(FALSE);
  m_ctrl.SetModeForEntries(0, TRUE);
  EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(PlaylistCtrl, SelectingPastTheLastEntryWrapsOnlyWhenLooping) {
  Fill({"/a.wrk", "/b.wrk"});
  m_list.SetCurSel(1);
  m_ctrl.SelectEntry(2);
  EXPECT_EQ(m_list.GetCurSel(), 2);
  m_options.m_bPlayLoop = TRUE;
  m_list.SetCurSel(1);
  m_ctrl.SelectEntry(2);
  EXPECT_EQ(m_list.GetCurSel(), 0);
  // Even when looping, going to the end line from entry 0 stays there. The wrap to entry 0 happens
  // only on the step from the last entry.
  m_list.SetCurSel(0);
  m_ctrl.SelectEntry(2);
  EXPECT_EQ(m_list.GetCurSel(), 2);
}

TEST_F(PlaylistCtrl, EntryTextGivesLinePathOrName) {
  // The first flag drops the mode; the second then chooses between the full path and the bare
  // name. Only the last dot starts the extension, so "a.b c" keeps its dot and space.
  Fill({"/Songs/a.b c.wrk 2"});
  EXPECT_EQ(m_ctrl.EntryText(0, FALSE, FALSE), "/Songs/a.b c.wrk 2");
  EXPECT_EQ(m_ctrl.EntryText(0, TRUE, TRUE), "/Songs/a.b c.wrk");
  EXPECT_EQ(m_ctrl.EntryText(0, TRUE, FALSE), "a.b c");
}

TEST(CarousetOptions, DefaultsAndRoundTrip) {
  // Removes values saved by an earlier run, which would otherwise be read in place of the
  // defaults.
  CRegKeyBase(kCarousetRegRoot, "", FALSE, REGHIVE_CURRENT_USER).DeleteSubKeyTree("Options");
  CCarousetOptions o;
  // The opposite of the default, so ReadOptions() has to set the member and not merely leave it as
  // it was.
  o.m_bShowTarvFileInfo = FALSE;
  o.ReadOptions();
  EXPECT_FALSE(o.m_bAlwaysOnTop);
  EXPECT_FALSE(o.m_bShowFullPath);
  EXPECT_FALSE(o.m_bPlayLoop);
  EXPECT_FALSE(o.m_bRandomizePlay);
  EXPECT_TRUE(o.m_bShowTarvFileInfo);
  EXPECT_TRUE(o.m_bHmsfTarvDisplay);
  o.m_bAlwaysOnTop = TRUE;
  o.m_bHmsfTarvDisplay = FALSE;
  o.SaveOptions();
  // A second object, so that the values can only have come from what SaveOptions() stored.
  CCarousetOptions back;
  back.ReadOptions();
  EXPECT_TRUE(back.m_bAlwaysOnTop);
  EXPECT_FALSE(back.m_bHmsfTarvDisplay);
  EXPECT_TRUE(back.m_bShowTarvFileInfo);
}

}  // namespace
