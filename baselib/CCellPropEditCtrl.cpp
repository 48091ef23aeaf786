/*
 * Runs an edit control over a cell in a loop of its own and turns the result back into the
 * property's value. The key and focus handlers do not close the window: they call EndAccept or
 * Cancel, which set m_bAccept and m_bDone, and the loop in Edit acts on those. Text the property
 * refuses keeps the editor open, unless the edit was ended from outside it. m_nEndKey tells the
 * caller which key ended an accepted edit.
 */
#include "CCellPropEditCtrl.h"

#include "AfxEditLoop.h"
#include "CBaseApp.h"
#include "CBaseDocument.h"
#include "CPropPlain.h"
#include "win32/Win32Beep.h"

std::function<void(CCellPropEditCtrl*)> CCellPropEditCtrl::s_loopHook;

namespace {
constexpr BYTE kParagraphMark = 182;   // the pilcrow of the ANSI code page
}

CCellPropEditCtrl::CCellPropEditCtrl(CBaseDocument* doc, CProperty* prop)
    : CPropEditCtrl(prop, FALSE), m_pDoc(doc), m_pSeq(doc ? doc->GetSeq() : nullptr) {}

BOOL CCellPropEditCtrl::IsLyric() const { return dynamic_cast<CPropLyric*>(m_pProp) != nullptr; }

void CCellPropEditCtrl::EndAccept(UINT key) {
  m_nEndKey = key;
  m_bAccept = TRUE;
  m_bDone = TRUE;
}

void CCellPropEditCtrl::Cancel() {
  m_bAccept = FALSE;
  m_bDone = TRUE;
}

BOOL CCellPropEditCtrl::Edit(CWnd* parent, const RECT& cell, DWORD style, UINT firstChar, int spinMode, CFont* font,
                             UINT id) {
  if (!parent || !m_pProp) return FALSE;
  if (!font) font = &g_fontNormal;
  // Ends any mode the parent is in, such as a mouse capture, before the editor appears.
  parent->SendMessage(WM_CANCELMODE);
  if (!Create(style | WS_CHILD | WS_CLIPSIBLINGS, cell, parent, id)) return FALSE;
  if (style & WS_BORDER) ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  if (spinMode != 0 && CanStep()) PlaceSpin(spinMode == 1);
  CString text;
  m_pProp->ToString(text, m_pSeq);
  if (font->m_hObject) SetFont(font);
  SetWindowText(text);
  SetSel(0, -1);
  // A character typed on the cell replaces the old text, with the caret behind it: typing 7 opens
  // the editor on "7". Without a valid one the whole old text stays selected, so the next
  // character typed replaces it.
  if (firstChar && m_pProp->IsValidChar((int)firstChar)) {
    char one[2] = {(char)firstChar, 0};
    SetWindowText(one);
    SetSel(1, 1);
  }
  AfxEditLoop loop;
  for (;;) {
    ShowWindow(SW_SHOW);
    SetFocus();
    // Reset only after SetFocus, so that a focus change while the editor is being shown does not
    // count as its end. It also clears the mark of a refused attempt.
    m_bDone = FALSE;
    std::vector<HWND> inside{m_hWnd};
    if (m_spin.m_hWnd) inside.push_back(m_spin.m_hWnd);
    loop.Run(inside, &m_bDone, [this] { EndAccept(m_nEndKey); },
             s_loopHook ? std::function<void()>([this] { s_loopHook(this); }) : nullptr);
    // The window can be destroyed while the loop runs; there is then no text left to read.
    if (!m_hWnd) return FALSE;
    if (!m_bAccept) break;
    GetWindowText(text);
    if (m_pProp->FromString(text, m_pSeq)) break;
    MessageBeep(0);
    if (loop.EndedOutside()) {
      m_bAccept = FALSE;   // the old value stays; the click goes on to where it was aimed
      break;
    }
    SetSel(0, -1);   // ended by a key in the editor: edit on
  }
  CRect inval(cell);
  inval.bottom += 2;
  DestroyWindow();
  parent->InvalidateRect(&inval, TRUE);
  // Input held by the loop is passed on only after the editor is gone and the cell is marked for
  // repainting.
  loop.DeliverHeld();
  return m_bAccept;
}

BOOL CCellPropEditCtrl::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd) {
    switch (msg->wParam) {
      case VK_TAB: EndAccept(9); return TRUE;
      case VK_RETURN:
        // Ctrl+Enter is the line feed's key: the handlers decide about it.
        if (GetKeyState(VK_CONTROL) < 0) break;
        EndAccept(13);
        return TRUE;
      case VK_ESCAPE: Cancel(); return TRUE;
      default: break;
    }
  }
  return CPropEditCtrl::PreTranslateMessage(msg);
}

void CCellPropEditCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  int start = 0, end = 0;
  GetSel(start, end);
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (ch) {
    case VK_ESCAPE: Cancel(); return;
    // The layer gives Tab and Enter no character messages: their character
    // rules are kept here.
    case VK_TAB: EndAccept(9); return;
    case VK_RETURN:
      if (!ctrl) {
        EndAccept(13);
        return;
      }
      if (!IsLyric()) {
        // Plain Enter reports 13 and Ctrl+Enter 10, so the caller can tell them apart. In a lyric,
        // Ctrl+Enter puts a mark into the text instead and the edit goes on.
        EndAccept(10);
        return;
      }
      if (CBaseApp* app = CBaseApp::Get(); app && app->IsJapanese()) {
        SendMessage(EM_REPLACESEL, TRUE, (LPARAM) "\x81\xF7");
      } else if (m_pProp->IsValidChar(kParagraphMark)) {
        ReplaceSelWith((char)kParagraphMark);
      }
      return;
    case VK_LEFT:
      // Left ends the edit only with the caret at the very start and nothing selected. Just after
      // opening, the whole text is selected, so the first Left merely drops the selection; in an
      // empty cell it leaves at once.
      if (start == 0 && end == 0) {
        EndAccept(VK_LEFT);
        return;
      }
      break;
    case VK_RIGHT:
      if (start == GetWindowTextLength()) {
        EndAccept(VK_RIGHT);
        return;
      }
      break;
    case VK_UP:
    case VK_DOWN: EndAccept(ch); return;
    case VK_F5:
      if (OnMarkerPick(m_pDoc)) EndAccept(13);
      return;
    default: break;
  }
  CPropEditCtrl::OnKeyDown(ch, repeat, flags);
}

void CCellPropEditCtrl::OnChar(UINT ch, UINT repeat, UINT flags) {
  if ((ch == ' ' || ch == '-') && IsLyric() && !m_bPlainWordKeys) {
    // The end of a syllable: a space is not typed, a hyphen is (by the key
    // that made it).
    if (ch == '-') CPropEditCtrl::OnChar(ch, repeat, flags);
    EndAccept(ch);
    return;
  }
  switch (ch) {
    case 9: EndAccept(9); return;
    case 13: EndAccept(13); return;
    case 27: Cancel(); return;
    default: break;
  }
  CPropEditCtrl::OnChar(ch, repeat, flags);
}

void CCellPropEditCtrl::OnKillFocus(CWnd* next) {
  CPropEditCtrl::OnKillFocus(next);
  // Destroying the editor at the end of Edit also takes the focus away. m_bDone is set by then, so
  // an accepted value is not turned into a cancel.
  if (!m_bDone) Cancel();
}

BOOL CCellPropEditCtrl::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CANCELMODE) {
    *result = DefWindowProc(msg, w, l);
    if (!m_bDone) Cancel();
    return TRUE;
  }
  return CPropEditCtrl::OnWndMsg(msg, w, l, result);
}
