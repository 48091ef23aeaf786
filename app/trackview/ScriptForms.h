// The script forms of the edit commands that take a list of their typed
// values cut short at one of a few lengths: the arguments go to the first
// values in order and the others keep what the command set; any other
// count raises script error 3 naming the command while a program runs.
#pragma once

#include <initializer_list>

class CCommand;
class CProperty;
class CTrkEvtSelection;
class KslContext;
struct KslValue;

KslValue* RunScriptForm(CCommand* pCmd, CProperty* const* ppProps, std::initializer_list<int> counts, KslValue* pResult,
                        CTrkEvtSelection* pSel, int nTokens, char** ppTokens, KslContext* pCtx);
