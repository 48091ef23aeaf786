// What the device set hands recorded input to while the play graph records:
// the graph's record-side object. No IUnknown; the graph owns it.
#pragma once

#include "win32/Win32Types.h"

class IDXRecordContext {
public:
  virtual BOOL IsRecording() = 0;
  // Of the frames from..to (document samples) of one piece, which the
  // context takes: the first and the end (end <= to); none when first >= end.
  virtual void GetTakeRange(LONG from, LONG to, LONG* first, LONG* end) = 0;
  // Frames of the input with this channel base, for document position pos.
  virtual void Append(int channelBase, const BYTE* frames, LONG count, LONG pos) = 0;

protected:
  ~IDXRecordContext() = default;
};
