#include "engine/formats/codec_libraries.h"

#include "engine/formats/codec_symbols.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

// The stubs' slots (codec_stubs.S), each the address its stub jumps to.
#define DECLARE_SLOT(name) extern "C" void* scalora_slot_##name;
SCALORA_HEIF_FUNCTIONS(DECLARE_SLOT)
SCALORA_JXL_FUNCTIONS(DECLARE_SLOT)
#undef DECLARE_SLOT

namespace scalora {

namespace {

struct Slot {
    const char* name;
    void** address;
};

#define SLOT_OF(name) Slot{#name, &scalora_slot_##name},
constexpr Slot heif_slots[] = {SCALORA_HEIF_FUNCTIONS(SLOT_OF)};
constexpr Slot jxl_slots[] = {SCALORA_JXL_FUNCTIONS(SLOT_OF)};
#undef SLOT_OF

std::atomic<bool> loaded{false};
std::atomic<bool> shut{false};

// The library's functions, all found before any slot changes: a library
// that lacks one is not used at all.
template <std::size_t count>
std::string fill(const char* soname, const Slot (&slots)[count]) {
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return ::dlerror();
    void* found[count];
    for (std::size_t i = 0; i < count; ++i) {
        found[i] = ::dlsym(library, slots[i].name);
        if (found[i] == nullptr) return std::string(soname) + " has no " + slots[i].name;
    }
    for (std::size_t i = 0; i < count; ++i) __atomic_store_n(slots[i].address, found[i], __ATOMIC_RELEASE);
    return {};
}

}  // namespace

std::string load_codec_libraries() {
    static std::mutex loading;
    const std::lock_guard<std::mutex> lock(loading);
    if (loaded) return {};
    if (shut) return "the codec libraries cannot be loaded once the worker is shut in";
    std::string cause = fill(SCALORA_HEIF_LIBRARY, heif_slots);
    if (cause.empty()) cause = fill(SCALORA_JXL_LIBRARY, jxl_slots);
    loaded = cause.empty();
    return cause;
}

bool codec_libraries_loaded() { return loaded; }

void shut_codec_loading() { shut = true; }

}  // namespace scalora

// Called by a stub whose library is not loaded yet; a process that cannot
// load it cannot go on with the call.
extern "C" void scalora_load_codecs_for_a_stub() {
    const std::string cause = scalora::load_codec_libraries();
    if (cause.empty()) return;
    std::fprintf(stderr, "scalora: the HEIF and JPEG XL libraries could not be loaded: %s\n", cause.c_str());
    std::abort();
}
