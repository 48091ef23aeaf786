#include "CCmdSlide.h"

CCmdSlide::CCmdSlide() {}
