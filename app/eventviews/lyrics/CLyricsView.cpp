/*
 * Shows one track's lyrics as editable text and writes edits back as lyric events. Typing restarts
 * a timer; when it fires, ApplyText sends the box's text through EventsFromText, and RefreshText
 * then rebuilds the text and m_table from the track. FollowNow uses m_table to select the syllable
 * at the current time, and OnUpdate turns document hints into these calls. m_nTrack is the lasting
 * key: m_pTrack is fetched again by number after changes, since the track object may have been
 * replaced. Hyphenating rewrites the box and applies it at once; printing takes its text from the
 * box.
 */
#include "CLyricsView.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AfxFontDialog.h"
#include "AfxFrame.h"
#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CFile.h"
#include "CLyricsViewFactory.h"
#include "CPrintInfo.h"
#include "CProperty.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CToolTipCtrl.h"
#include "CTrack.h"
#include "CWaitCursor.h"
#include "DocHints.h"
#include "LyricsRes.h"
#include "PrintPreview.h"
#include "PrintWrap.h"
#include "ResString.h"
#include "ScreenColors.h"
#include "TarvelinRes.h"
#include "win32/Win32Module.h"

IMPLEMENT_DYNCREATE(CLyricsView, CAppView)

std::function<BOOL(CWnd*, int*)> CLyricsView::s_pickTrack;
// The pause in typing, in milliseconds, before the text goes to the song. It is shared by the
// views, and OnCreate reads it again from the registry.
UINT CLyricsView::s_nUpdateDelayMs = 1000;
// A subfolder of the library folder; while this is empty, LoadHyphenator looks in the library
// folder itself.
std::string CLyricsView::s_strHyphenFolder;

namespace {
constexpr UINT_PTR kApplyTimer = 1;
// Screen colour slots: "Window Background", "Major Rules".
constexpr int kWindowBackground = 0, kMajorRules = 3;
constexpr char kKey[] = "Lyrics view";
constexpr int kMaxText = 1 << 20;  // the box's limit: far above any song's lyrics
constexpr char kHyphenLibrary[] = "libSyllabrix.so";
constexpr int kHyphenated = 5;  // HyphenateWord's answer for a word it hyphenated

// The layout units, at least 1 so that sizes built from them do not collapse to zero.
int W() { return std::max(1, g_nAveCharWidth); }
int H() { return std::max(1, g_nLineHeight); }

CAppShell* App() { return CAppShell::Get(); }
BOOL Japanese() { return App() && App()->m_bJapanese; }
BOOL AppCharSetIsJapanese() { return App() && App()->m_nCharSet == SHIFTJIS_CHARSET; }
// Unlike the two tests above, which look at the program, this one follows the text character set,
// which the Shift-JIS box and the font dialog can change while the view is open.
BOOL TextIsDbcs() { return GetTextCharSet() == SHIFTJIS_CHARSET; }

void Message(UINT id) { AfxMessageBox(AfxLoadResString(id).c_str(), MB_OK | MB_ICONEXCLAMATION); }

// The 52-byte layout record.
struct LyricsLayout {
  WINDOWPLACEMENT wp;
  int nFont;   // 2 font A, 3 font B
  int nTrack;
};
// The record is written and read as raw bytes: 44 for the placement and 4 for each int. LoadLayout
// refuses other lengths, so a changed struct would make stored layouts unreadable.
static_assert(sizeof(LyricsLayout) == 52, "a stored record");

// The slot number n is 1 or 2 and is part of the value names, as in "Font1Size". Without stored
// values font A gets 12 points and font B 24, both at normal weight.
void ReadFont(CRegKey& key, int n, LyricsFontDesc* d) {
  char name[32];
  std::snprintf(name, sizeof name, "Font%dName", n);
  key.GetString(name, AfxLoadResString(IDS_LYRICS_DEFAULT_FACE).c_str(), d->szFace, sizeof d->szFace);
  std::snprintf(name, sizeof name, "Font%dSize", n);
  d->nSize = (int)key.GetDword(name, n == 1 ? 12 : 24);
  std::snprintf(name, sizeof name, "Font%dWeight", n);
  d->nWeight = (int)key.GetDword(name, 400);
  std::snprintf(name, sizeof name, "Font%dItalic", n);
  d->nItalic = (int)key.GetDword(name, 0);
}

// Uses the same value names as ReadFont, so a font stored here is what the next view's OnCreate
// finds.
void WriteFont(int n, const LyricsFontDesc& d) {
  CRegKey key(kKey, TRUE, REGHIVE_CURRENT_USER);
  char name[32];
  std::snprintf(name, sizeof name, "Font%dName", n);
  key.SetString(name, d.szFace);
  std::snprintf(name, sizeof name, "Font%dSize", n);
  key.SetDword(name, (DWORD)d.nSize);
  std::snprintf(name, sizeof name, "Font%dWeight", n);
  key.SetDword(name, (DWORD)d.nWeight);
  std::snprintf(name, sizeof name, "Font%dItalic", n);
  key.SetDword(name, (DWORD)d.nItalic);
}

// The negative height asks for a character height rather than a cell height: 12 points at 96 dpi
// give -16. In a Japanese program the character set follows the text's, so the font has to be made
// again when that changes.
LOGFONT LogFontOf(const LyricsFontDesc& d, int nDpi) {
  LOGFONT lf{};
  lf.lfHeight = -MulDiv(d.nSize, nDpi, 72);
  lf.lfWeight = d.nWeight;
  lf.lfItalic = (BYTE)(d.nItalic ? 1 : 0);
  lf.lfCharSet = (BYTE)(AppCharSetIsJapanese() ? GetTextCharSet() : (App() ? App()->m_nCharSet : 0));
  std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", d.szFace);
  return lf;
}

}  // namespace

// --- the text box ---

BOOL CLyricsViewEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) {
    const BOOL shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
      // Tab types a blank: words are separated by blanks.
      ReplaceSel(" ", TRUE);
      return TRUE;
    }
    // The key press has already typed the blank, so a tab character that still arrives is dropped.
    if (msg->message == WM_CHAR && msg->wParam == VK_TAB) return TRUE;
    if (msg->message == WM_CHAR && msg->wParam == '/' && !shift && !ctrl) {
      // The program's key bindings would take the key; it is text here.
      ReplaceSel("/", TRUE);
      return TRUE;
    }
  }
  return CEdit::PreTranslateMessage(msg);
}

// Scrolls the line holding the end of the selection to the middle of the box. It relies on
// m_nVisibleLines, which OnPaint measures, and leaves the line in m_nCaretLine so that FollowNow
// can tell when the line changes.
void CLyricsViewEdit::CentreCaretLine() {
  if (!m_hWnd) return;
  int start = 0, end = 0;
  GetSel(start, end);
  const int line = LineFromChar(end);
  const int lines = (int)SendMessage(EM_GETLINECOUNT);
  int top = std::max(0, line - m_nVisibleLines / 2);
  top = std::min(top, std::max(0, lines - m_nVisibleLines));
  const int first = (int)SendMessage(EM_GETFIRSTVISIBLELINE);
  // EM_LINESCROLL moves by a difference, not to a line.
  if (top != first) SendMessage(EM_LINESCROLL, 0, (LPARAM)(top - first));
  m_nCaretLine = line;
}

// Paints the text first and the frame round the playing line afterwards, so that the frame lies on
// top. On the way it measures the line height and the number of visible lines for CentreCaretLine.
void CLyricsViewEdit::OnPaint() {
  CEdit::OnPaint();
  CClientDC dc(this);
  CFont* font = GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  // Measured with the box's own font selected; the context's default font would give another
  // height.
  m_nLineHeight = std::max<int>(1, dc.GetTextExtent("Xy", 2).cy);
  CRect client;
  GetClientRect(&client);
  m_nVisibleLines = std::max<int>(1, client.Height() / m_nLineHeight);
  if (!m_rcLineBox.IsRectEmpty()) {
    // The box of the last paint goes first.
    CBrush bg(GetScreenColor(kWindowBackground));
    dc.FrameRect(&m_rcLineBox, &bg);
    m_rcLineBox.SetRectEmpty();
  }
  if (m_bPlaying) {
    int start = 0, end = 0;
    GetSel(start, end);
    const int first = (int)SendMessage(EM_GETFIRSTVISIBLELINE);
    const int y = (LineFromChar(end) - first) * m_nLineHeight;
    m_rcLineBox = CRect(client.left, y, client.right, y + m_nLineHeight);
    CBrush rule(GetScreenColor(kMajorRules));
    dc.FrameRect(&m_rcLineBox, &rule);
  }
  // The font belongs to the box, so it is taken out of the context before the context goes.
  if (old) dc.SelectObject(old);
}

// --- the view ---

CLyricsView::CLyricsView() {
  for (LyricsFontDesc& f : m_fonts) f = LyricsFontDesc{{0}, 12, 400, 0};
  InstallCommands();
}
CLyricsView::~CLyricsView() = default;

CBaseAppViewFactory* CLyricsView::GetFactory() { return CLyricsViewFactory::GetInstance(); }
UINT CLyricsView::GetViewId() { return ID_VIEW_LYRICS; }

BOOL CLyricsView::Playing() const { return App() && App()->m_bPlaying; }

void CLyricsView::GetFrameTitle(CString& strTitle) {
  CTarvelinDoc* doc = GetDocument();
  char track[300];
  // Tracks count from 0 inside and from 1 in the title. The resource string has to take an int and
  // then a string, in that order.
  std::snprintf(track, sizeof track, AfxLoadResString(IDS_LYRICS_TRACK).c_str(), m_nTrack + 1,
                m_pTrack ? m_pTrack->m_strName.c_str() : "");
  strTitle.Format("%s - %s - %s", doc ? doc->GetTitle().GetString() : "", AfxLoadResString(IDS_LYRICS_KIND).c_str(),
                  track);
}

BOOL CLyricsView::GetSelectedTracks(BOOL, CSet<CTrack*>* pTracks) {
  if (!m_pTrack || !pTracks) return FALSE;
  pTracks->Add(m_pTrack);
  return TRUE;
}

void CLyricsView::UpdateTitle() {
  CWnd* frame = GetParent();
  if (!frame || !frame->m_hWnd) return;
  CString title;
  GetFrameTitle(title);
  frame->SetWindowText(title);
}

// Called from the constructor, before the controls exist: the handlers are tied to ids and run
// once OnCreate has made the controls.
void CLyricsView::InstallCommands() {
  OnControlNotify(IDC_LYRICS_EDIT, EN_CHANGE, [this] {
    // RefreshText's own filling also raises EN_CHANGE. Without this test the fill would start the
    // timer, the timer would apply and refresh, and that would go on without end.
    if (m_bFilling) return;
    if (Playing()) {
      // The song's lyrics are what plays: typing is undone.
      RefreshText();
      return;
    }
    // A further change starts the wait afresh, so the song is written once typing has paused, not
    // at every key.
    KillTimer(kApplyTimer);
    ++m_nTimerStarts;
    m_bTimerArmed = SetTimer(kApplyTimer, s_nUpdateDelayMs) != 0;
    // With no timer to wait for, the text is applied at once so that the edit is not lost.
    if (!m_bTimerArmed) ApplyText();
  });
  OnControlNotify(IDC_LYRICS_FONT, BN_CLICKED, [this] {
    OnFontDialog();
    m_edit.SetFocus();
  });
  OnControlNotify(IDC_LYRICS_FONT_A, BN_CLICKED, [this] { SelectFont(0); });
  OnControlNotify(IDC_LYRICS_FONT_B, BN_CLICKED, [this] { SelectFont(1); });
  OnControlNotify(IDC_LYRICS_HYPHENATE, BN_CLICKED, [this] {
    // Left out during playback, when ApplyText would not write the result to the song.
    if (!Playing()) HyphenateText();
    m_edit.SetFocus();
  });
  OnControlNotify(IDC_LYRICS_SHIFTJIS, BN_CLICKED, [this] {
    OnShiftJis();
    m_edit.SetFocus();
  });
  OnControlNotify(IDC_LYRICS_PICKTRACK, BN_CLICKED, [this] { OnPickTrack(); });
  // The second of two quick clicks arrives as a double click, so it needs the same handler.
  OnControlNotify(IDC_LYRICS_PICKTRACK, BN_DOUBLECLICKED, [this] { OnPickTrack(); });
  OnCommandId(ID_FILE_PRINT, [this] { OnFilePrint(); });
  OnUpdateCommandUI(ID_FILE_PRINT, [](CCmdUI* ui) { ui->Enable(TRUE); });
  OnCommandId(ID_FILE_PRINT_PREVIEW, [this] { RunPrintPreview(this); });
  OnUpdateCommandUI(ID_FILE_PRINT_PREVIEW, [this](CCmdUI* ui) {
    ui->Enable(!Playing() && m_edit.m_hWnd && m_edit.GetWindowTextLength() > 0);
  });
}

// Chooses the track and builds the controls. The first track selected in the track view wins, then
// the document's current track; with neither, -1 makes the window's creation fail.
int CLyricsView::OnCreate(LPCREATESTRUCT cs) {
  if (CAppView::OnCreate(cs) == -1) return -1;
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  if (!seq) return -1;
  CSet<CTrack*> tracks;
  CTrack* t = nullptr;
  if (SendToTrackViewAppView(doc, FALSE, &tracks) && tracks.GetCount() > 0) t = tracks[0];
  if (!t) t = seq->GetTrack(doc->GetCurrentTrack());
  if (!t) return -1;
  m_pTrack = t;
  m_nTrack = t->m_nNumber;
  {
    CRegKey key(kKey, FALSE, REGHIVE_CURRENT_USER);
    s_nUpdateDelayMs = key.GetDword("UpdateDelayMS", 1000);
    ReadFont(key, 1, &m_fonts[0]);
    ReadFont(key, 2, &m_fonts[1]);
  }
  HMODULE lib = nullptr;
  HyphenateWordFn fn = nullptr;
  // A trial load that decides whether the Hyphenate button is made. HyphenateText loads the
  // library again when it runs.
  m_bHyphenAvailable = LoadHyphenator(&lib, &fn, FALSE);
  if (m_bHyphenAvailable) UnloadHyphenator(lib);

  // The Pick Track picture, and the buttons' size from it (both kept
  // program-wide): 1.5 character widths by 1.5 lines, or the picture's
  // size with a margin.
  static CBitmap* pick = [] {
    auto* b = new CBitmap;
    if (!b->LoadBitmap((UINT)IDB_PICK_TRACK)) {
      delete b;
      b = nullptr;
    }
    return b;
  }();
  // With 8 by 16 pixel units this gives 12 by 24; a picture of 16 by 15 then makes it 22 by 27.
  // The height serves the whole row of buttons.
  int bw = W() * 3 / 2, bh = H() * 3 / 2;
  if (BITMAP bm{}; pick && pick->GetBitmap(&bm)) {
    bw = std::max<int>(bw, bm.bmWidth) + 6;
    bh = std::max<int>(bh, bm.bmHeight) + 3;
  }
  const int y = H() / 4;
  int x = W();
  CFont* font = g_fontNormal.GetSafeHandle() ? &g_fontNormal : nullptr;
  // x is captured by reference, so moving x between calls moves the next button.
  auto place = [&](CButton& b, LPCSTR text, DWORD style, UINT id, int width) {
    b.Create(text, WS_CHILD | WS_VISIBLE | style, CRect(x, y, x + width, y + bh), this, id);
    if (font) b.SetFont(font);
  };
  // WS_GROUP starts the radio group here; Font B goes without it, so the two buttons switch each
  // other off.
  place(m_btnFontA, "Font A", BS_AUTORADIOBUTTON | WS_GROUP, IDC_LYRICS_FONT_A, 10 * W());
  m_btnFontA.SetCheck(1);
  x += 12 * W();
  place(m_btnFontB, "Font B", BS_AUTORADIOBUTTON, IDC_LYRICS_FONT_B, 10 * W());
  x += 12 * W();
  place(m_btnFont, "Font...", BS_PUSHBUTTON, IDC_LYRICS_FONT, 12 * W());
  int after = x + 12 * W() + W();
  if (AppCharSetIsJapanese()) {
    x += 14 * W();
    place(m_btnShiftJis, "Shift-JIS", BS_AUTOCHECKBOX, IDC_LYRICS_SHIFTJIS, 14 * W());
    m_btnShiftJis.SetCheck(TextIsDbcs() ? 1 : 0);
    after = x + 14 * W() + W();
  }
  x = after;
  if (m_bHyphenAvailable) {
    place(m_btnHyphenate, "Hyphenate", BS_PUSHBUTTON, IDC_LYRICS_HYPHENATE, 14 * W());
    x += 14 * W() + W();
  }
  place(m_btnPick, "", BS_PUSHBUTTON | BS_BITMAP, IDC_LYRICS_PICKTRACK, bw);
  if (pick) m_btnPick.SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)pick->m_hObject);
  // The button stays grey when no track picker was installed before the view was created.
  m_btnPick.EnableWindow(s_pickTrack != nullptr);
  if (m_tips.Create(this)) m_tips.AddTool(&m_btnPick, AfxLoadResString(IDS_LYRICS_PICK_TRACK).c_str());

  m_edit.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | ES_WANTRETURN,
                CRect(0, 0, 10, 10), this, IDC_LYRICS_EDIT);
  m_edit.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  if (font) m_edit.SetFont(font);
  // The same limit as in RefreshText, which refuses to fill the box with a longer text.
  m_edit.LimitText(kMaxText);
  MakeScreenFont();
  RefreshText();
  return 0;
}

void CLyricsView::OnInitialUpdate() {
  CAppView::OnInitialUpdate();
  if (CWnd* frame = GetParent(); frame && frame->m_hWnd && !::IsZoomed(frame->m_hWnd))
    frame->SetWindowPos(nullptr, 0, 0, 80 * W(), 27 * H(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateTitle();
}

void CLyricsView::OnSize(UINT type, int cx, int cy) {
  CAppView::OnSize(type, cx, cy);
  if (type == SIZE_MINIMIZED || !m_edit.m_hWnd) return;
  // With 8 by 16 units and a client area of 800 by 600, the box lies at (8, 36) with a size of 784
  // by 552. It thus clears the button row and keeps a margin of 12 pixels below.
  m_edit.MoveWindow(W(), H() / 4 + 2 * H(), std::max(0, cx - 2 * W()), std::max(0, cy - 3 * H()));
}

BOOL CLyricsView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CLyricsView::OnDraw(CDC*) {}

void CLyricsView::OnSetFocus(CWnd*) {
  if (m_edit.m_hWnd) m_edit.SetFocus();
}

void CLyricsView::OnDestroy() {
  // Stopped first, so that no tick reaches the view while it is being taken down.
  KillTimer(kApplyTimer);
  // The next lyrics view starts where this one ends.
  SaveViewData();
  CAppView::OnDestroy();
}

void CLyricsView::OnTimer(UINT_PTR id) {
  if (id != kApplyTimer) return CAppView::OnTimer(id);
  // During playback the timer is left running, so typing that was waiting is applied at a tick
  // after playback has stopped.
  if (Playing() || !m_bTimerArmed) return;
  KillTimer(kApplyTimer);
  m_bTimerArmed = FALSE;
  ApplyText();
}

// --- text and events ---

BOOL CLyricsView::TextFromEvents(CTrack* pTrack, std::string* pText) {
  // The text and m_table are built together: the table's start and end positions are offsets into
  // just this text.
  BuildLyricsText(ReadLyricSyllables(pTrack), Japanese(), TextIsDbcs(), pText, &m_table);
  return TRUE;
}

// Replaces the track's lyric events with the syllables split from the text. Both language flags
// have to match those in TextFromEvents, or the text would be split by other rules than it was
// built with.
BOOL CLyricsView::EventsFromText(const char* pszText) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || !m_pTrack) return FALSE;
  CWaitCursor wait;
  const std::vector<std::string> syllables = SplitLyricsText(pszText, Japanese(), TextIsDbcs());
  if (WriteLyricSyllables(doc, m_pTrack, syllables, IDS_LYRICS_EDIT) != 0) {
    Message(IDS_LYRICS_OUT_OF_MEMORY);
    return FALSE;
  }
  // The swap told every view: the track is the same object or its copy.
  m_pTrack = doc->GetSeq()->GetTrack(m_nTrack);
  return TRUE;
}

// Fills the box from the track while keeping the selection and the scroll position. Without a
// track both the box and m_table end up empty.
void CLyricsView::RefreshText() {
  if (!m_edit.m_hWnd) return;
  std::string text;
  if (m_pTrack) TextFromEvents(m_pTrack, &text);
  else m_table.clear();
  if ((int)text.size() > kMaxText) {
    Message(IDS_LYRICS_TOO_LONG);
    return;
  }
  int start = 0, end = 0;
  m_edit.GetSel(start, end);
  const int first = (int)m_edit.SendMessage(EM_GETFIRSTVISIBLELINE);
  // Set before SetWindowText and cleared at the very end, so that the EN_CHANGE handler does not
  // take the fill for typing.
  m_bFilling = TRUE;
  m_edit.SetRedraw(FALSE);
  m_edit.SetWindowText(text.c_str());
  const int now = (int)m_edit.SendMessage(EM_GETFIRSTVISIBLELINE);
  if (first != now) m_edit.SendMessage(EM_LINESCROLL, 0, (LPARAM)(first - now));
  // An end on the LF of a CR LF goes back onto the CR.
  auto fix = [&text](int p) {
    // In "la\r\nlu" position 3 is the LF and becomes 2, while a position of 9 is cut to 6, the end
    // of the text.
    p = std::clamp(p, 0, (int)text.size());
    return p > 0 && p < (int)text.size() && text[p] == '\n' ? p - 1 : p;
  };
  m_edit.SetSel(fix(start), fix(end));
  m_edit.SendMessage(EM_SCROLLCARET);
  m_edit.SendMessage(EM_SETMODIFY, FALSE);
  m_edit.SetRedraw(TRUE);
  m_edit.Invalidate();
  m_bFilling = FALSE;
}

// The refresh follows even when the write failed, so the box shows what the track really holds.
// After a successful write it also brings the text into the form BuildLyricsText gives it.
void CLyricsView::ApplyText() {
  if (Playing() || !m_edit.m_hWnd) return;
  CString text;
  m_edit.GetWindowText(text);
  EventsFromText(text.GetString());
  m_edit.SendMessage(EM_SETMODIFY, FALSE);
  RefreshText();
}

// Selects the syllable that belongs to the time nNow and keeps its line in view. With an empty
// table the selection is dropped and the highlight forgotten.
void CLyricsView::FollowNow(LONG nNow) {
  if (!m_edit.m_hWnd) return;
  if (m_table.empty()) {
    m_edit.SetSel(-1, 0);
    m_edit.m_nHighlight = -1;
    return;
  }
  int at = 0;
  // The last entry not later than nNow wins: ticks 0, 480 and 960 with nNow at 700 give index 1.
  // Before the first tick, index 0 stays chosen.
  for (int i = 0; i < (int)m_table.size(); ++i)
    if (m_table[i].nTick <= nNow) at = i;
  const BOOL playing = Playing();
  // While the time stays within one syllable the selection is left alone, so a caret the user has
  // placed is not pulled back at every time hint.
  if (at != m_edit.m_nHighlight) {
    m_edit.SetSel(m_table[at].nStart, m_table[at].nEnd);
    m_edit.SendMessage(EM_SCROLLCARET);
    m_edit.m_nHighlight = at;
  }
  int s = 0, e = 0;
  m_edit.GetSel(s, e);
  // The frame drawn by OnPaint has to move with the line and to appear or vanish with playback.
  // m_bPlaying is therefore set before the repaint is asked for.
  if (m_edit.LineFromChar(e) != m_edit.m_nCaretLine || playing != m_edit.m_bPlaying) {
    m_edit.m_bPlaying = playing;
    m_edit.CentreCaretLine();
    m_edit.Invalidate();
  }
}

// Sorts hints by number: the listed ones that leave lyrics untouched do nothing, and an unlisted
// hint causes a full refresh. In the track hints a parameter of -1 stands for all tracks.
void CLyricsView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  // The hint's parameter rides in the object pointer.
  const LPARAM p = reinterpret_cast<LPARAM>(pHint);
  switch ((int)lHint) {
    case HINT_TEMPO:
    case 7: case 8: case 9: case 10: case 11: case 21: case 22: case HINT_INSTRUMENTS: break;
    case 5:
      if (p == -1 || p == m_nTrack) UpdateTitle();
      break;
    case HINT_NOW_TIME: FollowNow((LONG)p); break;
    case HINT_TRACK_CONTENTS:
      if (p == -1 || p == m_nTrack) {
        // The hint may mean that the track object was replaced, so the pointer is fetched again by
        // number before the text is read.
        m_pTrack = doc->GetSeq()->GetTrack(m_nTrack);
        RefreshText();
      }
      break;
    case HINT_CLIP_REMOVED: {
      auto* clip = reinterpret_cast<CStream*>(p);
      // Closes the view when the clip is the track's only one. The clip's pointer is compared and
      // not followed. The close is posted, so the frame is not destroyed in the middle of the
      // document's update round.
      if (m_pTrack && m_pTrack->GetClipCount() == 1 && m_pTrack->GetClip(0) == clip)
        if (CWnd* frame = GetParent()) frame->PostMessage(WM_CLOSE);
      break;
    }
    case HINT_TRACK_REMOVED:
      if (p == -1 || p == m_nTrack) {
        // The close comes later, so the pointer is cleared now; the methods that may run in
        // between test it for null.
        m_pTrack = nullptr;
        if (CWnd* frame = GetParent()) frame->PostMessage(WM_CLOSE);
      }
      break;
    case HINT_TRACKS_SHIFTED:
    case HINT_TRACKS_RENUMBERED: {
      // The shown track keeps its lyrics under its new number: later
      // changes and applies are looked up by that number.
      int n = m_nTrack;
      if (lHint == HINT_TRACKS_SHIFTED) {
        // The low 16 bits hold the first track moved, the high 16 a signed distance. 0x00010002
        // turns track 5 into 6, a high half of 0xFFFF turns it into 4, and tracks below the first
        // keep their number.
        const int first = (int)(p & 0xFFFF), count = (int)(short)((p >> 16) & 0xFFFF);
        if (n >= first) n += count;
      } else if (const int* table = reinterpret_cast<const int*>(p); table && n >= 0 && n < 256) {
        // The table gives the new number at the index of the old one.
        n = table[n];
      }
      // A number without a track leaves both members as they were, so they keep belonging
      // together.
      if (CTrack* t = doc->GetSeq()->GetTrack(n)) {
        m_nTrack = n;
        m_pTrack = t;
      }
      UpdateTitle();
      break;
    }
    case 25:
      MakeScreenFont();
      if (m_btnShiftJis.m_hWnd) m_btnShiftJis.SetCheck(TextIsDbcs() ? 1 : 0);
      break;
    default:
      m_pTrack = doc->GetSeq()->GetTrack(m_nTrack);
      RefreshText();
      break;
  }
}

// --- fonts ---

void CLyricsView::MakeScreenFont() {
  CClientDC dc(this);
  const int dpi = std::max(1, dc.GetDeviceCaps(LOGPIXELSY));
  // A reference, not a copy: when the font can't be made, the fallback takes over the slot itself,
  // and printing and the font dialog then start from it too. The registry keeps the user's choice.
  LyricsFontDesc& d = m_fonts[m_nFont];
  m_screenFont.DeleteObject();
  LOGFONT lf = LogFontOf(d, dpi);
  if (!m_screenFont.CreateFontIndirect(&lf)) {
    d = LyricsFontDesc{{0}, 8, 0, 0};
    std::snprintf(d.szFace, sizeof d.szFace, "%s", AfxLoadResString(IDS_LYRICS_FALLBACK_FACE).c_str());
    lf = LogFontOf(d, dpi);
    m_screenFont.CreateFontIndirect(&lf);
  }
  // The box has to be given the new font, as the handle it was using was deleted above.
  if (m_edit.m_hWnd && m_screenFont.GetSafeHandle()) m_edit.SetFont(&m_screenFont);
}

// Any value but 0 means font B. The buttons are set here as well because LoadLayout calls this
// without a click.
void CLyricsView::SelectFont(int nWhich) {
  m_nFont = nWhich ? 1 : 0;
  if (m_btnFontA.m_hWnd) m_btnFontA.SetCheck(m_nFont == 0);
  if (m_btnFontB.m_hWnd) m_btnFontB.SetCheck(m_nFont == 1);
  MakeScreenFont();
  m_edit.SendMessage(EM_LINESCROLL, (WPARAM)-1000, 0);
  // Forgetting the highlight makes FollowNow select and scroll again even if the syllable is the
  // same, since the new font may have moved the lines.
  m_edit.m_nHighlight = -1;
  if (CTarvelinDoc* doc = GetDocument()) FollowNow(doc->GetSeq()->GetNow());
}

void CLyricsView::OnFontDialog() {
  LyricsFontDesc& d = m_fonts[m_nFont];
  // The 96 dpi matter little here: the size travels in iPointSize.
  LOGFONT lf = LogFontOf(d, 96);
  CHOOSEFONT cf;
  cf.hwndOwner = m_hWnd;
  cf.lpLogFont = &lf;
  // The dialog counts in tenths of a point: 12 points go in as 120, and 125 would come back as 12.
  cf.iPointSize = d.nSize * 10;
  if (!ChooseFont(&cf)) return;
  std::snprintf(d.szFace, sizeof d.szFace, "%s", lf.lfFaceName);
  d.nSize = std::max(1, cf.iPointSize / 10);
  d.nWeight = lf.lfWeight;
  d.nItalic = lf.lfItalic ? 1 : 0;
  // In a Japanese program the script picked in the dialog becomes the text's character set. This
  // has to come before MakeScreenFont, which reads it.
  if (AppCharSetIsJapanese() && lf.lfCharSet != GetTextCharSet()) SetTextCharSet(lf.lfCharSet);
  // Slots count from 0 here and from 1 in the registry.
  WriteFont(m_nFont + 1, d);
  MakeScreenFont();
}

// Besides the font, the character set decides whether lyrics are built, split and wrapped as
// double-byte text.
void CLyricsView::OnShiftJis() {
  SetTextCharSet(TextIsDbcs() ? ANSI_CHARSET : SHIFTJIS_CHARSET);
  if (m_btnShiftJis.m_hWnd) m_btnShiftJis.SetCheck(TextIsDbcs() ? 1 : 0);
  MakeScreenFont();
}

// The picker starts from the current number and changes it in place. Cancelling or picking the
// same track does nothing, and the members change only once the new track has been found, so a
// failure leaves the view on its old track.
void CLyricsView::OnPickTrack() {
  CTarvelinDoc* doc = GetDocument();
  if (!s_pickTrack || !doc) return;
  int n = m_nTrack;
  if (!s_pickTrack(this, &n) || n == m_nTrack) return;
  CSeq* seq = doc->GetSeq();
  if (!EnsureTrackExists(seq, n, TRUE, TRUE, nullptr)) return;
  CTrack* t = seq->GetTrack(n);
  if (!t) return;
  // Set before RefreshText, which reads the lyrics through this pointer.
  m_pTrack = t;
  m_nTrack = n;
  RefreshText();
  m_edit.SetFocus();
  UpdateTitle();
}

// --- layout record ---

BOOL CLyricsView::SaveLayout(CFile* pFile) {
  // Zeroed, so that without a frame window the placement is stored as zeros and not as leftover
  // memory.
  LyricsLayout r{};
  if (CWnd* frame = GetParent(); frame && frame->m_hWnd) GetWindowPlacement(frame->m_hWnd, &r.wp);
  r.wp.length = sizeof r.wp;
  // The button's id stands for the font; LoadLayout takes any value but Font B's as font A.
  r.nFont = m_nFont ? IDC_LYRICS_FONT_B : IDC_LYRICS_FONT_A;
  r.nTrack = m_nTrack;
  try {
    pFile->Write(&r, sizeof r);
  } catch (...) {
    // A failed write becomes a plain FALSE, so the exception does not reach the caller.
    return FALSE;
  }
  return TRUE;
}

BOOL CLyricsView::LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) {
  // Another length means another kind of record, and it is refused before anything is read.
  if (!pFile || nLength != sizeof(LyricsLayout) || (pHeader && pHeader->nLength != sizeof(LyricsLayout)))
    return FALSE;
  LyricsLayout r{};
  if (pFile->Read(&r, sizeof r) != sizeof r) return FALSE;
  CTarvelinDoc* doc = GetDocument();
  // A stored window layout names its track; a new view's defaults keep the
  // one selected.
  if (pHeader && doc && !m_bApplyingViewData)
    if (CTrack* t = doc->GetSeq()->GetTrack(r.nTrack)) {
      // Reached when the song has the stored track; otherwise the track chosen in OnCreate stays.
      m_pTrack = t;
      m_nTrack = r.nTrack;
    }
  RestorePlacement(&r.wp);
  SelectFont(r.nFont == IDC_LYRICS_FONT_B ? 1 : 0);
  (void)nSource;
  RefreshText();
  UpdateTitle();
  return TRUE;
}

void CLyricsView::LoadViewData() {
  // While this is set, LoadLayout takes the placement and the font from a record but leaves the
  // track alone.
  m_bApplyingViewData = TRUE;
  CAppView::LoadViewData();
  m_bApplyingViewData = FALSE;
}

// --- hyphenation ---

BOOL CLyricsView::LoadHyphenator(HMODULE* phModule, HyphenateWordFn* pfnHyphenate, BOOL bOpen) {
  *phModule = nullptr;
  *pfnHyphenate = nullptr;
  // Only the library of the program's own folder, and only one that no
  // other user can have replaced.
  const std::string folder = GetLibraryFolder() + (s_strHyphenFolder.empty() ? "" : "/" + s_strHyphenFolder);
  const std::string path = folder + "/" + kHyphenLibrary;
  struct stat st;
  // A missing file, something other than a regular file, or one that everybody may write to ends
  // here without a message; the view then simply has no Hyphenate button.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IWOTH)) return FALSE;
  HMODULE lib = LoadLibraryIn(s_strHyphenFolder.empty() ? nullptr : s_strHyphenFolder.c_str(), kHyphenLibrary);
  if (!lib) return FALSE;
  // The names carry the stdcall decoration and have to match the library's exports letter for
  // letter.
  auto version = reinterpret_cast<int (*)(int*, int*, int*)>(GetProcAddress(lib, "_HyphenGetVersion@12"));
  int major = 0, minor = 0, build = 0;
  if (!version || version(&major, &minor, &build) != 0) {
    FreeLibrary(lib);
    return FALSE;
  }
  // (major, minor, build) at least (1, 1, 0), compared in that order.
  const BOOL recent = major != 1 ? major > 1 : minor != 1 ? minor > 1 : build >= 0;
  // Version 1.0.9 is turned away, while 1.1.0 and 2.0.0 pass.
  if (!recent) {
    Message(IDS_LYRICS_OLD_HYPHENATOR);
    FreeLibrary(lib);
    return FALSE;
  }
  // HyphenateText asks for an opened library; the trial in OnCreate does not.
  if (bOpen) {
    auto open = reinterpret_cast<int (*)()>(GetProcAddress(lib, "_HyphenOpen@0"));
    if (!open || open() != 0) {
      FreeLibrary(lib);
      return FALSE;
    }
  }
  auto word = reinterpret_cast<HyphenateWordFn>(GetProcAddress(lib, "_HyphenateWord@12"));
  if (!word) {
    // An opened library is closed and freed by UnloadHyphenator, which ignores null; one not
    // opened is just freed. Either way it is released once.
    UnloadHyphenator(bOpen ? lib : nullptr);
    if (!bOpen) FreeLibrary(lib);
    return FALSE;
  }
  *phModule = lib;
  *pfnHyphenate = word;
  return TRUE;
}

// The counterpart of a successful LoadHyphenator, whose caller owns the module. A library without
// the close function is still freed.
void CLyricsView::UnloadHyphenator(HMODULE hModule) {
  if (!hModule) return;
  if (auto close = reinterpret_cast<int (*)()>(GetProcAddress(hModule, "_HyphenClose@0"))) close();
  FreeLibrary(hModule);
}

void CLyricsView::HyphenateText() {
  // Typing still waiting for the timer is applied first. That refreshes the box, so the text and
  // selection read below belong together.
  if (m_bTimerArmed) {
    KillTimer(kApplyTimer);
    m_bTimerArmed = FALSE;
    ApplyText();
  }
  HMODULE lib = nullptr;
  HyphenateWordFn hyphenate = nullptr;
  if (!LoadHyphenator(&lib, &hyphenate, TRUE)) return;
  CWaitCursor wait;
  CString all;
  m_edit.GetWindowText(all);
  const std::string text = all.GetString();
  int start = 0, end = 0;
  m_edit.GetSel(start, end);
  // No selection means the whole text, which then has to be selected, because ReplaceSel below
  // replaces just the selection.
  if (start == end) {
    start = 0;
    end = (int)text.size();
    m_edit.SetSel(0, end + 1);
    m_edit.SendMessage(EM_SCROLLCARET);
  }
  start = std::clamp(start, 0, (int)text.size());
  end = std::clamp(end, start, (int)text.size());
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '.' || c == ','; };
  std::string result;
  // One round takes a word and the separators behind it: "la, lu" gives "la", then ", ", then
  // "lu". A word is cut at 64 characters, so a run of 100 goes through as 64 and 36. Separators
  // are copied unchanged, which keeps the line breaks.
  for (int p = start; p < end;) {
    int q = p;
    while (q < end && !separator(text[q]) && q - p < 64) ++q;
    if (q > p) {
      const std::string word = text.substr(p, q - p);
      // Twice the longest word, to leave room for hyphens. The search for a zero byte below makes
      // sure that the answer ends within the buffer before it is read as a string.
      char out[128] = {};
      // Only a hyphenated answer (5) is taken: "not hyphenated", a closed
      // library or a short buffer keep the word as it was.
      if (hyphenate(word.c_str(), out, sizeof out) == kHyphenated && std::memchr(out, 0, sizeof out))
        result += out;
      else
        result += word;
    }
    while (q < end && separator(text[q])) result += text[q++];
    p = q;
  }
  m_edit.ReplaceSel(result.c_str(), TRUE);
  UnloadHyphenator(lib);
  ApplyText();
}

// --- printing ---

std::string CLyricsView::PrintText() const {
  // Printing takes what the box shows, including typing not yet applied, and removes the lyric
  // hyphens.
  CString all;
  if (m_edit.m_hWnd) m_edit.GetWindowText(all);
  return WithoutLyricHyphens(all.GetString());
}

// The number of pages is known only after OnPrint has wrapped the text for the printer. Until then
// -1 marks the last page as unknown and the maximum is set as high as 65535.
BOOL CLyricsView::OnPreparePrinting(CPrintInfo* pInfo) {
  m_nLastPage = -1;
  pInfo->SetMaxPage(0xFFFF);
  return DoPreparePrinting(pInfo);
}

void CLyricsView::OnBeginPrinting(CDC* pDC, CPrintInfo*) {
  m_printFont.DeleteObject();
  // A copy, so that printing at normal weight does not change a bold screen font.
  LyricsFontDesc d = m_fonts[m_nFont];
  d.nWeight = 400;
  LOGFONT lf = LogFontOf(d, pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96);
  // If no font can be made, FALSE here makes OnPrepareDC end the job before its first page.
  m_bPrintContinue = m_printFont.CreateFontIndirect(&lf);
  if (!m_bPrintContinue && Japanese()) {
    d = LyricsFontDesc{{0}, 8, 400, 0};
    std::snprintf(d.szFace, sizeof d.szFace, "%s", AfxLoadResString(IDS_LYRICS_FALLBACK_FACE).c_str());
    lf = LogFontOf(d, pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96);
    m_bPrintContinue = m_printFont.CreateFontIndirect(&lf);
  }
}

void CLyricsView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CAppView::OnPrepareDC(pDC, pInfo);
  if (!pInfo) return;
  // Set after the base class's call, which handles the same flag. Once the last page is known, the
  // page number decides; before that, printing goes on if there is a font.
  pInfo->m_bContinuePrinting = m_nLastPage >= 0 ? (int)pInfo->m_nCurPage <= m_nLastPage : m_bPrintContinue;
}

// Wraps the whole text for every page and prints that page's share, so pages do not depend on one
// another and the preview may ask for them in any order.
void CLyricsView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  const int page = (int)pInfo->m_nCurPage;
  CFont* old = pDC->SelectObject(&m_printFont);
  TEXTMETRIC tm = {};
  pDC->GetTextMetrics(&tm);
  const int lh = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
  // Half an inch as the margin, 300 dots at 600 dpi.
  const int m = pDC->GetDeviceCaps(LOGPIXELSY) / 2;
  const int pageW = pDC->GetDeviceCaps(HORZRES), pageH = pDC->GetDeviceCaps(VERTRES);
  CTarvelinDoc* doc = GetDocument();
  char header[400];
  std::snprintf(header, sizeof header, AfxLoadResString(IDS_LYRICS_PAGE_HEADER).c_str(),
                doc ? doc->GetTitleString().GetString() : "", page);
  // The header is left out in this case, but its height still counts in top, so the lines per page
  // stay the same.
  const BOOL noHeader = AppCharSetIsJapanese() && TextIsDbcs();
  const CSize ext = pDC->GetTextExtent(header, (int)std::strlen(header));
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  if (!noHeader) pDC->TextOut((pageW - ext.cx) / 2, m, header, (int)std::strlen(header));
  // Every line of the text, an empty string for an empty line.
  std::vector<std::string> lines;
  // Widths come from the printer's context with the print font selected, so lines break where the
  // paper needs it and not as on the screen.
  const PrintMeasureFn measure = [pDC](const char* s, int n) { return (int)pDC->GetTextExtent(s, n).cx; };
  for (const std::string& para : SplitPrintParagraphs(PrintText())) {
    std::vector<std::string> wrapped = WrapPrintParagraph(para, pageW - 2 * m, measure, TextIsDbcs());
    // An empty paragraph would vanish without this and take its blank line with it.
    if (wrapped.empty()) lines.emplace_back();
    for (std::string& l : wrapped) lines.push_back(std::move(l));
  }
  const int top = m + ext.cy * 3 / 2;
  const int perPage = std::max(1, (pageH - m - top) / lh);
  // Rounded up: 95 lines at 40 a page give 3 pages, the third starting at line index 80. An empty
  // text still makes one page.
  const int pages = std::max(1, ((int)lines.size() + perPage - 1) / perPage);
  const int first = (page - 1) * perPage;
  for (int i = first, y = top; i < (int)lines.size() && i < first + perPage; ++i, y += lh)
    if (!lines[i].empty()) pDC->TextOut(m, y, lines[i].c_str(), (int)lines[i].size());
  // Tells the framework where the document ends; OnPrepareDC stops the job after this page.
  if (page >= pages) {
    m_nLastPage = page;
    pInfo->SetMaxPage((UINT)page);
  }
  // m_printFont must not stay selected, as OnEndPrinting deletes it.
  pDC->SelectObject(old);
}

void CLyricsView::OnEndPrinting(CDC*, CPrintInfo*) { m_printFont.DeleteObject(); }
