// The program's main module: start, the hand-over of files to a copy that already runs, the
// application's creation, the main loop and the shut-down. Main task only, except
// qiroErrorFunction (declared with the bridge), which any thread may call.
#pragma once

#include <string>
#include <vector>

#include "app/classes.h"
#include "host/mui.h"

// The command line's template.
#define QIRO_TEMPLATE "FILE/M,NEWAPP/S,APPTOFRONT/S"
// The first copy's command port, which a later start hands its files to.
#define QIRO_PORT "QIRO.1"

// main's work: the exit status (0 for a normal run, non-zero for bad arguments or a failure
// to start). The class table is a parameter for the tests.
int qiroMain(int argc, char **argv,
             struct classinitialization_function *table = classinitialization_functions);

// A file argument as an absolute path: the file's real path when it exists, else the current
// directory joined with the name as given.
std::string qiroAbsolutePath(const char *file);
// The command that hands one absolute path over: "OPEN FILE=" and the path, quoted as command
// lines quote when it holds a blank of any kind, a backslash or a quote, so that the receiver
// takes it as it stands.
std::string qiroOpenCommand(const std::string &path);

// How a hand-over ended.
enum class HandOver { Done, NoCopy, NoAnswer };
// Sends each file, then "APPTOFRONT", to the copy at port, waiting at most timeoutMs for each
// reply. Done when the copy took every command.
HandOver qiroHandOver(const std::string &port, const std::vector<std::string> &files,
                      int timeoutMs);
// Sends one file; false when the copy is gone or did not answer in time.
bool MessageAddFile(const std::string &port, const std::string &file, int timeoutMs);

// The application object with the program's own attributes, its data loaded from ENV:; the
// library's messages reach its log from then on. NULL when it cannot be made.
Object *qiroCreateApplication(void);
// Opens the files in tabs of the active viewer window (the first fills a new window's empty
// tab), or one empty viewer window when there are none.
void qiroOpenFiles(Object *app, const std::vector<std::string> &files);
// What an end keeps, kept now: the application data (the recent files) in ENV: and ENVARC:,
// and the settings. The program's end when its display is lost; a normal end keeps the same
// through qiroShutdown.
void qiroSaveState(Object *app);
// The main loop, until Quit or Ctrl-C.
void qiroRun(Object *app);
// Shows the log messages still queued (the library's messages are dropped from then on), saves
// the application data to ENV: and ENVARC: and disposes of the application.
void qiroShutdown(Object *app);
