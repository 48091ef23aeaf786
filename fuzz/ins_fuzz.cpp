// Instrument definition files from untrusted bytes: the reader must never
// crash, and what it made of the bytes must survive writing and reading
// again unchanged and without a warning. An import of the first instrument
// the bytes name runs over the same bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CInstrument.h"
#include "InstrumentFile.h"

namespace {

void Fresh() {
  SeqDestroyInstruments();
  SeqDestroyNameLists();
  SeqCreateDefaultNameLists();
}

[[noreturn]] void Fail(const char* what, const std::string& a, const std::string& b) {
  fprintf(stderr, "%s\n--- first\n%s\n--- second\n%s\n", what, a.c_str(), b.c_str());
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);

  Fresh();
  CInstrumentFileReport report;
  SeqReadInstrumentText(text, size, &report);
  std::string first = SeqFormatInstrumentFile();

  Fresh();
  CInstrumentFileReport again;
  SeqReadInstrumentText(first.data(), first.size(), &again);
  std::string second = SeqFormatInstrumentFile();
  if (again.GetCount() != 0) Fail(again.GetAt(0), first, second);
  if (first != second) Fail("written text differs after reading it back", first, second);

  // Import into an engine that already holds the whole file's definitions.
  CNameStringArray chosen;
  CInstrumentSet* set = SeqGetInstruments();
  if (set->GetSize() > 1) chosen.Add(set->GetAt(1)->GetName());
  SeqImportInstrumentsText(text, size, &chosen, nullptr);
  Fresh();
  SeqImportInstrumentsText(text, size, &chosen, nullptr);
  SeqFormatInstrumentFile();

  SeqDestroyInstruments();
  SeqDestroyNameLists();
  return 0;
}
