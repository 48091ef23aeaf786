/*
 * Fills one document's command table by running the group installers on it in turn, with the view
 * commands installed last.
 */
#include "CDocCommandMap.h"

#include "AppViews.h"
#include "CDocEditCommands.h"
#include "CDocFileCommands.h"
#include "CDocInsertCommands.h"
#include "CDocSelectCommands.h"
#include "CDocTrackCommands.h"

void CDocCommandMap::Install(CTarvelinDoc* pDoc) {
  CDocFileCommands::Install(pDoc);
  CDocSelectCommands::Install(pDoc);
  CDocEditCommands::Install(pDoc);
  CDocTrackCommands::Install(pDoc);
  CDocInsertCommands::Install(pDoc);
  InstallViewCommands(pDoc);
}
