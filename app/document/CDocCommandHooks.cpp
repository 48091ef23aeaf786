#include "CDocCommandHooks.h"

#include "CEventDrag.h"

CDocCommandHooks& CDocCommandHooks::Get() {
  static CDocCommandHooks hooks = [] {
    CDocCommandHooks h;
    // A drop goes to the stand-in until the track view's command takes it.
    h.dragDropEvents = &CEventDrag::Perform;
    return h;
  }();
  return hooks;
}
