/*
 * Drives the property edit control, its spin and the marker picker through key clicks, focus
 * changes and window messages. The property supplies range, steps and formatting while the control
 * changes only its own text, so most checks compare text. Field and SpinRig build the windows; the
 * modal hook and the spin's loop hook act as the user inside calls that do not return until the
 * dialog or the press ends. These hooks, the beep sink, the clock, the remote note function and
 * the async key state are global, so whoever replaces them puts them back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <vector>

#include "CBaseApp.h"
#include "CBaseDocument.h"
#include "CMarkerList.h"
#include "AfxImageCompare.h"
#include "CMarkerPickDlg.h"
#include "CPropEditCtrl.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "CSpinCtrl.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Time.h"

namespace {
class CBeeps : public IBeepSink {
public:
  // Installs itself as the beep sink for its lifetime and hands the place back to the sink before
  // it, so these objects have to end in reverse order of creation.
  CBeeps() { m_old = SetBeepSink(this); }
  ~CBeeps() override { SetBeepSink(m_old); }
  void Tone(DWORD freq, DWORD) override {
    // A tone of frequency 0 is not counted as a beep.
    if (freq) ++count;
  }
  int count = 0;
  IBeepSink* m_old;
};

// A top-level window holding one property edit control and a second field.
struct Field {
  // The host is declared first and so is destroyed last, after the two controls that are its
  // children.
  CWnd host;
  CPropEditCtrl edit;
  CEdit other;
  explicit Field(CProperty* p, BOOL reformat = FALSE) : edit(p, reformat) {
    // EXPECT rather than ASSERT, because ASSERT returns from the function with a value-less
    // return, which a constructor does not allow.
    EXPECT_TRUE(host.CreateEx(0, "FieldHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 120, nullptr, nullptr));
    EXPECT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 110, 30), &host, 100));
    EXPECT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 60, 110, 80), &host, 101));
    host.AfxGetWidget()->show();
    QApplication::setActiveWindow(host.AfxGetWidget());
  }
  QWidget* W() { return edit.AfxGetWidget(); }
  CString Text() {
    CString t;
    edit.GetWindowText(t);
    return t;
  }
  // Leaves the whole text selected, so the next character typed replaces it.
  void Show(LPCSTR text) {
    edit.SetWindowText(text);
    edit.SetSel(0, -1);
  }
};

// A song document with markers for the picker.
class CTestDoc : public CBaseDocument {
public:
  // The document owns its song; markers and expected times in the tests are read through this
  // pointer while the document lives.
  CSeq* seq = CSeq::Create();
  ~CTestDoc() override { CSeq::Destroy(seq); }
  int GetCurrentTrack() override { return 0; }
  int SetCurrentTrack(int) override { return 0; }
  CDocument* GetDocument() override { return nullptr; }
  CSeq* GetSeq() override { return seq; }
  CTrkEvtSelection* GetSelection() override { return nullptr; }
  CDocTemplate* GetDocTemplate() override { return nullptr; }
  BOOL GetSelectionRange(LONG* f, LONG* t) override {
    *f = 120;
    *t = 239;
    return TRUE;
  }
  void AddMarker(LONG ticks, const char* name, bool locked = false) {
    CMarkerEntry m;
    m.strName = name;
    seq->GetMarkers()->SetTime(m, ticks);
    // The comma puts both assignments under the if: a locked marker gives up the ticks just set
    // and stands at 30 frames instead.
    if (locked) m.nTimeBase = CMarkerEntry::Frames, m.nTime = 30;
    seq->GetMarkers()->Add(m);
  }
};

// The key waiting to be fetched, -1 for none. FakeRemote resets it on reading, so each note is
// delivered once.
int g_remoteKey = -1;
BOOL FakeRemote(int* key) {
  if (g_remoteKey < 0) return FALSE;
  *key = g_remoteKey;
  g_remoteKey = -1;
  return TRUE;
}
}  // namespace

TEST(PropEditCtrl, StepKeysAndTheCharacterFilter) {
  CPropInt value(5, 0, 127);
  Field f(&value);
  f.Show("5");
  QTest::keyClick(f.W(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(f.Text(), "6");
  QTest::keyClick(f.W(), ']');
  // The bracket steps by ten: 6 becomes 16.
  EXPECT_EQ(f.Text(), "16");
  QTest::keyClick(f.W(), Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(f.Text(), "15");
  // '-' on the main keyboard: a range without negative values refuses it.
  f.edit.SetSel(0, 0);
  // The caret is at the start, where a minus sign could stand, so it is the range 0 to 127 that
  // keeps it out.
  QTest::keyClick(f.W(), Qt::Key_Minus);
  EXPECT_EQ(f.Text(), "15");
  QTest::keyClick(f.W(), 'x');
  EXPECT_EQ(f.Text(), "15");
  EXPECT_EQ(value.m_nValue, 5);   // the control never writes the value
  // A text the value refuses steps from the value's own part of it.
  f.Show("12abc");
  // Here 12 is the part that can be read, and one step up makes 13.
  f.edit.StepBy('+');
  EXPECT_EQ(f.Text(), "13");
  // The spin's codes step too.
  f.edit.SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
  // The page codes step by ten and the line codes by one: 13, 23, then 22.
  EXPECT_EQ(f.Text(), "23");
  f.edit.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(f.Text(), "22");
}

TEST(PropEditCtrl, SignedFieldTypesTheMinus) {
  CPropInt value(5, -10, 10);
  Field f(&value);
  f.Show("5");
  // The selected 5 is replaced by a lone minus, which is no number yet but has to stay so that the
  // 3 can follow.
  QTest::keyClick(f.W(), Qt::Key_Minus);
  EXPECT_EQ(f.Text(), "-");
  QTest::keyClick(f.W(), '3');
  EXPECT_EQ(f.Text(), "-3");
}

TEST(PropEditCtrl, TextFieldTakesEverythingButTheStepKeys) {
  CPropText value("abc");
  Field f(&value);
  f.Show("");
  // The brackets act as step keys even in a text field and are swallowed; the hyphen of the main
  // keyboard is an ordinary character.
  QTest::keyClicks(f.W(), "a[b]c-1");
  EXPECT_EQ(f.Text(), "abc-1");
}

TEST(PropEditCtrl, ReformatsWhenTheFocusLeavesOrBeeps) {
  CBeeps beeps;
  CSeq* song = CSeq::Create();
  // Makes this song the active one for the duration's conversions. The override is cleared before
  // Destroy, so it never points to a freed song.
  SetActiveSeqOverride(song);
  CPropDur value(0);
  Field f(&value, TRUE);
  f.edit.SetFocus();
  f.Show("1:60");
  f.other.SetFocus();
  EXPECT_EQ(f.Text(), "1:060");
  EXPECT_EQ(beeps.count, 0);
  f.edit.SetFocus();
  // A duration that is refused stays as typed, so the user can correct it, and one beep sounds.
  f.Show("70000");
  f.other.SetFocus();
  EXPECT_EQ(f.Text(), "70000");
  EXPECT_EQ(beeps.count, 1);
  SetActiveSeqOverride(nullptr);
  CSeq::Destroy(song);
}

TEST(PropEditCtrl, PitchFromTheRemoteControlInputAtTheNextTick) {
  auto old = CPropEditCtrl::s_pfnGetLastRemoteNote;
  CPropEditCtrl::s_pfnGetLastRemoteNote = &FakeRemote;
  CPropPitch value(60);
  Field f(&value);
  f.Show("C5");
  f.other.SetFocus();
  g_remoteKey = 70;   // played before the field had the focus: forgotten
  // Taking the focus has to fetch and drop the waiting 70; otherwise the tick sent next would
  // write it into the field.
  f.edit.SetFocus();
  f.edit.SendMessage(WM_TIMER, 1);
  EXPECT_EQ(f.Text(), "C5");
  g_remoteKey = 64;
  f.edit.SendMessage(WM_TIMER, 1);
  CString expect;
  // The expected text comes from the property itself, so the test does not depend on how key 64 is
  // spelled.
  CPropPitch(64).ToString(expect, nullptr);
  EXPECT_EQ(f.Text(), expect);
  f.edit.SendMessage(WM_TIMER, 1);   // nothing played: no change
  EXPECT_EQ(f.Text(), expect);
  CPropEditCtrl::s_pfnGetLastRemoteNote = old;
}

TEST(PropEditCtrl, CtrlZUndoesInTheFieldBeforeTheAccelerators) {
  CPropText value("");
  Field f(&value);
  f.edit.SetFocus();
  f.Show("");
  QTest::keyClicks(f.W(), "ab");
  EXPECT_EQ(f.Text(), "ab");
  // The message carries only the letter; whether Ctrl is held is read from the key state, so it is
  // set around the call and released after it.
  AfxSetAsyncKeyState(VK_CONTROL, true);
  MSG msg{f.edit.m_hWnd, WM_KEYDOWN, 'Z', 0, 0, {}};
  EXPECT_TRUE(AfxPreTranslateMessage(&msg));
  AfxSetAsyncKeyState(VK_CONTROL, false);
  // Only a change is asked for, as one undo may take back one character or both.
  EXPECT_NE(f.Text(), "ab");
  MSG other{f.edit.m_hWnd, WM_KEYDOWN, 'Q', 0, 0, {}};
  AfxSetAsyncKeyState(VK_CONTROL, true);
  // FALSE leaves Ctrl+Q to whoever handles the message next, such as the accelerators.
  EXPECT_FALSE(f.edit.PreTranslateMessage(&other));
  AfxSetAsyncKeyState(VK_CONTROL, false);
}

TEST(PropEditCtrl, MarkerPickerPutsThePickedTimeOrNothing) {
  CTestDoc doc;
  doc.AddMarker(480, "Verse");
  CPropTime value(0);
  Field f(&value);
  f.Show("1:01:000");
  // The hook reads this variable by reference, so changing it steers the next pick. Rows 0 to 8
  // are the fixed lines, which makes 9 the first marker; -1 stands for Cancel.
  int row = 9;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* list = (CListBox*)d->GetDlgItem(26729);
    list->SetCurSel(row);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(row >= 0 ? IDOK : IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_TRUE(f.edit.OnMarkerPick(&doc));
  CString expect;
  // Formatted with the document's song, because the same 480 ticks can read differently under
  // another song's meter.
  CPropTime(480).ToString(expect, doc.seq);
  EXPECT_EQ(f.Text(), expect);
  row = -1;
  f.Show("1:01:000");
  EXPECT_FALSE(f.edit.OnMarkerPick(&doc));
  EXPECT_EQ(f.Text(), "1:01:000");
  CDialog::SetModalHook(nullptr);
  // Not a time: no picker.
  CPropInt n(1);
  Field g(&n);
  EXPECT_FALSE(g.edit.OnMarkerPick(&doc));
}

TEST(MarkerPickDlg, FixedLinesMarkersAndThePick) {
  CTestDoc doc;
  std::vector<CString> labels;
  std::vector<LONG> times;
  LONG picked = 0;
  // Runs the dialog once: the hook copies its lines into labels and times, selects the row unless
  // it is negative, and presses the button, which ends DoModal. The copies are replaced on each
  // run and describe the latest one.
  auto run = [&](int row, UINT button) {
    CMarkerPickDlg dlg(&doc);
    CDialog::SetModalHook([&](CDialog* d) {
      auto* list = (CListBox*)d->GetDlgItem(26729);
      labels.clear();
      for (int i = 0; i < list->GetCount(); ++i) {
        CString s;
        list->GetText(i, s);
        labels.push_back(s);
      }
      times.clear();
      for (auto& l : static_cast<CMarkerPickDlg*>(d)->m_lines) times.push_back(l.lTime);
      if (row >= 0) list->SetCurSel(row);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    INT_PTR r = dlg.DoModal();
    CDialog::SetModalHook(nullptr);
    picked = dlg.GetPickedTime();
    return r;
  };
  EXPECT_EQ(run(-1, IDOK), IDOK);
  ASSERT_EQ(labels.size(), 9u);
  EXPECT_EQ(labels[0], "<Now>");
  EXPECT_EQ(labels[2], "<End>");
  EXPECT_EQ(labels[8], "<Loop End>");
  EXPECT_EQ(times[2], 0);        // an empty song ends at 0
  EXPECT_EQ(times[3], 120);      // the selection's From and Thru
  EXPECT_EQ(times[4], 239);
  EXPECT_EQ(picked, -1);         // OK without a line
  doc.AddMarker(960, "Chorus");
  doc.AddMarker(0, "Locked", true);
  // A row is selected here, yet after Cancel the picked time is still -1.
  run(4, IDCANCEL);
  EXPECT_EQ(picked, -1);
  ASSERT_EQ(labels.size(), 11u);
  // The markers are listed by time, not in the order they were added: Locked takes row 9 and
  // Chorus, at tick 960, row 10.
  run(10, IDOK);
  EXPECT_EQ(labels[10], "Chorus");
  EXPECT_EQ(picked, 960);
}

TEST(MarkerPickDlg, ALockedMarkerShowsTheLock) {
  CTestDoc doc;
  doc.AddMarker(0, "Plain");
  doc.AddMarker(0, "Locked", true);
  CMarkerPickDlg dlg(&doc);
  ASSERT_TRUE(dlg.Create(CMarkerPickDlg::IDD));
  ASSERT_EQ(dlg.m_lines.size(), 11u);
  EXPECT_EQ(dlg.m_lines[9].bLocked, 0u);
  EXPECT_EQ(dlg.m_lines[10].bLocked, 1u);
  // Draw both marker lines and look for the lock's yellow in the "Lk" column.
  auto lineImage = [&](int i) {
    QImage img(400, g_nLineHeight, QImage::Format_RGB32);
    CImageDC dc(&img);
    // A hand-made draw request lets OnDrawItem paint one line into the image, whether or not the
    // list is on the screen.
    DRAWITEMSTRUCT dis{ODT_LISTBOX, 26729, (UINT)i, ODA_DRAWENTIRE, 0, dlg.m_list.m_hWnd, dc.m_hDC,
                       RECT{0, 0, 400, g_nLineHeight}, (ULONG_PTR)i};
    dlg.OnDrawItem(26729, &dis);
    return img;
  };
  auto hasYellow = [](const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) == QColor(230, 200, 0)) return true;
    return false;
  };
  EXPECT_FALSE(hasYellow(lineImage(9)));
  EXPECT_TRUE(hasYellow(lineImage(10)));
  // On the screen the list shows the lock's picture for the screen's
  // resolution (its own drawing at twice the size at scale 2).
  dlg.ShowWindow(SW_SHOW);
  // Scrolls past the nine fixed lines so that the locked marker in row 10 is in view when the list
  // is grabbed.
  dlg.m_list.SetTopIndex(9);
  dlg.m_list.Invalidate(TRUE);
  dlg.m_list.UpdateWindow();
  EXPECT_TRUE(AfxImageShows(dlg.m_list.AfxGrab(), AfxLoadPictureForScreen(FM_TEST_DATA_DIR "/../../res/lock")));
  dlg.DestroyWindow();
}

// The spin's press loop on a stepped clock.
namespace {
// A spin beside its edit, with time, cursor and mouse buttons under the test's control. The
// destructor's body runs before the members are destroyed, so the global clock is detached while
// `clock` still exists, and the hook and buttons are reset even if a test stops early.
struct SpinRig {
  CSteppedClock clock;
  CPropInt value{50, 0, 1000};
  CWnd host;
  CPropEditCtrl edit{&value};
  std::vector<std::pair<DWORD, UINT>> steps;   // (ms since the press, code)
  DWORD start = 0;
  SpinRig() {
    SetMonotonicClock(&clock);
    EXPECT_TRUE(host.CreateEx(0, "SpinHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 120, nullptr, nullptr));
    EXPECT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 40), &host, 100));
    host.AfxGetWidget()->show();
    edit.SetWindowText("50");
    edit.PlaceSpin(TRUE);
    // Records the scroll codes the spin sends to its edit instead of stepping the text, each with
    // its time since the press.
    edit.OnMessage(WM_VSCROLL, [this](WPARAM w, LPARAM) {
      steps.push_back({GetTickCount() - start, LOWORD(w)});
      return (LRESULT)0;
    });
  }
  ~SpinRig() {
    CSpinCtrl::s_loopHook = nullptr;
    AfxSetAsyncKeyState(VK_LBUTTON, false);
    AfxSetAsyncKeyState(VK_RBUTTON, false);
    SetMonotonicClock(nullptr);
  }
  CSpinCtrl& Spin() { return edit.m_spin; }
  CPoint PartCentre(int part) {
    CRect parts[3];
    Spin().GetParts(parts);
    return parts[part].CenterPoint();
  }
  void CursorAt(CPoint client) {
    // The point is relative to the spin, while SetCursorPos takes screen coordinates.
    Spin().ClientToScreen(&client);
    SetCursorPos(client.x, client.y);
  }
  // Presses at a point; each turn of the loop runs `turn` with the turn's number.
  void Press(CPoint p, bool right, std::function<bool(int)> turn) {
    // The button message does not return until the spin's loop ends, so the hook is where the test
    // moves the clock and the cursor. The button state is set before the message because the loop
    // watches it; `turn` is called with 0, 1, 2 and so on, and returning false releases the
    // button. The hook refers to locals of this call and is therefore cleared before returning.
    int n = 0;
    CursorAt(p);
    AfxSetAsyncKeyState(right ? VK_RBUTTON : VK_LBUTTON, true);
    start = GetTickCount();
    CSpinCtrl::s_loopHook = [&, right] {
      if (!turn(n++)) AfxSetAsyncKeyState(right ? VK_RBUTTON : VK_LBUTTON, false);
    };
    if (right) Spin().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
    else Spin().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    CSpinCtrl::s_loopHook = nullptr;
  }
};
}  // namespace

TEST(SpinCtrl, PlacedBesideTheNarrowedEdit) {
  SpinRig r;
  ASSERT_TRUE(r.Spin().m_hWnd);
  EXPECT_EQ(r.Spin().GetDlgCtrlID(), 0xFFFF);
  EXPECT_EQ(r.Spin().SendMessage(WM_GETDLGCODE), (LRESULT)DLGC_STATIC);
  CRect e, s;
  r.edit.GetWindowRect(&e);
  r.Spin().GetWindowRect(&s);
  // The edit was created 100 wide and gives up two average characters to the spin, so the pair
  // still fills the original 100.
  EXPECT_EQ(e.Width(), 100 - 2 * g_nAveCharWidth);
  EXPECT_EQ(s.left, e.right);
  EXPECT_EQ(s.Width(), 2 * g_nAveCharWidth);
}

TEST(SpinCtrl, HeldButtonRepeatsAfterHalfASecondThenTwentyTimesASecond) {
  SpinRig r;
  r.Press(r.PartCentre(CSpinCtrl::Up), false, [&](int n) {
    if (GetTickCount() - r.start >= 600) return false;
    r.clock.AdvanceMs(10);
    return true;
  });
  std::vector<DWORD> at;
  for (auto& s : r.steps) {
    EXPECT_EQ(s.second, (UINT)SB_LINEUP);
    at.push_back(s.first);
  }
  // One step comes with the press, the next after 500 ms and the rest every 50 ms. The clock moves
  // 10 ms a turn, so these times are hit exactly.
  EXPECT_EQ(at, (std::vector<DWORD>{0, 500, 550, 600}));
  // The right button takes the large steps, down on the lower button.
  r.steps.clear();
  // The clock stands still for these turns, so only the step made by the press itself matters.
  r.Press(r.PartCentre(CSpinCtrl::Down), true, [&](int n) { return n < 2; });
  ASSERT_FALSE(r.steps.empty());
  EXPECT_EQ(r.steps[0].second, (UINT)SB_PAGEDOWN);
}

TEST(SpinCtrl, LeavingTheButtonEndsThePress) {
  SpinRig r;
  r.Press(r.PartCentre(CSpinCtrl::Up), false, [&](int n) {
    // The cursor leaves in the first turn. The turns could run on for 50 * 400 ms, far beyond the
    // repeat delay, so a single recorded step means that leaving ended the press.
    if (n == 0) r.CursorAt(CPoint(-20, -20));
    r.clock.AdvanceMs(400);
    return n < 50;
  });
  EXPECT_EQ(r.steps.size(), 1u);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST(SpinCtrl, DragStripStepsOncePerMove) {
  SpinRig r;
  CPoint c = r.PartCentre(CSpinCtrl::Strip);
  // Turn 0 leaves the cursor where it was pressed, and turns 1 to 3 move it. At c.y - 20 it is
  // still above the starting point but below its last place, c.y - 31, so the step is downwards.
  r.Press(c, false, [&](int n) {
    if (n == 1) r.CursorAt(CPoint(c.x, c.y - 30));   // one long move up: one step
    if (n == 2) r.CursorAt(CPoint(c.x, c.y - 31));
    if (n == 3) r.CursorAt(CPoint(c.x, c.y - 20));   // down from where the last move ended
    return n < 5;
  });
  ASSERT_EQ(r.steps.size(), 3u);
  EXPECT_EQ(r.steps[0].second, (UINT)SB_LINEUP);
  EXPECT_EQ(r.steps[1].second, (UINT)SB_LINEUP);
  EXPECT_EQ(r.steps[2].second, (UINT)SB_LINEDOWN);
}

TEST(SpinCtrl, DisabledBuddyIgnoresClicksAndADisabledSpinShowsNoSymbols) {
  SpinRig r;
  r.edit.EnableWindow(FALSE);
  r.Press(r.PartCentre(CSpinCtrl::Up), false, [](int) { return false; });
  EXPECT_TRUE(r.steps.empty());
  r.edit.EnableWindow(TRUE);
  // Counts the black units inside a part, leaving out two units at each edge so that a border does
  // not count as a symbol.
  auto blackIn = [&](int part) {
    QImage img = r.Spin().AfxGrab();
    CRect parts[3];
    r.Spin().GetParts(parts);
    int n = 0;
    for (int y = parts[part].top + 2; y < parts[part].bottom - 2; ++y)
      for (int x = parts[part].left + 2; x < parts[part].right - 2; ++x)
        if (AfxUnitColor(img, x, y) == QColor(0, 0, 0)) ++n;
    return n;
  };
  EXPECT_GT(blackIn(CSpinCtrl::Up), 0);
  EXPECT_GT(blackIn(CSpinCtrl::Down), 0);
  r.Spin().EnableWindow(FALSE);
  EXPECT_EQ(blackIn(CSpinCtrl::Up), 0);
  EXPECT_EQ(blackIn(CSpinCtrl::Down), 0);
}

TEST(PropEditCtrl, BoundEditsGetTheSpinWhenTheyStep) {
  CPropInt n(3, 0, 9);
  CPropText t("x");
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, "BindHost", "host", WS_POPUP, 0, 0, 300, 120, nullptr, nullptr));
  CEdit a, b;
  ASSERT_TRUE(a.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &host, 200));
  ASSERT_TRUE(b.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 110, 60), &host, 201));
  // Detaches the CEdit objects while their windows live on, so the binder can attach edit objects
  // of its own to the same two controls.
  a.UnsubclassWindow();
  b.UnsubclassWindow();
  CPropertyBinder binder;
  binder.Bind(200, &n);
  binder.Bind(201, &t);
  binder.CreateItems(&host, nullptr);
  CDlgItem *ia = nullptr, *ib = nullptr;
  ASSERT_TRUE(binder.m_items.Lookup(200, &ia) && binder.m_items.Lookup(201, &ib));
  auto* ea = static_cast<CDlgItemEdit*>(ia)->m_pEdit;
  auto* eb = static_cast<CDlgItemEdit*>(ib)->m_pEdit;
  ASSERT_TRUE(ea && eb);
  EXPECT_TRUE(ea->m_spin.m_hWnd != nullptr);
  // The text property itself says whether it steps, and the spin has to exist exactly when it
  // does.
  EXPECT_EQ(eb->m_spin.m_hWnd != nullptr, t.CanStep() != FALSE);
  // The items let go of their edits and spin while the host's windows still exist.
  binder.DeleteItems();
  host.DestroyWindow();
}
