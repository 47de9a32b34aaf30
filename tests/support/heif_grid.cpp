/*
 * Encodes each tile as a one-item file through libheif, lifts the hvcC box and the coded bytes out
 * of that file, and wraps them in newly written ftyp, meta and mdat boxes. Item IDs, property
 * indices, references and media offsets are tied together by the order of the tile list, row by
 * row, so they must change together. The locations come last, because the media offsets depend on
 * the size of the meta box that holds them.
 */
#include "support/heif_grid.h"

#include "support/heif_handles.h"
#include "support/iso_boxes.h"

#include <libheif/heif.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace scalora::testing {

namespace {

// What the grid needs of a tile that libheif wrote as a file of one item.
struct Tile {
    std::string hvcc_box;  // the decoder's configuration
    std::string data;      // the coded picture
};

// The bytes of the only item of a file libheif wrote, from its locations.
std::string item_data(const std::string& file, const Box& iloc) {
    // The first 8 bytes are the box's size and type; the next 4 hold version and flags.
    std::size_t at = iloc.start + 8;
    const int version = static_cast<unsigned char>(file[at]);
    at += 4;
    // Each field width sits in half a byte: 0x44 means offsets of 4 bytes and lengths of 4 bytes.
    const int offset_size = static_cast<unsigned char>(file[at]) >> 4;
    const int length_size = static_cast<unsigned char>(file[at]) & 15;
    const int base_offset_size = static_cast<unsigned char>(file[at + 1]) >> 4;
    const int index_size = version >= 1 ? static_cast<unsigned char>(file[at + 1]) & 15 : 0;
    at += 2;
    const int count_size = version < 2 ? 2 : 4;
    if (be(file, at, count_size) != 1) throw std::runtime_error("a tile file of more than one item");
    // Both fields have the same width, 2 bytes before version 2 and 4 from then on.
    at += 2 * count_size;  // the count and the item's ID
    if (version >= 1) {
        // Only construction method 0 counts offsets from the start of the file, which the substr
        // below relies on.
        if ((be(file, at, 2) & 15) != 0) throw std::runtime_error("a tile not stored in the file's media data");
        at += 2;
    }
    at += 2;  // data reference index
    // A width of 0 means the field is absent, so the extents' offsets already count from the start
    // of the file.
    const std::uint32_t base = base_offset_size > 0 ? be(file, at, base_offset_size) : 0;
    at += base_offset_size;
    const std::uint32_t extents = be(file, at, 2);
    at += 2;
    std::string data;
    for (std::uint32_t e = 0; e < extents; ++e) {
        at += index_size;
        const std::uint32_t offset = base + be(file, at, offset_size);
        const std::uint32_t length = be(file, at + offset_size, length_size);
        data += file.substr(offset, length);
        at += offset_size + length_size;
    }
    return data;
}

Tile tile_of_file(const std::string& file) {
    const std::vector<Box> top = boxes_in(file, 0, file.size());
    const Box& meta = find_box(top, "meta");
    // The children of meta start 12 bytes in, after its version and flags; iprp and ipco have only
    // the 8-byte header.
    const std::vector<Box> in_meta = boxes_in(file, meta.start + 12, meta.start + meta.size);
    const Box& iprp = find_box(in_meta, "iprp");
    const std::vector<Box> in_iprp = boxes_in(file, iprp.start + 8, iprp.start + iprp.size);
    const Box& ipco = find_box(in_iprp, "ipco");
    const std::vector<Box> in_ipco = boxes_in(file, ipco.start + 8, ipco.start + ipco.size);
    const Box& hvcc = find_box(in_ipco, "hvcC");
    return {file.substr(hvcc.start, hvcc.size), item_data(file, find_box(in_meta, "iloc"))};
}

// The position is clamped to the last pixel, so the value stays below 255: with an extent of 100,
// position 50 gives 127, and 99 or more gives 252.
std::uint8_t gradient(int at, int extent) { return static_cast<std::uint8_t>(std::min(at, extent - 1) * 255 / extent); }

// The tile whose top left pixel lies at `left`, `top` of the picture; past
// the picture's edges it repeats the edge's pixels.
Tile encode_tile(heif_encoder* encoder, int left, int top, int tile, int width, int height, const GridPixels& pixels) {
    heif_image* raw_image = nullptr;
    check(heif_image_create(tile, tile, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw_image), "tile image");
    const std::unique_ptr<heif_image, ImageRelease> image(raw_image);
    check(heif_image_add_plane(image.get(), heif_channel_interleaved, tile, tile, 8), "tile plane");
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < tile; ++y) {
        for (int x = 0; x < tile; ++x) {
            std::uint8_t* pixel = plane + static_cast<std::ptrdiff_t>(y) * stride + x * 3;
            // The callback is asked only for positions inside the picture: with width 100 and
            // tiles of 64, column 63 of the second tile is 127 and becomes 99.
            pixels(std::min(left + x, width - 1), std::min(top + y, height - 1), pixel);
        }
    }
    // A new context for each tile keeps the written file at one item, which item_data insists on.
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    check(heif_context_encode_image(context.get(), image.get(), encoder, nullptr, nullptr), "tile encoding");
    std::string file;
    heif_writer writer{1, write_to_string};
    check(heif_context_write(context.get(), &writer, &file), "tile writing");
    return tile_of_file(file);
}

std::string u16(int value) { return be_bytes(static_cast<std::uint32_t>(value), 2); }
std::string u32(int value) { return be_bytes(static_cast<std::uint32_t>(value), 4); }

}  // namespace

std::string encode_heif_grid(int width, int height, int tile) {
    const GridPixels gradients = [width, height](int x, int y, std::uint8_t* rgb) {
        rgb[0] = gradient(x, width);
        rgb[1] = gradient(y, height);
        rgb[2] = gradient(x + y, width + height);
    };
    return encode_heif_grid(width, height, tile, gradients, 90, "ultrafast");
}

std::string encode_heif_grid(int width, int height, int tile, const GridPixels& pixels, int quality,
                             const char* preset) {
    // Rounds up, so 100 pixels in tiles of 64 take 2 columns. The tile side must be above 0.
    const int columns = (width + tile - 1) / tile;
    const int rows = (height + tile - 1) / tile;
    // The grid description holds rows and columns minus one in a byte each, and the sides in 16
    // bits.
    if (columns > 256 || rows > 256 || width > 65535 || height > 65535) throw std::runtime_error("too large a grid");

    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    heif_encoder* raw_encoder = nullptr;
    check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &raw_encoder), "encoder");
    const std::unique_ptr<heif_encoder, EncoderRelease> encoder(raw_encoder);
    check(heif_encoder_set_lossy_quality(encoder.get(), quality), "quality");
    check(heif_encoder_set_parameter(encoder.get(), "preset", preset), "preset");
    std::vector<Tile> tiles;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            tiles.push_back(encode_tile(encoder.get(), column * tile, row * tile, tile, width, height, pixels));
        }
    }

    // Item 1 is the grid, items 2 on its tiles, row by row. Properties: the
    // grid's sides (1), the tiles' sides (2), then each tile's configuration.
    const int grid_id = 1;
    const int count = static_cast<int>(tiles.size());
    // Tile i has property index 3 + i, and 7 bits are left for it beside the essential mark, so
    // 125 tiles are the most.
    if (count + 2 > 127) throw std::runtime_error("too many tiles for one-byte property indices");
    std::string entries = full_box("infe", 2, 0, u16(grid_id) + u16(0) + "grid" + std::string(1, '\0'));
    std::string references = u16(grid_id) + u16(count);
    std::string properties =
        full_box("ispe", 0, 0, u32(width) + u32(height)) + full_box("ispe", 0, 0, u32(tile) + u32(tile));
    std::string associations = u16(grid_id) + std::string(1, '\1') + std::string(1, '\1');
    for (int i = 0; i < count; ++i) {
        const int id = grid_id + 1 + i;
        entries += full_box("infe", 2, 1, u16(id) + u16(0) + "hvc1" + std::string(1, '\0'));  // hidden
        references += u16(id);
        properties += tiles[static_cast<std::size_t>(i)].hvcc_box;
        // Two associations: the tile's own hvcC, marked essential by the top bit, then the shared
        // tile sides. The first tile gets 0x83 and 2.
        associations += u16(id) + std::string(1, '\2') + static_cast<char>(0x80 | (3 + i)) + std::string(1, '\2');
    }
    // The grid's description: 16-bit sides, then its tiles' data in order.
    const std::string grid_description =
        std::string(2, '\0') + static_cast<char>(rows - 1) + static_cast<char>(columns - 1) + u16(width) + u16(height);

    const std::string ftyp = box("ftyp", std::string("heic") + u32(0) + "mif1heic");
    const auto meta_with = [&](const std::string& locations) {
        return full_box(
            "meta", 0, 0,
            full_box("hdlr", 0, 0, u32(0) + "pict" + std::string(12, '\0') + std::string(1, '\0')) +
                full_box("pitm", 0, 0, u16(grid_id)) + full_box("iloc", 0, 0, locations) +
                full_box("iinf", 0, 0, u16(count + 1) + entries) + full_box("iref", 0, 0, box("dimg", references)) +
                box("iprp", box("ipco", properties) + full_box("ipma", 0, 0, u32(count + 1) + associations)));
    };
    // The locations' size does not depend on their values: measured first.
    const auto locations_at = [&](std::size_t media_start) {
        // Offsets and lengths take 4 bytes and there is no base offset, so each item takes 14
        // bytes here.
        std::string locations = std::string(1, '\x44') + std::string(1, '\0') + u16(count + 1);
        std::size_t offset = media_start;
        // Each call starts where the one before ended, so the calls must follow the order of the
        // bytes in media.
        const auto locate = [&](int id, std::size_t length) {
            locations += u16(id) + u16(0) + u16(1) + u32(static_cast<int>(offset)) + u32(static_cast<int>(length));
            offset += length;
        };
        locate(grid_id, grid_description.size());
        for (int i = 0; i < count; ++i) locate(grid_id + 1 + i, tiles[static_cast<std::size_t>(i)].data.size());
        return locations;
    };
    // The box is built once with offsets from 0 just for its size; the 8 bytes are the header of
    // mdat, which the offsets have to skip.
    const std::size_t media_start = ftyp.size() + meta_with(locations_at(0)).size() + 8;
    std::string media = grid_description;
    for (const Tile& t : tiles) media += t.data;
    return ftyp + meta_with(locations_at(media_start)) + box("mdat", media);
}

}  // namespace scalora::testing
