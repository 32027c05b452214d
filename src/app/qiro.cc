// main's work step by step. The hand-over waits a bounded time for each reply, so a copy that
// hangs cannot hang the next start; the library's messages cross threads through the
// application's push queue, found through an atomic pointer.
#include "app/qiro.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "app/application.h"
#include "engine/poppler.h"
#include "host/display/display.h"
#include "host/dos.h"
#include "host/mui/requesters/request.h"
#include "host/rexx/rexxport.h"
#include "support/QIRO_strings.h"
#include "support/qiro_locale.h"
#include "support/system.h"

namespace {

// Null before qiroCreateApplication has finished and again once qiroShutdown begins; library
// messages arriving in those times are dropped.
std::atomic<Object *> _app{nullptr};

// Applies to each command sent, not to the hand-over as a whole.
constexpr int kHandOverTimeoutMs = 10000;
// The longest command a port takes, newline excluded.
constexpr size_t kMaxCommand = 4096;

enum ExitStatus { kOk = 0, kFailed = 1, kBadArguments = 2 };

// The failure requester works before any application or window exists; without a display the
// text goes to the standard error stream.
void classFailure(LONG place) {
  char text[512];
  snprintf(text, sizeof text, "Failed to initialize class (%d)", static_cast<int>(place));
  try {
    // Throws when there is no display, so the requester is tried only with one present; otherwise
    // the catch prints the same text.
    qiro::display::Display::get();
    MUI_Request(nullptr, nullptr, 0, "Error...", "OK", text);
  } catch (const std::runtime_error &) {
    fprintf(stderr, "qiro: %s\n", text);
  }
}

bool displayAvailable() {
  try {
    qiro::display::Display::get();
    return true;
  } catch (const std::runtime_error &e) {
    fprintf(stderr, "qiro: %s\n", e.what());
    return false;
  }
}

// Text for a quoted command argument: * " and newline escaped with *.
std::string quoted(const std::string &s) {
  // For example a"b becomes "a*"b", and a line break becomes the two characters *n, which keeps
  // the command on one line.
  std::string out = "\"";
  for (char c : s) {
    if (c == '*' || c == '"')
      out += '*';
    out += c == '\n' ? std::string("*n") : std::string(1, c);
  }
  return out + "\"";
}

}  // namespace

// May run on another thread, so it touches no object directly and only queues the call. The 3
// counts the method id, the severity and the text. The text is copied because the call runs later;
// LogMessage frees the copy.
void qiroErrorFunction(int, const char *message) {
  Object *app = _app.load(std::memory_order_acquire);
  if (!app || !message)
    return;
  DoMethod(app, MUIM_Application_PushMethod, app, 3, MUIM_QIRO_LogMessage, 2, strdup(message));
}

// realpath works only for a path that exists. A missing relative file is joined to the current
// directory instead, so the name stays meaningful to a copy started elsewhere.
std::string qiroAbsolutePath(const char *file) {
  char real[PATH_MAX];
  if (realpath(file, real))
    return real;
  if (file[0] == '/')
    return file;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd))
    return file;
  // cwd[1] is the terminator only when the directory is "/", so a.pdf there gives /a.pdf, not
  // //a.pdf.
  return std::string(cwd) + (cwd[1] ? "/" : "") + file;
}

// A backslash forces quotes as well as a space does, because the receiver turns backslashes in an
// unquoted FILE into spaces. /tmp/a b.pdf is sent as OPEN FILE="/tmp/a b.pdf".
std::string qiroOpenCommand(const std::string &path) {
  const bool plain = std::none_of(path.begin(), path.end(), [](char c) {
    return c == '\\' || c == '"' || std::isspace(static_cast<unsigned char>(c));
  });
  return "OPEN FILE=" + (plain ? path : quoted(path));
}

bool MessageAddFile(const std::string &port, const std::string &file, int timeoutMs) {
  return host::rexx::SendCommands(port, {qiroOpenCommand(file)}, nullptr, timeoutMs);
}

// The port is looked up before every command, since the other copy may quit in between; that gives
// NoCopy, while a failed send gives NoAnswer. With no files only APPTOFRONT is sent.
HandOver qiroHandOver(const std::string &port, const std::vector<std::string> &files,
                      int timeoutMs) {
  for (const std::string &file : files) {
    if (!host::rexx::PortExists(port))
      return HandOver::NoCopy;
    if (!MessageAddFile(port, file, timeoutMs))
      return HandOver::NoAnswer;
  }
  if (!host::rexx::PortExists(port))
    return HandOver::NoCopy;
  if (!host::rexx::SendCommands(port, {"APPTOFRONT"}, nullptr, timeoutMs))
    return HandOver::NoAnswer;
  return HandOver::Done;
}

Object *qiroCreateApplication(void) {
  Object *app = NewObject(
      getQIROClass(), NULL, MUIA_Application_Title, "QIRO", MUIA_Application_Version,
      "$VER: QIRO 1.1 (04.01.17)", MUIA_Application_Author, "The QIRO developers",
      MUIA_Application_Copyright, "Free software under its licence", MUIA_Application_Description,
      locale_getstr(MSG_APPLICATION_DESCRIPTION_ID), MUIA_Application_Base, "QIRO", TAG_DONE);
  if (!app)
    return nullptr;
  // A missing file is normal on a first start and passes silently; other errors are printed, and
  // the application is still used.
  if (!DoMethod(app, MUIM_Application_Load, MUIV_Application_Load_ENV) &&
      IoErr() != ERROR_OBJECT_NOT_FOUND) {
    char why[80];
    Fault(IoErr(), nullptr, why, sizeof why);
    fprintf(stderr, "qiro: ENV:QIRO.appdata: %s; the recent-file list starts empty\n", why);
  }
  // Published only now, with the object built and its data loaded. The release pairs with the
  // acquire in qiroErrorFunction.
  _app.store(app, std::memory_order_release);
  return app;
}

// Mode 1 gives each file its own tab. Without files a window is still made, so the program never
// starts with nothing to show.
void qiroOpenFiles(Object *app, const std::vector<std::string> &files) {
  for (const std::string &file : files)
    DoMethod(app, MUIM_QIRO_OpenFile, 0, file.c_str(), 1);
  if (files.empty())
    DoMethod(app, MUIM_QIRO_CreateWindow);
}

// Also run from the display's lost hook, so it only stores state and leaves the application alive.
void qiroSaveState(Object *app) {
  DoMethod(app, MUIM_Application_Save, MUIV_Application_Save_ENV);
  DoMethod(app, MUIM_Application_Save, MUIV_Application_Save_ENVARC);
  DoMethod(app, MUIM_QIRO_StoreSettings);
}

void qiroRun(Object *app) {
  ULONG signals = 0;
  for (;;) {
    if (DoMethod(app, MUIM_Application_NewInput, &signals) == MUIV_Application_ReturnID_Quit)
      return;
    // Zero signals means more input may be pending, so the loop asks again without sleeping. After
    // Wait the received signals go back into NewInput through the same variable.
    if (signals) {
      signals = Wait(signals | SIGBREAKF_CTRL_C);
      if (signals & SIGBREAKF_CTRL_C)
        return;
    }
  }
}

void qiroShutdown(Object *app) {
  // Messages queued for the log are shown (and freed) before the application goes.
  _app.store(nullptr, std::memory_order_release);
  ULONG signals = 0;
  DoMethod(app, MUIM_Application_NewInput, &signals);
  DoMethod(app, MUIM_Application_Save, MUIV_Application_Save_ENV);
  DoMethod(app, MUIM_Application_Save, MUIV_Application_Save_ENVARC);
  // The hook holds the app pointer, so it is cleared before the object is disposed of.
  qiro::display::Display::setLostHook({});
  MUI_DisposeObject(app);
}

int qiroMain(int argc, char **argv, struct classinitialization_function *table) {
  if (!InitSystem(argc, argv))
    return kFailed;
  locale_init();
  int status = kOk;
  // Zeroed because ReadArgs leaves the slot of an argument that was not given untouched.
  IPTR args[3] = {0, 0, 0};
  struct RDArgs *rda = nullptr;
  LONG failed = createClasses(table);
  // -1 means every class was made; any other value is the place of the one that failed.
  if (failed >= 0) {
    classFailure(failed);
    // Answered here because ReadArgs itself would print the template and then wait for a line of
    // input.
    status = kFailed;
  } else if (argc == 2 && strcmp(argv[1], "?") == 0) {
    printf("%s\n", QIRO_TEMPLATE);
  } else if (!(rda = ReadArgs(QIRO_TEMPLATE, args, nullptr))) {
    char fault[80];
    Fault(IoErr(), nullptr, fault, sizeof fault);
    fprintf(stderr, "%s\n", fault);
    status = kBadArguments;
  } else {
    std::vector<std::string> files;
    // The list is null without files and otherwise ends with a null entry. The limit is checked on
    // the finished command, quotes and escapes included; a path beyond it is skipped and the rest
    // go on.
    for (auto **f = reinterpret_cast<char **>(args[0]); f && *f; f++) {
      std::string path = qiroAbsolutePath(*f);
      if (qiroOpenCommand(path).size() > kMaxCommand)
        fprintf(stderr, "qiro: %s: the path is too long\n", *f);
      else
        files.push_back(path);
    }
    // A set args[1] skips the hand-over and starts a new copy without a warning.
    HandOver handed =
        args[1] ? HandOver::NoCopy : qiroHandOver(QIRO_PORT, files, kHandOverTimeoutMs);
    if (handed == HandOver::NoAnswer)
      fprintf(stderr, "qiro: the running copy does not answer; starting a new one\n");
    if (handed != HandOver::Done) {
      pdfPrepare();  // while the display starts
      Object *app = displayAvailable() ? qiroCreateApplication() : nullptr;
      if (app) {
        qiro::display::Display::setLostHook([app] { qiroSaveState(app); });
        qiroOpenFiles(app, files);
        qiroRun(app);
        qiroShutdown(app);
      } else {
        status = kFailed;
      }
    }
    // The names in args[0] belong to rda; files holds its own copies, so nothing refers to them
    // any longer.
    FreeArgs(rda);
  }
  // Every path after locale_init ends here. The application is already disposed of, as classes
  // must outlive their objects; after a failed createClasses only entries still marked done are
  // deleted.
  deleteClasses(table);
  locale_cleanup();
  qiro::display::Display::shutdown();
  return status;
}
