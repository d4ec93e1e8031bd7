// The peer of the window as keys are typed at it: the least an SDL program
// does to show a 320 x 200 picture of 256 colours at 4:3 that changes with
// each key. One streaming texture of the picture's size, written through the
// palette, stretched in one nearest pass; frames on a 70 Hz grid, a frame
// presented only when a key has changed the picture. It writes the same
// frame log as the window (SPRITEDEMO_FRAME_LOG: "frame HASH UP PRESENT" a
// frame, "key ARRIVAL UP" a key, times in microseconds of the monotonic
// clock, a key's arrival the X server's time of the press), so that
// scripts/bench-window.py measures both the same way. Esc ends it.
//   spritedemo-bench-window-peer [WIDTHxHEIGHT]      1280x960 by default
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int width = 320;
constexpr int height = 200;
const Clock::duration refresh = std::chrono::nanoseconds(1'000'000'000 / 70);

long long micros(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

struct Peer {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Rect shown{};
    std::array<std::uint8_t, width * height> pixels{};
    std::array<std::uint32_t, 256> palette{};
    std::uint32_t keys = 0;
    bool changed = true;
    bool ended = false;
    std::deque<Clock::time_point> arrivals;  // keys whose picture is not up yet
    std::FILE* log = nullptr;
};

// The picture the nth key leaves: bands that move with every key.
void drawPicture(Peer* p)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p->pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>((x + y + p->keys * 3) & 0xff);
        }
    }
}

// When the X server took the press: its time is the monotonic clock's in
// milliseconds, 32 bits of it; the SDL event's own time is only when SDL
// read it.
Clock::time_point arrivalOf(const SDL_Event* event, Clock::time_point now)
{
    if (event->type != SDL_SYSWMEVENT || !event->syswm.msg || event->syswm.msg->subsystem != SDL_SYSWM_X11) return now;
    const auto serverMs = static_cast<std::uint32_t>(event->syswm.msg->msg.x11.event.xkey.time);
    const auto nowMs = static_cast<std::uint32_t>(micros(now) / 1000);
    const std::uint32_t age = nowMs - serverMs;
    if (age > 60'000) return now;  // not this machine's clock
    // The middle of the server's millisecond, as the window takes it.
    const Clock::time_point arrival = now - std::chrono::microseconds(micros(now) % 1000) -
                                      std::chrono::milliseconds(age) + std::chrono::microseconds(500);
    return std::min(arrival, now);
}

void handle(Peer* p, const SDL_Event* event)
{
    if (event->type == SDL_QUIT) p->ended = true;
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_ESCAPE) p->ended = true;
    if (event->type != SDL_SYSWMEVENT || !event->syswm.msg || event->syswm.msg->subsystem != SDL_SYSWM_X11) return;
    if (event->syswm.msg->msg.x11.event.type != KeyPress) return;
    p->arrivals.push_back(arrivalOf(event, Clock::now()));
    ++p->keys;
    p->changed = true;
}

void present(Peer* p)
{
    drawPicture(p);
    void* rows = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(p->texture, nullptr, &rows, &pitch) == 0) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(rows) + y * pitch);
            const std::uint8_t* from = p->pixels.data() + y * width;
            for (int x = 0; x < width; ++x) row[x] = p->palette[from[x]];
        }
        SDL_UnlockTexture(p->texture);
    }
    SDL_SetRenderDrawColor(p->renderer, 0, 0, 0, 255);
    SDL_RenderClear(p->renderer);
    SDL_RenderCopy(p->renderer, p->texture, nullptr, &p->shown);
    SDL_RenderPresent(p->renderer);
}

// The window's log line of a frame: FNV-1a over the indices and the
// palette's bytes, as the window hashes each frame it shows.
void logFrame(Peer* p, bool presented, Clock::time_point up, Clock::duration took)
{
    if (!p->log) return;
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::uint8_t byte : p->pixels) hash = (hash ^ byte) * 0x100000001b3u;
    for (std::uint32_t colour : p->palette) {
        for (int shift : {16, 8, 0}) hash = (hash ^ ((colour >> shift) & 0xffu)) * 0x100000001b3u;
    }
    std::fprintf(p->log, "frame %016" PRIx64 " %lld %lld\n", hash, micros(up),
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
    if (presented) {
        for (Clock::time_point arrival : p->arrivals) std::fprintf(p->log, "key %lld %lld\n", micros(arrival), micros(up));
        p->arrivals.clear();
    }
    std::fflush(p->log);
}

// Sleeps until `due`, then takes the events that came meanwhile: a key is
// seen at the frame it goes up in either way, and the loop is woken once a
// frame.
void eventsAt(Peer* p, Clock::time_point due)
{
    std::this_thread::sleep_until(due);
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(p, &event);
}

}  // namespace

int main(int argc, char** argv)
{
    int windowWidth = 1280;
    int windowHeight = 960;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &windowWidth, &windowHeight) != 2) {
        std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s\n", SDL_GetError());
        return 1;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    Peer p;
    const char* logPath = std::getenv("SPRITEDEMO_FRAME_LOG");
    p.log = logPath && *logPath ? std::fopen(logPath, "w") : nullptr;
    SDL_Window* window = SDL_CreateWindow("window peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                                          windowHeight, 0);
    p.renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    p.texture = p.renderer ? SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height)
                           : nullptr;
    if (!p.texture) {
        std::fprintf(stderr, "%s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeNearest);
    int outputWidth = windowWidth;
    int outputHeight = windowHeight;
    SDL_GetRendererOutputSize(p.renderer, &outputWidth, &outputHeight);
    p.shown.w = outputWidth * 3 >= outputHeight * 4 ? outputHeight * 4 / 3 : outputWidth;
    p.shown.h = p.shown.w * 3 / 4;
    p.shown.x = (outputWidth - p.shown.w) / 2;
    p.shown.y = (outputHeight - p.shown.h) / 2;
    for (std::size_t i = 0; i < p.palette.size(); ++i) {
        const auto level = static_cast<std::uint32_t>(i);
        p.palette[i] = 0xff000000u | (level << 16) | ((255 - level) << 8) | (level * 7 & 0xffu);
    }
    drawPicture(&p);

    Clock::time_point due = Clock::now();
    while (!p.ended) {
        eventsAt(&p, due);
        Clock::time_point began = Clock::now();
        bool presented = p.changed;
        if (presented) present(&p);
        p.changed = false;
        Clock::time_point up = Clock::now();
        logFrame(&p, presented, up, presented ? up - began : Clock::duration{});
        // One refresh after the last frame; one that is late restarts the grid.
        due = std::max(due + refresh, up);
    }
    if (p.log) std::fclose(p.log);
    SDL_DestroyTexture(p.texture);
    SDL_DestroyRenderer(p.renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
