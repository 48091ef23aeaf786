/*
 * Keeps the status line current from the frame's idle update and runs the cancel prompt in its
 * first pane. Each idle pass refreshes the disk text when it is due, recomputes the track flags
 * when the document or its change counter differs, and sets the lock key panes; DoPaint then draws
 * the flags. The prompt functions share g_bEscapePrompt with PreTranslateMessage, which turns a
 * key into m_bCancelKey. A long operation calls BeginEscapePrompt, polls CheckEscapePressed and
 * finishes with EndEscapePrompt.
 */
#include "CMainStatusBar.h"

#include <cstdio>

#include "AfxRes.h"
#include "CAudFileSys.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CFrameWnd.h"
#include "CSeq.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "TransportRes.h"
#include "win32/Win32Time.h"

DWORD CMainStatusBar::s_dwLastDiskUpdate = 0;

namespace {
BOOL g_bEscapePrompt = FALSE;

const UINT kIndicators[] = {ID_SEPARATOR,     ID_INDICATOR_MUTE, ID_INDICATOR_SOLO, ID_INDICATOR_ARM,
                            ID_INDICATOR_DISK, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,  ID_INDICATOR_SCRL};
// The indicator colours, in the blue-green-red order of COLORREF.
constexpr COLORREF kMuteColour = 0x00FFFF, kSoloColour = 0x00FF00, kArmColour = 0x0000FF;

CMainStatusBar* Bar() {
  IMainFrame* f = GetMainFrameSide();
  return f ? f->GetStatusBar() : nullptr;
}
}  // namespace

CMainStatusBar::CMainStatusBar() = default;

BOOL CMainStatusBar::CreatePanes() {
  if (!SetIndicators(kIndicators, (int)std::size(kIndicators))) return FALSE;
  int cx = GetSystemMetrics(SM_CXVSCROLL);
  if (cx <= 0) cx = 16;
  // The three indicator panes are owner-drawn because DoPaint colours them itself. With a scroll
  // bar 17 pixels wide, each gets 34.
  for (int i = 1; i <= 3; ++i) SetPaneInfo(i, kIndicators[i], SBPS_OWNERDRAW, 2 * cx);
  SetPaneInfo(4, ID_INDICATOR_DISK, SBPS_NORMAL, 10 * cx);
  SetPaneText(4, "");
  // The lock keys show once the idle update finds them on; room for the
  // pane's inner margins.
  for (int i = 5; i <= 7; ++i) {
    UINT id, style;
    int width;
    GetPaneInfo(i, id, style, width);
    SetPaneInfo(i, id, style | SBPS_DISABLED, width + 8);
  }
  return TRUE;
}

void CMainStatusBar::UpdateDiskPane() {
  CAppShell* app = CAppShell::Get();
  DWORD every = app && app->m_bRecording ? 1000 : 5000;
  DWORD now = GetTickCount();
  // Zero means never refreshed, so the first call always goes on. The unsigned difference stays
  // right when the tick count wraps: from 0xFFFFFF00 to 0x00000100 it gives 512 ms.
  if (s_dwLastDiskUpdate != 0 && (DWORD)(now - s_dwLastDiskUpdate) <= every) return;
  LONGLONG total = 0, free = 0;
  if (CAudFileSys::GetDiskFree(&total, &free) && total != 0) {
    char text[256];
    // The text receives free megabytes and the whole percentage: 3221225472 bytes free of
    // 12884901888 give 3072 and 25.
    std::snprintf(text, sizeof text, AfxLoadResString(IDS_DISK_SPACE).c_str(), (int)(free / 1048576),
                  (int)(free * 100 / total));
    SetPaneText(4, text);
  } else {
    SetPaneText(4, "");
  }
  // A tick count of exactly 0 is stored as 1, since 0 would read as never refreshed.
  s_dwLastDiskUpdate = now ? now : 1;
}

void CMainStatusBar::UpdateIndicators() {
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetActiveDocument());
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  if (!seq) {
    // Without a song the flags are cleared and repainted once; later idle passes find everything
    // already reset and cause no redraw.
    if (m_pLastDoc || m_nLastChangeCount != -1 || m_bAnyMuted || m_bAnySoloed || m_bAnyArmed) {
      m_bAnyMuted = m_bAnySoloed = m_bAnyArmed = FALSE;
      Invalidate(FALSE);
    }
    m_pLastDoc = nullptr;
    m_nLastChangeCount = -1;
    return;
  }
  // The track scan runs only for another document or a changed counter, which keeps idle passes
  // cheap. A change to mute, solo or arm that does not move the counter would not show here.
  if (doc == m_pLastDoc && doc->GetChangeCount() == m_nLastChangeCount) return;
  BOOL muted = FALSE, soloed = FALSE, armed = FALSE;
  for (int i = 0; i < seq->m_Tracks.GetCount(); ++i) {
    CTrack* t = seq->m_Tracks.GetValueAt(i);
    muted = muted || t->m_bMute;
    soloed = soloed || t->m_bSolo;
    armed = armed || t->m_bArmed;
  }
  if (muted != m_bAnyMuted || soloed != m_bAnySoloed || armed != m_bAnyArmed) {
    m_bAnyMuted = muted;
    m_bAnySoloed = soloed;
    m_bAnyArmed = armed;
    Invalidate(FALSE);
  }
  m_pLastDoc = doc;
  m_nLastChangeCount = doc->GetChangeCount();
}

// Dropping the pointer matters because a later document could be allocated at the same address
// with the same change count, and UpdateIndicators would then take it for the one already
// examined.
void CMainStatusBar::ForgetDocument(CDocument* doc) {
  if (doc == m_pLastDoc) {
    m_pLastDoc = nullptr;
    m_nLastChangeCount = -1;
  }
}

void CMainStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  UpdateDiskPane();
  UpdateIndicators();
  // The lock keys show while they are on.
  const int locks[] = {VK_CAPITAL, 0x90 /* VK_NUMLOCK */, 0x91 /* VK_SCROLL */};
  for (int i = 0; i < 3; ++i) {
    UINT s = GetPaneStyle(5 + i) & ~SBPS_DISABLED;
    // The low bit of GetKeyState is the toggle state, not whether the key is held down.
    if (!(GetKeyState(locks[i]) & 1)) s |= SBPS_DISABLED;
    SetPaneStyle(5 + i, s);
  }
  CStatusBar::OnUpdateCmdUI(target, disableIfNoHandler);
}

// The base class paints first, so the coloured cells land on top of its panes. A cell whose flag
// is off is filled with the face colour, which wipes an earlier word.
void CMainStatusBar::DoPaint(CDC* dc) {
  CStatusBar::DoPaint(dc);
  const struct {
    BOOL on;
    LPCSTR word;
    COLORREF colour;
  } cells[] = {{m_bAnyMuted, "MUTE", kMuteColour}, {m_bAnySoloed, "SOLO", kSoloColour}, {m_bAnyArmed, "ARM", kArmColour}};
  for (int i = 0; i < 3 && i + 1 < GetCount(); ++i) {
    CRect r;
    GetItemRect(i + 1, &r);
    r.DeflateRect(1, 1);
    if (cells[i].on) {
      dc->FillSolidRect(&r, cells[i].colour);
      dc->SetBkColor(cells[i].colour);
      dc->SetTextColor(0x000000);
      dc->ExtTextOut(r.left + 2, r.top, ETO_CLIPPED | ETO_OPAQUE, &r, cells[i].word, (UINT)strlen(cells[i].word),
                     nullptr);
    } else {
      dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    }
  }
}

BOOL CMainStatusBar::PreTranslateMessage(MSG* msg) {
  // While the prompt is up, the cancel keys pressed here are its answer.
  if (g_bEscapePrompt && msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd &&
      (msg->wParam == 27 || msg->wParam == 13 || msg->wParam == 32)) {
    m_bCancelKey = TRUE;
    return TRUE;
  }
  return CStatusBar::PreTranslateMessage(msg);
}

// ---- the cancel prompt

BOOL IsEscapePromptActive() { return g_bEscapePrompt; }

// Prompts do not nest: a second call while one is up does nothing, and a single EndEscapePrompt
// ends it. The flag is set even when there is no status bar. Focus moves to the bar because
// PreTranslateMessage accepts only keys addressed to the bar's own window.
void BeginEscapePrompt() {
  if (g_bEscapePrompt) return;
  CMainStatusBar* bar = Bar();
  g_bEscapePrompt = TRUE;
  if (!bar) return;
  bar->m_bCancelKey = FALSE;
  bar->SetFocus();
  bar->SetFont(&g_fontBold, FALSE);
  SetEscapePromptText("");
  bar->UpdateWindow();
}

void SetEscapePromptText(LPCSTR text) {
  if (!g_bEscapePrompt) return;
  CMainStatusBar* bar = Bar();
  if (!bar) return;
  char buf[256];
  std::snprintf(buf, sizeof buf, AfxLoadResString(IDS_ESCAPE_PROMPT).c_str(), text ? text : "");
  bar->SetPaneText(0, buf);
  bar->UpdateWindow();
}

void EndEscapePrompt() {
  if (!g_bEscapePrompt) return;
  g_bEscapePrompt = FALSE;
  IMainFrame* f = GetMainFrameSide();
  if (!f) return;
  f->RecalcLayoutUntilStable();
  f->GetFrameWnd()->SetFocus();
  CMainStatusBar* bar = f->GetStatusBar();
  bar->SetFont(&g_fontNormal, FALSE);
  bar->m_bCancelKey = FALSE;
  bar->SetPaneText(0, "");
  bar->UpdateWindow();
}

void CancelEscapePrompt() {
  CMainStatusBar* bar = g_bEscapePrompt ? Bar() : nullptr;
  if (bar) bar->m_bCancelKey = TRUE;
}

// A key already noted is reported without pumping again. Reading clears the flag, so one key press
// gives TRUE once and the caller must act on it.
BOOL CheckEscapePressed() {
  if (!g_bEscapePrompt) return FALSE;
  CMainStatusBar* bar = Bar();
  if (!bar) return FALSE;
  if (!bar->m_bCancelKey) AfxPumpMessages();
  BOOL pressed = bar->m_bCancelKey;
  bar->m_bCancelKey = FALSE;
  return pressed;
}
