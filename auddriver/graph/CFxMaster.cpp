#include "CFxMaster.h"

#include "DriverGraphIds.h"

namespace sonadrive {

CFxMaster::CFxMaster() : CFxChainOwner<IFxMaster>(IID_IFxMaster) {}

}  // namespace sonadrive
