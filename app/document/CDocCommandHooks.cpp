#include "CDocCommandHooks.h"

CDocCommandHooks& CDocCommandHooks::Get() {
  static CDocCommandHooks hooks;
  return hooks;
}
