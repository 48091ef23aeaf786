/*
 * Maps command ids to functions that build commands. The class list and the factory may come in
 * either order: whichever arrives second triggers the registration. Ids marked unbuilt sit in a
 * separate set, and Create does not consult it.
 */
#include "CCommandFactory.h"

#include <new>

#include "CCommand.h"

namespace {
BOOL g_bFailAllocations = FALSE;
// Both constant-initialised: the class list is handed over while the
// program loads, maybe before the factory is made.
CCommandFactory::ClassList g_classList = nullptr;
// Set by the constructor, so SetClassList can see whether the factory exists without creating it.
CCommandFactory* g_pFactory = nullptr;
}  // namespace

CCommandFactory& CCommandFactory::Get() {
  static CCommandFactory factory;
  return factory;
}

CCommandFactory::CCommandFactory() {
  g_pFactory = this;
  if (g_classList) g_classList(*this);
}

bool CCommandFactory::SetClassList(ClassList fn) {
  g_classList = fn;
  // A null list registers nothing and removes nothing already registered.
  if (g_pFactory && fn) fn(*g_pFactory);
  return true;
}

void CCommandFactory::Register(UINT nCommandId, Creator fn) {
  m_creators[nCommandId] = std::move(fn);
  // Registering clears the unbuilt mark, so SetBuilt with FALSE must come after Register.
  m_unbuilt.erase(nCommandId);
}

void CCommandFactory::Unregister(UINT nCommandId) {
  m_creators.erase(nCommandId);
  m_unbuilt.erase(nCommandId);
}

void CCommandFactory::SetBuilt(UINT nCommandId, BOOL bBuilt) {
  if (bBuilt) m_unbuilt.erase(nCommandId);
  else m_unbuilt.insert(nCommandId);
}

BOOL CCommandFactory::IsRegistered(UINT nCommandId) const { return m_creators.count(nCommandId) != 0; }

CCommandFactory::Creator CCommandFactory::GetCreator(UINT nCommandId) const {
  auto it = m_creators.find(nCommandId);
  return it == m_creators.end() ? Creator() : it->second;
}

CCommand* CCommandFactory::Create(UINT nCommandId) const {
  auto it = m_creators.find(nCommandId);
  if (it == m_creators.end()) return nullptr;
  return it->second();
}

void CCommandFactory::SetFailAllocations(BOOL bFail) { g_bFailAllocations = bFail; }

BOOL CCommandFactory::FailAllocations() { return g_bFailAllocations; }
