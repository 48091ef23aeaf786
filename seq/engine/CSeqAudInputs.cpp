#include "CSeqAudInputs.h"

#include <cstring>

#include "CAudChannels.h"

namespace {

CSeqAudInputs g_inputs;

}  // namespace

void CSeqAudInputs::Install() { SeqSetAudioInputs(&g_inputs); }

void CSeqAudInputs::Uninstall() { SeqSetAudioInputs(nullptr); }

// The driver arms by the value it is given (its flag argument is not
// read): both carry the arm state.
BOOL CSeqAudInputs::ArmRecord(int nInput, int, BOOL bArm) {
  return CAudChannels::ArmRecord(nInput, bArm, (DWORD)(bArm ? 1 : 0));
}

BOOL CSeqAudInputs::GetInputDescription(int nInput, LPSTR pszBuf, int cbBuf) {
  if (!pszBuf || cbBuf <= 0) return FALSE;
  std::strncpy(pszBuf, CAudChannels::GetInputDescription(nInput), (size_t)cbBuf - 1);
  pszBuf[cbBuf - 1] = 0;
  return TRUE;
}
