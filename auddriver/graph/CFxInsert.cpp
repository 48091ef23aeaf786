/*
 * Gives the shared chain owner the interface identity of an insert.
 */
#include "CFxInsert.h"

#include "AudIds.h"

namespace sonadrive {

CFxInsert::CFxInsert() : CFxChainOwner<IFxInsert>(IID_IFxInsert) {}

}  // namespace sonadrive
