#include "CCmdAudNormalize.h"

CCmdAudNormalize::CCmdAudNormalize() {}
