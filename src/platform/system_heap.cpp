// The heap of the backends that run for real: the C library's, zeroed, with
// the run time's answer to a request it cannot meet.
#include "platform/platform.h"

#include <cstdlib>

namespace platform {

void* allocate(std::size_t bytes)
{
    void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (!block) abnormalTermination();
    return block;
}

void release(void* block) { std::free(block); }

}  // namespace platform
