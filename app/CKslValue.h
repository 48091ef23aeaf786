// A value of the script language as the interpreter hands it to commands.
// The interpreter derives its own value kinds from it; commands only pass
// values through.
#pragma once

class CKslValue {
 public:
  virtual ~CKslValue() = default;
};
