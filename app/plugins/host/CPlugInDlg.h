// The dialog in which the user sets up an effect plug-in before it is
// applied offline (dialog 327): the plug-in's own property pages and, for
// audio plug-ins, the Mixing page in a tab control, the plug-in's presets,
// an audition of the command on the song, and the plug-in's help.
#pragma once

#include <memory>
#include <vector>

#include "AfxCtrl.h"
#include "AuditionHooks.h"
#include "CGenDialog.h"
#include "CMixingPropPage.h"
#include "COurToolTipCtrl.h"
#include "CPlugInPresets.h"
#include "CPropertyPageSite.h"
#include "CTabCtrl.h"
#include "com/OleCtl.h"
#include "dshow/PropPages.h"
#include "win32/Guid.h"

class CCommand;
class CTarvelinDoc;

class CPlugInDlg : public CGenDialog,
                   public CPropertyPageSite,
                   public IAdviseNewPreset,
                   public IAuditionDone,
                   public MixingTabProps {
 public:
  CPlugInDlg(CTarvelinDoc* pDoc, REFCLSID clsid, IUnknown* pPlugIn, LPCSTR pszTitle, CCommand* pAudition,
             BOOL bMixingPage);
  ~CPlugInDlg() override;

  // Cancel, shown nothing, when the plug-in names no pages or a page cannot
  // be made, sited, bound or described.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;
  void OnOK() override;
  void OnCancel() override;

  const MixingTabProps& GetMixing() const { return *this; }
  MixingTabProps& Mixing() { return *this; }

  // The site of the pages: a change makes the remembered preset stale.
  STDMETHOD(OnStatusChange)(DWORD flags) override;

  void OnNewPreset() override;
  void OnAuditionDone() override;

  int GetPageCount() const { return m_nPages; }
  int GetActivePageIndex() const { return m_nActive; }
  BOOL IsAuditioning() const { return m_bAuditioning; }
  CTabCtrl& GetTabs() { return m_tabs; }
  CComboBox& GetPresetList() { return m_presetList; }
  CMixingPropPage* GetMixingPage() const { return m_pMixing; }
  const CRect& GetPageRect() const { return m_rcPage; }
  // The first track number whose track and the next hold no clips: the
  // return pair a submix proposes.
  static int FreeReturnTrack(CSeq* pSeq);

 private:
  struct PageEntry {
    IPropertyPage* page = nullptr;
    PROPPAGEINFO info{};
  };
  void FreePages();
  BOOL AddPage(IPropertyPage* page);
  BOOL ActivatePage(int i);
  IPropertyPage* ActivePage() const;
  BOOL IsMixingActive() const;
  void CloseHelp();
  void OnAudition();
  void OnHelp();
  void SetAuditioning(BOOL bOn);
  void LayOut(int ux, int uy);

  std::vector<PageEntry> m_entries;
  CTarvelinDoc* m_pDoc;
  CLSID m_clsid;
  IUnknown* m_pPlugIn;          // the command's; borrowed for the dialog's life
  CCommand* m_pAudition;
  IPersistStream* m_pPersist;   // one reference; null when the plug-in has none
  std::unique_ptr<CPlugInPresets> m_pPresets;
  CAUUID m_pageIds;
  int m_nActive;
  int m_nPages;
  CRect m_rcPage;
  CString m_strTitle;
  BOOL m_bAuditioning;
  BOOL m_bMixingPage;
  CMixingPropPage* m_pMixing;   // owned
  char m_szAudition[64];
  COurToolTipCtrl m_tips;
  CTabCtrl m_tabs;
  CComboBox m_presetList;
  CButton m_save, m_delete, m_audition;
};
