// The console program: batch resizing from the command line.
#pragma once

namespace scalora {

// Exit status: 0 when every target was handled, 1 when a target failed,
// 2 for a bad command line or a program started in the wrong role.
int console_main(int argc, char** argv);

}  // namespace scalora
