#include "CFxInsert.h"

#include "DriverGraphIds.h"

namespace sonadrive {

CFxInsert::CFxInsert() : CFxChainOwner<IFxInsert>(IID_IFxInsert) {}

}  // namespace sonadrive
