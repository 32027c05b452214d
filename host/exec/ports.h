// Message ports and messages. A port belongs to its creator; messages belong to their
// sender until replied. Public ports are found by name within this process.
#pragma once

#include "host/exec/lists.h"

struct Task;

struct MsgPort {
  struct Node mp_Node;
  UBYTE mp_Flags;
  UBYTE mp_SigBit;
  void *mp_SigTask;
  struct List mp_MsgList;
};

enum { PA_SIGNAL = 0, PA_SOFTINT = 1, PA_IGNORE = 2 };

struct Message {
  struct Node mn_Node;
  struct MsgPort *mn_ReplyPort;
  UWORD mn_Length;
};

// A port that signals the calling task; NULL when no signal bit is free.
struct MsgPort *CreateMsgPort(void);
void DeleteMsgPort(struct MsgPort *port);
void PutMsg(struct MsgPort *port, struct Message *msg);
struct Message *GetMsg(struct MsgPort *port);
void ReplyMsg(struct Message *msg);
// Waits until the port holds a message and returns it without removing it.
struct Message *WaitPort(struct MsgPort *port);

void AddPort(struct MsgPort *port);
void RemPort(struct MsgPort *port);
struct MsgPort *FindPort(CONST_STRPTR name);
