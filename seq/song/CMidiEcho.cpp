/*
 * Changes a song's echo options one field at a time and, when asked, hands the whole set to the
 * engine. The local-on port lives outside the object, so a change to it reaches each song of the
 * process.
 */
#include "CMidiEcho.h"

#include <atomic>
#include <mutex>

#include "ISeqSongEngine.h"
#include "SeqOptions.h"

namespace {
// Process-wide; songs are made on several threads at once (loads).
std::atomic<int> g_nLocalOnPort{-1};
std::once_flag g_localOnLoaded;
}  // namespace

CMidiEcho::CMidiEcho() {
  // Threads that construct at the same moment wait here until the single load has finished, so
  // none goes on with the initial -1.
  std::call_once(g_localOnLoaded, [] { g_nLocalOnPort = SeqGetOptionInt("LocalOnPort", -1); });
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
  std::call_once(g_localOnLoaded, [] {});  // a port set wins over the option
  g_nLocalOnPort = nPort;
  if (bApply) Apply();
  SeqSetOptionInt("LocalOnPort", nPort);
}

int CMidiEcho::GetLocalOnPort() { return g_nLocalOnPort; }

void CMidiEcho::Apply() const { SeqSongEngine()->ApplyEcho(*this, g_nLocalOnPort); }
