#include "CCmdDeglitch.h"

CCmdDeglitch::CCmdDeglitch() : m_duration(0), m_pitch(127), m_velocity(127), m_anMeasured{-1, -1, -1}, m_anReserved{0, 0, 0} {}
