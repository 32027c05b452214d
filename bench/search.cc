// qiro-bench search FILE PHRASE [--peer]: walks the whole document forward with pdfSearch as
// the search bar does (page by page, the next page on PDFSEARCH_NEXTPAGE, up to the last
// page), printing each hit as {"page":N,"x1":..,"y1":..,"x2":..,"y2":..} and then
// {"hits":N,"ms":T}. With --peer the summary also holds the time of pdftotext extracting the
// whole document into a phrase count in this process, its count and our time over its time:
// {"hits":N,"ms":T,"peer_ms":P,"peer_hits":M,"ratio":R}.
#include "bench.h"
#include "document_text.h"
#include "engine/poppler.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

extern char **environ;

static std::string folded(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Occurrences of phrase in text, letter case aside (ASCII letters only).
static long countPhrase(const std::string &text, const std::string &phrase) {
  if (phrase.empty())
    return 0;
  std::string haystack = folded(text), needle = folded(phrase);
  long count = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size()))
    count++;
  return count;
}

// pdftotext's text of the whole document through a pipe, or nothing when it failed.
static std::optional<std::string> pdftotext(const std::string &file) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0)
    return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char *argv[] = {"pdftotext", "-q", file.c_str(), "-", nullptr};
  pid_t pid;
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char **>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string text;
  char buffer[65536];
  ssize_t got;
  while (!failed && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(got));
  close(pipeEnds[0]);
  int status;
  if (failed || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return text;
}

static std::string hitLine(int page, double x1, double y1, double x2, double y2) {
  return "{\"page\":" + std::to_string(page) + ",\"x1\":" + bench::jsonNumber(x1) +
         ",\"y1\":" + bench::jsonNumber(y1) + ",\"x2\":" + bench::jsonNumber(x2) +
         ",\"y2\":" + bench::jsonNumber(y2) + "}";
}

// One walk over the whole document; the hit lines go to lines when it is given.
static long walk(void *doc, const std::string &phrase, std::string *lines) {
  long hits = 0;
  for (int page = 1; page <= pdfGetPagesNum(doc);) {
    double x1, y1, x2, y2;
    if (pdfSearch(doc, &page, phrase.c_str(), 1, &x1, &y1, &x2, &y2) == PDFSEARCH_FOUND) {
      if (lines)
        *lines += hitLine(page, x1, y1, x2, y2) + "\n";
      hits++;
    } else {
      page++;
    }
  }
  return hits;
}

static int search(const bench::Args &args) {
  if (args.positional().size() != 2) {
    fprintf(stderr, "usage: qiro-bench search FILE PHRASE [--peer]\n");
    return 2;
  }
  const std::string &file = args.positional()[0], &phrase = args.positional()[1];

  // With a peer, both sides run three times, taking turns, and each keeps its best time,
  // so that a burst of load on the machine does not decide the ratio. Each of our rounds
  // opens the document afresh (untimed, as the search bar finds it open), so that no round
  // profits from what the one before left in the library's caches.
  const int rounds = args.has("peer") ? 3 : 1;
  std::string lines;
  long hits = 0, peerHits = 0;
  double ours = 0, peer = 0;
  for (int round = 0; round < rounds; round++) {
    harness::Document doc = bench::openDocument("search", file);
    if (!doc)
      return 1;
    auto start = std::chrono::steady_clock::now();
    hits = walk(doc.get(), phrase, round == 0 ? &lines : nullptr);
    double took = bench::elapsedMs(start);
    ours = round == 0 ? took : std::min(ours, took);
    if (!args.has("peer"))
      continue;
    start = std::chrono::steady_clock::now();
    std::optional<std::string> text = pdftotext(file);
    peerHits = text ? countPhrase(*text, phrase) : 0;
    took = bench::elapsedMs(start);
    if (!text) {
      fprintf(stderr, "qiro-bench search: pdftotext failed\n");
      return 1;
    }
    peer = round == 0 ? took : std::min(peer, took);
  }
  fputs(lines.c_str(), stdout);

  std::string summary = "{\"hits\":" + std::to_string(hits) + ",\"ms\":" + bench::ms(ours);
  if (args.has("peer"))
    summary += ",\"peer_ms\":" + bench::ms(peer) + ",\"peer_hits\":" + std::to_string(peerHits) +
               ",\"ratio\":" + bench::ms(ours / peer);
  printf("%s}\n", summary.c_str());
  return 0;
}

QIRO_BENCH_COMMAND(search, search, "FILE PHRASE [--peer]", {"--peer"}, {"peer"});
