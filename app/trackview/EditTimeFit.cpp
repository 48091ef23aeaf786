/*
 * Shows the shared out-of-range message; ending the command is left to the caller.
 */
#include "EditTimeFit.h"

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "EditCmdRes.h"

void ReportEditTimeOutOfRange() { AfxMessageBox(IDS_EDIT_TIME_TOO_LATE, MB_OK | MB_ICONEXCLAMATION); }
