// The effects bin of a track console strip: a small child window listing
// the effects of one chain, one row each, top to bottom in chain order:
// a MIDI track's plug-ins (the engine's chain) or an audio track's or main
// bus's effects (the audio engine's chain), behind one adapter. The user
// adds a plug-in from the right-button menu, removes one with Delete or
// the menu, reorders with Ctrl and the arrows, drags an effect to another
// place of the same bin or into another bin of the same kind, and opens
// its properties by a double-click or Enter (which the strip answers).
// Effects that offer the EQ switch show as "EQ" with a switch box.
//
// Every change runs under a CEffectChangeGuard and the wait cursor, marks
// the song modified and tells the views (hint 22). A change the chain
// refuses shows the audio engine's error and leaves the list as it was.
//
// Drags carry no address: the "FXINFO" record holds the source position, a
// token from this process's table of live bins, and the effect's record
// (160 bytes); a second format holds the process id and the session's
// nonce. A drop is taken only from a live bin of this process.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CBinScrollButtons.h"
#include "CMenu.h"
#include "COleDropTarget.h"
#include "CString.h"
#include "CToolTipCtrl.h"
#include "CWnd.h"
#include "IFxChain.h"

namespace aud {
struct IFxChain;
}
class CAppView;
class CBaseConsoleView;
class CDocument;
class CSeq;
class CTarvelinDoc;
class COleDataObject;

// The switch an effect may offer; the bin reads and toggles it.
// {AE8236C0-1507-11D3-9A5E-006008C4F42D}
struct IEqSwitch : public IUnknown {
  STDMETHOD_(void, SetParam)(LONG value) = 0;   // not called by the bin
  STDMETHOD_(int, GetSwitch)() = 0;
  STDMETHOD_(HRESULT, ToggleSwitch)() = 0;
};
extern const IID IID_IEqSwitch;

class CPatchPointCtrl;

class CPatchPointDropTarget : public COleDropTarget {
public:
  explicit CPatchPointDropTarget(CPatchPointCtrl* pBin) : m_pBin(pBin) {}
  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

  BOOL m_bAccepted = FALSE;
  int m_nKind = 0;

private:
  CPatchPointCtrl* m_pBin;
};

class CPatchPointCtrl : public CWnd {
public:
  // One chain of either kind: 0 audio effects, 1 MIDI plug-ins.
  class CChain {
  public:
    CChain() = default;
    explicit CChain(::IFxChain* p) : m_pMidi(p) {}
    explicit CChain(aud::IFxChain* p) : m_pAudio(p) {}
    BOOL IsSet() const { return m_pMidi || m_pAudio; }
    int GetKind() const { return m_pMidi ? 1 : 0; }
    const void* Identity() const { return m_pMidi ? (const void*)m_pMidi : (const void*)m_pAudio; }
    bool operator==(const CChain& o) const { return m_pMidi == o.m_pMidi && m_pAudio == o.m_pAudio; }
    int GetCount() const;
    BOOL Insert(int nIndex, REFCLSID clsid) const;
    BOOL Remove(int nIndex) const;
    BOOL GetInfo(int nIndex, FxInfo* pInfo) const;
    // The effect object with a reference for the caller.
    BOOL GetAt(int nIndex, IUnknown** ppUnk) const;
    // Into a chain of the same kind only.
    BOOL Move(int nIndex, const CChain& target, int nTargetIndex) const;

  private:
    ::IFxChain* m_pMidi = nullptr;
    aud::IFxChain* m_pAudio = nullptr;
  };

  class CEffect {
  public:
    explicit CEffect(const FxInfo& info) : info(info) {}
    ~CEffect();
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;
    CRect rc{0, 0, 0, 0};
    FxInfo info;
    CString display;   // the tip; empty: the record's name
    IEqSwitch* pEq = nullptr;
    BOOL bEqTested = FALSE;
  };

  // The "FXINFO" record of a drag.
#pragma pack(push, 1)
  struct SDragRecord {
    int32_t nSource;
    uint32_t nToken;
    FxInfo info;
  };
#pragma pack(pop)
  static_assert(sizeof(SDragRecord) == 160, "the drag record is 160 bytes");
  struct SDragOrigin {
    uint64_t pid;
    uint64_t nonce;
  };

  enum { kNotifyNavigate = 0x0100, kNotifyOpen = 0x0203 };
  enum { ID_SCROLL_DOWN = 0x8000, ID_SCROLL_UP = 0x8001, ID_DELETE_EFFECT = 0x81D7 };

  CPatchPointCtrl(CDocument* pDoc, CBaseConsoleView* pView);
  ~CPatchPointCtrl() override;

  // The chain the bin shows; a null chain is ignored, the same one again
  // too unless bForce. The middle argument names the kind the caller means
  // (TRUE: MIDI plug-ins) and must agree with the chain's type.
  void SetTarget(::IFxChain* pChain, BOOL bMidi, BOOL bForce);
  void SetTarget(aud::IFxChain* pChain, BOOL bMidi, BOOL bForce);
  const CChain& GetTarget() const { return m_chain; }
  // A track strip's bin: of that kind (TRUE: MIDI plug-ins) before any
  // chain is bound, and the track's chain made by the function when the
  // first effect comes to a track that has none yet.
  void SetChainMaker(BOOL bMidi, std::function<CChain()> make);
  BOOL IsMidiTarget() const { return m_nKind == 1; }
  int GetReloadCount() const { return m_nReloads; }
  int GetSelectedIndex() const;
  int GetCount() const { return (int)m_entries.size(); }
  const CEffect& GetEntry(int i) const { return *m_entries[(size_t)i]; }
  int GetFirstVisible() const { return m_nFirstVisible; }
  uint32_t GetToken() const { return m_nToken; }

  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  void SetBkColor(COLORREF cr);
  void SetTextColor(COLORREF cr);
  void SetFrameColor(COLORREF cr);

  void LoadEffects();
  void LayoutRows();
  // TRUE when the transport is idle or plays this bin's song.
  BOOL CanEditChain() const;
  // The tip the bin shows with the mouse at the point: the row's, or the
  // empty bin's text anywhere in it.
  CString GetTipText(CPoint point) const;
  int HitTest(CPoint point) const;
  // The switch box of a row (empty for an entry that is no EQ).
  CRect SwitchBox(int nEntry);
  BOOL IsEq(int nEntry);

  void InsertEffect(const FxInfo& info, CPoint point, const CString& display);
  // Removing an effect closes its property view.
  void DeleteEffect(int nEntry);
  // Opens the property view of the selected effect (owner kind: 0 a track's
  // insert, 1 an aux loop, 2 a main bus's insert); null when none opened.
  CAppView* ShowSelectedEffect(int nOwnerKind);
  void MoveEffect(int nFrom, int nTo);
  void OnPlugInCommand(UINT nId);
  void ShowContextMenu(CPoint point);
  BOOL DropEffect(const FxInfo& info, CPoint point, const CChain& source, int nSource, const CString& display);
  // A drop of the data at a client point: the record read and checked.
  void AcceptDrop(CPoint point, COleDataObject* pData);
  BOOL WasDropRefused() const { return m_bDropRefused; }
  // The drag of an entry begins (its row is where a drop changes nothing)
  // and ends.
  void BeginDragOf(int nEntry);
  void EndDrag() { m_rcDragStart.SetRectEmpty(); }
  // The drag record and origin of an entry; what a drop reads back.
  std::string MakeDragRecord(int nEntry) const;
  static std::string MakeDragOrigin();
  // A record of this process (matching origin, exactly 160 bytes, a live
  // token): the source bin and position, else FALSE.
  static BOOL ReadDragRecord(COleDataObject* pData, SDragRecord* pRecord, CPatchPointCtrl** ppSource);
  static CLIPFORMAT RecordFormat();
  static CLIPFORMAT OriginFormat();
  static CPatchPointCtrl* FindByToken(uint32_t token);
  // The manager of the bin's kind finds the plug-in of a menu command or a
  // class id; the text of a plug-in (its name and its second name).
  BOOL FindPlugInOfCommand(UINT nId, CLSID* pClsid, CString* pName, CString* pName2) const;
  BOOL FindPlugInOfClsid(REFCLSID clsid, CString* pName, CString* pName2) const;
  CMenu* GetContextMenu() { return m_pMenu; }
  BOOL IsMoving() const { return m_bMoving; }
  BOOL AreScrollButtonsShown() const { return m_scroll.IsShown(); }
  CBinScrollButtons& GetScrollButtons() { return m_scroll; }

  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd*) override;
  void OnKillFocus(CWnd*) override;
  UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  void SelectNext();
  void SelectPrev();

private:
  void Bind(const CChain& chain, int nKind, BOOL bForce);
  // The bound chain, made first when a maker can; FALSE without one.
  BOOL EnsureChain();
  void Clear();
  void Notify();
  void NotifyParent(WORD code, BOOL bPost);
  int RowsThatFit() const;
  CString FitText(CDC* pDC, const CString& text, int width) const;
  CSeq* GetSeq() const;
  BOOL Monitoring() const;

  CPatchPointDropTarget m_dropTarget{this};
  int m_nKind = 0;
  CBaseConsoleView* m_pView;
  CChain m_chain;
  std::function<CChain()> m_makeChain;
  CDocument* m_pDoc;
  std::vector<CEffect*> m_entries;   // owned
  int m_nSelected = -1;
  int m_nFirstVisible = 0;
  CMenu* m_pMenu = nullptr;
  CPoint m_ptMenu{0, 0};
  COLORREF m_crEntry, m_crText, m_crBack;
  int m_nLineHeight = 14;
  CBinScrollButtons m_scroll;
  CToolTipCtrl m_tip;
  int m_nTipTools = 0;
  const CEffect* m_pHovered = nullptr;   // the entry under the mouse for the tips
  BOOL m_bDropRefused = FALSE;
  CRect m_rcDragStart{0, 0, 0, 0};
  BOOL m_bMoving = FALSE;
  int m_nMoving = -1;
  int m_nReloads = 0;
  uint32_t m_nToken;
};
