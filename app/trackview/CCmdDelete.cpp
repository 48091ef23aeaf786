#include "CCmdDelete.h"

CCmdDelete::CCmdDelete() : CCmdCutOrDelete(FALSE) {}
