// The windowed program.
#pragma once

namespace scalora {

// Shows the main window and runs until it closes. Exit status 2 when the
// program was started with arguments (they belong to the console program).
int windowed_main(int argc, char** argv);

}  // namespace scalora
