#include "CCmdInsertTime.h"

CCmdInsertTime::CCmdInsertTime() {}
