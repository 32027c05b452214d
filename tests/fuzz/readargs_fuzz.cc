// Fuzzer of ReadArgs with the program's templates: the first byte picks the template, the
// rest is the argument line.
#include "host/dos.h"

#include <cstddef>
#include <cstdint>
#include <string>

static const char *const templates[] = {"FILE/M,NEWAPP/S,APPTOFRONT/S", "FILE/K,NEWTAB/S",
                                        "APPTOFRONT/S"};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const char *argTemplate = templates[data[0] % 3];
  std::string line(reinterpret_cast<const char *>(data + 1), size - 1);
  line += '\n';
  auto *source = static_cast<RDArgs *>(AllocDosObject(DOS_RDARGS, nullptr));
  source->RDA_Source.CS_Buffer = line.data();
  source->RDA_Source.CS_Length = static_cast<LONG>(line.size());
  source->RDA_Source.CS_CurChr = 0;
  IPTR slots[3] = {};
  ReadArgs(argTemplate, slots, source);
  FreeArgs(source);
  FreeDosObject(DOS_RDARGS, source);
  return 0;
}
