// The effects bin of a strip, in its plain form: a framed box bound to an
// effect chain target (a track's MIDI plug-in insert or a main bus's master
// insert). It shows no entries of its own yet: listing, dragging and editing
// effects belong to the full bin.
#pragma once

#include "CWnd.h"

class CBaseConsoleView;
class CDocument;

class CPatchPointCtrl : public CWnd {
public:
  CPatchPointCtrl(CDocument* pDoc, CBaseConsoleView* pView) : m_pDoc(pDoc), m_pView(pView) {}

  // bMidi: the target is a MIDI plug-in chain (else an audio effect chain).
  // Binding the same target again does nothing unless bForce.
  BOOL SetTarget(void* pTarget, BOOL bMidi, BOOL bForce);
  void* GetTarget() const { return m_pTarget; }
  BOOL IsMidiTarget() const { return m_bMidi; }
  int GetReloadCount() const { return m_nReloads; }
  // No effect is selected in the plain bin.
  int GetSelectedIndex() const { return -1; }

  void SetBkColor(COLORREF cr) { m_crBack = cr; }
  void SetFrameColor(COLORREF cr) { m_crFrame = cr; }
  void SetTextColor(COLORREF cr) { m_crText = cr; }

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
  CDocument* m_pDoc;
  CBaseConsoleView* m_pView;
  void* m_pTarget = nullptr;
  BOOL m_bMidi = FALSE;
  int m_nReloads = 0;
  COLORREF m_crBack = RGB(192, 192, 192);
  COLORREF m_crFrame = RGB(128, 128, 128);
  COLORREF m_crText = RGB(0, 0, 0);
};
