#include "platform/problem_line.h"

#include <cstdio>

namespace platform {

std::string problemLine(std::string_view text) { return std::string("spritedemo: ").append(text); }

void writeProblemLine(std::string_view text)
{
    const std::string line = problemLine(text) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace platform
