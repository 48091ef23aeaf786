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

// Where a script's command objects come from: the program's command
// factory by command id installs its maker here (null: no command of that
// id). The command runs on the document's current selection.
typedef CCommand* (*KslCommandMaker)(UINT nCmdId);
KslCommandMaker KslSetCommandMaker(KslCommandMaker pfn);
CCommand* KslMakeCommand(UINT nCmdId);

// The document's current track (0 for a document without one).
int KslDocCurrentTrack(KslContext* pCtx);
