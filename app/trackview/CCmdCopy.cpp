#include "CCmdCopy.h"

CCmdCopy::CCmdCopy() {}
