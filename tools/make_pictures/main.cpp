// make-pictures FOLDER: writes obj16.pcx and obj16bg.pcx into FOLDER.
#include "pictures.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-pictures FOLDER\n");
        return 2;
    }
    return pictures::writePictures(argv[1]) ? 0 : 1;
}
