// Stand-in of a widget's action until the action layer is built: its kind,
// three expression texts and two numbers, and a send that reaches the
// program through the panel.
#pragma once

#include <string>

#include "CDependent.h"
#include "win32/Win32Types.h"

class CWidget;

class CAction : public CDependent {
 public:
  // Kinds the panel's trust rule knows: MCI string, bound command, KSL.
  enum : DWORD { kMci = 3, kController = 0xB0, kBinding = 0x101, kKsl = 0x102, kNone = 0x103, kTrackParam = 0x104 };
  CAction(CPanel* panel, CWidget* owner, DWORD kind);
  ~CAction() override;
  int GetKind() const override { return kAction; }
  void Set(DWORD kind, const char* t1, const char* t2, const char* t3, DWORD n1, DWORD n2);
  DWORD GetActionKind() const { return m_nKind; }
  const char* GetText(int i) const { return m_texts[i].c_str(); }
  DWORD GetNumber(int i) const { return m_numbers[i]; }
  // Runs the action for the widget's value; TRUE when something ran.
  BOOL Send();

 private:
  CWidget* m_pOwner;
  DWORD m_nKind;
  std::string m_texts[3];
  DWORD m_numbers[2] = {0, 0};
};
