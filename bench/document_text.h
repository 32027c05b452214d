// Shared pieces of the document text subcommands (title, outline, links, annots, search,
// select): JSON text, positional number arguments and opening the document.
#pragma once

#include <optional>
#include <string>

#include "tests/harness/document.h"

namespace bench {

// A JSON string literal of UTF-8 text (NULL gives ""), quotes included.
std::string jsonString(const char *utf8);

// A JSON number with six significant digits.
std::string jsonNumber(double value);

// The whole word as a number, or nothing.
std::optional<int> wholeNumber(const std::string &word);
std::optional<double> realNumber(const std::string &word);

// Opens the document, or says why not on stderr and holds no handle.
harness::Document openDocument(const char *command, const std::string &file);

// Whether page lies in the document; otherwise says so on stderr.
bool checkPage(const char *command, void *doc, int page);

}  // namespace bench
