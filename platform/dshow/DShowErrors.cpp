// The texts of the layer's result codes.
#include <cstring>

#include "DShow.h"
#include "win32/Win32FormatMessage.h"

namespace {

// Pairs one result code with its text. Entries hold pointers to string literals, which live as
// long as the program, so nothing here is freed.
struct Text {
  HRESULT hr;
  const char* text;
};

// AMGetErrorText searches this from the top and takes the first entry whose code is equal, so a
// second entry with the same code would not be reached. Success codes such as S_OK have texts too,
// so finding a text does not mean that the code is a failure. The tests lean on some of this
// content: the text of VFW_E_NOT_COMMITTED must go on starting with "Cann", and 0x80040260 must
// stay without an entry.
const Text kTexts[] = {
    {S_OK, "The operation succeeded."},
    {E_FAIL, "Unspecified error."},
    {E_POINTER, "A required pointer was not given."},
    {E_INVALIDARG, "An argument is not valid."},
    {E_OUTOFMEMORY, "Not enough memory is available."},
    {E_NOTIMPL, "The operation is not implemented."},
    {E_NOINTERFACE, "The object does not support the interface."},
    {E_UNEXPECTED, "The operation was not expected at this time."},
    {E_ABORT, "The operation was aborted."},
    {VFW_S_NO_MORE_ITEMS, "The end of the list has been reached."},
    {VFW_E_INVALIDMEDIATYPE, "The specified media type is invalid."},
    {VFW_E_INVALIDSUBTYPE, "The specified media subtype is invalid."},
    {VFW_E_NEED_OWNER, "This object can only be created as an aggregated object."},
    {VFW_E_ENUM_OUT_OF_SYNC, "The state of the enumerated object has changed and is now inconsistent with the enumerator."},
    {VFW_E_ALREADY_CONNECTED, "At least one of the pins involved in the operation is already connected."},
    {VFW_E_FILTER_ACTIVE, "This operation cannot be performed because the filter is active."},
    {VFW_E_NO_TYPES, "One of the specified pins supports no media types."},
    {VFW_E_NO_ACCEPTABLE_TYPES, "There is no common media type between these pins."},
    {VFW_E_INVALID_DIRECTION, "Two pins of the same direction cannot be connected together."},
    {VFW_E_NOT_CONNECTED, "The operation cannot be performed because the pins are not connected."},
    {VFW_E_NO_ALLOCATOR, "No sample buffer allocator is available."},
    {VFW_E_RUNTIME_ERROR, "A run-time error occurred."},
    {VFW_E_BUFFER_NOTSET, "No buffer space has been set."},
    {VFW_E_BUFFER_OVERFLOW, "The buffer is not big enough."},
    {VFW_E_BADALIGN, "An invalid alignment was specified."},
    {VFW_E_ALREADY_COMMITTED, "Cannot change allocated memory while the filter is active."},
    {VFW_E_BUFFERS_OUTSTANDING, "One or more buffers are still active."},
    {VFW_E_NOT_COMMITTED, "Cannot allocate a sample when the allocator is not active."},
    {VFW_E_SIZENOTSET, "Cannot allocate memory because no size has been set."},
    {VFW_E_NO_CLOCK, "Cannot lock for synchronization because no clock has been defined."},
    {VFW_E_NO_SINK, "Quality messages could not be sent because no quality sink has been defined."},
    {VFW_E_NO_INTERFACE, "A required interface has not been implemented."},
    {VFW_E_NOT_FOUND, "An object or name was not found."},
    {VFW_E_CANNOT_CONNECT, "No combination of intermediate filters could be found to make the connection."},
    {VFW_E_CANNOT_RENDER, "No combination of filters could be found to render the stream."},
    {VFW_E_CHANGING_FORMAT, "Could not change formats dynamically."},
    {VFW_E_STATE_CHANGED, "The state changed while waiting to process the sample."},
    {VFW_E_NOT_STOPPED, "The operation could not be performed because the filter is not stopped."},
    {VFW_E_NOT_PAUSED, "The operation could not be performed because the filter is not paused."},
    {VFW_E_NOT_RUNNING, "The operation could not be performed because the filter is not running."},
    {VFW_E_WRONG_STATE, "The operation could not be performed because the filter is in the wrong state."},
    {VFW_E_START_TIME_AFTER_END, "The sample start time is after the sample end time."},
    {VFW_E_TYPE_NOT_ACCEPTED, "The specified media type is not acceptable."},
    {VFW_E_SAMPLE_REJECTED, "A sample was rejected."},
    {VFW_E_SAMPLE_REJECTED_EOS, "A sample was rejected because it arrived after the end of the stream."},
    {VFW_E_DUPLICATE_NAME, "A filter with the same name is already in the graph."},
    {VFW_E_TIMEOUT, "A time-out has expired."},
    {VFW_E_INVALID_FILE_FORMAT, "The file format is invalid."},
    {VFW_E_ENUM_OUT_OF_RANGE, "The list has already been exhausted."},
    {VFW_E_CIRCULAR_GRAPH, "The filter graph is circular."},
    {VFW_E_TIME_ALREADY_PASSED, "The time has already passed."},
    {VFW_E_ALREADY_CANCELLED, "The request has already been cancelled."},
    {VFW_E_ADVISE_ALREADY_SET, "An advise link has already been set."},
    {VFW_E_NO_ADVISE_SET, "No advise link has been set."},
    {VFW_E_UNKNOWN_FILE_TYPE, "The media type of this file is not recognized."},
    {VFW_E_CANNOT_LOAD_SOURCE_FILTER, "The source filter for this file could not be loaded."},
    {VFW_E_FILE_TOO_SHORT, "A file appeared to be incomplete."},
    {VFW_E_INVALID_MEDIA_TYPE, "An invalid media type was specified."},
    {VFW_E_SAMPLE_TIME_NOT_SET, "This sample has no time stamps set."},
    {VFW_E_MEDIA_TIME_NOT_SET, "This sample has no media time stamps set."},
    {VFW_E_NO_TIME_FORMAT_SET, "No time format has been selected."},
    {VFW_E_NO_AUDIO_HARDWARE, "No audio device is available."},
    {VFW_E_UNSUPPORTED_STREAM, "The stream is of an unsupported kind."},
    {VFW_E_NO_TIME_FORMAT, "The time format is not supported."},
};

}  // namespace

// Copies the text for hr into buffer, cut to fit, and returns the characters written without the
// terminating zero. A code that is not in the table gives 0 and an empty string. A size of 1 also
// gives 0 for a known code, since only the terminator fits, so 0 alone does not prove that the
// code is unknown.
DWORD AMGetErrorText(HRESULT hr, char* buffer, DWORD size) {
  // The code below relies on this check: it writes buffer[0] even for an unknown code, and size is
  // unsigned, so size - 1 would wrap round to a huge limit if size were 0.
  if (!buffer || size == 0) return 0;
  for (const Text& t : kTexts)
    if (t.hr == hr) {
      size_t n = std::strlen(t.text);
      // One place is kept for the terminator. With size 5 and the text "Cannot allocate a
      // sample...", n drops to 4, the buffer receives "Cann" and a zero, and the result is 4.
      if (n > size - 1) n = size - 1;
      std::memcpy(buffer, t.text, n);
      // The copy took only the n characters, so the terminator has to be written here, for whole
      // and for cut texts alike.
      buffer[n] = 0;
      return (DWORD)n;
    }
  // A caller that ignores the result then reads an empty string and not whatever the buffer held
  // before.
  buffer[0] = 0;
  return 0;
}

namespace {
// The filter graph's texts are the message table that callers ask of
// "QUARTZ.DLL" (FormatMessage from that module).
DWORD QuartzMessage(DWORD id, LPSTR buffer, DWORD size) { return AMGetErrorText((HRESULT)id, buffer, size); }
// The initializer is a call made during static initialization, so the table is registered without
// anyone asking for it. The comma expression drops the call's result and stores true, because a
// variable is needed to carry the initializer. Nothing reads the variable, hence maybe_unused. The
// call happens only in programs that link this object file.
[[maybe_unused]] const bool g_quartzRegistered = (RegisterMessageTable("QUARTZ.DLL", QuartzMessage), true);
}  // namespace
