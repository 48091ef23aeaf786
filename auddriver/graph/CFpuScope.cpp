#include "CFpuScope.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define FM_HAVE_MXCSR 1
#endif

namespace sonadrive {

CFpuScope::CFpuScope(bool bFlushToZero) : m_bFlush(bFlushToZero) {
  std::feholdexcept(&m_env);   // saves, clears the flags, masks every exception
#ifdef FM_HAVE_MXCSR
  if (m_bFlush) {
    m_uCsr = _mm_getcsr();
    _mm_setcsr(m_uCsr | 0x8040u);   // flush to zero, denormals are zero
  }
#endif
}

CFpuScope::~CFpuScope() {
#ifdef FM_HAVE_MXCSR
  if (m_bFlush) _mm_setcsr(m_uCsr);
#endif
  std::fesetenv(&m_env);
}

}  // namespace sonadrive
