/*
 * Shows the song's descriptive texts in a column of edit boxes, writes them back to the song and
 * prints them. A box index links everything: it is the control id, the position in m_boxes and
 * m_texts, and the argument with which SongText finds the song's string. FillBoxes brings the
 * texts in, OnBoxChanged keeps m_texts current while the user types, and CopyTextsToSong takes
 * them back before saving, printing and closing. Printing finds its page count only while it
 * draws, and m_nLastPage carries the result from OnPrint to OnPrepareDC.
 */
#include "CFileInfoView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AfxFrame.h"
#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CFile.h"
#include "CFileInfoViewFactory.h"
#include "CMDIChildWnd.h"
#include "CPrintInfo.h"
#include "CProperty.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "DrawSolidRect.h"
#include "FileInfoRes.h"
#include "PrintPreview.h"
#include "PrintWrap.h"
#include "ResString.h"
#include "SongCmdRes.h"
#include "win32/Win32Beep.h"

IMPLEMENT_DYNCREATE(CFileInfoView, CAppView)

int CFileInfoView::s_nLabelWidth = 0;

namespace {
// W and H are the units of the whole layout; the lower limit of 1 keeps it from collapsing if the
// font metrics are still zero.
int W() { return std::max(1, g_nAveCharWidth); }
int H() { return std::max(1, g_nLineHeight); }
CAppShell* App() { return CAppShell::Get(); }
BOOL Japanese() { return App() && App()->m_bJapanese; }

// In the order of SongText's indexes 0 to 5, as is kPrintLabels. The comments, index 6, have no
// label.
constexpr UINT kLabels[6] = {IDS_FILEINFO_TITLE_LABEL,  IDS_FILEINFO_SUBTITLE_LABEL, IDS_FILEINFO_INSTRUCTIONS_LABEL,
                             IDS_FILEINFO_AUTHOR_LABEL, IDS_FILEINFO_COPYRIGHT_LABEL, IDS_FILEINFO_KEYWORDS_LABEL};
constexpr UINT kPrintLabels[6] = {IDS_FILEINFO_PRINT_TITLE,        IDS_FILEINFO_PRINT_SUBTITLE,
                                  IDS_FILEINFO_PRINT_INSTRUCTIONS, IDS_FILEINFO_PRINT_AUTHOR,
                                  IDS_FILEINFO_PRINT_COPYRIGHT,    IDS_FILEINFO_PRINT_KEYWORDS};
}  // namespace

// --- the boxes ---

BOOL CFileInfoEdit::PreTranslateMessage(MSG* msg) {
  // Tab is handled before the edit control sees it, so it moves between boxes in the multi-line
  // comments too.
  if (m_pView && msg->message == WM_KEYDOWN) {
    if (msg->wParam == VK_TAB) {
      m_pView->FocusBox(m_nIndex, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
      return TRUE;
    }
    if (msg->wParam == VK_ESCAPE) {
      // Climbs to the nearest MDI child frame and gives it the focus, which takes the caret out of
      // the box. Escape is consumed even if no such frame is found.
      for (CWnd* p = m_pView->GetParent(); p; p = p->GetParent())
        if (auto* child = dynamic_cast<CMDIChildWnd*>(p)) {
          ActivateMdiChild(child);
          child->SetFocus();
          break;
        }
      return TRUE;
    }
  }
  // The characters of Tab and Escape go nowhere.
  if (msg->message == WM_CHAR && (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE)) return TRUE;
  return CEdit::PreTranslateMessage(msg);
}

// --- the view ---

CFileInfoView::CFileInfoView() {
  for (int i = 0; i < kBoxes; ++i) {
    m_boxes[i].m_pView = this;
    m_boxes[i].m_nIndex = i;
    // The index doubles as the control id and must match the id passed to Create in OnCreate.
    OnControlNotify((UINT)i, EN_CHANGE, [this, i] { OnBoxChanged(i); });
  }
  OnControlNotify(IDC_FILEINFO_STATS, BN_CLICKED, [this] { OnStats(); });
  OnCommandId(ID_FILE_PRINT, [this] { OnFilePrint(); });
  OnUpdateCommandUI(ID_FILE_PRINT, [](CCmdUI* ui) { ui->Enable(TRUE); });
  OnCommandId(ID_FILE_PRINT_PREVIEW, [this] { RunPrintPreview(this); });
  OnUpdateCommandUI(ID_FILE_PRINT_PREVIEW, [](CCmdUI* ui) { ui->Enable(TRUE); });
}
CFileInfoView::~CFileInfoView() = default;

CBaseAppViewFactory* CFileInfoView::GetFactory() { return CFileInfoViewFactory::GetInstance(); }
UINT CFileInfoView::GetViewId() { return ID_FILE_INFO; }

void CFileInfoView::GetFrameTitle(CString& strTitle) {
  CTarvelinDoc* doc = GetDocument();
  char title[400];
  // The resource string is the format and has to take exactly one string. A long title is cut to
  // fit the buffer.
  std::snprintf(title, sizeof title, AfxLoadResString(IDS_FILEINFO_VIEW_TITLE).c_str(),
                doc ? doc->GetTitle().GetString() : "");
  strTitle = title;
}

// Returns a pointer into the song itself, so callers can write through it. It is null without a
// song or for an index outside 0 to 6, and callers test for that.
std::string* CFileInfoView::SongText(CSeq* pSeq, int nIndex) {
  if (!pSeq) return nullptr;
  switch (nIndex) {
    case 0: return &pSeq->m_strTitle;
    case 1: return &pSeq->m_strSubtitle;
    case 2: return &pSeq->m_strInstructions;
    case 3: return &pSeq->m_strAuthor;
    case 4: return &pSeq->m_strCopyright;
    case 5: return &pSeq->m_strKeywords;
    case 6: return &pSeq->m_strComments;
    default: return nullptr;
  }
}

int CFileInfoView::OnCreate(LPCREATESTRUCT cs) {
  if (CAppView::OnCreate(cs) == -1) return -1;
  CFont* font = g_fontNormal.GetSafeHandle() ? &g_fontNormal : nullptr;
  // Measured once and shared by all views of this class. The width is that of the probe text plus
  // one character, but at least 13 characters.
  if (s_nLabelWidth == 0) {
    CClientDC dc(this);
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const std::string probe = AfxLoadResString(IDS_FILEINFO_LABEL_WIDTH);
    s_nLabelWidth = std::max<int>(13 * W(), dc.GetTextExtent(probe.c_str(), (int)probe.size()).cx + W());
    if (old) dc.SelectObject(old);
  }
  for (int n = 0; n < 6; ++n) {
    // Labels start half a line below the top of their boxes, which OnSize places at H/2 + 2H per
    // row. With H = 16 the third label is at 16 + 64 = 80 and its box at 8 + 64 = 72. Changing the
    // row step here means changing it there.
    const int y = H() + 2 * H() * n;
    m_labels[n].Create(AfxLoadResString(kLabels[n]).c_str(), WS_CHILD | WS_VISIBLE,
                       CRect(W(), y, W() + s_nLabelWidth, y + H() * 7 / 4), this);
    if (font) m_labels[n].SetFont(font);
  }
  m_btnStats.Create(AfxLoadResString(IDS_FILEINFO_STATS).c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                    CRect(0, 0, 8 * W(), H() * 3 / 2), this, IDC_FILEINFO_STATS);
  if (font) m_btnStats.SetFont(font);
  for (int i = 0; i < kBoxes; ++i) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    style |= i == kComments ? (ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | ES_AUTOVSCROLL) : ES_AUTOHSCROLL;
    // The size is a placeholder; OnSize gives the boxes their real places.
    m_boxes[i].Create(style, CRect(0, 0, 10, 10), this, (UINT)i);
    m_boxes[i].ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    if (font) m_boxes[i].SetFont(font);
  }
  m_nLastFocus = 0;
  if (CTarvelinDoc* doc = GetDocument()) doc->UpdateFileStats(FALSE);
  FillBoxes();
  RegisterWithDocument(GetDocument());
  return 0;
}

void CFileInfoView::OnInitialUpdate() {
  CAppView::OnInitialUpdate();
  CString title;
  GetFrameTitle(title);
  if (CWnd* frame = GetParent(); frame && frame->m_hWnd) frame->SetWindowText(title);
}

void CFileInfoView::FillBoxes() {
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  // Setting a box's text can send EN_CHANGE. The flag makes OnBoxChanged ignore it, or merely
  // showing the song would mark the document as modified.
  m_bFilling = TRUE;
  for (int i = 0; i < kBoxes; ++i)
    if (const std::string* s = SongText(seq, i); s && m_boxes[i].m_hWnd) {
      std::string text = *s;
      // The comments box shows lines as the system does, with CR LF.
      if (i == kComments) {
        std::string crlf;
        for (size_t k = 0; k < text.size(); ++k) {
          // "a\nb" becomes "a\r\nb", while a line end that is already CR LF stays as it is. The
          // test for k == 0 comes first so that text[k - 1] is never read before the start.
          if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) crlf += '\r';
          crlf += text[k];
        }
        text = crlf;
      }
      m_boxes[i].SetWindowText(text.c_str());
      m_texts[i] = text;
    }
  m_bFilling = FALSE;
}

// Takes the current text from each box that has a window and falls back on the last known copy in
// m_texts for one that has none. Without a song only m_texts is refreshed.
void CFileInfoView::CopyTextsToSong() {
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  for (int i = 0; i < kBoxes; ++i) {
    if (m_boxes[i].m_hWnd) {
      CString text;
      m_boxes[i].GetWindowText(text);
      m_texts[i] = text.GetString();
    }
    if (std::string* s = SongText(seq, i)) *s = m_texts[i];
  }
}

void CFileInfoView::PrepareToSave() {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  CWnd* frame = GetParent();
  // A song saved while this view is minimized does not ask for the view when it is opened again.
  doc->GetSeq()->m_bShowInfoOnOpen = !(frame && frame->m_hWnd && ::IsIconic(frame->m_hWnd));
  CopyTextsToSong();
}

void CFileInfoView::OnDestroy() {
  CTarvelinDoc* doc = GetDocument();
  if (doc) {
    // Closed by itself, the view stays closed the next time the song opens;
    // closed with its song, it comes back.
    if (!doc->IsClosing() && !CBaseAppView::IsClosingViews()) doc->GetSeq()->m_bShowInfoOnOpen = FALSE;
    // The texts are fetched here because a parent window gets WM_DESTROY before its children are
    // destroyed, so the boxes can still be read.
    CopyTextsToSong();
    UnregisterFromDocument(doc);
  }
  CAppView::OnDestroy();
}

void CFileInfoView::OnSize(UINT type, int cx, int cy) {
  CAppView::OnSize(type, cx, cy);
  // Sizes can arrive before OnCreate has made the boxes, and a minimized size is no basis for a
  // layout.
  if (type == SIZE_MINIMIZED || !m_boxes[0].m_hWnd) return;
  m_btnStats.MoveWindow(cx - 9 * W(), H() / 2, 8 * W(), H() * 3 / 2);
  // Leaves room for the labels on the left and the button on the right. With W = 8, labels of 104
  // and cx = 600 the width is 600 - 8 - 104 - 80 = 408: the box ends at 512 and the button starts
  // at 528.
  const int width = std::max(5 * W(), cx - W() - s_nLabelWidth - 10 * W());
  for (int i = 0; i < kComments; ++i) m_boxes[i].MoveWindow(s_nLabelWidth, H() / 2 + 2 * H() * i, width, H() * 7 / 4);
  // The sixth row ends at 12.25 H, so the comments start just below it at 13 H and reach to half a
  // line above the bottom edge.
  m_boxes[kComments].MoveWindow(W(), 13 * H(), std::max(0, cx - 2 * W()),
                                std::max(H() * 7 / 4, cy - H() / 2 - 13 * H()));
}

BOOL CFileInfoView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CFileInfoView::OnSetFocus(CWnd*) {
  if (m_boxes[0].m_hWnd) m_boxes[0].SetFocus();
}

BOOL CFileInfoView::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_CHAR && msg->wParam == '/' && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
    // The program's key bindings would take the key; it is text here.
    for (CFileInfoEdit& box : m_boxes)
      if (box.m_hWnd && msg->hwnd == box.m_hWnd) {
        // Inserted as if typed: it replaces the selection and can be undone. A slash meant for any
        // other window takes the normal way.
        box.ReplaceSel("/", TRUE);
        return TRUE;
      }
  }
  return CAppView::PreTranslateMessage(msg);
}

void CFileInfoView::FocusBox(int nFrom, int nStep) {
  // Wraps at both ends. The second addition is for stepping back from box 0: -1 % kBoxes is -1 in
  // C++, and adding kBoxes turns it into the last box.
  const int to = ((nFrom + nStep) % kBoxes + kBoxes) % kBoxes;
  m_nLastFocus = to;
  m_boxes[to].SetFocus();
}

void CFileInfoView::OnBoxChanged(int nIndex) {
  if (m_bFilling) return;
  CString text;
  m_boxes[nIndex].GetWindowText(text);
  m_texts[nIndex] = text.GetString();
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  doc->SetModifiedFlag(TRUE);
  // Under the Japanese interface a changed notice of someone's work is
  // questioned once a view; instructions and keywords are the user's own.
  if (Japanese() && m_bWarnPending && nIndex != 2 && nIndex != 5 && !doc->GetSeq()->m_strCopyright.empty()) {
    // Cleared before the message is shown, because the message box runs its own message loop and a
    // further change during it must not ask again.
    m_bWarnPending = FALSE;
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(AfxLoadResString(IDS_FILEINFO_COPYRIGHT_WARNING).c_str(), MB_OK | MB_ICONEXCLAMATION);
  }
}

void CFileInfoView::OnStats() {
  if (CTarvelinDoc* doc = GetDocument()) doc->ShowFileStats();
  if (m_boxes[m_nLastFocus].m_hWnd) m_boxes[m_nLastFocus].SetFocus();
}

BOOL CFileInfoView::SaveLayout(CFile* pFile) { return SavePlacementLayout(pFile); }

BOOL CFileInfoView::LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int) {
  return LoadPlacementLayout(pFile, pHeader, nLength);
}

// --- printing ---

std::vector<std::string> CFileInfoView::CommentLines(const std::string& comments, int nWidth, BOOL bJapanese,
                                                     const std::function<int(const char*, int)>& measure) {
  std::vector<std::string> lines;
  for (const std::string& para : SplitPrintParagraphs(comments)) {
    std::vector<std::string> wrapped =
        bJapanese ? WrapJapaneseParagraph(para, nWidth, measure) : WrapPrintParagraph(para, nWidth, measure);
    // An empty paragraph wraps to nothing; one empty line stands in for it, so blank lines in the
    // comments keep their height on paper.
    if (wrapped.empty()) lines.emplace_back();
    for (std::string& l : wrapped) lines.push_back(std::move(l));
  }
  return lines;
}

BOOL CFileInfoView::OnPreparePrinting(CPrintInfo* pInfo) {
  // -1 means the last page is not known yet. It has to be reset for each run, or the page count of
  // the previous one would end this one. The maximum of 0xFFFF is provisional until OnPrint
  // reaches the end of the text.
  m_nLastPage = -1;
  pInfo->SetMaxPage(0xFFFF);
  return DoPreparePrinting(pInfo);
}

void CFileInfoView::OnBeginPrinting(CDC* pDC, CPrintInfo*) {
  m_printFont.DeleteObject();
  m_printFontText.DeleteObject();
  LOGFONT lf{};
  // Twelve points in device pixels: at 600 dpi 12 * 600 / 72 = 100. The negative sign asks for the
  // character height without the internal leading.
  lf.lfHeight = -MulDiv(12, pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96, 72);
  lf.lfWeight = FW_NORMAL;
  const int appSet = App() ? App()->m_nCharSet : ANSI_CHARSET;
  lf.lfCharSet = (BYTE)(appSet == SHIFTJIS_CHARSET ? GetTextCharSet() : appSet);
  std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", AfxLoadResString(IDS_FILEINFO_PRINT_FACE).c_str());
  // If the font cannot be created, OnPrepareDC uses this result to stop the run before its first
  // page.
  m_bPrintContinue = m_printFont.CreateFontIndirect(&lf);
}

void CFileInfoView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CAppView::OnPrepareDC(pDC, pInfo);
  if (!pInfo) return;
  // Set after the base call so that this value is the one that stands. Once the last page is
  // known, say 3, page 4 ends the run; until then it goes on as long as the font was created.
  pInfo->m_bContinuePrinting = m_nLastPage >= 0 ? (int)pInfo->m_nCurPage <= m_nLastPage : m_bPrintContinue;
}

void CFileInfoView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  // Brings in what is in the boxes now, so the printout matches the screen even if the song has
  // not been saved.
  CopyTextsToSong();
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  const int page = (int)pInfo->m_nCurPage;
  CFont* old = pDC->SelectObject(&m_printFont);
  TEXTMETRIC tm = {};
  pDC->GetTextMetrics(&tm);
  // Kept at 1 or more because the row counts below divide by it.
  const int lh = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
  // Margins of half a logical inch, in device pixels.
  const int mx = pDC->GetDeviceCaps(LOGPIXELSX) / 2, my = pDC->GetDeviceCaps(LOGPIXELSY) / 2;
  const int pageW = pDC->GetDeviceCaps(HORZRES), pageH = pDC->GetDeviceCaps(VERTRES);
  char header[400];
  // The format must take a string and then an integer, in that order.
  std::snprintf(header, sizeof header, AfxLoadResString(IDS_FILEINFO_PAGE_HEADER).c_str(),
                doc ? doc->GetTitleString().GetString() : "", page);
  const CSize ext = pDC->GetTextExtent(header, (int)std::strlen(header));
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  pDC->TextOut((pageW - ext.cx) / 2, my, header, (int)std::strlen(header));
  const int top = my + ext.cy * 3 / 2;
  int firstPageTop = top;
  {
    const std::string probe = AfxLoadResString(IDS_FILEINFO_LABEL_WIDTH);
    const int valueX = mx + pDC->GetTextExtent(probe.c_str(), (int)probe.size()).cx;
    int y = top;
    // Runs on every page but draws only on the first. The later pages need the same y at the end,
    // because firstPageTop decides how many comment lines page 1 held and so where they continue.
    for (int i = 0; i < 6; ++i, y += lh * 3 / 2) {
      if (page != 1) continue;
      const std::string label = AfxLoadResString(kPrintLabels[i]);
      pDC->TextOut(mx, y, label.c_str(), (int)label.size());
      // A field is printed on a single line without wrapping, and no more than its first 255
      // bytes.
      if (const std::string* s = SongText(seq, i); s && !s->empty())
        pDC->TextOut(valueX, y, s->c_str(), (int)std::min<size_t>(s->size(), 255));
    }
    if (page == 1) DrawSolidRect(pDC, mx, y, pageW - mx, y + 1);
    firstPageTop = y + lh * 3 / 2;
  }
  const PrintMeasureFn measure = [pDC](const char* s, int n) { return (int)pDC->GetTextExtent(s, n).cx; };
  const std::vector<std::string> lines =
      CommentLines(seq ? seq->m_strComments : std::string(), pageW - 2 * mx, Japanese(), measure);
  const int firstRows = std::max(1, (pageH - my - firstPageTop) / lh);
  const int rows = std::max(1, (pageH - my - top) / lh);
  // The lines of each page: the first holds fewer under the six fields.
  int pages = 1, from = 0, count = firstRows;
  // Rounds up for the lines that do not fit on page 1. With 100 lines, 30 rows on the first page
  // and 50 on the others this gives 1 + (70 + 49) / 50 = 3 pages.
  if ((int)lines.size() > firstRows) pages = 1 + ((int)lines.size() - firstRows + rows - 1) / rows;
  if (page > 1) {
    from = firstRows + (page - 2) * rows;
    count = rows;
  }
  int y = page == 1 ? firstPageTop : top;
  for (int i = from; i < (int)lines.size() && i < from + count; ++i, y += lh)
    if (!lines[i].empty()) pDC->TextOut(mx, y, lines[i].c_str(), (int)lines[i].size());
  // The end of the text is reached; both values tell the print loop to stop after this page.
  if (page >= pages) {
    m_nLastPage = page;
    pInfo->SetMaxPage((UINT)page);
  }
  // The old font goes back in before OnEndPrinting deletes m_printFont, since GDI fonts must not
  // be deleted while selected into a device context.
  pDC->SelectObject(old);
}

void CFileInfoView::OnEndPrinting(CDC*, CPrintInfo*) {
  m_printFont.DeleteObject();
  m_printFontText.DeleteObject();
}
