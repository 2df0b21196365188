// Draws the program's own pictures into a resource folder as BMP files, and the script lines
// that list them: bitmapgen <folder> [<script-include>].

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/bitmapgen/Pictures.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bitmapgen <folder> [<script include>]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const auto pictures = bitmapgen::AllPictures();
    for (const auto& picture : pictures) {
        if (!picture.image.WriteBmp(folder + "/" + picture.file)) {
            std::fprintf(stderr, "bitmapgen: cannot write %s/%s\n", folder.c_str(), picture.file.c_str());
            return 1;
        }
    }
    if (argc >= 3) {
        std::ofstream script(argv[2]);
        script << "// The map display's pictures, drawn by tools/bitmapgen; regenerate, do not edit.\n";
        for (const auto& picture : pictures) script << picture.id << " BITMAP \"" << picture.file << "\"\n";
        if (!script) return 1;
    }
    return 0;
}
