// The spooler handler: the arguments in the name become an argument vector for lp (never a
// command line), and the stream is the write end of a pipe into lp's standard input, with
// bounded writes.
#include "host/dos/pshandler.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/dos/assigns.h"
#include "host/dos/errors.h"
#include "host/dos/files.h"
#include "host/dos/spooler.h"

namespace host {
namespace {

constexpr const char *kNumberUp[] = {"1", "2", "4", "6", "9", "16"};

bool startsWith(const std::string &s, size_t pos, const char *word) {
  return strncasecmp(s.c_str() + pos, word, std::strlen(word)) == 0;
}

bool allDigits(const std::string &s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// One option of ARGS as lp's "-o" value, or "" when it is not one of ours.
std::string option(const std::string &word) {
  if (word == "fit-to-page")
    return word;
  // "number-up=" is 10 characters, so substr(10) is the bare number, which must equal a table
  // entry exactly: "number-up=4" passes, "number-up=04" and "number-up=3" do not.
  if (word.rfind("number-up=", 0) == 0)
    for (const char *n : kNumberUp)
      if (word.substr(10) == n)
        return word;
  return "";
}

// lp's arguments for the text after "PS:"; FALSE for anything not understood.
bool parse(const std::string &args, std::vector<std::string> *argv) {
  std::string copies = "1";
  std::vector<std::string> options;
  bool seenCopies = false, seenArgs = false, seenFormat = false;
  size_t pos = 0;
  while (pos < args.size()) {
    if (args[pos] == ' ') {
      pos++;
    } else if (startsWith(args, pos, "COPIES=") && !seenCopies) {
      size_t end = args.find(' ', pos);
      copies = args.substr(pos + 7, end == std::string::npos ? std::string::npos : end - pos - 7);
      if (!allDigits(copies) || copies.size() > 3 || std::stoi(copies) < 1)
        return false;
      copies = std::to_string(std::stoi(copies));
      seenCopies = true;
      pos = end == std::string::npos ? args.size() : end;
    } else if (startsWith(args, pos, "ARGS=/") && !seenArgs) {
      size_t close = args.find('/', pos + 6);
      if (close == std::string::npos)
        return false;
      std::string list = args.substr(pos + 6, close - pos - 6);
      size_t w = 0;
      while (w < list.size()) {
        size_t end = list.find(' ', w);
        if (end == std::string::npos)
          end = list.size();
        if (end > w) {
          std::string o = option(list.substr(w, end - w));
          if (o.empty())
            return false;
          options.push_back(o);
        }
        w = end + 1;
      }
      seenArgs = true;
      pos = close + 1;
    } else if (startsWith(args, pos, "FORMAT=PS") && !seenFormat &&
               (pos + 9 == args.size() || args[pos + 9] == ' ')) {
      seenFormat = true;
      pos += 9;
    } else {
      return false;
    }
  }
  *argv = SpoolerCommand();
  argv->insert(argv->end(), {"-n", copies});
  for (const std::string &o : options) {
    argv->push_back("-o");
    argv->push_back(o);
  }
  return true;
}

}  // namespace

bool IsSpoolerName(const char *name) {
  return name && strncasecmp(name, "PS:", 3) == 0 && AssignDir("PS").empty();
}

FILE *OpenSpooler(const char *name, LONG mode) {
  std::vector<std::string> words;
  if (mode != MODE_NEWFILE) {
    SetIoErr(ERROR_READ_PROTECTED);
    return nullptr;
  }
  if (!parse(name + 3, &words)) {
    SetIoErr(ERROR_BAD_TEMPLATE);
    return nullptr;
  }
  int input;
  pid_t pid;
  if (!StartSpooler(words, &input, &pid)) {
    SetIoErr(DosErrorFromErrno(errno));
    return nullptr;
  }
  FILE *f = OpenBoundedStream(input, pid);
  if (!f) {
    close(input);
    FinishSpooler(pid);
    SetIoErr(ERROR_NO_FREE_STORE);
  }
  return f;
}

}  // namespace host
