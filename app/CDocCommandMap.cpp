/*
 * Passes a document's command installation straight on to CDocFileCommands.
 */
#include "CDocCommandMap.h"

#include "CDocFileCommands.h"

void CDocCommandMap::Install(CTarvelinDoc* pDoc) {
  CDocFileCommands::Install(pDoc);
}
