// The record of the system-font lookup that stands in for poppler's own: every font it
// resolved through the font cache, in the order resolved. Later requests for the same name
// are answered from this list.
#pragma once

#include <string>
#include <vector>

struct sysfontrecord {
  std::string name;  // the PDF font's own name
  bool bold;
  bool italic;
  bool oblique;
  bool fixedWidth;
  std::string path;
  int type;  // poppler's SysFontType
  int fontNum;
  std::string substituteName;
};

// Where the lookup keeps its cache file (tried in this order) and the font directories it
// scans (NULL-terminated), as AmigaDOS names resolved through the host's assigns.
extern const char *const sysFontCacheFiles[2];
extern const char *sysFontDirs[];

// A copy of the records, taken under poppler's global-parameters lock.
std::vector<sysfontrecord> sysFontRecords();
