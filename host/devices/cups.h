// The few calls of libcups that printer.device makes, through a table filled on first use:
// the print system's library (and its TLS, Kerberos and service-discovery stack) is loaded
// only when something prints, not when the program starts.
//
// Cups() loads the library once for the process (any thread may call it; later calls return
// the same table) and returns nullptr when it cannot be loaded or lacks a call. The library
// stays loaded until the process ends.
#pragma once

#include <cups/cups.h>

namespace host {

struct CupsCalls {
  decltype(&::cupsSetServer) setServer;
  decltype(&::cupsGetNamedDest) getNamedDest;
  decltype(&::cupsCopyDestInfo) copyDestInfo;
  decltype(&::cupsFreeDestInfo) freeDestInfo;
  decltype(&::cupsFreeDests) freeDests;
  decltype(&::cupsGetOption) getOption;
  decltype(&::cupsFindDestDefault) findDestDefault;
  decltype(&::cupsGetDestMediaDefault) getDestMediaDefault;
  decltype(&::ippGetValueTag) ippGetValueTag;
  decltype(&::ippGetResolution) ippGetResolution;
};

const CupsCalls *Cups();

}  // namespace host
