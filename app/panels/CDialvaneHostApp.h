// The program's side of a control panel: what a panel asks of the program
// (documents, frames, settings, scripts, key bindings, undoable commands),
// one object per panel view. Settings are read from the program's registry
// key, then the profile, whose entry wins.
#pragma once

#include <utility>
#include <vector>

#include "Afx.h"
#include "CString.h"
#include "IDialvaneHostApp.h"

class CComboBox;
class CFrameWnd;
class CTarvelinDoc;
class CView;

// The key bindings' catalogue as the panels see it: what a widget may be
// bound to, and running one entry. The shell installs it.
class IPanelCommandCatalogue {
 public:
  virtual ~IPanelCommandCatalogue() = default;
  // The bindable targets into the combo box, the current value selected.
  virtual void FillCommandList(CComboBox* pList, DWORD dwCurrent) = 0;
  virtual void GetSelectedCommand(CComboBox* pList, DWORD* pValue) = 0;
  // TRUE when the value is an entry of the user's catalogue: a bindable
  // command, or a file the user has bound to a key.
  virtual BOOL IsCatalogued(DWORD dwValue) = 0;
  // Runs an entry; beeps and runs nothing while another binding runs.
  virtual int Run(DWORD dwValue) = 0;
  // The bindable targets in list order, as (name, value); none by default.
  virtual void GetTargets(std::vector<std::pair<CString, DWORD>>& out) { out.clear(); }
};

class CDialvaneHostApp : public IDialvaneHostApp {
 public:
  // The song document of the panel's view; the view sends the panel's
  // notifications and the frame shows its caption (either may be absent).
  explicit CDialvaneHostApp(CTarvelinDoc* pDoc, CView* pView = nullptr, CFrameWnd* pFrame = nullptr);

  static IPanelCommandCatalogue* s_pCatalogue;
  // A setting: the registry's REG_DWORD (or the default), then the
  // profile's entry of that name with it as default.
  static int ReadSetting(LPCSTR pszName, int nDefault);

  void NotifyTrackChanged(int nTrack) override;
  void UpdateTitle() override;
  void UpdateToolBar() override {}
  void BeforeSaveLayout() override {}
  void RestoreFramePlacement() override {}
  int RunScript(const char* pszProgram, char* pszResult, int nResultSize, int nValue1, int nValue2) override;
  int RunAliasScript(const char* pszProgram, const char* pszName, int* pValue) override;
  int RunBinding(DWORD dwBinding) override;
  void FillCommandList(CComboBox* pList, DWORD dwValue) override;
  int GetSelectedCommand(CComboBox* pList, DWORD* pValue) override;
  HWND GetActiveWindow() override;
  DWORD GetLayoutDocValue() override;
  BOOL EnsureTrackExists(int nTrack) override;
  BOOL TranslateKey(UINT) override { return FALSE; }
  void SetModified() override;
  CString GetLastOpenedPath() override;
  CSeq* GetPlayingSong() override;
  CSeq* GetRecordingSong() override;
  void SetPanelRecording(BOOL bRecording) override;
  CString GetPanelFolder() override;
  int GetMaxPanelUndoSteps() override;
  int GetBaseOctave() override;
  BOOL GetShowWidgetBitmaps() override;
  void Reserved22() override {}
  // The takes (a list of CPanel::RecordTake, newest first) into the song
  // as one "Recording" undo step; the caller frees them afterwards.
  void CommitRecording(void* pRecordedMoves) override;
  void ShowProgress(int nValue1, int nValue2, int nValue3, int nValue4) override;
  BOOL Reserved25() override { return FALSE; }
  BOOL GetCompilationEnable() override;
  long GetSelectionFrom() override;
  long GetSelectionThru() override;

 private:
  CTarvelinDoc* m_pDoc;
  CView* m_pView;
  CFrameWnd* m_pFrame;
};
