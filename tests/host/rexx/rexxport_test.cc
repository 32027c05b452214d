// ARexx ports over local sockets: names by copy, commands and replies in order, stale sockets
// taken over, the port directory private to the user, and every connection served at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "host/rexx/rexxport.h"

namespace fs = std::filesystem;
using host::rexx::RexxServer;

namespace {

// A connection to a path that says nothing (or only the start of a line) until it goes.
struct Idle {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Connects at once and writes the bytes without adding a line end, so whatever is passed stays
  // an unfinished line. The connection is held until the object is destroyed.
  Idle(const fs::path &path, const std::string &bytes = "") {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, path.c_str());
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  ~Idle() { close(fd); }
};

// Answers every command with rc 0 and the line itself, on a thread of its own, as the main
// task of a program does.
struct Responder {
  // The order of these members matters. The thread starts running in its own initializer and uses
  // server and stop at once, so both must be declared, and thereby initialized, before it.
  RexxServer &server;
  std::atomic<bool> stop{false};
  std::thread thread{[this] {
    while (!stop) {
      host::rexx::Command c;
      if (server.Next(&c))
        server.Reply(c.id, 0, c.line);
      else
        std::this_thread::yield();
    }
  }};
  explicit Responder(RexxServer &s) : server(s) {}
  // The thread must be joined before the server goes. Tests declare the Responder after the
  // server, so it is destroyed first.
  ~Responder() {
    stop = true;
    thread.join();
  }
};

// Succeeds only if exactly one reply comes back, with rc 0 and the same text. As callers send a
// different line each time, an answer delivered to the wrong connection counts as a failure.
bool sendOne(const std::string &line) {
  std::vector<std::pair<LONG, std::string>> replies;
  return host::rexx::SendCommands("QIRO.1", {line}, &replies, 10000) &&
         replies == std::vector<std::pair<LONG, std::string>>{{0, line}};
}

// Gives a test a runtime directory of its own, named by process id. It is declared first in each
// test so that it is destroyed last, when the servers in it have already closed their ports.
struct Runtime {
  fs::path dir = fs::temp_directory_path() / ("qiro-rexx-test-" + std::to_string(getpid()));
  Runtime() {
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
  ~Runtime() {
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(dir);
  }
};

TEST(RexxPort, CopiesGetNumberedNamesAndThePortsArePrivate) {
  Runtime rt;
  auto first = RexxServer::Open("QIRO", nullptr);
  auto second = RexxServer::Open("QIRO", nullptr);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->name(), "QIRO.1");
  EXPECT_EQ(second->name(), "QIRO.2");
  EXPECT_TRUE(host::rexx::PortExists("QIRO.1"));
  struct stat st {};
  ASSERT_EQ(stat((rt.dir / "qiro-rexx" / "QIRO.1").c_str(), &st), 0);
  // The mask leaves just the permission bits: read and write for the owner on the socket, full
  // access for the owner alone on the directory around it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((rt.dir / "qiro-rexx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Closing the first copy frees only its own name; the second keeps QIRO.2.
  first.reset();
  EXPECT_FALSE(host::rexx::PortExists("QIRO.1"));
  // QIRO.2 is still open at this point, yet it is not found by a name with a path in it.
  EXPECT_FALSE(host::rexx::PortExists("../QIRO.2"));
}

TEST(RexxPort, EachCommandIsAnsweredBeforeTheNextIsSent) {
  Runtime rt;
  std::atomic<int> wakes{0};
  // The callback is called once for each command that arrives, which the count of 2 below checks.
  // The counter is atomic because the callback need not run on this thread.
  auto server = RexxServer::Open("QIRO", [&] { ++wakes; });
  ASSERT_TRUE(server);
  std::vector<std::pair<LONG, std::string>> replies;
  // A plain bool is enough, as it is read only after the client thread has been joined.
  bool sent = false;
  std::thread client([&] {
    sent = host::rexx::SendCommands("QIRO.1", {"OPEN FILE=/tmp/a\\b.pdf", "APPTOFRONT"}, &replies);
  });
  std::vector<std::string> seen;
  while (seen.size() < 2) {
    host::rexx::Command c;
    if (!server->Next(&c)) {
      std::this_thread::yield();
      continue;
    }
    seen.push_back(c.line);
    // The return code is the number of commands seen so far less one, so the first gets 0 and the
    // second 1. A reply is a single line: of "ok\nignored" the sender receives "ok".
    server->Reply(c.id, LONG(seen.size()) - 1, "ok\nignored");
  }
  client.join();
  EXPECT_TRUE(sent);
  EXPECT_EQ(seen, (std::vector<std::string>{"OPEN FILE=/tmp/a\\b.pdf", "APPTOFRONT"}));
  EXPECT_EQ(replies, (std::vector<std::pair<LONG, std::string>>{{0, "ok"}, {1, "ok"}}));
  EXPECT_EQ(wakes.load(), 2);
  EXPECT_FALSE(host::rexx::SendCommands("QIRO.9", {"APPTOFRONT"}, nullptr));
}

TEST(RexxPort, AStaleSocketIsTakenOverAndAPortDirectoryMustBePrivate) {
  Runtime rt;
  // Asking for the directory also creates it, and the bind below needs it to exist.
  ASSERT_FALSE(host::rexx::PortDirectory().empty());
  // A socket left behind by a program that ended without removing it.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string path = (rt.dir / "qiro-rexx" / "QIRO.1").string();
  std::strcpy(a.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  // Closing a bound socket does not remove its file, so the name stays in the directory with
  // nobody behind it. Open must still hand out QIRO.1 and not move on to QIRO.2.
  close(fd);
  auto server = RexxServer::Open("QIRO", nullptr);
  ASSERT_TRUE(server);
  EXPECT_EQ(server->name(), "QIRO.1");
  server.reset();
  fs::permissions(rt.dir / "qiro-rexx", fs::perms::group_read,
                  fs::perm_options::add);  // not private: refused
  EXPECT_EQ(RexxServer::Open("QIRO", nullptr), nullptr);
  // Without a session's runtime directory the port lives in a private one of the user's own.
  unsetenv("XDG_RUNTIME_DIR");
  // The fallback is a directory named after the user id below TMPDIR. It is a different one from
  // the directory just made readable to the group, so the port opens again.
  setenv("TMPDIR", rt.dir.c_str(), 1);
  auto fallback = RexxServer::Open("QIRO", nullptr);
  ASSERT_TRUE(fallback);
  EXPECT_TRUE(
      fs::is_socket(rt.dir / ("qiro-" + std::to_string(geteuid())) / "qiro-rexx" / "QIRO.1"));
  fallback.reset();
  unsetenv("TMPDIR");
}

TEST(RexxPort, IdleConnectionsHoldUpNoOne) {
  Runtime rt;
  auto server = RexxServer::Open("QIRO", nullptr);
  ASSERT_TRUE(server);
  Responder responder(*server);
  const fs::path path = rt.dir / "qiro-rexx" / "QIRO.1";
  std::vector<std::unique_ptr<Idle>> idle;
  // Half of the connections stay silent and half stop in the middle of a line. A server that read
  // one connection to its end before turning to the next would be stuck on the first of them.
  for (int i = 0; i < 20; ++i)
    idle.push_back(std::make_unique<Idle>(path, i % 2 ? "OPEN FILE=/half" : ""));
  std::vector<std::pair<LONG, std::string>> replies;
  EXPECT_TRUE(host::rexx::SendCommands("QIRO.1", {"APPTOFRONT"}, &replies, 1000));
  EXPECT_EQ(replies.size(), 1u);
}

TEST(RexxPort, AConnectionThatSendsNoLineIsClosedAfterAFewSeconds) {
  Runtime rt;
  auto server = RexxServer::Open("QIRO", nullptr);
  ASSERT_TRUE(server);
  Idle idle(rt.dir / "qiro-rexx" / "QIRO.1", "APPTO");
  // The 30 second limit only keeps the test from hanging. It also tells the two outcomes apart:
  // read gives 0 when the port closes the connection and -1 when the time runs out here.
  const timeval tv{30, 0};
  setsockopt(idle.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char c;
  EXPECT_EQ(read(idle.fd, &c, 1), 0);  // closed by the port, not timed out here
  host::rexx::Command cmd;
  // The unfinished "APPTO" must not turn up as a command once its connection has closed.
  EXPECT_FALSE(server->Next(&cmd));
}

TEST(RexxPort, ACommandWhoseSenderGaveUpIsDroppedAndTheRestComeInArrivalOrder) {
  Runtime rt;
  std::atomic<int> arrived{0};
  auto server = RexxServer::Open("QIRO", [&] { ++arrived; });
  ASSERT_TRUE(server);
  // Nobody calls Next or Reply during this call, so the sender reaches its limit. Its command did
  // arrive and was counted, but by the time Next is called it must be gone.
  EXPECT_FALSE(host::rexx::SendCommands("QIRO.1", {"OPEN FILE=/gave-up.pdf"}, nullptr, 200));
  host::rexx::Command c;
  EXPECT_FALSE(server->Next(&c));
  // Two senders that wait, the second sent once the first has arrived.
  std::vector<std::pair<LONG, std::string>> first, second;
  std::thread a([&] { host::rexx::SendCommands("QIRO.1", {"FIRST"}, &first, 10000); });
  // The abandoned command already brought the count to 1, so 2 means that FIRST is in and 3,
  // below, that SECOND is. Without these waits the two threads could arrive in either order.
  while (arrived < 2)
    std::this_thread::yield();
  std::thread b([&] { host::rexx::SendCommands("QIRO.1", {"SECOND"}, &second, 10000); });
  while (arrived < 3)
    std::this_thread::yield();
  std::vector<std::string> order;
  // Nothing is taken until both commands are waiting, so the order seen here is the port's own and
  // not an effect of quick replies.
  while (order.size() < 2)
    if (server->Next(&c)) {
      order.push_back(c.line);
      server->Reply(c.id, 0, "");
    }
  a.join();
  b.join();
  EXPECT_EQ(order, (std::vector<std::string>{"FIRST", "SECOND"}));
  EXPECT_EQ(first.size() + second.size(), 2u);
}

TEST(RexxPort, AThousandConnectionsInARowAndFiftyAtOnceAreAllAnswered) {
  Runtime rt;
  auto server = RexxServer::Open("QIRO", nullptr);
  ASSERT_TRUE(server);
  Responder responder(*server);
  int answered = 0;
  // One connection after another, each finished before the next begins, so anything the port
  // failed to release for a connection would add up over a thousand of them.
  for (int i = 0; i < 1000; ++i)
    answered += sendOne("ROW " + std::to_string(i));
  EXPECT_EQ(answered, 1000);
  std::atomic<int> together{0};
  std::vector<std::thread> senders;
  // The index is captured by value, since the loop changes it while the threads are starting.
  for (int i = 0; i < 50; ++i)
    senders.emplace_back([&, i] { together += sendOne("AT ONCE " + std::to_string(i)); });
  for (auto &t : senders)
    t.join();
  EXPECT_EQ(together.load(), 50);
}

// A port whose program takes no more connections: the sender's connect gives up in time.
TEST(RexxPort, TheConnectOfASenderIsBounded) {
  Runtime rt;
  ASSERT_FALSE(host::rexx::PortDirectory().empty());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, (rt.dir / "qiro-rexx" / "QIRO.1").c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  ASSERT_EQ(listen(fd, 0), 0);
  std::vector<int> queued;
  for (;;) {  // fill its queue of connections not yet taken
    // Non-blocking sockets are needed here: once the queue is full, connect fails at once and ends
    // the loop, where a blocking one would wait for room that never comes.
    const int c = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
      close(c);
      break;
    }
    queued.push_back(c);
  }
  // The program behind this socket never accepts, so the limit has to cover the connect itself and
  // not only the wait for a reply. The same holds for PortExists below.
  EXPECT_FALSE(host::rexx::SendCommands("QIRO.1", {"APPTOFRONT"}, nullptr, 200));
  EXPECT_FALSE(host::rexx::PortExists("QIRO.1", 200));
  for (int c : queued)
    close(c);
  close(fd);
}

}  // namespace
