// qiro-bench's shared pieces: the subcommand registry, argument parsing, timing and running
// peer programs. Subcommands are registered by static objects in their own files.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Parsed command line of one subcommand: positional words and "--name value" options;
// options named in flags take no value; after "--" every word is positional.
class Args {
 public:
  Args(int argc, char **argv, const std::vector<std::string> &flags);

  const std::vector<std::string> &positional() const { return words; }
  bool has(const std::string &name) const { return options.count(name) != 0; }
  std::string text(const std::string &name, const std::string &fallback) const;
  int integer(const std::string &name, int fallback) const;
  double number(const std::string &name, double fallback) const;
  // The first malformed or unknown part, empty when all is well.
  const std::string &error() const { return problem; }

 private:
  std::vector<std::string> words;
  std::map<std::string, std::string> options;
  mutable std::string problem;
};

using Command = int (*)(const Args &args);

struct CommandInfo {
  Command run;
  std::string usage;                      // shown after "qiro-bench NAME "
  std::vector<std::string> options = {};  // "--name" options it takes, with or without a value
  std::vector<std::string> flags = {};    // those that take no value
};

std::map<std::string, CommandInfo> &commands();

// A static object of this type registers a subcommand.
struct Register {
  Register(const std::string &name, CommandInfo info) { commands()[name] = std::move(info); }
};

#define QIRO_BENCH_COMMAND(name, ...)                     \
  static const bench::Register benchRegistration_##name { \
#name, {                                              \
      __VA_ARGS__                                         \
    }                                                     \
  }

// Milliseconds since start.
double elapsedMs(std::chrono::steady_clock::time_point start);

// Starts a program found on PATH with its output and errors thrown away; -1 when it cannot.
pid_t spawnQuiet(const std::vector<std::string> &argv);

// Runs a program with its output discarded and returns the wall time in ms, or nothing when
// it could not be run or failed.
std::optional<double> timeProgram(const std::vector<std::string> &argv);

// Whether a program is found on PATH.
bool haveProgram(const std::string &name);

// A number for JSON output (fixed, three decimals).
std::string ms(double value);

}  // namespace bench
