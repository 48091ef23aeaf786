// Stand-in of a widget's action until the action layer is built: its kind,
// three parameter texts and two numbers; a value handed to it waits for the
// propagation pass, which sends it (here: notes it in the send log), and a
// send of a bound command, KSL text or MCI string reaches the program
// through the panel.
#pragma once

#include <string>
#include <vector>

#include "CDependent.h"
#include "win32/Win32Types.h"

class CEvent;
class CWidget;

class CAction : public CDependent {
 public:
  // Event kinds below 0x100; the panel's own above.
  enum : DWORD { kMci = 3, kController = 0xB0, kBinding = 0x101, kKsl = 0x102, kNone = 0x103, kTrackParam = 0x104 };
  CAction(CPanel* panel, CWidget* owner, DWORD kind);
  ~CAction() override;
  int GetKind() const override { return kAction; }
  BOOL EndUpdate(long now) override;

  // Kind, the three parameter texts, the bound command's code and the
  // track parameter.
  void SetAction(DWORD kind, const char* t1, const char* t2, const char* t3, DWORD binding, DWORD trackParam);
  void Set(DWORD kind, const char* t1, const char* t2, const char* t3, DWORD n1, DWORD n2) {
    SetAction(kind, t1, t2, t3, n1, n2);
  }
  void CopyFrom(const CAction& other);
  DWORD GetActionKind() const { return m_nKind; }
  const char* GetText(int i) const { return m_texts[i].c_str(); }
  DWORD GetNumber(int i) const { return m_numbers[i]; }
  CWidget* GetOwner() const { return m_pOwner; }
  // The controller number of a controller action (text 2); -1 for others.
  int GetControllerNumber() const;
  // Events (controllers only, here): TRUE when the event is the action's on
  // the channel (-1: any); the value it carries goes to the owner; the
  // action's own event for its value, with nothing following.
  BOOL MatchEvent(const CEvent& e, int channel) const;
  // The event type MatchEvent can answer TRUE for (CEvent's), -1 none.
  int GetMatchType() const { return m_nKind == kController ? 0xB0 : -1; }
  void ValueFromEvent(const CEvent& e);
  BOOL BuildEvent(CEvent& e, BOOL* more) const;
  // Runs the action for the widget's value; TRUE when something ran.
  BOOL Send();

  // What the passes sent, in order: the action and its value.
  struct Sent {
    CAction* action;
    int value;
    long now;
  };
  static std::vector<Sent> s_sent;

 private:
  CWidget* m_pOwner;
  DWORD m_nKind;
  std::string m_texts[3];
  DWORD m_numbers[2] = {0, 0};
  // The controller number as text 2 gave it when set (-1: none).
  int m_nController = -1;
};

// TRUE for the kinds that send through a track.
BOOL ActionKindUsesTrack(DWORD kind);
