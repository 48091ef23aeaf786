/*
 * Edits a KSL program and runs it on an open song. The edit control holds the text while the user
 * types, and OnEditChange copies it to the document, whose copy OnRun passes to KslRun. The view
 * adds matching of parentheses, automatic indents, help on the word at the caret and recording of
 * macros into the text. Running and recording both look for a song through FindSong, which may
 * activate another window on the way.
 */
#include "CKslView.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <vector>

#include "AfxMsgBox.h"
#include "AfxShell.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CKslDoc.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CWinApp.h"
#include "Ksl.h"
#include "KslRes.h"
#include "MacroRecord.h"
#include "ResString.h"
#include "ScreenColors.h"
#include "SeqEngine.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Settings.h"

IMPLEMENT_DYNCREATE(CKslView, CEditView)

namespace {
// The help topic of the KSL view when no word is at the caret.
const DWORD kKslViewHelpContext = 0x10000 + 32888;

// The language's help: in the help folder when the user put one there,
// otherwise the one installed with the program's data.
std::string KslHelpFile() {
  const char* kName = "/KslHelp.html";
  if (CAppShell* app = CAppShell::Get()) {
    std::string mine = std::string(app->m_pathHelp.GetFolder().GetString()) + kName;
    struct stat st {};
    if (stat(mine.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return mine;
  }
  return FmGetDataDir() + kName;
}

BOOL IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || std::isspace((unsigned char)c); }

CTarvelinDoc* SongOfFrame(CWnd* frame) {
  auto* child = dynamic_cast<CFrameWnd*>(frame);
  CView* view = child ? dynamic_cast<CView*>(child->GetActiveView()) : nullptr;
  return view ? dynamic_cast<CTarvelinDoc*>(view->GetDocument()) : nullptr;
}
}  // namespace

CKslView::CKslView() {
  if (CBaseApp* app = CBaseApp::Get()) {
    m_nTabSize = (int)app->GetIniInt("TabSize", 2, "KSL View");
    m_nKissTime = (int)app->GetIniInt("KissTime", 350, "KSL View");
  }
  OnUpdateCommandUI(ID_KSL_RUN, [this](CCmdUI* ui) { ui->Enable(CanRun()); });
  OnCommandId(ID_KSL_RUN, [this] { OnRun(); });
  OnUpdateCommandUI(ID_KSL_RECORD, [this](CCmdUI* ui) { ui->Enable(MacroRecordGetTarget() != this); });
  OnCommandId(ID_KSL_RECORD, [this] { OnRecord(); });
  OnUpdateCommandUI(ID_KSL_STOP_RECORD, [this](CCmdUI* ui) { ui->Enable(MacroRecordGetTarget() == this); });
  OnCommandId(ID_KSL_STOP_RECORD, [this] { OnStopRecord(); });
  OnCommandId(ID_HELP, [this] { OnHelp(); });
}

CKslView::~CKslView() {
  // The recorder would otherwise keep a pointer to a view that is gone.
  if (MacroRecordGetTarget() == this) MacroRecordSetTarget(nullptr);
}

CKslDoc* CKslView::GetKslDoc() const { return dynamic_cast<CKslDoc*>(GetDocument()); }

BOOL CKslView::CanRun() const { return !SeqIsPlaying() && MacroRecordGetTarget() != this; }

void CKslView::OnInitialUpdate() {
  // "Terminal", 9 points, normal weight, fixed pitch.
  CClientDC dc(this);
  // A negative height asks for character height without the internal leading; at 96 dots per inch
  // 9 points give -12.
  int height = -MulDiv(9, dc.GetDeviceCaps(LOGPIXELSY), 72);
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Terminal");
  if (m_font.CreateFontIndirect(&lf)) SetFont(&m_font);
  // Tab stops count in quarters of an average character's width, so a tab size of 2 becomes 8.
  SetTabStops(m_nTabSize * 4);
  CKslDoc* doc = GetKslDoc();
  if (doc) {
    m_bShowing = TRUE;  // showing the text is no change of it
    SetWindowText(doc->m_strText.c_str());
    m_bShowing = FALSE;
    // In the new program 11 characters come before NIL: 3 in the first line, 2 in the blank one, 5
    // in the line that opens the do form and a tab.
    if (doc->m_strText == CKslDoc::NewProgramText) {
      SetSel(11, 14);  // "NIL", so that typing replaces it
      ScrollCaret();
    }
  }
  UpdateTitle();
}

void CKslView::UpdateTitle() {
  CKslDoc* doc = GetKslDoc();
  CWnd* frame = GetParentFrame();
  if (!doc || !frame) return;
  std::string title = doc->GetTitle().GetString();
  if (doc->IsModified()) title += "*";
  title += " - ";
  title += GetCachedResString(nullptr, IDS_KSL_VIEW);
  frame->SetWindowText(title.c_str());
}

void CKslView::OnEditChange() {
  CKslDoc* doc = GetKslDoc();
  // Without the m_bShowing check, showing a loaded text would mark the document as modified.
  if (!doc || m_bShowing) return;
  doc->m_strText = GetText().GetString();
  if (!doc->IsModified()) {
    doc->SetModifiedFlag(TRUE);
    UpdateTitle();
  }
}

void CKslView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_TAB) {
    ReplaceSel("\t");
    return;
  }
  if (ch == VK_RETURN) {
    // The new line starts with the leading tabs and blanks of the caret's.
    char line[257] = {};
    // The -1 asks for the line of the caret. At most 256 characters are read, so the last byte of
    // the buffer stays 0.
    int n = GetLine(LineFromChar(-1), line, 256);
    std::string indent = "\r\n";
    for (int i = 0; i < n && (line[i] == '\t' || line[i] == ' '); i++) indent += line[i];
    ReplaceSel(indent.c_str());
    return;
  }
  CEditView::OnKeyDown(ch, repeat, flags);
}

// The new ")" stands at pos, and depth starts at 1 for it. In "(a (b))" with pos 6, the ")" at 5
// raises depth to 2, the "(" at 3 lowers it to 1 and the "(" at 0 ends the search.
int CKslView::MatchingOpen(const std::string& text, int pos) {
  int depth = 1;
  for (int i = pos - 1; i >= 0 && i < (int)text.size(); i--) {
    if (text[(size_t)i] == ')') depth++;
    else if (text[(size_t)i] == '(' && --depth == 0) return i;
  }
  return -1;
}

void CKslView::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch != ')') {
    CEditView::OnChar(ch, repeat, flags);
    return;
  }
  int start = 0, end = 0;
  // Read before the insert: start is where the ")" will land, also when it replaces a selection.
  GetSel(start, end);
  ReplaceSel(")");
  // A kiss time of 0 turns off the whole check, the beep included.
  if (m_nKissTime == 0) return;
  const std::string text = GetText().GetString();
  int match = start > 0 ? MatchingOpen(text, start) : -1;
  if (match < 0) {
    MessageBeep(0);
    return;
  }
  // The match stays selected for the kiss time; the timer puts the caret
  // back after the ")".
  m_nKissStart = m_nKissEnd = start + 1;
  SetSel(match, match + 1);
  ScrollCaret();
  SetTimer(TimerKiss, (UINT)m_nKissTime);
}

void CKslView::OnTimer(UINT_PTR id) {
  if (id != TimerKiss) {
    CEditView::OnTimer(id);
    return;
  }
  // The timer would repeat, so it is stopped at its first tick.
  KillTimer(TimerKiss);
  if (m_nKissStart >= 0) SetSel(m_nKissStart, m_nKissEnd);
  m_nKissStart = m_nKissEnd = -1;
}

// An opening parenthesis at pos is skipped: in "(do x)" the positions 0 to 3 all give "do".
// Between two blanks the result is empty.
std::string CKslView::WordAt(const std::string& text, int pos) {
  int n = (int)text.size();
  if (pos < 0 || pos > n) return std::string();
  while (pos < n && text[(size_t)pos] == '(') pos++;
  int b = pos, e = pos;
  while (b > 0 && !IsSpace(text[(size_t)b - 1]) && text[(size_t)b - 1] != '(') b--;
  while (e < n && !IsSpace(text[(size_t)e]) && text[(size_t)e] != ')') e++;
  return text.substr((size_t)b, (size_t)(e - b));
}

HBRUSH CKslView::CtlColor(CDC* dc, UINT) {
  dc->SetTextColor(GetScreenColor(1));
  dc->SetBkColor(GetScreenColor(0));
  return GetScreenBrush0();
}

void CKslView::OnHelp() {
  int start = 0, end = 0;
  GetSel(start, end);
  // Kept in a member so that the pointer given to WinHelp stays valid after this method returns.
  m_strHelpWord = WordAt(GetText().GetString(), start);
  const std::string file = KslHelpFile();
  if (!m_strHelpWord.empty()) WinHelp(m_hWnd, file.c_str(), HELP_PARTIALKEY, (DWORD_PTR)m_strHelpWord.c_str());
  else WinHelp(m_hWnd, file.c_str(), HELP_CONTEXT, kKslViewHelpContext);
}

ISongDocument* CKslView::FindSong() {
  CWinApp* app = AfxGetApp();
  auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
  if (main) {
    CWnd* mine = GetParentFrame();
    // Through the main window's children in turn until a song's is active
    // or the cycle is back at this view's frame.
    for (int guard = 0; guard < 1000; guard++) {
      CMDIChildWnd* active = main->MDIGetActive();
      if (CTarvelinDoc* doc = SongOfFrame(active)) return doc;
      main->MDINext();
      CMDIChildWnd* next = main->MDIGetActive();
      // Ends when no window is active, when the cycle reaches this view's frame or when MDINext
      // did not move.
      if (!next || next == mine || next == active) break;
    }
    if (CTarvelinDoc* doc = SongOfFrame(main->MDIGetActive())) return doc;
  } else if (CTarvelinDocTemplate* tpl = GetDocTemplate()) {
    // Without an MDI main window, the first open song.
    for (CDocument* d : tpl->GetDocuments())
      if (auto* song = dynamic_cast<CTarvelinDoc*>(d)) return song;
  }
  AfxMessageBox(GetCachedResString(nullptr, IDS_KSL_NO_PROJECT), MB_ICONEXCLAMATION);
  return nullptr;
}

void CKslView::OnRun() {
  if (SeqIsPlaying()) return;
  CKslDoc* doc = GetKslDoc();
  ISongDocument* song = doc ? FindSong() : nullptr;
  if (song) KslRun(song, doc->m_strText.c_str());
}

void CKslView::OnRecord() {
  // Without a song the view does not become the target; FindSong has already shown the message.
  if (!FindSong()) return;
  MacroRecordSuppress(FALSE);
  MacroRecordSetTarget(this);
  ReplaceSel(GetCachedResString(nullptr, IDS_KSL_START_RECORDING));
}

void CKslView::OnStopRecord() {
  // The closing text goes in while this view is still the recorder's target; clearing the target
  // lets CanRun allow a run again.
  ReplaceSel(GetCachedResString(nullptr, IDS_KSL_END_RECORDING));
  MacroRecordSetTarget(nullptr);
}
