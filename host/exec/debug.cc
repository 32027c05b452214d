// kprintf formatting and its destination.
#include "host/exec/debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
// Formats each kprintf text completely before taking this lock, then delivers it to the sink or
// standard error while holding it. Messages from several threads therefore do not mix, and a sink
// must not call kprintf or SetDebugSink itself.
std::mutex lock;
std::function<void(const std::string &)> &sink() {
  static auto *s = new std::function<void(const std::string &)>;  // usable from exit handlers
  return *s;
}
}  // namespace

void kprintf(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  char small[256];
  va_list copy;
  // The first pass uses up its argument list, so ap is kept for a second one when the text exceeds
  // 255 characters.
  va_copy(copy, ap);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  std::string text;
  if (n >= 0 && size_t(n) < sizeof small) {
    text = small;
  } else if (n >= 0) {
    text.resize(size_t(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, ap);
    text.resize(size_t(n));
  }
  va_end(ap);
  std::lock_guard g(lock);
  if (sink())
    sink()(text);
  else if (const char *on = std::getenv("QIRO_DEBUG"); on && *on)
    std::fputs(text.c_str(), stderr);
}

namespace host {
void SetDebugSink(std::function<void(const std::string &)> s) {
  std::lock_guard g(lock);
  sink() = std::move(s);
}
}  // namespace host
