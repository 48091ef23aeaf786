/*
 * Returns eight makers, each of which builds a new default-constructed command owned by its
 * caller; no command exists until its maker is called.
 */
#include "OldPresetCommands.h"

#include "CCmdAudExtractTiming.h"
#include "CCmdAudGraphEq.h"
#include "CCmdAudParamEq.h"
#include "CCmdAudPitchDetect.h"
#include "CCmdAudRemSilence.h"
#include "CCmdGrooveQuantize.h"
#include "CCmdInterpolate.h"
#include "CCmdQuantize.h"

namespace {
template <class T>
CommandMaker Maker() {
  // Wrapping the object as a CCommand pointer gives every T the same maker type.
  return [] { return std::unique_ptr<CCommand>(new T); };
}
}  // namespace

std::vector<CommandMaker> OldPresetCommands() {
  return {Maker<CCmdAudParamEq>(),     Maker<CCmdAudGraphEq>(),     Maker<CCmdAudRemSilence>(),
          Maker<CCmdAudExtractTiming>(), Maker<CCmdAudPitchDetect>(), Maker<CCmdQuantize>(),
          Maker<CCmdGrooveQuantize>(), Maker<CCmdInterpolate>()};
}
