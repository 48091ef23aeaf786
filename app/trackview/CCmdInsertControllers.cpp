#include "CCmdInsertControllers.h"

CCmdInsertControllers::CCmdInsertControllers() {}
