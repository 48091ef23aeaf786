// The KSL editor offscreen: a new program with NIL selected, automatic
// indentation, the ")" flash on a timer, Run's enabling, a recording
// written at the caret, help's word, and Run on the open song.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <fstream>
#include <iterator>
#include <string>

#include "AfxMsgBox.h"
#include "AfxShell.h"
#include "CKslDoc.h"
#include "CKslView.h"
#include "CKslViewFrame.h"
#include "CMultiDocTemplate.h"
#include "CPropPlain.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "Ksl.h"
#include "KslRes.h"
#include "MacroRecord.h"
#include "ScreenColors.h"
#include "SeqEngine.h"
#include "AfxGdiImpl.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Settings.h"
#include "win32/Win32Ui.h"

namespace {

// Counts sounded tones in place of the speaker. A call with frequency 0 is not counted, so n holds
// the number of audible beeps since the fixture was built.
class CBeeps : public IBeepSink {
 public:
  void Tone(DWORD freq, DWORD) override {
    if (freq) n++;
  }
  int n = 0;
};

// Each test gets a new KSL document and its first view, built through the real document template,
// and drives the view by window messages or direct calls. The beep sink, the recording target, the
// play flag and the song frame are global, so TearDown puts them back before the next test.
class KslViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetBeepSink hands back the previous sink, which TearDown reinstalls.
    m_old = SetBeepSink(&m_beeps);
    m_doc = dynamic_cast<CKslDoc*>(GetKslDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    // Checked before at(0), which would throw on an empty list.
    ASSERT_FALSE(m_doc->GetViews().empty());
    m_view = dynamic_cast<CKslView*>(m_doc->GetViews().at(0));
    ASSERT_NE(nullptr, m_view);
  }
  void TearDown() override {
    // The recording target may still be this test's view, so it is cleared before the templates,
    // and the views with them, are destroyed.
    MacroRecordSetTarget(nullptr);
    g_SeqEngine.bPlaying = FALSE;
    // Answers No to message boxes raised while the templates are destroyed, since several tests
    // leave their document modified.
    CMessageBoxAnswer no(IDNO);
    DestroyKslDocTemplate();
    DestroyDocTemplate();
    SetSongFrameAndView(nullptr, nullptr);
    // m_beeps is a member of the fixture, so the old sink has to be back before the fixture goes
    // away.
    SetBeepSink(m_old);
  }
  std::string Text() { return m_view->GetText().GetString(); }
  std::pair<int, int> Sel() {
    int s = 0, e = 0;
    m_view->GetSel(s, e);
    return {s, e};
  }
  void SetText(const char* text) {
    m_view->SetWindowText(text);
    m_view->SetSel(-0, -1);
    // Leaves the caret after the last character, where the next typed key is expected to land.
    int n = (int)std::string(text).size();
    m_view->SetSel(n, n);
  }

  CKslDoc* m_doc = nullptr;
  CKslView* m_view = nullptr;
  CBeeps m_beeps;
  IBeepSink* m_old = nullptr;
};

}  // namespace

TEST_F(KslViewTest, ANewProgramShowsTheTemplateWithNilSelected) {
  EXPECT_EQ(CKslDoc::NewProgramText, Text());
  // The template starts with ";", two line ends, "(do", a line end and a tab: 1 + 4 + 3 + 2 + 1 =
  // 11 characters, so NIL covers 11 up to 14.
  EXPECT_EQ(std::make_pair(11, 14), Sel());
  EXPECT_EQ("NIL", Text().substr(11, 3));
  EXPECT_FALSE(m_doc->IsModified());
  // Typing replaces it, and the document takes the text.
  m_view->ReplaceSel("(beep)");
  EXPECT_EQ(";\r\n\r\n(do\r\n\t(beep)\r\n)\r\n\r\n", m_doc->m_strText);
  EXPECT_TRUE(m_doc->IsModified());
  CString title;
  m_view->GetParentFrame()->GetWindowText(title);
  EXPECT_NE(std::string::npos, std::string(title.GetString()).find("* - KSL view")) << title.GetString();
}

TEST_F(KslViewTest, EnterCopiesTheLeadingTabsAndTabInsertsOne) {
  SetText("(do\r\n\t\t(beep)");
  // The caret's line starts with two tabs, so Enter adds a line end and two tabs; the Tab key then
  // makes it three.
  m_view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ("(do\r\n\t\t(beep)\r\n\t\t", Text());
  m_view->SendMessage(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ("(do\r\n\t\t(beep)\r\n\t\t\t", Text());
}

TEST_F(KslViewTest, AClosingParenthesisFlashesItsMatchOnATimer) {
  // Shortens the flash so that the 300 ms waits below outlast it.
  m_view->m_nKissTime = 60;
  SetText("(a (b c");
  m_view->SendMessage(WM_CHAR, ')', 0);
  EXPECT_EQ("(a (b c)", Text());
  // The typed ")" is at index 7 and its partner at 3, so 3 to 4 is selected until the timer puts
  // the caret back at 8.
  EXPECT_EQ(std::make_pair(3, 4), Sel());  // the "(" of (b c), while the view goes on
  QTest::qWait(300);
  EXPECT_EQ(std::make_pair(8, 8), Sel());
  // This one closes the outer list, so the match is the "(" at index 0.
  m_view->SendMessage(WM_CHAR, ')', 0);
  EXPECT_EQ(std::make_pair(0, 1), Sel());
  QTest::qWait(300);
  // No match: a beep.
  SetText("");
  m_view->SendMessage(WM_CHAR, ')', 0);
  // A count of one also shows that the two matched parentheses above made no sound.
  EXPECT_EQ(1, m_beeps.n);
  EXPECT_EQ(-1, CKslView::MatchingOpen("x)", 1));
}

TEST_F(KslViewTest, HelpTakesTheWordAtTheCaret) {
  // A caret on the "(" just before a word still yields that word.
  EXPECT_EQ("TrackName", CKslView::WordAt("(TrackName \"x\" 1)", 0));
  EXPECT_EQ("TrackName", CKslView::WordAt("(TrackName \"x\" 1)", 5));
  EXPECT_EQ("", CKslView::WordAt("\r\n\r\n", 2));
  SetText("(do (TrackName");
  // Index 7 is the "a" of TrackName, which starts at 5.
  m_view->SetSel(7, 7);
  m_view->OnHelp();
  EXPECT_EQ("TrackName", m_view->m_strHelpWord);
}

// F1 opens the language's help at the word (its element of that id) or, on
// no word, at the editor's topic; every built-in has its place in the file.
TEST_F(KslViewTest, HelpOpensTheLanguagesHelpAtTheWord) {
  const std::string file = FmGetDataDir() + "/KslHelp.html";
  std::ifstream in(file);
  ASSERT_TRUE(in.good()) << file;
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Ids in the help file are HTML-escaped, so a name such as "<=" has to be sought as "&lt;=".
  auto escaped = [](const std::string& name) {
    std::string out;
    for (char c : name) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
  };
  for (int i = 0; i < KslGetBuiltinCount(); i++) {
    const std::string name = KslGetBuiltin(i)->pszName;
    EXPECT_NE(std::string::npos, html.find("id=\"" + escaped(name) + "\"")) << name;
  }
  EXPECT_NE(std::string::npos, html.find("id=\"ctx98424\""));
  auto opened = [] {
    const std::string r = AfxLastDesktopRequest();
    const size_t hash = r.find('#');
    return hash == std::string::npos ? std::string() : r.substr(hash);
  };
  SetText("(do (TrackName");
  m_view->SetSel(7, 7);
  m_view->OnHelp();
  // Position 0 means the request begins with the file scheme; a missing one would give npos.
  EXPECT_EQ(0u, AfxLastDesktopRequest().find("file:///"));
  EXPECT_EQ("#TrackName", opened());
  SetText("\r\n");
  m_view->SetSel(0, 0);
  m_view->OnHelp();
  EXPECT_EQ("#ctx98424", opened());
}

TEST_F(KslViewTest, RunNeedsASongAndIsDisabledWhilePlayingOrRecording) {
  {
    // The inner scope ends this automatic OK before the song is opened.
    CMessageBoxAnswer ok(IDOK);
    AfxClearMessageBoxLog();
    m_view->OnRun();
    ASSERT_EQ(1u, AfxMessageBoxLog().size());
    EXPECT_EQ(0u, AfxMessageBoxLog()[0].text.find("You must open at least one Tarvelin project."));
  }
  SetSongFrameAndView(nullptr, nullptr);
  auto* song = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(nullptr, song);
  // Set on the document without going through the edit control: Run takes its program from
  // m_strText, and the new Now shows that it ran on the open song.
  m_doc->m_strText = "(= Now 480)";
  EXPECT_TRUE(m_view->CanRun());
  m_view->OnRun();
  EXPECT_EQ(480, song->GetSeq()->GetNow());
  g_SeqEngine.bPlaying = TRUE;
  EXPECT_FALSE(m_view->CanRun());
  g_SeqEngine.bPlaying = FALSE;

  // Recording: the markers and each line at the caret; Run is off meanwhile.
  SetText("");
  m_view->OnRecord();
  EXPECT_EQ(m_view, MacroRecordGetTarget());
  EXPECT_FALSE(m_view->CanRun());
  CPropInt res(120), strength(100), starts(1), durs(1);
  // The null pointer ends the argument list. The values come out in the order passed, each
  // followed by a blank, which is why the recorded line has one before its ")".
  MacroRecordCommand(song->GetSeq(), "EditQuantize40", &res, &strength, &starts, &durs, nullptr);
  m_view->OnStopRecord();
  EXPECT_EQ("\r\n\t;-- Start of recording --\r\n\t(EditQuantize40 120 100 1 1 )\r\n\t;-- End of recording --\r\n",
            Text());
  EXPECT_EQ(nullptr, MacroRecordGetTarget());
  EXPECT_TRUE(m_view->CanRun());
}

// The editor shows screen colour 1 on screen colour 0, and follows a change.
TEST_F(KslViewTest, TheEditorTakesTheScreenColours) {
  SetText("");
  SetScreenColor(0, RGB(0, 0, 128));
  SetScreenColor(1, RGB(255, 255, 0));
  m_view->Invalidate();
  QWidget* q = m_view->AfxGetWidget();
  EXPECT_EQ(QColor(0, 0, 128), q->palette().color(QPalette::Base));
  EXPECT_EQ(QColor(255, 255, 0), q->palette().color(QPalette::Text));
  // By pixel: the empty text area is the background colour.
  QImage shot = m_view->AfxGrab();
  ASSERT_FALSE(shot.isNull());
  // With no text in the box, the centre pixel can't fall on a character.
  EXPECT_EQ(QColor(0, 0, 128), shot.pixelColor(shot.width() / 2, shot.height() / 2));
  // The colours are global, so they go back to the defaults here, and the box must then follow the
  // system window colour.
  ResetScreenColors();
  m_view->Invalidate();
  EXPECT_EQ(AfxQColor(GetSysColor(COLOR_WINDOW)), q->palette().color(QPalette::Base));
}
