// A size's byte budget (MaxKB): its files take at most so many bytes. A
// format whose home says its quality can be lowered meets the budget first
// by the highest quality whose file fits, found by a search of a few
// encodes; when even lowest_budget_quality is too large, or the format has
// no quality to lower, the sides shrink, about a tenth a step, until the
// file fits. Nothing here knows a format: it shapes and encodes through the
// calls it is given.
#pragma once

#include "engine/records/image_job.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace scalora {

// The lowest quality a budget lowers a picture to before its sides shrink.
inline constexpr int lowest_budget_quality = 40;

// The highest quality a budget tries when the size names none.
inline constexpr int highest_budget_quality = 100;

// One file of the picture at a quality; nothing when it cannot be made.
using EncodeAtQuality = std::function<std::optional<std::string>(int quality)>;

struct QualitySearch {
    std::optional<std::string> file;  // the file of `quality`; nothing when none fits or an encode failed
    int quality = 0;
    std::int64_t lowest_bytes = 0;  // when none fits: the bytes of the file at the lowest quality
    bool encode_failed = false;
    int encodes = 0;
};

// The highest quality from `lowest` to `highest` whose file takes at most
// `budget` bytes, where a higher quality never makes a smaller file. It
// starts at `first` and then goes where the last two sizes seen say the
// budget lies, within the qualities not yet tried either side of it.
QualitySearch highest_quality_within(std::int64_t budget, int lowest, int highest, int first,
                                     const EncodeAtQuality& encode);

// Where a search starts for a picture of `pixels` pixels: the quality the
// bytes of a typical photograph at that budget would be written at.
int first_quality_for(std::int64_t budget, std::int64_t pixels, int lowest, int highest);

// A picture under a budget: `shape` makes it ready at the given sides (false
// when it cannot be), `encode` gives the file of the picture last shaped, at
// a quality (0 for a format without one).
struct BudgetedPicture {
    std::function<bool(ImageSize sides)> shape;
    EncodeAtQuality encode;
};

enum class BudgetOutcome {
    fits,
    shape_failed,   // the picture could not be made at some sides
    encode_failed,  // a file could not be made
    unmet,          // not even the smallest sides give a file that fits
};

struct BudgetedFile {
    BudgetOutcome outcome = BudgetOutcome::unmet;
    std::string bytes;  // the file, when it fits
    ImageSize sides;    // the sides of the file, or the smallest tried when unmet
    int quality = 0;    // its quality, or the lowest tried; 0 for a format without one
};

// The file of `picture`, at most `budget` bytes, at `target` or shrunk from
// it. `highest_quality` is the highest quality to search from, or nothing
// for a format whose sides alone can change.
BudgetedFile fit_in_budget(std::int64_t budget, ImageSize target, std::optional<int> highest_quality,
                           const BudgetedPicture& picture);

// "300 KB", or the bytes themselves ("1500 bytes") when they are no whole
// number of kilobytes.
std::string budget_words(std::int64_t max_bytes);

// Why no file met the budget, as the message of a failed target says it.
std::string unmet_budget_cause(std::int64_t max_bytes, const BudgetedFile& smallest);

// Why an animation over the budget was not written: its frames are not made
// smaller to fit.
std::string animation_over_budget_cause(std::int64_t max_bytes, std::int64_t bytes);

}  // namespace scalora
