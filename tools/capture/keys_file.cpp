#include "keys_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#endif

namespace capture {

namespace {

// A pipe up to this long is checked whole before the run, as a file is.
constexpr std::size_t pieceBytes = std::size_t{1} << 20;

// The key file's bytes as they are, from a file or the standard input.
int openBytes(const std::filesystem::path& path, bool standardInput)
{
#ifdef _WIN32
    // Windows' C library would end a text stream at ^Z and drop the
    // carriage returns; its wide-character calls take a name in any script.
    if (standardInput) {
        _setmode(0, _O_BINARY);
        return 0;
    }
    return _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    return standardInput ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

// The next piece: what has come, at least a byte unless the file has ended;
// with `whole`, as much as fills the piece.
void readPiece(KeysFile* keys, bool whole)
{
    keys->piece.resize(pieceBytes);
    std::size_t got = 0;
    while (got < pieceBytes && (whole || got == 0)) {
        auto n = read(keys->descriptor, keys->piece.data() + got, static_cast<unsigned>(pieceBytes - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) cannotRead(*keys, errno);
        if (n == 0) {
            keys->ended = true;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    keys->piece.resize(got);
    keys->at = 0;
}

bool regularFile(int descriptor)
{
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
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
    keys->descriptor = openBytes(path, keys->standardInput);
    if (keys->descriptor < 0) cannotRead(*keys, errno);
}

bool readAhead(KeysFile* keys, const std::function<void(const platform::KeyStep&)>& each)
{
    readPiece(keys, true);
    platform::KeyScriptParser parser;
    if (!keys->ended && !regularFile(keys->descriptor)) {
        checkPiece(*keys, &parser, each);  // the piece that will play first, all that can be seen ahead
        return false;
    }
    checkPiece(*keys, &parser, each);
    bool longerThanAPiece = !keys->ended;
    while (!keys->ended) {
        readPiece(keys, true);
        checkPiece(*keys, &parser, each);
    }
    if (longerThanAPiece) {  // read again from the start as it plays
        if (lseek(keys->descriptor, 0, SEEK_SET) != 0) cannotRead(*keys, errno);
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
            readPiece(keys, false);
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
    if (keys->descriptor >= 0 && !keys->standardInput) close(keys->descriptor);
    keys->descriptor = -1;
}

}  // namespace capture
