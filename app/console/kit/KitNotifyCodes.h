// The codes the knob and the faders of the console kit report to their
// parent in WM_COMMAND's high word (each control says which it sends and
// which it posts).
#pragma once

struct CKitNotifyCodes {
  enum {
    NotifyFocus = 0x0007,          // the control got the focus
    NotifyKey = 0x0100,            // after every key press
    NotifyDrag = 0x0200,           // a drag step
    NotifyPressed = 0x0201,        // left button pressed (grab)
    NotifyReleased = 0x0202,       // left button released
    NotifyDoubleClicked = 0x0203,  // double-click (after going to the default)
    NotifyRightPressed = 0x0204,   // right button pressed while the left is up
    NotifyChanged = 0x8000,        // the value changed
  };
};
