// ARexx ports over local sockets: names by copy, commands and replies in order, stale sockets
// taken over, and the port directory private to the user.
#include <gtest/gtest.h>

#include <atomic>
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

// A private runtime directory for one test. Declare it before any server: locals are destroyed in
// reverse order, so the servers close their ports before the directory is deleted.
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
  // Both servers stay open together, so the second finds number 1 taken and becomes QIRO.2.
  auto first = RexxServer::Open("QIRO", nullptr);
  auto second = RexxServer::Open("QIRO", nullptr);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->name(), "QIRO.1");
  EXPECT_EQ(second->name(), "QIRO.2");
  EXPECT_TRUE(host::rexx::PortExists("QIRO.1"));
  struct stat st {};
  ASSERT_EQ(stat((rt.dir / "qiro-rexx" / "QIRO.1").c_str(), &st), 0);
  // The mask leaves the permission bits alone: read and write for the owner on the socket, and
  // nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((rt.dir / "qiro-rexx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  first.reset();
  EXPECT_FALSE(host::rexx::PortExists("QIRO.1"));
  EXPECT_FALSE(host::rexx::PortExists("../QIRO.2"));
}

TEST(RexxPort, EachCommandIsAnsweredBeforeTheNextIsSent) {
  Runtime rt;
  std::atomic<int> wakes{0};
  // The counter is atomic, so it holds on whatever thread the callback runs.
  auto server = RexxServer::Open("QIRO", [&] { ++wakes; });
  ASSERT_TRUE(server);
  std::vector<std::pair<LONG, std::string>> replies;
  bool sent = false;
  // The client blocks until each command is answered, so it needs its own thread while this one
  // plays the server.
  std::thread client([&] {
    sent = host::rexx::SendCommands("QIRO.1", {"OPEN FILE=/tmp/a\\b.pdf", "APPTOFRONT"}, &replies);
  });
  std::vector<std::string> seen;
  while (seen.size() < 2) {
    host::rexx::Command c;
    // Next returns false while no command is waiting; the loop then gives way to the client and
    // tries again.
    if (!server->Next(&c)) {
      std::this_thread::yield();
      continue;
    }
    seen.push_back(c.line);
    // The line is already in seen, so the codes are 0 for the first command and 1 for the second.
    // Only the text before the line break reaches the client, as "ok".
    server->Reply(c.id, LONG(seen.size()) - 1, "ok\nignored");
  }
  client.join();
  EXPECT_TRUE(sent);
  EXPECT_EQ(seen, (std::vector<std::string>{"OPEN FILE=/tmp/a\\b.pdf", "APPTOFRONT"}));
  EXPECT_EQ(replies, (std::vector<std::pair<LONG, std::string>>{{0, "ok"}, {1, "ok"}}));
  // One wake for each command, as the second is sent only after the first has its reply.
  EXPECT_EQ(wakes.load(), 2);
  // Sending to a name without a port fails, and the list of replies may be null.
  EXPECT_FALSE(host::rexx::SendCommands("QIRO.9", {"APPTOFRONT"}, nullptr));
}

TEST(RexxPort, AStaleSocketIsTakenOverAndAPortDirectoryMustBePrivate) {
  Runtime rt;
  // The bind below needs this directory to exist, and Runtime makes only its parent; asking for
  // the path creates it.
  ASSERT_FALSE(host::rexx::PortDirectory().empty());
  // A socket left behind by a program that ended without removing it.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string path = (rt.dir / "qiro-rexx" / "QIRO.1").string();
  std::strcpy(a.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  // Closing the descriptor does not remove the socket's file, so the name remains with nobody
  // listening.
  close(fd);
  auto server = RexxServer::Open("QIRO", nullptr);
  ASSERT_TRUE(server);
  // The dead socket does not count as a running copy; otherwise the name would be QIRO.2.
  EXPECT_EQ(server->name(), "QIRO.1");
  server.reset();
  fs::permissions(rt.dir / "qiro-rexx", fs::perms::group_read,
                  fs::perm_options::add);  // not private: refused
  EXPECT_EQ(RexxServer::Open("QIRO", nullptr), nullptr);
  // Without a session's runtime directory the port lives in a private one of the user's own.
  unsetenv("XDG_RUNTIME_DIR");
  // Points the fallback into the test's directory, so the destructor of Runtime removes it too.
  // This is a new port directory, not the one made readable above.
  setenv("TMPDIR", rt.dir.c_str(), 1);
  auto fallback = RexxServer::Open("QIRO", nullptr);
  ASSERT_TRUE(fallback);
  EXPECT_TRUE(
      fs::is_socket(rt.dir / ("qiro-" + std::to_string(geteuid())) / "qiro-rexx" / "QIRO.1"));
  fallback.reset();
  unsetenv("TMPDIR");
}

}  // namespace
