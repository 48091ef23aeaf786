#include "CCommandFactory.h"

#include <new>

#include "CCommand.h"
#include "DocCommandClasses.h"

namespace {
BOOL g_bFailAllocations = FALSE;
}

CCommandFactory& CCommandFactory::Get() {
  static CCommandFactory factory;
  return factory;
}

CCommandFactory::CCommandFactory() { RegisterDocCommandClasses(*this); }

void CCommandFactory::Register(UINT nCommandId, Creator fn) { m_creators[nCommandId] = std::move(fn); }

void CCommandFactory::Unregister(UINT nCommandId) { m_creators.erase(nCommandId); }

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
