// Fuzzer of the document bridge: the input is opened as a PDF file and, when it opens, toured
// through every bridge call on its first page.
#include "bridge_tour.h"
#include "fuzz_input.h"

#include "engine/poppler.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  void *doc = pdfNew(inputFile(data, size).c_str());
  if (doc) {
    tourDocument(doc);
    pdfDelete(doc);
  }
  return 0;
}
