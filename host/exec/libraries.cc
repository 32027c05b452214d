// Library records, one per name, alive for the whole run.
#include "host/exec/libraries.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace {

constexpr UWORD kVersion = 53;

// ln_Name points into name, and callers hold the addresses of library and interface, so a record
// must not be moved or copied. The map's nodes keep it in place while others are added.
struct Opened {
  Library library{};
  Interface interface {};
  std::string name;
};

std::mutex lock;
std::map<std::string, Opened> &opened() {
  static auto *m =
      new std::map<std::string, Opened>;  // outlives exit handlers that close libraries
  return *m;
}
std::set<std::string> &missing() {
  static auto *s = new std::set<std::string>;
  return *s;
}

}  // namespace

Library *OpenLibrary(CONST_STRPTR name, ULONG version) {
  // A request for 53 or lower, including 0, passes; 54 fails.
  if (!name || version > kVersion)
    return nullptr;
  std::lock_guard g(lock);
  // Marking a name missing affects later opens only: a record already handed out stays in the map,
  // and GetInterface still finds it.
  if (missing().count(name))
    return nullptr;
  auto [it, fresh] = opened().try_emplace(name);
  Opened &o = it->second;
  if (fresh) {
    o.name = name;
    o.library.lib_Node.ln_Type = NT_LIBRARY;
    o.library.lib_Node.ln_Name = o.name.data();
    o.library.lib_Version = kVersion;
    o.interface.LibBase = &o.library;
  }
  return &o.library;
}

void CloseLibrary(Library *) {}

Interface *GetInterface(Library *library, CONST_STRPTR, ULONG, const TagItem *) {
  if (!library)
    return nullptr;
  std::lock_guard g(lock);
  // The search compares addresses and does not dereference library, so an unknown pointer just
  // yields NULL.
  for (auto &[name, o] : opened())
    if (&o.library == library)
      return &o.interface;
  return nullptr;
}

void DropInterface(Interface *) {}

namespace host {
void SetLibraryMissing(const char *name, bool isMissing) {
  std::lock_guard g(lock);
  if (isMissing)
    missing().insert(name);
  else
    missing().erase(name);
}
}  // namespace host
