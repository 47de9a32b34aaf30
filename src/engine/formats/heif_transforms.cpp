/*
 * Finds the rotations, mirrorings and crops that a HEIF file lists for one item, and works out
 * which stored pixel each seen pixel comes from. The first half walks the nested boxes meta, iprp,
 * then ipco (the properties) and ipma (which item uses which), and turns the item's properties
 * into an ordered list. The second half folds such a list into an origin and two steps, without
 * touching pixels. Crop edges are reckoned in exact fractions, so that rounding happens only where
 * libheif rounds. Malformed boxes, overflow and empty crops all come out as an empty optional.
 */
#include "engine/formats/heif_transforms.h"

#include "engine/formats/byte_reader.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <string_view>

namespace scalora {

namespace {

// A box found within [from, to) of the file: its type and its content.
struct FoundBox {
    // The type is a view that owns no characters, so a FoundBox must not outlive the file's bytes.
    // Both positions count from the start of the file, not of the parent box.
    std::string_view type;
    std::size_t content = 0;
    std::size_t end = 0;
};

// The boxes lying one after another in [from, to); nothing when one is not
// whole. A size of 0 runs to the end, as the format allows for the last.
std::optional<std::vector<FoundBox>> boxes_in(const ByteReader& file, std::size_t from, std::size_t to) {
    std::vector<FoundBox> boxes;
    // libheif refuses more children than this too; it bounds the work.
    constexpr std::size_t most_boxes = 20000;
    while (from < to) {
        if (boxes.size() == most_boxes) return std::nullopt;
        // Compared as a remaining length, since from + 8 could wrap. One to seven stray bytes
        // after the last box therefore fail the whole list.
        if (to - from < 8) return std::nullopt;
        std::uint64_t size = file.be32(from);
        std::size_t header = 8;
        // A size of 1 means the real size follows the type as 64 bits, which makes the header 16
        // bytes long.
        if (size == 1) {
            if (to - from < 16) return std::nullopt;
            size = std::uint64_t{file.be32(from + 8)} << 32 | file.be32(from + 12);
            header = 16;
        } else if (size == 0) {
            size = to - from;
        }
        // The lower bound makes every round advance by at least 8 bytes, so the loop ends; the
        // upper one keeps a box inside its parent and makes the cast to size_t lossless.
        if (size < header || size > to - from) return std::nullopt;
        boxes.push_back({file.bytes().substr(from + 4, 4), from + header, from + static_cast<std::size_t>(size)});
        from += static_cast<std::size_t>(size);
    }
    return boxes;
}

// The pointer leads into `boxes`, so the vector must stay alive and unchanged while it is used.
const FoundBox* first_of(const std::vector<FoundBox>& boxes, std::string_view type) {
    for (const FoundBox& box : boxes) {
        if (box.type == type) return &box;
    }
    return nullptr;
}

// The boxes inside a full box (a version and flags before them) or a plain one.
std::optional<std::vector<FoundBox>> children_of(const ByteReader& file, const FoundBox& box, bool full) {
    const std::size_t start = box.content + (full ? 4 : 0);
    if (start > box.end) return std::nullopt;
    return boxes_in(file, start, box.end);
}

// The property indices (from 1) associated with `item` in the ipma box, in
// the order listed; libheif takes the item's first entry.
std::optional<std::vector<std::uint32_t>> associations_of(const ByteReader& file, const FoundBox& ipma,
                                                          std::uint32_t item) {
    std::size_t at = ipma.content;
    // Eight bytes come before the entries: the version, three bytes of flags and a 32-bit entry
    // count.
    if (!file.has(at, 8) || at + 8 > ipma.end) return std::nullopt;
    const std::uint32_t version = file.byte(at);
    const bool wide_index = (file.byte(at + 3) & 1) != 0;
    const std::uint32_t entries = file.be32(at + 4);
    at += 8;
    const std::size_t id_size = version < 1 ? 2 : 4;
    const std::size_t index_size = wide_index ? 2 : 1;
    for (std::uint32_t entry = 0; entry < entries; ++entry) {
        // The entry count is the file's own claim, so the box's end is what bounds the loop. `at`
        // never passes that end, which keeps this unsigned subtraction from wrapping.
        if (ipma.end - at < id_size + 1) return std::nullopt;
        const std::uint32_t id = id_size == 2 ? file.be16(at) : file.be32(at);
        const std::uint32_t count = file.byte(at + id_size);
        at += id_size + 1;
        if (ipma.end - at < count * index_size) return std::nullopt;
        if (id == item) {
            std::vector<std::uint32_t> indices;
            for (std::uint32_t i = 0; i < count; ++i, at += index_size) {
                // The top bit marks a property as essential and is not part of the index: a byte
                // of 0x83 gives index 3.
                indices.push_back(wide_index ? file.be16(at) & 0x7FFF : file.byte(at) & 0x7F);
            }
            return indices;
        }
        at += count * index_size;
    }
    // An item without an entry has no properties, which is a valid answer and not a failure.
    return std::vector<std::uint32_t>{};
}

// The transform a property box holds, or nothing for another property;
// false when it is cut short.
bool read_transform(const ByteReader& file, const FoundBox& property, std::optional<HeifTransform>& transform) {
    const std::size_t length = property.end - property.content;
    if (property.type == "irot" || property.type == "imir") {
        if (length < 1) return false;
        const std::uint32_t value = file.byte(property.content);
        // Only the low bits count: two for a rotation, so 3 is three quarter turns, and one for a
        // mirroring's axis.
        transform = property.type == "irot"
                        ? HeifTransform{HeifTransform::Kind::rotation, static_cast<int>(value & 3), 0, {}}
                        : HeifTransform{HeifTransform::Kind::mirroring, 0, static_cast<int>(value & 1), {}};
    } else if (property.type == "clap") {
        // Eight 32-bit numbers, in the order width, height, horizontal offset, vertical offset,
        // each a numerator followed by its denominator.
        if (length < 32) return false;
        HeifTransform crop{HeifTransform::Kind::crop, 0, 0, {}};
        for (std::size_t i = 0; i < 8; ++i) {
            const std::uint32_t value = file.be32(property.content + 4 * i);
            // The offsets' numerators are signed; the rest are not.
            crop.aperture[i] = (i == 4 || i == 6) ? static_cast<std::int32_t>(value) : std::int64_t{value};
        }
        transform = crop;
    }
    return true;
}

// An exact fraction; each step fails on overflow rather than wrap.
struct Fraction {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;  // above 0
};

// Refusing a denominator of 0 or less here keeps out a file's zero denominators before anything
// divides by them. Lowest terms keep later products small: 50/100 becomes 1/2.
std::optional<Fraction> reduced(std::int64_t numerator, std::int64_t denominator) {
    if (denominator <= 0) return std::nullopt;
    const std::int64_t divisor = std::gcd(numerator, denominator);
    return Fraction{numerator / divisor, denominator / divisor};
}

// Adds a and b, or subtracts b when `sign` is -1. An empty operand gives an empty result, so
// callers can chain steps and test once at the end.
std::optional<Fraction> sum(std::optional<Fraction> a, std::optional<Fraction> b, int sign = 1) {
    if (!a || !b) return std::nullopt;
    std::int64_t left = 0, right = 0, denominator = 0, numerator = 0;
    if (__builtin_mul_overflow(a->numerator, b->denominator, &left) ||
        __builtin_mul_overflow(b->numerator, a->denominator * sign, &right) ||
        __builtin_add_overflow(left, right, &numerator) ||
        __builtin_mul_overflow(a->denominator, b->denominator, &denominator)) {
        return std::nullopt;
    }
    return reduced(numerator, denominator);
}

std::optional<Fraction> whole(std::int64_t value) { return Fraction{value, 1}; }

// libheif's roundings: down is toward zero, and to nearest adds a half first.
std::optional<std::int64_t> toward_zero(std::optional<Fraction> f) {
    if (!f) return std::nullopt;
    return f->numerator / f->denominator;
}
// Because the half is added before cutting toward zero, 51/2 gives 26, while -3/2 gives -1.
std::optional<std::int64_t> to_nearest(std::optional<Fraction> f) { return toward_zero(sum(f, Fraction{1, 2})); }

// Both edges are inclusive and may lie outside the picture; place_pixels cuts them to its sides.
struct Edges {
    std::int64_t first = 0;
    std::int64_t last = 0;
};

// The first and last column (or row) a clean aperture of `extent` keeps of
// `side`, its centre `offset` from the picture's: the centre at
// offset + (side - 1) / 2, the first edge (extent - 1) / 2 before it.
std::optional<Edges> aperture_edges(int side, std::optional<Fraction> extent, std::optional<Fraction> offset,
                                    bool first_rounded_down) {
    const std::optional<Fraction> less_one = sum(extent, whole(-1));
    // This bound keeps the doubling on the next line from overflowing.
    if (!less_one || less_one->denominator > INT32_MAX) return std::nullopt;
    const std::optional<Fraction> half_extent = reduced(less_one->numerator, less_one->denominator * 2);
    // With side 101, extent 50 and offset 0 the centre is 50 and half the extent 49/2, so the
    // first edge is 51/2: 25 rounded down, 26 to nearest.
    const std::optional<Fraction> first = sum(sum(offset, Fraction{side - 1, 2}), half_extent, -1);
    const std::optional<std::int64_t> first_edge = first_rounded_down ? toward_zero(first) : to_nearest(first);
    if (!first_edge) return std::nullopt;
    // Counted from the rounded first edge, so the extent survives the rounding: 25 + 49 gives 74,
    // which keeps 50 columns.
    const std::optional<std::int64_t> last_edge = to_nearest(sum(sum(extent, whole(-1)), whole(*first_edge)));
    if (!last_edge) return std::nullopt;
    return Edges{*first_edge, *last_edge};
}

}  // namespace

std::optional<HeifItemTransforms> heif_item_transforms(std::span<const std::uint8_t> content, std::uint32_t item) {
    const ByteReader file(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    const std::optional<std::vector<FoundBox>> top = boxes_in(file, 0, file.size());
    // The FoundBox pointers here lead into the optional vectors beside them, which is why each
    // level is kept in a named local.
    const FoundBox* meta = top ? first_of(*top, "meta") : nullptr;
    if (meta == nullptr) return std::nullopt;
    // Meta is a full box, so its version and flags are skipped; iprp and ipco are plain.
    const std::optional<std::vector<FoundBox>> in_meta = children_of(file, *meta, true);
    const FoundBox* iprp = in_meta ? first_of(*in_meta, "iprp") : nullptr;
    if (iprp == nullptr) return std::nullopt;
    const std::optional<std::vector<FoundBox>> in_iprp = children_of(file, *iprp, false);
    const FoundBox* ipco = in_iprp ? first_of(*in_iprp, "ipco") : nullptr;
    const FoundBox* ipma = in_iprp ? first_of(*in_iprp, "ipma") : nullptr;
    if (ipco == nullptr || ipma == nullptr) return std::nullopt;
    const std::optional<std::vector<FoundBox>> properties = children_of(file, *ipco, false);
    const std::optional<std::vector<std::uint32_t>> indices = associations_of(file, *ipma, item);
    if (!properties || !indices) return std::nullopt;

    HeifItemTransforms found;
    bool size_seen = false;
    for (const std::uint32_t index : *indices) {
        if (index == 0) continue;  // no property
        // Indices count from 1 in ipco's order, properties of other types included. One beyond the
        // list fails the whole reading, since a transform might be lost.
        if (index > properties->size()) return std::nullopt;
        const FoundBox& property = (*properties)[index - 1];
        if (property.type == "ispe") size_seen = true;
        std::optional<HeifTransform> transform;
        if (!read_transform(file, property, transform)) return std::nullopt;
        if (!transform) continue;
        found.transforms.push_back(*transform);
        // Also set when the item lists no ispe at all.
        if (!size_seen) found.before_size = true;
    }
    return found;
}

std::optional<PixelPlacement> place_pixels(ImageSize stored, const std::vector<HeifTransform>& transforms) {
    // Starts as the identity: origin 0, 0 with steps of one column and one row.
    PixelPlacement placement{stored};
    const auto step = [](std::array<int, 2> at, std::array<int, 2> by, int times) {
        return std::array<int, 2>{at[0] + by[0] * times, at[1] + by[1] * times};
    };
    const auto reverse = [](std::array<int, 2> by) { return std::array<int, 2>{-by[0], -by[1]}; };
    // Each transform works on the picture as the earlier ones left it, so the order matters: a
    // crop after a quarter turn measures its columns along the stored rows' direction.
    for (const HeifTransform& transform : transforms) {
        PixelPlacement& p = placement;
        switch (transform.kind) {
            case HeifTransform::Kind::rotation:
                for (int quarter = 0; quarter < transform.quarters; ++quarter) {
                    // Turned anticlockwise, the top right corner comes to the top left.
                    p.origin = step(p.origin, p.column_step, p.seen.width - 1);
                    const std::array<int, 2> column = p.column_step;
                    p.column_step = p.row_step;
                    p.row_step = reverse(column);
                    p.seen = {p.seen.height, p.seen.width};
                }
                break;
            case HeifTransform::Kind::mirroring:
                // libheif 1.15 swaps top and bottom for axis 0, left and right for 1.
                if (transform.axis == 0) {
                    // The origin goes to the far edge before the step is reversed, so the same
                    // pixels are covered backwards.
                    p.origin = step(p.origin, p.row_step, p.seen.height - 1);
                    p.row_step = reverse(p.row_step);
                } else {
                    p.origin = step(p.origin, p.column_step, p.seen.width - 1);
                    p.column_step = reverse(p.column_step);
                }
                break;
            case HeifTransform::Kind::crop: {
                const std::array<std::int64_t, 8>& a = transform.aperture;
                // libheif rounds the left edge down and the others to nearest.
                const std::optional<Edges> columns =
                    aperture_edges(p.seen.width, reduced(a[0], a[1]), reduced(a[4], a[5]), true);
                const std::optional<Edges> rows =
                    aperture_edges(p.seen.height, reduced(a[2], a[3]), reduced(a[6], a[7]), false);
                if (!columns || !rows) return std::nullopt;
                const std::int64_t left = std::max<std::int64_t>(columns->first, 0);
                const std::int64_t top = std::max<std::int64_t>(rows->first, 0);
                const std::int64_t right = std::min<std::int64_t>(columns->last, p.seen.width - 1);
                const std::int64_t bottom = std::min<std::int64_t>(rows->last, p.seen.height - 1);
                // An aperture wholly outside the picture ends here, as does one of width 0: for
                // side 100 its edges are 50 and 49.
                if (left > right || top > bottom) return std::nullopt;
                // The edges now lie within the sides, so the casts to int lose nothing. The steps
                // stay as they are, since a crop only moves the origin and shrinks the size.
                p.origin =
                    step(step(p.origin, p.column_step, static_cast<int>(left)), p.row_step, static_cast<int>(top));
                p.seen = {static_cast<int>(right - left + 1), static_cast<int>(bottom - top + 1)};
                break;
            }
        }
    }
    return placement;
}

}  // namespace scalora
