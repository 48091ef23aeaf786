#include "CCmdAudReverse.h"

CCmdAudReverse::CCmdAudReverse() {}
