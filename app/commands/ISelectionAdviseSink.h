// Told by a selection that watches it (an undo snapshot) when the selection
// is being destroyed.
#pragma once

class CSelection;

class ISelectionAdviseSink {
 public:
  virtual void OnSelectionDestroyed(CSelection* pSel) = 0;

 protected:
  ~ISelectionAdviseSink() = default;
};
