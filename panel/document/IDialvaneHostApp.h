// What a panel asks of the program: documents, frames, settings, scripts,
// key bindings and undoable song commands. The panel library reaches the
// program only through this; the program's side implements it, one object
// per panel view.
#pragma once

#include "win32/Win32Types.h"

typedef struct HWND__* HWND;
class CComboBox;
class CSeq;
class CString;

class IDialvaneHostApp {
 public:
  virtual ~IDialvaneHostApp() = default;
  virtual void NotifyTrackChanged(int nTrack) = 0;
  virtual void UpdateTitle() = 0;
  virtual void UpdateToolBar() = 0;
  virtual void BeforeSaveLayout() = 0;
  virtual void RestoreFramePlacement() = 0;
  // Runs a KSL program as text from outside the program; the interpreter's
  // result. The two values after the size pass through unchanged.
  virtual int RunScript(const char* pszProgram, char* pszResult, int nResultSize, int nValue1, int nValue2) = 0;
  virtual int RunBinding(DWORD dwBinding) = 0;
  virtual void FillCommandList(CComboBox* pList, DWORD dwValue) = 0;
  virtual int GetSelectedCommand(CComboBox* pList, DWORD* pValue) = 0;
  virtual HWND GetActiveWindow() = 0;
  virtual DWORD GetLayoutDocValue() = 0;
  virtual BOOL EnsureTrackExists(int nTrack) = 0;
  virtual BOOL TranslateKey(UINT nVirtKey) = 0;
  virtual void SetModified() = 0;
  virtual CString GetLastOpenedPath() = 0;
  virtual CSeq* GetPlayingSong() = 0;
  virtual CSeq* GetRecordingSong() = 0;
  virtual void SetPanelRecording(BOOL bRecording) = 0;
  virtual CString GetPanelFolder() = 0;
  virtual int GetMaxPanelUndoSteps() = 0;
  virtual int GetBaseOctave() = 0;
  virtual BOOL GetShowWidgetBitmaps() = 0;
  virtual void Reserved22() = 0;
  // The list of recorded widget movements (the engine link's records).
  virtual void CommitRecording(void* pRecordedMoves) = 0;
  virtual void ShowProgress(int nValue1, int nValue2, int nValue3, int nValue4) = 0;
  virtual BOOL Reserved25() = 0;
  virtual BOOL GetCompilationEnable() = 0;
  virtual long GetSelectionFrom() = 0;
  virtual long GetSelectionThru() = 0;
  // Runs a KSL program as text from outside the program with one alias:
  // the program's variable of that name starts as *pValue and is copied
  // back when the program ends. The default runs it without the alias.
  virtual int RunAliasScript(const char* pszProgram, const char* pszName, int* pValue) {
    char result[256] = {};
    return RunScript(pszProgram, result, (int)sizeof result, pValue ? *pValue : 0, 0);
  }
};
