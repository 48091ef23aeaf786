#include "CDocCommandMap.h"

#include "CDocFileCommands.h"
#include "CDocSelectCommands.h"

void CDocCommandMap::Install(CTarvelinDoc* pDoc) {
  CDocFileCommands::Install(pDoc);
  CDocSelectCommands::Install(pDoc);
}
