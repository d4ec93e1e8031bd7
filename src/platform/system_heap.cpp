// The heap of the backends that run for real: the C library's, zeroed, with
// the run time's answer to a request it cannot meet.
#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// The blocks of the run under way, once one has begun (newRunMemory): the
// few the program keeps, and the scratch tables of a frame for the time
// they live.
struct RunBlocks {
    bool begun = false;
    std::vector<void*> held;
};

RunBlocks& runBlocks()
{
    static RunBlocks blocks;
    return blocks;
}

}  // namespace

void* allocate(std::size_t bytes)
{
    void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (!block) abnormalTermination();
    RunBlocks& run = runBlocks();
    if (run.begun) run.held.push_back(block);
    return block;
}

void release(void* block)
{
    RunBlocks& run = runBlocks();
    auto found = std::find(run.held.rbegin(), run.held.rend(), block);
    if (found != run.held.rend()) run.held.erase(std::next(found).base());
    std::free(block);
}

void newRunMemory()
{
    RunBlocks& run = runBlocks();
    for (void* block : run.held) std::free(block);
    run.held.clear();
    run.begun = true;
}

}  // namespace platform
