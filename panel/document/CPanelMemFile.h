// The memory file of the panel's clipboard block and undo images: its own
// buffer grows by 1024 bytes; an attached block of the clipboard's never
// grows.
#pragma once

#include "CMemFile.h"

class CPanelMemFile : public CMemFile {
 public:
  CPanelMemFile() : CMemFile(1024) {}
  CPanelMemFile(BYTE* buffer, UINT size) : CMemFile(buffer, size, 0) {}
};
