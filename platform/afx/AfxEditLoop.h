// The local loop of an in-place editor (a list cell's edit field). Qt cannot
// look at its queue, so the loop watches every event instead: a key press
// (other than '+' and '-'), a mouse button press or a close addressed to a
// window outside the editor's own ends the edit, and that event is held and
// delivered again only when the caller says so, after the editor is gone.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CWnd.h"

class AfxEditLoop {
public:
  AfxEditLoop();
  ~AfxEditLoop();
  AfxEditLoop(const AfxEditLoop&) = delete;
  AfxEditLoop& operator=(const AfxEditLoop&) = delete;

  // Runs until *done is TRUE. `outside` runs once when an event for another
  // window ends the edit. `started` runs once inside the loop (tests).
  void Run(const std::vector<HWND>& inside, const BOOL* done, std::function<void()> outside,
           std::function<void()> started = nullptr);
  // Whether an event for another window ended the last run.
  BOOL EndedOutside() const;
  // Delivers the held event (queued, so it arrives after the caller's work).
  void DeliverHeld();
  // Drops the held event.
  void DropHeld();

private:
  struct Impl;
  std::unique_ptr<Impl> m;
};
