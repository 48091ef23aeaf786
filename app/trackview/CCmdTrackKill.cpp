#include "CCmdTrackKill.h"

CCmdTrackKill::CCmdTrackKill() {}
