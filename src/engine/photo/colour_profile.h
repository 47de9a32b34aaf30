// The embedded ICC colour profile of a picture: kept with the pixels where
// the output format can hold it, else used to convert the pixels to sRGB, the
// colours a picture without a profile is taken to have. Conversions go
// through Little CMS.
#pragma once

#include "engine/pixels/bitmap.h"
#include "engine/photo/photo_options.h"
#include "engine/records/format_holds.h"

#include <cstdint>
#include <string>

namespace scalora {

// The bytes of the bitmap's embedded profile; empty when it has none.
// The library's rescales and conversions drop the profile, so it is taken
// from the loaded bitmap.
std::string embedded_profile(FIBITMAP* bitmap);

// Whether the bitmap was decoded as colours its embedded profile does not
// describe: a CMYK JPEG, with a usable CMYK profile, that the library turned
// into RGB by itself. It is to be decoded again as CMYK.
bool needs_cmyk_decoding(FIBITMAP* bitmap);

// A CMYK bitmap converted to 24-bit sRGB through `profile`; any other bitmap
// unchanged. Null when it is CMYK and cannot be converted.
Bitmap cmyk_to_srgb(Bitmap bitmap, const std::string& profile);

// The output bitmap's colours settled: with `profile` embedded when the
// output's format holds one (`holds`) and metadata is kept, else converted to sRGB through it. A bitmap
// without a profile, or whose profile does not fit its pixels, is left as it
// is. Null when a conversion fails.
Bitmap settle_colours(Bitmap bitmap, const std::string& profile, const FormatHolds& holds, MetadataMode mode);

// Whether `profile` is an RGB profile whose colours are sRGB's: a ramp of
// greys and the primaries and their mixtures come through it unchanged
// within one level of 255.
bool is_srgb_profile(const std::string& profile);

// The pixels converted from `profile` to sRGB (greys to greys with sRGB's
// tone curve), metadata kept, no profile embedded. The bitmap unchanged when
// the profile cannot be read or does not fit the pixels.
Bitmap convert_to_srgb(Bitmap bitmap, const std::string& profile);

}  // namespace scalora
