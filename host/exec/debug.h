// The debug output (the platform's serial kprintf): silent unless QIRO_DEBUG is set in
// the environment (then standard error) or a sink is installed.
#pragma once

#include <functional>
#include <string>

void kprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

namespace host {
// Receives every formatted kprintf text instead of the default; an empty function restores it.
void SetDebugSink(std::function<void(const std::string &)> sink);
}  // namespace host
