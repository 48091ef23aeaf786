/*
 * Fills the shell hooks with lambdas that make frame buttons and zoom faders and tell whether a
 * button is held. Each maker returns a plain CWnd pointer that the caller takes over, or null when
 * the window cannot be created, in which case the unique_ptr deletes the object.
 */
#include "FrameControls.h"

#include <memory>

#include "CChkBit.h"
#include "CShellHooks.h"
#include "CZoomFader.h"

void InstallFrameControls() {
  CShellHooks& hooks = CShellHooks::Get();
  hooks.makeFrameButton = [](CWnd* pParent, UINT nId, UINT nBitmap, BOOL bToggle) -> CWnd* {
    auto button = std::make_unique<CChkBit>(0, FALSE);
    // The toggles are check boxes (style 3); the others repeat while held.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | (bToggle ? 3u : 0u);
    if (!button->Create("", style, CRect(0, 0, 0, 0), pParent, nId, nBitmap)) return nullptr;
    button->m_bAutoRepeat = !bToggle;
    return button.release();
  };
  hooks.isFrameButtonHeld = [](CWnd* pButton) -> BOOL {
    // A null pointer or a window of another class gives FALSE.
    auto* button = dynamic_cast<CChkBit*>(pButton);
    return button && button->IsHeld();
  };
  hooks.makeZoomFader = [](CWnd* pParent, CWnd* pOwner, UINT nId, int nMax, int nPos, BOOL bHorizontal) -> CWnd* {
    const COLORREF text = GetSysColor(COLOR_BTNTEXT), face = GetSysColor(COLOR_BTNFACE);
    const float top = (float)nMax, at = (float)nPos;
    auto fader = std::make_unique<CZoomFader>(1.0f, top, 1.0f, top, at, at, FALSE, bHorizontal, "Zoom", "", FALSE,
                                              face, text, FALSE, FALSE, FALSE, TRUE, 1.0f, 0, FALSE, text, FALSE);
    // The two markings name the ends of the range: with nMax 16, Out sits at 1 and In at 16.
    fader->SetMarkingCount(2);
    fader->SetMarking(0, "Out", 1.0f, 0);
    fader->SetMarking(1, "In", top, 0);
    if (!fader->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 0, 0), pParent, nId)) return nullptr;
    fader->SetOwnerWnd(pOwner);
    return fader.release();
  };
}
