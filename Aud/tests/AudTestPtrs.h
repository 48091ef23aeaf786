// Owning pointers for the engine's objects in tests.
#pragma once

#include <memory>

#include "CAudDocument.h"
#include "CAudEvent.h"

struct ClipDeleter {
  void operator()(CAudEvent* e) const { CAudEvent::Destroy(e); }
};
using ClipPtr = std::unique_ptr<CAudEvent, ClipDeleter>;
struct DocDeleter {
  void operator()(CAudDocument* d) const { delete d; }
};
using DocPtr = std::unique_ptr<CAudDocument, DocDeleter>;
