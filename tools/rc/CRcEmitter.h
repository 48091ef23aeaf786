// The emitter of the resource compiler: writes a script's resources as a C++
// file of static tables (win32/Resources.h) that registers itself with the
// module linking it.
#pragma once

#include <string>

#include "RcModel.h"

class CRcEmitter {
public:
  // scriptName is recorded in the tables for messages.
  static std::string Emit(RcScript script, const std::string& scriptName);
  // A C++ string literal of bytes, safe for any byte value.
  static std::string Literal(const std::string& bytes);
};
