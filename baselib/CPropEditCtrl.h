// An edit field that edits one typed value as text: it lets through only the
// characters the value accepts, steps the text with '+', '-', '[' and ']'
// (and the keypad's plus and minus, and a spin control beside it), offers the
// marker picker on F5 for times, takes a pitch played on the remote-control
// input, and may reformat its text when the focus leaves. It never writes
// the value: it works on clones and on its text, and its owner parses the
// text back.
#pragma once

#include "Afx.h"
#include "CSpinCtrl.h"

class CProperty;
class CBaseDocument;

class CPropEditCtrl : public CEdit {
public:
  explicit CPropEditCtrl(CProperty* prop, BOOL reformat = FALSE);
  ~CPropEditCtrl() override;

  BOOL CanStep() const;
  // The spin control beside the edit, as a child of the edit's parent with
  // id 0xFFFF; shrink narrows the edit to make room.
  void PlaceSpin(BOOL shrink);
  // Steps the text by '+', '-', '[' or ']' through a clone of the value.
  void StepBy(UINT key);
  // For times: the marker picker; its choice becomes the text. TRUE on OK.
  BOOL OnMarkerPick(CBaseDocument* doc);

  BOOL PreTranslateMessage(MSG* msg) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  // After each step the spin made (the text holds the new value).
  virtual void OnSpun() {}
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  void OnTimer(UINT_PTR id) override;

  // Where a played pitch comes from (the engine's remote-control input;
  // tests replace it). TRUE with the key when a note came since the last call.
  typedef BOOL (*RemoteNoteFn)(int* key);
  static RemoteNoteFn s_pfnGetLastRemoteNote;

  CProperty* m_pProp;   // not owned
  CSpinCtrl m_spin;
  BOOL m_bReformat;

protected:
  // The text takes the character in place of its selection.
  void ReplaceSelWith(char ch);
  void SetTextSelected(const CString& text);
  BOOL m_bPitchTimer = FALSE;
};
