// make-pictures FOLDER: writes obj16.pcx and obj16bg.pcx into FOLDER.
// make-pictures --icons FOLDER: writes the icons, spritedemo-SIZE.png.
// make-pictures --windows-icon FILE: writes the Windows programs' .ico.
#include "pictures.h"
#ifdef MAKE_PICTURES_ICONS
#include "icon.h"
#endif

#include <cstdio>
#include <string_view>

int main(int argc, char** argv)
{
#ifdef MAKE_PICTURES_ICONS
    if (argc == 3 && std::string_view(argv[1]) == "--icons") return pictures::writeIcons(argv[2]) ? 0 : 1;
    if (argc == 3 && std::string_view(argv[1]) == "--windows-icon") return pictures::writeWindowsIcon(argv[2]) ? 0 : 1;
#endif
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-pictures FOLDER | make-pictures --icons FOLDER | make-pictures --windows-icon FILE\n");
        return 2;
    }
    return pictures::writePictures(argv[1]) ? 0 : 1;
}
