// The start of both programs. Built twice: with SCALORA_CONSOLE_BUILD=1 as
// the console program scalora2, with SCALORA_CONSOLE_BUILD=0 as the windowed
// program scalora. This flag is the only difference between the two.
#if SCALORA_CONSOLE_BUILD
#include "startup/console_main.h"
#else
#include "ui/window/windowed_main.h"
#endif

int main(int argc, char** argv) {
#if SCALORA_CONSOLE_BUILD
    return scalora::console_main(argc, argv);
#else
    return scalora::windowed_main(argc, argv);
#endif
}
