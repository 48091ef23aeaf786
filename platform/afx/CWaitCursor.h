// The wait cursor over the whole application for the object's lifetime
// (they nest).
#pragma once

class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};

void AfxBeginWaitCursor();
void AfxEndWaitCursor();
