#include "keys_file.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace capture {

namespace {

// A pipe up to this long is checked whole before the run, as a file is.
constexpr std::size_t pieceBytes = std::size_t{1} << 20;

// The key file's bytes as they are, from a file or the standard input.
std::FILE* openBytes(const std::filesystem::path& path, bool standardInput)
{
#ifdef _WIN32
    // Windows' C library would end a text stream at ^Z and drop the
    // carriage returns; its wide-character calls take a name in any script.
    if (standardInput) {
        _setmode(_fileno(stdin), _O_BINARY);
        return stdin;
    }
    return _wfopen(path.c_str(), L"rb");
#else
    return standardInput ? stdin : std::fopen(path.c_str(), "rb");
#endif
}

[[noreturn]] void cannotRead(const KeysFile& keys, int error)
{
    throw KeysFileError("cannot read " + keys.name + ": " + std::strerror(error), false);
}

[[noreturn]] void badEscape(const KeysFile& keys, const std::string& why)
{
    throw KeysFileError("--keys-file " + keys.name + ": " + why, true);
}

// The next piece into `piece`, as much of it as the file holds.
void readPiece(KeysFile* keys)
{
    keys->piece.resize(pieceBytes);
    std::size_t got = std::fread(keys->piece.data(), 1, pieceBytes, keys->file);
    if (std::ferror(keys->file)) cannotRead(*keys, errno ? errno : EIO);
    keys->piece.resize(got);
    keys->at = 0;
    keys->ended = got < pieceBytes;
}

bool regularFile(std::FILE* file)
{
    struct stat status {};
    return fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
}

void checkPiece(const KeysFile& keys, platform::KeyScriptParser* parser,
                const std::function<void(const platform::KeyStep&)>& each)
{
    for (char byte : keys.piece) {
        if (auto step = platform::takeKeyByte(parser, byte)) each(*step);
    }
    if (!parser->error.empty()) badEscape(keys, parser->error);
}

}  // namespace

void openKeysFile(KeysFile* keys, const std::filesystem::path& path)
{
    keys->standardInput = path == "-";
    keys->name = keys->standardInput ? "the standard input" : path.string();
    keys->file = openBytes(path, keys->standardInput);
    if (!keys->file) cannotRead(*keys, errno);
}

bool readAhead(KeysFile* keys, const std::function<void(const platform::KeyStep&)>& each)
{
    readPiece(keys);
    platform::KeyScriptParser parser;
    if (!keys->ended && !regularFile(keys->file)) return false;
    checkPiece(*keys, &parser, each);
    if (!keys->ended) {
        do {
            readPiece(keys);
            checkPiece(*keys, &parser, each);
        } while (!keys->ended);
        if (std::fseek(keys->file, 0, SEEK_SET) != 0) cannotRead(*keys, errno);
        keys->piece.clear();
        keys->ended = false;
    }
    if (auto pause = platform::endKeyScript(&parser)) each(*pause);
    if (!parser.error.empty()) badEscape(*keys, parser.error);
    keys->at = 0;
    return true;
}

std::optional<platform::KeyStep> nextKeyStep(KeysFile* keys)
{
    while (!keys->finished) {
        if (keys->at == keys->piece.size()) {
            if (keys->ended) {
                keys->finished = true;
                std::optional<platform::KeyStep> pause = platform::endKeyScript(&keys->parser);
                if (!keys->parser.error.empty()) badEscape(*keys, keys->parser.error);
                return pause;
            }
            readPiece(keys);
            continue;
        }
        std::optional<platform::KeyStep> step = platform::takeKeyByte(&keys->parser, keys->piece[keys->at++]);
        if (!keys->parser.error.empty()) badEscape(*keys, keys->parser.error);
        if (step) return step;
    }
    return std::nullopt;
}

void closeKeysFile(KeysFile* keys)
{
    if (keys->file && !keys->standardInput) std::fclose(keys->file);
    keys->file = nullptr;
}

}  // namespace capture
