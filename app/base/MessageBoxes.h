// The message boxes asked across the program: a question with a fixed set of
// buttons (or-ed into the caller's style, which brings the icon and the
// default button) and a default help context when the caller gives 0.
// Each returns the button pressed.
#pragma once

#include "Afx.h"

// A string resource with OK and Cancel; its help context is the string id.
int OkCancelBoxId(UINT stringId, UINT style);
int YesNoBox(LPCSTR text, UINT style, UINT helpId);         // help 107 by default
int YesNoCancelBox(LPCSTR text, UINT style, UINT helpId);   // help 108
int OkCancelBox(LPCSTR text, UINT style, UINT helpId);      // help 106
int PlainBox(LPCSTR text, UINT style, UINT helpId);         // the style as it is; help 105
