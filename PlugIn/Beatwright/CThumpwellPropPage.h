// Beatwright's editor (dialog 1000), a property page object any property
// frame can host: the styles of the content folder, the patterns of the
// selected style and the song. Which list has the focus decides what the
// plug-in plays: the pattern list previews its selected pattern, the song
// list plays the song, the style list stops a preview.
#pragma once

#include <string>

#include "CThumpwell.h"
#include "afx/AfxCtrl.h"
#include "afx/CDialog.h"
#include "afx/CGdiObject.h"
#include "afx/CListCtrl.h"
#include "afx/CToolTipCtrl.h"
#include "com/OleCtl.h"

class CThumpwellSettingsPropPage;

class CThumpwellPropPage final : public CDialog, public IPropertyPage, public IThumpwellView {
 public:
  // A new page with one reference; its resources are the module's.
  static IPropertyPage* Create(HINSTANCE module);

  // IUnknown
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  // IPropertyPage
  STDMETHOD(SetPageSite)(IPropertyPageSite* site) override;
  STDMETHOD(Activate)(HWND parent, LPCRECT rect, BOOL modal) override;
  STDMETHOD(Deactivate)() override;
  STDMETHOD(GetPageInfo)(PROPPAGEINFO* info) override;
  STDMETHOD(SetObjects)(ULONG count, IUnknown** objects) override;
  STDMETHOD(Show)(UINT show) override;
  STDMETHOD(Move)(LPCRECT rect) override;
  STDMETHOD(IsPageDirty)() override { return m_bDirty ? S_OK : S_FALSE; }
  STDMETHOD(Apply)() override;
  STDMETHOD(Help)(LPCOLESTR helpDir) override;
  STDMETHOD(TranslateAccelerator)(MSG*) override { return E_NOTIMPL; }

  // IThumpwellView
  void ContentFolderChanged() override;
  bool ConfirmFolderSwitch(const std::string& folder) override;
  void ShowMessage(const std::string& text) override;
  void SongCleared() override;
  void SongEntryAdded(int nIndex) override;
  bool IsViewReady() override { return m_bInitialised; }

  // What the page's buttons and keys do (the tests press them here too).
  void AddSelectedPattern();
  void RemoveSelectedEntry();
  void MoveSelectedEntry(bool up);
  void ClearSong();
  // The loop count of the selected entry from text typed into its cell:
  // only digits, 1 to 999; FALSE (nothing changes) otherwise.
  BOOL SetLoopCountText(int nEntry, const char* text);
  // A step of the song list's keys (+1, -1, +10, -10): FALSE when the count
  // would leave 1 to 999.
  BOOL StepLoopCount(int nEntry, int delta);
  BOOL LoadSongFile(const std::string& path);
  BOOL SaveSongFile(const std::string& path);
  // The settings dialog; its OK applies what it holds (port, channel,
  // folder).
  INT_PTR RunSettings();
  void ApplySettings(const std::string& folder, int nPort, int nChannel);

  CThumpwell* GetPlugIn() const { return m_pPlugIn; }
  CListBox& StyleList() { return m_styles; }
  CListCtrl& PatternList() { return m_patterns; }
  CListCtrl& SongList() { return m_song; }
  const std::string& GetFolder() const { return m_strFolder; }
  // The page-wide memory of the last style and pattern (kept between pages).
  static int RememberedStyle();
  static const std::string& RememberedPattern();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  explicit CThumpwellPropPage(HINSTANCE module);
  ~CThumpwellPropPage() override;

  void FillStyles(int nSelect);
  void LoadSelectedStyle();
  void ListPatterns();
  void SetPreviewFromSelection();
  void ListSong(int nFrom = 0);
  void ShowSongRow(int nIndex);
  void SelectSongRow(int nIndex);
  void BoldLabel(int nLabel, bool bold);
  std::string SelectedStyle();

  HINSTANCE m_hModule;
  CButton m_buttons[8];
  CListBox m_styles;
  CListCtrl m_patterns;
  CListCtrl m_song;
  CToolTipCtrl m_tips;
  std::string m_strStyle;
  std::string m_strFolder;
  LONG m_nRef = 1;
  CThumpwell* m_pPlugIn = nullptr;   // not owned
  IPropertyPageSite* m_pSite = nullptr;
  BOOL m_bDirty = FALSE;
  CFont m_normal, m_bold;
  std::string m_strSongFile;
  CBitmap m_background;
  CBitmap m_bitmaps[8];
  CBrush m_black;
  bool m_bInitialised = false;
  UINT_PTR m_nTimer = 0;
  bool m_bFilling = false;
};
