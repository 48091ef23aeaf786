// The effects bin of the Mixbridge strips: a small list of the effects of one
// driver effects chain (IMixbridgeEffects). The user selects an entry (click,
// Up and Down), deletes it (Delete or the context menu's "&Delete"; a locked
// effect cannot be deleted), moves it to another Mixbridge bin by dragging,
// and opens its pages (double-click or Enter, which the strip handles).
// Edits are refused with a beep while the transport runs another song.
//
// Drags carry no pointer: the payload names the process, a token of the
// source bin and the effect's index, and a drop finds the source bin in the
// table of this process's live bins; a payload of another process or of
// another kind of bin is refused.
#pragma once

#include <cstdint>
#include <vector>

#include "CBinScrollButtons.h"
#include "CMenu.h"
#include "CPatchPointDropTargetEx.h"
#include "CToolTipCtrl.h"
#include "CString.h"
#include "CWnd.h"
#include "Mixbridge.h"

class CDocument;
class CBaseConsoleView;

class CPatchPointCtrlEx : public CWnd {
public:
  struct CEffect {
    CRect rc{0, 0, 0, 0};
    MixbridgeFxInfo* pInfo = nullptr;   // own copy, task memory
    CString text;                       // name followed by label
  };
  // The drag payload ("FXINFO" in this bin's form): 24 bytes.
  struct SPayload {
    uint32_t magic;
    uint32_t pid;
    uint64_t token;
    int32_t index;
    int32_t reserved;
  };
  static constexpr uint32_t kMagic = 0x4D424658;   // 'MBFX'

  CPatchPointCtrlEx();
  ~CPatchPointCtrlEx() override;

  BOOL Create(const RECT& rc, CWnd* pParent, UINT nId, CDocument* pOwner, CBaseConsoleView* pView);
  void SetFrameColor(COLORREF c);
  void SetBkColor(COLORREF c);
  void SetTextColor(COLORREF c);
  // A non-null chain that differs from the bound one (or with bForce)
  // replaces it and the list is read again.
  void SetTarget(IMixbridgeEffects* pChain, int nKind, BOOL bForce);
  // With a reference added; null when none is bound.
  IMixbridgeEffects* GetTarget();
  int GetSelectedIndex() const { return m_nSelected; }
  int GetCount() const { return (int)m_entries.size(); }
  const CEffect& GetEntry(int i) const { return m_entries[(size_t)i]; }
  uint64_t GetToken() const { return m_nToken; }

  // Removes the entry's effect from the driver's chain and the list.
  // FALSE when nothing was removed.
  BOOL DeleteEffect(int nIndex);
  // Moves the effect at nSourceIndex of the source bin's chain to the place
  // before the entry at the point (client coordinates; below the last entry:
  // the end). Within one chain the driver ends in the order the bin shows.
  BOOL DropEffect(const MixbridgeFxInfo& info, CPoint point, CPatchPointCtrlEx* pSource, int nSourceIndex);
  // A payload dropped at a point of this bin (client coordinates); FALSE
  // when refused.
  BOOL DropPayload(const SPayload& payload, CPoint point);
  // The payload of the entry, as a drag from this bin carries it.
  SPayload MakePayload(int nIndex) const;
  // A payload of this process that names a live bin and an entry of it.
  BOOL IsLivePayload(const SPayload& payload) const;
  // The live bin of this process with the token; null for none.
  static CPatchPointCtrlEx* FindByToken(uint64_t token);

  // Editing: not while the transport plays or records another song.
  BOOL EditingAllowed() const;
  // The entry under a client point, -1 for none.
  int HitTest(CPoint point) const;
  // Whether the context menu's "&Delete" would be enabled at the point.
  BOOL CanDeleteAt(CPoint point) const;
  // The tip the bin shows with the mouse at the point: "Right click to
  // patch an effect" anywhere in an empty bin, else the row's text (its
  // label when it has no text).
  CString GetTipText(CPoint point) const { return m_tip.GetTextAt(const_cast<CPatchPointCtrlEx*>(this), point); }
  int GetFirstVisible() const { return m_nFirstVisible; }
  // A Ctrl move is marked: the entry painted inverted, -1 for none.
  int GetMovingEntry() const { return m_bMoving ? m_nMoving : -1; }
  CBinScrollButtons& GetScrollButtons() { return m_scroll; }
  void SelectNext();
  void SelectPrev();

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd*) override;
  void OnKillFocus(CWnd*) override;
  UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }
  BOOL OnCommand(WPARAM w, LPARAM l) override;

private:
  void Reload();
  void Clear();
  void Layout();
  void NotifyParent(WORD code, BOOL bPost);
  // The driver refused: its own code in a message.
  void ReportDriverError(HRESULT hr);
  void ShowContextMenu(CPoint point);
  BOOL MoveWithin(const MixbridgeFxInfo& info, int nFrom, int nTo);

  std::vector<CEffect> m_entries;
  IMixbridgeEffects* m_pChain = nullptr;
  int m_nKind = 0;
  CDocument* m_pOwner = nullptr;
  CBaseConsoleView* m_pView = nullptr;
  int m_nSelected = -1;
  int m_nFirstVisible = 0;
  int m_nLineHeight = 14;
  CPoint m_ptMenu{0, 0};
  CMenu m_menu;
  COLORREF m_crFrame, m_crBack, m_crText;
  uint64_t m_nToken;
  CPatchPointDropTargetEx m_dropTarget{this};
  CBinScrollButtons m_scroll;
  CToolTipCtrl m_tip;
  int m_nTipTools = 0;
  int m_nHovered = -1;   // the entry under the mouse for the tips
  BOOL m_bMoving = FALSE;
  int m_nMoving = -1;
};
