// The interpreter's state that a command's script form runs in: what it
// needs to answer with the interpreter's own values.
#pragma once

class CKslValue;

class CKslContext {
 public:
  virtual ~CKslContext() = default;
  // The interpreter's nil value (owned by the interpreter).
  virtual CKslValue* GetNil() = 0;
};
