// The property view of one effect of a real-time chain: the effect's own
// property pages in a tab control (no tabs for a single page), modeless, in
// an MDI child, with a preset row above them when the effect can save its
// state. Its title is the effect's name and, in brackets, its owner ("4:
// Bass", "Track 4", an aux bus's name, a main bus's output). Page edits
// change the live effect at once and mark the song modified.
//
// Its layout record (72 bytes) holds the frame's placement, the effect's
// class id, the owner's kind and number and the effect's place in the
// owner's chain. A restored view attaches only to the effect that sits at
// that place now, of that class; the record never names what is created.
#pragma once

#include <memory>
#include <vector>

#include "AfxCtrl.h"
#include "CAppView.h"
#include "COurToolTipCtrl.h"
#include "CPlugInPresets.h"
#include "CPropertyPageSite.h"
#include "CTabCtrl.h"
#include "IFxChain.h"
#include "com/OleCtl.h"
#include "dshow/PropPages.h"

class CSeq;

// The 72-byte layout record, little-endian.
#pragma pack(push, 1)
struct EffectViewLayout {
  WINDOWPLACEMENT placement;  // length 44
  CLSID clsid;
  LONG nOwnerKind;            // the older kind: non-zero for an aux loop
  LONG nOwner;                // track number, loop or master index
  LONG nPosition;             // the effect's place in the owner's chain
};
#pragma pack(pop)
static_assert(sizeof(EffectViewLayout) == 72, "the layout record is 72 bytes");

class CEffectPropsView : public CAppView, public CPropertyPageSite, public IAdviseNewPreset {
  DECLARE_DYNCREATE(CEffectPropsView)
 public:
  // The application message a page's change is posted as.
  enum { WM_PAGE_DIRTY = 0x8064 };

  CEffectPropsView();
  ~CEffectPropsView() override;

  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  void GetFrameTitle(CString& strTitle) override;
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;

  // Takes over one reference of the effect. FALSE (everything let go) when
  // the effect names no pages or a page cannot be made, sited, bound or
  // described.
  BOOL Attach(IUnknown* pEffect, const FxInfo& info, int nOwnerKind);
  BOOL IsAttached() const { return m_bAttached; }
  IUnknown* GetEffect() const { return m_pEffect; }
  // Where the effect sits in the song now: the owner's number, the place in
  // its chain and the owner's text. FALSE when it is in none of the chains
  // of its owner kind.
  BOOL FindOwner(int* pnOwner, int* pnPosition, CString* pText) const;

  int GetPageCount() const { return (int)m_entries.size(); }
  int GetActivePageIndex() const { return m_nActive; }
  const CRect& GetPageRect() const { return m_rcPage; }
  CTabCtrl& GetTabs() { return m_tabs; }
  CComboBox& GetPresetList() { return m_presetList; }
  BOOL HasPresetRow() const { return m_pPersist != nullptr; }

  void OnDraw(CDC*) override {}
  void OnUpdate(CView*, LPARAM, CObject*) override {}
  void OnDestroy() override;
  void OnSetFocus(CWnd* pOld) override;
  void OnShowWindow(BOOL bShow, UINT nStatus) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  // Tab and Shift+Tab move among the view's controls and into the page as
  // in a dialog; Ctrl+Tab goes on to the frame.
  BOOL PreTranslateMessage(MSG* msg) override;

  // The site of the pages: a change is posted to the view (0x8064).
  STDMETHOD(OnStatusChange)(DWORD flags) override;

  void OnNewPreset() override;

 private:
  struct PageEntry {
    IPropertyPage* page = nullptr;
    PROPPAGEINFO info{};
  };
  void ReleaseAll();
  BOOL CreatePages();
  void CreatePresetRow(int cxChar, int cyChar, CRect* pRow);
  void LayOut();
  BOOL ActivatePage(int i);
  IPropertyPage* ActivePage() const;
  // wParam of the posted message: the change came while a preset loaded.
  void OnPageDirty(BOOL bWhileLoading);
  void CloseFrame();

  CTabCtrl m_tabs;
  CButton m_delete, m_save;
  CStatic m_label;
  CComboBox m_presetList;
  CRect m_rcPage;
  int m_nOwnerKind;
  FxInfo m_info;
  IUnknown* m_pEffect;          // one reference
  BOOL m_bAttached;
  IPersistStream* m_pPersist;   // one reference; null when the effect has none
  std::unique_ptr<CPlugInPresets> m_pPresets;
  CAUUID m_pageIds;
  std::vector<PageEntry> m_entries;
  int m_nActive;
  COurToolTipCtrl m_tips;
};
