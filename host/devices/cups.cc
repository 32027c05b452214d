// dlopen of the library's run-time name and dlsym of each call; one attempt per process.
#include "host/devices/cups.h"

#include <dlfcn.h>

#include <mutex>

namespace host {

namespace {

// F is deduced from the table field, so the looked-up address takes the signature that the CUPS
// headers declare.
template <typename F>
bool bind(void *library, const char *name, F *call) {
  *call = reinterpret_cast<F>(dlsym(library, name));
  return *call != nullptr;
}

bool load(CupsCalls *c) {
  // RTLD_NOW makes an unresolvable symbol fail here instead of in the middle of a print call.
  void *lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib)
    return false;
  // Stops at the first missing name, leaving the later fields null.
  const bool all = bind(lib, "cupsSetServer", &c->setServer) &&
                   bind(lib, "cupsGetNamedDest", &c->getNamedDest) &&
                   bind(lib, "cupsCopyDestInfo", &c->copyDestInfo) &&
                   bind(lib, "cupsFreeDestInfo", &c->freeDestInfo) &&
                   bind(lib, "cupsFreeDests", &c->freeDests) &&
                   bind(lib, "cupsGetOption", &c->getOption) &&
                   bind(lib, "cupsFindDestDefault", &c->findDestDefault) &&
                   bind(lib, "cupsGetDestMediaDefault", &c->getDestMediaDefault) &&
                   bind(lib, "ippGetValueTag", &c->ippGetValueTag) &&
                   bind(lib, "ippGetResolution", &c->ippGetResolution);
  // Pointers already bound dangle after this, so the table must not be used once load returns
  // false.
  if (!all)
    dlclose(lib);
  return all;
}

}  // namespace

const CupsCalls *Cups() {
  static CupsCalls calls{};
  static bool loaded = false;
  static std::once_flag once;
  // Concurrent first callers wait here until load ends; a failure is remembered too, so later
  // calls return nullptr without retrying.
  std::call_once(once, [] { loaded = load(&calls); });
  return loaded ? &calls : nullptr;
}

}  // namespace host
