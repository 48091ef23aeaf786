/*
 * Runs an edit command from a script call: checks the argument count, copies the arguments into
 * the command's properties and executes it on the selection. The result is Nil whether or not the
 * command ran.
 */
#include "ScriptForms.h"

#include <vector>

#include "CCommand.h"
#include "Ksl.h"
#include "KslSong.h"
#include "KslValue.h"

KslValue* RunScriptForm(CCommand* pCmd, CProperty* const* ppProps, std::initializer_list<int> counts, KslValue* pResult,
                        CTrkEvtSelection* pSel, int nTokens, char** ppTokens, KslContext* pCtx) {
  *pResult = KslValue::Nil();
  const int nArgs = nTokens - 1;
  bool bKnown = false;
  for (int n : counts) bKnown = bKnown || n == nArgs;
  if (!bKnown) {
    KslRaiseIfRunning(ppTokens[0]);
    return pResult;
  }
  // The list is cut to the arguments given and closed with a null, so four tokens give three
  // properties and the null. ppProps must hold at least as many entries as the largest count
  // allowed.
  std::vector<CProperty*> props(ppProps, ppProps + nArgs);
  props.push_back(nullptr);
  KslArgsToPropList(nTokens, ppTokens, pCtx, props.data());
  pCmd->Do(pSel);
  return pResult;
}
