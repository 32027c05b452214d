// JSON text, number arguments and document opening for the document text subcommands.
#include "document_text.h"

#include "engine/poppler.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bench {

std::string jsonString(const char *utf8) {
  std::string out = "\"";
  for (const char *c = utf8 ? utf8 : ""; *c; c++) {
    // As plain char, bytes from 0x80 up could be negative and fall under the 0x20 test; unsigned,
    // UTF-8 sequences pass through unchanged.
    auto byte = static_cast<unsigned char>(*c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += *c;
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte < 0x20) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += *c;
    }
  }
  return out + "\"";
}

std::string jsonNumber(double value) {
  char text[32];
  // JSON has no form for infinity or NaN, so both are written as 0.
  snprintf(text, sizeof text, "%.6g", std::isfinite(value) ? value : 0.0);
  return text;
}

std::optional<int> wholeNumber(const std::string &word) {
  char *end;
  // strtol sets errno on overflow but does not clear it on success, so a stale value would refuse
  // a good number.
  errno = 0;
  long value = strtol(word.c_str(), &end, 10);
  // long can be wider than int: 3000000000 parses there, and the range test refuses it instead of
  // letting the cast change it.
  if (word.empty() || *end || errno || value < INT32_MIN || value > INT32_MAX)
    return std::nullopt;
  return static_cast<int>(value);
}

std::optional<double> realNumber(const std::string &word) {
  char *end;
  double value = strtod(word.c_str(), &end);
  // strtod also accepts "inf" and "nan" and turns 1e999 into infinity; the finite test refuses all
  // three.
  if (word.empty() || *end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

harness::Document openDocument(const char *command, const std::string &file) {
  harness::Document doc(file);
  if (!doc)
    fprintf(stderr, "qiro-bench %s: cannot open %s\n", command, file.c_str());
  return doc;
}

bool checkPage(const char *command, void *doc, int page) {
  if (page >= 1 && page <= pdfGetPagesNum(doc))
    return true;
  fprintf(stderr, "qiro-bench %s: page %d is not in the document (1 to %d)\n", command, page,
          pdfGetPagesNum(doc));
  return false;
}

}  // namespace bench
