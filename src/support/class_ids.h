// The id bases of the system's own classes. Every method and attribute id of a class is
// drawn from its class's base, so ids of two classes can never collide: groups forward
// attribute sets to all their children, and an id shared by two classes would misfire.
// Attribute ids: QIRO_ATTR(base, n) = TAG_USER | base << 12 | n (n below 0x1000).
// Method ids: QIRO_METHOD(base, n) = base << 12 | 0x100 | n (n below 0x100).
// The toolkit's own ids live at 0x8042xxxx and 0x8047xxxx, far above these.
// None of these ids leaves the process: stored files name settings by their text keys.
#pragma once

#include <cstdint>

namespace qiro::ids {

enum ClassBase : uint32_t {
  kPageView = 0x01,
  kAnnotation = 0x02,
  kDocumentView = 0x03,
  kOutlineView = 0x04,
  kDocumentLayout = 0x05,  // the interface every page layout answers
  kToolbar = 0x06,
  kRenderer = 0x07,
  kSearch = 0x08,
  kQIROWindow = 0x09,
  kContinuousLayout = 0x0a,
  kLay = 0x0b,
  kThumbnailList = 0x0c,
  kQIROSettings = 0x0d,
  kTitle = 0x0e,
  kQIROTitleButton = 0x0f,
  kArrowString = 0x10,
  kQIRONumberGenerator = 0x11,
  kQIROPrinter = 0x12,
  kQIRO = 0x13,  // the application
  kLogger = 0x14,
  kSinglePageLayout = 0x15,
};

constexpr uint32_t attr(ClassBase base, uint32_t n) {
  return 0x80000000u | static_cast<uint32_t>(base) << 12 | n;
}

constexpr uint32_t method(ClassBase base, uint32_t n) {
  return static_cast<uint32_t>(base) << 12 | 0x100u | n;
}

}  // namespace qiro::ids

#define QIRO_ATTR(base, n) (::qiro::ids::attr(::qiro::ids::base, (n)))
#define QIRO_METHOD(base, n) (::qiro::ids::method(::qiro::ids::base, (n)))
