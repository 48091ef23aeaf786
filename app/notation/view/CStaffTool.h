// The tool the staff view hands its mouse to. The staff tools (select,
// draw, erase, scrub) come with their palette; until then every tool is
// this one, which takes each call and does nothing.
#pragma once

#include "CRect.h"
#include "win32/Win32Types.h"

class CStaffView;

class CStaffTool {
 public:
  explicit CStaffTool(int nKind) : m_nKind(nKind) {}
  virtual ~CStaffTool() = default;
  int GetKind() const { return m_nKind; }
  virtual void Activate(CStaffView*) {}
  virtual void OnButtonDown(CStaffView*, UINT, CPoint) {}
  virtual void OnButtonUp(CStaffView*, UINT, CPoint) {}
  virtual void OnDoubleClick(CStaffView*, UINT, CPoint) {}
  virtual void OnMove(CStaffView*, UINT, CPoint) {}
  virtual void OnCancel(CStaffView*) {}
  virtual void OnTimer(CStaffView*, UINT_PTR) {}
  virtual void OnCtrlKey(CStaffView*, BOOL) {}
  virtual void SetAltMode(CStaffView*) {}
  virtual void ClearAltMode(CStaffView*) {}

 private:
  int m_nKind;
};
