// Play lists: the `.set` text read and written, the entries' order and the
// next entry, the template that keeps one list open, and the list playing
// its songs in turn on the stepped clock (repeat, the waits, Stop).
#include "TransportTestSupport.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDropEvent>
#include <QImage>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AfxCursor.h"
#include "CArchive.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CFile.h"
#include "CFileDialog.h"
#include "CMainFrame.h"
#include "CMenu.h"
#include "CPlayListDoc.h"
#include "CRegKey.h"
#include "CPlayListView.h"
#include "CSysxBank.h"
#include "PlayListRes.h"
#include "SeqTransport.h"

namespace {

using Song = CPlayListDoc::CSong;

std::string MakeTempDir() {
  std::string t = (std::filesystem::temp_directory_path() / "fm-playlist-XXXXXX").string();
  return mkdtemp(t.data()) ? t : std::string();
}

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

struct SetLineCase {
  const char* text;
  std::vector<std::tuple<std::string, int, int>> entries;  // path, mode, seconds
  const char* written;
};

class PlayListSetText : public ::testing::TestWithParam<SetLineCase> {};

TEST_P(PlayListSetText, ReadsEntriesAndWritesThemBack) {
  const SetLineCase& c = GetParam();
  std::vector<Song> songs = CPlayListDoc::ParseSetText(c.text);
  std::vector<std::tuple<std::string, int, int>> got;
  std::vector<Song*> ptrs;
  for (Song& s : songs) {
    got.emplace_back((LPCSTR)s.m_strPath, (int)s.m_eDelayMode, s.m_nSeconds);
    ptrs.push_back(&s);
  }
  EXPECT_EQ(got, c.entries);
  EXPECT_EQ(CPlayListDoc::FormatSetText(ptrs), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PlayListSetText,
    ::testing::Values(
        SetLineCase{"C:\\Songs\\My Song.wrk 5 0\r\n", {{"C:\\Songs\\My Song.wrk", 2, 5}}, "C:\\Songs\\My Song.wrk 5 0\r\n"},
        SetLineCase{"bareword\r\n\r\n\r\nsong.mid 0 0\r\n", {{"song.mid", 0, 0}}, "song.mid 0 0\r\n"},
        SetLineCase{"a.mid -3 0", {{"a.mid", 1, 0}}, "a.mid -1 0\r\n"},
        SetLineCase{"  b.wrk  \n\rc.mid x 0\rd.bun 7 9 11\n", {{"b.wrk", 0, 0}, {"c.mid", 0, 0}, {"d.bun", 2, 7}},
                    "b.wrk 0 0\r\nc.mid 0 0\r\nd.bun 7 0\r\n"},
        SetLineCase{"old.song.v2.mid 3\n", {{"old.song.v2.mid", 2, 3}}, "old.song.v2.mid 3 0\r\n"},
        SetLineCase{"", {}, ""}, SetLineCase{"\r\n\n\n", {}, ""},
        SetLineCase{".hidden 99999999999\n", {{".hidden", 2, 2147483647}}, ".hidden 2147483647 0\r\n"},
        SetLineCase{"\t\tx y.mid -1 0\t\n", {{"x y.mid", 1, 0}}, "x y.mid -1 0\r\n"}));

// The document over real files: what it reads, it writes again (CR LF
// lines), and relative entries name files beside the `.set` file.
TEST(PlayListDocument, LoadsSavesAndResolvesRelativeEntriesBesideTheSetFile) {
  const std::string dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  WriteAll(dir + "/list.set", "one.wrk\nsub\\two.mid -1 0\r\n/abs/three.mid 4 0\nC:\\x\\four.wrk 0 0\n");
  CPlayListDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument((dir + "/list.set").c_str()));
  doc.SetPathName((dir + "/list.set").c_str(), FALSE);
  ASSERT_EQ(doc.GetCount(), 4);
  EXPECT_EQ(doc.FullPathOf(*doc.GetSong(0)), dir + "/one.wrk");
  EXPECT_EQ(doc.FullPathOf(*doc.GetSong(1)), dir + "/sub/two.mid");
  EXPECT_EQ(doc.FullPathOf(*doc.GetSong(2)), "/abs/three.mid");
  EXPECT_EQ(doc.FullPathOf(*doc.GetSong(3)), "C:/x/four.wrk");
  ASSERT_TRUE(doc.OnSaveDocument((dir + "/copy.set").c_str()));
  EXPECT_EQ(ReadAll(dir + "/copy.set"), "one.wrk 0 0\r\nsub\\two.mid -1 0\r\n/abs/three.mid 4 0\r\nC:\\x\\four.wrk 0 0\r\n");
  // A list that cannot be read leaves the one open as it was.
  EXPECT_FALSE(doc.OnOpenDocument((dir + "/missing.set").c_str()));
  EXPECT_EQ(doc.GetCount(), 4);
  std::filesystem::remove_all(dir);
}

struct AdvanceCase {
  int next;
  BOOL repeat;
  int after;
};

class PlayListAdvance : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(PlayListAdvance, TheNextEntryMovesOnAndWrapsOnlyWithRepeat) {
  CPlayListDoc doc;
  for (const char* p : {"a.wrk", "b.wrk", "c.wrk"}) {
    Song s;
    s.m_strPath = p;
    ASSERT_TRUE(doc.InsertSong(doc.GetCount(), s));
  }
  doc.m_nNext = GetParam().next;
  doc.m_bRepeat = GetParam().repeat;
  doc.AdvanceNext();
  EXPECT_EQ(doc.m_nNext, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayListAdvance,
                         ::testing::Values(AdvanceCase{0, FALSE, 1}, AdvanceCase{1, FALSE, 2}, AdvanceCase{2, FALSE, 3},
                                           AdvanceCase{3, FALSE, 3}, AdvanceCase{2, TRUE, 0}, AdvanceCase{3, TRUE, 0},
                                           AdvanceCase{0, TRUE, 1}));

TEST(PlayListDocument, InsertAndRemoveKeepTheOrder) {
  CPlayListDoc doc;
  for (const char* p : {"a.wrk", "c.wrk"}) {
    Song s;
    s.m_strPath = p;
    ASSERT_TRUE(doc.InsertSong(doc.GetCount(), s));
  }
  Song b;
  b.m_strPath = "b.wrk";
  b.m_eDelayMode = Song::kWaitSeconds;
  b.m_nSeconds = 2;
  ASSERT_TRUE(doc.InsertSong(1, b));
  doc.RemoveSong(0);
  doc.RemoveSong(7);
  EXPECT_EQ(CPlayListDoc::FormatSetText(doc.m_songs), "b.wrk 2 0\r\nc.wrk 0 0\r\n");
}

// The real program on the stepped clock with three saved songs and a play
// list of them.
class PlayListPlay : public transporttest::TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    if (HasFatalFailure()) return;
    m_dir = MakeTempDir();
    ASSERT_FALSE(m_dir.empty());
    CStream* c = Clip(song->GetTrack(1));
    playtest::Add(c, playtest::Note(0, 0, 60, 90, 60));
    for (const char* name : {"one.wrk", "two.wrk", "three.wrk"})
      ASSERT_TRUE(doc->OnSaveDocument((m_dir + "/" + name).c_str()));
    doc->SetModifiedFlag(FALSE);
  }
  void TearDown() override {
    CPlayListView::WaitProgress() = m_wait;
    CPlayListView::AskStartNext() = m_askNext;
    CPlayListDoc::AskAutoSend() = m_askSend;
    if (app && app->m_pMainWnd)
      if (CPlayListDoc* list = GetOpenPlayList()) list->SetModifiedFlag(FALSE);
    TransportTest::TearDown();
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
  }
  CPlayListDoc* OpenList(const std::string& text, const char* name = "list.set") {
    WriteAll(m_dir + "/" + name, text);
    CDocument* d = GetDocTemplate()->OpenDocumentFile((m_dir + "/" + name).c_str());
    AfxPumpMessages();
    return dynamic_cast<CPlayListDoc*>(d);
  }
  // The file name of the song the engine plays ("" for none).
  static std::string PlayingName() {
    CTarvelinDoc* d = CTarvelinDoc::FromSeq(SeqGetPlaySong());
    if (!d) return "";
    std::string p = (LPCSTR)d->GetPathName();
    return p.substr(p.find_last_of('/') + 1);
  }
  // The play thread finds the end of the song's data.
  void EndSong() {
    Run(50);
    SeqGetPlayThreadRecord()->bEndOfPlay = TRUE;
    PollTransport();
    AfxPumpMessages();
  }
  std::string m_dir;
  // The program's own questions and wait, put back after each test.
  std::function<BOOL(DWORD, DWORD, LPCSTR)> m_wait = CPlayListView::WaitProgress();
  std::function<BOOL()> m_askNext = CPlayListView::AskStartNext();
  std::function<BOOL()> m_askSend = CPlayListDoc::AskAutoSend();
};

TEST_F(PlayListPlay, ASetFileOpensAsTheOnePlayList) {
  CPlayListDoc* first = OpenList("one.wrk\n", "first.set");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetCount(), 1);
  ASSERT_NE(CPlayListView::Get(), nullptr);
  EXPECT_EQ(CPlayListView::Get()->m_box.GetCount(), 2) << "a row per entry and the End row";
  CPlayListDoc* second = OpenList("one.wrk\ntwo.wrk\n", "second.SET");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetPlayListTemplate()->GetDocuments().size(), 1u) << "a second list closes the first";
  EXPECT_EQ(GetOpenPlayList(), second);
  // While a song plays no list opens.
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  EXPECT_EQ(OpenList("two.wrk\n", "third.set"), nullptr);
  EXPECT_EQ(GetOpenPlayList(), second);
}

struct TurnCase {
  BOOL repeat;
  std::vector<std::string> played;  // after each end, the song playing
};

class PlayListTurns : public PlayListPlay, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(PlayListTurns, ThreeEntriesPlayInTurn) {
  CPlayListDoc* list = OpenList("one.wrk\ntwo.wrk\nthree.wrk\n");
  ASSERT_NE(list, nullptr);
  list->m_bRepeat = GetParam().repeat;
  CPlayListView::Get()->Select(3);  // the End row: the list starts at its first entry
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  std::vector<std::string> played{PlayingName()};
  for (size_t i = 1; i < GetParam().played.size(); ++i) {
    EndSong();
    played.push_back(app->m_bPlaying ? PlayingName() : "");
  }
  EXPECT_EQ(played, GetParam().played);
}

INSTANTIATE_TEST_SUITE_P(Repeat, PlayListTurns,
                         ::testing::Values(TurnCase{TRUE, {"one.wrk", "two.wrk", "three.wrk", "one.wrk", "two.wrk"}},
                                           TurnCase{FALSE, {"one.wrk", "two.wrk", "three.wrk", ""}}));

// A five-second wait before entry 2 counts down five seconds of the clock;
// cancelled, the list stops with no next entry.
TEST_F(PlayListPlay, AWaitCountsDownAndCancelStopsTheList) {
  CPlayListDoc* list = OpenList("one.wrk\ntwo.wrk 5 0\nthree.wrk\n");
  ASSERT_NE(list, nullptr);
  DWORD lastTotal = 0, lastDone = 0;
  int calls = 0;
  CPlayListView::WaitProgress() = [&](DWORD done, DWORD total, LPCSTR caption) {
    if (total) {
      ++calls;
      lastTotal = total;
      lastDone = done;
      EXPECT_STREQ(caption, "Wait 5 seconds");
    }
    m_clock.AdvanceMs(100);
    return TRUE;
  };
  CPlayListView::Get()->Select(0);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_EQ(PlayingName(), "one.wrk");
  EndSong();
  EXPECT_EQ(PlayingName(), "two.wrk");
  EXPECT_TRUE(app->m_bPlaying);
  EXPECT_EQ(lastTotal, 5000u);
  EXPECT_GE(lastDone, 4800u);
  EXPECT_GE(calls, 49);
  EXPECT_LE(calls, 51);
  // The same wait cancelled.
  list->m_nNext = 1;
  CPlayListView::WaitProgress() = [&](DWORD, DWORD total, LPCSTR) {
    m_clock.AdvanceMs(100);
    return total == 0;
  };
  EndSong();
  EXPECT_FALSE(app->m_bPlaying);
  EXPECT_FALSE(list->HasNext());
}

// A key-press delay asks "Start next song": OK starts it, Cancel stops the
// list.
TEST_F(PlayListPlay, AKeyPressDelayAsksBeforeTheNextSong) {
  CPlayListDoc* list = OpenList("one.wrk\ntwo.wrk -1 0\nthree.wrk -1 0\n");
  ASSERT_NE(list, nullptr);
  std::vector<BOOL> answers{TRUE, FALSE};
  size_t asked = 0;
  CPlayListView::AskStartNext() = [&] { return asked < answers.size() ? answers[asked++] : FALSE; };
  CPlayListView::Get()->Select(0);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_EQ(PlayingName(), "one.wrk");
  EndSong();
  EXPECT_EQ(asked, 1u);
  EXPECT_EQ(PlayingName(), "two.wrk");
  EXPECT_TRUE(app->m_bPlaying);
  EndSong();
  EXPECT_EQ(asked, 2u);
  EXPECT_FALSE(app->m_bPlaying) << "Cancel stops the list";
  EXPECT_FALSE(list->HasNext());
  EXPECT_EQ(list->m_nCurrent, 1);
}

// An entry chosen while a song plays is the next one; the song goes on.
TEST_F(PlayListPlay, ChoosingAnEntryWhilePlayingMakesItNext) {
  CPlayListDoc* list = OpenList("one.wrk\ntwo.wrk\nthree.wrk\n");
  ASSERT_NE(list, nullptr);
  CPlayListView::Get()->Select(0);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_EQ(PlayingName(), "one.wrk");
  EXPECT_EQ(GetMainFrame()->MDIGetActive(), CPlayListView::Get()->GetParentFrame()) << "the list in front";
  CPlayListView::Get()->ChooseEntry(2);
  EXPECT_TRUE(app->m_bPlaying);
  EXPECT_EQ(PlayingName(), "one.wrk");
  EXPECT_EQ(list->m_nNext, 2);
  EXPECT_NE(CPlayListView::Get()->RowText(2).find("Next"), std::string::npos);
  EndSong();
  EXPECT_EQ(PlayingName(), "three.wrk");
  EXPECT_EQ(GetMainFrame()->MDIGetActive(), CPlayListView::Get()->GetParentFrame());
  // Remove the playing entry's predecessor: current follows its entry.
  CPlayListView::Get()->Select(0);
  CPlayListView::Get()->OnRemove();
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->m_nCurrent, 1);
  EXPECT_TRUE(list->IsModified());
}

// Repeat and Enable while the last entry plays: repeat on makes the first
// entry next (opened), off again leaves none; the list turned off leaves
// none and plays on alone.
TEST_F(PlayListPlay, RepeatAndEnableWhilePlayingSetTheNextEntry) {
  CPlayListDoc* list = OpenList("one.wrk\ntwo.wrk\nthree.wrk\n");
  ASSERT_NE(list, nullptr);
  CPlayListView::Get()->Select(2);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_EQ(PlayingName(), "three.wrk");
  EXPECT_FALSE(list->HasNext());
  list->OnCmdMsg(ID_PLAYLIST_REPEAT, CN_COMMAND, nullptr, nullptr);
  EXPECT_TRUE(list->m_bRepeat);
  EXPECT_EQ(list->m_nNext, 0);
  EXPECT_NE(list->FindOpenSong(0), nullptr) << "the first entry is preloaded";
  list->OnCmdMsg(ID_PLAYLIST_REPEAT, CN_COMMAND, nullptr, nullptr);
  EXPECT_FALSE(list->HasNext());
  EXPECT_EQ(list->FindOpenSong(0), nullptr) << "the preloaded song is closed";
  list->OnCmdMsg(ID_PLAYLIST_REPEAT, CN_COMMAND, nullptr, nullptr);
  list->OnCmdMsg(ID_PLAYLIST_ENABLE, CN_COMMAND, nullptr, nullptr);
  EXPECT_FALSE(list->m_bEnabled);
  EXPECT_FALSE(list->HasNext());
  EndSong();
  EXPECT_FALSE(app->m_bPlaying) << "the song ends alone";
}

// Stop leaves no next entry; Play again starts at the selected row.
TEST_F(PlayListPlay, StopLeavesNoNextEntry) {
  CPlayListDoc* list = OpenList("one.wrk\ntwo.wrk\nthree.wrk\n");
  ASSERT_NE(list, nullptr);
  CPlayListView::Get()->Select(1);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_EQ(PlayingName(), "two.wrk");
  EXPECT_EQ(list->m_nNext, 2);
  Run(30);
  Command(ID_TRANSPORT_STOP);
  EXPECT_FALSE(app->m_bPlaying);
  EXPECT_FALSE(list->HasNext());
  EXPECT_EQ(list->m_nCurrent, 1);
  for (int row = 0; row < list->GetCount(); ++row)
    EXPECT_EQ(CPlayListView::Get()->RowText(row).find("Next"), std::string::npos) << row;
}

// Songs with banks to send when they start: the list asks once for all of
// them, and the answer "do not send" holds for each song it opens.
TEST_F(PlayListPlay, TheAutoSendQuestionIsAskedOnceForTheList) {
  CSysxBank* bank = CSysxBank::Create(song, 3);
  ASSERT_NE(bank, nullptr);
  const BYTE bytes[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  ASSERT_TRUE(bank->AppendData(bytes, sizeof bytes));
  bank->SetSendWithSong(TRUE);
  for (const char* name : {"b1.wrk", "b2.wrk"}) ASSERT_TRUE(doc->OnSaveDocument((m_dir + "/" + name).c_str()));
  doc->SetModifiedFlag(FALSE);
  int asked = 0;
  CPlayListDoc::AskAutoSend() = [&] {
    ++asked;
    return FALSE;
  };
  CPlayListDoc* list = OpenList("b1.wrk\nb2.wrk\n");
  ASSERT_NE(list, nullptr);
  CPlayListView::Get()->Select(0);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_EQ(PlayingName(), "b1.wrk");
  CTarvelinDoc* first = list->FindOpenSong(0);
  CTarvelinDoc* second = list->FindOpenSong(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr) << "the next song is preloaded";
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(first->m_nSysxAutoSendAnswer, 1) << "do not send";
  EXPECT_EQ(second->m_nSysxAutoSendAnswer, 1);
}

}  // namespace

namespace {

// The list's edits keep current and next on the entries they named.
struct EditCase {
  const char* edit;  // "i2" insert before 2, "r1" remove 1, "m0>3" move 0 before row 3
  int current, next;
  BOOL repeat;
  const char* order;  // the entries' first letters afterwards
  int currentAfter, nextAfter;
};

class PlayListEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(PlayListEdits, CurrentAndNextFollowTheirEntries) {
  const EditCase& c = GetParam();
  CPlayListDoc doc;
  for (const char* p : {"a.wrk", "b.wrk", "c.wrk", "d.wrk"}) {
    Song s;
    s.m_strPath = p;
    ASSERT_TRUE(doc.InsertSong(doc.GetCount(), s));
  }
  doc.m_nCurrent = c.current;
  doc.m_nNext = c.next;
  doc.m_bRepeat = c.repeat;
  const std::string edit = c.edit;
  if (edit[0] == 'i') {
    Song s;
    s.m_strPath = "x.wrk";
    ASSERT_TRUE(doc.InsertEntry(edit[1] - '0', s));
  } else if (edit[0] == 'r') {
    doc.RemoveEntry(edit[1] - '0');
  } else {
    doc.MoveEntry(edit[1] - '0', edit[3] - '0');
  }
  std::string order;
  for (int n = 0; n < doc.GetCount(); ++n) order += ((LPCSTR)doc.GetSong(n)->m_strPath)[0];
  EXPECT_EQ(order, c.order);
  EXPECT_EQ(doc.m_nCurrent, c.currentAfter);
  EXPECT_EQ(doc.m_nNext, c.nextAfter);
  EXPECT_TRUE(doc.IsModified() || order == "abcd");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayListEdits,
    ::testing::Values(EditCase{"i0", 1, 2, FALSE, "xabcd", 2, 3}, EditCase{"i2", 1, 2, FALSE, "abxcd", 1, 3},
                      EditCase{"i4", 1, 2, FALSE, "abcdx", 1, 2}, EditCase{"i0", 1, 4, FALSE, "xabcd", 2, 5},
                      EditCase{"r0", 1, 2, FALSE, "bcd", 0, 1}, EditCase{"r3", 1, 2, FALSE, "abc", 1, 2},
                      EditCase{"r2", 1, 2, FALSE, "abd", 1, 2}, EditCase{"r3", 2, 3, FALSE, "abc", 2, 3},
                      EditCase{"r3", 2, 3, TRUE, "abc", 2, 0}, EditCase{"r0", 0, 4, FALSE, "bcd", 0, 3},
                      // Dragging entry 1 onto entry 3 puts it before entry 3; onto entry 2 nothing changes.
                      EditCase{"m0>2", 0, 1, FALSE, "bacd", 1, 0}, EditCase{"m0>1", 0, 1, FALSE, "abcd", 0, 1},
                      EditCase{"m3>0", 1, 2, FALSE, "dabc", 2, 3}, EditCase{"m1>4", 1, 2, FALSE, "acdb", 3, 1},
                      EditCase{"m2>0", 3, 4, FALSE, "cabd", 3, 4}));

}  // namespace

namespace {

using Piece = CPlayListBox::Piece;

// The list's window with entries of real song files.
class PlayListViewTest : public PlayListPlay {
 protected:
  CPlayListView* View() { return CPlayListView::Get(); }
  QListWidget* Box() { return qobject_cast<QListWidget*>(View()->m_box.AfxGetWidget()); }
  QPoint RowCentre(int row) {
    CRect r;
    View()->m_box.GetItemRect(row, &r);
    return QPoint(r.left + 40, (r.top + r.bottom) / 2);
  }
  // The entries' file names, first letters only.
  static std::string Order(CPlayListDoc* list) {
    std::string out;
    for (int n = 0; n < list->GetCount(); ++n) {
      std::string p = list->FullPathOf(*list->GetSong(n));
      out += p[p.find_last_of('/') + 1];
    }
    return out;
  }
  void ViewCommand(UINT id) {
    View()->GetParentFrame()->SendMessage(WM_COMMAND, id, 0);
    AfxPumpMessages();
  }
};

// A text's width: regular and italic ten units a character, bold twelve,
// so that each piece shows which font measured the one before it.
int Measure(const std::string& s, Piece::EFont f) { return (int)s.size() * (f == Piece::kBold ? 12 : 10); }

struct PieceCase {
  int row;
  BOOL fullPath;
  // The pieces after the number, folder given as "D/" for the list's own.
  std::vector<std::pair<std::string, Piece::EFont>> path;
  std::string delay;
};

class PlayListRows : public PlayListViewTest, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(PlayListRows, NamesAreBoldTheirFolderAndExtensionOnlyWithFullPaths) {
  const PieceCase& c = GetParam();
  CPlayListDoc* list = OpenList("one.wrk\nsub dir/Two Song.MID 5 0\nthree.bun -1 0\n/abs/v1.2/four\n");
  ASSERT_NE(list, nullptr);
  View()->m_bFullPath = c.fullPath;
  const std::vector<Piece> got = View()->RowPieces(c.row, 10, Measure);
  // The number centred two characters right of "Current", the file three
  // characters right of that, the delay one character after the file.
  std::vector<Piece> want{{90, std::to_string(c.row + 1), Piece::kRegular, true}};
  int x = 120;
  for (auto [text, font] : c.path) {
    if (text.rfind("D/", 0) == 0) text = m_dir + text.substr(1);
    want.push_back({x, text, font});
    x += Measure(text, font);
  }
  if (!c.delay.empty()) want.push_back({x + 10, c.delay, Piece::kRegular});
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayListRows,
    ::testing::Values(PieceCase{0, TRUE, {{"D/", Piece::kRegular}, {"one", Piece::kBold}, {".wrk", Piece::kRegular}}, ""},
                      PieceCase{0, FALSE, {{"one", Piece::kBold}}, ""},
                      PieceCase{1, TRUE,
                                {{"D/sub dir/", Piece::kRegular}, {"Two Song", Piece::kBold}, {".MID", Piece::kRegular}},
                                "(wait 5 sec.)"},
                      PieceCase{1, FALSE, {{"Two Song", Piece::kBold}}, "(wait 5 sec.)"},
                      PieceCase{2, FALSE, {{"three", Piece::kBold}}, "(wait for keypress)"},
                      PieceCase{3, TRUE, {{"/abs/v1.2/", Piece::kRegular}, {"four", Piece::kBold}}, ""}));

TEST_F(PlayListViewTest, TheEndRowIsItalicAndThePlayingRowsAreMarked) {
  CPlayListDoc* list = OpenList("one.wrk\ntwo.wrk\n");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(View()->RowPieces(2, 10, Measure), (std::vector<Piece>{{0, "----- End -----", Piece::kItalic}}));
  View()->Select(0);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  EXPECT_EQ(View()->RowPieces(0, 10, Measure)[0], (Piece{0, "Current", Piece::kRegular}));
  EXPECT_EQ(View()->RowPieces(1, 10, Measure)[0], (Piece{0, "Next", Piece::kRegular}));
  EXPECT_EQ(View()->RowText(1), "Next 2 " + m_dir + "/two.wrk");
}

// What the list shows: the selected row in the highlight colour, the bold
// name drawn where its piece says, nothing right of the last piece.
TEST_F(PlayListViewTest, TheListDrawsItsRowsItself) {
  CPlayListDoc* list = OpenList("one.wrk\ntwo.wrk\n");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(View()->m_box.GetStyle() & LBS_OWNERDRAWFIXED);
  EXPECT_TRUE(View()->GetStyle() & WS_BORDER) << "the view's thin border";
  EXPECT_FALSE(View()->GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_EQ(View()->m_box.GetItemHeight(0), g_nLineHeight);
  View()->Select(1);
  CClientDC dc(&View()->m_box);
  auto measure = [&dc](const std::string& s, Piece::EFont f) {
    dc.SelectObject(f == Piece::kBold ? &g_fontBold : f == Piece::kItalic ? &g_fontItalic : &g_fontNormal);
    return (int)dc.GetTextExtent(s.c_str(), (int)s.size()).cx;
  };
  const std::vector<Piece> pieces = View()->RowPieces(0, std::max(1, g_nAveCharWidth), measure);
  ASSERT_EQ(pieces.size(), 4u);
  const QImage img = Box()->viewport()->grab().toImage();
  const int h = g_nLineHeight;
  const QColor window = QColor::fromRgb(GetSysColor(COLOR_WINDOW) & 0xFF, (GetSysColor(COLOR_WINDOW) >> 8) & 0xFF,
                                        (GetSysColor(COLOR_WINDOW) >> 16) & 0xFF);
  const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(img.pixelColor(1, h + 1), QColor(GetRValue(hl), GetGValue(hl), GetBValue(hl)));
  EXPECT_EQ(img.pixelColor(1, 1), window);
  auto inked = [&](int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = 0; y < h; ++y) n += img.pixelColor(x, y) != window;
    return n;
  };
  const Piece& name = pieces[2];
  ASSERT_EQ(name.font, Piece::kBold);
  EXPECT_GT(inked(name.x, name.x + measure(name.text, Piece::kBold)), 0);
  const Piece& last = pieces.back();
  EXPECT_EQ(inked(last.x + measure(last.text, last.font) + 2, img.width() - 20), 0);
}

// Display Full Path Names toggles the rows; the choice and the frame's
// place are kept for the next list.
TEST_F(PlayListViewTest, FullPathsAndThePlaceOfTheFrameAreKept) {
  CPlayListDoc* list = OpenList("one.wrk\n");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(View()->m_bFullPath) << "full paths by default";
  ViewCommand(ID_PLAYLIST_FULLPATH);
  EXPECT_FALSE(View()->m_bFullPath);
  EXPECT_EQ(View()->RowText(0), "1 one");
  CString text;
  View()->m_box.GetText(0, text);
  EXPECT_EQ(std::string((LPCSTR)text), "1 one") << "the list holds what it shows";
  CWnd* frame = View()->GetParentFrame();
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ASSERT_TRUE(GetWindowPlacement(frame->m_hWnd, &wp));
  wp.rcNormalPosition = {30, 40, 330, 290};
  ASSERT_TRUE(SetWindowPlacement(frame->m_hWnd, &wp));
  list->OnCloseDocument();
  AfxPumpMessages();
  ASSERT_EQ(CPlayListView::Get(), nullptr);
  CRegKey key(CPlayListView::kSettingsKey, FALSE, REGHIVE_CURRENT_USER);
  EXPECT_EQ(key.GetDword("ShowFullPath", 7), 0u);
  EXPECT_EQ(key.GetBinarySize("Layout"), 44u);
  list = OpenList("one.wrk\n");
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(View()->m_bFullPath);
  WINDOWPLACEMENT again{};
  again.length = sizeof again;
  ASSERT_TRUE(GetWindowPlacement(View()->GetParentFrame()->m_hWnd, &again));
  const RECT& got = again.rcNormalPosition;
  EXPECT_EQ((std::vector<LONG>{got.left, got.top, got.right, got.bottom}), (std::vector<LONG>{30, 40, 330, 290}));
  // A stored value that is no placement is passed over.
  CRegKey(CPlayListView::kSettingsKey, TRUE, REGHIVE_CURRENT_USER).SetBinary("Layout", "short", 5);
  EXPECT_FALSE(static_cast<CPlayListViewFrame*>(View()->GetParentFrame())->RestoreLayout());
}

// The Delay dialog shows the entry's delay and stores what OK leaves.
struct DelayCase {
  const char* line;
  UINT click;           // 0: no radio clicked
  const char* seconds;  // null: left as it is
  int answer;
  const char* written;
};

class PlayListDelay : public PlayListViewTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(PlayListDelay, TheDialogEditsTheSelectedEntry) {
  const DelayCase& c = GetParam();
  CPlayListDoc* list = OpenList(std::string("one.wrk\n") + c.line + "\n");
  ASSERT_NE(list, nullptr);
  list->SetModifiedFlag(FALSE);
  View()->Select(1);
  const Song before = *list->GetSong(1);
  int shown = 0;
  CDialog::SetModalHook([&](CDialog* d) {
    ++shown;
    EXPECT_EQ(d->m_nTemplateId, (UINT)IDD_PLAYLIST_DELAY);
    const UINT radio = IDC_PLAYLIST_NO_DELAY + (UINT)before.m_eDelayMode;
    EXPECT_EQ(d->IsDlgButtonChecked(radio), 1u) << "the entry's mode";
    if (before.m_eDelayMode == Song::kWaitSeconds) {
      EXPECT_EQ(d->GetDlgItemInt(IDC_PLAYLIST_SECONDS), (UINT)before.m_nSeconds);
    }
    if (c.click) d->GetDlgItem((int)c.click)->SendMessage(BM_CLICK);
    if (c.seconds) d->SetDlgItemText(IDC_PLAYLIST_SECONDS, c.seconds);
    d->SendMessage(WM_COMMAND, (WPARAM)c.answer, 0);
  });
  ViewCommand(ID_PLAYLIST_DELAY);
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(CPlayListDoc::FormatSetText({list->GetSong(1)}), c.written);
  EXPECT_EQ(list->IsModified() != FALSE, c.answer == IDOK);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayListDelay,
    ::testing::Values(DelayCase{"two.wrk", IDC_PLAYLIST_WAIT, "12", IDOK, "two.wrk 12 0\r\n"},
                      DelayCase{"two.wrk 5 0", IDC_PLAYLIST_KEYPRESS, nullptr, IDOK, "two.wrk -1 0\r\n"},
                      DelayCase{"two.wrk -1 0", IDC_PLAYLIST_NO_DELAY, nullptr, IDOK, "two.wrk 0 0\r\n"},
                      DelayCase{"two.wrk 5 0", 0, "300", IDOK, "two.wrk 300 0\r\n"},
                      DelayCase{"two.wrk 5 0", IDC_PLAYLIST_NO_DELAY, "9", IDCANCEL, "two.wrk 5 0\r\n"}));

TEST_F(PlayListViewTest, DelayAndRemoveWaitForAnEntry) {
  CPlayListDoc* list = OpenList("one.wrk\n");
  ASSERT_NE(list, nullptr);
  View()->Select(1);  // the End row
  for (UINT id : {ID_PLAYLIST_DELAY, ID_PLAYLIST_REMOVE}) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(View(), TRUE);
    EXPECT_FALSE(ui.m_bEnabled) << id;
  }
}

// Add Song: the file dialog starts in the song folder's current folder;
// the chosen file goes before the selected row, and its folder becomes the
// current one.
TEST_F(PlayListViewTest, AddSongInsertsTheChosenFileAtTheSelectedRow) {
  CPlayListDoc* list = OpenList("one.wrk\nthree.wrk\n");
  ASSERT_NE(list, nullptr);
  list->SetModifiedFlag(FALSE);
  const std::string sub = m_dir + "/more";
  std::filesystem::create_directory(sub);
  std::filesystem::copy_file(m_dir + "/two.wrk", sub + "/two.wrk");
  app->m_pathSongs.SetCurrent(m_dir.c_str());
  View()->Select(1);
  std::string title, folder;
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    title = d->m_ofn.lpstrTitle ? d->m_ofn.lpstrTitle : "";
    folder = d->GetFolderPath();
    d->SetFolder(sub.c_str());
    d->SelectFile((sub + "/two.wrk").c_str());
    d->PressOK();
  });
  ViewCommand(ID_PLAYLIST_ADD);
  CFileDialog::SetAnswerHook(nullptr);
  EXPECT_EQ(title, "Add Song to Play List");
  EXPECT_EQ(folder, m_dir);
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->FullPathOf(*list->GetSong(1)), sub + "/two.wrk");
  EXPECT_EQ(list->GetSong(1)->m_eDelayMode, Song::kNoDelay);
  EXPECT_EQ(View()->Selected(), 2);
  EXPECT_TRUE(list->IsModified());
  EXPECT_EQ(std::string(app->m_pathSongs.GetCurrent()), sub);
  // Cancel adds nothing.
  CFileDialog::SetAnswerHook([](CFileDialog* d) { d->PressCancel(); });
  ViewCommand(ID_PLAYLIST_ADD);
  CFileDialog::SetAnswerHook(nullptr);
  EXPECT_EQ(list->GetCount(), 3);
}

// Files dropped on the list: song files (any case) become entries, others
// are passed over.
struct DropCase {
  std::vector<std::string> files;
  const char* order;
};

class PlayListDrop : public PlayListViewTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(PlayListDrop, OnlySongFilesAreAdded) {
  CPlayListDoc* list = OpenList("one.wrk\n");
  ASSERT_NE(list, nullptr);
  View()->Select(0);
  QMimeData mime;
  QList<QUrl> urls;
  for (const std::string& f : GetParam().files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(m_dir + "/" + f)));
  mime.setUrls(urls);
  QWidget* target = View()->AfxGetWidget();
  const QPoint at = Box()->viewport()->mapTo(target, RowCentre(0));
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  AfxPumpMessages();
  EXPECT_EQ(Order(list), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayListDrop,
                         ::testing::Values(DropCase{{"take.WaV"}, "o"}, DropCase{{"Song.MiD"}, "So"},
                                           DropCase{{"a.wav", "b.wrk", "notes", "c.Bun", "d.mff", "e.set"}, "bcdo"}));

// Rows dragged with the mouse: a move puts the entry before the row it is
// let go on; Ctrl copies it there.
struct RowDragCase {
  int from, to;
  bool ctrl;
  const char* order;
  int selected;
};

class PlayListRowDrag : public PlayListViewTest, public ::testing::WithParamInterface<RowDragCase> {};

TEST_P(PlayListRowDrag, DraggingRowsMovesOrCopiesEntries) {
  const RowDragCase& c = GetParam();
  CPlayListDoc* list = OpenList("one.wrk\ntwo.wrk\nthree.wrk\n");
  ASSERT_NE(list, nullptr);
  list->SetModifiedFlag(FALSE);
  const Qt::KeyboardModifiers mods = c.ctrl ? Qt::ControlModifier : Qt::NoModifier;
  QTest::mousePress(Box()->viewport(), Qt::LeftButton, mods, RowCentre(c.from));
  QTest::mouseMove(Box()->viewport(), RowCentre(c.to));
  if (c.to != c.from) {
    EXPECT_EQ(View()->m_box.GetDragMode(), c.from == 3 ? CPlayListBox::kNoDrag
                                           : c.ctrl    ? CPlayListBox::kDragCopy
                                                       : CPlayListBox::kDragMove);
    if (c.from != 3) {
      // The copy cursor for a copy, the move cursor for a move.
      HCURSOR want = LoadCursor(AfxGetResourceHandle(),
                                MAKEINTRESOURCE(c.ctrl ? IDC_PLAYLIST_DRAGCOPY : IDC_PLAYLIST_DRAGMOVE));
      ASSERT_NE(want, nullptr);
      EXPECT_EQ(AfxStandardCursorId(GetCursor()), 0u) << "a drag cursor of the list's own";
      EXPECT_EQ(AfxCursorPicture(GetCursor(), nullptr), AfxCursorPicture(want, nullptr));
      DestroyCursor(want);
    }
  }
  QTest::mouseRelease(Box()->viewport(), Qt::LeftButton, mods, RowCentre(c.to));
  AfxPumpMessages();
  EXPECT_EQ(View()->m_box.GetDragMode(), CPlayListBox::kNoDrag);
  EXPECT_EQ(Order(list), c.order);
  EXPECT_EQ(View()->Selected(), c.selected);
  EXPECT_EQ(list->IsModified() != FALSE, std::string(c.order) != "ott");
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayListRowDrag,
                         ::testing::Values(RowDragCase{0, 2, false, "tot", 1}, RowDragCase{0, 1, false, "ott", 1},
                                           RowDragCase{0, 3, false, "tto", 2}, RowDragCase{2, 0, false, "tot", 0},
                                           RowDragCase{0, 2, true, "otot", 2}, RowDragCase{1, 1, true, "ott", 1},
                                           RowDragCase{3, 0, false, "ott", 0}));

TEST_F(PlayListViewTest, EscapeEndsARowDragAndNoDragWhilePlaying) {
  CPlayListDoc* list = OpenList("one.wrk\ntwo.wrk\nthree.wrk\n");
  ASSERT_NE(list, nullptr);
  QTest::mousePress(Box()->viewport(), Qt::LeftButton, {}, RowCentre(0));
  QTest::mouseMove(Box()->viewport(), RowCentre(2));
  ASSERT_EQ(View()->m_box.GetDragMode(), CPlayListBox::kDragMove);
  QTest::keyClick(Box(), Qt::Key_Escape);
  EXPECT_EQ(View()->m_box.GetDragMode(), CPlayListBox::kNoDrag);
  EXPECT_EQ(View()->Selected(), 0) << "the source row again";
  EXPECT_EQ(AfxStandardCursorId(GetCursor()), 32512u) << "the arrow";
  QTest::mouseRelease(Box()->viewport(), Qt::LeftButton, {}, RowCentre(2));
  EXPECT_EQ(Order(list), "ott");
  // While a song plays the rows stay where they are.
  View()->Select(0);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  QTest::mousePress(Box()->viewport(), Qt::LeftButton, {}, RowCentre(1));
  QTest::mouseMove(Box()->viewport(), RowCentre(2));
  EXPECT_EQ(View()->m_box.GetDragMode(), CPlayListBox::kNoDrag);
  QTest::mouseRelease(Box()->viewport(), Qt::LeftButton, {}, RowCentre(2));
  EXPECT_EQ(Order(list), "ott");
}

// Tool bar 405 and the list's keys.
TEST_F(PlayListViewTest, TheToolBarAndTheKeysRunTheListsCommands) {
  CPlayListDoc* list = OpenList("one.wrk\ntwo.wrk\n");
  ASSERT_NE(list, nullptr);
  CToolBar& bar = static_cast<CPlayListViewFrame*>(View()->GetParentFrame())->GetToolBar();
  std::vector<UINT> ids;
  for (int i = 0; i < bar.GetCount(); ++i) ids.push_back(bar.GetItemID(i));
  EXPECT_EQ(ids, (std::vector<UINT>{ID_PLAYLIST_ENABLE, ID_PLAYLIST_NEXT, ID_PLAYLIST_REPEAT, ID_SEPARATOR,
                                    ID_PLAYLIST_ADD, ID_PLAYLIST_REMOVE, ID_PLAYLIST_DELAY, ID_SEPARATOR,
                                    ID_PLAYLIST_FULLPATH}));
  EXPECT_TRUE(bar.GetBarStyle() & CBRS_TOOLTIPS);
  auto* frame = static_cast<CMDIChildWnd*>(View()->GetParentFrame());
  ASSERT_NE(frame->AfxGetSubWindow(), nullptr);
  EXPECT_FALSE(frame->AfxGetSubWindow()->windowIcon().isNull()) << "the list's own icon";
  // The bar shows above the list, which fills the rest of the frame.
  ASSERT_TRUE(bar.IsWindowVisible());
  CRect barRect, viewRect, client;
  bar.GetWindowRect(&barRect);
  View()->GetWindowRect(&viewRect);
  View()->GetParentFrame()->GetClientRect(&client);
  EXPECT_GT(barRect.Height(), 0);
  EXPECT_EQ(viewRect.top, barRect.bottom);
  EXPECT_EQ(viewRect.Height(), client.Height() - barRect.Height());
  ViewCommand(ID_PLAYLIST_REPEAT);
  EXPECT_TRUE(list->m_bRepeat) << "the frame's commands reach the document";
  // Delete in the list removes the selected entry; Enter opens it.
  View()->Select(0);
  View()->m_box.SetFocus();
  QTest::keyClick(Box(), Qt::Key_Delete);
  AfxPumpMessages();
  EXPECT_EQ(Order(list), "t");
  QTest::keyClick(Box(), Qt::Key_Return);
  AfxPumpMessages();
  EXPECT_NE(list->FindOpenSong(0), nullptr);
  EXPECT_EQ(GetMainFrame()->MDIGetActive(), View()->GetParentFrame()) << "the list stays in front of the song";
  // Insert in the list is Add Song.
  int asked = 0;
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    ++asked;
    d->PressCancel();
  });
  View()->m_box.SetFocus();
  QTest::keyClick(Box(), Qt::Key_Insert);
  AfxPumpMessages();
  CFileDialog::SetAnswerHook(nullptr);
  EXPECT_EQ(asked, 1);
}

// While the list's window is active the main window shows the list's
// menu, its items answered by the list; another window brings the main
// menu back, and so does closing the list.
TEST_F(PlayListViewTest, TheListsMenuShowsWhileItsWindowIsActive) {
  CMainFrame* main = GetMainFrame();
  auto tops = [main] {
    std::vector<std::string> out;
    CMenu* m = main->GetMenu();
    for (int i = 0; m && i < m->GetMenuItemCount(); ++i) {
      CString t;
      m->GetMenuString((UINT)i, t, MF_BYPOSITION);
      out.push_back((LPCSTR)t);
    }
    return out;
  };
  const std::vector<std::string> own = tops();
  CPlayListDoc* list = OpenList("one.wrk\n");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(tops(), (std::vector<std::string>{"&File", "&Play List", "&Realtime", "&Window", "&Help"}));
  CMenu* items = main->GetMenu()->GetSubMenu(1);
  ASSERT_NE(items, nullptr);
  View()->Select(1);  // the End row
  AfxUpdateMenuPopup(items->m_hMenu, main, TRUE);
  EXPECT_TRUE(items->GetMenuState(ID_PLAYLIST_REMOVE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(items->GetMenuState(ID_PLAYLIST_ADD, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(items->GetMenuState(ID_PLAYLIST_ENABLE, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(items->GetMenuState(ID_PLAYLIST_FULLPATH, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(items->GetMenuState(ID_PLAYLIST_REPEAT, MF_BYCOMMAND) & MF_CHECKED);
  // The list's keys: F turns the full paths off.
  View()->m_box.SetFocus();
  QTest::keyClick(Box(), Qt::Key_F);
  AfxPumpMessages();
  EXPECT_FALSE(View()->m_bFullPath);
  // The song's window active: the main menu again.
  CFrameWnd* songFrame = nullptr;
  for (CMDIChildWnd* c : main->MDIGetChildren())
    if (c != View()->GetParentFrame()) songFrame = c;
  ASSERT_NE(songFrame, nullptr);
  main->MDIActivate(songFrame);
  AfxPumpMessages();
  EXPECT_EQ(tops(), own);
  main->MDIActivate(View()->GetParentFrame());
  AfxPumpMessages();
  EXPECT_EQ(tops()[1], "&Play List");
  list->OnCloseDocument();
  AfxPumpMessages();
  EXPECT_EQ(tops(), own);
}

// Save in the list's menu writes the edited list back as `.set` text.
TEST_F(PlayListViewTest, SaveWritesTheEditedList) {
  CPlayListDoc* list = OpenList("one.wrk 3 0\ntwo.wrk\nthree.wrk -1 0\n");
  ASSERT_NE(list, nullptr);
  View()->DropRow(2, 0, FALSE);
  ASSERT_TRUE(list->IsModified());
  Command(ID_FILE_SAVE);
  AfxPumpMessages();
  EXPECT_FALSE(list->IsModified());
  EXPECT_EQ(ReadAll(m_dir + "/list.set"), "three.wrk -1 0\r\none.wrk 3 0\r\ntwo.wrk 0 0\r\n");
}

// A double click on a row opens its song and makes it current and next; on
// the End row it only beeps.
TEST_F(PlayListViewTest, ADoubleClickChoosesTheRowsEntry) {
  CPlayListDoc* list = OpenList("one.wrk\ntwo.wrk\n");
  ASSERT_NE(list, nullptr);
  // The first click brings the list's window to the keyboard.
  QTest::mouseClick(Box()->viewport(), Qt::LeftButton, {}, RowCentre(1));
  QTest::mouseDClick(Box()->viewport(), Qt::LeftButton, {}, RowCentre(1));
  AfxPumpMessages();
  EXPECT_NE(list->FindOpenSong(1), nullptr);
  EXPECT_EQ(list->m_nCurrent, 1);
  EXPECT_EQ(list->m_nNext, 1);
  QTest::mouseDClick(Box()->viewport(), Qt::LeftButton, {}, RowCentre(2));
  AfxPumpMessages();
  EXPECT_EQ(list->m_nCurrent, 1) << "the End row chooses nothing";
  EXPECT_EQ(list->FindOpenSong(0), nullptr);
}

}  // namespace
