// The process entry point.
#include <SDL.h>

#include "Boot/Boot.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
