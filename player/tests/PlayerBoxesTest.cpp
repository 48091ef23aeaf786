// The player's boxes as a user meets them: MIDI Ports, Search for title,
// Add files, File Information and About.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "AfxImageCompare.h"
#include "CAboutDlg.h"
#include "CAddFilesDlg.h"
#include "CCarousetBoxes.h"
#include "CFileInfoDlg.h"
#include "CSeq.h"
#include "CSeqBag.h"
#include "CStream.h"
#include "CTrack.h"
#include "win32/Win32Beep.h"
#include "CMidiInDev.h"
#include "CMidiOutDev.h"
#include "PlayerWindowFixture.h"
#include "SeqEngine.h"
#include "SeqOptions.h"
#include "SeqPorts.h"
#include "resource.h"
#include "win32/Win32Profile.h"

namespace {

using fmplayertest::SmallMidi;
using fmplayertest::WriteFile;
namespace fs = std::filesystem;

// The name comes without folder or extension: "about_box" gives about_box.png in the test data
// folder.
std::string Reference(const char* name) { return std::string(FM_TEST_DATA_DIR) + "/" + name + ".png"; }

// Starts the player anew for each test, with a standing OK for message boxes. A modal box is
// driven through CDialog::SetModalHook: the test installs a hook, sends the command that opens the
// box, and the hook reads or changes the controls and closes it with OK or Cancel. The command
// returns only after that, so the checks that follow see the finished result.
class PlayerBoxes : public fmplayertest::PlayerWindowFixture {
protected:
  void SetUp() override {
    PlayerWindowFixture::SetUp();
    // These keys go before the start, so that a search switch or a box position saved by one test
    // does not become the starting state of the next. The default place expected for File
    // Information depends on it.
    for (const char* key : {"Search", "FileInfo"})
      CRegKeyBase(kCarousetRegRoot, "", FALSE, REGHIVE_CURRENT_USER).DeleteSubKeyTree(key);
    // Made before Start, so that a message shown during the start-up already finds its answer.
    m_ok = std::make_unique<CMessageBoxAnswer>(IDOK);
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use the frame,
    // view and song of a started player without checking the start again.
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    // The hooks capture locals of the test by reference. Those are gone by now, so the hook is
    // removed before the player shuts down and could show another box.
    CDialog::SetModalHook(nullptr);
    PlayerWindowFixture::TearDown();
    m_ok.reset();
  }
  // Held by pointer so that its life can be set by hand: it begins after the base SetUp and ends
  // after the base TearDown, covering the shut-down too.
  std::unique_ptr<CMessageBoxAnswer> m_ok;
};

// Returns the lines of a list box from top to bottom. A control that does not exist gives an empty
// vector, so callers check the size before they index it.
std::vector<std::string> ListLines(CWnd* dlg, int id) {
  auto* list = static_cast<CListBox*>(dlg->GetDlgItem(id));
  std::vector<std::string> out;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    CString s;
    list->GetText(i, s);
    out.push_back(s.GetString());
  }
  return out;
}

// ---- MIDI Ports

TEST_F(PlayerBoxes, MidiPortsOrderTheOutputsAndOpenOrCloseTheInputs) {
  CMidiOutDevList* outs = SeqGetMidiOutDevices();
  CMidiInDevList* ins = SeqGetMidiInDevices();
  // Three outputs are the least that works here: one is the port at the start and two others take
  // its place.
  ASSERT_TRUE(outs && outs->GetCount() >= 3) << "the virtual MIDI outputs";
  ASSERT_TRUE(ins && ins->GetCount() >= 1);
  // One port to begin with: the last device.
  SeqRebuildMidiOutPorts();
  const std::string first = outs->GetAt(outs->GetCount() - 1)->GetName();
  // The test relies on this call to make the device a port, since the box is expected to show it
  // as its first, selected line.
  ASSERT_TRUE(SeqFindMidiOutDevice(first.c_str()));
  CMidiInDev* in = ins->GetAt(0);
  // Closed, so that the box shows the input unselected and OK has something to open.
  in->Close();

  // Kept outside the hook because the list box no longer exists when the command returns.
  std::vector<std::string> shown, moved;
  std::string b, a;
  CDialog::SetModalHook([&](CDialog* d) {
    shown = ListLines(d, IDC_PORTS_OUT);
    auto* out = static_cast<CListBox*>(d->GetDlgItem(IDC_PORTS_OUT));
    auto* inList = static_cast<CListBox*>(d->GetDlgItem(IDC_PORTS_IN));
    // The current port comes first, selected; the others follow unselected.
    ASSERT_GE(out->GetCount(), 3);
    // GetSel gives a positive value for a selected line, 0 for an unselected one and a negative
    // one for an error, so an error fails both of these checks.
    EXPECT_GT(out->GetSel(0), 0);
    EXPECT_EQ(out->GetSel(1), 0);
    EXPECT_EQ(inList->GetSel(0), 0);  // a closed input
    // The port is given up; two lower devices, B above A, are chosen.
    out->SetSel(0, FALSE);
    b = shown[1];
    a = shown[2];
    out->SetSel(1, TRUE);
    out->SetSel(2, TRUE);
    inList->SetSel(0, TRUE);
    // Top lifts the selected lines as a group and keeps their order: first, B, A becomes B, A,
    // first. The line given up drops below them.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PORTS_TOP, BN_CLICKED), 0);
    // Read before OK is sent, while the box still has its controls.
    moved = ListLines(d, IDC_PORTS_OUT);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  Frame()->SendMessage(WM_COMMAND, ID_CONFIGURE_MIDI);
  // The list holds all the output devices, not just those that are ports.
  ASSERT_EQ(shown.size(), (size_t)outs->GetCount());
  EXPECT_EQ(shown[0], first);
  ASSERT_GE(moved.size(), 3u);
  EXPECT_EQ(moved[0], b);
  EXPECT_EQ(moved[1], a);
  EXPECT_EQ(moved[2], first);
  // B and A are ports 0 and 1 now, and saved so.
  ASSERT_EQ(SeqGetMidiOutPortCount(), 2);
  // The order of the selected lines becomes the port numbers, which is why the move to the top
  // matters.
  EXPECT_EQ(std::string(SeqGetMidiOutPort(0)->GetName()), b);
  EXPECT_EQ(std::string(SeqGetMidiOutPort(1)->GetName()), a);
  char saved[64];
  // The key is the port number written as text and the value is the device name, so the saved
  // order can be compared with the ports.
  GetPrivateProfileString("MIDI Output Devices", "0", "", saved, sizeof saved, SeqGetIniFile());
  EXPECT_EQ(std::string(saved), b);
  GetPrivateProfileString("MIDI Output Devices", "1", "", saved, sizeof saved, SeqGetIniFile());
  EXPECT_EQ(std::string(saved), a);
  EXPECT_TRUE(in->IsOpen());

  // An open input that is not selected closes; Cancel changes nothing.
  CDialog::SetModalHook([&](CDialog* d) {
    // The same deselection is made twice, first with Cancel and then with OK, so the difference in
    // result comes from the closing button alone.
    static_cast<CListBox*>(d->GetDlgItem(IDC_PORTS_IN))->SetSel(0, FALSE);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  Frame()->SendMessage(WM_COMMAND, ID_CONFIGURE_MIDI);
  EXPECT_TRUE(in->IsOpen());
  CDialog::SetModalHook([&](CDialog* d) {
    static_cast<CListBox*>(d->GetDlgItem(IDC_PORTS_IN))->SetSel(0, FALSE);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  Frame()->SendMessage(WM_COMMAND, ID_CONFIGURE_MIDI);
  EXPECT_FALSE(in->IsOpen());
  // The last OK left the output list untouched, so it must write back the same two ports.
  EXPECT_EQ(SeqGetMidiOutPortCount(), 2);
}

// ---- Search for title

TEST_F(PlayerBoxes, SearchWritesItsOptionsOnOkAndTheFindUsesThem) {
  for (const char* line : {"/Live/zeta.mid", "/Songs/Alpha.wrk", "/Live/beta.wrk"}) {
    View()->GetList().SetCurSel(0);
    Ctrl()->InsertEntryText(line);
  }
  View()->GetList().SetCurSel(0);
  View()->UpdateButtons();
  struct Case {
    const char* text;
    // The three switches of the box as 0 or 1. Below them are the line selected before the search
    // and the line expected afterwards; the two are equal when nothing is found.
    int path, cases, back;
    int from, found;
  } cases[] = {
      {"live", 1, 0, 0, 0, 2},    // the folder counts, case aside
      {"live", 0, 0, 0, 0, 0},    // names only: nothing; the selection stays
      {"Alpha", 0, 1, 0, 0, 1},   // case as typed
      {"alpha", 0, 1, 0, 2, 2},   // not found with the case
      {"a", 0, 0, 1, 2, 1},       // backwards from line 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string shown;
    View()->GetList().SetCurSel(c.from);
    CDialog::SetModalHook([&](CDialog* d) {
      CString s;
      d->GetDlgItemText(IDC_SEARCH_TEXT, s);
      shown = s.GetString();
      d->SetDlgItemText(IDC_SEARCH_TEXT, c.text);
      d->CheckDlgButton(IDC_SEARCH_PATH, c.path);
      d->CheckDlgButton(IDC_SEARCH_CASE, c.cases);
      d->CheckDlgButton(IDC_SEARCH_BACK, c.back);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    View()->SendMessage(WM_COMMAND, ID_FIND);
    EXPECT_EQ(View()->GetList().GetCurSel(), c.found);
    const CCarousetSearchOptions saved = CCarousetOptions::ReadSearch();
    // The saved switches are BOOLs, so both sides are reduced to bool before they are compared.
    EXPECT_EQ(saved.bIncludePath != FALSE, c.path != 0);
    EXPECT_EQ(saved.bCaseSensitive != FALSE, c.cases != 0);
    EXPECT_EQ(saved.bBackwards != FALSE, c.back != 0);
  }
  // The box opens with the last text and the saved switches; Cancel keeps them.
  std::string shown;
  // Neither checked nor unchecked, so a hook that never ran cannot pass for a real answer.
  int back = -1;
  CDialog::SetModalHook([&](CDialog* d) {
    CString s;
    d->GetDlgItemText(IDC_SEARCH_TEXT, s);
    shown = s.GetString();
    back = (int)d->IsDlgButtonChecked(IDC_SEARCH_BACK);
    // Changed just before Cancel, to show that the saved switch stays on.
    d->CheckDlgButton(IDC_SEARCH_BACK, 0);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  View()->SendMessage(WM_COMMAND, ID_FIND);
  EXPECT_EQ(shown, "a");
  EXPECT_EQ(back, 1);
  EXPECT_TRUE(CCarousetOptions::ReadSearch().bBackwards);
  // Repeat Last Find goes on with the same text and switches.
  View()->GetList().SetCurSel(1);
  View()->SendMessage(WM_COMMAND, ID_FIND_NEXT);
  EXPECT_EQ(View()->GetList().GetCurSel(), 0);
}

// ---- Add files

TEST(CarousetAddFiles, FilterPairsAreSplitAtTheCarets) {
  // Each caret becomes a bar and one more bar closes the string, so four carets give five bars.
  EXPECT_EQ(CAddFilesDlg::FilterOfString("a^*.a^B (*.b)^*.b^"), "a|*.a|B (*.b)|*.b||");
  const std::string head = "*.wrk;*.bun;*.mid;*.mff;*.rmi;*.wav;|*.wrk;*.bun;*.mid;*.rmi;*.wav;|Tarvelin (*.wrk)|";
  // Compares just the beginning of the resource text, as far as the head reaches; the filters
  // after it are free to change here.
  EXPECT_EQ(CAddFilesDlg::FilterOfString(AfxLoadResString(IDS_ADD_FILTER)).substr(0, head.size()), head);
}

// A choice arrives as one path, as a folder followed by names separated by zeros, or as a folder
// followed by quoted names. A quote without its partner makes the parse fail, yet the names
// completed before it stay in the result.
TEST(CarousetAddFiles, TheThreeFormsOfAChoice) {
  const std::string dir = fmtest::MakeTempDir("addform");
  WriteFile(dir + "/one.wrk", "x");
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    std::vector<std::string> paths;
  } cases[] = {
      {"one file", dir + "/one.wrk", true, {dir + "/one.wrk"}},
      {"folder and names", "", true, {}},  // its zeros are put in below
      {"quoted names", dir + "/\"a.wrk\" \"b c.mid\"", true, {dir + "/a.wrk", dir + "/b c.mid"}},
      {"a quote left open", dir + "/\"a.wrk\" \"b.mid", false, {dir + "/a.wrk"}},
  };
  // The length is given because a string made from a plain literal would end at its first zero. It
  // counts 1 zero, 5 characters of a.wrk, 1 zero, 7 of "b c.mid" and 2 closing zeros: 16.
  cases[1].text = dir + std::string("\0a.wrk\0b c.mid\0\0", 16);
  cases[1].paths = {dir + "/a.wrk", dir + "/b c.mid"};
  for (const Case& c : cases) {
    std::vector<std::string> paths;
    EXPECT_EQ(CAddFilesDlg::ParseChoice(c.text, dir, &paths) != FALSE, c.ok) << c.name;
    EXPECT_EQ(paths, c.paths) << c.name;
  }
  // A folder that ends with its separator gets no second one.
  std::vector<std::string> paths;
  // Again an explicit length: 1 zero, 5 characters and 2 closing zeros make 8.
  CAddFilesDlg::ParseChoice(dir + "/" + std::string("\0x.wav\0\0", 8), dir + "/", &paths);
  EXPECT_EQ(paths, std::vector<std::string>{dir + "/x.wav"});
}

TEST_F(PlayerBoxes, AddFilesAddsThreeFilesInTheOrderGivenAndNoList) {
  const std::string c = m_dir + "/add/c.wav", a = m_dir + "/add/a.mid", b = m_dir + "/add/b.wrk",
                    ply = m_dir + "/add/list.ply";
  for (const auto& p : {a, b, c, ply}) WriteFile(p, "x");
  QString title;
  QStringList buttons, filters;
  // Queues the answer before the command opens the file box; the timer fires once the box runs its
  // own event loop. The list is captured by copy, because the caller's temporary is gone by then.
  // The other captures outlive the command.
  auto answer = [&](const std::vector<std::string>& files) {
    QTimer::singleShot(0, [&, files] {
      auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!box) return;
      title = box->windowTitle();
      buttons.clear();
      for (QPushButton* p : box->findChildren<QPushButton*>()) buttons << p->text();
      filters = box->nameFilters();
      QStringList quoted;
      // Several files are typed as quoted paths with blanks between them, the form the name field
      // of Qt's own file box takes.
      for (auto& f : files) quoted << ("\"" + QString::fromStdString(f) + "\"");
      if (auto* edit = box->findChild<QLineEdit*>("fileNameEdit")) edit->setText(quoted.join(' '));
      // Called by name because accept is a protected slot of QFileDialog.
      QMetaObject::invokeMethod(box, "accept");
    });
  };
  // Neither alphabetical nor the order in which the files were written, so a list sorted on the
  // way would be noticed.
  answer({c, a, b});
  View()->SendMessage(WM_COMMAND, ID_ADD_FILES);
  EXPECT_EQ(title, "Add files to Playlist");
  EXPECT_TRUE(buttons.contains("&Add")) << buttons.join(",").toStdString();
  EXPECT_TRUE(buttons.contains("&Close")) << buttons.join(",").toStdString();
  ASSERT_EQ(filters.size(), 5);
  // The filter's text already ends with its pattern, and the pattern follows once more in
  // brackets.
  EXPECT_EQ(filters[1], "Tarvelin (*.wrk) (*.wrk)");
  ASSERT_EQ(Ctrl()->GetEntryCount(), 3);
  // Each is added before the selection, which stays on the line after them.
  EXPECT_EQ(Ctrl()->EntryText(0, FALSE, TRUE), c);
  EXPECT_EQ(Ctrl()->EntryText(1, FALSE, TRUE), a);
  EXPECT_EQ(Ctrl()->EntryText(2, FALSE, TRUE), b);
  EXPECT_TRUE(Doc()->IsModified());
  // A play list is no entry.
  Doc()->SetModifiedFlag(FALSE);
  // The modified flag was cleared first, so the check below speaks of this choice alone.
  answer({ply});
  View()->SendMessage(WM_COMMAND, ID_INSERT);
  EXPECT_EQ(Ctrl()->GetEntryCount(), 3);
  EXPECT_FALSE(Doc()->IsModified());
}

// ---- File Information

class CBeepCount : public IBeepSink {
public:
  // The comparison adds 1 for a real tone and 0 for a frequency of 0, so silent calls are not
  // counted.
  void Tone(DWORD freq, DWORD) override { tones += freq != 0; }
  int tones = 0;
};

std::string ItemText(CWnd* d, int id) {
  CString s;
  d->GetDlgItemText(id, s);
  return s.GetString();
}

TEST_F(PlayerBoxes, FileInformationShowsTheSongsTextsAndComesBackWhereItWas) {
  CSeq* song = m_app->m_pSong;
  ASSERT_NE(song, nullptr);
  song->m_strTitle = "Night Train";
  song->m_strAuthor = "R. Vale";
  song->m_strComments = "first\r\nsecond";
  // This box is modeless: Show returns while it is still open, so the test works on it directly
  // without a modal hook.
  CFileInfoDlg* d = CFileInfoDlg::Show(Frame(), "/songs/night.wrk", song);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(CFileInfoDlg::Current(), d);
  CString caption;
  d->GetWindowText(caption);
  EXPECT_EQ(std::string(caption.GetString()), "Tarvelin File Information");
  EXPECT_EQ(ItemText(d, IDC_FI_PATH), "/songs/night.wrk");
  EXPECT_EQ(ItemText(d, IDC_FI_TITLE), "Night Train");
  EXPECT_EQ(ItemText(d, IDC_FI_AUTHOR), "R. Vale");
  EXPECT_EQ(ItemText(d, IDC_FI_SUBTITLE), "");
  EXPECT_EQ(ItemText(d, IDC_FI_COMMENTS), "first\r\nsecond");
  // The default place, then a place of the user's.
  CRect r;
  d->GetWindowRect(&r);
  // 520 wide and 480 high at (256, 0), which holds because SetUp removed the saved place.
  EXPECT_EQ(r, CRect(256, 0, 256 + 520, 480));
  d->MoveWindow(100, 50, 400, 300);
  // The comments take the width and the height that is left.
  CRect client, comments;
  d->GetClientRect(&client);
  d->GetDlgItem(IDC_FI_COMMENTS)->GetWindowRect(&comments);
  // GetWindowRect gives screen coordinates; they are converted so that they can be compared with
  // the client area.
  d->ScreenToClient(&comments);
  // The margin on the right equals the one on the left. The margin below is three quarters of a
  // horizontal scroll bar's height: 12 for a bar of 16.
  EXPECT_EQ(comments.right, client.right - comments.left);
  EXPECT_EQ(comments.bottom, client.bottom - GetSystemMetrics(SM_CYHSCROLL) * 3 / 4);
  // Closing is what the next Show depends on: it must come back at (100, 50) with the size 400 by
  // 300, hence the rectangle (100, 50, 500, 350).
  d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(CFileInfoDlg::Current(), nullptr);
  CFileInfoDlg* again = CFileInfoDlg::Show(Frame(), "/songs/night.wrk", song);
  ASSERT_NE(again, nullptr);
  again->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(100, 50, 500, 350));
  // Each showing is a new box; the last is the one the program knows.
  CFileInfoDlg* third = CFileInfoDlg::Show(Frame(), "/songs/other.wrk", song);
  EXPECT_EQ(CFileInfoDlg::Current(), third);
  EXPECT_TRUE(::IsWindow(again->m_hWnd));
  // CloseCurrent reaches just the last box shown, so the older one is destroyed through its own
  // pointer.
  again->DestroyWindow();
  CFileInfoDlg::CloseCurrent();
  EXPECT_EQ(CFileInfoDlg::Current(), nullptr);
}

// Replaces the song's FILESTATS block with these values. An empty list still adds a block, one
// without data, which the Stats button treats differently from no block at all.
void SetStats(CSeq* song, const std::vector<DWORD>& fields) {
  song->m_Bags.Remove("FILESTATS", TRUE);
  CSeqBag* bag = CSeqBag::Create();
  bag->SetName("FILESTATS");
  std::string bytes;
  // Written low byte first whatever the machine's own order: 3723 is 0x0E8B and becomes 8B 0E 00
  // 00.
  for (DWORD f : fields)
    for (int i = 0; i < 4; ++i) bytes += (char)((f >> (8 * i)) & 0xFF);
  if (!bytes.empty()) bag->SetData(bytes.data(), (DWORD)bytes.size());
  song->m_Bags.Add(bag);
}

TEST_F(PlayerBoxes, StatsShowCreationEditingTimeRevisionAndEventsOfEveryClip) {
  CSeq* song = m_app->m_pSong;
  // Two tracks, three clips, six events.
  const int counts[2][2] = {{2, 3}, {1, 0}};
  // A count of 0 ends the row: track 0 gets clips of 2 and 3 events and track 1 a single clip of
  // 1, six events in all. Spreading them shows that the total runs over all tracks and clips.
  for (int t = 0; t < 2; ++t) {
    CTrack* track = nullptr;
    ASSERT_TRUE(song->FindOrCreateTrack(t, &track, TRUE));
    for (int c = 0; c < 2 && counts[t][c]; ++c) {
      CStream* clip = CStream::Create(track, 0, TRUE);
      ASSERT_NE(clip, nullptr);
      for (int e = 0; e < counts[t][c]; ++e) {
        CEvent ev;
        ev.Init(CEvent::Note, (DWORD)(e * 10));
        clip->AddEvent(ev);
      }
    }
  }
  CFileInfoDlg* d = CFileInfoDlg::Show(Frame(), "/songs/s.wrk", song);
  ASSERT_NE(d, nullptr);
  CBeepCount beeps;
  // The previous sink is kept and put back further down. Up to there only EXPECT is used, because
  // a failing ASSERT would return at once and leave the sink pointing at a dead local.
  IBeepSink* old = SetBeepSink(&beeps);
  auto stats = [&] {
    // Emptied on each run, so the log holds just what this click showed.
    AfxClearMessageBoxLog();
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FI_STATS, BN_CLICKED), (LPARAM)d->GetDlgItem(IDC_FI_STATS)->m_hWnd);
  };
  // No block: nothing at all.
  song->m_Bags.Remove("FILESTATS", TRUE);
  stats();
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  EXPECT_EQ(beeps.tones, 0);
  // An empty block: a beep.
  SetStats(song, {});
  stats();
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  EXPECT_EQ(beeps.tones, 1);
  // A full one.
  const time_t created = 946728000;  // 1 January 2000, 12:00 UTC
  // The second value is the creation time, the third the editing time in seconds (3723 is 1 hour,
  // 2 minutes and 3 seconds) and the fourth the revision. The 99 does not appear in the message.
  SetStats(song, {99, (DWORD)created, 3723, 7});
  stats();
  SetBeepSink(old);
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  // Made with localtime like the expected message, so the test does not depend on the time zone.
  // asctime ends its text with a newline, so an empty line follows the date.
  const std::string when = std::asctime(std::localtime(&created));
  EXPECT_EQ(AfxMessageBoxLog()[0].text,
            "Created " + when + "\nEditing time:  01:02:03\nRevision:  7\nEvents:  6");
  EXPECT_EQ(AfxMessageBoxLog()[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
  CFileInfoDlg::CloseCurrent();
}

TEST_F(PlayerBoxes, OpeningASongShowsItsInformationAndMovingOnClosesIt) {
  const std::string a = m_dir + "/a.mid", b = m_dir + "/b.mid";
  for (auto& p : {a, b}) WriteFile(p, SmallMidi());
  for (const std::string& p : {b, a}) {
    View()->GetList().SetCurSel(0);
    Ctrl()->InsertEntryText(p.c_str());
  }
  View()->GetList().SetCurSel(0);
  ASSERT_TRUE(Ctrl()->OpenCurrentEntry());
  ASSERT_NE(CFileInfoDlg::Current(), nullptr);
  EXPECT_EQ(ItemText(CFileInfoDlg::Current(), IDC_FI_PATH), a);
  Ctrl()->MoveSelection(TRUE, FALSE);
  EXPECT_EQ(CFileInfoDlg::Current(), nullptr);
  // The option off: no box; turned on, the box for the selection.
  View()->SendMessage(WM_COMMAND, ID_SHOW_FILE_INFO);
  EXPECT_FALSE(CarousetOptions().m_bShowTarvFileInfo);
  // The selection has moved to b by now, so this opens b, and the box that appears when the option
  // returns must show b's path.
  ASSERT_TRUE(Ctrl()->OpenCurrentEntry());
  EXPECT_EQ(CFileInfoDlg::Current(), nullptr);
  View()->SendMessage(WM_COMMAND, ID_SHOW_FILE_INFO);
  ASSERT_NE(CFileInfoDlg::Current(), nullptr);
  EXPECT_EQ(ItemText(CFileInfoDlg::Current(), IDC_FI_PATH), b);
  CFileInfoDlg::CloseCurrent();
}

// ---- About

TEST_F(PlayerBoxes, AboutShowsTheLogoOnItsGradientAndKeepsTheCreditsInsideTheBox) {
  Frame()->ShowWindow(SW_SHOW);
  // Taken before the box opens, as the picture the credits must leave unchanged.
  const QImage frameBefore = Frame()->AfxGrabWindow();
  // Nearly all the checks sit in the hook; without this flag the test would pass if the box never
  // opened.
  bool ran = false;
  CDialog::SetModalHook([&](CDialog* dlg) {
    ran = true;
    auto* d = static_cast<CAboutDlg*>(dlg);
    CString caption;
    d->GetWindowText(caption);
    EXPECT_EQ(std::string(caption.GetString()), "About CRZ");
    EXPECT_EQ(ItemText(d, IDC_ABOUT_NAME), "Carouset(TM) for Windows 95 9.00.360");
    // The logo's control stays hidden, so the picture searched for below has to come from the
    // box's own drawing.
    EXPECT_FALSE(d->GetDlgItem(IDC_ABOUT_LOGO)->IsWindowVisible());
    d->Invalidate(TRUE);
    d->UpdateWindow();
    const QImage before = d->AfxGrab();
    // The logo as drawn, white above its bottom, the gradient's blue below.
    QImage logo(QString::fromStdString(std::string(FM_PLAYER_RES_DIR) + "/logo.png"));
    EXPECT_TRUE(AfxImageShows(before, logo.convertToFormat(QImage::Format_RGB32)));
    CRect client;
    d->GetClientRect(&client);
    EXPECT_EQ(AfxUnitColor(before, 2, 2), QColor(Qt::white));
    const QColor low = AfxUnitColor(before, 2, client.bottom - 2);
    // Two pixels above the bottom the gradient is near its last colour but need not have reached
    // it, hence the tolerance.
    EXPECT_NEAR(low.red(), 128, 12);
    EXPECT_NEAR(low.green(), 128, 12);
    EXPECT_NEAR(low.blue(), 200, 12);
    EXPECT_EQ(AfxCompareWithReference(before, Reference("about_box"), 24, 400), "");

    // A click on the icon starts the show: the tiles are swapped in the box.
    QWidget* icon = d->GetDlgItem(IDC_ABOUT_ICON)->AfxGetWidget();
    // Sent to the Qt widget itself, so the click takes the same way as one made with the mouse.
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(d->GetCreditsPhase(), CAboutDlg::CREDITS_SWAPPING);
    // The timer messages are sent by hand, so the test does not wait for real time. The phase
    // changes once kSwaps swaps are done.
    for (int i = 0; i < CAboutDlg::kSwaps; ++i) d->SendMessage(WM_TIMER, CAboutDlg::kTimerSwap);
    EXPECT_EQ(d->GetSwapsDone(), CAboutDlg::kSwaps);
    EXPECT_EQ(d->GetCreditsPhase(), CAboutDlg::CREDITS_SHOWING);
    EXPECT_NE(d->AfxGrab(), before);
    // Never on the screen: the window behind is as it was.
    EXPECT_EQ(Frame()->AfxGrabWindow(), frameBefore);
    // A click ends the credits; the swaps are undone and the box is whole.
    d->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The click does not end the credits at once: undoing takes as many timer steps as the
    // swapping did, and only then is the picture equal to the first one.
    EXPECT_EQ(d->GetCreditsPhase(), CAboutDlg::CREDITS_RESTORING);
    for (int i = 0; i < CAboutDlg::kSwaps; ++i) d->SendMessage(WM_TIMER, CAboutDlg::kTimerSwap);
    EXPECT_EQ(d->GetCreditsPhase(), CAboutDlg::CREDITS_NONE);
    EXPECT_EQ(d->AfxGrab(), before);
    // The second click shows nothing; the third again, and its time ends it.
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(d->GetCreditsPhase(), CAboutDlg::CREDITS_NONE);
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(d->GetCreditsPhase(), CAboutDlg::CREDITS_SWAPPING);
    for (int i = 0; i < CAboutDlg::kSwaps; ++i) d->SendMessage(WM_TIMER, CAboutDlg::kTimerSwap);
    // The hold timer ends the showing just as a click does, by starting to restore.
    d->SendMessage(WM_TIMER, CAboutDlg::kTimerHold);
    EXPECT_EQ(d->GetCreditsPhase(), CAboutDlg::CREDITS_RESTORING);
    // OK is sent while the tiles are still being restored, so the box is also closed in the middle
    // of that phase.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  Frame()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
  EXPECT_TRUE(ran);
}

TEST_F(PlayerBoxes, TheProgramPaletteHoldsItsFixedColoursAndRamps) {
  ASSERT_TRUE(m_app->m_palette.GetSafeHandle());
  EXPECT_EQ(m_app->m_palette.GetEntryCount(), 256u);
  PALETTEENTRY e[256];
  ASSERT_EQ(m_app->m_palette.GetPaletteEntries(0, 256, e), 256u);
  // Leaves out the entry's flags, so that just the colours are compared.
  auto rgb = [&](int i) { return RGB(e[i].peRed, e[i].peGreen, e[i].peBlue); };
  EXPECT_EQ(rgb(0), RGB(0, 0, 0));
  EXPECT_EQ(rgb(1), RGB(255, 255, 255));
  EXPECT_EQ(rgb(2), RGB(255, 128, 0));
  EXPECT_EQ(rgb(6), RGB(128, 128, 0));
  EXPECT_EQ(rgb(7), GetSysColor(COLOR_BTNSHADOW));  // the first blend starts at the shadow
  // After 7 + 32 + 31 + 15 entries the ramps: (32,0,0) first, then (255,0,0)'s light ramp.
  EXPECT_EQ(rgb(85), RGB(32, 0, 0));
  // The dark half rises in steps of 32: entry 85 + 6 holds 7 * 32 = 224. The next step would be
  // 256, so the full colour is 255, and from there the other two parts rise by 32.
  EXPECT_EQ(rgb(91), RGB(224, 0, 0));
  EXPECT_EQ(rgb(92), RGB(255, 0, 0));
  EXPECT_EQ(rgb(93), RGB(255, 32, 32));
  // A ramp has 7 dark entries, the full colour and 7 light ones. Entries 85 to 174 are 90, room
  // for six ramps of 15.
  EXPECT_EQ(rgb(174), RGB(255, 255, 224));  // the last ramp's last colour
  EXPECT_EQ(rgb(175), RGB(0, 0, 0));        // the rest black
  EXPECT_EQ(rgb(255), RGB(0, 0, 0));
}

// ---- every box as it looks

TEST_F(PlayerBoxes, EveryBoxLooksAsItsReference) {
  // The MIDI devices as a fresh start has them: no output port, no input open.
  SeqRebuildMidiOutPorts();
  if (CMidiInDevList* ins = SeqGetMidiInDevices())
    for (int i = 0; i < ins->GetCount(); ++i) ins->GetAt(i)->Close();
  Ctrl()->InsertEntryText("/songs/night.wrk 4");
  View()->GetList().SetCurSel(0);
  m_app->m_pSong->m_strTitle = "Night Train";
  m_app->m_pSong->m_strCopyright = "(C) R. Vale";
  // A modal box: its picture once it shows, then Cancel.
  auto modal = [](std::function<void()> open) {
    QImage img;
    CDialog::SetModalHook([&](CDialog* d) {
      d->Invalidate(TRUE);
      d->UpdateWindow();
      img = d->AfxGrab();
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    open();
    // The hook refers to the local image, so it must not outlive this call.
    CDialog::SetModalHook(nullptr);
    return img;
  };
  // Each picture is taken by a function that runs when the loop reaches it, so one box is open at
  // a time.
  struct Box {
    const char* reference;
    std::function<QImage()> grab;
  } boxes[] = {
      {"box_time_delay", [&] { return modal([&] { Frame()->SendMessage(WM_COMMAND, ID_MODE_DELAY_ALL); }); }},
      {"box_search", [&] { return modal([&] { View()->SendMessage(WM_COMMAND, ID_FIND); }); }},
      {"box_midi_ports", [&] { return modal([&] { Frame()->SendMessage(WM_COMMAND, ID_CONFIGURE_MIDI); }); }},
      {"box_file_info",
       [&] {
         // Modeless, so it is drawn, grabbed and destroyed here instead of through the modal
         // helper.
         CFileInfoDlg* d = CFileInfoDlg::Show(Frame(), "/songs/night.wrk", m_app->m_pSong);
         if (!d) return QImage();
         d->Invalidate(TRUE);
         d->UpdateWindow();
         QImage img = d->AfxGrab();
         d->DestroyWindow();
         return img;
       }},
  };
  for (const Box& b : boxes) {
    const QImage img = b.grab();
    ASSERT_FALSE(img.isNull()) << b.reference;
    EXPECT_EQ(AfxCompareWithReference(img, Reference(b.reference), 24, 400), "") << b.reference;
  }
}

}  // namespace
