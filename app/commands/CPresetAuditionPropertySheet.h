// The property sheet of the command dialogs: around the pages given to it,
// a row with the preset list and its Save and Delete buttons (when there is
// a preset id), and an Audition button (when the command can be
// auditioned) in the column of OK, Cancel and Help. A sheet of one page
// takes the page's caption and shows no tab. Choosing a preset loads it into
// the active page's values; Audition plays the command's result over the
// selection and takes it back, and while it plays every control but the
// button (now "Stop") is disabled.
#pragma once

#include <memory>
#include <vector>

#include "AfxCtrl.h"
#include "AuditionHooks.h"
#include "CGenPropertySheet.h"
#include "COurToolTipCtrl.h"
#include "CPlugInPresets.h"
#include "win32/Guid.h"

class CCommand;
class ISongDocument;

// Draws the owner-drawn Save or Delete button of a preset row (its bitmap,
// and the focus rectangle one pixel inside while it has the focus); FALSE
// for any other control.
BOOL DrawPresetButton(int id, LPDRAWITEMSTRUCT dis);

class CPresetAuditionPropertySheet : public CGenPropertySheet, public IAdviseNewPreset, public IAuditionDone {
 public:
  // pPresetId and pCommand may be null; a null or empty caption lets a
  // single page give its own.
  CPresetAuditionPropertySheet(ISongDocument* pDoc, const GUID* pPresetId, CCommand* pCommand, LPCSTR pszCaption,
                               CWnd* pParent, UINT nFirstPage);
  ~CPresetAuditionPropertySheet() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;
  void OnDestroy() override;

  void OnNewPreset() override;
  void OnAuditionDone() override;

  BOOL IsAuditioning() const { return m_bAuditioning; }
  CPlugInPresets* GetPresets() const { return m_pPresets.get(); }

  ISongDocument* m_pDoc;
  BOOL m_bHasPresetId;
  GUID m_presetId;
  CCommand* m_pCommand;
  CButton m_audition;
  CComboBox m_presetList;
  CButton m_save;
  CButton m_delete;
  COurToolTipCtrl m_tips;  // of Save and Delete

 private:
  void LayOut();
  void OnAudition();
  void SetAuditioning(BOOL bOn);
  // Takes the active page's controls into its values; FALSE when a value
  // is refused (the page shows why).
  BOOL TakeActivePage();

  BOOL m_bAuditioning;
  std::vector<HWND> m_disabled;  // what the audition disabled, enabled again after it
  std::unique_ptr<CPlugInPresets> m_pPresets;
};
