/*
 * Gives the shared chain owner the interface identity of a master.
 */
#include "CFxMaster.h"

#include "AudIds.h"

namespace sonadrive {

CFxMaster::CFxMaster() : CFxChainOwner<IFxMaster>(IID_IFxMaster) {}

}  // namespace sonadrive
