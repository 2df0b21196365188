// mb4build SOURCE OUTPUT: compiles a style-profile source into a ".mb4" profile.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/mb4build/StyleSource.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mb4build SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "mb4build: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::uint8_t> file;
    std::string error;
    if (!mb4::CompileStyleSource(text.str(), file, error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    // Written beside the target and renamed, so a failed build never leaves half a profile.
    const std::string temporary = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!out) {
            std::cerr << "mb4build: cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::cerr << "mb4build: cannot replace " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
