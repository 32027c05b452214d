// Device binding and synchronous I/O; system objects for ports and requests.
#include "host/exec/io.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "host/exec/memory.h"
#include "host/exec/task_impl.h"

namespace {

// Binds requests to device drivers and runs their commands. OpenDevice finds a driver by name,
// stores a Device pointer in the request and lets the driver open it; DoIO and CloseDevice go back
// from that pointer to the driver through the drivers map. A request must therefore be opened
// before DoIO, and closing it breaks the link. Both the map and the records are guarded by
// devicesLock and are never freed, so Device pointers stay valid.
struct DeviceRecord : Device {
  host::DeviceDriver *driver = nullptr;
  std::string name;
};

std::mutex devicesLock;
// Every device a request can be bound to, with its driver; alive for the run.
std::map<const Device *, host::DeviceDriver *> &drivers() {
  static auto *map = new std::map<const Device *, host::DeviceDriver *>;
  return *map;
}

// The device a request opened on name is bound to.
Device *deviceFor(const char *name) {
  static auto *records = new std::map<std::string, DeviceRecord>;  // alive for the run
  host::DeviceDriver *driver = host::FindDeviceDriver(name);
  if (!driver)
    return nullptr;
  std::lock_guard g(devicesLock);
  // A driver with its own base is registered under that address; otherwise one record per name is
  // made on first use and shared by later requests.
  if (Device *own = driver->base()) {
    drivers()[own] = driver;
    return own;
  }
  auto [it, fresh] = records->try_emplace(name);
  DeviceRecord &r = it->second;
  if (fresh) {
    r.driver = driver;
    r.name = name;
    r.dd_Library.lib_Node.ln_Type = NT_DEVICE;
    // The node's name points into the record itself, which works because map elements do not move.
    r.dd_Library.lib_Node.ln_Name = r.name.data();
    r.dd_Library.lib_Version = 53;
    drivers()[&r] = driver;
  }
  return &r;
}

host::DeviceDriver *driverOf(IORequest *io) {
  if (!io || !io->io_Device)
    return nullptr;
  std::lock_guard g(devicesLock);
  // A device pointer that was never registered gives NULL rather than being followed.
  auto it = drivers().find(io->io_Device);
  return it == drivers().end() ? nullptr : it->second;
}

}  // namespace

BYTE OpenDevice(CONST_STRPTR devName, ULONG unitNumber, IORequest *io, ULONG flags) {
  if (!io)
    return IOERR_OPENFAIL;
  Device *device = devName ? deviceFor(devName) : nullptr;
  // The request is unbound first, so an unknown device leaves no old binding behind.
  io->io_Device = nullptr;
  io->io_Unit = nullptr;
  if (!device)
    return io->io_Error = IOERR_OPENFAIL;
  io->io_Device = device;
  io->io_Error = driverOf(io)->open(io, unitNumber, flags);
  // A refused open also unbinds the request, so a later DoIO fails and CloseDevice does not reach
  // the driver.
  if (io->io_Error)
    io->io_Device = nullptr;
  return io->io_Error;
}

void CloseDevice(IORequest *io) {
  if (host::DeviceDriver *d = driverOf(io))
    d->close(io);
  if (io)
    io->io_Device = nullptr;
}

BYTE DoIO(IORequest *io) {
  host::DeviceDriver *d = driverOf(io);
  if (!d)
    return IOERR_OPENFAIL;
  // The caller waits inside this call, so the quick flag is set before the driver sees the
  // request.
  io->io_Flags |= IOF_QUICK;
  d->beginIO(io);
  return io->io_Error;
}

IORequest *CreateIORequest(MsgPort *port, ULONG size) {
  // The size may exceed IORequest for larger request types, but a smaller one could not hold the
  // fields set below.
  if (!port || size < sizeof(IORequest))
    return nullptr;
  auto *io = static_cast<IORequest *>(AllocVec(size, MEMF_CLEAR));
  if (io) {
    io->io_Message.mn_Node.ln_Type = NT_REPLYMSG;
    io->io_Message.mn_ReplyPort = port;
    io->io_Message.mn_Length = static_cast<UWORD>(size);
  }
  return io;
}

void DeleteIORequest(IORequest *io) {
  FreeVec(io);
}

APTR AllocSysObject(ULONG type, const TagItem *tags) {
  switch (type) {
    case ASOT_PORT:
      return CreateMsgPort();
    case ASOT_IOREQUEST: {
      auto size = static_cast<ULONG>(GetTagData(ASOIOR_Size, sizeof(IOStdReq), tags));
      // Without a reply port tag the port is NULL, and CreateIORequest then returns NULL.
      auto *port = reinterpret_cast<MsgPort *>(GetTagData(ASOIOR_ReplyPort, 0, tags));
      return CreateIORequest(port, size);
    }
    default:
      return nullptr;
  }
}

void FreeSysObject(ULONG type, APTR object) {
  switch (type) {
    case ASOT_PORT:
      DeleteMsgPort(static_cast<MsgPort *>(object));
      break;
    case ASOT_IOREQUEST:
      DeleteIORequest(static_cast<IORequest *>(object));
      break;
    default:
      break;
  }
}
