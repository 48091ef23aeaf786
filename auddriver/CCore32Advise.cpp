/*
 * Forwards each callback straight to the global theCore32, keeping no state between.
 */
#include "CCore32Advise.h"

#include "CCore32.h"

CCore32Advise theCore32Advise;

void CCore32Advise::OnTrackMessage(WORD track, DWORD message) { theCore32.Controller((SHORT)track, message); }

void CCore32Advise::OnSyncStart() { theCore32.m_wStartRequest = 1; }
