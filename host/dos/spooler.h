// The print spooler's processes: lp started without a shell, fed through a pipe or given a
// file, and every wait on it bounded. A wait gives way when a break (SIGBREAKF_CTRL_C) reaches
// the waiting task, or when the spooler makes no progress for the stall limit; the spooler is
// then killed by its pid and reaped. Each call comes from the task that started the spooler;
// the title is per thread, the stall limit for the process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace host {

// The title lp gives the jobs the calling thread submits ("" for lp's own choice).
void SetSpoolerTitle(const std::string &utf8);
// How long a spooler may take nothing and not end before it is given up; one minute unless
// set.
void SetSpoolerStallLimit(std::chrono::milliseconds limit);

// "lp" and, with a title, its -t option: the start of every spooler command.
std::vector<std::string> SpoolerCommand();

// Starts the command (argv[0] is looked up on PATH). With input, the spooler's standard
// input is a pipe whose write end, non-blocking and closed on exec, goes to *input; without,
// it reads /dev/null. Its standard output goes to /dev/null. errno says why on FALSE.
bool StartSpooler(std::vector<std::string> command, int *input, pid_t *pid);
// Waits for the spooler to end; TRUE when it exited with 0. On a break or a stall it is
// killed first (errno EINTR or ETIMEDOUT).
bool FinishSpooler(pid_t pid);

// A buffered write stream over fd (a pipe or a FIFO) whose writes wait within the same
// bounds. A break or a stall fails the write, and kills the spooler pid when it is one
// (pid 0: none). fclose closes fd, then finishes the spooler; it fails when a write or the
// spooler did. The stream owns fd and the spooler.
FILE *OpenBoundedStream(int fd, pid_t pid);

}  // namespace host
