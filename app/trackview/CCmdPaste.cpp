#include "CCmdPaste.h"

CCmdPaste::CCmdPaste(const int (&anValues)[kValueCount]) {
  for (int i = 0; i < kValueCount; i++) m_anValues[i] = anValues[i];
}

const int CCmdPaste::kMenuDefaults[kValueCount] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0};
