/*
 * Lists the banks of the document's song and runs the commands on the selected row. The list box
 * stores no text: a row is only an index, and painting it asks the view for the bank's current
 * values. Commands take the selected number, resolve it to a bank, change it, then rebuild the row
 * and mark the document modified. Bank pointers are fetched anew for each command and not kept in
 * the view, because clearing, editing and loading can create or destroy banks. Commands that send,
 * receive or change bytes are disabled during playback.
 */
#include "CSysxView.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "AfxAccel.h"
#include "AfxFrame.h"
#include "AfxMsgBox.h"
#include "SysxReceive.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CFile.h"
#include "CFileDialog.h"
#include "CPropPlain.h"
#include "CSeq.h"
#include "CSinglePropDlg.h"
#include "CSysxBank.h"
#include "CSysxEditDlg.h"
#include "CSysxViewFactory.h"
#include "CTarvelinDoc.h"
#include "CWaitCursor.h"
#include "ResString.h"
#include "SeqEngine.h"
#include "SysxRes.h"
#include "SysxTransfer.h"
#include "TarvelinRes.h"

// Lets the view be created from the runtime class that CSysxViewFactory hands out.
IMPLEMENT_DYNCREATE(CSysxView, CAppView)

std::function<BOOL(CWnd*, std::string*)> CSysxView::s_chooseFile;

namespace {
// Used only when the toolbar resource does not load; it has no save button, matching the bar from
// the resource after its removal.
constexpr UINT kBarButtons[] = {ID_SYSX_SEND, ID_SYSX_SEND_ALL, ID_SEPARATOR, ID_SYSX_RECEIVE, ID_SEPARATOR,
                                ID_SYSX_CLEAR, ID_SEPARATOR, ID_SYSX_NAME, ID_SYSX_AUTOSEND, ID_SYSX_PORT,
                                ID_SYSX_EDIT, ID_SEPARATOR, ID_SYSX_OPEN};
// A ".syx" file above this is refused before anything is read.
constexpr long long kMaxSyxFile = 64ll * 1024 * 1024;

// Columns are placed in multiples of W and row heights come from H. The floor of 1 keeps both
// usable even if the font metrics are still zero.
int W() { return std::max(1, g_nAveCharWidth); }
int H() { return std::max(1, g_nLineHeight); }
// Without an application shell the answer is FALSE, so the commands are not blocked.
BOOL Playing() {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bPlaying;
}
void Message(UINT id) { AfxMessageBox(AfxLoadResString(id).c_str(), MB_OK | MB_ICONEXCLAMATION); }

// On cancel pPath is left untouched.
BOOL ChooseSyxFile(CWnd* pParent, std::string* pPath) {
  CFileDialog dlg(TRUE, "syx", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "Sysx Binary (*.syx)|*.syx|All Files (*.*)|*.*||",
                  pParent);
  if (dlg.DoModal() != IDOK) return FALSE;
  *pPath = dlg.GetPathName();
  return TRUE;
}
}  // namespace

// --- the list ---

CListBoxSx::CListBoxSx() : CMapListBox(ID_SYSX_EDIT, 0, ID_SYSX_CLEAR) {}

BOOL CListBoxSx::CreateSx(CWnd* pParent) {
  // Owner-drawn without LBS_HASSTRINGS: the box keeps one value per item instead of a string,
  // which is why rows can be added as nullptr.
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                      LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT;
  if (!CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", "", style, CRect(0, 0, 10, 10), pParent, IDC_SYSX_LIST)) return FALSE;
  if (g_fontNormal.GetSafeHandle()) SetFont(&g_fontNormal);
  SetItemHeight(0, (UINT)H());
  return TRUE;
}

// Columns start at 0, 5, 49 and 54 character widths; the length ends at 48. OnDraw uses the same
// numbers for the headings, so the two must change together.
void CListBoxSx::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  const int n = (int)dis->itemID;
  // An empty list box can ask for item (UINT)-1 to draw its focus; the cast turns that into -1 and
  // it is caught here.
  if (!m_pView || n < 0 || n >= CSysxView::kRows) {
    FinishRow(dc, dis);
    return;
  }
  PrepareRow(dc, dis);
  std::string number, name, length, port;
  BOOL autoSend = FALSE;
  m_pView->RowTexts(n, &number, &name, &length, &autoSend, &port);
  const int x0 = dis->rcItem.left, y = dis->rcItem.top, w = W();
  dc->TextOut(x0, y, number.c_str(), (int)number.size());
  // The name is clipped one pixel before column 41, so a long one cannot run into the length. With
  // w = 8 and x0 = 0 the cell spans 40 to 327.
  CRect clip(x0 + 5 * w, y, x0 + 41 * w - 1, dis->rcItem.bottom);
  dc->ExtTextOut(clip.left, y, ETO_CLIPPED, &clip, name.c_str(), (int)std::min<size_t>(name.size(), 120), nullptr);
  // Right-aligned by subtracting the measured width: with w = 8 and a text 30 pixels wide, it
  // starts at 384 - 30 = 354.
  dc->TextOut(x0 + 48 * w - dc->GetTextExtent(length.c_str(), (int)length.size()).cx, y, length.c_str(),
              (int)length.size());
  if (autoSend) {
    // The check mark, as high as the row.
    const int h = dis->rcItem.bottom - dis->rcItem.top, x = x0 + 49 * w;
    // The mark scales with the row. For h = 16 the pen is 2 wide and runs from (2, 8) through (6,
    // 12) to (13, 3), relative to the column and the row's top.
    CPen pen(PS_SOLID, std::max(1, h / 8), dc->GetTextColor());
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x + h / 6, y + h / 2);
    dc->LineTo(x + h * 2 / 5, y + h * 4 / 5);
    dc->LineTo(x + h * 5 / 6, y + h / 5);
    // The pen must be out of the device context before its destructor deletes it at the end of
    // this block.
    dc->SelectObject(old);
  } else {
    dc->TextOut(x0 + 49 * w, y, "--", 2);
  }
  if (!port.empty()) dc->TextOut(x0 + 54 * w, y, port.c_str(), (int)port.size());
  FinishRow(dc, dis);
}

// --- the view ---

CSysxView::CSysxView() {
  // DrawItem draws no texts while this pointer is null, so it is set before the list window can
  // exist.
  m_list.m_pView = this;
  InstallCommands();
}
CSysxView::~CSysxView() = default;

CBaseAppViewFactory* CSysxView::GetFactory() { return CSysxViewFactory::GetInstance(); }
UINT CSysxView::GetViewId() { return ID_VIEW_SYSX; }

void CSysxView::GetFrameTitle(CString& strTitle) {
  CTarvelinDoc* doc = GetDocument();
  strTitle.Format("%s - %s", doc ? doc->GetTitle().GetString() : "", AfxLoadResString(IDS_SYSX_KIND).c_str());
}

CSeq* CSysxView::Seq() const {
  CTarvelinDoc* doc = GetDocument();
  return doc ? doc->GetSeq() : nullptr;
}

// Returns nullptr for a missing song, a number out of range or an unused number. The -1 that
// Selected() gives without a selection is covered too, so callers may pass it on unchecked.
CSysxBank* CSysxView::Bank(int n) const {
  CSeq* seq = Seq();
  CSysxBank* bank = nullptr;
  if (!seq || n < 0 || n > CSysxBank::MaxNumber || !seq->m_SysxBanks.Lookup(n, bank)) return nullptr;
  return bank;
}

// LB_ERR is -1 as well, so "no list window" and "no selection" look the same to callers.
int CSysxView::Selected() const { return m_list.m_hWnd ? m_list.GetCurSel() : -1; }

// Works for unused numbers too, giving the empty text, length 0, no auto-send and a blank port.
void CSysxView::RowTexts(int n, std::string* pNumber, std::string* pName, std::string* pLength, BOOL* pbAuto,
                         std::string* pPort) const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%3d", n);
  *pNumber = buf;
  CSysxBank* b = Bank(n);
  *pName = b ? b->GetName() : AfxLoadResString(IDS_SYSX_EMPTY);
  std::snprintf(buf, sizeof buf, "%7u", b ? (unsigned)b->GetLength() : 0u);
  *pLength = buf;
  *pbAuto = b && b->GetSendWithSong();
  pPort->clear();
  if (b) {
    // Ports are stored from 0 and shown from 1: a stored 0 appears as "1".
    std::snprintf(buf, sizeof buf, "%d", b->GetPort() + 1);
    *pPort = buf;
  }
}

// A single row is deleted and inserted again at the same index, so the count stays at kRows and
// row index and bank number stay equal. Redrawing is off in between to avoid flicker.
void CSysxView::RefreshSysxRows(int nRow) {
  if (!m_list.m_hWnd) return;
  const int old = m_list.GetCurSel();
  m_list.SetRedraw(FALSE);
  if (nRow < 0) {
    m_list.ResetContent();
    for (int i = 0; i < kRows; ++i) m_list.AddString(nullptr);
  } else {
    m_list.DeleteString((UINT)nRow);
    m_list.InsertString(nRow, nullptr);
  }
  // Deleting or resetting loses the selection, so it is set again: the rebuilt row, else the
  // earlier selection, else row 0 on the first fill.
  m_list.SetCurSel(nRow >= 0 ? nRow : old >= 0 ? old : 0);
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
}

// The exists lambda looks up the selected bank each time a command's state is updated, so it
// follows the selection. Name, auto-send and port need a bank but stay available during playback;
// edit, open and receive need no bank because they can create one.
void CSysxView::InstallCommands() {
  auto exists = [this] { return Bank(Selected()) != nullptr; };
  OnCommandId(ID_SYSX_SEND, [this] { SendSysxBank(this, Seq(), Selected()); });
  OnUpdateCommandUI(ID_SYSX_SEND, [exists](CCmdUI* ui) { ui->Enable(!Playing() && exists()); });
  OnCommandId(ID_SYSX_SEND_ALL, [this] { SendAllSysxBanks(this, Seq()); });
  OnUpdateCommandUI(ID_SYSX_SEND_ALL, [](CCmdUI* ui) { ui->Enable(!Playing()); });
  OnCommandId(ID_SYSX_RECEIVE, [this] { ReceiveSysxBank(this, Selected()); });
  OnUpdateCommandUI(ID_SYSX_RECEIVE, [](CCmdUI* ui) { ui->Enable(!Playing() && IsSysxInputAvailable()); });
  OnCommandId(ID_SYSX_CLEAR, [this] { OnClear(); });
  OnUpdateCommandUI(ID_SYSX_CLEAR, [exists](CCmdUI* ui) { ui->Enable(!Playing() && exists()); });
  OnCommandId(ID_SYSX_NAME, [this] { OnName(); });
  OnUpdateCommandUI(ID_SYSX_NAME, [exists](CCmdUI* ui) { ui->Enable(exists()); });
  OnCommandId(ID_SYSX_AUTOSEND, [this] { OnAutoSend(); });
  OnUpdateCommandUI(ID_SYSX_AUTOSEND, [this, exists](CCmdUI* ui) {
    ui->Enable(exists());
    CSysxBank* b = Bank(Selected());
    ui->SetCheck(b && b->GetSendWithSong() ? 1 : 0);
  });
  OnCommandId(ID_SYSX_PORT, [this] { OnPort(); });
  OnUpdateCommandUI(ID_SYSX_PORT, [exists](CCmdUI* ui) { ui->Enable(exists()); });
  OnCommandId(ID_SYSX_EDIT, [this] { OnEdit(); });
  OnUpdateCommandUI(ID_SYSX_EDIT, [](CCmdUI* ui) { ui->Enable(!Playing()); });
  OnCommandId(ID_SYSX_OPEN, [this] { OnOpenBank(); });
  OnUpdateCommandUI(ID_SYSX_OPEN, [](CCmdUI* ui) { ui->Enable(!Playing()); });
  // The view writes no ".syx" files.
  OnUpdateCommandUI(ID_SYSX_SAVE, [](CCmdUI* ui) { ui->Enable(FALSE); });
  OnControlNotify(IDC_SYSX_LIST, LBN_DBLCLK, [this] { m_list.OnDoubleClick(); });
}

// Returning -1 makes window creation fail. The list must exist before RefreshSysxRows, which does
// nothing without its window.
int CSysxView::OnCreate(LPCREATESTRUCT cs) {
  if (CAppView::OnCreate(cs) == -1) return -1;
  m_hAccel = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_SYSXVIEW));
  // The bar is a child of the frame, not of this view, so it is not destroyed along with the view;
  // OnDestroy does that.
  if (CWnd* frame = GetParent();
      frame && m_toolBar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, AFX_IDW_TOOLBAR)) {
    // The bar's pictures come with its resource; the view writes no files,
    // so Save Bank leaves the bar.
    if (m_toolBar.LoadToolBar(IDR_SYSXVIEW)) m_toolBar.RemoveButtonOfCommand(ID_SYSX_SAVE);
    else m_toolBar.SetButtons(kBarButtons, (int)std::size(kBarButtons));
  }
  if (!m_list.CreateSx(this)) return -1;
  RefreshSysxRows(-1);
  m_list.SetTopIndex(0);
  RegisterWithDocument(GetDocument());
  return 0;
}

void CSysxView::OnInitialUpdate() {
  CAppView::OnInitialUpdate();
  CString title;
  GetFrameTitle(title);
  if (CWnd* frame = GetParent(); frame && frame->m_hWnd) frame->SetWindowText(title);
}

void CSysxView::OnDestroy() {
  if (m_toolBar.m_hWnd) m_toolBar.DestroyWindow();
  UnregisterFromDocument(GetDocument());
  CAppView::OnDestroy();
}

// Size messages can arrive before OnCreate has made the list, hence the window check. The top line
// stays free for the headings: with W() = 8, H() = 16 and a 600 by 400 client area, the list sits
// at (4, 16) and measures 592 by 384.
void CSysxView::OnSize(UINT type, int cx, int cy) {
  CAppView::OnSize(type, cx, cy);
  if (type == SIZE_MINIMIZED || !m_list.m_hWnd) return;
  FitUnderFrameBars(this);
  // Read after FitUnderFrameBars, so that the list gets the size the view has by then.
  CRect r;
  GetClientRect(&r);
  m_list.MoveWindow(W() / 2, H(), std::max<LONG>(0, r.Width() - W()), std::max<LONG>(0, r.Height() - H()));
}

// TRUE tells Windows the background is done; OnDraw then writes the headings on the same colour.
BOOL CSysxView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

// Every heading is shifted by half a character, the same left margin OnSize gives the list. The
// length heading is right-aligned at column 48 like the numbers below it.
void CSysxView::OnDraw(CDC* pDC) {
  if (g_fontNormal.GetSafeHandle()) pDC->SelectObject(&g_fontNormal);
  pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
  pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  const int w = W(), half = W() / 2;
  const std::string heads[5] = {AfxLoadResString(IDS_SYSX_HEAD_BANK), AfxLoadResString(IDS_SYSX_HEAD_NAME),
                                AfxLoadResString(IDS_SYSX_HEAD_LENGTH), AfxLoadResString(IDS_SYSX_HEAD_AUTO),
                                AfxLoadResString(IDS_SYSX_HEAD_PORT)};
  pDC->TextOut(half, 0, heads[0].c_str(), (int)heads[0].size());
  pDC->TextOut(5 * w + half, 0, heads[1].c_str(), (int)heads[1].size());
  const int lw = pDC->GetTextExtent(heads[2].c_str(), (int)heads[2].size()).cx;
  pDC->TextOut(48 * w + half - lw, 0, heads[2].c_str(), (int)heads[2].size());
  pDC->TextOut(49 * w + half, 0, heads[3].c_str(), (int)heads[3].size());
  pDC->TextOut(54 * w + half, 0, heads[4].c_str(), (int)heads[4].size());
}

// The view itself takes no typing; passing the focus on lets the arrow keys move the selection.
void CSysxView::OnSetFocus(CWnd*) {
  if (m_list.m_hWnd) m_list.SetFocus();
}

// Accelerators are tried before the base class sees the key, and the resulting command is sent to
// this view's window.
BOOL CSysxView::PreTranslateMessage(MSG* msg) {
  if (m_hAccel && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
      TranslateAccelerator(m_hWnd, m_hAccel, msg))
    return TRUE;
  return CAppView::PreTranslateMessage(msg);
}

BOOL CSysxView::SaveLayout(CFile* pFile) { return SavePlacementLayout(pFile); }

BOOL CSysxView::LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int) {
  return LoadPlacementLayout(pFile, pHeader, nLength);
}

// --- the commands ---

void CSysxView::OnClear() {
  const int n = Selected();
  CSysxBank* b = Bank(n);
  // A bank found here also means there is a document, since Bank reads the song through it;
  // GetDocument() is therefore used below without a null check.
  if (!b) return;
  if (AfxMessageBox(AfxLoadResString(IDS_SYSX_DELETE_BANK).c_str(), MB_OKCANCEL) != IDOK) return;
  CSysxBank::Destroy(b);
  // The pointer b is dead after Destroy; only the number n may be used from here on.
  RefreshSysxRows(n);
  GetDocument()->SetModifiedFlag(TRUE);
}

void CSysxView::OnName() {
  const int n = Selected();
  CSysxBank* b = Bank(n);
  if (!b) return;
  CPropText name(b->GetName().c_str(), 40);
  const std::string caption = AfxLoadResString(IDS_SYSX_BANK_NAME);
  CSinglePropDlg dlg(&name, caption, caption, 512, this);
  if (dlg.DoModal() == IDOK) b->SetName((LPCSTR)name.m_strText);
  RefreshSysxRows(n);
  GetDocument()->SetModifiedFlag(TRUE);
}

void CSysxView::OnPort() {
  const int n = Selected();
  CSysxBank* b = Bank(n);
  if (!b) return;
  // The dialog works with port numbers from 1, so a stored 2 is shown as 3 and goes back as 2.
  // Taking at least 1 as the upper limit keeps the range valid when there are no output ports.
  CPropInt port(b->GetPort() + 1, 1, std::max(1, SeqGetMidiOutPortCount()));
  const std::string caption = AfxLoadResString(IDS_SYSX_BANK_PORT);
  CSinglePropDlg dlg(&port, caption, caption, 513, this);
  if (dlg.DoModal() == IDOK) b->SetPort(port.m_nValue - 1);
  RefreshSysxRows(n);
  GetDocument()->SetModifiedFlag(TRUE);
}

void CSysxView::OnAutoSend() {
  const int n = Selected();
  CSysxBank* b = Bank(n);
  if (!b) return;
  b->SetSendWithSong(!b->GetSendWithSong());
  RefreshSysxRows(n);
  GetDocument()->SetModifiedFlag(TRUE);
}

void CSysxView::OnEdit() {
  const int n = Selected();
  if (n < 0) return;
  // The result is not needed: the editor marks the document itself after a successful parse, and
  // the row is rebuilt either way.
  EditSysxBank(this, Seq(), n);
  // An editor left without bytes leaves no bank behind.
  if (CSysxBank* b = Bank(n); b && b->GetLength() == 0 && b->GetName().empty()) CSysxBank::Destroy(b);
  RefreshSysxRows(n);
}

// Code 1 means there is no bank, 4 that the file did not open and 5 that it is over the limit;
// otherwise the result is that of AppendFromFile.
int CSysxView::LoadSysxBankFile(int n, const std::string& path) {
  CSysxBank* b = Bank(n);
  CFile file;
  CFileException e;
  if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite, &e)) return 4;
  const unsigned long long length = file.GetLength();
  // This check must precede the cast below: within 64 MB the length fits a DWORD without loss.
  if (length > (unsigned long long)kMaxSyxFile) return 5;
  return b ? b->AppendFromFile(file, (DWORD)length) : 1;
}

// Loading always appends. Replacing is done afterwards by cutting off the old front part, so a
// bank is needed first, even for an unused number, and is removed again if nothing gets loaded.
void CSysxView::OnOpenBank() {
  const int n = Selected();
  if (n < 0) return;
  CSysxBank* b = Bank(n);
  BOOL created = FALSE;
  // No to the question replaces the bytes, but only once the new ones
  // have loaded: the old ones are kept until then.
  BOOL replace = FALSE;
  if (b && b->GetLength() > 0) {
    // The second button, No, is the default, so pressing Enter chooses to replace.
    const int answer = AfxMessageBox(AfxLoadResString(IDS_SYSX_APPEND).c_str(),
                                     MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    if (answer == IDCANCEL) return;
    replace = answer == IDNO;
  }
  if (!b) {
    b = CSysxBank::Create(Seq(), n);
    if (!b) {
      Message(IDS_SYSX_OUT_OF_MEMORY);
      return;
    }
    created = TRUE;
  }
  std::string path;
  // A chooser set in s_chooseFile takes the place of the file dialog.
  const BOOL chosen = s_chooseFile ? s_chooseFile(this, &path) : ChooseSyxFile(this, &path);
  // Stays -1 when no file is chosen: no message appears, but the cleanup at the end still runs.
  int r = -1;
  if (chosen) {
    CWaitCursor wait;
    const DWORD before = b->GetLength();
    r = LoadSysxBankFile(n, path);
    if (r == 0 && replace && before > 0) {
      // The old bytes go now that the new ones are in.
      std::string bytes(reinterpret_cast<const char*>(b->GetData()) + before, b->GetLength() - before);
      b->FreeData();
      b->AppendData(reinterpret_cast<const BYTE*>(bytes.data()), (DWORD)bytes.size());
    }
    switch (r) {
      case 0: break;
      case 1: Message(IDS_SYSX_OUT_OF_MEMORY); break;
      case 2: Message(IDS_SYSX_CANNOT_READ); break;
      case 3: Message(IDS_SYSX_BAD_DATA); break;
      case 5: Message(IDS_SYSX_FILE_TOO_LARGE); break;
      default: Message(IDS_SYSX_CANNOT_OPEN); break;
    }
  }
  if (r == 0) {
    // An unnamed bank takes the file's path as its name; an existing name is kept.
    if (b->GetName().empty()) b->SetName(path.c_str());
    RefreshSysxRows(n);
    GetDocument()->SetModifiedFlag(TRUE);
    return;
  }
  // Only a bank made by this call is destroyed; one that was there before stays in the song.
  if (created) {
    CSysxBank::Destroy(b);
    // Repainting is enough, as DrawItem asks for the row's texts again.
    m_list.Invalidate();
  }
}
