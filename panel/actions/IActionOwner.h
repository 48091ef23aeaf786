// What an action needs of the widget that owns it: where its events go (a
// track by index or a port), the alias that shows its value, which of its
// actions sends for that value, and the recording that may take what was
// sent. The widget implements it; an action without an owner sends nothing
// through a track or port.
#pragma once

#include "win32/Win32Types.h"

class CAction;
class CEvent;
class CVariable;

class IActionOwner {
 public:
  virtual ~IActionOwner() = default;
  // The track index the owner is bound to, -1 when bound to a port or to
  // nothing.
  virtual int GetTrackIndex() const = 0;
  virtual BOOL IsDirectToPort() const = 0;
  // The port of a port-bound owner (-1 when none).
  virtual int GetPort() const = 0;
  virtual CVariable* GetAliasVariable() const = 0;
  // The action that sends for the owner's value now.
  virtual CAction& ActionForValue() = 0;
  // Offers an event the action sent to the panel's recording of widget
  // moves: TRUE when the recording took it.
  virtual BOOL RecordEvent(CAction& action, const CEvent& e) { return FALSE; }
};
