// The private CUPS server: cupsd in the foreground as a child of the test program, its files
// under a short temporary path (the socket path must fit in 108 bytes), traversable by the
// user "lp" that runs the filters, and a backend of its own that root's cupsd accepts (owned
// by root, mode 0700).
#include "print_server.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/harness/fixtures.h"

// POSIX leaves this declaration to the program. Passing environ to the spawn calls is what hands
// the children the variables changed by saveAndSet.
extern char **environ;

namespace printing_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The message for a server that does not answer spells this time out as "10 s", so change both
// together.
constexpr auto kStartWait = 10s;
constexpr auto kJobWait = 60s;
constexpr auto kStopWait = 5s;

// CUPS runs a backend without arguments to list its devices. For a job, $1 is the job's number and
// $6 a file, or else the data comes on standard input. The output is written as .part and then
// renamed, so finishedJobs never finds half a file. The script lies in bin/backend, so two levels
// up and into out is the server's own out directory.
const char *kBackend =
    "#!/bin/sh\n"
    "# The queue's device: each job's output becomes out/job-N.pdf.\n"
    "[ $# -eq 0 ] && { echo 'direct qiro \"Unknown\" \"QIRO test output\"'; exit 0; }\n"
    "out=\"$(dirname \"$0\")/../../out/job-$1.pdf\"\n"
    "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out.part\" || exit 1\n"
    "mv \"$out.part\" \"$out\"\n";

// A PDF printer with the margins of a common laser printer (4.2 mm on each side): the
// filters turn every job into PDF and the backend keeps it as it is.
const char *kPpd =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"QIRO.PPD\"\n"
    "*Manufacturer: \"QIRO\"\n"
    "*Product: \"(QIRO)\"\n"
    "*ModelName: \"QIRO PDF\"\n"
    "*ShortNickName: \"QIRO PDF\"\n"
    "*NickName: \"QIRO PDF\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: True\n"
    "*DefaultColorSpace: RGB\n"
    "*FileSystem: False\n"
    "*Throughput: \"1\"\n"
    "*LandscapeOrientation: Plus90\n"
    "*TTRasterizer: Type42\n"
    "*cupsFilter: \"application/vnd.cups-pdf 0 -\"\n"
    "*OpenUI *Resolution/Resolution: PickOne\n"
    "*OrderDependency: 10 AnySetup *Resolution\n"
    "*DefaultResolution: 300dpi\n"
    "*Resolution 300dpi/300 DPI: \"<</HWResolution[300 300]>>setpagedevice\"\n"
    "*CloseUI: *Resolution\n"
    "*OpenUI *PageSize/Media Size: PickOne\n"
    "*OrderDependency: 10 AnySetup *PageSize\n"
    "*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595.28 841.89]>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*DefaultImageableArea: A4\n"
    "*ImageableArea A4/A4: \"11.91 11.91 583.37 829.98\"\n"
    "*DefaultPaperDimension: A4\n"
    "*PaperDimension A4/A4: \"595.28 841.89\"\n";

void saveAndSet(std::vector<std::pair<std::string, std::string>> *saved, const char *name,
                const char *value) {
  const char *old = std::getenv(name);
  // The "=" in front tells a variable that was empty from one that was not set: PRINTER="" is
  // saved as "=", a missing PRINTER as "". The value is copied before setenv, which may overwrite
  // what getenv returned.
  saved->emplace_back(name, old ? std::string("=") + old : "");
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

// Runs a program with its output appended to logFile; its exit code, -1 when it did not run.
int run(const std::vector<std::string> &words, const fs::path &logFile) {
  std::vector<char *> argv;
  // The pointers lead into the strings of words, which must therefore outlive the spawn call.
  for (const std::string &w : words)
    argv.push_back(const_cast<char *>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  // File actions run in the order they were added, so standard output is already the log when
  // standard error is made a copy of it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child;
  // posix_spawnp returns the error number itself and does not report it through errno.
  const int err = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err)
    return -1;
  int status = 0;
  // A signal may interrupt the wait; only another error ends it.
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  // A program killed by a signal has no exit code and counts as -1, which run's callers treat as
  // failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True once something accepts connections on the socket. The file alone would not prove that, so
// start() polls with a real connect.
bool answers(const fs::path &socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // A path longer than sun_path would be cut here and name another socket.
  // "/tmp/qiro-cups-XXXXXX/cups.sock" has 31 characters, well below the limit.
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
  const bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
  if (fd >= 0)
    close(fd);
  return ok;
}

}  // namespace

// A failure does not throw: it leaves its reason in why. The environment is changed before the
// server starts, because the spawn calls need the new PATH and lpadmin finds the server through
// CUPS_SERVER.
PrintServer::PrintServer() {
  char templ[] = "/tmp/qiro-cups-XXXXXX";
  if (!mkdtemp(templ)) {
    why = "cannot make the server's directory";
    return;
  }
  root = templ;
  // Filters run as lp: the directory must be traversable by it, and only by it.
  const group *lp = getgrnam("lp");
  // Handing the directory to the group lp may fail for an ordinary user, or the group may not
  // exist. Then everybody gets the right to pass through, but still not to list it.
  if (lp && chown(root.c_str(), geteuid(), lp->gr_gid) == 0)
    chmod(root.c_str(), 0710);
  else
    chmod(root.c_str(), 0711);
  saveAndSet(&savedEnv, "CUPS_SERVER", (root / "cups.sock").c_str());
  saveAndSet(&savedEnv, "CUPS_SERVERROOT", (root / "client").c_str());
  // Either of these two variables would override the default queue that addQueue sets.
  saveAndSet(&savedEnv, "PRINTER", nullptr);
  saveAndSet(&savedEnv, "LPDEST", nullptr);
  // cupsd, lpadmin and cupsreject live in /usr/sbin, which a user's PATH may lack.
  const char *path = std::getenv("PATH");
  // The directory goes last, so programs found in the user's own PATH still come first.
  const std::string withSbin = std::string(path ? path : "/usr/bin:/bin") + ":/usr/sbin";
  saveAndSet(&savedEnv, "PATH", withSbin.c_str());
  if (start() && addQueue())
    cupsSetServer(nullptr);  // this thread's library connection follows the environment
}

bool PrintServer::start() {
  for (const char *d :
       {"etc", "client", "spool/tmp", "cache", "state", "log", "out", "bin/backend"})
    fs::create_directories(root / d);
  // The installed helpers are linked in, but backend stays a real directory of its own, so this
  // server knows no other backend than the one written below.
  for (const char *d : {"filter", "daemon", "cgi-bin", "driver", "monitor", "notifier"})
    if (fs::exists(fs::path("/usr/lib/cups") / d))
      fs::create_directory_symlink(fs::path("/usr/lib/cups") / d, root / "bin" / d);
  const std::string r = root.string();
  fixtures::writeFile(
      root / "etc/cups-files.conf",
      "ServerRoot " + r + "/etc\nServerBin " + r + "/bin\nRequestRoot " + r + "/spool\nTempDir " +
          r + "/spool/tmp\nCacheDir " + r + "/cache\nStateDir " + r + "/state\nErrorLog " + r +
          "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r + "/log/page_log\n");
  // PreserveJobFiles keeps the spool files that finishedJobs reads back. With abort-job a failed
  // job ends and does not hold up the queue, so the wait for active jobs can finish. The policy
  // asks for no login, so lpadmin runs without a password.
  fixtures::writeFile(root / "etc/cupsd.conf",
                      "Listen " + r +
                          "/cups.sock\nBrowsing No\nLogLevel info\nMaxLogSize 0\n"
                          "ErrorPolicy abort-job\nPreserveJobFiles Yes\n"
                          "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
  fixtures::writeFile(root / "bin/backend/qiro", kBackend);
  chmod((root / "bin/backend/qiro").c_str(), 0700);
  fixtures::writeFile(root / "qiro.ppd", kPpd);

  const fs::path conf = root / "etc/cupsd.conf", files = root / "etc/cups-files.conf";
  // With -f cupsd does not detach, so pid stays the server's own and can be waited for and
  // signalled.
  const std::vector<std::string> words = {"cupsd", "-f", "-c", conf, "-s", files};
  std::vector<char *> argv;
  for (const std::string &w : words)
    argv.push_back(const_cast<char *>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, root.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (root / "log/cupsd.out").c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const int err = posix_spawnp(&pid, "cupsd", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err) {
    // After a failed spawn the value of pid is not defined; -1 keeps the destructor from
    // signalling some other process.
    pid = -1;
    why = std::string("cupsd cannot be started: ") + std::strerror(err) +
          " (is the package cups-daemon installed?)";
    return false;
  }
  const auto until = std::chrono::steady_clock::now() + kStartWait;
  while (!answers(root / "cups.sock")) {
    int status;
    // Checked in each round, so a server that dies over its configuration is reported at once with
    // its log and not after the full wait. It has been reaped here, so pid must be cleared.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      why = "cupsd ended at start: " + log();
      return false;
    }
    // pid is kept in this case: the server still runs, and the destructor has to stop it.
    if (std::chrono::steady_clock::now() > until) {
      why = "cupsd did not answer within 10 s: " + log();
      return false;
    }
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

bool PrintServer::addQueue() {
  const fs::path out = root / "log/lpadmin.out";
  // After -p, the option -E enables the queue and lets it accept jobs. The second call makes it
  // the default, so a job needs no queue name.
  if (run({"lpadmin", "-p", "qiro", "-E", "-v", "qiro:/", "-P", root / "qiro.ppd"}, out) != 0 ||
      run({"lpadmin", "-d", "qiro"}, out) != 0) {
    why = "lpadmin could not add the queue: " + fixtures::readFile(out) + log();
    return false;
  }
  return true;
}

// Used in error messages, so it copes with files that do not exist yet and keeps just the last
// 4000 characters, where the cause usually stands.
std::string PrintServer::log() const {
  std::string text;
  for (const char *f : {"log/cupsd.out", "log/error_log"})
    if (fs::exists(root / f))
      text += fixtures::readFile(root / f);
  return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
}

// Waits until no job is active, then returns the jobs that earlier calls have not returned yet, in
// order of their ids. On a timeout or a lost server the list is empty and why is set.
std::vector<PrintServer::Job> PrintServer::finishedJobs() {
  std::vector<Job> result;
  const auto until = std::chrono::steady_clock::now() + kJobWait;
  cups_job_t *jobs = nullptr;
  for (;;) {
    const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    // Freed before the result is looked at, so no way out of the loop leaks the list.
    cupsFreeJobs(active, jobs);
    if (active == 0)
      break;
    if (active < 0 || std::chrono::steady_clock::now() > until) {
      why = "jobs did not end: " + std::string(cupsLastErrorString()) + " " + log();
      return result;
    }
    std::this_thread::sleep_for(20ms);
  }
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  for (int i = 0; i < n; i++)
    if (jobs[i].id > seen) {
      Job j{jobs[i].id, int(jobs[i].state), "", ""};
      const fs::path output = root / "out" / ("job-" + std::to_string(j.id) + ".pdf");
      if (fs::exists(output))
        j.output = output;
      char spool[32];
      // CUPS names the first document of a job this way: job 7 is "d00007-001". This is the data
      // as it was sent, before the filters.
      std::snprintf(spool, sizeof spool, "d%05d-001", j.id);
      if (fs::exists(root / "spool" / spool))
        j.document = fixtures::readFile(root / "spool" / spool);
      result.push_back(j);
    }
  cupsFreeJobs(n, jobs);
  // Sorted first, because the last element then has the highest id, which becomes the new seen.
  std::sort(result.begin(), result.end(), [](const Job &a, const Job &b) { return a.id < b.id; });
  if (!result.empty())
    seen = result.back().id;
  return result;
}

// The server has to be gone before its directory is removed, or it could still write files there.
PrintServer::~PrintServer() {
  if (pid > 0) {
    kill(pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + kStopWait;
    int status;
    // Polls so that a normal end is noticed quickly. After kStopWait it is killed, and the
    // blocking wait then reaps it so that no zombie stays behind.
    while (waitpid(pid, &status, WNOHANG) != pid) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(5ms);
    }
  }
  // Undone in reverse order, so a name saved twice would end with its oldest value. An empty entry
  // means the variable was not set; otherwise the leading "=" is skipped.
  for (auto it = savedEnv.rbegin(); it != savedEnv.rend(); ++it) {
    if (it->second.empty())
      unsetenv(it->first.c_str());
    else
      setenv(it->first.c_str(), it->second.c_str() + 1, 1);
  }
  // Comes after the variables are restored, so the library goes back to the server they name.
  cupsSetServer(nullptr);
  // With an error code remove_all does not throw for a file system error, which would end the
  // program from a destructor. It removes symbolic links themselves and does not follow them, so
  // the installed CUPS directories stay untouched.
  std::error_code ignored;
  if (!root.empty())
    fs::remove_all(root, ignored);
}

}  // namespace printing_test
