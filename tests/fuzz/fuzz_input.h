// The fuzzers' way of handing an input to code that reads files: one anonymous memory file
// per process, refilled with each input and named by its /proc path. Not thread-safe; the
// fuzzers run one input at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The path of a file that now holds exactly data[0..size); aborts when it cannot be written.
const std::string &inputFile(const uint8_t *data, size_t size);
