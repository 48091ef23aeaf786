// What the device set hands recorded input to while the play graph records:
// the graph's record side. No IUnknown; the graph owns it.
#pragma once

#include "win32/Win32Types.h"

class IDXRecordContext {
public:
  // Inputs of a half-duplex card open only while this is TRUE.
  virtual BOOL IsRecording() = 0;
  // Of the frames from..to (document samples) of one piece, which the
  // context takes: the first and the end (end <= to); none when first >= end.
  virtual HRESULT GetTakeRange(LONG from, LONG to, LONG* first, LONG* end) = 0;
  // Frames of the input port whose first record channel is channelBase, for
  // document position pos, in the device format. A failure (a full disk)
  // ends the recording.
  virtual HRESULT Append(int channelBase, const BYTE* frames, LONG count, LONG pos) = 0;
  // While prerolled or running and not inside a take: the start and end
  // (-1: open) of the take still to be recorded. FALSE when none is to come
  // (a half-duplex card then plays, or stops recording once it is inside none).
  virtual BOOL GetTakeToCome(LONG* start, LONG* end) = 0;
  // Where the current take's recording ends: its end; -1 while it is open,
  // when there is none, or when the next loop pass's take follows at once.
  virtual LONG GetTakeEnd() = 0;

protected:
  ~IDXRecordContext() = default;
};
