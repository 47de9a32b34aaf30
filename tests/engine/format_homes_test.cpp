// The table of format homes: one home for each row of the table of image
// formats, and what each home says its files hold, checked against what an
// output written in its format holds.
#include "engine/formats/format_home.h"
#include "engine/formats/image_loading.h"
#include "engine/pipeline/prepare_image.h"
#include "profiles/image_formats.h"

#include "engine_images.h"
#include "support/temp_folder.h"
#include "tagged_photos.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace scalora {
namespace {

using testing::TempFolder;

TEST(FormatHomes, EachRowHasOneHomeInTheSameOrder) {
    const std::span<const ImageFormat> rows = image_formats();
    const std::span<const FormatHome* const> homes = format_homes();
    ASSERT_EQ(rows.size(), homes.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(std::string(rows[i].word));
        EXPECT_EQ(homes[i]->code, rows[i].code);
        EXPECT_EQ(format_home(rows[i].code), homes[i]);
        EXPECT_FALSE(homes[i]->name.empty());
        // A format a size may write is saved by the image library or by an
        // encoder of its home, and its workers' answers can be checked.
        if (rows[i].can_be_written) {
            EXPECT_TRUE(homes[i]->decoder == Decoder::image_library || homes[i]->encode != nullptr);
            EXPECT_NE(homes[i]->encoded_sides, nullptr);
            EXPECT_NE(homes[i]->encoded_is_whole, nullptr);
        }
    }
    EXPECT_EQ(format_home(format_code::none), nullptr);
    EXPECT_EQ(holds_of(format_code::none), FormatHolds{});
}

// A format that holds several pictures says how they are counted and kept.
TEST(FormatHomes, AFormatOfSeveralPicturesSaysHowTheyAreRead) {
    for (const FormatHome* home : format_homes()) {
        SCOPED_TRACE(std::string(home->name));
        EXPECT_EQ(home->holds.animation, home->frames != Frames::one);
        EXPECT_EQ(home->holds.animation, home->frame_count != nullptr);
        EXPECT_EQ(home->frames == Frames::library_pages, home->open_frames != nullptr);
    }
}

// Each written format from a picture with transparency of every degree and
// from a photograph with XMP: its output keeps an alpha channel and the XMP
// exactly when its home says its files hold them.
TEST(FormatHomes, AnOutputHoldsWhatItsHomeSays) {
    TempFolder temp;
    const Bitmap translucent = testing::gradient_bitmap(64, 64, 32);
    testing::write_bitmap(temp / "translucent.png", format_code::png, translucent.get());
    testing::write_gradient(temp / "photo.jpg", 64, 64);
    testing::run_exiftool(temp.path(), {"-q", "-overwrite_original", "-XMP-dc:Title=Holiday", "photo.jpg"});

    const auto output_of = [&](const char* input, std::int16_t input_format, const ImageFormat& row) {
        ImageJob job;
        job.load_path = (temp / input).string();
        job.input_format = input_format;
        job.sizing = {0, 0, 32, 0};
        job.output.extension = std::string(row.word);
        job.output.format = row.code;
        const PreparedImage prepared = prepare_image(job);
        EXPECT_EQ(prepared.status, JobStatus::ok) << input;
        return prepared.encoded;
    };
    int written = 0;
    for (const ImageFormat& row : image_formats()) {
        if (!row.can_be_written) continue;
        ++written;
        SCOPED_TRACE(std::string(row.word));
        const FormatHolds holds = holds_of(row.code);

        // A format the image library cannot read is read back by the engine's own decoder.
        const std::string translucent_output = output_of("translucent.png", format_code::png, row);
        Bitmap output;
        if (format_home(row.code)->decoder == Decoder::image_library) {
            output = testing::decoded_bitmap(translucent_output);
        } else {
            testing::write_file(temp / "read_back", translucent_output);
            output = load_image((temp / "read_back").string(), row.code).bitmap;
        }
        ASSERT_TRUE(output);
        BYTE lowest = 255;
        BYTE highest = 0;
        if (FreeImage_GetBPP(output.get()) == 32) {
            for (unsigned y = 0; y < FreeImage_GetHeight(output.get()); ++y) {
                const BYTE* line = FreeImage_GetScanLine(output.get(), static_cast<int>(y));
                for (unsigned x = 0; x < FreeImage_GetWidth(output.get()); ++x) {
                    lowest = std::min(lowest, line[4 * x + FI_RGBA_ALPHA]);
                    highest = std::max(highest, line[4 * x + FI_RGBA_ALPHA]);
                }
            }
        }
        EXPECT_EQ(lowest < 64 && highest > 192, holds.alpha) << "alpha from " << int{lowest} << " to " << int{highest};

        const std::string name = "out." + std::string(row.word);
        testing::write_file(temp / name, output_of("photo.jpg", format_code::jpeg, row));
        const std::string title = testing::run_exiftool(temp.path(), {"-s3", "-XMP-dc:Title", name});
        EXPECT_EQ(title == "Holiday\n", holds.metadata) << title;
    }
    EXPECT_EQ(written, 9);
}

}  // namespace
}  // namespace scalora
