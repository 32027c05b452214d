// LoggerClass: the log's content, a group holding one read-only list of text lines. Each
// message becomes a line at the bottom; the list keeps its own copy, so the caller stays the
// owner of the text it passes. Lines stay until the object is disposed of. Main task only.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

// severity (not shown: every line looks alike), message (ISO-8859-1): answers 0.
#define MUIM_Logger_LogMessage QIRO_METHOD(kLogger, 0x01)

struct MUIP_Logger_LogMessage {
  STACKED ULONG MethodID;
  STACKED ULONG severity;
  STACKED STRPTR message;
};

ULONG create_LoggerClass(void);
void delete_LoggerClass(void);
Class *getLoggerClass(void);
struct MUI_CustomClass *getLoggerClassroot(void);
