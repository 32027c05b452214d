// The class table: every custom class of the system, in the order the program makes them
// (a class after every class it is built on), and the one pair that makes and deletes them.
// The program, the tests and the benchmarks all go through this pair. Main task only; the
// classes must be made before any of their objects and deleted after the last is gone.
#pragma once

#include "host/mui.h"

struct classinitialization_function {
  ULONG (*initfunc)(void);  // TRUE when the class was made
  void (*endfunc)(void);
  int32_t done;  // set once initfunc succeeded; only those are deleted
};

// The program's table, ended by an entry whose initfunc is NULL.
extern struct classinitialization_function classinitialization_functions[];

// Makes the classes of table from place 0 on. Returns -1 when all were made; otherwise the
// place of the class that failed, after deleting the classes before it in reverse.
LONG createClasses(struct classinitialization_function *table = classinitialization_functions);
// Deletes the classes of table that were made, from the end back to place 0.
void deleteClasses(struct classinitialization_function *table = classinitialization_functions);
