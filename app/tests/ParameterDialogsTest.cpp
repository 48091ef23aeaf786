// The dialogs in which commands ask for their values: the single-value
// dialog laid out for its kind of value, with its string-id form and its
// help id; Select by Time's first focus; the Remove Silence page's levels
// in dB.
#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

#include "CBaseApp.h"
#include "CPropPlain.h"
#include "CRemoveSilenceDlg.h"
#include "CSelectByTimeDlg.h"
#include "CSinglePropDlg.h"
#include "DialogTestSupport.h"
#include "SinglePropRes.h"
#include "TransportRes.h"

namespace {

CRect PlaceOf(CWnd* d, int id) {
  CRect r;
  d->GetDlgItem(id)->GetWindowRect(&r);
  d->ScreenToClient(&r);
  return r;
}

int AverageCharWidth(CWnd* d) {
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
      d->AfxGetWidget()->activateWindow();
      AfxPumpMessages();
      CWnd* f = CWnd::GetFocus();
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
  RemoveSilenceParams none;
  CRemoveSilenceDlg zero(none);
  EXPECT_EQ(0, zero.m_openLevel.m_nValue) << "a level of 0 is not converted";
}

}  // namespace
