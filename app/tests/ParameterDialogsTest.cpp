// The dialogs in which commands ask for their values: the single-value
// dialog laid out for its kind of value, with its string-id form and its
// help id; Select by Time's first focus; the Remove Silence page's levels
// in dB; Insert Series of Controllers taking a controller by its name.
#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

#include "CBaseApp.h"
#include "CCmdInsertControllers.h"
#include "CInstrument.h"
#include "CRealNameList.h"
#include "CPropPlain.h"
#include "CRemoveSilenceDlg.h"
#include "CSelectByTimeDlg.h"
#include "CSeriesOfControllersDlg.h"
#include "CSinglePropDlg.h"
#include "CTrack.h"
#include "DialogTestSupport.h"
#include "RetimeTestSupport.h"
#include "SinglePropRes.h"
#include "TransportRes.h"
#include "UndoTestSupport.h"

namespace {

// Opens each parameter dialog through its own DoModal or command and checks it from inside a modal
// hook, because the controls exist only while the dialog is up. The hook copies positions, texts
// or the focus into locals of the test and then presses a button, which lets the modal call
// return. The expectations mostly run afterwards on those locals. The hook is global state that
// refers to the locals, so each test clears it before they go out of scope. The silence page is
// checked on constructed objects, with no dialog run.
CRect PlaceOf(CWnd* d, int id) {
  CRect r;
  d->GetDlgItem(id)->GetWindowRect(&r);
  // Window rectangles come in screen coordinates; converting them lets them be compared with the
  // client rectangle and with each other wherever the dialog opens.
  d->ScreenToClient(&r);
  return r;
}

int AverageCharWidth(CWnd* d) {
  // The cached width wins when it is set; otherwise the normal font is measured here, never giving
  // less than 1.
  if (g_nAveCharWidth > 0) return g_nAveCharWidth;
  CClientDC dc(d);
  CFont* old = dc.SelectObject(&g_fontNormal);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  return std::max(1, (int)tm.tmAveCharWidth);
}

TEST(SinglePropDlg, IsAsWideAsItsKindOfValueAsks) {
  AfxEnsureApplication();
  CPropText text;
  CPropInt number(5, 0, 10);
  struct Case {
    const char* what;
    CProperty* value;
    // Expected field width in average characters: at 8 pixels each, 62 gives 496 and 14 gives 112.
    int chars;
  } cases[] = {{"a text", &text, 62}, {"a number", &number, 14}};
  for (const Case& c : cases) {
    int ave = 0;
    CRect label, field, ok, cancel, help, client;
    CDialog::SetModalHook([&](CDialog* d) {
      ave = AverageCharWidth(d);
      label = PlaceOf(d, IDC_SINGLE_LABEL);
      field = PlaceOf(d, IDC_SINGLE_VALUE);
      ok = PlaceOf(d, IDOK);
      cancel = PlaceOf(d, IDCANCEL);
      help = PlaceOf(d, IDC_SINGLE_PROP_HELP);
      d->GetClientRect(&client);
      dlgtest::Press(d, IDCANCEL);
    });
    CSinglePropDlg dlg(c.value, "Caption", "&Name of the thing:");
    dlg.DoModal();
    CDialog::SetModalHook(nullptr);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(label.right, field.left) << "the field starts where the prompt ends";
    EXPECT_EQ(c.chars * ave, field.Width());
    for (const CRect& b : {ok, cancel, help}) EXPECT_EQ(field.right + 3 * ave, b.left);
    EXPECT_LT(ok.top, cancel.top) << "the buttons keep their rows";
    EXPECT_LT(cancel.top, help.top);
    EXPECT_EQ(ok.right + label.left, client.Width()) << "a right margin like the left one";
  }
}

TEST(SinglePropDlg, TakesStringIdsAndAHelpIdOfItsCaller) {
  AfxEnsureApplication();
  CPropInt number(1, 0, 10);
  std::string caption, label;
  CDialog::SetModalHook([&](CDialog* d) {
    CString s;
    d->GetWindowText(s);
    caption = s.GetString();
    d->GetDlgItemText(IDC_SINGLE_LABEL, s);
    label = s.GetString();
    d->SetDlgItemText(IDC_SINGLE_VALUE, "7");
    dlgtest::Press(d, IDOK);
  });
  // One string id serves as both caption and prompt, so both must load the same text.
  CSinglePropDlg dlg(&number, IDS_OUT_OF_MEMORY, IDS_OUT_OF_MEMORY, 4242);
  EXPECT_EQ(IDOK, dlg.DoModal());
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ("Out of memory.", caption);
  EXPECT_EQ("Out of memory.", label);
  EXPECT_EQ(7, number.m_nValue);
  EXPECT_EQ(4242u, dlg.m_nIDHelp);
  CSinglePropDlg plain(&number, "c", "l");
  EXPECT_EQ((UINT)IDD_SINGLE_PROP, plain.m_nIDHelp) << "without one, the dialog's own";
}

TEST(SelectByTimeDlg, TheCallerChoosesTheFieldWithTheFocus) {
  AfxEnsureApplication();
  for (BOOL from : {TRUE, FALSE}) {
    int focused = 0;
    CDialog::SetModalHook([&](CDialog* d) {
      // Focus is reported only once the window is active and the pending messages have run, so
      // both come before GetFocus.
      d->AfxGetWidget()->activateWindow();
      AfxPumpMessages();
      CWnd* f = CWnd::GetFocus();
      // Focus anywhere else gives 0, which matches neither expected id and fails the test.
      focused = f == d->GetDlgItem(IDC_SELECT_FROM) ? IDC_SELECT_FROM : f == d->GetDlgItem(IDC_SELECT_THRU) ? IDC_SELECT_THRU : 0;
      dlgtest::Press(d, IDCANCEL);
    });
    CSelectByTimeDlg dlg(0, 480, nullptr, from);
    dlg.DoModal();
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(from ? IDC_SELECT_FROM : IDC_SELECT_THRU, focused);
  }
}

TEST(RemoveSilenceDlg, LevelsInPercentShowInDb) {
  struct Case {
    // The expected values fit 20 times the natural logarithm of percent/100, cut toward zero: 50
    // gives -13.86, hence -13, and 99 gives -0.2, hence 0. With a base-10 logarithm 50 would give
    // -6.
    int percent, db;
  } cases[] = {{50, -13}, {10, -46}, {100, 0}, {1, -92}, {99, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.db, CRemoveSilenceDlg::LevelToDb(c.percent)) << c.percent;
  RemoveSilenceParams p;
  p.nOpenLevel = 50;
  p.nCloseLevel = 10;
  p.nAttackMs = 5;
  p.nGranularityMs = 20;
  p.bSplitEvents = TRUE;
  CRemoveSilenceDlg page(p);
  EXPECT_EQ(-13, page.m_openLevel.m_nValue);
  EXPECT_EQ(-46, page.m_closeLevel.m_nValue);
  EXPECT_EQ(-96, page.m_openLevel.m_nMin);
  EXPECT_EQ(0, page.m_closeLevel.m_nMax);
  EXPECT_EQ(5, page.m_attack.m_nValue);
  EXPECT_EQ(20, page.m_granularity.m_nValue);
  EXPECT_TRUE(page.m_bSplitEvents.m_bValue);
  // Zero has no finite logarithm, so it has to stay 0 instead of passing through the conversion.
  RemoveSilenceParams none;
  CRemoveSilenceDlg zero(none);
  EXPECT_EQ(0, zero.m_openLevel.m_nValue) << "a level of 0 is not converted";
}

// Insert Series of Controllers over an instrument whose controllers have
// names: a typed name gives its number, a number past the list beeps.
TEST(SeriesOfControllersDlg, ATypedNameGivesItsNumber) {
  AfxEnsureApplication();
  undotest::CTestDoc doc;
  undotest::AddClip(doc.m_pSeq, 0, {0});
  retimetest::SelectRange(doc, {0}, 0, 100);
  CTrack* t = doc.m_pSeq->GetTrack(0);
  CInstrument inst("Names");
  CRealNameList names(128, "Controllers", nullptr);
  names.SetName(7, "Volume");
  names.SetName(74, "Brightness");
  inst.SetControllerNames(&names);
  t->SetPort(0);
  t->SetChannel(0);
  SeqSetInstrumentFor(0, 0, &inst);
  // A copy, not a reference: the block outlives the command, and the cases below overwrite it.
  const CCmdInsertControllers::Values saved = CCmdInsertControllers::Block();
  struct Case {
    const char* text;
    bool closes;
    // The 7 in the refused cases is the starting number, so a refusal must leave the block
    // unchanged.
    int number;
  } cases[] = {{"Brightness", true, 74}, {"10", true, 10}, {"100", false, 7}, {"Loudness", false, 7}};
  for (const Case& c : cases) {
    // Set again for each case, since an accepted one leaves its number behind: after "Brightness"
    // the next dialog would open on 74, not on "Volume".
    CCmdInsertControllers::Block().kind.m_int.m_nValue = CCmdInsertControllers::Controller;
    CCmdInsertControllers::Block().number.m_nValue = 7;
    dlgtest::BeepCount beeps;
    bool open = false;
    std::string shown;
    CDialog::SetModalHook([&](CDialog* d) {
      auto* dlg = static_cast<CSeriesOfControllersDlg*>(d);
      CString s;
      dlg->m_numbers.GetWindowText(s);
      shown = s.GetString();
      dlg->m_numbers.SetWindowText(c.text);
      dlgtest::Press(d, IDOK);
      open = d->IsWindowVisible() != FALSE;
      // A refused OK leaves the dialog open, so it is ended here; otherwise DoCommand would not
      // return.
      if (open) d->EndDialog(IDCANCEL);
    });
    doc.DoCommand(new CCmdInsertControllers);
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ("Volume", shown) << "the current number's name";
    EXPECT_EQ(!c.closes, open) << c.text;
    EXPECT_EQ(c.closes ? 0 : 1, beeps.tones) << c.text;
    EXPECT_EQ(c.number, CCmdInsertControllers::Block().number.m_nValue) << c.text;
  }
  CCmdInsertControllers::Block() = saved;
  // The instrument is a local, so it is taken off port 0, channel 0 before it is destroyed.
  SeqSetInstrumentFor(0, 0, nullptr);
}

}  // namespace
