// Makes command objects by command id. The song document's menu handlers
// and KSL's built-ins both create their commands here, so that a menu item
// and the script form of a command build the same object with the same
// construction values. The program's command classes are registered on
// first use, from the list the program hands over (SetClassList; the list
// lives above the views, whose classes it names); a subsystem that lands
// later registers (or replaces) its classes with Register.
#pragma once

#include <functional>
#include <map>
#include <new>
#include <set>
#include <utility>

#include "win32/Win32Types.h"

class CCommand;

class CCommandFactory {
 public:
  // Returns a new command, or null when it cannot be made (no memory).
  using Creator = std::function<CCommand*()>;

  static CCommandFactory& Get();

  // The function that registers the program's classes: the factory calls it
  // when it is made (or at once when it exists already). Returns true.
  using ClassList = void (*)(CCommandFactory& factory);
  static bool SetClassList(ClassList fn);

  // Replaces any creator the id had.
  void Register(UINT nCommandId, Creator fn);
  void Unregister(UINT nCommandId);
  BOOL IsRegistered(UINT nCommandId) const;
  // The id's creator (empty when none), so a test can put it back.
  Creator GetCreator(UINT nCommandId) const;
  // A new command of the id (the caller owns it); null for an unknown id or
  // when the allocation failed.
  CCommand* Create(UINT nCommandId) const;

  // Whether the id's class does its work: a class registered before its
  // body lands (so that KSL and the menus already know its id and values)
  // is registered unbuilt, and its menu items stay disabled until the class
  // that does the work replaces it. Register marks an id built.
  BOOL IsBuilt(UINT nCommandId) const { return IsRegistered(nCommandId) && !m_unbuilt.count(nCommandId); }
  void SetBuilt(UINT nCommandId, BOOL bBuilt);

  // Tests: every allocation of a command made by the factory fails while set.
  static void SetFailAllocations(BOOL bFail);
  static BOOL FailAllocations();

  // The ids registered, ascending.
  template <class Fn>
  void ForEach(Fn fn) const {
    for (auto& e : m_creators) fn(e.first);
  }

 private:
  CCommandFactory();
  std::map<UINT, Creator> m_creators;
  std::set<UINT> m_unbuilt;
};

// Allocates a command the way the handlers do: null (never an exception)
// when memory runs out, so that the document is handed a null command and
// does nothing.
template <class T, class... Args>
T* NewCommand(Args&&... args) {
  if (CCommandFactory::FailAllocations()) return nullptr;
  return new (std::nothrow) T(std::forward<Args>(args)...);
}
