// Releases a held interface and forgets it.
#pragma once

template <class T>
void ReleaseInto(T*& p) {
  if (p) p->Release();
  p = nullptr;
}
