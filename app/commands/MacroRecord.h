// The KSL macro recorder: handlers and commands write one line of KSL each
// for what they did. While a KSL editor records, the lines go to its edit
// window at the caret; a recorder installed with SetMacroRecorder (tests)
// takes them instead. Without either, or while suppressed, text is dropped.
#pragma once

#include <functional>

#include "win32/Win32Types.h"

class CWnd;
class CProperty;
class CSeq;

// printf-style; the line is cut at 255 characters. Written as a tab, the
// line, carriage return and line feed. FALSE when no recorder took it.
bool MacroRecordf(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// The recorder: called with each line while installed (null removes it).
void SetMacroRecorder(std::function<void(const char* pszLine)> fn);
bool IsMacroRecording();

// The edit window that receives recorded text (null: recording off).
void MacroRecordSetTarget(CWnd* pEdit);
CWnd* MacroRecordGetTarget();
// Sets the suppress flag; returns the previous one. Commands that record a
// form of their own set it around work that would record a second time.
BOOL MacroRecordSuppress(BOOL bSuppress);
// Raw text at the target's caret.
void MacroRecordWrite(const char* pszText);
// The line of a command with properties: "(name v1 v2 ... )", each value as
// the property writes itself for scripts against the song (times in
// ticks); the list ends with null (at most 64). Cut at 255 characters.
void MacroRecordCommand(CSeq* pSeq, const char* pszName, ...);
// The same line from an array of count properties.
void MacroRecordCommandList(CSeq* pSeq, const char* pszName, CProperty* const* ppProps, int nCount);
