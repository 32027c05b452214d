// qiro-bench's entry point and shared helpers; the subcommands live in their own files.
#include "bench.h"

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fcntl.h>

// Handed to posix_spawnp, so a peer program runs in this process's own environment.
extern char **environ;

namespace bench {

// The table is a local static because Register objects in other files fill it before main, in no
// fixed order between files; the first call builds it, whichever file that comes from.
std::map<std::string, CommandInfo> &commands() {
  static std::map<std::string, CommandInfo> table;
  return table;
}

// Names in flags carry no dashes, unlike those in CommandInfo::options. With flags {"raster"},
// "--raster --pages 2-5 a.pdf" gives raster "", pages "2-5" and the word a.pdf; were raster not a
// flag, it would swallow "--pages" as its value.
Args::Args(int argc, char **argv, const std::vector<std::string> &flags) {
  for (int i = 0; i < argc; i++) {
    std::string word = argv[i];
    if (word == "--") {  // the rest are words, whatever they look like
      words.insert(words.end(), argv + i + 1, argv + argc);
      break;
    }
    if (word.rfind("--", 0) != 0) {
      words.push_back(word);
      continue;
    }
    std::string name = word.substr(2);
    if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
      options[name] = "";
    } else if (i + 1 < argc) {
      options[name] = argv[++i];
    } else if (problem.empty()) {
      problem = word + " needs a value";
    }
  }
}

std::string Args::text(const std::string &name, const std::string &fallback) const {
  auto it = options.find(name);
  return it == options.end() ? fallback : it->second;
}

// A bad value is noted in problem and answered with fallback. main looks at error() before the
// command runs, so a command has to ask again after its last numeric read.
int Args::integer(const std::string &name, int fallback) const {
  if (!has(name))
    return fallback;
  char *end;
  long value = strtol(options.at(name).c_str(), &end, 10);
  // strtol stops at the first character it cannot use: "12x" leaves end at x. An empty value
  // leaves end at the terminator, so it needs its own test.
  if (*end || options.at(name).empty()) {
    if (problem.empty())
      problem = "--" + name + " needs a whole number";
    return fallback;
  }
  return static_cast<int>(value);
}

double Args::number(const std::string &name, double fallback) const {
  if (!has(name))
    return fallback;
  char *end;
  double value = strtod(options.at(name).c_str(), &end);
  if (*end || options.at(name).empty()) {
    if (problem.empty())
      problem = "--" + name + " needs a number";
    return fallback;
  }
  return value;
}

double elapsedMs(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

pid_t spawnQuiet(const std::vector<std::string> &argv) {
  std::vector<char *> args;
  // The pointers borrow argv's strings, which outlive the spawn.
  for (const std::string &arg : argv)
    args.push_back(const_cast<char *>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawnp returns an error number, and pid is unspecified after a failure, hence the reset
  // to -1.
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ))
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::optional<double> timeProgram(const std::vector<std::string> &argv) {
  auto start = std::chrono::steady_clock::now();
  const pid_t pid = spawnQuiet(argv);
  // This must come before waitpid, which takes -1 to mean any child.
  if (pid < 0)
    return std::nullopt;
  int status;
  // Death by a signal or a non-zero exit gives no time. A good run's time includes starting the
  // process.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return elapsedMs(start);
}

bool haveProgram(const std::string &name) {
  const char *path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t begin = 0;
  // With "/usr/bin:/bin" (13 characters) begin goes 0, 9, 14 and the loop ends.
  while (begin <= dirs.size()) {
    size_t end = dirs.find(':', begin);
    if (end == std::string::npos)
      end = dirs.size();
    std::string candidate = dirs.substr(begin, end - begin) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0)
      return true;
    begin = end + 1;
  }
  return false;
}

std::string ms(double value) {
  char text[32];
  snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace bench

static int usage() {
  fprintf(stderr, "usage:\n");
  for (const auto &[name, info] : bench::commands())
    fprintf(stderr, "  qiro-bench %s %s\n", name.c_str(), info.usage.c_str());
  return 2;
}

int main(int argc, char **argv) {
  if (argc < 2)
    return usage();
  auto it = bench::commands().find(argv[1]);
  if (it == bench::commands().end())
    return usage();
  const bench::CommandInfo &info = it->second;
  bench::Args args(argc - 2, argv + 2, info.flags);
  // Args accepts any option name, so unknown ones are caught here from the raw words. This runs
  // before the error() test, so a mistyped last option is called unknown, not short of a value.
  for (int i = 2; i < argc && std::string(argv[i]) != "--"; i++) {
    std::string word = argv[i];
    if (word.rfind("--", 0) == 0 &&
        std::find(info.options.begin(), info.options.end(), word) == info.options.end()) {
      fprintf(stderr, "qiro-bench %s: unknown option %s\n", argv[1], word.c_str());
      return 2;
    }
  }
  if (!args.error().empty()) {
    fprintf(stderr, "qiro-bench %s: %s\n", argv[1], args.error().c_str());
    return 2;
  }
  return info.run(args);
}
