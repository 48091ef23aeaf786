// Panel expression and formula texts from untrusted bytes (a panel file, the
// clipboard): compiling never crashes, hangs or overflows the stack, an
// error selects characters inside the text, what compiled evaluates and
// follows its aliases through a pass, and nothing a text referenced stays
// behind once its object is gone. The first byte picks expression or
// formula; the rest is the text (up to its first NUL).
#include <cstdlib>
#include <string>
#include <vector>

#include "CExpression.h"
#include "CFormula.h"
#include "CPanel.h"
#include "CVariable.h"
#include "CWnd.h"
#include "PanelParser.h"

namespace {
CPanel& Panel() {
  static CPanel* panel = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxEnsureApplication();
    return new CPanel(nullptr, nullptr);
  }();
  return *panel;
}

// Every alias of the panel gets a value from the bytes, with one pass.
void Drive(CPanel& panel, const unsigned char* data, size_t size) {
  size_t at = 0;
  std::vector<CVariable*> aliases(panel.GetAliases().begin(), panel.GetAliases().end());
  for (CVariable* v : aliases) {
    int value = 0;
    for (int i = 0; i < 4; ++i) value = (int)((unsigned)value << 8 | (size ? data[at++ % size] : 0));
    v->SetValue(value, FALSE, nullptr, 0);
  }
  CDependent::Propagate(&panel, nullptr);
}

void CheckError(const std::string& text) {
  int start = 0, end = 0;
  if (!GetExpressionError(&start, &end)) abort();
  int n = (int)text.size();
  if (start < -1 || start > n || end < start || (start >= 0 && end > n + 1)) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size < 1) return 0;
  CPanel& panel = Panel();
  std::string text((const char*)data + 1, size - 1);
  text = text.c_str();
  CExpression* e = nullptr;
  CFormula* f = nullptr;
  BOOL ok = data[0] & 1 ? CFormula::Parse(&panel, text.c_str(), &f) : CExpression::Parse(&panel, text.c_str(), &e);
  CDependent* node = f ? static_cast<CDependent*>(f) : e;
  if (ok && node) {
    node->GetValue();
    Drive(panel, data, size);
    delete node;
  } else {
    CheckError(text);
  }
  // Every reference a text took went with its object.
  if (!panel.GetAliases().empty()) abort();
  return 0;
}
