#include "CCmdTrackName.h"

CCmdTrackName::CCmdTrackName() {}
