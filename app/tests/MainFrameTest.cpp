// The main frame: bars, layout kept across runs, closing, drops, commands.
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "AfxClipboard.h"
#include "AfxShell.h"
#include "AfxImageCompare.h"
#include "AppTestSupport.h"
#include "CDockBar.h"
#include "CRegKey.h"
#include "CExtToolTable.h"
#include "CWatcher.h"
#include "SongCmdRes.h"
#include "win32/Win32Registry.h"
#include <climits>
#include <cstdlib>
#include <cstring>
#include "CShellHooks.h"
#include "CTarvelinDocTemplate.h"
#include "CTransportBar.h"
#include "TarvelinRes.h"
#include "win32/Win32Beep.h"

using apptest::BoxTexts;
using apptest::ShellTest;

namespace {
// A frame of a fixed size, shown normally, for pictures and layout.
void PlaceFrame(CMainFrame* f, int cx, int cy) {
  QWidget* w = f->AfxGetWidget();
  // The normal state comes first because a maximized window would not keep the geometry set next.
  w->showNormal();
  w->setGeometry(20, 20, cx, cy);
  // The resize has to reach the frame before the bars are laid out again, and the second pump
  // delivers what that layout queued, so callers can read rectangles as soon as this returns.
  AfxPumpMessages();
  f->RecalcLayout();
  AfxPumpMessages();
}

// Both rectangles of a comparison go through the client coordinates of the same window, so the
// result does not depend on where the frame stands on the screen.
CRect RectIn(CWnd* w, CWnd* of) {
  CRect r;
  w->GetWindowRect(&r);
  of->ScreenToClient(&r);
  return r;
}
}  // namespace

// The bars dock in the order of their table, each right of the one before
// while the row (as wide as the screen at first) has room, else starting the
// next row.
TEST_F(ShellTest, MainFrameShowsItsMenusAndItsBarsDockedInTableOrder) {
  ASSERT_TRUE(Start());
  CMainFrame* f = Frame();
  QMenuBar* menu = f->AfxGetMenuBar();
  ASSERT_NE(menu, nullptr);
  QStringList titles;
  for (QAction* a : menu->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "&Insert", "&Realtime", "Trac&k", "&Go", "T&ools", "&Window", "&Help"}));
  EXPECT_TRUE(f->m_wndStandardBar.IsVisible());
  EXPECT_TRUE(f->m_wndTransportBar.IsVisible());
  EXPECT_TRUE(f->m_wndViewBar.IsVisible());
  EXPECT_FALSE(f->m_wndSoloBar.IsVisible()) << "Solo starts hidden";
  CDockBar* top = f->GetDockBar(AFX_IDW_DOCKBAR_TOP);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->RowOf(&f->m_wndStandardBar), 0);
  EXPECT_EQ(top->RowOf(&f->m_wndTransportBar), 0);
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // The last visible bar, not simply the bar before in the table: hidden bars are skipped and take
  // no part in the order.
  CControlBar* prev = nullptr;
  for (int i = 0; i < CMainFrame::kBarCount; ++i) {
    CControlBar* bar = f->GetBar(i);
    if (!bar->IsVisible()) continue;
    SCOPED_TRACE(i);
    ASSERT_GE(top->RowOf(bar), 0) << "docked at the top";
    CRect r = RectIn(bar, top);
    EXPECT_LE(r.right, work.right - work.left) << "within the row's length";
    if (prev) {
      CRect p = RectIn(prev, top);
      // Neighbours may share a pixel of border: with the previous bar ending at 200, a start at
      // 199 passes (200 < 201) and a start at 198 fails.
      if (top->RowOf(bar) == top->RowOf(prev)) EXPECT_LT(p.right, r.left + 2) << "right of the one before";
      else EXPECT_EQ(top->RowOf(bar), top->RowOf(prev) + 1) << "at the start of the next row";
    }
    prev = bar;
  }
  EXPECT_EQ(f->m_wndViewBar.GetButtonStyle(f->m_wndViewBar.CommandToIndex(ID_VIEW_FADERLY)) & TBBS_HIDDEN,
            (UINT)TBBS_HIDDEN);
  CString title;
  f->GetWindowText(title);
  EXPECT_STREQ(title, "Tarvelin Fretmora");
}

TEST_F(ShellTest, MenuItemsFollowTheirUpdateHandlers) {
  ASSERT_TRUE(Start());
  CMainFrame* f = Frame();
  CMenu* main = f->GetMenu();
  ASSERT_NE(main, nullptr);
  CMenu* view = main->GetSubMenu(2);
  CMenu* bars = view->GetSubMenu(0);
  // No menu is opened on screen here, so the message is sent by hand; it makes the frame run the
  // update handlers for this popup, and the states below are read after that.
  f->SendMessage(WM_INITMENUPOPUP, (WPARAM)bars->m_hMenu, 0);
  EXPECT_EQ(bars->GetMenuState(ID_VIEW_TB_STANDARD, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
  // With both flags in the mask, 0 means unchecked and enabled, while MF_CHECKED alone means
  // checked and enabled. A grayed item fails either way.
  EXPECT_EQ(bars->GetMenuState(ID_VIEW_TB_SOLO, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), 0u);
  EXPECT_EQ(bars->GetMenuState(ID_VIEW_TB_TEMPO, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), (UINT)MF_CHECKED)
      << "the Tempo bar shows at first start";
  EXPECT_EQ(bars->GetMenuState(ID_VIEW_TB_RECORD, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), 0u)
      << "the Record bar starts hidden";
  EXPECT_EQ(bars->GetMenuState(ID_VIEW_TB_LARGETRANSPORT, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), 0u)
      << "the large transport bar starts hidden";
  // A menu command reaches the frame's handler: Solo shows.
  f->SendMessage(WM_COMMAND, ID_VIEW_TB_SOLO, 0);
  EXPECT_TRUE(f->m_wndSoloBar.IsVisible());
  // Tool bar buttons follow the same handlers during idle time.
  app->m_bPlaying = TRUE;
  app->OnIdle(0);   // idle work never ends while playing: one turn
  int stop = f->m_wndTransportBar.CommandToIndex(ID_TRANSPORT_STOP);
  EXPECT_EQ(f->m_wndTransportBar.GetButtonStyle(stop) & TBBS_DISABLED, 0u);
  app->m_bPlaying = FALSE;
  // With playing off, idle work comes to an end, so it can be run until nothing is left to do.
  app->DoIdle();
  EXPECT_EQ(f->m_wndTransportBar.GetButtonStyle(stop) & TBBS_DISABLED, (UINT)TBBS_DISABLED);
}

// A close is refused while the song plays: the frame must still exist after the first WM_CLOSE,
// and the same message destroys it once playing is off.
TEST_F(ShellTest, CloseWhilePlayingOnlyBeeps) {
  ASSERT_TRUE(Start());
  app->m_bPlaying = TRUE;
  struct Beeps : IBeepSink {
    int n = 0;
    // A tone of frequency 0 is not counted, so silence cannot pass for a beep.
    void Tone(DWORD freq, DWORD) override { n += freq != 0; }
  } beeps;
  IBeepSink* old = SetBeepSink(&beeps);
  Frame()->SendMessage(WM_CLOSE);
  // The sink is a local object, so the former one goes back before the test can end and leave a
  // dangling pointer behind.
  SetBeepSink(old);
  EXPECT_GE(beeps.n, 1);
  ASSERT_NE(Frame(), nullptr);
  app->m_bPlaying = FALSE;
  Frame()->SendMessage(WM_CLOSE);
  EXPECT_EQ(Frame(), nullptr);
  // Closing the frame has stored its placement under the current user. The exact size is checked,
  // so a change to the stored layout shows up here.
  CRegKey user("", FALSE, REGHIVE_CURRENT_USER);
  EXPECT_EQ(user.GetBinarySize("Main Window"), 44u);
}

TEST_F(ShellTest, BarLayoutComesBackAndABarSavedOffScreenReturnsCentred) {
  ASSERT_TRUE(Start());
  CMainFrame* f = Frame();
  PlaceFrame(f, 900, 600);
  f->ShowControlBar(&f->m_wndSoloBar, TRUE, FALSE);
  // The point lies far outside a 900 by 600 frame placed at 20, 20. The bar is hidden while it
  // floats there, so the closing frame saves it as floating, hidden and out of reach.
  f->FloatControlBar(&f->m_wndViewBar, CPoint(5000, 4000));
  f->ShowControlBar(&f->m_wndViewBar, FALSE, FALSE);
  f->SendMessage(WM_CLOSE);
  ASSERT_EQ(Frame(), nullptr);
  // The layout is written when the frame closes and read at the next start, so the whole program
  // has to go down between the two halves of the test.
  Stop();

  ASSERT_TRUE(Start());
  f = Frame();
  PlaceFrame(f, 900, 600);
  EXPECT_TRUE(f->m_wndSoloBar.IsVisible()) << "the saved layout overrides the first-start one";
  EXPECT_FALSE(f->m_wndViewBar.IsVisible());
  EXPECT_TRUE(f->m_wndViewBar.IsFloating());
  // The bar came back hidden, so this toggle shows it, and only then is its position judged.
  f->SendMessage(WM_COMMAND, ID_VIEW_TB_VIEWS, 0);
  ASSERT_TRUE(f->m_wndViewBar.IsVisible());
  CRect frame, bar;
  f->GetWindowRect(&frame);
  // A floating bar sits in a dock bar whose parent is the small frame around it; that outer frame
  // is what has to be centred, so its rectangle is measured.
  f->m_wndViewBar.m_pDockBar->GetParent()->GetWindowRect(&bar);
  CPoint mid = frame.CenterPoint(), barMid = bar.CenterPoint();
  // Halving odd widths and heights rounds, hence the two pixels of tolerance.
  EXPECT_LE(std::abs(mid.x - barMid.x), 2);
  EXPECT_LE(std::abs(mid.y - barMid.y), 2);
}

// The field bars' layout comes back through the same saved bar state, their
// fields over their separators again.
TEST_F(ShellTest, FieldBarLayoutSurvivesARestart) {
  ASSERT_TRUE(Start());
  CMainFrame* f = Frame();
  PlaceFrame(f, 900, 600);
  // These commands toggle. Record starts hidden and Tempo starts shown, so the same kind of
  // message shows the first and hides the second, and both differ from the first-start layout.
  f->SendMessage(WM_COMMAND, ID_VIEW_TB_RECORD, 0);
  f->SendMessage(WM_COMMAND, ID_VIEW_TB_TEMPO, 0);
  f->FloatControlBar((CControlBar*)f->m_pMarkersBar, CPoint(300, 300));
  f->SendMessage(WM_COMMAND, ID_VIEW_TB_LARGETRANSPORT, 0);
  ASSERT_TRUE(f->m_pTransportBar->IsVisible());
  f->SendMessage(WM_COMMAND, ID_VIEW_TB_METRONOME, 0);
  f->FloatControlBar((CControlBar*)f->GetBar(8), CPoint(400, 350));
  // Bars are taken by their index in the frame's table: here 3 is Markers, 7 Tempo, 8 Metronome
  // and 9 Record. Reordering that table means changing these numbers too.
  ASSERT_TRUE(f->GetBar(8)->IsVisible());
  ASSERT_TRUE(f->GetBar(9)->IsVisible());
  ASSERT_FALSE(f->GetBar(7)->IsVisible());
  f->SendMessage(WM_CLOSE);
  ASSERT_EQ(Frame(), nullptr);
  Stop();

  ASSERT_TRUE(Start());
  f = Frame();
  PlaceFrame(f, 900, 600);
  EXPECT_TRUE(f->GetBar(9)->IsVisible()) << "Record, hidden at first start, was saved shown";
  EXPECT_FALSE(f->GetBar(7)->IsVisible()) << "Tempo was saved hidden";
  EXPECT_TRUE(f->GetBar(3)->IsFloating()) << "Markers was saved floating";
  // Bar 1 was left alone before the restart, so it must come back shown and docked, untouched by
  // the changes to the others.
  EXPECT_TRUE(f->GetBar(1)->IsVisible());
  EXPECT_FALSE(f->GetBar(1)->IsFloating());
  EXPECT_TRUE(f->m_pTransportBar->IsVisible()) << "the large transport bar was saved shown";
  EXPECT_TRUE(f->m_pTransportBar->IsFloating());
  EXPECT_TRUE(f->GetBar(8)->IsVisible()) << "Metronome, hidden at first start, was saved shown and floating";
  EXPECT_TRUE(f->GetBar(8)->IsFloating());
}

TEST_F(ShellTest, BarsCutByANarrowerFrameKeepTheirPlaces) {
  ASSERT_TRUE(Start());
  CMainFrame* f = Frame();
  PlaceFrame(f, 900, 600);
  CDockBar* top = f->GetDockBar(AFX_IDW_DOCKBAR_TOP);
  CRect before = RectIn(&f->m_wndViewBar, top);
  int rows = 0;
  // A null entry in the dock bar's array marks the end of a row, so an unchanged number of nulls
  // means that no bar wrapped into a new row.
  for (CControlBar* b : top->m_arrBars) rows += b == nullptr;
  PlaceFrame(f, 260, 600);
  CRect narrow = RectIn(&f->m_wndViewBar, top);
  EXPECT_EQ(narrow, before) << "not shifted back, not wrapped";
  int rowsNarrow = 0;
  for (CControlBar* b : top->m_arrBars) rowsNarrow += b == nullptr;
  EXPECT_EQ(rowsNarrow, rows);
  // Widening again shows that the narrow layout did not overwrite the places the bars had.
  PlaceFrame(f, 900, 600);
  EXPECT_EQ(RectIn(&f->m_wndViewBar, top), before);
}

TEST_F(ShellTest, DroppedSongFilesGoToTheSongTemplateOthersAreIgnored) {
  ASSERT_TRUE(Start());
  CShellHooks& hooks = CShellHooks::Get();
  auto saved = hooks.openDocumentFile;
  std::vector<std::string> opened;
  // The replacement only records the paths, so none of the dropped files has to exist. It refers
  // to a local vector, which is why the saved hook is put back right after the drop.
  hooks.openDocumentFile = [&](LPCSTR p) {
    opened.push_back(p);
    return TRUE;
  };
  // The extension is compared without regard to case, so .MID and .Mff are taken. The last path
  // has its dot in the folder name only; looking for the last dot in the whole path would wrongly
  // accept it.
  HDROP drop = AfxMakeDrop({"/m/notes.txt", "/m/a.wrk", "/m/b.MID", "/m/c.bun", "/m/d.Mff", "/m.wrk/noext"});
  Frame()->SendMessage(WM_DROPFILES, (WPARAM)drop, 0);
  hooks.openDocumentFile = saved;
  EXPECT_EQ(opened, (std::vector<std::string>{"/m/a.wrk", "/m/b.MID", "/m/c.bun", "/m/d.Mff"}));
  // The index 0xFFFFFFFF asks for the number of files, and a drop already freed answers 0.
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 0u) << "the frame freed the drop";
}

TEST_F(ShellTest, TheClipboardsRenderingQuestionsLeaveNothingUnrenderable) {
  ASSERT_TRUE(Start());
  // Registering the same name again gives the same number within a session, so this is the id that
  // any other user of the name gets.
  const UINT cf = RegisterClipboardFormat("Standard MIDI File");
  ASSERT_TRUE(AfxSetClipboardData({{cf, "MThd"}}));
  Frame()->SendMessage(0x0305 /* one format */, cf, 0);
  EXPECT_TRUE(IsClipboardFormatAvailable(cf)) << "the data is there already";
  Frame()->SendMessage(0x0306 /* all formats, at the end */, 0, 0);
  EXPECT_FALSE(IsClipboardFormatAvailable(cf));
}

TEST_F(ShellTest, NoClavoraShowsItsMessage) {
  ASSERT_TRUE(Start());
  // The log is emptied first because the check compares its whole content with a single message.
  AfxClearMessageBoxLog();
  Frame()->SendMessage(WM_COMMAND, ID_TOOLS_CLAVORA, 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot find or start the Clavora, CLAVORA32.EXE."});
}

// Help opens the help folder's page at its topic; a page that is not there
// is reported, not passed over in silence.
TEST_F(ShellTest, HelpOpensTheHelpPageOrSaysItIsMissing) {
  ASSERT_TRUE(Start());
  const std::string dir = fmtest::MakeTempDir("help");
  app->m_pathHelp.SetFolder(dir.c_str(), FALSE);
  const std::string page = dir + "/index.html";
  for (UINT id : {(UINT)ID_HELP_INDEX, (UINT)ID_HELP}) {
    SCOPED_TRACE(id);
    // The second command finds the page written during the first round, so it is removed to make
    // it missing again.
    std::remove(page.c_str());
    // Boxes are counted from here: the missing page must add exactly one, and the page once
    // written must add none.
    const size_t boxes = apptest::BoxTexts().size();
    Frame()->SendMessage(WM_COMMAND, id, 0);
    ASSERT_EQ(apptest::BoxTexts().size(), boxes + 1);
    EXPECT_EQ(apptest::BoxTexts().back(), "Cannot find or open the help file " + page + ".");
    ASSERT_TRUE(fmtest::WriteFile(page, "<html></html>"));
    Frame()->SendMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(apptest::BoxTexts().size(), boxes + 1);
    EXPECT_NE(AfxLastDesktopRequest().find("index.html"), std::string::npos);
  }
}

TEST_F(ShellTest, WebSiteOpensOnlyHttpAddresses) {
  EXPECT_EQ(CMainFrame::WebSiteUrl("https://example.org/fm"), "https://example.org/fm");
  EXPECT_EQ(CMainFrame::WebSiteUrl("http://example.org/"), "http://example.org/");
  for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://x/", "https://", "notaurl"})
    EXPECT_EQ(CMainFrame::WebSiteUrl(bad), CMainFrame::kDefaultUrl) << bad;
}

TEST_F(ShellTest, NowMovesUnderAModalDialogWhilePlaying) {
  CShellHooks& hooks = CShellHooks::Get();
  // The whole set of hooks is copied before two of them are replaced, so one assignment at the end
  // restores it.
  CShellHooks saved = hooks;
  long now = 0;
  std::vector<long> shown;
  // Each call moves the time on by 10, giving 10, 20, 30 and so on, so the values shown must come
  // out in rising order.
  hooks.getNow = [&](bool) { return now += 10; };
  hooks.sendNow = [&](long t, bool) { shown.push_back(t); };
  ASSERT_TRUE(Start());
  app->m_bPlaying = TRUE;
  QDialog dlg(Frame()->AfxGetWidget());
  // The dialog's own loop has to run this timer; without it exec would not return.
  QTimer::singleShot(400, &dlg, [&] { dlg.accept(); });
  dlg.exec();
  app->m_bPlaying = FALSE;
  // The hooks refer to locals of this test, so they go back before those locals disappear.
  hooks = saved;
  EXPECT_GE(shown.size(), 3u) << "the frame keeps Now moving while the dialog's loop runs";
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
}

// While playing, idle work never ends, yet a timer and a menu command still answer.
TEST_F(ShellTest, ProgramStaysResponsiveWhilePlaying) {
  ASSERT_TRUE(Start());
  app->m_bPlaying = TRUE;
  int commands = 0;
  Frame()->OnCommandId(ID_HELP_TIPOFDAY, [&] { ++commands; });
  // The command is posted, not sent, so it is answered only if the running loop still takes
  // messages from its queue.
  QTimer::singleShot(100, [&] { Frame()->PostMessage(WM_COMMAND, ID_HELP_TIPOFDAY, 0); });
  QTimer::singleShot(300, [&] {
    app->m_bPlaying = FALSE;
    PostQuitMessage(0);
  });
  // The fallback for a loop that does not stop: it quits with 9, so the exit code tells which
  // timer ended Run.
  QTimer::singleShot(5000, [] { PostQuitMessage(9); });
  // The qualified name calls the base class's loop itself, past any override in the program's
  // class.
  EXPECT_EQ(app->CWinApp::Run(), 0) << "the timer that stops the loop fired";
  started = false;   // Run ended with ExitInstance
  EXPECT_EQ(commands, 1);
}

// The frame reads the high-contrast setting when it is made.
TEST_F(ShellTest, TheFrameReadsTheHighContrastSettingWhenItIsMade) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    HIGHCONTRAST hc{sizeof(HIGHCONTRAST), on ? (DWORD)HCF_HIGHCONTRASTON : 0u, nullptr};
    // The setting must be in place before Start, and each round stops the program so that the next
    // one makes a new frame. The last round leaves high contrast off.
    ASSERT_TRUE(SystemParametersInfo(SPI_SETHIGHCONTRAST, sizeof hc, &hc, 0));
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame()->m_bHighContrast != FALSE, on);
    Stop();
  }
}

TEST_F(ShellTest, MainFrameLooksAsItShould) {
  ASSERT_TRUE(Start());
  CMainFrame* f = Frame();
  PlaceFrame(f, 800, 500);
  QImage img = f->AfxGetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // A screen of ratio 2 yields four times as many pixels, so it has its own reference picture and
  // a last argument four times as large, 1600 instead of 400.
  const bool doubled = img.devicePixelRatio() > 1.5;
  EXPECT_EQ(AfxCompareWithReference(img, std::string(FM_TEST_DATA_DIR) + (doubled ? "/mainframe@2x.png" : "/mainframe.png"),
                                    24, doubled ? 1600 : 400),
            "");
}

// At twice the scale the frame is drawn at twice the pixels: each pixel of
// the picture at scale 1 becomes a 2x2 block (no smoothing blur).
TEST_F(ShellTest, MainFrameIsSharpAtTwiceTheScale) {
  ASSERT_TRUE(Start());
  CMainFrame* f = Frame();
  PlaceFrame(f, 400, 240);
  QWidget* bar = f->m_wndStandardBar.AfxGetWidget();
  QImage one = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage two = bar->grab().toImage();
  // The same bar drawn for a device of ratio 2.
  QPixmap pm(bar->size() * 2);
  // The pixmap has twice the bar's size in pixels; with ratio 2 the bar still draws in its usual
  // coordinates and fills all of it.
  pm.setDevicePixelRatio(2);
  bar->render(&pm);
  two = pm.toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(two.width(), one.width() * 2);
  int differ = 0;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x) {
      // The pixel at 3, 5, for instance, must reappear at 6, 10 and 7, 10 and at 6, 11 and 7, 11.
      QRgb p = one.pixel(x, y);
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) differ += two.pixel(2 * x + dx, 2 * y + dy) != p;
    }
  EXPECT_EQ(differ, 0) << "no pixel of the doubled bar is a blend";
}

// While a cancel prompt is up, the status line has the keys: coming back
// to the program gives it the focus again; without a prompt the focus stays.
TEST_F(ShellTest, ComingBackDuringACancelPromptGivesTheStatusLineTheFocus) {
  ASSERT_TRUE(Start());
  ASSERT_NE(GetDocTemplate()->OpenDocumentFile(nullptr), nullptr);
  AfxPumpMessages();
  CWnd* bar = Frame()->GetStatusBar();
  CWnd* child = Frame()->MDIGetActive();
  ASSERT_NE(child, nullptr);
  for (bool prompt : {false, true}) {
    SCOPED_TRACE(prompt ? "prompt" : "no prompt");
    if (prompt) BeginEscapePrompt();
    // The focus starts on the song window, so if the status line has it afterwards, the activation
    // put it there.
    child->SetFocus();
    ASSERT_NE(CWnd::GetFocus(), bar);
    // Leaving the program and coming back, called directly so that the test does not depend on the
    // window system's own activation.
    Frame()->OnActivateApp(FALSE, 0);
    Frame()->OnActivateApp(TRUE, 0);
    // One comparison covers both rounds: the status line has the focus exactly when a prompt is
    // up.
    EXPECT_EQ(CWnd::GetFocus() == bar, prompt);
    if (prompt) EndEscapePrompt();
  }
  AfxPumpMessages();
}

// Each activation has the watchers checked (the message the frame posts to
// itself); the Tools menu gets the tools when it first pops up.
TEST_F(ShellTest, WatchersAreCheckedOnActivationAndToolsFillTheToolsMenu) {
  ASSERT_TRUE(Start());
  struct Counting : CWatcher {
    // The counter lives outside the watcher, because the watcher is destroyed when it is removed
    // and its count is still read.
    int* checks;
    explicit Counting(int* n) : checks(n) {}
    // The first call makes the count 1 and returns TRUE, so the watcher stays; the second makes it
    // 2 and returns FALSE, which has it removed.
    BOOL Check() override { return ++*checks < 2; }
  };
  int checks = 0;
  CWatcherArray::Get().RemoveAll();
  CWatcherArray::Get().Add(std::make_unique<Counting>(&checks));
  Frame()->SendMessage(WM_CHECKWATCHEDFILES);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(CWatcherArray::Get().GetCount(), 1);
  Frame()->SendMessage(WM_CHECKWATCHEDFILES);
  EXPECT_EQ(CWatcherArray::Get().GetCount(), 0) << "a finished watcher goes";

  CExtToolTable::Get().Reset();
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvelin Music Software\\Tools Menu\\Echo", 0,
                                          nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  char sh[PATH_MAX];
  // ExePath gets the resolved absolute path, since /bin/sh is a symbolic link on many systems.
  ASSERT_NE(realpath("/bin/sh", sh), nullptr);
  for (auto [n, v] : {std::pair<const char*, const char*>{"Type", "Generic"}, {"MenuText", "&Echo"}, {"ExePath", sh}})
    RegSetValueEx(key, n, 0, REG_SZ, (const BYTE*)v, (DWORD)strlen(v) + 1);
  RegCloseKey(key);
  CMenu* tools = nullptr;
  UINT index = 0;
  CMenu* main = Frame()->GetMenu();
  // The Tools menu is found by a command it holds, so its place in the menu bar may change.
  // GetMenuState answers 0xFFFFFFFF for an id that is not in the popup.
  for (int i = 0; main && i < main->GetMenuItemCount(); ++i)
    if (CMenu* sub = main->GetSubMenu(i); sub && sub->GetMenuState(ID_TOOLS_RUNKSL, MF_BYCOMMAND) != 0xFFFFFFFF)
      tools = sub, index = (UINT)i;
  ASSERT_NE(tools, nullptr);
  const int before = tools->GetMenuItemCount();
  Frame()->OnInitMenuPopup(tools, index, FALSE);
  ASSERT_EQ(tools->GetMenuItemCount(), before + 1);
  CString text;
  tools->GetMenuString(ID_TOOL_FIRST, text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Echo");
  // Popping up a second time must not add the tools again.
  Frame()->OnInitMenuPopup(tools, index, FALSE);
  EXPECT_EQ(tools->GetMenuItemCount(), before + 1);
  // Both the table and the registry key outlive this test, so the Echo tool is taken out of each.
  CExtToolTable::Get().Reset();
  RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvelin Music Software\\Tools Menu\\Echo");
}
