// The KSL macro recorder's entry point: handlers and commands write one
// line of KSL each for what they did. A line is written only while a
// recorder is installed and on; until KSL's recorder installs itself the
// lines go nowhere (tests install a recorder of their own).
#pragma once

#include <functional>

// printf-style; the line is cut at 255 characters. FALSE when no recorder
// took it.
bool MacroRecordf(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// The recorder: called with each line while installed (null removes it).
void SetMacroRecorder(std::function<void(const char* pszLine)> fn);
bool IsMacroRecording();
