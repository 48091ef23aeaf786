// Songs in the program's main window: from the command line, File Open,
// the recent-file commands and a second start, each in an MDI child frame.
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <filesystem>

#include "AppTestSupport.h"
#include "AudLibrary.h"
#include "IAudAdvise.h"
#include "AppViews.h"
#include "CAppView.h"
#include "CClipsView.h"
#include "CTrackView.h"
#include "CTrackViewFrame.h"
#include "RoadSong.h"
#include "CTrack.h"
#include "CChildFrame.h"
#include "CRecentFileList.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CShellHooks.h"
#include "DocTestSupport.h"
#include "AfxCtrl.h"
#include "CDialog.h"
#include "CFileNewDlg.h"
#include "CEventView.h"
#include "CEventViewFactory.h"
#include "CKslDoc.h"
#include "CStream.h"
#include "SongCmdRes.h"
#include "CTrkEvtSelection.h"
#include "CKslViewFrame.h"
#include "CPlayListDoc.h"
#include "ViewLayout.h"
#include "WindowLayoutFiles.h"
#include "MacroRecord.h"
#include "TarvelinRes.h"

using apptest::ShellTest;
namespace fs = std::filesystem;

namespace {

const std::string kSourceDir = std::string(FM_TEST_DATA_DIR).substr(0, std::string(FM_TEST_DATA_DIR).rfind("/app/"));

std::string CopyRich(const std::string& name) {
  static std::string dir = fmtest::MakeTempDir("shell");
  std::string to = dir + "/" + name;
  fs::copy_file(kSourceDir + "/seq/tests/data/rich.wrk", to, fs::copy_options::overwrite_existing);
  return to;
}

CTarvelinDoc* ActiveSong() {
  auto* frame = dynamic_cast<CChildFrame*>(GetActiveMDIChild());
  return frame ? dynamic_cast<CTarvelinDoc*>(frame->GetActiveDocument()) : nullptr;
}

TEST_F(ShellTest, CommandLineFileOpensInAChildFrameWithItsTitle) {
  std::string path = CopyRich("cmdline.wrk");
  ASSERT_TRUE(Start({path}));
  CTarvelinDoc* doc = ActiveSong();
  ASSERT_NE(nullptr, doc);
  EXPECT_EQ(path, (LPCSTR)doc->GetPathName());
  EXPECT_TRUE(CShellHooks::Get().hasActiveSong());
  auto* frame = dynamic_cast<CChildFrame*>(GetActiveMDIChild());
  ASSERT_NE(nullptr, frame->AfxGetSubWindow());
  // The song's track view: the frame is the application view of the
  // template's id, the grid its active pane.
  EXPECT_EQ("cmdline.wrk - Track", frame->AfxGetSubWindow()->windowTitle().toStdString());
  auto* trackView = dynamic_cast<CTrackViewFrame*>(frame);
  ASSERT_NE(nullptr, trackView);
  EXPECT_EQ(0x7FFFFFFEu, trackView->GetViewId());
  EXPECT_EQ((CWnd*)trackView->GetTrackView(), frame->GetActiveView());
  EXPECT_EQ(trackView, FindTrackViewAppView(doc));
}

TEST_F(ShellTest, FileOpenRecentFilesAndASecondStartOpenSongs) {
  std::string a = CopyRich("first.wrk"), b = CopyRich("second.wrk"), c = CopyRich("third.wrk");
  ASSERT_TRUE(Start());
  doctest::AnswerFileDialog(a);
  app->OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr, nullptr);
  ASSERT_NE(nullptr, ActiveSong());
  EXPECT_EQ(a, (LPCSTR)ActiveSong()->GetPathName());
  // What another start hands over opens as a file named here.
  ASSERT_TRUE(CShellHooks::Get().openDocumentFile(b.c_str()));
  EXPECT_EQ(b, (LPCSTR)ActiveSong()->GetPathName());
  ASSERT_EQ(2, AfxGetRecentFileList()->GetCount());
  EXPECT_EQ(b, (*AfxGetRecentFileList())[0]);
  // A maximised window makes the next one open maximised.
  GetActiveMDIChild()->MDIMaximize();
  ASSERT_TRUE(CShellHooks::Get().openDocumentFile(c.c_str()));
  BOOL maximized = FALSE;
  GetMainFrame()->MDIGetActive(&maximized);
  EXPECT_TRUE(maximized);
  // Closing a song, then its recent-file entry reopens it.
  ActiveSong()->OnFileClose();
  EXPECT_EQ(2u, GetDocTemplate()->GetDocuments().size());
  app->OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr);
  ASSERT_NE(nullptr, ActiveSong());
  EXPECT_EQ(c, (LPCSTR)ActiveSong()->GetPathName());
  EXPECT_EQ(3u, GetDocTemplate()->GetDocuments().size());
  // File New makes an untitled song; Save and Close are the document's.
  app->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ("(Untitled)", std::string((LPCSTR)ActiveSong()->GetTitle()));
  EXPECT_TRUE(GetMainFrame()->OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(3u, GetDocTemplate()->GetDocuments().size());
}

// Counts the new projects the audio engine's sink hears of.
struct CProjectCount : IAudProjectAdvise {
  void OnProjectCreated() override { ++m_nCreated; }
  void Reserved2() override {}
  void OnProjectPath(LPCSTR) override {}
  void OnPlayDocChanged(CAudDocument*) override {}
  void OnDocCreated(CAudDocument*) override {}
  void OnDocDestroyed(CAudDocument*) override {}
  int m_nCreated = 0;
};

TEST_F(ShellTest, FileNewNamesTheOwnerAndFillsFromNormalTpl) {
  {
    CRegKey machine("", TRUE, REGHIVE_LOCAL_MACHINE);
    machine.SetString("User Name", "Ada Lovelace");
  }
  ASSERT_TRUE(Start());
  app->m_bAutoNotice = TRUE;
  std::string dir = fmtest::MakeTempDir("tpl");
  app->m_pathTemplates.SetCurrent(dir.c_str());
  CProjectCount projects;
  struct Restore {
    IAudProjectAdvise* p;
    ~Restore() { AudSetProjectAdvise(p); }
  } driverSink{AudGetProjectAdvise()};
  AudSetProjectAdvise(&projects);
  // No NORMAL.TPL: an empty song of the machine's user.
  app->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  CTarvelinDoc* plain = ActiveSong();
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(1, projects.m_nCreated) << "the engine hears of the new project";
  EXPECT_EQ("Ada Lovelace", plain->GetSeq()->m_strAuthor);
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  EXPECT_EQ("Copyright (c) " + std::to_string(local.tm_year + 1900) + " Ada Lovelace", plain->GetSeq()->m_strCopyright);
  plain->SetModifiedFlag(TRUE);  // kept open when the next song comes
  // With one: the template's song, untitled.
  fs::copy_file(kSourceDir + "/seq/tests/data/rich.wrk", dir + "/NORMAL.TPL");
  app->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  CTarvelinDoc* filled = ActiveSong();
  ASSERT_NE(nullptr, filled);
  ASSERT_NE(plain, filled);
  EXPECT_LT(0, filled->GetSeq()->m_Tracks.GetCount());
  EXPECT_TRUE(filled->GetPathName().IsEmpty());
  EXPECT_EQ("(Untitled)", std::string((LPCSTR)filled->GetTitle()));
  EXPECT_FALSE(filled->GetSeq()->m_strAuthor.empty());
  EXPECT_EQ(3, projects.m_nCreated) << "the new song, then the song the template filled";
  // The statistics box: nothing without a record, its figures with one.
  filled->GetSeq()->m_Bags.Remove("FILESTATS", TRUE);
  size_t boxes = apptest::BoxTexts().size();
  filled->ShowFileStats();
  EXPECT_EQ(boxes, apptest::BoxTexts().size());
  filled->UpdateFileStats(FALSE);
  filled->ShowFileStats();
  ASSERT_EQ(boxes + 1, apptest::BoxTexts().size());
  std::string text = apptest::BoxTexts().back();
  EXPECT_EQ(0u, text.find("Created ")) << text;
  EXPECT_NE(std::string::npos, text.find("Editing time:  00:00:00\nRevision:  1\nEvents:  ")) << text;
  plain->SetModifiedFlag(FALSE);
}

// Runs New Project with the entry of the text chosen (null: Cancel); the
// dialog's entries, in their order.
std::vector<std::string> RunNewProject(CTarvelinApp* app, const char* choose) {
  std::vector<std::string> entries;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* dlg = dynamic_cast<CFileNewDlg*>(d);
    if (!dlg) return;
    auto* list = static_cast<CListBox*>(dlg->GetDlgItem(IDC_FILE_NEW_LIST));
    for (int i = 0; i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      entries.push_back(text.GetString());
    }
    CString sel;
    if (list->GetCurSel() >= 0) list->GetText(list->GetCurSel(), sel);
    EXPECT_STREQ("Normal", sel) << "chosen at the start";
    if (!choose) {
      dlg->EndDialog(IDCANCEL);
      return;
    }
    list->SetCurSel(list->FindStringExact(-1, choose));
    // A double click on the entry is OK.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILE_NEW_LIST, LBN_DBLCLK), (LPARAM)list->m_hWnd);
  });
  app->OnCmdMsg(ID_FILE_NEWPROJECT, CN_COMMAND, nullptr, nullptr);
  CDialog::SetModalHook(nullptr);
  AfxPumpMessages();
  return entries;
}

TEST_F(ShellTest, NewProjectMakesTheChosenKindFromTheTemplatesFolder) {
  ASSERT_TRUE(Start());
  std::string dir = fmtest::MakeTempDir("tpl");
  app->m_pathTemplates.SetFolder(dir.c_str(), FALSE);
  fs::copy_file(kSourceDir + "/seq/tests/data/rich.wrk", dir + "/Rich.TPL");
  fmtest::WriteFile(dir + "/notes.txt", "not a template");
  fs::create_directory(dir + "/Folder.tpl");
  std::vector<std::string> lines;
  SetMacroRecorder([&](const char* line) { lines.push_back(line); });
  size_t docs = GetDocTemplate()->GetDocuments().size();
  // Cancel makes nothing; the list: the templates by name, the other kinds,
  // and Normal although there is no file of it.
  std::vector<std::string> entries = RunNewProject(app.get(), nullptr);
  EXPECT_EQ(entries, (std::vector<std::string>{"-- Dialvane panel --", "-- KSL Script --", "-- Play List set --",
                                               "Normal", "Rich"}));
  EXPECT_EQ(docs, GetDocTemplate()->GetDocuments().size());
  // A panel needs a song to belong to.
  size_t boxes = apptest::BoxTexts().size();
  RunNewProject(app.get(), "-- Dialvane panel --");
  ASSERT_EQ(boxes + 1, apptest::BoxTexts().size());
  EXPECT_EQ(0u, apptest::BoxTexts().back().find("To create a new Dialvane panel, a project window must be active."));
  // A template: a song filled from it, untitled; its macro line.
  RunNewProject(app.get(), "Rich");
  CTarvelinDoc* rich = ActiveSong();
  ASSERT_NE(nullptr, rich);
  EXPECT_LT(0, rich->GetSeq()->m_Tracks.GetCount());
  EXPECT_TRUE(rich->GetPathName().IsEmpty());
  EXPECT_EQ(lines, (std::vector<std::string>{"(FileNew \"Rich\")"}));
  rich->SetModifiedFlag(TRUE);
  // Normal without its file: an empty song.
  RunNewProject(app.get(), "Normal");
  CTarvelinDoc* plain = ActiveSong();
  ASSERT_NE(plain, rich);
  EXPECT_EQ(0, plain->GetSeq()->m_Tracks.GetCount());
  plain->SetModifiedFlag(TRUE);
  SetMacroRecorder(nullptr);
  for (CDocument* d : std::vector<CDocument*>(GetDocTemplate()->GetDocuments())) d->SetModifiedFlag(FALSE);
}


// File Open takes every kind of the program's files: each opens as its kind
// does, its folder setting follows it, only a song is recorded, and a panel
// joins the active song's views (or is refused without one).
TEST_F(ShellTest, FileOpenOpensEachKindByItsTypeAndItsFolderFollows) {
  ASSERT_TRUE(Start());
  const std::string root = fmtest::MakeTempDir("openkinds");
  for (const char* sub : {"songs", "tpl", "lists", "ksl", "panels"}) fs::create_directory(root + "/" + sub);
  const std::string song = root + "/songs/Song.wrk", tpl = root + "/tpl/Band.TPL", list = root + "/lists/Gig.set",
                    ksl = root + "/ksl/Hello.KSL", panel = root + "/panels/Desk" + kPanelExtension;
  fs::copy_file(kSourceDir + "/seq/tests/data/rich.wrk", song);
  fs::copy_file(kSourceDir + "/seq/tests/data/rich.wrk", tpl);
  fmtest::WriteFile(list, "../songs/Song.wrk 0 0\r\n");
  fmtest::WriteFile(ksl, "(do NIL)\r\n");
  // The panel file: a song's panel saved as its view layout.
  auto* owner = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(nullptr, owner);
  ASSERT_TRUE(OpenViewOfKind(owner, ID_VIEW_PANEL));
  ASSERT_TRUE(SaveWindowLayoutFile(owner, panel.c_str()));
  owner->SetModifiedFlag(FALSE);
  GetDocTemplate()->CloseAllDocuments(FALSE);
  AfxPumpMessages();
  std::vector<std::string> lines;
  SetMacroRecorder([&](const char* line) { lines.push_back(line); });
  auto fileOpen = [&](const std::string& path) {
    doctest::AnswerFileDialog(path);
    app->OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr, nullptr);
    AfxPumpMessages();
  };
  // Without a song a panel has nothing to belong to.
  size_t boxes = apptest::BoxTexts().size();
  fileOpen(panel);
  ASSERT_EQ(boxes + 1, apptest::BoxTexts().size());
  EXPECT_EQ(0u, apptest::BoxTexts().back().find("To open a Dialvane panel, a project window must be active."));
  EXPECT_TRUE(GetDocTemplate()->GetDocuments().empty());
  fileOpen(song);
  ASSERT_NE(nullptr, ActiveSong());
  EXPECT_EQ(song, (LPCSTR)ActiveSong()->GetPathName());
  fileOpen(tpl);
  ASSERT_NE(nullptr, ActiveSong());
  EXPECT_EQ(tpl, (LPCSTR)ActiveSong()->GetPathName());
  EXPECT_LT(0, ActiveSong()->GetSeq()->m_Tracks.GetCount());
  CTarvelinDoc* band = ActiveSong();
  fileOpen(ksl);
  auto* program = dynamic_cast<CKslDoc*>(::GetActiveDocument());
  ASSERT_NE(nullptr, program) << "a KSL program opens in its editor";
  EXPECT_EQ("(do NIL)\r\n", program->m_strText);
  fileOpen(list);
  ASSERT_EQ(1u, GetPlayListTemplate()->GetDocuments().size());
  EXPECT_EQ(list, (LPCSTR)GetPlayListTemplate()->GetDocuments().front()->GetPathName());
  // The panel opens on the active song, none of whose views closes.
  ActivateMdiChild(dynamic_cast<CMDIChildWnd*>(band->m_frames.front()));
  AfxPumpMessages();
  ASSERT_EQ(band, ActiveSong());
  auto hasPanel = [band] {
    return std::any_of(band->m_frames.begin(), band->m_frames.end(), [](CWnd* f) {
      CBaseAppView* v = CBaseAppView::FromWnd(f);
      return v && v->GetViewId() == ID_VIEW_PANEL;
    });
  };
  ASSERT_FALSE(hasPanel());
  const std::vector<CWnd*> before = band->m_frames;
  fileOpen(panel);
  for (CWnd* f : before)
    EXPECT_NE(band->m_frames.end(), std::find(band->m_frames.begin(), band->m_frames.end(), f));
  EXPECT_TRUE(hasPanel());
  EXPECT_STREQ("Desk", (LPCSTR)GetLastOpenedPath());
  // Each kind's folder setting is where its file was found.
  EXPECT_EQ(root + "/songs", (LPCSTR)app->m_pathSongs.GetCurrent());
  EXPECT_EQ(root + "/tpl", (LPCSTR)app->m_pathTemplates.GetCurrent());
  EXPECT_EQ(root + "/lists", (LPCSTR)app->m_pathPlayLists.GetCurrent());
  EXPECT_EQ(root + "/ksl", (LPCSTR)app->m_pathKsl.GetCurrent());
  EXPECT_EQ(root + "/panels", (LPCSTR)app->m_pathPanels.GetCurrent());
  EXPECT_EQ(lines, (std::vector<std::string>{"(FileOpen \"" + song + "\")"}));
  SetMacroRecorder(nullptr);
  for (CDocument* d : std::vector<CDocument*>(GetDocTemplate()->GetDocuments())) d->SetModifiedFlag(FALSE);
  program->SetModifiedFlag(FALSE);
}

// Files handed over from outside (the command line, drops, a second start)
// open by their kind as well.
TEST_F(ShellTest, AKslProgramOrPlayListNamedFromOutsideOpensAsItsKind) {
  const std::string dir = fmtest::MakeTempDir("outside");
  fmtest::WriteFile(dir + "/Go.ksl", "(do NIL)");
  fmtest::WriteFile(dir + "/Set.SET", "");
  ASSERT_TRUE(Start({dir + "/Go.ksl"}));
  ASSERT_EQ(1u, GetKslDocTemplate()->GetDocuments().size());
  auto* program = dynamic_cast<CKslDoc*>(GetKslDocTemplate()->GetDocuments().front());
  ASSERT_NE(nullptr, program);
  EXPECT_EQ("(do NIL)", program->m_strText);
  EXPECT_TRUE(GetDocTemplate()->GetDocuments().empty()) << "no song was made of it";
  ASSERT_TRUE(CShellHooks::Get().openDocumentFile((dir + "/Set.SET").c_str()));
  EXPECT_EQ(1u, GetPlayListTemplate()->GetDocuments().size());
  EXPECT_TRUE(GetDocTemplate()->GetDocuments().empty());
}

// A range set from another of the song's views (here From = Start in an
// event list) is over the tracks that view lists; from the track view the
// song's selected tracks stay.
TEST_F(ShellTest, ARangeSetInAnotherViewTakesTheTracksItShows) {
  ASSERT_TRUE(Start());
  auto* song = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(song, nullptr);
  for (int n = 0; n < 3; ++n) CStream::Create(CTrack::Create(song->GetSeq(), n), 0, TRUE);
  AfxPumpMessages();
  CMDIChildWnd* trackWindow = GetActiveMDIChild();
  CTrkEvtSelection* sel = song->GetSelection();
  auto selected = [sel] {
    std::vector<int> out;
    for (int n = 0; n < 3; ++n)
      if (sel->IsTrackSelected(n)) out.push_back(n);
    return out;
  };
  sel->SelectTrack(0, TRUE);
  ASSERT_TRUE(OpenViewOfKind(song, ID_VIEW_EVENTLIST));
  auto* list = dynamic_cast<CEventView*>(CEventViewFactory::GetInstance()->FindView(song));
  ASSERT_NE(list, nullptr);
  CSet<int> shown;
  shown.Add(1);
  shown.Add(2);
  ASSERT_TRUE(list->SetTrackNumbers(shown));
  AfxPumpMessages();
  ASSERT_EQ(GetActiveMDIChild(), list->GetParentFrame());
  Frame()->SendMessage(WM_COMMAND, ID_SELECT_FROMSTART, 0);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2}));
  // From the song's own window its selection is the one kept.
  sel->SelectTrack(1, FALSE);
  sel->SelectTrack(2, FALSE);
  sel->SelectTrack(0, TRUE);
  ActivateMdiChild(trackWindow);
  AfxPumpMessages();
  Frame()->SendMessage(WM_COMMAND, ID_SELECT_FROMSTART, 0);
  EXPECT_EQ(selected(), (std::vector<int>{0}));
  song->SetModifiedFlag(FALSE);
}

}  // namespace

// The road's song through the shell: its track view shows each track's name,
// port, channel and patch, one clip a track at the columns of its time, and
// closing the window is File Close of the song.
TEST_F(ShellTest, AMidiFileOpensInItsTrackView) {
  if (!doctest::HaveMido()) GTEST_SKIP() << "python3-mido (tools/deps.sh --test)";
  std::string song = fmtest::MakeTempDir("road") + "/song.mid";
  ASSERT_TRUE(roadsong::Make(song));
  ASSERT_TRUE(Start({song}));
  auto* frame = dynamic_cast<CTrackViewFrame*>(GetActiveMDIChild());
  ASSERT_NE(nullptr, frame);
  CTrackView* grid = frame->GetTrackView();
  CClipsView* clips = frame->GetClipsView();
  CSeq* seq = grid->GetDocument()->GetSeq();
  ASSERT_EQ(3, seq->m_Tracks.GetCount());
  const char* names[] = {"Piano", "", "Strings"};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_STREQ(names[n], (LPCSTR)grid->GetCellText(TRKCOL_NAME, n));
    EXPECT_EQ(0, grid->GetCellText(TRKCOL_PORT, n).Find("1-"));
    EXPECT_EQ(std::to_string(n + 1), (LPCSTR)grid->GetCellText(TRKCOL_CHANNEL, n));
    EXPECT_FALSE(grid->GetCellText(TRKCOL_PATCH, n).IsEmpty());
    CTrack* t = seq->GetTrack(n);
    ASSERT_EQ(1, t->GetClipCount());
    CRect r = clips->GetClipRect(t->GetClip(0));
    EXPECT_EQ(clips->TimeToX(0 - clips->m_nOrigin), r.left);
    EXPECT_EQ(n * clips->GetRowHeight(), r.top);
  }
  EXPECT_NE(grid->GetCellText(TRKCOL_PATCH, 0), grid->GetCellText(TRKCOL_PATCH, 1));
  frame->SendMessage(WM_CLOSE);
  AfxPumpMessages();
  EXPECT_EQ(nullptr, GetActiveMDIChild()) << "the song closed with its window";
}
