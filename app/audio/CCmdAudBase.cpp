#include "CCmdAudBase.h"

CCmdAudBase::CCmdAudBase() {}
