// The floating-point environment of a thread for the time of filter work:
// exceptions masked and, on streaming threads, denormals flushed to zero;
// the caller's environment comes back at the end of the scope.
#pragma once

#include <cfenv>

namespace sonadrive {

class CFpuScope {
 public:
  explicit CFpuScope(bool bFlushToZero);
  ~CFpuScope();
  CFpuScope(const CFpuScope&) = delete;
  CFpuScope& operator=(const CFpuScope&) = delete;

 private:
  std::fenv_t m_env;
  unsigned m_uCsr = 0;
  bool m_bFlush;
};

}  // namespace sonadrive
