/*
 * Accepts the command factory and registers nothing with it.
 */
#include "DocCommandClasses.h"

#include "CCommandFactory.h"

void RegisterDocCommandClasses(CCommandFactory& factory) {
  (void)factory;
}
