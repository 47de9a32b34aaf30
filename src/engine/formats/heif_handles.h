// Owners of libheif's handles, shared by the HEIF reader and the AVIF writer.
#pragma once

#include <libheif/heif.h>

#include <memory>

namespace scalora {

// Ties libheif's objects to scope: each deleter passes its pointer to the matching libheif release
// call, and the unique_ptr aliases below run it when an owner is destroyed or reset, early returns
// included. An empty owner makes no call, since unique_ptr skips the deleter for null. Owners can
// be moved but not copied, so one object is released once. Handles and images are held as const,
// so their owners give out read-only pointers.
struct HeifContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleRelease {
    void operator()(const heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageRelease {
    void operator()(const heif_image* image) const { heif_image_release(image); }
};
struct HeifEncoderRelease {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
struct HeifNclxFree {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};
struct HeifEncodingOptionsFree {
    void operator()(heif_encoding_options* options) const { heif_encoding_options_free(options); }
};

using HeifContext = std::unique_ptr<heif_context, HeifContextFree>;
using HeifImageHandle = std::unique_ptr<const heif_image_handle, HeifHandleRelease>;
using HeifImage = std::unique_ptr<const heif_image, HeifImageRelease>;
using HeifEncoder = std::unique_ptr<heif_encoder, HeifEncoderRelease>;
using HeifNclx = std::unique_ptr<heif_color_profile_nclx, HeifNclxFree>;
using HeifEncodingOptions = std::unique_ptr<heif_encoding_options, HeifEncodingOptionsFree>;

}  // namespace scalora
