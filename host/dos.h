// dos: files, locks, paths, the assign table, argument parsing, patterns, errors, programs.
#pragma once

#include "host/dos/assigns.h"
#include "host/dos/errors.h"
#include "host/dos/files.h"
#include "host/dos/locks.h"
#include "host/dos/paths.h"
#include "host/dos/patterns.h"
#include "host/dos/readargs.h"
#include "host/dos/system.h"
#include "host/exec.h"
