// Draws the program's own pictures into its resource folder as BMP files, with the script lines
// that list them, and the resource libraries' pictures into theirs:
// bitmapgen <folder> [<script include> [<library folder> <library script include>]].

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/bitmapgen/Pictures.h"

namespace {

bool WriteSet(const std::vector<bitmapgen::Picture>& pictures, const std::string& folder, const char* script,
              const char* heading) {
    for (const auto& picture : pictures) {
        if (!picture.image.WriteBmp(folder + "/" + picture.file)) {
            std::fprintf(stderr, "bitmapgen: cannot write %s/%s\n", folder.c_str(), picture.file.c_str());
            return false;
        }
    }
    if (script == nullptr) return true;
    std::ofstream out(script);
    out << "// " << heading << ", drawn by tools/bitmapgen; regenerate, do not edit.\n";
    for (const auto& picture : pictures) out << picture.id << " BITMAP \"" << picture.file << "\"\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc == 4) {
        std::fprintf(stderr, "usage: bitmapgen <folder> [<script include> [<library folder> <library script>]]\n");
        return 2;
    }
    if (!WriteSet(bitmapgen::AllPictures(), argv[1], argc >= 3 ? argv[2] : nullptr,
                  "The program's own pictures (splash, map display)")) {
        return 1;
    }
    if (argc >= 5 && !WriteSet(bitmapgen::LibraryPictures(), argv[3], argv[4], "The start menu's pictures")) {
        return 1;
    }
    // The compass rose comes in one size per screen shape; each library's script names its own.
    if (argc >= 5 && !WriteSet(bitmapgen::CompassPictures(), argv[3], nullptr, nullptr)) {
        return 1;
    }
    // So do the GPS status page's sky plots; the other GPS pictures are shared.
    if (argc >= 5 && !WriteSet(bitmapgen::GpsLibraryPictures(), argv[3], nullptr, nullptr)) {
        return 1;
    }
    // The quick menus' pictures go into the same folder, listed in a script of their own.
    if (argc >= 5 && !WriteSet(bitmapgen::QuickMenuPictures(), argv[3],
                               (std::string(argv[3]) + "/QuickMenuBitmaps.rc2").c_str(), "The quick menus' pictures")) {
        return 1;
    }
    // So do the MyBook list's buttons, which its own script names.
    if (argc >= 5 && !WriteSet(bitmapgen::MyBookPictures(), argv[3], nullptr, nullptr)) {
        return 1;
    }
    // So do the places dialogs' button strips.
    if (argc >= 5 && !WriteSet(bitmapgen::PlacesLibraryPictures(), argv[3],
                               (std::string(argv[3]) + "/PlacesDialogBitmaps.rc2").c_str(),
                               "The places dialogs' button strips")) {
        return 1;
    }
    // So do the route planning screens' button strips.
    if (argc >= 5 && !WriteSet(bitmapgen::RoutePlanLibraryPictures(), argv[3],
                               (std::string(argv[3]) + "/RoutePlanBitmaps.rc2").c_str(), "The route planning screens' pictures")) {
        return 1;
    }
    return 0;
}
