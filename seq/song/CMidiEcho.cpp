#include "CMidiEcho.h"

#include "ISeqSongEngine.h"
#include "SeqOptions.h"

namespace {
int g_nLocalOnPort = -1;
bool g_bLocalOnLoaded = false;
}  // namespace

CMidiEcho::CMidiEcho() {
  if (!g_bLocalOnLoaded) {
    g_bLocalOnLoaded = true;
    g_nLocalOnPort = SeqGetOptionInt("LocalOnPort", -1);
  }
}

void CMidiEcho::SetMode(int n, BOOL bApply) {
  m_nMode = n;
  if (bApply) Apply();
}
void CMidiEcho::SetPort(int n, BOOL bApply) {
  m_nPort = n;
  if (bApply) Apply();
}
void CMidiEcho::SetChannel(int n, BOOL bApply) {
  m_nChannel = n;
  if (bApply) Apply();
}
void CMidiEcho::SetKeyOffset(int n, BOOL bApply) {
  m_nKeyOffset = n;
  if (bApply) Apply();
}
void CMidiEcho::SetVelocityOffset(int n, BOOL bApply) {
  m_nVelocityOffset = n;
  if (bApply) Apply();
}

void CMidiEcho::SetLocalOnPort(int nPort, BOOL bApply) {
  g_nLocalOnPort = nPort;
  g_bLocalOnLoaded = true;
  if (bApply) Apply();
  SeqSetOptionInt("LocalOnPort", nPort);
}

int CMidiEcho::GetLocalOnPort() { return g_nLocalOnPort; }

void CMidiEcho::Apply() const { SeqSongEngine()->ApplyEcho(*this, g_nLocalOnPort); }
