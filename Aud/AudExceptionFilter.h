// The filter the host calls on a fatal exception: it tells the user what
// happened and where (module, segment and offset) and asks whether to stop.
#pragma once

#include <string>

#include "win32/Win32Except.h"

// EXCEPTION_EXECUTE_HANDLER for OK, EXCEPTION_CONTINUE_EXECUTION for Cancel,
// EXCEPTION_CONTINUE_SEARCH when the message itself could not be built.
extern "C" LONG AudExceptionFilter(EXCEPTION_POINTERS* info);

// The message it shows, for the host's own use and for tests; FALSE when it
// cannot be built.
BOOL AudExceptionMessage(const EXCEPTION_POINTERS* info, std::string* text);
