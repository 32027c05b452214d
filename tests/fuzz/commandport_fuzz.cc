// Fuzzer of the command port's line parser: the input is one command line, run against the
// program's command names and templates with hooks that read what ReadArgs filled in.
#include "host/mui/arexx.h"
#include "host/utility/hooks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Reads every slot as its template item fills it: OPEN's FILE is a string, the rest switches.
IPTR readSlots(struct Hook *hook, APTR, APTR message) {
  auto *slots = static_cast<IPTR *>(message);
  if (hook->h_Data && slots[0])
    return std::strlen(reinterpret_cast<const char *>(slots[0])) + (slots[1] != 0);
  return slots[0] != 0;
}

struct Hook withFile = {{}, readSlots, nullptr, reinterpret_cast<APTR>(1)};
struct Hook plain = {{}, readSlots, nullptr, nullptr};

char kAbout[] = "ABOUT", kSave[] = "SAVE", kOpen[] = "OPEN", kOpenTemplate[] = "FILE/K,NEWTAB/S",
     kToFront[] = "APPTOFRONT", kToFrontTemplate[] = "APPTOFRONT/S";

struct MUI_Command commands[] = {
    {kAbout, nullptr, 0, &plain, {}},         {kSave, nullptr, 0, &plain, {}},
    {kOpen, kOpenTemplate, 2, &withFile, {}}, {kToFront, kToFrontTemplate, 1, &plain, {}},
    {nullptr, nullptr, 0, nullptr, {}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  host::mui::ApplicationPort::Run(nullptr, commands,
                                  std::string(reinterpret_cast<const char *>(data), size));
  return 0;
}
