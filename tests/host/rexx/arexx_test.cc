// The application's ARexx port: commands from another program parsed by their templates and
// run on the main task, with each return code as the reply.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "host/display/headless/headless.h"
#include "host/mui.h"
#include "host/mui/arexx.h"
#include "host/rexx/rexxport.h"

namespace fs = std::filesystem;

namespace {

// Both hooks reach this record through h_Data, so the order of the entries is the order in which
// the commands ran.
struct Seen {
  std::vector<std::string> calls;
};

IPTR rexxOpen(Hook *h, APTR, APTR msg) {
  // The message is an array with one slot for each template item, in template order. For
  // "FILE/K,NEWTAB/S" slot 0 is the text of FILE, or null when it was not given, and slot 1 is
  // nonzero when NEWTAB was.
  auto *args = static_cast<IPTR *>(msg);
  static_cast<Seen *>(h->h_Data)->calls.push_back(
      std::string("OPEN ") + (args[0] ? reinterpret_cast<const char *>(args[0]) : "-") +
      (args[1] ? " NEWTAB" : ""));
  return 0;
}

IPTR rexxFront(Hook *h, APTR, APTR) {
  static_cast<Seen *>(h->h_Data)->calls.push_back("APPTOFRONT");
  return 0;
}

TEST(ApplicationRexx, CommandsFromAnotherProgramRunOnTheMainTask) {
  qiro::display::HeadlessDisplay::get();
  const fs::path dir = fs::temp_directory_path() / ("qiro-arexx-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all);
  // The port's directory is found through this variable, so it must be set before the application
  // object opens its port.
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  Seen seen;
  Hook open{}, front{};
  open.h_Entry = rexxOpen;
  front.h_Entry = rexxFront;
  open.h_Data = front.h_Data = &seen;
  // The number in each entry is its count of template items, two for OPEN and one for APPTOFRONT.
  // The entry with a null name ends the table, which stays in scope until the application has been
  // disposed of.
  MUI_Command commands[] = {
      {const_cast<STRPTR>("OPEN"), const_cast<STRPTR>("FILE/K,NEWTAB/S"), 2, &open, {}},
      {const_cast<STRPTR>("APPTOFRONT"), const_cast<STRPTR>("APPTOFRONT/S"), 1, &front, {}},
      {nullptr, nullptr, 0, nullptr, {}}};
  Object *app = MUI_NewObject(MUIC_Application, MUIA_Application_Base, "QIRO",
                              MUIA_Application_Commands, commands, TAG_DONE);
  ASSERT_NE(app, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char *>(xget(app, MUIA_Application_RexxPort)), "QIRO.1");
  std::vector<std::pair<LONG, std::string>> replies;
  std::atomic<bool> done{false};
  // SendCommands waits for a reply to each command, and the replies come from the loop below on
  // this thread. Sending from here instead would leave nobody to answer.
  std::thread other([&] {
    // The last line is built with an explicit length of 23, because a plain literal would end at
    // the NUL after "/a.pdf" and the bytes behind it would never be sent.
    host::rexx::SendCommands(
        "QIRO.1",
        {"OPEN FILE=/tmp/My\\Docs/a.pdf", "open file=\"/x y.pdf\" NEWTAB", "APPTOFRONT",
         "OPEN FILE", "BOGUS", std::string("OPEN FILE=/a.pdf\0/b.pdf", 23)},
        &replies);
    done = true;
  });
  while (!done) {
    ULONG sigs = 0;
    // Handling the application's input is what takes commands off the port and runs their hooks,
    // so the loop goes on until the sender has all its answers.
    DoMethod(app, MUIM_Application_NewInput, &sigs);
    std::this_thread::yield();
  }
  other.join();
  // Six lines were sent but three calls are seen: FILE without a value, an unknown command and the
  // line with the NUL are answered without reaching a hook. Keywords match in either case, quotes
  // keep the space in "/x y.pdf", and backslashes stay as they are.
  EXPECT_EQ(seen.calls, (std::vector<std::string>{"OPEN /tmp/My\\Docs/a.pdf",
                                                  "OPEN /x y.pdf NEWTAB", "APPTOFRONT"}));
  ASSERT_EQ(replies.size(), 6u);
  EXPECT_EQ(replies[0].first, 0);
  EXPECT_EQ(replies[3].first, RC_ERROR);
  EXPECT_EQ(replies[4].first, RC_FATAL);
  EXPECT_EQ(replies[5].first, RC_ERROR);  // a NUL would cut the line short: refused
  MUI_DisposeObject(app);
  // Disposing of the application takes its port away too, so the name can no longer be found.
  EXPECT_FALSE(host::rexx::PortExists("QIRO.1"));
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(dir);
}

// A command whose hook runs a loop of its own (a requester) leaves the later commands waiting
// until it ends: the sender that cannot wait gives up, and its command never runs.
struct Nested {
  Object *app = nullptr;
  std::vector<std::string> calls;
  // Starts as true so that the final check passes only if the hook really ran and its sender
  // really gave up.
  bool laterSent = true;
};

IPTR rexxLong(Hook *h, APTR, APTR) {
  auto *n = static_cast<Nested *>(h->h_Data);
  n->calls.push_back("LONG");
  std::atomic<bool> done{false};
  std::thread later([&] {
    // SHORT is sent while LONG is still running, with a limit of 300 on the wait. As no reply
    // comes within it, the call returns false.
    n->laterSent = host::rexx::SendCommands("QIRO.1", {"SHORT"}, nullptr, 300);
    done = true;
  });
  // This is the loop within a loop: it handles input for the same application from inside a
  // command's hook. If commands were taken here, SHORT would run now and be answered.
  while (!done) {
    ULONG sigs = 0;
    DoMethod(n->app, MUIM_Application_NewInput, &sigs);
    std::this_thread::yield();
  }
  // The thread uses the local flag by reference, so it must have ended before this function
  // returns.
  later.join();
  return 0;
}

IPTR rexxShort(Hook *h, APTR, APTR) {
  static_cast<Nested *>(h->h_Data)->calls.push_back("SHORT");
  return 0;
}

TEST(ApplicationRexx, CommandsRunOneAtATime) {
  qiro::display::HeadlessDisplay::get();
  const fs::path dir = fs::temp_directory_path() / ("qiro-arexx-one-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  Nested nested;
  Hook longHook{}, shortHook{};
  longHook.h_Entry = rexxLong;
  shortHook.h_Entry = rexxShort;
  longHook.h_Data = shortHook.h_Data = &nested;
  MUI_Command commands[] = {{const_cast<STRPTR>("LONG"), nullptr, 0, &longHook, {}},
                            {const_cast<STRPTR>("SHORT"), nullptr, 0, &shortHook, {}},
                            {nullptr, nullptr, 0, nullptr, {}}};
  nested.app = MUI_NewObject(MUIC_Application, MUIA_Application_Base, "QIRO",
                             MUIA_Application_Commands, commands, TAG_DONE);
  ASSERT_NE(nested.app, nullptr);
  std::atomic<bool> done{false};
  // LONG needs its own sending thread for the same reason: the hook runs on this one, from the
  // loop below, and the sender gets its reply only after the hook has returned.
  std::thread sender([&] {
    host::rexx::SendCommands("QIRO.1", {"LONG"}, nullptr);
    done = true;
  });
  while (!done) {
    ULONG sigs = 0;
    DoMethod(nested.app, MUIM_Application_NewInput, &sigs);
    std::this_thread::yield();
  }
  sender.join();
  // A few more rounds after LONG has ended give a SHORT still waiting in the port its chance to
  // run. Only then does a list holding just "LONG" prove that it was dropped and not merely late.
  for (int i = 0; i < 3; ++i) {
    ULONG sigs = 0;
    DoMethod(nested.app, MUIM_Application_NewInput, &sigs);
  }
  EXPECT_FALSE(nested.laterSent);
  EXPECT_EQ(nested.calls, std::vector<std::string>{"LONG"});
  MUI_DisposeObject(nested.app);
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(dir);
}

}  // namespace
