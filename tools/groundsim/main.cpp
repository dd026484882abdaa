#include <cstdio>

int main() {
    std::puts("groundsim: the broker transport is not available in this build");
    return 1;
}
