#include <fmt/format.h>

int main() {
    fmt::print("Tarvik\n");
    return 0;
}
