/*
 * Draws the sheet, the background and their shared palette in memory, then encodes each picture
 * with that palette and writes it to the folder. The sheet goes first and the first failure ends
 * the work, so a sheet can be left without its background.
 */
#include "pictures.h"

#include "background.h"
#include "pcx_encode.h"
#include "sheet.h"

#include <cstdio>
#include <system_error>

namespace pictures {

Pictures makePictures() { return {makeSheet(), makeBackground(), makePalette()}; }

bool writePictures(const std::filesystem::path& folder)
{
    // With error passed in, create_directories reports trouble there instead of throwing; a folder
    // that already exists is no error.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make-pictures: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    Pictures made = makePictures();
    for (auto [name, pixels] : {std::pair{sheetFile, &made.sheet}, std::pair{backgroundFile, &made.background}}) {
        std::filesystem::path path = folder / name;
        if (!pcx::writeFile(path.string(), pcx::encode(*pixels, made.palette))) {
            std::fprintf(stderr, "make-pictures: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace pictures
