// I/O requests and devices. A device is a driver inside the host (see host/devices);
// OpenDevice binds a request to it, DoIO runs a command synchronously.
#pragma once

#include "host/exec/libraries.h"
#include "host/exec/ports.h"
#include "host/utility/tags.h"

struct Device {
  struct Library dd_Library;
};

struct Unit {
  struct MsgPort unit_MsgPort;
  UBYTE unit_flags;
  UWORD unit_OpenCnt;
};

struct IORequest {
  struct Message io_Message;
  struct Device *io_Device;
  struct Unit *io_Unit;
  UWORD io_Command;
  UBYTE io_Flags;
  BYTE io_Error;
};

struct IOStdReq {
  struct Message io_Message;
  struct Device *io_Device;
  struct Unit *io_Unit;
  UWORD io_Command;
  UBYTE io_Flags;
  BYTE io_Error;
  ULONG io_Actual;
  ULONG io_Length;
  APTR io_Data;
  ULONG io_Offset;
};

#define CMD_INVALID 0
#define CMD_RESET 1
#define CMD_READ 2
#define CMD_WRITE 3
#define CMD_UPDATE 4
#define CMD_CLEAR 5
#define CMD_STOP 6
#define CMD_START 7
#define CMD_FLUSH 8
#define CMD_NONSTD 9

#define IOF_QUICK 1

#define IOERR_OPENFAIL (-1)
#define IOERR_ABORTED (-2)
#define IOERR_NOCMD (-3)
#define IOERR_BADLENGTH (-4)
#define IOERR_BADADDRESS (-5)
#define IOERR_UNITBUSY (-6)
#define IOERR_SELFTEST (-7)

// 0 on success, else an IOERR_ value (also left in io_Error).
BYTE OpenDevice(CONST_STRPTR devName, ULONG unitNumber, struct IORequest *ioRequest, ULONG flags);
void CloseDevice(struct IORequest *ioRequest);
BYTE DoIO(struct IORequest *ioRequest);

struct IORequest *CreateIORequest(struct MsgPort *port, ULONG size);
void DeleteIORequest(struct IORequest *ioRequest);

// System objects: ports and I/O requests.
enum {
  ASOT_IOREQUEST = 0,
  ASOT_HOOK = 1,
  ASOT_INTERRUPT = 2,
  ASOT_LIST = 3,
  ASOT_DMAENTRY = 4,
  ASOT_NODE = 5,
  ASOT_PORT = 6,
  ASOT_MESSAGE = 7,
  ASOT_SEMAPHORE = 8
};
#define ASOIOR_Size (TAG_USER + 10)
#define ASOIOR_ReplyPort (TAG_USER + 11)
#define ASOIOR_Duplicate (TAG_USER + 12)

APTR AllocSysObject(ULONG type, const struct TagItem *tags);
void FreeSysObject(ULONG type, APTR object);
template <class... A>
APTR AllocSysObjectTags(ULONG type, A... tags) {
  auto list = host::Tags(tags...);
  return AllocSysObject(type, list.data());
}

namespace host {

// A device's commands. One driver object serves every request opened on it.
class DeviceDriver {
 public:
  virtual ~DeviceDriver() = default;
  virtual BYTE open(IORequest *request, ULONG unit, ULONG flags) = 0;
  virtual void close(IORequest *) {}
  // Runs the command and sets io_Error (and the request's result fields).
  virtual void beginIO(IORequest *request) = 0;
  // The device data requests are bound to, when the device has its own (it begins with a
  // struct Device); NULL binds them to a plain record of the host's.
  virtual Device *base() { return nullptr; }
};

// The driver for a device name, or NULL (the host's device table).
DeviceDriver *FindDeviceDriver(const char *name);

}  // namespace host
