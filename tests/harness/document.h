// An open document for the length of a scope: the handle of pdfNew, given back with
// pdfDelete when the guard goes. The guard owns the handle; get() lends it.
#pragma once

#include <string>

namespace harness {

class Document {
 public:
  Document() = default;
  // Opens path; holds no handle when the file cannot be opened.
  explicit Document(const std::string &path);
  ~Document();
  Document(Document &&other) noexcept;
  Document &operator=(Document &&other) noexcept;

  void *get() const { return doc; }
  explicit operator bool() const { return doc != nullptr; }

 private:
  void *doc = nullptr;
};

// Opens path for a test, and fails the test (without ending it) when it cannot be opened.
Document openDocument(const std::string &path);

}  // namespace harness
