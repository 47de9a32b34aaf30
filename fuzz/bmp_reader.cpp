// The program's own readers of BMP and icon headers, on any bytes: the
// reader of uncompressed BMPs with Windows headers, and the choice of an
// icon file's entry. Input: a first byte that picks the reader, then the
// file.
#include "engine/formats/bmp_reader.h"
#include "engine/formats/icon_entries.h"
#include "engine/pixels/target_size.h"
#include "fuzz_support.h"

namespace {

using namespace scalora;
using fuzzing::check;
using fuzzing::le32;

void read_file(std::string_view file) {
    const BmpImage image = read_bmp(file);
    check(is_own_bmp(file) || image.status == BmpStatus::not_own, "only BMPs with Windows headers are taken");
    check((image.status == BmpStatus::ok) == (image.bitmap != nullptr), "a bitmap comes exactly with success");
    if (image.status != BmpStatus::ok) return;
    const unsigned width = FreeImage_GetWidth(image.bitmap.get());
    const unsigned height = FreeImage_GetHeight(image.bitmap.get());
    const auto declared_height = static_cast<std::int32_t>(le32(file, 22));
    check(width == le32(file, 18), "the bitmap has the declared width");
    check(static_cast<std::int64_t>(height) == (declared_height < 0 ? -std::int64_t{declared_height} : declared_height),
          "the bitmap has the declared height");
    check(width <= static_cast<unsigned>(largest_side) && height <= static_cast<unsigned>(largest_side),
          "the sides are within the program's range");
    const unsigned bits = FreeImage_GetBPP(image.bitmap.get());
    check(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32, "the bitmap has a depth the program takes");
}

void choose_icon_entry(std::string_view file) {
    const std::optional<IconEntry> entry = best_icon_entry(file);
    if (!entry) return;
    check(file.size() >= 6 && entry->index >= 0 && static_cast<std::size_t>(entry->index) < (file.size() - 6) / 16,
          "the entry is one of the directory's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view rest = fuzzing::as_text(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        read_file(rest);
    } else {
        choose_icon_entry(rest);
    }
    return 0;
}
