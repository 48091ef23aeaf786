// A child frame inside the MDI client: a sub-window of the QMdiArea with the
// child's own client area (its view) inside.
#pragma once

#include "CFrameWnd.h"

class CMDIFrameWnd;
class QMdiSubWindow;

class CMDIChildWnd : public CFrameWnd {
public:
  BOOL Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
              void* context = nullptr);
  CMDIFrameWnd* GetMDIFrame() const;
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  void MDIDestroy() { DestroyWindow(); }
  QMdiSubWindow* AfxGetSubWindow() const;

  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  void OnClose() override { DestroyWindow(); }
};
