/*
 * Enters one maker for each document command class into the command factory, keyed by the command
 * id that a sample object of the class reports. The header hands RegisterDocCommandClasses to the
 * factory as its class list; the function then calls Add class by class. The ids come from the
 * classes themselves, so none is written in this list. Construction arguments are copied at
 * registration, and commands made later start from those copies.
 */
#include "DocCommandClasses.h"

#include "CCommandFactory.h"
#include "CCmdApplyAudioFx.h"
#include "CCmdApplyMidiFx.h"
#include "CCmdAudExtractTiming.h"
#include "CCmdAudFade.h"
#include "CCmdAudGraphEq.h"
#include "CCmdAudJoinEvents.h"
#include "CCmdAudLouder.h"
#include "CCmdAudMixdown.h"
#include "CCmdAudNormalize.h"
#include "CCmdAudParamEq.h"
#include "CCmdAudPitchDetect.h"
#include "CCmdAudRemSilence.h"
#include "CCmdAudReverse.h"
#include "CCmdAudSplitEvents.h"
#include "CCmdAudSofter.h"
#include "CCmdAudXFade.h"
#include "CCmdCopy.h"
#include "CCmdCreateClips.h"
#include "CCmdCut.h"
#include "CCmdDeglitch.h"
#include "CCmdDelete.h"
#include "CCmdFitImprovisation.h"
#include "CCmdFitToTime.h"
#include "CCmdGrooveQuantize.h"
#include "CCmdInsertControllers.h"
#include "CCmdInsertTime.h"
#include "CCmdInterpolate.h"
#include "CCmdLength.h"
#include "CCmdPaste.h"
#include "CCmdQuantize.h"
#include "CCmdRetrograde.h"
#include "CCmdSlide.h"
#include "CCmdTempoChange.h"
#include "CCmdTrackBank.h"
#include "CCmdTrackChan.h"
#include "CCmdTrackKeyPlus.h"
#include "CCmdTrackKill.h"
#include "CCmdTrackMute.h"
#include "CCmdTrackName.h"
#include "CCmdTrackPan.h"
#include "CCmdTrackPatch.h"
#include "CCmdTrackPort.h"
#include "CCmdTrackTimePlus.h"
#include "CCmdTrackVelPlus.h"
#include "CCmdTrackVolume.h"
#include "CCmdTrackWipe.h"
#include "CCmdTranspose.h"
#include "CCmdVelocityScale.h"

namespace {
// Registers a class under the command id its objects answer.
template <class T, class... Args>
void Add(CCommandFactory& factory, const Args&... args) {
  // The probe lives on the stack only to be asked for its id. A listed class must therefore be
  // constructible from these arguments during registration, when no user action is under way, and
  // its constructor must bear being run for an object that is never carried out.
  T probe(args...);
  UINT id = probe.GetCommandId();
  // The arguments are captured by value because the references end with this call, while the maker
  // is kept for later.
  factory.Register(id, [args...]() -> CCommand* { return NewCommand<T>(args...); });
}
// The same for a class whose work is not built yet (its object has the id,
// the KSL name and the construction values, and no body).
template <class T, class... Args>
void AddUnbuilt(CCommandFactory& factory, const Args&... args) {
  Add<T>(factory, args...);
  factory.SetBuilt(T(args...).GetCommandId(), FALSE);
}
}  // namespace

// A new command class needs its include above and a line here. The class is named explicitly in
// each call because it appears in no argument from which the compiler could deduce it.
void RegisterDocCommandClasses(CCommandFactory& factory) {
  Add<CCmdCopy>(factory);
  Add<CCmdCut>(factory);
  Add<CCmdDelete>(factory);
  // Paste is the one class here built with an argument; the others are default-constructed.
  Add<CCmdPaste>(factory, CCmdPaste::kMenuDefaults);
  Add<CCmdCreateClips>(factory);
  Add<CCmdSlide>(factory);
  Add<CCmdQuantize>(factory);
  Add<CCmdGrooveQuantize>(factory);
  Add<CCmdInterpolate>(factory);
  Add<CCmdLength>(factory);
  Add<CCmdRetrograde>(factory);
  Add<CCmdTranspose>(factory);
  Add<CCmdVelocityScale>(factory);
  Add<CCmdFitToTime>(factory);
  Add<CCmdFitImprovisation>(factory);
  Add<CCmdDeglitch>(factory);
  Add<CCmdTempoChange>(factory);
  Add<CCmdAudJoinEvents>(factory);
  Add<CCmdAudSplitEvents>(factory);
  Add<CCmdAudRemSilence>(factory);
  Add<CCmdAudExtractTiming>(factory);
  Add<CCmdAudPitchDetect>(factory);
  Add<CCmdAudGraphEq>(factory);
  Add<CCmdAudParamEq>(factory);
  Add<CCmdAudLouder>(factory);
  Add<CCmdAudSofter>(factory);
  Add<CCmdAudNormalize>(factory);
  Add<CCmdAudFade>(factory);
  Add<CCmdAudXFade>(factory);
  Add<CCmdAudReverse>(factory);
  Add<CCmdApplyMidiFx>(factory);
  Add<CCmdApplyAudioFx>(factory);
  Add<CCmdTrackName>(factory);
  Add<CCmdTrackMute>(factory);
  // This class has no include named after it; its declaration comes in through one of the headers
  // above, so dropping an include that seems unrelated can break this line.
  Add<CCmdTrackArchive>(factory);
  Add<CCmdTrackPort>(factory);
  Add<CCmdTrackChan>(factory);
  Add<CCmdTrackKeyPlus>(factory);
  Add<CCmdTrackVelPlus>(factory);
  Add<CCmdTrackTimePlus>(factory);
  Add<CCmdTrackBank>(factory);
  Add<CCmdTrackPatch>(factory);
  Add<CCmdTrackVolume>(factory);
  Add<CCmdTrackPan>(factory);
  Add<CCmdTrackKill>(factory);
  Add<CCmdTrackWipe>(factory);
  Add<CCmdInsertTime>(factory);
  Add<CCmdInsertControllers>(factory);
  Add<CCmdAudMixdown>(factory);
}
