#include "CPlayListView.h"

#include <cstdio>

#include "AfxMsgBox.h"
#include "CAppShell.h"
#include "COngoingProcessDlg.h"
#include "CPlayListDoc.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "PlayListRes.h"
#include "SeqTransport.h"
#include "TarvelinRes.h"
#include "Transport.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Time.h"

IMPLEMENT_DYNCREATE(CPlayListViewFrame, CObject)
IMPLEMENT_DYNCREATE(CPlayListView, CObject)

namespace {
CPlayListView* g_pView = nullptr;
// The next Play is the list's own start of its next entry.
BOOL g_bSkipPlay = FALSE;
// The next entry is being preloaded after playback started; an end that
// arrives meanwhile waits for it.
BOOL g_bStarting = FALSE;
BOOL g_bEndPending = FALSE;

BOOL Playing() {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bPlaying;
}

std::string Format(UINT id, int n) {
  char buf[256];
  snprintf(buf, sizeof buf, AfxLoadResString(id).c_str(), n);
  return buf;
}
}  // namespace

BOOL CPlayListBox::CreateBox(CWnd* pParent) {
  return Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL,
                CRect(0, 0, 0, 0), pParent, IDC_PLAYLIST_BOX);
}

CPlayListView::CPlayListView() {
  g_pView = this;
  OnCommandId(ID_TRANSPORT_PLAY, [this] { OnPlay(); });
  OnCommandId(ID_PLAYLIST_REMOVE, [this] { OnRemove(); });
  OnUpdateCommandUI(ID_PLAYLIST_REMOVE, [this](CCmdUI* ui) {
    CPlayListDoc* d = GetPlayList();
    ui->Enable(d && d->GetSong(Selected()) != nullptr);
  });
  OnControlNotify(IDC_PLAYLIST_BOX, LBN_DBLCLK, [this] { ChooseEntry(Selected()); });
  OnUpdateCommandUI(ID_TRANSPORT_PLAY, [this](CCmdUI* ui) {
    CPlayListDoc* d = GetPlayList();
    ui->Enable(Playing() || (d && d->m_bEnabled && d->GetCount() > 0));
    ui->SetCheck(Playing() ? 1 : 0);
  });
}

void CPlayListView::ChooseEntry(int nRow) {
  CPlayListDoc* d = GetPlayList();
  if (!d || !d->GetSong(nRow)) {
    MessageBeep(0);
    return;
  }
  if (Playing()) {
    if (!d->m_bEnabled) return;
    if (d->HasNext() && d->m_nNext != d->m_nCurrent && d->m_nNext != nRow) d->CloseSong(d->m_nNext);
    d->m_nNext = nRow;
    d->PreloadNext();
  } else {
    d->OpenSong(nRow, TRUE);
    d->m_nCurrent = d->m_nNext = nRow;
  }
  Refill();
}

void CPlayListView::OnRemove() {
  CPlayListDoc* d = GetPlayList();
  const int row = Selected();
  if (!d || !d->GetSong(row)) {
    MessageBeep(0);
    return;
  }
  d->RemoveEntry(row);
  Refill();
  Select(std::min(row, d->GetCount()));
}

void CPlayListView::OnPlay() {
  if (Playing()) {
    TransportStop(TRUE);
    return;
  }
  CPlayListDoc* d = GetPlayList();
  if (!d || !d->m_bEnabled || d->GetCount() == 0) return;
  // The End row (or none) starts the list from its first entry.
  if (Selected() < 0 || Selected() >= d->GetCount()) Select(0);
  const int row = Selected() < 0 ? 0 : Selected();
  d->m_nCurrent = d->m_nNext = row;
  CTarvelinDoc* song = d->OpenSong(row, TRUE);
  if (!song) return;
  d->AdvanceNext();
  SeqSetPlaySong(song->GetSeq());
  if (song->GetSeq()->GetEndTime() < song->GetSeq()->GetNow()) song->GetSeq()->SetNow(0);
  g_bSkipPlay = TRUE;
  OnTransportPlay();
  g_bSkipPlay = FALSE;
  Refill();
}

CPlayListView::~CPlayListView() {
  if (g_pView == this) g_pView = nullptr;
}

CPlayListView* CPlayListView::Get() { return g_pView; }

CPlayListDoc* CPlayListView::GetPlayList() const { return dynamic_cast<CPlayListDoc*>(GetDocument()); }

std::function<BOOL()>& CPlayListView::AskStartNext() {
  static std::function<BOOL()> fn = [] {
    return AfxMessageBox(AfxLoadResString(IDS_PLAYLIST_START_NEXT).c_str(), MB_OKCANCEL) == IDOK;
  };
  return fn;
}

std::function<BOOL(DWORD, DWORD, LPCSTR)>& CPlayListView::WaitProgress() {
  static std::function<BOOL(DWORD, DWORD, LPCSTR)> fn = [](DWORD done, DWORD total, LPCSTR caption) {
    const BOOL goOn = ShowPercentDone(GetMainFrameWnd(), done, total, caption, kPercentDoneCanCancel);
    if (total) Sleep(20);
    return goOn;
  };
  return fn;
}

int CPlayListView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  if (!m_box.CreateBox(this)) return -1;
  // The list's songs open beside each other.
  CTarvelinDocTemplate::OverrideSingleDocMode(TRUE);
  PlayListTransportHook() = [](int nEvent) { return g_pView ? g_pView->OnTransportEvent(nEvent) : FALSE; };
  return 0;
}

void CPlayListView::OnDestroy() {
  PlayListTransportHook() = nullptr;
  CTarvelinDocTemplate::OverrideSingleDocMode(FALSE);
  CView::OnDestroy();
}

void CPlayListView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (m_box.m_hWnd) m_box.MoveWindow(0, 0, cx, cy);
}

void CPlayListView::OnSetFocus(CWnd* old) {
  CView::OnSetFocus(old);
  if (m_box.m_hWnd) m_box.SetFocus();
}

void CPlayListView::OnInitialUpdate() {
  Refill();
  Select(0);
}

void CPlayListView::OnUpdate(CView*, LPARAM, CObject*) { Refill(); }

std::string CPlayListView::RowText(int nRow) const {
  CPlayListDoc* d = GetPlayList();
  const CPlayListDoc::CSong* song = d ? d->GetSong(nRow) : nullptr;
  if (!song) return AfxLoadResString(IDS_PLAYLIST_END);
  std::string text;
  if (Playing() && nRow == d->m_nCurrent) text = AfxLoadResString(IDS_PLAYLIST_CURRENT);
  else if (Playing() && nRow == d->m_nNext) text = AfxLoadResString(IDS_PLAYLIST_NEXT);
  text += "\t" + std::to_string(nRow + 1) + "\t";
  std::string path = (LPCSTR)song->m_strPath;
  if (!m_bFullPath) {
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) path = path.substr(slash + 1);
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot > 0) path = path.substr(0, dot);
  }
  text += path;
  if (song->m_eDelayMode == CPlayListDoc::CSong::kWaitForKey) text += " " + AfxLoadResString(IDS_PLAYLIST_KEYPRESS);
  else if (song->m_eDelayMode == CPlayListDoc::CSong::kWaitSeconds)
    text += " " + Format(IDS_PLAYLIST_WAIT_SEC, song->m_nSeconds);
  return text;
}

int CPlayListView::Selected() const { return m_box.m_hWnd ? m_box.GetCurSel() : -1; }

void CPlayListView::Select(int nRow) {
  if (!m_box.m_hWnd || nRow < 0 || nRow >= m_box.GetCount() || nRow == m_box.GetCurSel()) return;
  m_box.SetCurSel(nRow);
}

void CPlayListView::Refill() {
  CPlayListDoc* d = GetPlayList();
  if (!d || !m_box.m_hWnd) return;
  const int selected = m_box.GetCurSel();
  m_box.ResetContent();
  for (int n = 0; n <= d->GetCount(); ++n) m_box.AddString(RowText(n).c_str());
  Select(selected < 0 ? -1 : std::min(selected, d->GetCount()));
}

BOOL CPlayListView::WaitForNext(int nIndex) {
  CPlayListDoc* d = GetPlayList();
  const CPlayListDoc::CSong* song = d ? d->GetSong(nIndex) : nullptr;
  if (!song) return FALSE;
  if (song->m_eDelayMode == CPlayListDoc::CSong::kWaitForKey) return AskStartNext()();
  if (song->m_eDelayMode != CPlayListDoc::CSong::kWaitSeconds) return TRUE;
  const std::string caption = Format(IDS_PLAYLIST_WAIT_TITLE, song->m_nSeconds);
  const unsigned long long total = (unsigned long long)song->m_nSeconds * 1000;
  const DWORD start = GetTickCount();
  // The display counts in 16 bits: large waits show in coarser steps.
  unsigned shift = 0;
  while ((total >> shift) > 0xFFFF) ++shift;
  BOOL goOn = TRUE;
  for (;;) {
    const unsigned long long done = (DWORD)(GetTickCount() - start);
    if (done >= total) break;
    if (!WaitProgress()((DWORD)(done >> shift), (DWORD)(total >> shift), caption.c_str())) {
      goOn = FALSE;
      break;
    }
  }
  WaitProgress()(0, 0, caption.c_str());
  return goOn;
}

void CPlayListView::StopList() {
  CPlayListDoc* d = GetPlayList();
  if (!d) return;
  if (d->HasNext() && d->m_nNext != d->m_nCurrent) d->CloseSong(d->m_nNext);
  d->m_nNext = d->GetCount();
  Refill();
  Select(d->m_nCurrent);
}

BOOL CPlayListView::OnTransportEvent(int nEvent) {
  CPlayListDoc* d = GetPlayList();
  if (!d) return FALSE;
  if (!d->m_bEnabled) {
    SeqSetPendingPlaySong(nullptr);
    return FALSE;
  }
  switch (nEvent) {
    case 0: {
      if (g_bSkipPlay) {
        g_bSkipPlay = FALSE;
        return TRUE;
      }
      int row = Selected();
      // The End row (or none) starts the list from its first entry.
      if (row < 0 || row >= d->GetCount()) row = 0;
      d->m_nCurrent = d->m_nNext = row;
      CTarvelinDoc* song = d->OpenSong(row, TRUE);
      // Nothing to play from the list: the main frame plays its own song.
      if (!song) return FALSE;
      SeqSetPlaySong(song->GetSeq());
      if (song->GetSeq()->GetEndTime() < song->GetSeq()->GetNow()) song->GetSeq()->SetNow(0);
      d->AdvanceNext();
      Select(row);
      return TRUE;
    }
    case 1:
      g_bStarting = TRUE;
      d->PreloadNext();
      g_bStarting = FALSE;
      if (g_bEndPending) {
        g_bEndPending = FALSE;
        return OnTransportEvent(3);
      }
      return TRUE;
    case 2: return TRUE;
    case 3: {
      if (g_bStarting) {
        g_bEndPending = TRUE;
        return TRUE;
      }
      if (!d->HasNext()) {
        StopList();
        return TRUE;
      }
      const int previous = d->m_nCurrent;
      const int next = d->m_nNext;
      CTarvelinDoc* song = d->OpenSong(next, TRUE);
      if (!song || !WaitForNext(next)) {
        StopList();
        return TRUE;
      }
      // The entry becomes current before Play, so that the start preloads
      // the one after it.
      d->m_nCurrent = next;
      d->AdvanceNext();
      SeqSetPlaySong(song->GetSeq());
      song->GetSeq()->SetNow(0);
      g_bSkipPlay = TRUE;
      if (CAppShell* app = CAppShell::Get()) app->TransportPlay();
      g_bSkipPlay = FALSE;
      Refill();
      Select(d->m_nCurrent);
      if (previous != d->m_nCurrent && previous != d->m_nNext) d->CloseSong(previous);
      return TRUE;
    }
    case 4:
      StopList();
      return TRUE;
    default: return FALSE;
  }
}

void RegisterPlayListTemplate() {
  if (GetPlayListTemplate()) return;
  SetPlayListTemplate(new CPlayListDocTemplate(RUNTIME_CLASS(CPlayListViewFrame), RUNTIME_CLASS(CPlayListView)));
  CTarvelinDocTemplate::OtherTemplateFor() = [](LPCSTR path) -> CDocTemplate* {
    return IsPlayListPath(path) ? GetPlayListTemplate() : nullptr;
  };
}
