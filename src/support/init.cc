// InitSystem and the library bases. On Linux the libraries are the host's built-in ones.
#include <cstdio>
#include <cstdlib>

#include "host/dos/readargs.h"
#include "support/chunky.h"
#include "support/system.h"

// Opens the libraries the program uses, stores its arguments and starts the timer, memory and
// conversion parts in turn. InitSystem fails without muimaster.library, cybergraphics.library or a
// memory pool, while datatypes.library may be missing.
struct Library *MUIMasterBase = nullptr;
struct Interface *IMUIMaster = nullptr;
struct Library *CyberGfxBase = nullptr;
struct Interface *ICyberGfx = nullptr;
struct Library *DataTypesBase = nullptr;
int __argc = 0;
char **__argv = nullptr;

namespace {

bool openWithInterface(const char *name, ULONG version, Library **base, Interface **iface) {
  *base = OpenLibrary(name, version);
  if (!*base)
    return false;
  *iface = GetInterface(*base, "main", 1, nullptr);
  return true;
}

}  // namespace

void ParamsInit(int argc, char **argv) {
  __argc = argc;
  __argv = argv;
  host::SetProgramArguments(argc, argv);  // what ReadArgs parses
}

BOOL InitSystem(int argc, char **argv) {
  if (!openWithInterface("muimaster.library", 2, &MUIMasterBase, &IMUIMaster)) {
    std::fputs("Failed to open muimaster.library.\n", stderr);
    return FALSE;
  }
  if (!openWithInterface("cybergraphics.library", 40, &CyberGfxBase, &ICyberGfx)) {
    std::fputs("Failed to open cybergraphics.library.\n", stderr);
    return FALSE;
  }
  DataTypesBase = OpenLibrary("datatypes.library", 0);
  ParamsInit(argc, argv);
  TimerInit();
  MemoryInit();
  ConversionInit();
  // Exit handlers run in reverse order, so ExitSystem runs before the MemoryExit that MemoryInit
  // registered.
  std::atexit(ExitSystem);
  return memoryPool != nullptr;
}

void ExitSystem(void) {
  if (CyberGfxBase) {
    // The interface is dropped while its library is still open; clearing the pointers makes a
    // second call do nothing.
    DropInterface(ICyberGfx);
    CloseLibrary(CyberGfxBase);
    CyberGfxBase = nullptr;
    ICyberGfx = nullptr;
  }
  if (DataTypesBase) {
    CloseLibrary(DataTypesBase);
    DataTypesBase = nullptr;
  }
}
