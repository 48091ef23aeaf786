// The effect chain of one audio track, made by the driver's factory when the
// engine asks for a track's insert. Its option value is the engine's: the
// driver only keeps it.
#pragma once

#include "CFxChainOwner.h"

namespace sonadrive {

class CFxInsert : public CFxChainOwner<IFxInsert> {
 public:
  CFxInsert();
};

}  // namespace sonadrive
