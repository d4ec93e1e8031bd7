/*
 * Finds the capture tool, starts it on a saved recording and reports how each run ended. startClip
 * adds a Clip to Clips::making once its child has started, and finishedClips polls that list and
 * takes out the ones that have ended. Both tell the outcome as a FileReport, whose flag is true
 * where there is no GIF.
 */
#include "platform/window/clips.h"

#include "platform/window/frame_log.h"

#include <SDL.h>

#include <system_error>
#include <utility>

namespace window {

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* captureName = "spritedemo-capture.exe";
#else
constexpr const char* captureName = "spritedemo-capture";
#endif

bool isFile(const fs::path& path)
{
    // With an error_code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code failure;
    return fs::is_regular_file(path, failure);
}

std::string utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The capture tool takes the pictures of the folder it runs in only where
// both are there; otherwise it would take the installed ones.
bool picturesHere() { return isFile("obj16.pcx") && isFile("obj16bg.pcx"); }

FileReport clipEnded(const Clip& clip, const ChildEnd& end)
{
    const std::string name = clip.gif.filename().string();
    if (end.status == 0 && end.signal == 0) {
        logEvent("gif " + clip.gif.string());
        return {"GIF in " + clip.gif.string(), "GIF saved: " + name, false};
    }
    std::string why = lastErrorLine(&clip.maker);
    const std::string own = "spritedemo-capture: ";
    if (why.starts_with(own)) why.erase(0, own.size());
    // A tool that ended without a word leaves nothing to quote, so its signal or status is told
    // instead.
    if (why.empty()) {
        why = end.signal != 0 ? "spritedemo-capture was ended by signal " + std::to_string(end.signal)
                              : "spritedemo-capture ended with status " + std::to_string(end.status);
    }
    std::string note = "no " + name + ": " + why;
    logEvent(note);
    return {note, note, true};
}

}  // namespace

CaptureTool captureToolIn(const fs::path& programFolder, const fs::path& installedFromProgram)
{
    const fs::path beside = programFolder / captureName;
    // Normalised so that .. steps vanish from the message, and so that an installed path of . can
    // compare equal to beside below.
    const fs::path installed = (programFolder / installedFromProgram / captureName).lexically_normal();
    for (const fs::path& place : {beside, installed}) {
        if (isFile(place)) return {place, {}};
    }
    if (installed == beside) return {{}, captureName + std::string(" is not in ") + programFolder.string()};
    return {{}, captureName + std::string(" is neither in ") + programFolder.string() + " nor in " +
                    installed.parent_path().string()};
}

CaptureTool captureTool()
{
    char* base = SDL_GetBasePath();
    if (!base) return {{}, std::string("the program's own folder is not known: ") + SDL_GetError()};
    // SDL gives the folder in UTF-8; as char8_t text it is decoded as such, not in the system's
    // code page.
    fs::path folder = fs::path(std::u8string(reinterpret_cast<const char8_t*>(base)));
    SDL_free(base);
    // A path such as /opt/demo/ has an empty last part, and parent_path then gives /opt/demo.
    if (!folder.has_filename()) folder = folder.parent_path();  // SDL ends it with a separator
    return captureToolIn(folder, CAPTURE_FROM_PROGRAM);
}

FileReport startClip(Clips* clips, const fs::path& keys, const CaptureTool& capture)
{
    const std::string saved = "recording saved in " + keys.string();
    auto noGif = [&saved](const std::string& why) {
        std::string note = saved + "; no GIF: " + why;
        return FileReport{note, note, true};
    };
    if (capture.program.empty()) return noGif(capture.missing);
    if (!picturesHere()) {
        return noGif("the current folder does not hold both obj16.pcx and obj16bg.pcx, which spritedemo-capture needs");
    }
    Clip clip{fs::path(keys).replace_extension(".gif"), {}};
    std::error_code failure;
    // symlink_status does not follow links, so a link to nowhere also counts as already there.
    if (fs::exists(fs::symlink_status(clip.gif, failure))) return noGif(clip.gif.filename().string() + " is already there");
    std::string why;
    if (!startChild(&clip.maker, capture.program, {"--keys-file", utf8(keys), "--gif", utf8(clip.gif)}, &why)) {
        return noGif(why);
    }
    logEvent("making " + clip.gif.string());
    // Listed only after the start succeeded, so startClip adds no clip without a child.
    clips->making.push_back(std::move(clip));
    return {saved + "; making its GIF", "Recording saved: " + keys.filename().string() + "; making its GIF", false};
}

std::vector<FileReport> finishedClips(Clips* clips)
{
    std::vector<FileReport> reports;
    for (auto clip = clips->making.begin(); clip != clips->making.end();) {
        std::optional<ChildEnd> end = childEnded(&clip->maker);
        if (!end) {
            ++clip;
            continue;
        }
        // clipEnded reads the child's error file, so it has to come before releaseChild closes it.
        reports.push_back(clipEnded(*clip, *end));
        releaseChild(&clip->maker);
        clip = clips->making.erase(clip);
    }
    return reports;
}

}  // namespace window
