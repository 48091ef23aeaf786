// What the song built-ins share with the commands they run: the arguments
// of a form given to a command's typed values, a command run and filed from
// a form, and where command objects come from.
#pragma once

#include "Ksl.h"

class CCommand;
class CProperty;
class CTrkEvtSelection;

// Assigns the form's arguments, in order, to the typed values of the null-
// ended list (at most 64): error 3 naming the procedure for another count
// or a longer list, error 14 naming the argument a value refuses.
int KslArgsToProps(int nTokens, char** ppTokens, KslContext* pCtx, ...);
int KslArgsToPropList(int nTokens, char** ppTokens, KslContext* pCtx, CProperty* const* ppProps);
// Runs a fresh command from a form on the selection and files it when it
// can be undone (it is deleted otherwise). Error 7 naming the procedure when
// there is no command.
KslValue* KslRunCommand(KslValue* pResult, CTrkEvtSelection* pSel, CCommand* pCmd, int nTokens, char** ppTokens,
                        KslContext* pCtx);
// A command's older argument list: from thru filter, then the rest.
KslValue* KslRunOldForm(KslValue* pResult, CCommand* pCmd, int nTokens, char** ppTokens, KslContext* pCtx);

// A script's command object of an id, from the program's command factory
// (the menus' own): error 18 naming the procedure when no command has the
// id, error 7 when it cannot be made.
CCommand* KslMakeCommand(UINT nCmdId, const char* pszProc);

// The document's current track (0 for a document without one).
int KslDocCurrentTrack(KslContext* pCtx);
