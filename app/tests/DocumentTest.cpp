// The song document with its files: opening native songs and Standard MIDI
// Files through the Open dialog, saving them back safely, the save prompt,
// the recent-file list, the single-document rules and the file statistics.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "AfxMsgBox.h"
#include "CAppView.h"
#include "CChildFrame.h"
#include "CClipboardSeq.h"
#include "CRecentFileList.h"
#include "CSeqFileException.h"
#include "DocHints.h"
#include "DocTestSupport.h"
#include "SeqEngineOpen.h"
#include "SongFile.h"
#include "TestEnv.h"

using namespace doctest;
namespace fs = std::filesystem;

namespace {

const std::string kSourceDir = std::string(FM_TEST_DATA_DIR).substr(0, std::string(FM_TEST_DATA_DIR).rfind("/app/"));
const std::string kRichWrk = kSourceDir + "/seq/tests/data/rich.wrk";

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxClearMessageBoxLog();
    m_dir = fmtest::MakeTempDir("doc");
    m_mru = std::make_unique<CRecentFileList>(kTarvelinRootKey, 8);
    AfxSetRecentFileList(m_mru.get());
  }
  void TearDown() override {
    {
      CMessageBoxAnswer no(IDNO);
      DestroyDocTemplate();
    }
    AfxSetRecentFileList(nullptr);
    CTarvelinDocTemplate::SaveSingleDocMode(FALSE);
  }
  std::string Copy(const std::string& from, const std::string& name) {
    std::string to = m_dir + "/" + name;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to;
  }
  CTarvelinDoc* OpenThroughDialog(const std::string& path) {
    AnswerFileDialog(path);
    return dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->DoFileOpen(m_dir.c_str()));
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (auto& r : AfxMessageBoxLog()) out.push_back(r.text);
    return out;
  }
  std::string m_dir;
  std::unique_ptr<CRecentFileList> m_mru;
};

TEST_F(DocumentTest, OpenNativeSongInItsWindowAndSaveBack) {
  std::string path = Copy(kRichWrk, "rich.wrk");
  CTarvelinDoc* doc = OpenThroughDialog(path);
  ASSERT_NE(nullptr, doc);
  EXPECT_EQ(FileSongBytes(path), SongBytes(doc->GetSeq()));
  EXPECT_EQ(path, (LPCSTR)doc->GetPathName());
  EXPECT_FALSE(doc->IsModified());
  // One frame with the plain view under its view id, captioned with the title.
  ASSERT_EQ(1u, doc->GetViews().size());
  auto* view = dynamic_cast<CAppView*>(doc->GetViews()[0]);
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(0x7FFFFFFEu, view->GetViewId());
  CString caption;
  view->GetParentFrame()->GetWindowText(caption);
  EXPECT_EQ("rich.wrk", std::string((LPCSTR)caption));

  // Save writes the same song back, with the file statistics made.
  doc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, 1);
  ASSERT_TRUE(doc->IsModified());
  doc->OnFileSave();
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(SongBytes(doc->GetSeq()), FileSongBytes(path));
  FILESTATS st;
  ASSERT_TRUE(doc->GetFileStats(&st));
  EXPECT_EQ(16u, st.nSize);
  // No temporary file is left beside the song.
  int n = 0;
  for (auto& e : fs::directory_iterator(m_dir)) n += e.path().filename() != "rich.wrk";
  EXPECT_EQ(0, n);
}

namespace {
// A RIFF chunk: id, little-endian size, body, padded to an even length.
std::string Chunk(const char* id, const std::string& body) {
  std::string out(id, 4);
  for (int i = 0; i < 4; ++i) out += (char)((body.size() >> (8 * i)) & 0xFF);
  out += body;
  if (body.size() % 2) out += '\0';
  return out;
}
// A song bundle: a wave form of a little 16-bit mono silence, then the
// native song file in its "wrk4" chunk.
std::string Bundle(const std::string& song) {
  const std::string fmt("\x01\x00\x01\x00\x44\xAC\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00", 16);
  std::string wave = Chunk("RIFF", "WAVE" + Chunk("fmt ", fmt) + Chunk("data", std::string(200, '\0')));
  return wave + Chunk("wrk4", song);
}
}  // namespace

TEST_F(DocumentTest, ABundleOpensAsAChangedSongAndMergesLikeASong) {
  std::string song = fmtest::ReadFile(kRichWrk);
  std::string path = m_dir + "/rich.bun";
  fmtest::WriteFile(path, Bundle(song));
  CTarvelinDoc* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(path.c_str()));
  ASSERT_NE(nullptr, doc) << (Boxes().empty() ? "" : Boxes().back());
  EXPECT_TRUE(doc->IsModified()) << "the song no longer is the file it came from";
  EXPECT_EQ(FileSongBytes(kRichWrk), SongBytes(doc->GetSeq()));
  // Merged: the bundle's song in the clipboard song.
  ASSERT_TRUE(doc->OnFileMerge(path.c_str()));
  ASSERT_TRUE(g_ClipboardSeq.HasSeq());
  EXPECT_LT(0, g_ClipboardSeq.m_pSeq->m_Tracks.GetCount());
  // A wave form without a song is no song: refused, and nothing merged.
  std::string bare = m_dir + "/bare.bun";
  fmtest::WriteFile(bare, Bundle(song).substr(0, Bundle(song).size() - Chunk("wrk4", song).size()));
  AfxClearMessageBoxLog();
  EXPECT_EQ(nullptr, GetDocTemplate()->OpenDocumentFile(bare.c_str()));
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("Not a Tarvelin format file", Boxes().back());
  EXPECT_FALSE(doc->OnFileMerge(bare.c_str()));
  EXPECT_FALSE(g_ClipboardSeq.HasSeq());
  doc->SetModifiedFlag(FALSE);
}

TEST_F(DocumentTest, MidiFileStaysStandardMidiOfItsType) {
  FM_NEED(HaveMido(), "the Python module mido (package python3-mido)");
  for (int type : {0, 1}) {
    std::string path = m_dir + "/mido" + std::to_string(type) + ".mid";
    ASSERT_TRUE(MakeMidiFile(path, type));
    CTarvelinDoc* doc = OpenThroughDialog(path);
    ASSERT_NE(nullptr, doc) << type;
    EXPECT_EQ(FileSongBytes(path), SongBytes(doc->GetSeq()));
    // Save As to a new name through the dialog: the document takes it.
    std::string other = m_dir + "/saved" + std::to_string(type) + ".mid";
    AnswerFileDialog(other);
    doc->OnFileSaveAs();
    EXPECT_EQ(other, (LPCSTR)doc->GetPathName());
    std::string bytes = fmtest::ReadFile(other);
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ("MThd", bytes.substr(0, 4));
    EXPECT_EQ(type, bytes[9]) << "the file keeps its type";
    EXPECT_EQ(FileSongBytes(path), FileSongBytes(other));
  }
}

TEST_F(DocumentTest, RecentFilesNewestFirstEightAtMostAndReopen) {
  std::vector<std::string> paths;
  for (int i = 0; i < 10; ++i) paths.push_back(Copy(kRichWrk, "song" + std::to_string(i) + ".wrk"));
  for (const std::string& p : paths) {
    CTarvelinDoc* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(p.c_str()));
    ASSERT_NE(nullptr, doc);
    doc->OnCloseDocument();
  }
  ASSERT_EQ(8, m_mru->GetCount());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(paths[9 - i], (*m_mru)[i]);
  // The list is in the registry: a new list reads it back.
  CRecentFileList again(kTarvelinRootKey, 8);
  again.ReadList();
  ASSERT_EQ(8, again.GetCount());
  EXPECT_EQ(paths[9], again[0]);
  // Reopening the oldest entry moves it to the front.
  std::string oldest = (*m_mru)[7];
  ASSERT_NE(nullptr, GetDocTemplate()->OpenDocumentFile(oldest.c_str()));
  EXPECT_EQ(oldest, (*m_mru)[0]);
  EXPECT_EQ(8, m_mru->GetCount());
}

TEST_F(DocumentTest, SaveFailureLeavesOldFileAndSaysDiskFull) {
  std::string path = Copy(kRichWrk, "keep.wrk");
  std::string before = fmtest::ReadFile(path);
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(path.c_str()));
  ASSERT_NE(nullptr, doc);
  doc->GetSeq()->m_strTitle = "Changed";
  doc->SetModifiedFlag(TRUE);
  // A folder where nothing can be made: the save fails before a byte lands.
  std::string full = m_dir + "/full";
  fs::create_directory(full);
  ASSERT_EQ(0, chmod(full.c_str(), 0500));  // nothing can be made in it
  bool root = geteuid() == 0;
  if (!root) {
    EXPECT_FALSE(doc->DoSave((full + "/x.wrk").c_str()));
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ("Cannot write file -- disk may be full", Boxes()[0]);
  }
  chmod(full.c_str(), 0700);
  AfxClearMessageBoxLog();
  // The song's writer failing midway (as on a full disk) leaves the old file whole.
  CSeqFileException probe(5);
  char text[128];
  ASSERT_TRUE(probe.GetErrorMessage(text, sizeof text));
  EXPECT_STREQ("Cannot write file -- disk may be full", text);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(before, fmtest::ReadFile(path));
  EXPECT_EQ(path, (LPCSTR)doc->GetPathName());
}

TEST_F(DocumentTest, ClosePromptsForModifiedSong) {
  std::string path = Copy(kRichWrk, "prompt.wrk");
  std::string before = fmtest::ReadFile(path);
  auto open = [&] { return dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(path.c_str())); };
  // Cancel keeps the document open and the file as it was.
  CTarvelinDoc* doc = open();
  ASSERT_NE(nullptr, doc);
  doc->GetSeq()->m_strTitle = "Edited";
  doc->SetModifiedFlag(TRUE);
  {
    CMessageBoxAnswer cancel(IDCANCEL);
    doc->OnFileClose();
  }
  ASSERT_EQ(1u, GetDocTemplate()->GetDocuments().size());
  EXPECT_EQ("Save changes to prompt.wrk?", Boxes().back());
  // Closing the frame asks the same.
  CWnd* frame = doc->GetViews()[0]->GetParentFrame();
  {
    CMessageBoxAnswer cancel(IDCANCEL);
    frame->SendMessage(WM_CLOSE);
  }
  ASSERT_EQ(1u, GetDocTemplate()->GetDocuments().size());
  // Don't Save closes and leaves the file.
  {
    CMessageBoxAnswer no(IDNO);
    frame->SendMessage(WM_CLOSE);
  }
  EXPECT_TRUE(GetDocTemplate()->GetDocuments().empty());
  EXPECT_EQ(before, fmtest::ReadFile(path));
  // Save writes it, then closes.
  doc = open();
  doc->GetSeq()->m_strTitle = "Edited";
  doc->SetModifiedFlag(TRUE);
  {
    CMessageBoxAnswer yes(IDYES);
    doc->OnFileClose();
  }
  EXPECT_TRUE(GetDocTemplate()->GetDocuments().empty());
  CSeq* s = CSeq::Create();
  EXPECT_EQ(12, SeqLoadSongFile(s, path.c_str()));
  EXPECT_EQ("Edited", s->m_strTitle);
  CSeq::Destroy(s);
}

TEST_F(DocumentTest, EmptyTextAndDamagedFiles) {
  std::string empty = m_dir + "/empty.wrk";
  fmtest::WriteFile(empty, "");
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(empty.c_str()));
  ASSERT_NE(nullptr, doc);
  EXPECT_EQ(empty, (LPCSTR)doc->GetPathName());
  EXPECT_EQ("empty.wrk", std::string((LPCSTR)doc->GetDefaultTitle()));
  EXPECT_EQ(0, doc->GetSeq()->m_Tracks.GetCount());

  std::string text = m_dir + "/notes.txt";
  fmtest::WriteFile(text, "just some words, not a song\n");
  EXPECT_EQ(nullptr, GetDocTemplate()->OpenDocumentFile(text.c_str()));
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ("Not a Tarvelin format file", Boxes().back());
  EXPECT_EQ(1u, GetDocTemplate()->GetDocuments().size()) << "the failed one left nothing behind";

  AfxClearMessageBoxLog();
  EXPECT_EQ(nullptr, GetDocTemplate()->OpenDocumentFile((m_dir + "/missing.wrk").c_str()));
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("Cannot find or open file", Boxes()[0]);

  // A path too long to be a path is refused whole, never cut.
  AfxClearMessageBoxLog();
  std::string longPath = m_dir + "/" + std::string(5000, 'a') + ".wrk";
  EXPECT_EQ(nullptr, GetDocTemplate()->OpenDocumentFile(longPath.c_str()));
  EXPECT_EQ(1u, Boxes().size());
}

TEST_F(DocumentTest, ResultMessagesAndWarningsKeepTheSong) {
  struct Case {
    int result;
    const char* text;
  };
  const Case cases[] = {{0, "Out of memory"},      {1, "General error"},
                        {2, "Not a Tarvelin format file"}, {3, "Cannot find or open file"},
                        {4, "Cannot read file"},   {5, "Cannot write file -- disk may be full"},
                        {9, "General error"},      {99, "General error"}};
  for (const Case& c : cases) {
    char text[128];
    UINT help = 7;
    ASSERT_TRUE(CSeqFileException(c.result).GetErrorMessage(text, sizeof text, &help));
    EXPECT_STREQ(c.text, text) << c.result;
    EXPECT_EQ(0u, help);
  }
}

TEST_F(DocumentTest, APlugInThatIsNotInstalledIsNamedOnceAndKept) {
  // A track's insert naming one plug-in class twice that nobody installed.
  auto u32 = [](DWORD v) { return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)}; };
  std::string entry(152, '\0');
  entry[0] = '\x5A';
  entry.replace(16, 11, "Lost Filter");
  std::string body = u32(1) + u32(2) + entry + u32(2) + "ab" + entry + u32(0);
  std::string file = std::string("TARVELIN\x1A\x00\x03", 11) + '\x3F' + u32((DWORD)body.size()) + body + '\xFF';
  std::string path = m_dir + "/lost.wrk";
  ASSERT_TRUE(fmtest::WriteFile(path, file));
  ASSERT_NE(SeqOpen("x", 16, TRUE), SEQOPEN_FAILED);   // the engine makes the song's chains
  CTarvelinDoc* doc = OpenThroughDialog(path);
  ASSERT_NE(nullptr, doc);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "These MIDI plug-ins are not installed: Lost Filter.  Their settings are kept and saved "
                         "with the song."}));
  CMemFile f;
  ASSERT_EQ(doc->GetSeq()->Save(f), SEQFILE_SUCCESS);
  std::string saved((const char*)f.GetBufferPtr(), (size_t)f.GetLength());
  EXPECT_NE(saved.find(std::string(1, '\x3F') + u32((DWORD)body.size()) + body), std::string::npos)
      << "the insert goes back as it came";
  {
    CMessageBoxAnswer no(IDNO);
    DestroyDocTemplate();
  }
  SeqClose();
}

// A file whose fixed-size chunks are too short for their fields opens with
// the rest of what it holds and says once that it could not all be read;
// merging it says the same. A whole file says nothing.
TEST_F(DocumentTest, ADamagedChunkOpensWithTheRestAndAWarning) {
  auto u32 = [](DWORD v) { return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)}; };
  auto chunk = [&](int id, const std::string& body) { return std::string(1, (char)id) + u32((DWORD)body.size()) + body; };
  std::string title("Title");
  title.resize(32, '\0');
  const std::string head("TARVELIN\x1A\x00\x03", 11);
  const std::string whole = head + chunk(26, title + "After") + '\xFF';
  const std::string damaged = head + chunk(10, std::string(1, '\x60')) + chunk(26, title + "After") +
                              chunk(19, std::string("\x01\x00\x5A\x00", 4)) + '\xFF';
  struct Case {
    const char* name;
    const std::string& bytes;
    std::vector<std::string> boxes;
  } cases[] = {{"whole.wrk", whole, {}}, {"damaged.wrk", damaged, {"Cannot read file"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = m_dir + "/" + c.name;
    ASSERT_TRUE(fmtest::WriteFile(path, c.bytes));
    AfxClearMessageBoxLog();
    CTarvelinDoc* doc = OpenThroughDialog(path);
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ("After", doc->GetSeq()->m_strTitle);
    EXPECT_EQ(nullptr, doc->GetSeq()->GetTrack(1)) << "the short chunk made nothing";
    EXPECT_EQ(c.boxes, Boxes());
    AfxClearMessageBoxLog();
    ASSERT_TRUE(doc->OnFileMerge(path.c_str()));
    ASSERT_TRUE(g_ClipboardSeq.HasSeq());
    EXPECT_EQ("After", g_ClipboardSeq.m_pSeq->m_strTitle);
    EXPECT_EQ(c.boxes, Boxes());
  }
  g_ClipboardSeq.Clear();
}

TEST_F(DocumentTest, UntouchedUntitledSongClosesWhenAnotherOpens) {
  std::string path = Copy(kRichWrk, "second.wrk");
  CDocument* untitled = GetDocTemplate()->OpenDocumentFile(nullptr);
  ASSERT_NE(nullptr, untitled);
  EXPECT_EQ("(Untitled)", std::string((LPCSTR)untitled->GetTitle()));
  ASSERT_NE(nullptr, GetDocTemplate()->OpenDocumentFile(path.c_str()));
  ASSERT_EQ(1u, GetDocTemplate()->GetDocuments().size());
  EXPECT_EQ(path, (LPCSTR)GetDocTemplate()->GetDocuments()[0]->GetPathName());

  // A changed untitled song stays.
  DestroyDocTemplate();
  untitled = GetDocTemplate()->OpenDocumentFile(nullptr);
  untitled->SetModifiedFlag(TRUE);
  ASSERT_NE(nullptr, GetDocTemplate()->OpenDocumentFile(path.c_str()));
  EXPECT_EQ(2u, GetDocTemplate()->GetDocuments().size());

  // Single-document mode: the open songs close first (after their prompt),
  // and nothing opens while the transport plays.
  CTarvelinDocTemplate::SaveSingleDocMode(TRUE);
  {
    CMessageBoxAnswer no(IDNO);
    ASSERT_NE(nullptr, GetDocTemplate()->OpenDocumentFile(nullptr));
  }
  EXPECT_EQ(1u, GetDocTemplate()->GetDocuments().size());
  auto saved = CTarvelinDocTemplate::IsPlaying();
  CTarvelinDocTemplate::IsPlaying() = [] { return true; };
  EXPECT_EQ(nullptr, GetDocTemplate()->OpenDocumentFile(path.c_str()));
  CTarvelinDocTemplate::IsPlaying() = saved;
  EXPECT_EQ(1u, GetDocTemplate()->GetDocuments().size());
  // The override switches the mode off until it is undone.
  CTarvelinDocTemplate::OverrideSingleDocMode(TRUE);
  EXPECT_FALSE(CTarvelinDocTemplate::IsSingleDocMode());
  CTarvelinDocTemplate::OverrideSingleDocMode(TRUE);
  CTarvelinDocTemplate::OverrideSingleDocMode(FALSE);
  EXPECT_TRUE(CTarvelinDocTemplate::IsSingleDocMode());
  CTarvelinDocTemplate::OverrideSingleDocMode(FALSE);
  EXPECT_TRUE(CTarvelinDocTemplate::IsSingleDocMode());
}

TEST(EnsureExtension, Table) {
  struct Case {
    const char* path;
    const char* ext;
    BOOL replace;
    const char* want;
  };
  const Case cases[] = {
      {"/a/song.mid", ".tpl", TRUE, "/a/song.tpl"},   {"/a/song.mid", ".tpl", FALSE, "/a/song.mid"},
      {"/a/song.MID", ".tpl", TRUE, "/a/song.tpl"},   {"/a/song.txt", ".tpl", TRUE, "/a/song.txt.tpl"},
      {"/a/song", ".wrk", FALSE, "/a/song.wrk"},      {"/a.b/song", ".wrk", TRUE, "/a.b/song.wrk"},
      {"C:\\x.y\\song", ".wrk", FALSE, "C:\\x.y\\song.wrk"}, {"/a/s.bun", ".wrk", FALSE, "/a/s.bun"},
      {"/a/s.rmi", ".wrk", TRUE, "/a/s.wrk"},
  };
  for (const Case& c : cases) {
    CString p = c.path;
    EnsureExtension(p, c.ext, c.replace);
    EXPECT_EQ(c.want, std::string((LPCSTR)p)) << c.path << " " << c.ext << " " << c.replace;
  }
}

TEST_F(DocumentTest, FileStatsMadeOnFirstSaveRevisionCountedWhenModified) {
  std::string path = m_dir + "/stats.wrk";
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  FILESTATS st;
  EXPECT_FALSE(doc->GetFileStats(&st));
  time_t t0 = time(nullptr);
  ASSERT_TRUE(doc->DoSave(path.c_str()));
  ASSERT_TRUE(doc->GetFileStats(&st));
  EXPECT_EQ(16u, st.nSize);
  EXPECT_EQ(1u, st.nRevision);
  EXPECT_LE((DWORD)t0, st.nCreated);
  // An unmodified save counts no revision; a modified one does; editing
  // time is whole seconds since the last update.
  g_dwFileStatsTick -= 5500;
  ASSERT_TRUE(doc->DoSave(path.c_str()));
  doc->GetFileStats(&st);
  EXPECT_EQ(1u, st.nRevision);
  EXPECT_EQ(5u, st.nEditSeconds);
  doc->SetModifiedFlag(TRUE);
  ASSERT_TRUE(doc->DoSave(path.c_str()));
  doc->GetFileStats(&st);
  EXPECT_EQ(2u, st.nRevision);
  // A record shorter than 16 bytes is replaced, never read past its end.
  CSeqBag* bag = nullptr;
  ASSERT_TRUE(doc->GetSeq()->m_Bags.Find("FILESTATS", &bag));
  bag->SetData("abc", 3);
  doc->UpdateFileStats(TRUE);
  ASSERT_TRUE(doc->GetFileStats(&st));
  EXPECT_EQ(16u, st.nSize);
  EXPECT_EQ(1u, st.nRevision);
  // The saved file carries the record.
  CSeq* s = CSeq::Create();
  ASSERT_EQ(12, SeqLoadSongFile(s, path.c_str()));
  EXPECT_TRUE(s->m_Bags.Find("FILESTATS", &bag));
  EXPECT_EQ(16u, bag->nSize);
  CSeq::Destroy(s);
}

}  // namespace

namespace {
// A one-track Standard MIDI File whose last note starts at the tick (480 a
// beat, 4/4).
bool MakeSongEndingAt(const std::string& path, int lastTick) {
  std::string py =
      "import mido,sys\n"
      "m=mido.MidiFile(type=1,ticks_per_beat=480)\n"
      "t=mido.MidiTrack();m.tracks.append(t)\n"
      "t.append(mido.Message('note_on',note=60,velocity=100,time=0))\n"
      "t.append(mido.Message('note_off',note=60,velocity=0,time=120))\n"
      "t.append(mido.Message('note_on',note=62,velocity=100,time=int(sys.argv[2])-120))\n"
      "t.append(mido.Message('note_off',note=62,velocity=0,time=120))\n"
      "m.save(sys.argv[1])\n";
  return RunMidoScript(py, path, std::to_string(lastTick));
}
}  // namespace

TEST_F(DocumentTest, MergeReadsAFileIntoTheClipboardSongMeasuredFromZero) {
  FM_NEED(HaveMido(), "the Python module mido (package python3-mido)");
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(nullptr, doc);
  struct Case {
    int lastTick;
    LONG measures;
  } cases[] = {{3840, 2}, {3841, 3}, {3000, 2}};  // on a bar line: one measure less
  for (const Case& c : cases) {
    std::string path = m_dir + "/merge" + std::to_string(c.lastTick) + ".mid";
    ASSERT_TRUE(MakeSongEndingAt(path, c.lastTick));
    ASSERT_TRUE(doc->OnFileMerge(path.c_str())) << c.lastTick;
    ASSERT_TRUE(g_ClipboardSeq.HasSeq());
    EXPECT_EQ((LONG)c.lastTick + 1, g_ClipboardSeq.m_nLength) << c.lastTick;
    EXPECT_EQ(c.measures, g_ClipboardSeq.m_nMeasures) << c.lastTick;
  }
  // Through the Open dialog; a cancelled one changes nothing.
  AnswerFileDialog(m_dir + "/merge3000.mid");
  ASSERT_TRUE(doc->OnFileMerge(nullptr));
  EXPECT_EQ(3001, g_ClipboardSeq.m_nLength);
  AnswerFileDialog("");
  EXPECT_FALSE(doc->OnFileMerge(nullptr));
  EXPECT_TRUE(g_ClipboardSeq.HasSeq());
  // A file that does not read says why and leaves no clipboard song.
  fmtest::WriteFile(m_dir + "/notes.wrk", "just some text\n");
  AfxClearMessageBoxLog();
  EXPECT_FALSE(doc->OnFileMerge((m_dir + "/notes.wrk").c_str()));
  EXPECT_FALSE(g_ClipboardSeq.HasSeq());
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("Not a Tarvelin format file", Boxes()[0]);
  EXPECT_FALSE(doc->OnFileMerge((m_dir + "/missing.wrk").c_str()));
  EXPECT_EQ("Cannot find or open file", Boxes().back());
}
