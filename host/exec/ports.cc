// Message ports. One lock guards every port's message list; another the public port list.
#include <cstring>
#include <mutex>

#include "host/exec/task_impl.h"

namespace {

std::mutex messagesLock;
std::mutex publicLock;

List &publicPorts() {
  static List list = [] {
    List l;
    NewList(&l);
    return l;
  }();
  return list;
}

// Links the message before signalling, so a task woken by the bit finds it queued. Signal runs
// after messagesLock is released.
void put(MsgPort *port, Message *msg, UBYTE type) {
  {
    std::lock_guard g(messagesLock);
    msg->mn_Node.ln_Type = type;
    AddTail(&port->mp_MsgList, &msg->mn_Node);
  }
  if (port->mp_Flags == PA_SIGNAL && port->mp_SigTask)
    Signal(static_cast<Task *>(port->mp_SigTask), 1UL << port->mp_SigBit);
}

}  // namespace

// Must run on the task that will wait: both the signal bit and mp_SigTask come from the calling
// thread.
MsgPort *CreateMsgPort(void) {
  BYTE bit = AllocSignal(-1);
  if (bit < 0)
    return nullptr;
  auto *port = new MsgPort{};
  port->mp_Node.ln_Type = NT_MSGPORT;
  port->mp_Flags = PA_SIGNAL;
  port->mp_SigBit = static_cast<UBYTE>(bit);
  port->mp_SigTask = FindTask(nullptr);
  NewList(&port->mp_MsgList);
  return port;
}

void DeleteMsgPort(MsgPort *port) {
  if (!port)
    return;
  // Frees the bit in the port's own task, which need not be the caller. Messages still queued are
  // neither replied nor freed.
  host::FreeTaskSignal(static_cast<Task *>(port->mp_SigTask), port->mp_SigBit);
  delete port;
}

void PutMsg(MsgPort *port, Message *msg) {
  put(port, msg, NT_MESSAGE);
}

Message *GetMsg(MsgPort *port) {
  std::lock_guard g(messagesLock);
  return reinterpret_cast<Message *>(RemHead(&port->mp_MsgList));
}

void ReplyMsg(Message *msg) {
  if (msg->mn_ReplyPort)
    put(msg->mn_ReplyPort, msg, NT_REPLYMSG);
  else
    msg->mn_Node.ln_Type = NT_FREEMSG;
}

Message *WaitPort(MsgPort *port) {
  // The list is checked again after each wake, because the sticky bit may be left over from a
  // message already taken. The lock is dropped before Wait, or no sender could add one.
  for (;;) {
    {
      std::lock_guard g(messagesLock);
      if (Node *n = GetHead(&port->mp_MsgList))
        return reinterpret_cast<Message *>(n);
    }
    Wait(1UL << port->mp_SigBit);
  }
}

void AddPort(MsgPort *port) {
  std::lock_guard g(publicLock);
  // Ordered by ln_Pri, so FindPort returns the highest-priority port among equal names.
  Enqueue(&publicPorts(), &port->mp_Node);
}

void RemPort(MsgPort *port) {
  std::lock_guard g(publicLock);
  Remove(&port->mp_Node);
}

MsgPort *FindPort(CONST_STRPTR name) {
  std::lock_guard g(publicLock);
  return reinterpret_cast<MsgPort *>(FindName(&publicPorts(), name));
}
