// Desktop host: runs the game headless on the real clock.
#include <cstdio>

int main() {
    std::printf("tovanis: the engine layer is in place; the game does not start yet\n");
    return 0;
}
