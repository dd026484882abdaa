#include "platform/linux/Entry.h"

int main(int argc, char** argv) {
    // -1 after a fatal error: exit status 255.
    return kivplatform::runProgram(argc, argv, kivplatform::programHooks());
}
