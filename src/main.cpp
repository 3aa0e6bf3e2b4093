#include "src/startup.hpp"

int main() {
    return quillora_desk::main();
}
