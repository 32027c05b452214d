// The log window "QIRO · Log": a window around the one LoggerClass object, made on the first
// message, 30% x 10% of the screen, closed (not disposed of) by its close gadget. The
// application owns both through its window list and keeps the two pointers. Main task only.
#pragma once

#include "host/mui.h"

// One log message for the application app: makes the log and its window when *logger is
// NULL (storing them in *logger and *loggerwin), opens the window when message is NULL or the
// application's MUIA_QIROSettings_OpenLog is on (without a message it also comes to the front
// when it was open already), then adds message as a line. message is a
// heap copy (malloc) handed over: it is freed on every path. A UTF-8 message is shown in the
// toolkit's ISO-8859-1; other bytes stand as they are. Answers 0.
IPTR LogMessage(Object *app, Object **logger, Object **loggerwin, ULONG severity, STRPTR message);
