/*
 * Gives the program BOOL calls over the engine's IFileSys: each function asks AudGetFileSys for
 * the object again, keeps no pointer or state of its own, and passes its arguments straight
 * through.
 */
#include "CAudFileSys.h"

#include "AudLibrary.h"

namespace {
// The pointer is tested before f runs, so the lambdas use fs unchecked. The HRESULT is reduced to
// BOOL here, so callers learn that a call failed but not why.
template <class F>
BOOL Call(F f) {
  IFileSys* fs = AudGetFileSys();
  return fs && SUCCEEDED(f(fs));
}
}  // namespace

BOOL CAudFileSys::GetDiskFree(LONGLONG* t, LONGLONG* f) {
  return Call([&](IFileSys* fs) { return fs->GetDiskFree(t, f); });
}
BOOL CAudFileSys::GetWaveFileDir(LPSTR b, int n) {
  return Call([&](IFileSys* fs) { return fs->GetWaveFileDir(b, n); });
}
BOOL CAudFileSys::SetCurrentDir(LPCSTR p) {
  return Call([&](IFileSys* fs) { return fs->SetCurrentDir(p); });
}
BOOL CAudFileSys::GetCurrentDir(LPSTR b, int n) {
  return Call([&](IFileSys* fs) { return fs->GetCurrentDir(b, n); });
}
BOOL CAudFileSys::Delete(LPCSTR p) {
  return Call([&](IFileSys* fs) { return fs->Delete(p); });
}
BOOL CAudFileSys::Rename(LPCSTR a, LPCSTR b) {
  return Call([&](IFileSys* fs) { return fs->Rename(a, b); });
}
BOOL CAudFileSys::GetCanonName(LPCSTR p, LPSTR b, int n) {
  return Call([&](IFileSys* fs) { return fs->GetCanonName(p, b, n); });
}
BOOL CAudFileSys::Exists(LPCSTR p) {
  // Not through Call: Exists answers with a plain int, and SUCCEEDED would read its 0 for a
  // missing file as success.
  IFileSys* fs = AudGetFileSys();
  return fs && fs->Exists(p);
}
BOOL CAudFileSys::CreateEnumerator(CAudEnumFiles** out) {
  return Call([&](IFileSys* fs) { return fs->CreateEnumerator(out); });
}
BOOL CAudFileSys::DestroyEnumerator(CAudEnumFiles* e) {
  return Call([&](IFileSys* fs) { return fs->DestroyEnumerator(e); });
}
int CAudFileSys::GetMaxFullName() {
  IFileSys* fs = AudGetFileSys();
  return fs ? fs->GetMaxFullName() : 0;
}
int CAudFileSys::GetMaxShortName() {
  IFileSys* fs = AudGetFileSys();
  return fs ? fs->GetMaxShortName() : 0;
}
