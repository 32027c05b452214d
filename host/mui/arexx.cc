// The application's port: the command table, parsing with ReadArgs and the replies.
#include "host/mui/arexx.h"

#include <algorithm>
#include <cctype>
#include <strings.h>
#include <vector>

#include "host/dos.h"
#include "host/exec.h"
#include "host/rexx/rexxport.h"

namespace host::mui {

// Turns received command lines into hook calls and return codes. The server signals the
// application's task, whose Serve then drains it; each line goes through Run, which makes it the
// thread's current command, to parseAndRun, which finds the table entry, parses the rest of the
// line and calls the hook. That result goes back as the reply. The command table is kept by
// pointer, so it must outlive the port.
struct ApplicationPort::Impl {
  std::unique_ptr<rexx::RexxServer> server;
  MUI_Command *commands;
  bool serving = false;
};

namespace {

thread_local const RexxMsg *running = nullptr;

// Makes the line the current command for as long as it runs.
class Running {
 public:
  // The hook gets a private copy of the line, so writing to it cannot disturb the parsing. Saving
  // the outer pointer lets Run nest inside a hook: the destructor makes the outer command current
  // again.
  explicit Running(const std::string &line) : text_(line), outer_(running) {
    msg_.rm_Args[0] = text_.data();
    running = &msg_;
  }
  ~Running() { running = outer_; }

 private:
  std::string text_;
  RexxMsg msg_{};
  const RexxMsg *outer_;
};

LONG parseAndRun(Object *app, MUI_Command *commands, const std::string &line) {
  size_t start = 0;
  while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start])))
    ++start;
  size_t end = start;
  while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
    ++end;
  const std::string name = line.substr(start, end - start);
  MUI_Command *c = commands;
  while (c && c->mc_Name && strcasecmp(c->mc_Name, name.c_str()) != 0)
    ++c;
  if (!c || !c->mc_Name)
    return RC_FATAL;
  // One slot per template item, whatever the table says its count is.
  size_t items = c->mc_Template ? 1 : 0;
  for (const char *t = c->mc_Template; t && *t; ++t)
    items += *t == ',';
  // Slots of items not given stay 0. Template "NAME,COUNT/N" with mc_Parameters 1 gets max(2, 1) +
  // 1 = 3 slots.
  std::vector<IPTR> args(std::max<size_t>(items, size_t(std::max<LONG>(c->mc_Parameters, 0))) + 1,
                         0);
  if (!c->mc_Template)
    return c->mc_Hook ? LONG(CallHookPkt(c->mc_Hook, app, args.data())) : 0;
  // ReadArgs wants its source to end in a newline, so even a command without arguments passes
  // "\n".
  std::string rest = line.substr(end) + "\n";
  auto *rda = static_cast<RDArgs *>(AllocDosObject(DOS_RDARGS, nullptr));
  if (!rda)
    return RC_ERROR;
  rda->RDA_Source.CS_Buffer = rest.data();
  rda->RDA_Source.CS_Length = LONG(rest.size());
  LONG rc = RC_ERROR;
  if (ReadArgs(c->mc_Template, args.data(), rda)) {
    // The hook must run before FreeArgs, which releases the strings and numbers the slots point
    // to.
    rc = c->mc_Hook ? LONG(CallHookPkt(c->mc_Hook, app, args.data())) : 0;
    FreeArgs(rda);
  }
  FreeDosObject(DOS_RDARGS, rda);
  return rc;
}

}  // namespace

std::unique_ptr<ApplicationPort> ApplicationPort::Open(const std::string &base,
                                                       MUI_Command *commands, Task *task,
                                                       ULONG wakeSignals) {
  if (base.empty() || !commands)
    return nullptr;
  auto server = rexx::RexxServer::Open(base, [task, wakeSignals] { Signal(task, wakeSignals); });
  if (!server)
    return nullptr;
  std::unique_ptr<ApplicationPort> p(new ApplicationPort);
  p->impl_ = std::make_unique<Impl>(Impl{std::move(server), commands});
  return p;
}

ApplicationPort::~ApplicationPort() = default;

const std::string &ApplicationPort::name() const {
  return impl_->server->name();
}

LONG ApplicationPort::Run(Object *app, MUI_Command *commands, const std::string &line) {
  // C strings end at a NUL, so the hook and the parser would see only part of such a line.
  if (line.find('\0') != std::string::npos)
    return RC_ERROR;
  Running current(line);
  return parseAndRun(app, commands, line);
}

const RexxMsg *ApplicationPort::Current() {
  return running;
}

void ApplicationPort::Serve(Object *app) {
  // A nested call returns at once; the outer loop picks up the waiting commands after the current
  // reply.
  if (impl_->serving)
    return;
  impl_->serving = true;
  rexx::Command cmd;
  while (impl_->server->Next(&cmd))
    impl_->server->Reply(cmd.id, Run(app, impl_->commands, cmd.line), "");
  impl_->serving = false;
}

}  // namespace host::mui
