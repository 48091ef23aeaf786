// The system-exclusive bank view: all 256 bank numbers of the song as rows
// (name, length, auto-send, port; "<empty>" where no bank is), with the
// commands on the selected row: send, send all, clear, name, port,
// auto-send, edit the bytes as hex text and load a ".syx" file.
#pragma once

#include <functional>
#include <string>

#include "AfxAccel.h"
#include "CAppView.h"
#include "CMapListBox.h"
#include "CToolBar.h"

class CSeq;
class CSysxBank;
class CSysxView;

class CListBoxSx : public CMapListBox {
 public:
  CListBoxSx();
  BOOL CreateSx(CWnd* pParent);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  CSysxView* m_pView = nullptr;
};

class CSysxView : public CAppView {
  DECLARE_DYNCREATE(CSysxView)
 public:
  enum { kRows = 256 };
  CSysxView();
  ~CSysxView() override;

  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  void GetFrameTitle(CString& strTitle) override;
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;

  CSeq* Seq() const;
  CSysxBank* Bank(int n) const;
  int Selected() const;
  // The texts of a row's columns: number, name, length, auto ("--" or ""
  // for the check mark), port.
  void RowTexts(int n, std::string* pNumber, std::string* pName, std::string* pLength, BOOL* pbAuto,
                std::string* pPort) const;
  // Rebuilds one row (-1: all), keeping the selection.
  void RefreshSysxRows(int nRow);

  void OnClear();
  void OnName();
  void OnPort();
  void OnAutoSend();
  void OnEdit();
  void OnOpenBank();
  // Appends a ".syx" file to bank n: the load's code (0 done).
  int LoadSysxBankFile(int n, const std::string& path);

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView*, LPARAM, CObject*) override {}
  void OnDraw(CDC* pDC) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnSetFocus(CWnd* pOld) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnDestroy() override;

  // The ".syx" file chooser (tests answer it): TRUE with a path.
  static std::function<BOOL(CWnd*, std::string*)> s_chooseFile;

  CListBoxSx m_list;
  CToolBar m_toolBar;
  HACCEL m_hAccel = nullptr;

 private:
  void InstallCommands();
};
