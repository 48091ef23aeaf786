// The Groove Quantize page offscreen, in its sheet, over a temporary groove
// folder: the file list with the clipboard first, a file's patterns and
// their saved settings in the controls, the sliders, Define saving into the
// chosen file, the groove file box's folder buttons, and the command run
// from the sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AfxImageCompare.h"
#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CCmdGrooveQuantize.h"
#include "CClipboardSeq.h"
#include "CEditGrooveQuantizeDlg.h"
#include "CGrooveDefineDlg.h"
#include "CPresetAuditionPropertySheet.h"
#include "DialogTestSupport.h"
#include "EditCmdRes.h"
#include "EditCommandTestSupport.h"
#include "GrooveLibrary.h"
#include "GrooveRes.h"
#include "UndoTestSupport.h"
#include "testsupport/TestEnv.h"

using namespace undotest;

namespace {

// Gives the strings in list order, so a comparison checks the sorting as well as the contents. The
// cast is unchecked: id must name a combo box. It takes a plain CWnd, so it reads the page's lists
// and those of the define dialog alike.
std::vector<std::string> Entries(CWnd* page, int id) {
  auto* box = static_cast<CComboBox*>(page->GetDlgItem(id));
  std::vector<std::string> out;
  for (int i = 0; i < box->GetCount(); i++) {
    CString s;
    box->GetLBText(i, s);
    out.push_back(s.GetString());
  }
  return out;
}

std::string Text(CWnd* page, int id) {
  CString s;
  page->GetDlgItem(id)->GetWindowText(s);
  return s.GetString();
}

// Picks an entry as a user would. SetCurSel moves the selection without telling the parent, so
// CBN_SELCHANGE is sent by hand; without it the page would not load the file or pattern. A missing
// entry fails here, but the ASSERT leaves this helper alone and the calling test runs on.
void Choose(CWnd* page, int id, const char* entry) {
  auto* box = static_cast<CComboBox*>(page->GetDlgItem(id));
  const int i = box->FindStringExact(-1, entry);
  ASSERT_GE(i, 0) << entry;
  box->SetCurSel(i);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)box->m_hWnd);
}

int SliderPos(CWnd* page, int id) { return static_cast<CSliderCtrl*>(page->GetDlgItem(id))->GetPos(); }

// A groove of points on the half notes, with saved settings.
void SaveHalves(const std::string& path, const char* name, LONG resolution, LONG sensitivity, LONG outside,
                LONG time, LONG dur, LONG vel) {
  // Three steps make two points: each length is the distance from the point before, so the points
  // fall at 0 and 240, and the last step closes the 4/4 measure at 480. Saving a second name to
  // the same path adds a pattern, which several tests rely on.
  GrooveData* g = NewGroove(120, 4, 4, 3, name, nullptr);
  g->steps[1].nLength = g->steps[2].nLength = 240;
  // GROOVE_SETTINGS marks the groove as carrying the six values set below.
  g->dwFlags = GROOVE_MARK | GROOVE_SETTINGS;
  g->nResolution = resolution;
  g->nSensitivity = sensitivity;
  g->nOutside = outside;
  g->nTimeStrength = time;
  g->nDurStrength = dur;
  g->nVelStrength = vel;
  ASSERT_TRUE(SaveGrooveToFile(path, *g, TRUE));
  FreeGroove(g);
}

// The application as the rooms see it, its messages shown as the program's are.
class CTestShell : public CAppShell {
 public:
  CTestShell() : CAppShell("GroovePageTest") {}
  // Both overrides ignore the caller's flags and go through AfxMessageBox, so a test can answer
  // the box with CMessageBoxAnswer and read its text from AfxMessageBoxLog.
  void MessageBoxText(LPCSTR text, UINT) override { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); }
  void MessageBoxId(UINT id, UINT) override { AfxMessageBox(id, MB_OK | MB_ICONEXCLAMATION); }
};

// The command's values, the groove choice and the clipboard song are globals shared by the whole
// test program. The fixture saves the values and the choice, starts from known ones, and puts them
// back afterwards, so the tests can run in any order.
class GroovePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    m_dir = fmtest::MakeTempDir("grooves");
    // The default folder and the current folder are two settings. Both start at the temporary
    // folder; the file box test sets them apart.
    m_shell.m_pathGrooves.SetFolder(m_dir.c_str(), FALSE);
    m_shell.m_pathGrooves.SetCurrent(m_dir.c_str());
    m_keepFile = g_strGrooveFileName;
    m_keepPattern = g_strGroovePatternName;
    // With no file chosen the page opens on the first entry of its list.
    g_strGrooveFileName.Empty();
    g_strGroovePatternName.Empty();
    CGrooveQuantizeProps& p = CCmdGrooveQuantize::Props();
    // Goes through the properties by index, so a property added to the set is saved and restored
    // without a change here.
    for (int i = 0; i < CGrooveQuantizeProps::Count; i++) {
      COleVariant v;
      p.At(i)->GetValue(v);
      m_values.push_back(v);
    }
    // Resolution 120 at sensitivity 100 gives a half window of 60 ticks, and full strengths put an
    // event exactly on its point.
    p.m_resolution.m_nValue = 120;
    p.m_sensitivity.m_nValue = 100;
    p.m_timeStrength.m_nValue = p.m_durStrength.m_nValue = p.m_velStrength.m_nValue = 100;
    p.m_outside.m_nValue = p.m_fileIndex.m_nValue = p.m_patternIndex.m_nValue = 0;
    m_clip = CStream::Create(CTrack::Create(m_doc.m_pSeq, 0), 0, TRUE);
    // Notes of duration 0 at 30 and 250: 30 and 10 ticks from the half note points at 0 and 240,
    // so both lie inside the window of 60.
    for (LONG t : {30, 250}) AddEvent(m_clip, Note(t, 60, 100, 0));
    m_doc.GetSelection()->SelectTrack(0, TRUE);
    m_doc.GetSelection()->SetTimeRange(0, 1000);
  }
  void TearDown() override {
    // The hooks hold lambdas that refer to a test's locals. A test that stops early can leave one
    // set, so they are cleared before anything else.
    CPropertySheet::SetModalHook(nullptr);
    CDialog::SetModalHook(nullptr);
    for (int i = 0; i < CGrooveQuantizeProps::Count; i++) CCmdGrooveQuantize::Props().At(i)->SetValue(m_values[(size_t)i]);
    g_strGrooveFileName = m_keepFile;
    g_strGroovePatternName = m_keepPattern;
    // Drops the command's current groove, so the next test does not start with this one's.
    CCmdGrooveQuantize::SetCurrentGroove(nullptr);
    g_ClipboardSeq.Clear();
  }
  // Two notes, at 0 and 240. The second ends at 240 + 239 = 479, so the clip spans one 480 tick
  // measure and its groove has the same two points as SaveHalves makes.
  void ClipboardNote() {
    ASSERT_TRUE(g_ClipboardSeq.Create(m_doc.m_pSeq));
    CStream* c = CStream::Create(CTrack::Create(g_ClipboardSeq.m_pSeq, 0), 0, TRUE);
    AddEvent(c, Note(0, 60, 100, 10));
    AddEvent(c, Note(240, 60, 100, 239));
  }
  // Runs the command's sheet; body sees the sheet and its page.
  BOOL Run(const std::function<void(CPropertySheet*, CEditGrooveQuantizeDlg*)>& body) {
    // The hook receives the sheet while Execute has it open. The body drives the controls and has
    // to finish by pressing OK or Cancel on the sheet.
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      body(s, static_cast<CEditGrooveQuantizeDlg*>(s->GetPage(0)));
    });
    // On the heap because the undo history takes over a command that ran and can be undone. After
    // a cancel or a failed run the command is deleted here, and the caller gets FALSE.
    CCmdGrooveQuantize* cmd = new CCmdGrooveQuantize;
    const BOOL ok = cmd->Execute(m_doc.GetSelection());
    CPropertySheet::SetModalHook(nullptr);
    if (ok && cmd->CanUndo())
      m_doc.m_history.Add(cmd);
    else
      delete cmd;
    return ok;
  }
  CTestShell m_shell;
  CTestDoc m_doc;
  // Created on a track of m_doc's song; the fixture keeps the pointer just to read the notes back
  // and never deletes it.
  CStream* m_clip = nullptr;
  std::string m_dir;
  CString m_keepFile, m_keepPattern;
  std::vector<COleVariant> m_values;
};

}  // namespace

// Lists the folder with an empty clipboard and with notes in it. The second file lies in a
// subfolder and ends in .GRV, so the search must go down the tree, ignore the case of the
// extension and show the path relative to the groove folder.
TEST_F(GroovePageTest, TheClipboardComesFirstWhileItHoldsANote) {
  SaveHalves(m_dir + "/b.grv", "B1", 60, 100, 0, 100, 100, 100);
  std::filesystem::create_directories(m_dir + "/sub");
  SaveHalves(m_dir + "/sub/a.GRV", "A1", 60, 100, 0, 100, 100, 100);
  struct Case {
    bool clipboard;
    std::vector<std::string> files;
  } cases[] = {{false, {"b.grv", "sub/a.GRV"}}, {true, {"< Clipboard >", "b.grv", "sub/a.GRV"}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.clipboard);
    g_ClipboardSeq.Clear();
    if (k.clipboard) ClipboardNote();
    std::vector<std::string> files, patterns;
    // The lists are copied out while the page exists and compared after the sheet has closed.
    // Cancel makes Run return FALSE.
    EXPECT_FALSE(Run([&](CPropertySheet* s, CEditGrooveQuantizeDlg* page) {
      files = Entries(page, IDC_GQ_FILE);
      patterns = Entries(page, IDC_GQ_PATTERN);
      EXPECT_TRUE(s->GetDlgItem(IDOK)->IsWindowEnabled());
      EXPECT_FALSE(page->GetDlgItem(IDC_GQ_STRETCH_AUDIO)->IsWindowVisible());
      dlgtest::Press(s, IDCANCEL);
    }));
    EXPECT_EQ(files, k.files);
    // The pattern list belongs to the first file entry: B1 for b.grv, and nothing for the
    // clipboard, which has no named patterns.
    EXPECT_EQ(patterns, k.clipboard ? std::vector<std::string>{} : std::vector<std::string>{"B1"});
  }
}

TEST_F(GroovePageTest, ANewFileRefillsThePatternsAndTheirSettingsFillTheControls) {
  SaveHalves(m_dir + "/a.grv", "A1", 60, 70, 2, 80, 50, 20);
  SaveHalves(m_dir + "/a.grv", "A2", 30, 100, 0, 100, 100, 100);
  SaveHalves(m_dir + "/b.grv", "B1", 120, 90, 1, 10, 20, 30);
  ClipboardNote();
  Run([&](CPropertySheet* s, CEditGrooveQuantizeDlg* page) {
    // b.grv goes first so that its values 90, 10, 20 and 30 are in the controls before a.grv is
    // picked. The checks below then show that A1's values replaced them.
    Choose(page, IDC_GQ_FILE, "b.grv");
    EXPECT_EQ(Entries(page, IDC_GQ_PATTERN), (std::vector<std::string>{"B1"}));
    Choose(page, IDC_GQ_FILE, "a.grv");
    EXPECT_EQ(Entries(page, IDC_GQ_PATTERN), (std::vector<std::string>{"A1", "A2"}));
    // At 120 ticks a quarter, 60 is an eighth and A2's 30 is a sixteenth. The saved outside value
    // 2 shows as Move to Nearest.
    EXPECT_EQ(Text(page, IDC_GQ_RESOLUTION), "Eighth");
    EXPECT_EQ(Text(page, IDC_GQ_SENSITIVITY), "70");
    EXPECT_EQ(Text(page, IDC_GQ_OUTSIDE), "Move to Nearest");
    EXPECT_EQ(Text(page, IDC_GQ_TIME), "80");
    EXPECT_EQ(Text(page, IDC_GQ_DUR), "50");
    EXPECT_EQ(Text(page, IDC_GQ_VEL), "20");
    // Position = 100 - value: the top is full strength.
    EXPECT_EQ(SliderPos(page, IDC_GQ_TIME_SLIDER), 20);
    EXPECT_EQ(SliderPos(page, IDC_GQ_DUR_SLIDER), 50);
    EXPECT_EQ(SliderPos(page, IDC_GQ_VEL_SLIDER), 80);
    // A change of pattern within the same file loads settings too: A2's time strength of 100 puts
    // the slider at 0.
    Choose(page, IDC_GQ_PATTERN, "A2");
    EXPECT_EQ(Text(page, IDC_GQ_RESOLUTION), "Sixteenth");
    EXPECT_EQ(SliderPos(page, IDC_GQ_TIME_SLIDER), 0);
    dlgtest::Press(s, IDCANCEL);
  });
}

TEST_F(GroovePageTest, TheSlidersStepTheStrengths) {
  CCmdGrooveQuantize::Props().m_timeStrength.m_nValue = 50;
  ClipboardNote();
  Run([&](CPropertySheet* s, CEditGrooveQuantizeDlg* page) {
    CWnd* slider = page->GetDlgItem(IDC_GQ_TIME_SLIDER);
    // The steps build on each other from 50: a line is 1, a page is 10, and up means stronger.
    // Thumb position 30 gives 100 - 30 = 70. Line up at 100 and page down at 0 stay at the limit.
    struct Step {
      UINT code, pos;
      const char* value;
    } steps[] = {{TB_LINEUP, 0, "51"},  {TB_PAGEDOWN, 0, "41"},   {TB_LINEDOWN, 0, "40"}, {TB_THUMBTRACK, 30, "70"},
                 {TB_ENDTRACK, 0, "70"}, {TB_TOP, 0, "100"},      {TB_LINEUP, 0, "100"}, {TB_BOTTOM, 0, "0"},
                 {TB_PAGEDOWN, 0, "0"},  {TB_THUMBPOSITION, 95, "5"}};
    for (const Step& st : steps) {
      // The low word is the scroll code, the high word the thumb position. Codes other than the
      // thumb ones send 0 there, so a page that read the position for them would jump to 100.
      page->SendMessage(WM_VSCROLL, MAKEWPARAM(st.code, st.pos), (LPARAM)slider->m_hWnd);
      EXPECT_EQ(Text(page, IDC_GQ_TIME), st.value) << st.code;
    }
    EXPECT_EQ(SliderPos(page, IDC_GQ_TIME_SLIDER), 95);
    // The strength is in the command's values while the sheet is still open, before OK.
    EXPECT_EQ(CCmdGrooveQuantize::Props().m_timeStrength.m_nValue, 5);
    // Typed into a number box: a strength moves its slider; a text that is
    // none yet is left for the next key, with no message.
    CMessageBoxAnswer answer(IDOK);
    AfxClearMessageBoxLog();
    // Typed key by key: 35 is the last text that is a strength. 350 is over 100 and x is no
    // number, so the value stays at 35 and the slider at 100 - 35 = 65.
    for (const char* typed : {"", "3", "35", "350", "x"}) {
      page->SetDlgItemText(IDC_GQ_DUR, typed);
      page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GQ_DUR, EN_CHANGE), (LPARAM)page->GetDlgItem(IDC_GQ_DUR)->m_hWnd);
    }
    EXPECT_EQ(SliderPos(page, IDC_GQ_DUR_SLIDER), 65);
    EXPECT_EQ(CCmdGrooveQuantize::Props().m_durStrength.m_nValue, 35);
    // Half typed text must not raise a box, or the user would be stopped in the middle of a
    // number.
    EXPECT_TRUE(AfxMessageBoxLog().empty());
    dlgtest::Press(s, IDCANCEL);
  });
}

TEST_F(GroovePageTest, OkRunsTheChosenPatternAndTheClipboardGroove) {
  SaveHalves(m_dir + "/a.grv", "A1", 120, 100, 0, 100, 100, 100);
  ClipboardNote();
  // The pattern: 30 to 0, 250 to 240.
  EXPECT_TRUE(Run([&](CPropertySheet* s, CEditGrooveQuantizeDlg* page) {
    // A1 was saved with the values SetUp sets, so loading its settings leaves the window and the
    // strengths as they were.
    Choose(page, IDC_GQ_FILE, "a.grv");
    dlgtest::Press(s, IDOK);
  }));
  EXPECT_EQ(EventTimes(m_clip), (std::vector<LONG>{0, 240}));
  EXPECT_STREQ(g_strGrooveFileName.GetString(), "a.grv");
  EXPECT_STREQ(g_strGroovePatternName.GetString(), "A1");
  // Puts the notes back to 30 and 250. Without this the second run would find them on 0 and 240
  // already, and its check would pass even if nothing moved.
  ASSERT_TRUE(m_doc.m_history.Undo());
  // The clipboard: its notes at 0 and 240 of a measure.
  EXPECT_TRUE(Run([&](CPropertySheet* s, CEditGrooveQuantizeDlg* page) {
    Choose(page, IDC_GQ_FILE, "< Clipboard >");
    dlgtest::Press(s, IDOK);
  }));
  EXPECT_EQ(EventTimes(m_clip), (std::vector<LONG>{0, 240}));
  // The clipboard is stored as an empty file name, not as the text of its list entry.
  EXPECT_TRUE(g_strGrooveFileName.IsEmpty());
}

// The file is deleted after its pattern was listed, so the choice looks valid on the page but
// cannot be loaded once OK runs the command. The run must fail with a message and leave the song's
// bytes as they were.
TEST_F(GroovePageTest, WithoutAGrooveTheCommandSaysSo) {
  ClipboardNote();
  SaveHalves(m_dir + "/a.grv", "A1", 120, 100, 0, 100, 100, 100);
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  const std::string before = Bytes(m_doc.m_pSeq);
  EXPECT_FALSE(Run([&](CPropertySheet* s, CEditGrooveQuantizeDlg* page) {
    Choose(page, IDC_GQ_FILE, "a.grv");
    ::unlink((m_dir + "/a.grv").c_str());
    dlgtest::Press(s, IDOK);
  }));
  // ASSERT rather than EXPECT, because back() on an empty log is undefined.
  ASSERT_FALSE(AfxMessageBoxLog().empty());
  EXPECT_EQ(AfxMessageBoxLog().back().text, "No groove selected");
  EXPECT_EQ(Bytes(m_doc.m_pSeq), before);
}

TEST_F(GroovePageTest, DefineSavesIntoTheChosenFileAndCancelBecomesClose) {
  SaveHalves(m_dir + "/a.grv", "A1", 120, 100, 0, 100, 100, 100);
  ClipboardNote();
  std::string cancelText;
  std::vector<std::string> files, patterns;
  Run([&](CPropertySheet* s, CEditGrooveQuantizeDlg* page) {
    Choose(page, IDC_GQ_FILE, "< Clipboard >");
    // The define dialog opens inside the sheet's own hook. It has a separate hook on CDialog, so
    // the two do not get in each other's way.
    CDialog::SetModalHook([&](CDialog* d) {
      auto* def = dynamic_cast<CGrooveDefineDlg*>(d);
      ASSERT_NE(def, nullptr);
      EXPECT_EQ(Text(d, IDC_GD_SOURCE), "< Clipboard >");
      // The clipboard groove in numbers: two points, and 480 ticks / 120 = 4 beats. The closing
      // step is not counted as a point.
      EXPECT_EQ(Text(d, IDC_GD_SIZE), "2");
      EXPECT_EQ(Text(d, IDC_GD_LENGTH), "4");
      EXPECT_EQ(Text(d, IDC_GD_RESOLUTION), "120");
      EXPECT_EQ(Entries(d, IDC_GD_FILE), (std::vector<std::string>{"a.grv"}));
      // Setting the text is followed by an edit notification sent by hand, so the dialog reacts as
      // it does to typing.
      d->GetDlgItem(IDC_GD_FILE)->SetWindowText("a.grv");
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GD_FILE, CBN_EDITCHANGE), 0);
      d->GetDlgItem(IDC_GD_PATTERN)->SetWindowText("Mine");
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GD_PATTERN, CBN_EDITCHANGE), 0);
      dlgtest::Press(d, IDOK);
    });
    // Returns once the define dialog has closed, so the checks that follow see the page after its
    // lists were refilled.
    dlgtest::Press(page, IDC_GQ_DEFINE);
    CDialog::SetModalHook(nullptr);
    // The pattern is in the file by now and pressing this button does not take it out again, so
    // the button reads Close.
    cancelText = Text(s, IDCANCEL);
    files = Entries(page, IDC_GQ_FILE);
    patterns = Entries(page, IDC_GQ_PATTERN);
    dlgtest::Press(s, IDCANCEL);
  });
  EXPECT_EQ(cancelText, "Close");
  EXPECT_EQ(GroovePatternNames(m_dir + "/a.grv"), (std::vector<std::string>{"A1", "Mine"}));
  // These are a.grv's patterns, not the clipboard's empty list: the page has moved to the file
  // that was saved into.
  EXPECT_EQ(patterns, (std::vector<std::string>{"A1", "Mine"}));
  EXPECT_EQ(files, (std::vector<std::string>{"< Clipboard >", "a.grv"}));
  GrooveData* g = LookUpGroove(m_dir + "/a.grv", "Mine", 0);
  ASSERT_NE(g, nullptr);
  // Three steps for two points, the third closing the measure. The caller owns the looked up
  // groove and frees it.
  EXPECT_EQ(g->GetCount(), 3);
  EXPECT_TRUE(g->dwFlags & GROOVE_SETTINGS);
  FreeGroove(g);
}

// Deletes A1, then saves under the name A2, which exists. Both questions are answered with OK, so
// the file ends with A2 alone.
TEST_F(GroovePageTest, TheDefineDialogDeletesAndAsksBeforeReplacing) {
  SaveHalves(m_dir + "/a.grv", "A1", 120, 100, 0, 100, 100, 100);
  SaveHalves(m_dir + "/a.grv", "A2", 120, 100, 0, 100, 100, 100);
  g_strGrooveFileName = "a.grv";
  g_strGroovePatternName = "A1";
  GrooveData* g = NewGroove(120, 4, 4, 2, "x", nullptr);
  g->steps[1].nLength = 480;
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  CGrooveDefineDlg dlg(g, "a.grv");
  // Both start as the opposite of what is expected, so the checks fail if the hook never runs.
  BOOL deleteEnabled = FALSE, formatEnabled = TRUE;
  CDialog::SetModalHook([&](CDialog* d) {
    deleteEnabled = d->GetDlgItem(IDC_GD_DELETE)->IsWindowEnabled();
    formatEnabled = d->GetDlgItem(IDC_GD_OWN_FORMAT)->IsWindowEnabled();
    dlgtest::Press(d, IDC_GD_DELETE);
    d->GetDlgItem(IDC_GD_PATTERN)->SetWindowText("A2");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GD_PATTERN, CBN_EDITCHANGE), 0);
    dlgtest::Press(d, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  CDialog::SetModalHook(nullptr);
  EXPECT_TRUE(deleteEnabled);
  EXPECT_FALSE(formatEnabled) << "an existing file keeps its format";
  EXPECT_TRUE(dlg.m_bLibraryChanged);
  EXPECT_EQ(GroovePatternNames(m_dir + "/a.grv"), (std::vector<std::string>{"A2"}));
  std::vector<std::string> boxes;
  for (const auto& r : AfxMessageBoxLog()) boxes.push_back(r.text);
  // The log keeps the order of the boxes, so this also shows that the deletion came before the
  // saving.
  EXPECT_EQ(boxes, (std::vector<std::string>{"Delete groove?", "Replace existing groove?"}));
  EXPECT_STREQ(g_strGroovePatternName.GetString(), "A2");
  // The dialog does not take over the groove it was given.
  FreeGroove(g);
}

// Starts with the default folder and the current folder apart and presses one button per round.
// Set Default makes the current folder the default and keeps o.grv listed; Go to Default returns
// to the default folder and clears the file choice, since o.grv is not there.
TEST_F(GroovePageTest, TheGrooveFileBoxButtonsSetAndReturnToTheDefaultFolder) {
  const std::string other = fmtest::MakeTempDir("other");
  SaveHalves(other + "/o.grv", "O1", 120, 100, 0, 100, 100, 100);
  SaveHalves(m_dir + "/a.grv", "A1", 120, 100, 0, 100, 100, 100);
  for (const char* button : {"&Set Default", "Go to &Default"}) {
    SCOPED_TRACE(button);
    m_shell.m_pathGrooves.SetFolder(m_dir.c_str(), FALSE);
    m_shell.m_pathGrooves.SetCurrent(other.c_str());
    g_strGrooveFileName = "o.grv";
    g_strGroovePatternName = "O1";
    std::vector<std::string> files;
    std::string title;
    bool helpShown = false;
    Run([&](CPropertySheet* s, CEditGrooveQuantizeDlg* page) {
      // The file box runs its own modal loop inside Press. The zero timer is queued first and
      // fires within that loop, where the box is the active modal widget.
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle().toStdString();
        for (QPushButton* b : box->findChildren<QPushButton*>()) {
          if (b->text() == "Help") helpShown = true;
        }
        for (QPushButton* b : box->findChildren<QPushButton*>())
          if (b->text() == button) {
            b->click();
            break;
          }
        // A box still open after the click has to be closed here, or Press would not return.
        if (box->isVisible()) QMetaObject::invokeMethod(box, "reject");
      });
      dlgtest::Press(page, IDC_GQ_BROWSE);
      files = Entries(page, IDC_GQ_FILE);
      dlgtest::Press(s, IDCANCEL);
    });
    EXPECT_EQ(title, "Open Groove File");
    EXPECT_TRUE(helpShown);
    // Made into a std::string because comparing two char pointers would compare addresses, not
    // text.
    if (std::string(button) == "&Set Default") {
      EXPECT_STREQ(m_shell.m_pathGrooves.GetFolder().GetString(), other.c_str());
      EXPECT_EQ(files, (std::vector<std::string>{"o.grv"}));
    } else {
      EXPECT_STREQ(m_shell.m_pathGrooves.GetCurrent().GetString(), m_dir.c_str());
      EXPECT_TRUE(g_strGrooveFileName.IsEmpty());
      EXPECT_EQ(files, (std::vector<std::string>{"a.grv"}));
    }
  }
}

TEST_F(GroovePageTest, ThePageLooksAsDrawn) {
  SaveHalves(m_dir + "/a.grv", "A1", 60, 70, 2, 80, 50, 20);
  ClipboardNote();
  // The fields as the program's screen fonts size them, whichever test ran before.
  const int aveChar = g_nAveCharWidth, line = g_nLineHeight;
  // The dialog is laid out from these two globals. Fixed values give the same picture on every
  // machine, and they are put back after the run for later tests.
  g_nAveCharWidth = 7;
  g_nLineHeight = 16;
  QImage img;
  Run([&](CPropertySheet* s, CEditGrooveQuantizeDlg* page) {
    Choose(page, IDC_GQ_FILE, "a.grv");
    // Paints the sheet and its children at once; a grab before that could catch controls not drawn
    // yet.
    s->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    img = page->AfxGrab();
    dlgtest::Press(s, IDCANCEL);
  });
  g_nAveCharWidth = aveChar;
  g_nLineHeight = line;
  // An empty string means the picture matches the reference; otherwise the text goes into the
  // failure message.
  EXPECT_EQ(AfxCompareWithReference(img, std::string(FM_TEST_DATA_DIR) + "/groove-quantize-page.png", 8, 40), "");
}

TEST_F(GroovePageTest, TheDefineDialogLooksAsDrawn) {
  // A folder of a fixed name: the dialog shows it.
  const std::string fixed = "/tmp/fretmora-groove-picture";
  std::filesystem::create_directories(fixed);
  m_shell.m_pathGrooves.SetCurrent(fixed.c_str());
  SaveHalves(fixed + "/a.grv", "A1", 120, 100, 0, 100, 100, 100);
  g_strGrooveFileName = "a.grv";
  g_strGroovePatternName = "A1";
  // Five steps, the first of length 0 and four of 120: points on the quarters, closed at 480.
  GrooveData* g = NewGroove(120, 4, 4, 5, nullptr, nullptr);
  for (int i = 1; i < 5; i++) g->steps[(size_t)i].nLength = 120;
  const int aveChar = g_nAveCharWidth, line = g_nLineHeight;
  g_nAveCharWidth = 7;
  g_nLineHeight = 16;
  QImage img;
  CDialog::SetModalHook([&](CDialog* d) {
    d->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    img = d->AfxGrab();
    // Cancel, so taking the picture does not save the groove into the folder.
    dlgtest::Press(d, IDCANCEL);
  });
  CGrooveDefineDlg dlg(g, "< Clipboard >");
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  CDialog::SetModalHook(nullptr);
  g_nAveCharWidth = aveChar;
  g_nLineHeight = line;
  FreeGroove(g);
  EXPECT_EQ(AfxCompareWithReference(img, std::string(FM_TEST_DATA_DIR) + "/groove-define.png", 8, 40), "");
}
