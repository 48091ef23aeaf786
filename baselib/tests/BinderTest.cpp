/*
 * Tests how properties bound to control ids travel between dialogs, property pages and streams.
 * Two fixtures carry most of the work: a dialog with one property per kind of control, and a pair
 * of pages. Values go into the controls when the window is created, come back through validation
 * on OK or on leaving a page, and are restored on Cancel. Modal windows are driven by a static
 * hook that runs inside DoModal, so each test that sets one must clear it again. The last tests
 * cover page persistence and automatic dialog layout.
 */
#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "AfxImageCompare.h"
#include "BinderTestIds.h"
#include "CBaseApp.h"
#include "CGenDialog.h"
#include "CGenPropertyPage.h"
#include "CGenPropertySheet.h"
#include "CPropPlain.h"

namespace {
// Three choices numbered 0 to 2, one per radio button. A minimum of -1 also admits the state in
// which no button is checked.
class CChoice : public CPropEnum {
public:
  CChoice(int v, int min) : CPropEnum(v, min, 2) {}
  CProperty* Clone() const override { return new CChoice(*this); }
};

// The properties are members bound by address, so they live as long as the dialog that uses them,
// and tests can read them after it has closed.
class CBoundDlg : public CGenDialog {
public:
  CPropInt m_value{5, 1, 16};
  CPropBool m_mute{FALSE};
  CChoice m_choice{1, 0};
  CPropInt m_level{100, 0, 127};
  CBoundDlg() : CGenDialog(IDD_BOUND) {
    BindProperty(IDC_VALUE, &m_value);
    BindProperty(IDC_MUTE, &m_mute);
    // The whole radio group is bound through its first button. The value is the index counted from
    // there, so the initial 1 checks IDC_SECOND.
    BindProperty(IDC_FIRST, &m_choice);
    BindProperty(IDC_LEVEL, &m_level);
  }
  BOOL OnInitDialog() override {
    CGenDialog::OnInitDialog();
    // The list is not bound to a property; it is filled here after the base class has set up the
    // bound controls.
    CListBox* list = (CListBox*)GetDlgItem(IDC_LIST);
    list->AddString("Piano");
    list->AddString("Strings");
    return TRUE;
  }
};

CWnd* Item(CWnd* d, int id) { return d->GetDlgItem(id); }
// Sends the command a button sends to its parent when clicked, so no mouse or visible window is
// needed.
void PressOK(CWnd* d) { d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)Item(d, IDOK)->m_hWnd); }
void PressCancel(CWnd* d) { d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)Item(d, IDCANCEL)->m_hWnd); }
}  // namespace

TEST(Binder, SecondBindingOfAnIdIsIgnored) {
  CBoundDlg d;
  CPropInt other(1);
  // The constructor has already bound IDC_VALUE, so the second property is refused.
  EXPECT_FALSE(d.BindProperty(IDC_VALUE, &other));
}

TEST(Binder, ControlsShowTheValues) {
  CBoundDlg d;
  ASSERT_TRUE(d.Create(IDD_BOUND));
  CString t;
  d.GetDlgItemText(IDC_VALUE, t);
  EXPECT_EQ(t, "5");
  EXPECT_EQ(d.IsDlgButtonChecked(IDC_MUTE), 0u);
  EXPECT_EQ(d.IsDlgButtonChecked(IDC_FIRST), 0u);
  EXPECT_EQ(d.IsDlgButtonChecked(IDC_SECOND), 1u);
  EXPECT_EQ(d.IsDlgButtonChecked(IDC_THIRD), 0u);
  // A vertical track bar has its maximum at the top: 100 in 0..127 is position 27.
  EXPECT_EQ(Item(&d, IDC_LEVEL)->SendMessage(TBM_GETPOS), 27);
  EXPECT_EQ(Item(&d, IDC_LEVEL)->SendMessage(TBM_GETRANGEMAX), 127);
  EXPECT_EQ(Item(&d, IDC_LEVEL)->SendMessage(TBM_GETPAGESIZE), 12);
}

TEST(Binder, OutOfRangeShowsTheMessageAndKeepsTheValue) {
  // Answers the message box with OK, so the validation message does not wait for a user.
  CMessageBoxAnswer answer(IDOK);
  CBoundDlg d;
  ASSERT_TRUE(d.Create(IDD_BOUND));
  d.ShowWindow(SW_SHOW);
  // Qt gives a widget the focus only in the active window, and the focus is checked below.
  QApplication::setActiveWindow(d.AfxGetWidget());
  d.SetDlgItemText(IDC_VALUE, "0");
  PressOK(&d);
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Please enter a value from 1 through 16");
  EXPECT_EQ(AfxMessageBoxLog()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_TRUE(d.IsWindowVisible());
  // The rejected 0 did not reach the property. The dialog stays open with the focus on the faulty
  // field, ready for a correction.
  EXPECT_EQ(d.m_value.m_nValue, 5);
  EXPECT_TRUE(Item(&d, IDC_VALUE)->AfxGetWidget()->hasFocus());
  d.SetDlgItemText(IDC_VALUE, "12");
  Item(&d, IDC_MUTE)->SendMessage(BM_SETCHECK, BST_CHECKED);
  PressOK(&d);
  // Still one entry: the second OK raised no new message.
  EXPECT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_FALSE(d.IsWindowVisible());
  EXPECT_EQ(d.m_value.m_nValue, 12);
  EXPECT_TRUE(d.m_mute.m_bValue);
}

TEST(Binder, EditsTakeOnlyTheCharactersOfTheirKind) {
  CBoundDlg d;
  ASSERT_TRUE(d.Create(IDD_BOUND));
  QWidget* edit = Item(&d, IDC_VALUE)->AfxGetWidget();
  // Emptied first, so the field holds only what the key clicks add. Of "-1x2" the minus and the x
  // are refused, which leaves "12".
  d.SetDlgItemText(IDC_VALUE, "");
  QTest::keyClicks(edit, "-1x2");
  CString t;
  d.GetDlgItemText(IDC_VALUE, t);
  EXPECT_EQ(t, "12");   // no minus below a minimum of 1, no letters
}

TEST(Binder, CancelRestoresTheValues) {
  CBoundDlg d;
  ASSERT_TRUE(d.Create(IDD_BOUND));
  d.SetDlgItemText(IDC_VALUE, "12");
  QTest::mouseClick(Item(&d, IDC_THIRD)->AfxGetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(d.IsDlgButtonChecked(IDC_SECOND), 0u);   // the group is exclusive
  // Moves the edits into the properties before Cancel. Cancel therefore has to restore the old
  // values and cannot merely ignore the controls.
  ASSERT_TRUE(d.UpdateData(TRUE));
  EXPECT_EQ(d.m_value.m_nValue, 12);
  EXPECT_EQ(d.m_choice.GetInt(), 2);
  PressCancel(&d);
  EXPECT_EQ(d.m_value.m_nValue, 5);
  EXPECT_EQ(d.m_choice.GetInt(), 1);
}

TEST(Binder, NoRadioCheckedGivesMinusOneWhenTheRangeAllows) {
  for (int min : {-1, 0}) {
    CBoundDlg d;
    // Assigning keeps the member's address, so the binding made in the constructor still holds. It
    // must precede Create, which fills the controls.
    d.m_choice = CChoice(1, min);
    ASSERT_TRUE(d.Create(IDD_BOUND));
    // An id of 0 lies outside the group, so every button in it ends up unchecked.
    d.CheckRadioButton(IDC_FIRST, IDC_THIRD, 0);
    PressOK(&d);
    // No button reads as -1. The range -1 to 2 takes it; the range 0 to 2 does not, and the
    // property keeps its 1.
    EXPECT_EQ(d.m_choice.GetInt(), min == -1 ? -1 : 1) << min;
  }
}

TEST(Binder, SliderWritesBackInverted) {
  CBoundDlg d;
  ASSERT_TRUE(d.Create(IDD_BOUND));
  // Position 7 counts from the top of the vertical bar, where the maximum is: 127 - 7 = 120.
  Item(&d, IDC_LEVEL)->SendMessage(TBM_SETPOS, TRUE, 7);
  PressOK(&d);
  EXPECT_EQ(d.m_level.m_nValue, 120);
}

TEST(Binder, DoubleClickInAListActsAsOK) {
  CBoundDlg d;
  bool sawDialog = false;
  // Plays the user inside DoModal. It has to close the dialog itself, here through the
  // double-click notification.
  CDialog::SetModalHook([&](CDialog* dlg) {
    sawDialog = true;
    CListBox* list = (CListBox*)dlg->GetDlgItem(IDC_LIST);
    list->SetCurSel(1);
    dlg->SetDlgItemText(IDC_VALUE, "9");
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_DBLCLK), (LPARAM)list->m_hWnd);
  });
  INT_PTR r = d.DoModal();
  CDialog::SetModalHook(nullptr);
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(r, IDOK);
  // The double-click also stored the edit's value, as pressing OK would, and did not merely close
  // the dialog.
  EXPECT_EQ(d.m_value.m_nValue, 9);
}

TEST(Binder, DoubleClickOnARadioButtonActsAsOK) {
  CBoundDlg d;
  CDialog::SetModalHook([&](CDialog* dlg) {
    // A user's double-click: a click (which checks the button), then the double-click.
    QWidget* w = dlg->GetDlgItem(IDC_FIRST)->AfxGetWidget();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(5, 5));
  });
  INT_PTR r = d.DoModal();
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(d.m_choice.GetInt(), 0);
}

TEST(Binder, DialogScreenshotMatchesTheReference) {
  {
    // The application object is needed only to create the fonts. They are globals, so they remain
    // for the dialog after this block ends.
    CBaseApp app;   // the spin beside the channel field is sized by the screen fonts
    app.CreateScreenFonts(8, ANSI_CHARSET, FW_SEMIBOLD);
  }
  CBoundDlg d;
  ASSERT_TRUE(d.Create(IDD_BOUND));
  d.ShowWindow(SW_SHOW);
  QImage img = d.AfxGrab();
  // At twice the scale (the CTest entry BaselibAtScale2) against its "@2x" reference.
  const bool doubled = img.devicePixelRatio() > 1.5;
  EXPECT_EQ(AfxCompareWithReference(img, FM_TEST_DATA_DIR + std::string(doubled ? "/bound_dialog@2x.png" : "/bound_dialog.png"),
                                    16, 40),
            "");
}

namespace {
// One property has a control and two are bound to -1, which means no control. Unlike a real id, -1
// may be used repeatedly, and such values are still saved and loaded with the page.
class CPageA : public CGenPropertyPage {
public:
  CPropInt m_a{10, 0, 100};
  CPropBool m_hidden{TRUE};
  CPropInt m_third{3, 0, 9};
  CPageA() : CGenPropertyPage(IDD_PAGE_A) {
    BindProperty(IDC_PAGE_VALUE, &m_a);
    BindProperty(-1, &m_hidden);
    BindProperty(-1, &m_third);
  }
};
class CPageB : public CGenPropertyPage {
public:
  CPropBool m_on{FALSE};
  CPageB() : CGenPropertyPage(IDD_PAGE_B, IDS_PAGE_B_CAPTION) { BindProperty(IDC_PAGE_CHECK, &m_on); }
};
}  // namespace

TEST(Sheet, OnePageShowsItsCaptionAndAButtonColumn) {
  CPageA page;
  // No title is given, so the window is expected to show the caption of its single page.
  CGenPropertySheet sheet(nullptr);
  sheet.AddPage(&page);
  bool checked = false;
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    checked = true;
    CString title;
    s->GetWindowText(title);
    EXPECT_EQ(title, "Timing");
    EXPECT_FALSE(s->GetTabControl()->IsWindowVisible());
    EXPECT_EQ(s->GetDlgItem(ID_APPLY_NOW), nullptr);
    CRect ok, cancel, help, pg;
    s->GetDlgItem(IDOK)->GetWindowRect(&ok);
    s->GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
    s->GetDlgItem(IDHELP)->GetWindowRect(&help);
    page.GetWindowRect(&pg);
    // Shared left edges to the right of the page make the buttons a column. OK starts level with
    // the page, with Cancel and then Help below it.
    EXPECT_EQ(ok.left, cancel.left);
    EXPECT_EQ(ok.left, help.left);
    EXPECT_GT(ok.left, pg.right);
    EXPECT_EQ(ok.top, pg.top);
    EXPECT_LT(ok.bottom, cancel.top);
    EXPECT_LT(cancel.bottom, help.top);
    page.SetDlgItemText(IDC_PAGE_VALUE, "42");
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  CPropertySheet::SetModalHook(nullptr);
  EXPECT_TRUE(checked);
  EXPECT_EQ(page.m_a.m_nValue, 42);
}

TEST(Sheet, PagesValidateWhenLeftAndCancelResets) {
  CMessageBoxAnswer answer(IDOK);
  CPageA a;
  CPageB b;
  CGenPropertySheet sheet("Options");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    EXPECT_TRUE(s->GetTabControl()->IsWindowVisible());
    // 500 is outside the page's range of 0 to 100, so leaving the page is refused and one message
    // is logged.
    a.SetDlgItemText(IDC_PAGE_VALUE, "500");
    EXPECT_FALSE(s->SetActivePage(1));   // refused: the page stays
    EXPECT_EQ(s->GetActiveIndex(), 0);
    a.SetDlgItemText(IDC_PAGE_VALUE, "50");
    EXPECT_TRUE(s->SetActivePage(1));
    // Leaving the page has already stored 50, so the Cancel that follows must bring back a value
    // the property no longer holds.
    EXPECT_EQ(a.m_a.m_nValue, 50);
    b.CheckDlgButton(IDC_PAGE_CHECK, BST_CHECKED);
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(a.m_a.m_nValue, 10);   // reset from the backups
  EXPECT_FALSE(b.m_on.m_bValue);
  EXPECT_EQ(sheet.m_psh.nStartPage, 1u);   // opens on the page it was on
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    EXPECT_EQ(s->GetActiveIndex(), 1);
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  // The same sheet and pages run a second time, which shows that they can be reused after a
  // Cancel.
  EXPECT_EQ(sheet.DoModal(), IDOK);
  CPropertySheet::SetModalHook(nullptr);
}

TEST(Sheet, PagePersistsItsValuesInBindingOrder) {
  CPageA page;
  // The stream is reference counted, so it is created on the heap and given up by Release, not by
  // delete.
  CMemoryStream* out = new CMemoryStream;
  ASSERT_EQ(page.Save(out, TRUE), S_OK);
  ULARGE_INTEGER size;
  page.GetSizeMax(&size);
  // Each value is a 2-byte type followed by its data: 2 + 4 for the first number, 2 + 2 for the
  // boolean and 2 + 4 for the last, 16 bytes in all.
  EXPECT_EQ(size.QuadPart, out->Bytes().size());
  // Three VARIANTs: VT_I4 10, VT_BOOL -1, VT_I4 3.
  const std::vector<BYTE> expect = {3, 0, 10, 0, 0, 0, 11, 0, 0xFF, 0xFF, 3, 0, 3, 0, 0, 0};
  EXPECT_EQ(out->Bytes(), expect);
  out->Release();
  // The second value out of range: the first is set, the load fails.
  std::vector<BYTE> bad = {3, 0, 20, 0, 0, 0, 3, 0, 5, 0, 0, 0, 3, 0, 99, 0, 0, 0};
  CPageA other;
  other.m_hidden.m_bValue = FALSE;
  // A boolean takes any number: make the third refuse instead.
  CMemoryStream* in = new CMemoryStream(bad);
  // Loading applies the values one at a time: 20 is accepted, 5 counts as true, and 99 exceeds the
  // third property's maximum of 9. The first two stay changed although the load as a whole fails.
  EXPECT_EQ(other.Load(in), E_FAIL);
  in->Release();
  EXPECT_EQ(other.m_a.m_nValue, 20);
  EXPECT_TRUE(other.m_hidden.m_bValue);
  EXPECT_EQ(other.m_third.m_nValue, 3);
  IPersistStream* ps = nullptr;
  EXPECT_EQ(other.QueryInterface(IID_IPersistStream, (void**)&ps), S_OK);
  EXPECT_EQ(ps->IsDirty(), S_OK);
  CLSID id;
  EXPECT_EQ(ps->GetClassID(&id), E_FAIL);
  ps->Release();
  void* none = nullptr;
  EXPECT_EQ(other.QueryInterface(IID_IStream, &none), E_NOINTERFACE);
}

TEST(Sheet, PagesSharingOneStreamEachReadTheirOwnValues) {
  // Pages saved one after another into one stream, with a page of no
  // persisted values between them, load back in the same order.
  class CPageNone : public CGenPropertyPage {
  public:
    CPageNone() : CGenPropertyPage(IDD_PAGE_B) {}
  };
  CPageA a;
  a.m_a.m_nValue = 42;
  a.m_third.m_nValue = 7;
  CPageNone none;
  CPageB b;
  b.m_on.m_bValue = TRUE;
  CMemoryStream* s = new CMemoryStream;
  ASSERT_EQ(a.Save(s, TRUE), S_OK);
  ASSERT_EQ(none.Save(s, TRUE), S_OK);
  ASSERT_EQ(b.Save(s, TRUE), S_OK);
  LARGE_INTEGER start;
  start.QuadPart = 0;
  // Saving left the position at the end, so the stream is rewound before the pages read it.
  ASSERT_EQ(s->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
  CPageA a2;
  CPageNone none2;
  CPageB b2;
  EXPECT_EQ(a2.Load(s), S_OK);
  // A page without values must succeed and leave the position where the next page's data begins,
  // or b2 would read the wrong bytes.
  EXPECT_EQ(none2.Load(s), S_OK);
  EXPECT_EQ(b2.Load(s), S_OK);
  EXPECT_EQ(a2.m_a.m_nValue, 42);
  EXPECT_EQ(a2.m_third.m_nValue, 7);
  EXPECT_TRUE(b2.m_on.m_bValue);
  ULARGE_INTEGER at;
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  // Moving by zero from the current position changes nothing and reports where the stream stands.
  s->Seek(zero, STREAM_SEEK_CUR, &at);
  EXPECT_EQ(at.QuadPart, s->Bytes().size());   // everything read, nothing twice
  s->Release();
}

TEST(Dialog, TemplateWithoutCoordinatesIsLaidOut) {
  CDialog d(IDD_AUTO);
  ASSERT_TRUE(d.Create(IDD_AUTO));
  CRect label, name, loop, ok, cancel;
  // The label is reached as the first child in window order, not by an id.
  CWnd* first = d.GetWindow(GW_CHILD);
  ASSERT_TRUE(first);
  first->GetWindowRect(&label);
  d.GetDlgItem(IDC_AUTO_NAME)->GetWindowRect(&name);
  d.GetDlgItem(IDC_AUTO_LOOP)->GetWindowRect(&loop);
  d.GetDlgItem(IDOK)->GetWindowRect(&ok);
  d.GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
  EXPECT_LT(label.right, name.left);   // the label beside its field
  // Compares the centres, since a label and an edit field can differ in height; less than 4 pixels
  // apart counts as one row.
  EXPECT_LT(abs(label.CenterPoint().y - name.CenterPoint().y), 4);
  EXPECT_GE(loop.top, name.bottom);    // the next control on its own row
  EXPECT_EQ(ok.top, cancel.top);       // buttons in a row at the bottom
  EXPECT_LT(ok.right, cancel.left);
  EXPECT_GE(ok.top, loop.bottom);
  CRect client;
  d.GetClientRect(&client);
  // The control rectangles are in screen coordinates, so the client area is converted before the
  // comparison.
  d.ClientToScreen(&client);
  EXPECT_LE(cancel.bottom, client.bottom);
  CString title;
  d.GetWindowText(title);
  EXPECT_EQ(title, "Laid Out");
}
