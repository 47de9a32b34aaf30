// What the test pictures' HEIF writers share: owners of libheif's handles,
// its errors as exceptions, and its output gathered into a string.
#pragma once

#include <libheif/heif.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace scalora::testing {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct EncoderRelease {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};

inline void check(heif_error error, const char* what) {
    if (error.code != heif_error_Ok) throw std::runtime_error(std::string(what) + ": " + error.message);
}

// A heif_writer's write call that appends to the std::string behind `userdata`.
inline heif_error write_to_string(heif_context*, const void* data, size_t size, void* userdata) {
    static_cast<std::string*>(userdata)->append(static_cast<const char*>(data), size);
    return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

}  // namespace scalora::testing
