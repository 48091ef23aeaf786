// The play list's list box in the player's window: its lines as they are
// drawn, its keys, dragging entries within the list and out of it, and its
// context menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "AfxFileDrag.h"
#include "AfxImageCompare.h"
#include "CCarousetBoxes.h"
#include "PlayerWindowFixture.h"
#include "SeqTransport.h"
#include "resource.h"

namespace {

using fmplayertest::SmallMidi;
using fmplayertest::WriteFile;
namespace fs = std::filesystem;

std::string Reference(const char* name) { return std::string(FM_TEST_DATA_DIR) + "/" + name + ".png"; }

class PlaylistListBox : public fmplayertest::PlayerWindowFixture {
protected:
  void SetUp() override {
    PlayerWindowFixture::SetUp();
    m_ok = std::make_unique<CMessageBoxAnswer>(IDOK);
    ASSERT_TRUE(Start());
    Frame()->MoveWindow(0, 0, 300, 260);
    Frame()->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    AfxSetTrackPopupHook(nullptr);
    CDialog::SetModalHook(nullptr);
    PlayerWindowFixture::TearDown();
    m_ok.reset();
  }
  CPlaylistListBox& List() { return View()->GetList(); }
  QListWidget* Widget() { return qobject_cast<QListWidget*>(List().AfxGetWidget()); }
  QWidget* Lines() { return Widget()->viewport(); }
  // The middle of a line in the list's client area.
  QPoint LinePoint(int line) {
    const int h = List().GetItemHeight(0);
    return QPoint(40, line * h + h / 2);
  }
  // Entries of real MIDI files, so that opening one succeeds; the end line
  // follows. Line 0 is selected.
  std::vector<std::string> MidiEntries(int n) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) {
      std::string p = m_dir + "/" + std::string(1, (char)('a' + i)) + ".mid";
      WriteFile(p, SmallMidi());
      paths.push_back(p);
    }
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
      List().SetCurSel(0);
      Ctrl()->InsertEntryText(it->c_str());
    }
    List().SetCurSel(0);
    View()->UpdateButtons();
    return paths;
  }
  BOOL Pushed(UINT id) {
    for (int i = 0; i < 6; ++i)
      if (CCarousetView::kButtons[i].id == id) return (View()->GetButton(i).GetState() & BST_PUSHED) != 0;
    return FALSE;
  }

  std::unique_ptr<CMessageBoxAnswer> m_ok;
};

// ---- drawing

// The picture a symbol leaves on a line of the window colour: its mask is
// ANDed, then its picture XORed.
QImage SymbolOnLine(const char* file) {
  QImage src(QString::fromStdString(std::string(FM_PLAYER_RES_DIR) + "/" + file));
  const COLORREF back = GetSysColor(COLOR_WINDOW);
  QImage out(12, 12, QImage::Format_RGB32);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const QRgb mask = src.pixel(x + 12, y), pic = src.pixel(x, y);
      const int r = (GetRValue(back) & qRed(mask)) ^ qRed(pic), g = (GetGValue(back) & qGreen(mask)) ^ qGreen(pic),
                b = (GetBValue(back) & qBlue(mask)) ^ qBlue(pic);
      out.setPixel(x, y, qRgb(r, g, b));
    }
  return out;
}

// Whether a row band of the grab holds a coloured (not grey) pixel.
bool HasColour(const QImage& img, int top, int height) {
  for (int y = top; y < top + height && y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (QColor(img.pixel(x, y)).hsvSaturation() > 100) return true;
  return false;
}

TEST_F(PlaylistListBox, LinesShowNumberSymbolsNameAndDelayAgainstTheirReference) {
  // A song, a MIDI file, a wave and a text entry with modes 0, -1 and 12.
  for (const char* line : {"/music/notes.txt", "/music/Tide Waltz.wav 12", "/music/Reel.mid -1", "/music/Ballad.wrk"}) {
    List().SetCurSel(0);
    Ctrl()->InsertEntryText(line);
  }
  List().SetCurSel(1);
  List().MoveWindow(4, 48, 260, 100);
  const int u = m_app->m_nCharWidth, h = List().GetItemHeight(0);
  EXPECT_EQ(h, m_app->m_nLineHeight);
  // The lines as the list's client area shows them.
  auto grab = [&] { return Lines()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const QImage img = grab();
  EXPECT_EQ(AfxCompareWithReference(img, Reference("list_lines"), 24, 60), "");

  // Each symbol is blitted through its mask, 12 x 12 at the line's top: the
  // song's kind and mode on line 0, the wave's and the delay on line 2.
  auto at = [&](int line, int x) { return img.copy(QRect(x, line * h, 12, 12)); };
  EXPECT_TRUE(AfxImageShows(at(0, u), SymbolOnLine("sym_song.png")));
  EXPECT_TRUE(AfxImageShows(at(0, 5 * u), SymbolOnLine("sym_auto.png")));
  EXPECT_TRUE(AfxImageShows(at(2, u), SymbolOnLine("sym_wave.png")));
  EXPECT_TRUE(AfxImageShows(at(2, 5 * u), SymbolOnLine("sym_delay.png")));
  EXPECT_TRUE(AfxImageShows(at(3, u), SymbolOnLine("sym_other.png")));
  // The end line: no number and no symbol, only its text.
  EXPECT_TRUE(HasColour(img, 0, h));
  EXPECT_FALSE(HasColour(img, 4 * h, h));

  // The delayed entry's line goes on past its name with the wait.
  auto inkEnd = [&](const QImage& im, int line) {
    int last = 0;
    for (int y = line * h; y < (line + 1) * h; ++y)
      for (int x = 13 * u; x < im.width() - 4; ++x)
        if (qGray(im.pixel(x, y)) < 128) last = std::max(last, x);
    return last;
  };
  auto setMode = [&](int line, int mode) {
    List().SetCurSel(line);
    Ctrl()->SetModeForEntries(mode, FALSE);
    List().SetCurSel(1);
  };
  setMode(2, 0);
  const int withoutWait = inkEnd(grab(), 2);
  EXPECT_GT(inkEnd(img, 2), withoutWait + 10 * u);
  setMode(2, 12);

  // With the full path the folder comes before each name.
  CarousetOptions().m_bShowFullPath = TRUE;
  List().Invalidate();
  const QImage full = grab();
  EXPECT_EQ(AfxCompareWithReference(full, Reference("list_lines_fullpath"), 24, 60), "");
  EXPECT_GT(inkEnd(full, 0), inkEnd(img, 0) + 10 * u);
}

// ---- keys

struct KeyCase {
  const char* name;
  Qt::Key key;
  bool playing;  // an entry plays when the key goes down
  int from;      // selected line before
  UINT button;   // drawn pressed while the key is down (0: none)
  int to;        // selected line after
  bool playsAfter;
};

TEST_F(PlaylistListBox, KeysWorkTheButtonsAndNeverOnlyMoveTheHighlight) {
  MidiEntries(4);
  const KeyCase cases[] = {
      // Arrows are Prev and Next: one step, and Left and Right move too.
      {"Up", Qt::Key_Up, false, 2, ID_PREV, 1, false},
      {"Left", Qt::Key_Left, false, 2, ID_PREV, 1, false},
      {"Down", Qt::Key_Down, false, 1, ID_NEXT, 2, false},
      {"Right", Qt::Key_Right, false, 1, ID_NEXT, 2, false},
      // While playing they move and play at once.
      {"Up playing", Qt::Key_Up, true, 2, ID_PREV, 1, true},
      {"Down playing", Qt::Key_Down, true, 1, ID_NEXT, 2, true},
      // The list box's own keys move the selection its way and open the entry.
      {"Home", Qt::Key_Home, false, 2, 0, 0, false},
      {"End", Qt::Key_End, false, 1, 0, 4, false},
      {"Page Up", Qt::Key_PageUp, false, 3, 0, 0, false},
      // Space plays when nothing plays, else stops.
      {"Space plays", Qt::Key_Space, false, 1, ID_PLAY, 1, true},
      {"Space stops", Qt::Key_Space, true, 1, ID_STOP, 1, false},
      // The arrows are the buttons' even on the end line.
      {"Up at the end line", Qt::Key_Up, false, 4, ID_PREV, 3, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    View()->SendMessage(WM_COMMAND, ID_STOP);
    List().SetCurSel(c.from);
    Ctrl()->CloseEntry();
    if (c.playing) {
      View()->SendMessage(WM_COMMAND, ID_PLAY);
      ASSERT_TRUE(Ctrl()->IsPlaying());
    }
    List().SetFocus();
    QTest::keyPress(Widget(), c.key);
    if (c.button) {
      EXPECT_TRUE(Pushed(c.button));
    }
    QTest::keyRelease(Widget(), c.key);
    if (c.button) {
      // Play stays drawn down while its entry plays.
      EXPECT_EQ(Pushed(c.button) != FALSE, c.button == ID_PLAY && c.playsAfter);
    }
    EXPECT_EQ(List().GetCurSel(), c.to);
    EXPECT_EQ(Ctrl()->IsPlaying() != FALSE, c.playsAfter);
    if (c.key == Qt::Key_Home || c.key == Qt::Key_PageUp) {
      EXPECT_TRUE(Ctrl()->IsOpen());
    }
  }
  // Page Down from the top goes a page down the list's way and opens there.
  View()->SendMessage(WM_COMMAND, ID_STOP);
  List().SetCurSel(0);
  QTest::keyClick(Widget(), Qt::Key_PageDown);
  EXPECT_GT(List().GetCurSel(), 0);
}

TEST_F(PlaylistListBox, SpaceDuringACountdownStopsIt) {
  MidiEntries(2);
  Ctrl()->SelectEntry(1);
  Ctrl()->SetModeForEntries(5, FALSE);
  Ctrl()->OpenCurrentEntry();
  ASSERT_TRUE(Ctrl()->IsDelayRunning());
  QTest::keyClick(Widget(), Qt::Key_Space);
  EXPECT_FALSE(Ctrl()->IsDelayRunning());
  EXPECT_FALSE(Ctrl()->IsPlaying());
}

TEST_F(PlaylistListBox, InsertAndDeleteActOnlyWhileTheirButtonsAreEnabled) {
  MidiEntries(2);
  // Delete: not while an entry plays (its button is disabled then).
  View()->SendMessage(WM_COMMAND, ID_PLAY);
  ASSERT_TRUE(Ctrl()->IsPlaying());
  QTest::keyClick(Widget(), Qt::Key_Delete);
  EXPECT_EQ(Ctrl()->GetEntryCount(), 2);
  View()->SendMessage(WM_COMMAND, ID_STOP);
  View()->UpdateButtons();
  QTest::keyClick(Widget(), Qt::Key_Delete);
  EXPECT_EQ(Ctrl()->GetEntryCount(), 1);

  // Insert's button is always enabled: the key opens the file box.
  int boxes = 0;
  std::function<void()> closeBoxes = [&] {
    if (auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      ++boxes;
      QMetaObject::invokeMethod(box, "reject");
    } else {
      QTimer::singleShot(10, closeBoxes);
    }
  };
  QTimer::singleShot(0, closeBoxes);
  QTest::keyClick(Widget(), Qt::Key_Insert);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(Ctrl()->GetEntryCount(), 1);
  // On the end line Delete has nothing to delete.
  List().SetCurSel(1);
  QTest::keyClick(Widget(), Qt::Key_Delete);
  EXPECT_EQ(Ctrl()->GetEntryCount(), 1);
}

// ---- dragging

void Drag(QWidget* lines, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
  const bool ctrl = mods & Qt::ControlModifier;
  if (ctrl) QTest::keyPress(lines->parentWidget(), Qt::Key_Control);
  QTest::mousePress(lines, Qt::LeftButton, mods, from);
  QTest::mouseMove(lines, from + QPoint(0, 2));
  QTest::mouseMove(lines, to);
  QTest::mouseRelease(lines, Qt::LeftButton, mods, to);
  if (ctrl) QTest::keyRelease(lines->parentWidget(), Qt::Key_Control);
}

// Once the desktop's drag runs (its cursor shows), moves over the window
// and lets go there; *shape gets the pointer's shape over the window.
void ReleaseOverWhenDragging(QWidget* target, Qt::CursorShape* shape, int triesLeft = 6000) {
  QTimer::singleShot(5, [target, shape, triesLeft] {
    if (!QApplication::overrideCursor()) {
      if (triesLeft > 0) ReleaseOverWhenDragging(target, shape, triesLeft - 1);
      return;
    }
    QTest::mouseMove(target, QPoint(20, 20));
    QTest::mouseMove(target, QPoint(30, 30));
    *shape = QApplication::overrideCursor()->shape();
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(30, 30));
  });
}

TEST_F(PlaylistListBox, DraggingMovesOrDuplicatesAnEntry) {
  const std::vector<std::string> p = MidiEntries(6);
  auto lines = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < Ctrl()->GetEntryCount(); ++i) out.push_back(Ctrl()->EntryText(i, FALSE, TRUE));
    return out;
  };
  // Entry 2 let go on entry 6 goes below entry 5.
  Drag(Lines(), LinePoint(1), LinePoint(5));
  EXPECT_EQ(lines(), (std::vector<std::string>{p[0], p[2], p[3], p[4], p[1], p[5]}));
  EXPECT_TRUE(Doc()->IsModified());
  // Let go on the line right after it: nothing changes.
  Drag(Lines(), LinePoint(1), LinePoint(2));
  EXPECT_EQ(lines(), (std::vector<std::string>{p[0], p[2], p[3], p[4], p[1], p[5]}));
  EXPECT_EQ(List().GetCurSel(), 1);
  // With Ctrl it is duplicated, and Undo leaves the duplicate.
  Drag(Lines(), LinePoint(0), LinePoint(3), Qt::ControlModifier);
  EXPECT_EQ(lines(), (std::vector<std::string>{p[0], p[2], p[3], p[0], p[4], p[1], p[5]}));
  View()->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  EXPECT_EQ(lines(), (std::vector<std::string>{p[0], p[2], p[3], p[0], p[4], p[1], p[5]}));
  // The selection follows the pointer during a drag, and opens nothing.
  QTest::mousePress(Lines(), Qt::LeftButton, {}, LinePoint(2));
  QTest::mouseMove(Lines(), LinePoint(2) + QPoint(0, 2));
  Ctrl()->CloseEntry();
  QTest::mouseMove(Lines(), LinePoint(4));
  EXPECT_EQ(List().GetCurSel(), 4);
  EXPECT_FALSE(Ctrl()->IsOpen());
  QTest::mouseRelease(Lines(), Qt::LeftButton, {}, LinePoint(4));
  EXPECT_EQ(lines(), (std::vector<std::string>{p[0], p[2], p[0], p[3], p[4], p[1], p[5]}));
  EXPECT_FALSE(Ctrl()->IsDragSelect());
  // A click afterwards opens its entry again.
  QTest::mouseClick(Lines(), Qt::LeftButton, {}, LinePoint(0));
  EXPECT_TRUE(Ctrl()->IsOpen());
}

TEST_F(PlaylistListBox, EscapeOrACancelledModeEndsADragWhereItBegan) {
  const std::vector<std::string> p = MidiEntries(4);
  for (bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "Escape" : "WM_CANCELMODE");
    QTest::mousePress(Lines(), Qt::LeftButton, {}, LinePoint(1));
    QTest::mouseMove(Lines(), LinePoint(1) + QPoint(0, 2));
    QTest::mouseMove(Lines(), LinePoint(3));
    ASSERT_EQ(List().GetDragMode(), PLDRAG_MOVE);
    ASSERT_EQ(List().GetCurSel(), 3);
    if (byEscape) QTest::keyClick(Widget(), Qt::Key_Escape);
    else List().SendMessage(WM_CANCELMODE);
    EXPECT_EQ(List().GetDragMode(), PLDRAG_NONE);
    EXPECT_EQ(List().GetCurSel(), 1);
    QTest::mouseRelease(Lines(), Qt::LeftButton, {}, LinePoint(3));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Ctrl()->EntryText(i, FALSE, TRUE), p[i]);
  }
}

TEST_F(PlaylistListBox, NoDragWhilePlayingOrFromTheEndLine) {
  const std::vector<std::string> p = MidiEntries(3);
  View()->SendMessage(WM_COMMAND, ID_PLAY);
  ASSERT_TRUE(Ctrl()->IsPlaying());
  QTest::mousePress(Lines(), Qt::LeftButton, {}, LinePoint(0));
  QTest::mouseMove(Lines(), LinePoint(2));
  EXPECT_EQ(List().GetDragMode(), PLDRAG_NONE);
  QTest::mouseRelease(Lines(), Qt::LeftButton, {}, LinePoint(2));
  View()->SendMessage(WM_COMMAND, ID_STOP);
  EXPECT_EQ(Ctrl()->EntryText(0, FALSE, TRUE), p[0]);

  Drag(Lines(), LinePoint(3), LinePoint(0));
  EXPECT_EQ(List().GetDragSource(), -1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Ctrl()->EntryText(i, FALSE, TRUE), p[i]);
  EXPECT_EQ(List().GetCount(), 4);
}

// A window of another kind beside the player that takes dropped files, or not.
class DropTarget : public QWidget {
public:
  explicit DropTarget(bool accepts) { setAcceptDrops(accepts); }
  QList<QUrl> urls;
  QStringList formats;
  int drops = 0;

protected:
  void dragEnterEvent(QDragEnterEvent* e) override { e->acceptProposedAction(); }
  void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
  void dropEvent(QDropEvent* e) override {
    ++drops;
    urls = e->mimeData()->urls();
    formats = e->mimeData()->formats();
    e->acceptProposedAction();
  }
};

TEST_F(PlaylistListBox, AnEntryDraggedOutArrivesAsOneFileUrl) {
  const std::vector<std::string> p = MidiEntries(3);
  // No File Information box over the other window when the entry opens.
  CarousetOptions().m_bShowTarvFileInfo = FALSE;
  for (bool accepts : {true, false}) {
    SCOPED_TRACE(accepts ? "accepts drops" : "accepts none");
    DropTarget target(accepts);
    target.setGeometry(600, 100, 120, 120);
    target.show();
    AfxPumpMessages();
    // Out of the window: the desktop's drag follows the pointer to the
    // other window and ends there.
    Qt::CursorShape shape = Qt::ArrowCursor;
    ReleaseOverWhenDragging(&target, &shape);
    QTest::mousePress(Lines(), Qt::LeftButton, {}, LinePoint(1));
    QTest::mouseMove(Lines(), LinePoint(1) + QPoint(0, 2));
    const QPoint outside = Lines()->mapFromGlobal(target.mapToGlobal(QPoint(10, 10)));
    QTest::mouseMove(Lines(), outside);
    // The drop cursor over a window that takes the file, the slashed circle
    // over one that does not.
    EXPECT_EQ(shape, accepts ? Qt::BitmapCursor : Qt::ForbiddenCursor);
    if (accepts) {
      EXPECT_EQ(target.drops, 1);
      ASSERT_EQ(target.urls.size(), 1);
      EXPECT_EQ(target.urls[0], QUrl::fromLocalFile(QString::fromStdString(p[1])));
      EXPECT_TRUE(target.formats.contains("text/uri-list"));
    } else {
      EXPECT_EQ(target.drops, 0);
    }
    // The list is as it was, the entry dragged still selected.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Ctrl()->EntryText(i, FALSE, TRUE), p[i]);
    EXPECT_EQ(List().GetCurSel(), 1);
    EXPECT_EQ(List().GetDragMode(), PLDRAG_NONE);
  }
}

// ---- context menu

TEST_F(PlaylistListBox, ContextMenuSetsTheModeOfTheSelectedEntryOnly) {
  Ctrl()->InsertEntryText("/m/b.wrk 5");
  List().SetCurSel(0);
  Ctrl()->InsertEntryText("/m/a.wrk -01");
  UINT choice = 0;
  int shown = 0;
  AfxSetTrackPopupHook([&](HMENU menu, POINT, CWnd* owner) {
    ++shown;
    EXPECT_EQ(owner, &List());
    EXPECT_EQ(GetMenuItemID(menu, 1), (UINT)ID_ENTRY_WAIT);
    return choice;
  });
  auto rightClick = [&](int line) { QTest::mousePress(Lines(), Qt::RightButton, {}, LinePoint(line)); };

  // Never on the end line.
  rightClick(2);
  EXPECT_EQ(shown, 0);
  // Wait for Keypress rewrites the line only when its mode differs.
  choice = ID_ENTRY_WAIT;
  rightClick(0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Ctrl()->EntryText(0, FALSE, TRUE), "/m/a.wrk -01");
  rightClick(1);
  EXPECT_EQ(List().GetCurSel(), 1);
  EXPECT_EQ(Ctrl()->EntryText(1, FALSE, TRUE), "/m/b.wrk -1");
  EXPECT_EQ(Ctrl()->EntryText(0, FALSE, TRUE), "/m/a.wrk -01");
  choice = ID_ENTRY_AUTO;
  rightClick(0);
  EXPECT_EQ(Ctrl()->EntryText(0, FALSE, TRUE), "/m/a.wrk 0");
  EXPECT_EQ(Ctrl()->EntryText(1, FALSE, TRUE), "/m/b.wrk -1");
  // The document is marked modified whatever was chosen, nothing included.
  Doc()->SetModifiedFlag(FALSE);
  choice = 0;
  rightClick(1);
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(Ctrl()->EntryText(1, FALSE, TRUE), "/m/b.wrk -1");
}

TEST_F(PlaylistListBox, MenuPromptsGoToTheStatusBar) {
  CStatusBar& bar = Frame()->GetStatusBar();
  auto text = [&] { return std::string(bar.GetPaneText(0).GetString()); };
  struct Case {
    UINT id, flags;
    const char* status;
  } cases[] = {
      {ID_FILE_NEW, 0, "Create a new playlist"},  // a prompt's first line
      {ID_FILE_NEW, MF_POPUP, ""},                 // no popup, separator or system item
      {ID_FILE_NEW, MF_SEPARATOR, ""},
      {ID_FILE_NEW, 0x2000, ""},
      {ID_ENTRY_WAIT, 0, ""},  // a command of the program's own range has none
  };
  for (const Case& c : cases) {
    Frame()->SetStatusText("before");
    List().SendMessage(WM_MENUSELECT, MAKEWPARAM(c.id, c.flags), (LPARAM)1);
    EXPECT_EQ(text(), c.status) << c.id << " " << c.flags;
  }
  // The menus closing only updates the bar.
  Frame()->SetStatusText("kept");
  List().SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(text(), "kept");
}

// ---- Set time delay

// Answers the next Set time delay box with the text, by OK or Cancel.
void AnswerDelayBox(const char* text, int button) {
  CDialog::SetModalHook([text, button](CDialog* d) {
    CDialog::SetModalHook(nullptr);
    d->SetDlgItemText(IDC_DELAY_SECONDS, text);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  });
}

TEST_F(PlaylistListBox, TimeDelayForAllOrForTheSelectedEntry) {
  for (const char* line : {"/m/c.mid", "/m/b.wrk 3", "/m/a.wav -1"}) {
    List().SetCurSel(0);
    Ctrl()->InsertEntryText(line);
  }
  auto modes = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < 3; ++i) out.push_back(Ctrl()->EntryText(i, FALSE, TRUE));
    return out;
  };
  // A negative delay for all entries is Auto Advance.
  AnswerDelayBox("-5", IDOK);
  Frame()->SendMessage(WM_COMMAND, ID_MODE_DELAY_ALL);
  EXPECT_EQ(modes(), (std::vector<std::string>{"/m/a.wav 0", "/m/b.wrk 0", "/m/c.mid 0"}));
  // Cancelled from the Options menu, then 7 from the context menu: the
  // selected entry alone.
  AnswerDelayBox("9", IDCANCEL);
  Frame()->SendMessage(WM_COMMAND, ID_MODE_DELAY_ALL);
  EXPECT_EQ(modes(), (std::vector<std::string>{"/m/a.wav 0", "/m/b.wrk 0", "/m/c.mid 0"}));
  AnswerDelayBox("7", IDOK);
  AfxSetTrackPopupHook([](HMENU, POINT, CWnd*) { return (UINT)ID_ENTRY_DELAY; });
  QTest::mousePress(Lines(), Qt::RightButton, {}, LinePoint(1));
  EXPECT_EQ(modes(), (std::vector<std::string>{"/m/a.wav 0", "/m/b.wrk 7", "/m/c.mid 0"}));
}

TEST(CarousetDelayText, IsReadAsTheCLibraryReadsANumber) {
  struct Case {
    const char* text;
    int mode;
  } cases[] = {{"12", 12}, {"-5", 0}, {"0", 0}, {"", 0}, {"7 sec", 7}, {"abc", 0},
               {"0000000000000009", 0},  // only the first 15 characters count
               {"000000000000009", 9}};
  for (const Case& c : cases) EXPECT_EQ(DelayModeOfText(c.text), c.mode) << c.text;
}

}  // namespace
