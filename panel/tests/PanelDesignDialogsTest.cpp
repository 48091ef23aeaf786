// The panel's undo history and its dialog, and the design dialogs that make
// records: pictures for the selection and the snap grid.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "AfxMsgBox.h"
#include "CDialog.h"
#include "CFileDialog.h"
#include "CPanelUndoRecords.h"
#include "PanelDialogsRes.h"
#include "PanelWindowTestSupport.h"
#include "SeqEngine.h"

namespace {

// Every test runs in design mode and may freely change the static undo depth and the two dialog
// hooks, because TearDown puts all three back for the next test.
class PanelUndoDialogs : public PanelWindowTest {
 protected:
  void SetUp() override {
    PanelWindowTest::SetUp();
    panel->SetDesignMode(TRUE);
    depth = CPanel::s_nMaxUndoSteps;
  }
  void TearDown() override {
    CPanel::s_nMaxUndoSteps = depth;
    // The lambdas used as hooks capture test locals by reference, so one left installed would
    // point into a finished test.
    CDialog::SetModalHook(nullptr);
    CFileDialog::SetAnswerHook(nullptr);
    PanelWindowTest::TearDown();
  }
  // The selection is cleared first because ToggleSelect flips a widget's state: one already
  // selected would otherwise drop out. Listing a widget twice would unselect it for the same
  // reason.
  void Select(std::initializer_list<CWidget*> ws) {
    panel->DeselectAll();
    for (CWidget* w : ws) panel->ToggleSelect(w);
  }
  // One foreground colour edit of the selection, recorded.
  void Recolor(COLORREF c) {
    // The order matters: the record is created while the widgets still have their old colours, and
    // Finish runs only after the change. AddUndo then gets the raw pointer, and nothing here
    // deletes it.
    auto* r = new CPanelUndoForegroundColor(panel.get(), c);
    panel->SetSelectionAppearance(nullptr, &c, nullptr, nullptr);
    r->Finish();
    pw->GetUndo().AddUndo(r);
  }
  // Runs the picture command, the file dialog answered by act.
  void ChooseBitmap(BOOL fore, std::function<void(CFileDialog*)> act) {
    // The hook has to be in place before ChooseWidgetBitmap, since the dialog runs inside that
    // call. It is removed afterwards so that a later file dialog is not answered by a stale act.
    CFileDialog::SetAnswerHook(std::move(act));
    panel->ChooseWidgetBitmap(pw.get(), fore);
    CFileDialog::SetAnswerHook(nullptr);
  }
  // The Default and None buttons are handled by the child dialog placed inside the file dialog, so
  // the click goes there and not to the file dialog itself.
  static void Button(CFileDialog* d, int id) {
    d->GetChildDlg()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  // The folder is made on the first call and kept in a static, so all names asked for in one run
  // share one folder.
  static std::string TempPath(const char* name) {
    static std::string dir;
    if (dir.empty()) {
      // mkdtemp overwrites the six X's in place, so the template must be a writable array and not
      // a string literal.
      char t[] = "/tmp/fm-paneldlg-XXXXXX";
      dir = mkdtemp(t);
    }
    return dir + "/" + name;
  }
  int depth = 128;
};

}  // namespace

TEST_F(PanelUndoDialogs, ANewEditDropsWhatWasUndoneAndTheDepthKeepsExactlyThatMany) {
  CWidget* w = Place(kKindKnob, 10, 10, 30, 30);
  Select({w});
  CPanelUndoHistory& h = pw->GetUndo();
  // With no record to name, the text keeps the space between the verb and the tab, where a
  // record's name would stand.
  EXPECT_EQ(h.GetUndoMenuText(), "&Undo \tCtrl+Z");
  EXPECT_EQ(h.GetRedoMenuText(), "&Redo \tCtrl+A");
  for (COLORREF c : {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0)}) Recolor(c);
  // Three edits less two undos leave position 1, with two records to redo. The next Recolor must
  // drop those two and add its own, giving a count and position of 2.
  ASSERT_TRUE(h.Undo());
  ASSERT_TRUE(h.Undo());
  EXPECT_EQ(w->GetCtl()->m_clrFore, RGB(1, 0, 0));
  EXPECT_EQ(h.GetRedoMenuText(), "&Redo Set Foreground Color\tCtrl+A");
  Recolor(RGB(4, 0, 0));
  EXPECT_EQ(h.GetCount(), 2);
  EXPECT_EQ(h.GetPosition(), 2);
  EXPECT_FALSE(h.CanRedo());

  // The number kept is the smaller of edits and depth, but at least 1: 130 edits at depth 128 keep
  // 128, 5 at depth 3 keep 3, and a depth of 0 still keeps the newest one.
  struct Case {
    int depth, edits, kept;
  } cases[] = {{128, 130, 128}, {128, 128, 128}, {3, 5, 3}, {1, 4, 1}, {0, 2, 1}};
  for (const Case& c : cases) {
    // Emptying the history before the depth changes makes each row count only its own edits.
    h.DeleteAll();
    CPanel::s_nMaxUndoSteps = c.depth;
    for (int i = 0; i < c.edits; ++i) Recolor(RGB(i & 0xFF, 1, 1));
    EXPECT_EQ(h.GetCount(), c.kept) << c.depth;
    // A position equal to the count means that all the records kept are done and none waits for
    // redo.
    EXPECT_EQ(h.GetPosition(), c.kept) << c.depth;
  }
}

TEST_F(PanelUndoDialogs, TheHistoryDialogWalksToTheChosenEntryAndClears) {
  CWidget* w = Place(kKindKnob, 10, 10, 30, 30);
  Select({w});
  const COLORREF start = w->GetCtl()->m_clrFore;
  for (COLORREF c : {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0)}) Recolor(c);
  CPanelUndoHistory& h = pw->GetUndo();
  // Plays the user of one history dialog. The hook runs inside ShowHistoryDialog; an entry of -1
  // picks the last line, and the two pointers, when given, receive the lines and the line selected
  // on opening.
  auto choose = [&](int entry, std::vector<std::string>* lines = nullptr, int* initial = nullptr) {
    CDialog::SetModalHook([&, entry, lines, initial](CDialog* d) {
      CWnd* list = d->GetDlgItem(IDC_UNDO_LIST);
      const int n = (int)list->SendMessage(LB_GETCOUNT, 0, 0);
      if (lines)
        for (int i = 0; i < n; ++i) {
          // LB_GETTEXT is given no buffer size, so the buffer must be longer than the longest
          // record name used in this test.
          char buf[64] = {0};
          list->SendMessage(LB_GETTEXT, i, (LPARAM)buf);
          lines->push_back(buf);
        }
      // Read before the selection is changed below, so this is the dialog's own choice of line.
      if (initial) *initial = (int)list->SendMessage(LB_GETCURSEL, 0, 0);
      list->SendMessage(LB_SETCURSEL, entry < 0 ? n - 1 : entry, 0);
      // LB_SETCURSEL does not notify the parent, so the selection change a real click would cause
      // is sent by hand.
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UNDO_LIST, LBN_SELCHANGE), (LPARAM)list->m_hWnd);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    h.ShowHistoryDialog(hwnd);
    CDialog::SetModalHook(nullptr);
  };
  std::vector<std::string> lines;
  int initial = -1;
  choose(-1, &lines, &initial);
  EXPECT_EQ(lines, std::vector<std::string>({"Set Foreground Color", "Set Foreground Color", "Set Foreground Color",
                                             "<start>"}));
  EXPECT_EQ(initial, 0) << "the newest done record";
  EXPECT_EQ(h.GetPosition(), 0) << "<start> undoes everything";
  EXPECT_EQ(w->GetCtl()->m_clrFore, start);
  lines.clear();
  choose(0, nullptr, &initial);
  EXPECT_EQ(initial, 3) << "<start> while nothing is done";
  EXPECT_EQ(h.GetPosition(), 3) << "the top entry redoes everything";
  EXPECT_EQ(w->GetCtl()->m_clrFore, RGB(3, 0, 0));
  choose(2);
  EXPECT_EQ(h.GetPosition(), 1);

  // Clear asks first; the box's OK empties the history.
  CMessageBoxAnswer quiet(IDOK);
  // One hook serves both dialogs and tells them apart by caption: the confirmation gets OK, the
  // history dialog gets its Clear button.
  CDialog::SetModalHook([](CDialog* d) {
    CString caption;
    d->GetWindowText(caption);
    const int id = caption == "Dialvane" ? IDOK : IDC_UNDO_CLEAR;
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  });
  h.ShowHistoryDialog(hwnd);
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(h.GetCount(), 0);
  EXPECT_EQ(h.GetPosition(), 0);
}

// The colour record covers three widgets, one of which is gone by the time it is undone. Undo has
// to pass over the missing one and still restore the other two.
TEST_F(PanelUndoDialogs, AColourUndoRestoresTheWidgetsLeftWhenOneWasDeleted) {
  CWidget* a = Place(kKindKnob, 10, 10, 30, 30);
  CWidget* b = Place(kKindButton, 50, 10, 30, 30);
  CWidget* c = Place(kKindLed, 90, 10, 30, 30);
  // Different starting colours, set directly without a record, show that each widget gets its own
  // colour back and not a common one.
  a->GetCtl()->m_clrFore = RGB(1, 1, 1);
  c->GetCtl()->m_clrFore = RGB(3, 3, 3);
  Select({a, b, c});
  Recolor(RGB(200, 0, 0));
  Select({b});
  // Called on the panel itself, the deletion leaves no record, so the single Undo below reaches
  // the colour change.
  panel->DeleteSelection();
  ASSERT_TRUE(pw->GetUndo().Undo());
  EXPECT_EQ(a->GetCtl()->m_clrFore, RGB(1, 1, 1));
  EXPECT_EQ(c->GetCtl()->m_clrFore, RGB(3, 3, 3));
}

TEST_F(PanelUndoDialogs, DefaultGivesEachKindItsOwnPictureInOneStepAndNoneUndoes) {
  CWidget* knob = Place(kKindKnob, 10, 10, 40, 40);
  CWidget* slider = Place(kKindSlider, 60, 10, 30, 100);
  CWidget* button = Place(kKindButton, 100, 10, 40, 40);
  CSharedBitmap none;
  // All three start without a picture, and no record is made of it. That is the state the last
  // undo must return to.
  for (CWidget* w : {knob, slider, button}) panel->SetAppearance(w, &none, nullptr, nullptr, nullptr);
  Select({knob, slider, button});
  ChooseBitmap(TRUE, [](CFileDialog* d) { Button(d, IDC_BITMAP_DEFAULT); });
  // Three widgets changed by one click make one record, not three.
  ASSERT_EQ(pw->GetUndo().GetCount(), 1);
  EXPECT_EQ(pw->GetUndo().GetUndoMenuText(), "&Undo Set Foreground Bitmap\tCtrl+Z");
  for (CWidget* w : {knob, slider, button}) {
    CWidgetCtl* ctl = w->GetCtl();
    EXPECT_TRUE(ctl->GetForeBitmap() == ctl->GetDefaultForeBitmap()) << ctl->GetKind();
  }
  // Without this, the loop above would also pass if all kinds shared a single default picture.
  EXPECT_FALSE(knob->GetCtl()->GetForeBitmap() == slider->GetCtl()->GetForeBitmap());

  ChooseBitmap(TRUE, [](CFileDialog* d) { Button(d, IDC_BITMAP_NONE); });
  EXPECT_FALSE(knob->GetCtl()->HasForeBitmap());
  // Two records exist now, Default and then None. The first undo brings the defaults back, the
  // second the state without pictures, and the redo applies Default again.
  ASSERT_TRUE(pw->GetUndo().Undo());
  EXPECT_TRUE(knob->GetCtl()->GetForeBitmap() == knob->GetCtl()->GetDefaultForeBitmap());
  ASSERT_TRUE(pw->GetUndo().Undo());
  EXPECT_FALSE(slider->GetCtl()->HasForeBitmap());
  ASSERT_TRUE(pw->GetUndo().Redo());
  EXPECT_TRUE(slider->GetCtl()->GetForeBitmap() == slider->GetCtl()->GetDefaultForeBitmap())
      << "redo gives each widget its own default again";
}

TEST_F(PanelUndoDialogs, AFileSetsThePictureAndTheFolderIsRememberedOverACancel) {
  CWidget* w = Place(kKindKnob, 10, 10, 40, 40);
  Select({w});
  const std::string good = TempPath("good.bmp"), bad = TempPath("bad.bmp");
  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(qRgb(10, 200, 30));
  ASSERT_TRUE(img.save(QString::fromStdString(good), "BMP"));
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // dialog opens the file.
  std::ofstream(bad) << "not a picture";

  CMessageBoxAnswer answer(IDOK);
  AfxClearMessageBoxLog();
  ChooseBitmap(FALSE, [&](CFileDialog* d) {
    d->SelectFile(bad.c_str());
    d->PressOK();
  });
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Cannot load file.");
  // A picture that fails to load must leave no record behind.
  EXPECT_EQ(pw->GetUndo().GetCount(), 0);

  ChooseBitmap(FALSE, [&](CFileDialog* d) {
    d->SelectFile(good.c_str());
    d->PressOK();
  });
  // FALSE in ChooseBitmap means the background picture, hence the check on the back bitmap.
  EXPECT_TRUE(w->GetCtl()->HasBackBitmap());
  EXPECT_EQ(pw->GetUndo().GetCount(), 1);
  const std::string folder = good.substr(0, good.rfind('/'));
  std::string seen;
  ChooseBitmap(FALSE, [&](CFileDialog* d) {
    seen = d->GetFolderPath();
    d->PressCancel();
  });
  EXPECT_EQ(seen, folder);
  // The opening before this one shows the folder left by the accepted file; only a second opening
  // shows that the cancel in between did not replace it.
  ChooseBitmap(FALSE, [&](CFileDialog* d) {
    seen = d->GetFolderPath();
    d->PressCancel();
  });
  EXPECT_EQ(seen, folder) << "a cancel keeps the folder";
  EXPECT_EQ(pw->GetUndo().GetCount(), 1);
}

TEST_F(PanelUndoDialogs, TheSnapGridTakesOneToAThousandInEitherField) {
  struct Case {
    const char *x, *y;
    bool ok;
  } cases[] = {{"1", "1000", true}, {"1000", "1", true}, {"0", "5", false},
               {"5", "0", false},   {"1001", "5", false}, {"5", "1001", false}};
  CMessageBoxAnswer answer(IDOK);
  for (const Case& c : cases) {
    // Each row starts from 7 and 9, which no row types, so a refused entry that was stored anyway
    // would show.
    pw->SetSnap(TRUE, 7, 9);
    bool refused = false;
    CDialog::SetModalHook([&](CDialog* d) {
      d->GetDlgItem(IDC_SNAP_HORZ)->SetWindowText(c.x);
      d->GetDlgItem(IDC_SNAP_VERT)->SetWindowText(c.y);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      // A dialog still visible after OK has refused the input. Cancel then closes it, and
      // EditSnapGrid returns false.
      refused = d->IsWindowVisible() != FALSE;
      if (refused) d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(panel->EditSnapGrid(pw.get()), c.ok) << c.x << " " << c.y;
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(refused, !c.ok);
    BOOL on = FALSE;
    int x = 0, y = 0;
    pw->GetSnap(&on, &x, &y);
    EXPECT_TRUE(on);
    EXPECT_EQ(x, c.ok ? std::atoi(c.x) : 7);
    EXPECT_EQ(y, c.ok ? std::atoi(c.y) : 9);
  }
}

// ---------------------------------------------------------------------------
// Re-pointing a widget from use mode

namespace {
// Drives the assign dialog through the modal hook. The global count of audio outputs is restored
// after each test, since it decides which port numbers are valid.
class PanelAssign : public PanelWindowTest {
 protected:
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    g_SeqEngine.nAudioOutputs = audio;
    PanelWindowTest::TearDown();
  }
  // Opens the dialog on the widget, types the text into the shown list and
  // presses OK (then Cancel when OK was refused); TRUE after OK.
  BOOL Assign(CWidget* w, const char* text, std::string* label = nullptr, bool* enabled = nullptr) {
    CDialog::SetModalHook([&](CDialog* d) {
      // Which list is used depends on the widget's binding: the port list when it goes directly to
      // a port, otherwise the track list. It is looked up before OK can change that binding.
      const int id = w->IsDirectToPort() ? IDC_ASSIGN_PORT : IDC_ASSIGN_TRACK;
      CWnd* list = d->GetDlgItem(id);
      if (label) {
        CString s;
        d->GetDlgItem(IDC_ASSIGN_LABEL)->GetWindowText(s);
        *label = s.GetString();
      }
      if (enabled) *enabled = list->IsWindowEnabled() != FALSE;
      // A null text leaves the list as the dialog filled it, whereas an empty string is typed in
      // and judged like any other input.
      if (text) list->SetWindowText(text);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      if (d->IsWindowVisible()) d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    const BOOL r = panel->AssignWidget(pw.get(), w);
    CDialog::SetModalHook(nullptr);
    return r;
  }
  // Initialised when the fixture is constructed, before a test can change the global.
  int audio = g_SeqEngine.nAudioOutputs;
};
}  // namespace

TEST_F(PanelAssign, ANumberIsReplacedAndAnAliasTakesTheNewValue) {
  CWidget* w = Place(kKindKnob, 10, 10, 30, 30);
  w->SetTrack("5");
  w->SetPort("2");
  // Setting the track again after the port makes the dialog open on the track list, which the
  // label below confirms.
  w->SetTrack("5");
  std::string label;
  EXPECT_TRUE(Assign(w, "3", &label));
  EXPECT_EQ(label, "Track:");
  EXPECT_STREQ(w->GetTrack(), "3");
  EXPECT_STREQ(w->GetPortText(), "") << "the port binding goes";
  EXPECT_EQ(w->GetTrackNumber(), 3);

  CWidget* a = Place(kKindKnob, 50, 10, 30, 30);
  CWidget* b = Place(kKindKnob, 90, 10, 30, 30);
  a->SetTrack("Where");
  b->SetTrack("Where");
  // For an alias the text stays "Where" and the number behind the name changes, so b follows
  // although only a was edited.
  EXPECT_TRUE(Assign(a, "2"));
  EXPECT_STREQ(a->GetTrack(), "Where");
  EXPECT_EQ(a->GetTrackNumber(), 2);
  EXPECT_EQ(b->GetTrackNumber(), 2) << "every widget of the alias follows";

  CWidget* e = Place(kKindKnob, 130, 10, 30, 30);
  e->SetTrack("Where+1");
  bool enabled = true;
  // An expression gets a disabled list; OK still returns TRUE, but the typed 3 is ignored.
  EXPECT_TRUE(Assign(e, "3", nullptr, &enabled));
  EXPECT_FALSE(enabled);
  EXPECT_STREQ(e->GetTrack(), "Where+1") << "an expression is not changed here";
}

TEST_F(PanelAssign, NumbersOutsideTheTracksOrOutputsAreRefused) {
  CMessageBoxAnswer answer(IDOK);
  CWidget* w = Place(kKindKnob, 10, 10, 30, 30);
  w->SetTrack("5");
  // 0 and 257 lie just outside the range; the others are empty, not a number, and a number
  // followed by more text. Each must show exactly one box and leave track 5 in place.
  for (const char* bad : {"0", "257", "", "x", "3 4"}) {
    AfxClearMessageBoxLog();
    EXPECT_FALSE(Assign(w, bad)) << bad;
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u) << bad;
    EXPECT_EQ(AfxMessageBoxLog()[0].text, "Track number must be in the range 1...256!");
    EXPECT_EQ(AfxMessageBoxLog()[0].caption, "Error");
    EXPECT_STREQ(w->GetTrack(), "5");
  }
  // Spaces around the number and between sign and digits are accepted, and 256 is the highest
  // valid track.
  EXPECT_TRUE(Assign(w, " + 256 "));
  EXPECT_EQ(w->GetTrackNumber(), 256);

  // Audio outputs are the negative ports, so two of them make -2 the lowest valid number and -3
  // the first one refused.
  g_SeqEngine.nAudioOutputs = 2;
  CWidget* p = Place(kKindKnob, 50, 10, 30, 30);
  p->SetPort("-1");
  std::string label;
  EXPECT_TRUE(Assign(p, " -2 ", &label));
  EXPECT_EQ(label, "Port:");
  EXPECT_EQ(p->GetPort(), -2);
  // Port 0 is a MIDI output, so it can only be tested on a machine that has one.
  if (SeqGetMidiOutPortCount() > 0) {
    EXPECT_TRUE(Assign(p, ""));
    EXPECT_EQ(p->GetPort(), 0) << "an empty text is port 0";
  }
  AfxClearMessageBoxLog();
  EXPECT_FALSE(Assign(p, "-3"));
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  // MIDI ports count from 0. With none present this is -1, and the range reads -2...-1, audio
  // only.
  const int lastMidi = SeqGetMidiOutPortCount() - 1;
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Port number must be in the range -2..." + std::to_string(lastMidi) + "!");

  g_SeqEngine.nAudioOutputs = 0;
  // Only with neither audio nor MIDI outputs is the port list disabled; OK then succeeds without
  // storing the 7.
  if (SeqGetMidiOutPortCount() == 0) {
    bool enabled = true;
    p->SetPort("1");
    EXPECT_TRUE(Assign(p, "7", nullptr, &enabled));
    EXPECT_FALSE(enabled);
    EXPECT_STREQ(p->GetPortText(), "1") << "with no outputs nothing changes";
  }
}
