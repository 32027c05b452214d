// A private CUPS server for the tests: its own configuration, spool, state and logs in a
// temporary directory, listening only on a Unix socket there (nothing on TCP), with one queue
// "qiro", the default destination, whose backend writes each job's output as
// out/job-N.pdf in that directory. While it runs, CUPS_SERVER names its socket and
// CUPS_SERVERROOT an empty client directory, and PRINTER and LPDEST are unset, so lp and the
// printer device reach it and nothing else; the destructor puts the environment back.
// Main thread only.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace printing_test {

class PrintServer {
 public:
  // Starts cupsd and adds the queue; failure() says why when that did not work.
  PrintServer();
  // Stops cupsd by its pid, waiting a bounded time.
  ~PrintServer();
  PrintServer(const PrintServer &) = delete;
  PrintServer &operator=(const PrintServer &) = delete;

  const std::string &failure() const { return why; }
  const std::filesystem::path &dir() const { return root; }

  struct Job {
    int id;
    int state;             // IPP_JSTATE_*: 9 completed, 8 aborted, 7 cancelled
    std::string output;    // out/job-N.pdf, or "" when the backend wrote none
    std::string document;  // the document as lp submitted it (the spool keeps it)
  };
  // Waits until no job is pending (bounded), then the jobs that ended since the last call,
  // oldest first. "" in failure() unless the wait ran out.
  std::vector<Job> finishedJobs();

 private:
  bool start();
  bool addQueue();
  std::string log() const;

  std::filesystem::path root;
  pid_t pid = -1;
  std::string why;
  int seen = 0;  // the highest job id handed out by finishedJobs
  std::vector<std::pair<std::string, std::string>> savedEnv;
};

}  // namespace printing_test
