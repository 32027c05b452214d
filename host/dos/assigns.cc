// Default assigns: per-user places under the XDG directories, the program's directory and
// the shared font roots. ENV: is seeded from ENVARC: when it is first made, as the platform
// copies it at boot.
#include "host/dos/assigns.h"

#include <dirent.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "host/dos/locks.h"
#include "host/exec/tasks.h"

namespace fs = std::filesystem;

namespace host {
namespace {

// Turns platform path names into Linux paths. ResolvePath splits off an assign name, AssignDir
// finds its directory, and walk applies the remaining components, matching names without regard to
// case. An assign comes from an override, then an environment variable, then the default table;
// per-user defaults are created on first use. The override and creation maps share one mutex,
// which must not be held when AssignDir is called.
std::string env(const char *name) {
  const char *v = std::getenv(name);
  return v && *v ? v : "";
}

std::string home() {
  std::string h = env("HOME");
  if (!h.empty())
    return h;
  const passwd *pw = getpwuid(getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "/tmp";
}

// With the variable unset and a home of /home/u, ".cache" gives /home/u/.cache/qiro.
std::string xdg(const char *var, const char *fallback) {
  std::string v = env(var);
  return (v.empty() ? home() + "/" + fallback : v) + "/qiro";
}

// Without a private runtime directory this falls back to a "run" directory under the cache.
std::string runtimeBase() {
  std::string v = RuntimeDir();
  return v.empty() ? xdg("XDG_CACHE_HOME", ".cache") + "/run" : v + "/qiro";
}

std::string programDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? "." : exe.parent_path().string();
}

std::string upper(std::string s) {
  // toupper is undefined for negative values, hence the cast through unsigned char.
  for (char &c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct Default {
  const char *name;
  bool perUser;  // made (mode 0700) on first use
  // A function rather than a string, so the environment is read at lookup and not at program
  // start.
  std::string (*dir)();
};

const Default kDefaults[] = {
    {"ENV", true, [] { return runtimeBase() + "/env"; }},
    {"ENVARC", true, [] { return xdg("XDG_CONFIG_HOME", ".config"); }},
    {"T", true, [] { return xdg("XDG_CACHE_HOME", ".cache"); }},
    {"RAM", true, [] { return runtimeBase() + "/ram"; }},
    {"CLIPS", true, [] { return runtimeBase() + "/clips"; }},
    {"PROGDIR", false, programDir},
    {"SYS", false, [] { return std::string("/usr/share"); }},
    {"MOSSYS", false, [] { return std::string("/usr/local/share"); }},
    {"LOCALE", false, [] { return std::string("/usr/share/qiro/locale"); }},
};

// Guards both maps below. It is not recursive.
std::mutex lock;
std::map<std::string, std::string> overrides;
std::map<std::string, bool> made;  // per-user directories already made this run

bool makeDir(const std::string &dir) {
  std::error_code ec;
  bool fresh = fs::create_directories(dir, ec);
  // Only a directory created here gets its mode set; an existing one keeps its own.
  if (fresh)
    chmod(dir.c_str(), 0700);
  return fresh;
}

// Entry by entry, so that one that cannot be copied (a FIFO, a device behind a link) leaves the
// others to be copied.
void seedEnv(const std::string &envDir) {
  std::error_code ec;
  std::string arc = AssignDir("ENVARC");
  if (arc.empty())
    return;
  for (const fs::directory_entry &e : fs::directory_iterator(arc, ec)) {
    std::error_code each;
    fs::copy(e.path(), fs::path(envDir) / e.path().filename(),
             fs::copy_options::recursive | fs::copy_options::skip_existing, each);
  }
}

// The entry of dir whose name equals want without regard to case; want itself when the
// exact name exists or none matches (so new files get the name as typed).
std::string matchEntry(const std::string &dir, const std::string &want) {
  struct stat st;
  // lstat also accepts a symbolic link whose target is missing.
  if (lstat((dir + "/" + want).c_str(), &st) == 0)
    return want;
  std::string found = want;
  if (DIR *d = opendir(dir.empty() ? "/" : dir.c_str())) {
    while (dirent *e = readdir(d))
      if (strcasecmp(e->d_name, want.c_str()) == 0) {
        found = e->d_name;
        break;
      }
    closedir(d);
  }
  return found;
}

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gets "/.." appended.
std::string parentOf(const std::string &p) {
  size_t slash = p.find_last_of('/');
  if (slash == std::string::npos)
    return p + "/..";
  return slash == 0 ? "/" : p.substr(0, slash);
}

// Applies AmigaDOS components (split at "/", empty ones meaning the parent) to base.
std::string walk(std::string base, const std::string &rest) {
  size_t start = 0;
  // From "/d", "a//b" goes to /d/a, back to /d, then to /d/b.
  while (start <= rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos)
      end = rest.size();
    std::string comp = rest.substr(start, end - start);
    if (comp.empty()) {
      if (end < rest.size())
        base = parentOf(base);  // a final empty component is nothing
    } else {
      base = (base == "/" ? "" : base) + "/" + matchEntry(base, comp);
    }
    start = end + 1;
  }
  return base;
}

// The path of the task's CurrentDir, "" when it has none (the working directory).
std::string currentDirPath() {
  auto *pr = reinterpret_cast<Process *>(FindTask(nullptr));
  return pr->pr_CurrentDir ? LockPath(pr->pr_CurrentDir) : "";
}

}  // namespace

bool PrivateDir(const std::string &dir) {
  struct stat st {};
  // lstat refuses a symbolic link even to a private directory. Mode 0750 fails because 0750 & 077
  // is 050.
  return !dir.empty() && lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string RuntimeDir() {
  std::string runtime = env("XDG_RUNTIME_DIR");
  if (runtime[0] == '/' && PrivateDir(runtime))
    return runtime;
  std::string tmp = env("TMPDIR");
  if (tmp.empty() || tmp[0] != '/')
    tmp = "/tmp";
  std::string own = tmp + "/qiro-" + std::to_string(geteuid());
  // The result is ignored because the directory often exists already; the check below decides
  // whether it is usable.
  mkdir(own.c_str(), 0700);
  return PrivateDir(own) ? own : "";
}

std::string AssignDir(const std::string &name) {
  std::string key = upper(name);
  const Default *def = nullptr;
  for (const Default &d : kDefaults)
    if (key == d.name)
      def = &d;
  std::string dir;
  {
    std::lock_guard g(lock);
    auto it = overrides.find(key);
    if (it != overrides.end())
      dir = it->second;
  }
  if (dir.empty())
    dir = env(("QIRO_ASSIGN_" + key).c_str());
  if (dir.empty() && def)
    dir = def->dir();
  // Unknown names end here, with "" if neither an override nor the environment named a directory.
  if (dir.empty() || !def || !def->perUser)
    return dir;
  bool first;
  {
    std::lock_guard g(lock);
    // The directory is part of the key, so an assign moved elsewhere is created there too.
    first = !made[key + "\n" + dir];
    made[key + "\n" + dir] = true;
  }
  // Runs outside the lock because seedEnv() calls AssignDir() again. ENV is seeded only when its
  // directory is new.
  if (first && makeDir(dir) && key == "ENV")
    seedEnv(dir);
  return dir;
}

void SetAssign(const char *name, const char *linuxDir) {
  // A null directory removes the override, which brings back the environment variable or default.
  std::lock_guard g(lock);
  if (linuxDir)
    overrides[upper(name)] = linuxDir;
  else
    overrides.erase(upper(name));
}

}  // namespace host

namespace host {

std::string ResolvePath(const char *name) {
  std::string n = name ? name : "";
  if (!n.empty() && n[0] == '/')
    return n;
  size_t colon = n.find(':');
  // A colon counts only before the first slash, so "a/b:c" is an ordinary name; with no slash,
  // npos exceeds any colon position.
  if (colon != std::string::npos && colon < n.find('/')) {
    std::string rest = n.substr(colon + 1);
    // A leading colon means the root: ":x" starts from "/".
    if (colon == 0)
      return walk("/", rest);
    std::string dir = AssignDir(n.substr(0, colon));
    if (!dir.empty())
      return walk(dir, rest);
  }
  // Reached by names without an assign and by unknown assigns. The name is appended as typed,
  // without case matching.
  std::string cwd = currentDirPath();
  if (n.empty())
    return cwd.empty() ? "." : cwd;
  return cwd.empty() ? n : cwd + "/" + n;
}

}  // namespace host
