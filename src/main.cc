// The viewer program: everything it does is main's work in the shell library.
#include "app/qiro.h"

int main(int argc, char **argv) {
  return qiroMain(argc, argv);
}
