// Clip units in memory, written through to CLIPS: on update.
#include "host/devices/clipboard.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "host/dos/assigns.h"
#include "host/locale/charset.h"

namespace host {
namespace {

// Keeps a clip for each unit in memory and serves write, read and update requests on it. Writes
// gather in a separate buffer that readers do not see; an update makes it the current clip, saves
// it to the unit's file and, for PRIMARY_CLIP, passes its text to the sink. A unit's file is read
// when the unit is first used. One mutex guards the units and the sink.
constexpr ULONG kMaxUnit = 255;
constexpr size_t kMaxClip = size_t(1) << 30;

struct ClipUnit {
  bool loaded = false;
  std::vector<unsigned char> clip;     // the finished clip
  std::vector<unsigned char> writing;  // the clip being written
  // Goes up with each write at offset 0; reads at offset 0 report it as well.
  LONG id = 0;
};

std::mutex lock;
std::map<ULONG, ClipUnit> units;
std::function<void(const std::string &)> sink;
Unit unitRecords[kMaxUnit + 1];  // io_Unit of an open request: the unit's place here

std::string clipFile(ULONG unit) {
  return ResolvePath(("CLIPS:" + std::to_string(unit)).c_str());
}

// Call with the lock held. The unit is marked loaded before its file is read, so a missing file
// means an empty clip and is not tried again.
ClipUnit &unitOf(ULONG n) {
  ClipUnit &u = units[n];
  if (!u.loaded) {
    u.loaded = true;
    std::ifstream in(clipFile(n), std::ios::binary);
    u.clip.assign(std::istreambuf_iterator<char>(in), {});
  }
  return u;
}

// Big-endian: 00 00 01 02 gives 258. The casts come before the shifts because a plain byte would
// be shifted as a signed int.
ULONG be32(const unsigned char *p) {
  return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
}

class Clipboard : public DeviceDriver {
 public:
  BYTE open(IORequest *io, ULONG unit, ULONG) override {
    if (unit > kMaxUnit)
      return IOERR_OPENFAIL;
    io->io_Unit = &unitRecords[unit];
    return 0;
  }

  void beginIO(IORequest *request) override {
    auto *io = reinterpret_cast<IOClipReq *>(request);
    // Recovers the unit number from the record's place in the array, so io_Unit must be the
    // pointer that open stored.
    ULONG n = ULONG(io->io_Unit - unitRecords);
    io->io_Error = 0;
    std::function<void(const std::string &)> notify;
    std::vector<unsigned char> finished;
    {
      std::lock_guard g(lock);
      ClipUnit &u = unitOf(n);
      switch (io->io_Command) {
        case CMD_WRITE:
          write(u, io);
          break;
        case CMD_READ:
          read(u, io);
          break;
        case CMD_UPDATE:
          // The swap publishes the written clip whole. An update with nothing written since the
          // last one therefore leaves the unit empty.
          u.clip.swap(u.writing);
          u.writing.clear();
          finished = u.clip;
          save(n, finished);
          if (n == PRIMARY_CLIP)
            notify = sink;
          break;
        default:
          io->io_Error = IOERR_NOCMD;
      }
    }
    // Called after the lock is released, on copies taken under it, because a sink that calls
    // ClipboardContents would otherwise deadlock.
    if (notify)
      notify(ClipText(finished));
  }

 private:
  static void write(ClipUnit &u, IOClipReq *io) {
    io->io_Actual = 0;
    // Offset 0 starts a new clip and drops whatever was written without an update.
    if (io->io_Offset == 0) {
      u.writing.clear();
      io->io_ClipID = ++u.id;
    }
    size_t end = size_t(io->io_Offset) + io->io_Length;
    if (end > kMaxClip || (!io->io_Data && io->io_Length)) {
      io->io_Error = IOERR_BADLENGTH;
      return;
    }
    if (u.writing.size() < end)
      u.writing.resize(end);
    if (io->io_Length)
      std::memcpy(u.writing.data() + io->io_Offset, io->io_Data, io->io_Length);
    io->io_Actual = io->io_Length;
    // Moving the offset on lets consecutive writes append: 12 bytes at 0, then 8 more, end at 20.
    io->io_Offset = ULONG(end);
  }

  static void read(ClipUnit &u, IOClipReq *io) {
    if (io->io_Offset == 0)
      io->io_ClipID = u.id;
    // Both values are clamped to the clip: with 100 bytes, offset 90 and length 20 yield 10 bytes,
    // and the next read reports 0, which marks the end.
    size_t from = std::min<size_t>(io->io_Offset, u.clip.size());
    size_t n = std::min<size_t>(io->io_Length, u.clip.size() - from);
    if (io->io_Data && n)
      std::memcpy(io->io_Data, u.clip.data() + from, n);
    io->io_Actual = ULONG(n);
    io->io_Offset = ULONG(from + n);
  }

  // Writes beside the target and renames over it, so a failed write leaves the former file in
  // place. The stream is tested only after close, since the last flush can fail too.
  static void save(ULONG n, const std::vector<unsigned char> &clip) {
    std::string path = clipFile(n), temp = path + ".new";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(clip.data()), std::streamsize(clip.size()));
    out.close();
    if (out)
      std::rename(temp.c_str(), path.c_str());
    else
      std::remove(temp.c_str());
  }
};

}  // namespace

DeviceDriver *ClipboardDriver() {
  static Clipboard clipboard;
  return &clipboard;
}

std::vector<unsigned char> ClipboardContents(ULONG unit) {
  std::lock_guard g(lock);
  return unitOf(unit).clip;
}

void SetClipboardSink(std::function<void(const std::string &)> s) {
  std::lock_guard g(lock);
  sink = std::move(s);
}

// A UTF8 chunk wins wherever it stands; otherwise the first CHRS chunk is taken as Latin-1. The
// FORM length leaves out its 8 header bytes, and is cut to the real size if it claims more.
std::string ClipText(const std::vector<unsigned char> &clip) {
  if (clip.size() < 12 || std::memcmp(clip.data(), "FORM", 4) ||
      std::memcmp(clip.data() + 8, "FTXT", 4))
    return "";
  size_t end = std::min<size_t>(clip.size(), size_t(be32(clip.data() + 4)) + 8);
  std::string chrs;
  bool haveChrs = false;
  for (size_t p = 12; p + 8 <= end;) {
    size_t len = be32(clip.data() + p + 4);
    // Cannot wrap, as the loop condition keeps p + 8 within end. A chunk that overruns ends the
    // scan, and any CHRS text already found is still used.
    if (len > end - p - 8)
      break;
    const char *data = reinterpret_cast<const char *>(clip.data() + p + 8);
    if (!std::memcmp(clip.data() + p, "UTF8", 4))
      return std::string(data, len);
    if (!haveChrs && !std::memcmp(clip.data() + p, "CHRS", 4)) {
      chrs.assign(data, len);
      haveChrs = true;
    }
    // Chunks are padded to even length: one of 5 bytes at 12 puts the next at 26.
    p += 8 + len + (len & 1);
  }
  return Latin1ToUtf8(chrs);
}

}  // namespace host
