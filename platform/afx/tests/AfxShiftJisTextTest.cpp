// Texts in a font of character set 128 are Shift-JIS bytes: an edit shows
// them as Japanese, counts its positions in bytes and gives the bytes back;
// a font of another character set shows the same bytes in 1252 (also after
// the program deleted the edit's last font); text drawn and measured in
// such a font is read the same way.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>

#include "Afx.h"
#include "AfxGdiImpl.h"

namespace {

LOGFONT FontOf(BYTE charSet) {
  LOGFONT lf = AfxDefaultLogFont();
  lf.lfCharSet = charSet;
  return lf;
}

QString Shown(CEdit& edit) {
  if (auto* pe = qobject_cast<QPlainTextEdit*>(edit.AfxGetWidget())) return pe->toPlainText();
  if (auto* le = qobject_cast<QLineEdit*>(edit.AfxGetWidget())) return le->text();
  return QString();
}

std::string Bytes(CEdit& edit) {
  CString s;
  edit.GetWindowText(s);
  return s.GetString();
}

class AfxShiftJisText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateEx(0, "TestWnd", "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    const LOGFONT sjis = FontOf(SHIFTJIS_CHARSET), ansi = FontOf(ANSI_CHARSET);
    ASSERT_TRUE(m_sjis.CreateFontIndirect(&sjis));
    ASSERT_TRUE(m_ansi.CreateFontIndirect(&ansi));
  }
  CWnd m_parent;
  CFont m_sjis, m_ansi;
};

// 日本, a line break, then "ab": bytes 0-1, 2-3, 4-5 (CR LF), 6, 7.
const char kText[] = "\x93\xfa\x96\x7b\r\nab";

TEST_F(AfxShiftJisText, AMultiLineEditCountsBytesAndGivesThemBack) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 100), &m_parent, 10));
  edit.SetFont(&m_sjis);
  edit.SetWindowText(kText);
  EXPECT_EQ(Shown(edit), QString::fromUtf8("日本\nab"));
  EXPECT_EQ(Bytes(edit), kText);
  EXPECT_EQ(edit.GetWindowTextLength(), 8);
  struct Sel {
    int start, end;
    const char* selected;  // as shown
  };
  const Sel sels[] = {{2, 4, "本"}, {6, 8, "ab"}, {0, 8, "日本\u2029ab"}, {3, 4, ""}};
  for (const Sel& c : sels) {
    edit.SetSel(c.start, c.end);
    const QString selected = qobject_cast<QPlainTextEdit*>(edit.AfxGetWidget())->textCursor().selectedText();
    EXPECT_EQ(selected, QString::fromUtf8(c.selected)) << c.start;
    int s = 0, e = 0;
    edit.GetSel(s, e);
    // A position inside a character goes to its end.
    const int end = *c.selected ? c.end : 4;
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(*c.selected ? c.start : end, end)) << c.start;
  }
  EXPECT_EQ(edit.LineIndex(1), 6);
  EXPECT_EQ(edit.LineFromChar(6), 1);
  EXPECT_EQ(edit.LineFromChar(3), 0);
  EXPECT_EQ(edit.LineLength(0), 4);
  char line[16] = {};
  *(WORD*)line = sizeof line;
  EXPECT_EQ(edit.SendMessage(EM_GETLINE, 0, (LPARAM)line), 4);
  EXPECT_EQ(std::string(line, 4), "\x93\xfa\x96\x7b");

  edit.SetSel(0, 2);
  edit.ReplaceSel("\x82\xa0");  // あ
  EXPECT_EQ(Bytes(edit), "\x82\xa0\x96\x7b\r\nab");
  EXPECT_EQ(Shown(edit), QString::fromUtf8("あ本\nab"));
}

TEST_F(AfxShiftJisText, AnotherFontShowsTheSameBytesInItsOwnCodePage) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 100), &m_parent, 10));
  edit.SetFont(&m_ansi);
  edit.SetWindowText(kText);
  EXPECT_EQ(Shown(edit), QString::fromUtf8("“ú–{\nab")) << "1252 reads the same bytes";
  edit.SetSel(6, 8);
  edit.SetFont(&m_sjis);
  EXPECT_EQ(Shown(edit), QString::fromUtf8("日本\nab"));
  EXPECT_EQ(Bytes(edit), kText);
  int s = 0, e = 0;
  edit.GetSel(s, e);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(6, 8)) << "the selection stays on its bytes";
  EXPECT_FALSE(edit.SendMessage(EM_GETMODIFY)) << "a font is no edit";
  edit.SetFont(&m_ansi);
  EXPECT_EQ(Bytes(edit), kText);
  // A program may delete the font an edit still names before it gives the
  // edit the next one.
  {
    const LOGFONT lf = FontOf(SHIFTJIS_CHARSET);
    CFont gone;
    ASSERT_TRUE(gone.CreateFontIndirect(&lf));
    edit.SetFont(&gone);
    EXPECT_EQ(Shown(edit), QString::fromUtf8("日本\nab"));
    gone.DeleteObject();
  }
  edit.SetFont(&m_ansi);
  EXPECT_EQ(Shown(edit), QString::fromUtf8("“ú–{\nab"));
  EXPECT_EQ(Bytes(edit), kText);
}

TEST_F(AfxShiftJisText, ASingleLineEditCountsBytes) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &m_parent, 11));
  edit.SetFont(&m_sjis);
  edit.SetWindowText("a\x93\xfa" "b");
  EXPECT_EQ(Shown(edit), QString::fromUtf8("a日b"));
  edit.SetSel(1, 3);
  EXPECT_EQ(qobject_cast<QLineEdit*>(edit.AfxGetWidget())->selectedText(), QString::fromUtf8("日"));
  int s = 0, e = 0;
  edit.GetSel(s, e);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(1, 3));
  edit.SetSel(3, -1);
  edit.ReplaceSel("\x96\x7b");
  EXPECT_EQ(Bytes(edit), "a\x93\xfa\x96\x7b");
}

TEST_F(AfxShiftJisText, TextDrawnInAShiftJisFontIsReadAsShiftJis) {
  CClientDC dc(&m_parent);
  CFont* old = dc.SelectObject(&m_sjis);
  const QFontMetrics fm(AfxQFont(FontOf(SHIFTJIS_CHARSET)));
  EXPECT_EQ(dc.GetTextExtent("\x93\xfa\x96\x7b", 4).cx, fm.horizontalAdvance(QString::fromUtf8("日本")));
  dc.SelectObject(&m_ansi);
  EXPECT_EQ(dc.GetTextExtent("\x93\xfa\x96\x7b", 4).cx, fm.horizontalAdvance(QString::fromUtf8("“ú–{")));
  dc.SelectObject(old);
}

}  // namespace
