// The strip above the staff view where its time ruler stands. Until the
// ruler is built it is an empty strip of the ruler's height that takes
// the view's calls (invalidation, an update at once) and draws only its
// background.
#pragma once

#include "CWnd.h"

class CStaffView;

class CStaffTimeRulerWnd : public CWnd {
 public:
  BOOL Create(CWnd* pParent, UINT nId);
  void SetView(CStaffView* pView) { m_pView = pView; }
  // The strip's height: a text line and a margin.
  int GetHeight() const;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

 private:
  CStaffView* m_pView = nullptr;  // not owned
};
