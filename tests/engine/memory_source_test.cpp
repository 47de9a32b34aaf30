// The image library reads a file's bytes in memory through MemorySource as it
// would through its own memory stream: the same items, positions and
// pictures.
#include "engine/formats/memory_source.h"

#include "engine_images.h"
#include "engine/formats/image_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace scalora {
namespace {

struct ReadCase {
    const char* what;
    long seek_to;  // from the start, before the read
    std::size_t size;
    std::size_t count;
    std::size_t items;  // what the read gives
    const char* bytes;  // what it copies
    long position_after;
};

TEST(MemorySource, ReadsWholeItemsAsTheLibrarysStreamDoes) {
    const std::string content = "abcdefghij";  // ten bytes
    const std::vector<ReadCase> cases = {
        {"bytes one by one", 0, 1, 4, 4, "abcd", 4},
        {"items of three", 2, 3, 2, 2, "cdefgh", 8},
        {"a short read ends at the end", 6, 3, 2, 1, "ghi", 10},
        {"no whole item left", 8, 3, 1, 0, "", 10},
        {"past the end", 12, 1, 4, 0, "", 12},
        {"items of no size", 0, 0, 4, 0, "", 0},
    };
    for (const ReadCase& test : cases) {
        SCOPED_TRACE(test.what);
        MemorySource source(content);
        ASSERT_TRUE(source.seek(test.seek_to, SEEK_SET));
        std::string buffer(32, '\0');
        EXPECT_EQ(source.read(buffer.data(), test.size, test.count), test.items);
        EXPECT_EQ(buffer.substr(0, std::strlen(test.bytes)), test.bytes);
        EXPECT_EQ(source.tell(), test.position_after);
    }
}

TEST(MemorySource, SeeksFromEachOriginAndNeverBeforeTheStart) {
    MemorySource source(std::string_view("abcdefghij"));
    EXPECT_TRUE(source.seek(-3, SEEK_END));
    EXPECT_EQ(source.tell(), 7);
    EXPECT_TRUE(source.seek(-2, SEEK_CUR));
    EXPECT_EQ(source.tell(), 5);
    EXPECT_FALSE(source.seek(-6, SEEK_CUR));
    EXPECT_FALSE(source.seek(-1, SEEK_SET));
    EXPECT_FALSE(source.seek(-11, SEEK_END));
    EXPECT_EQ(source.tell(), 5);  // a refused seek moves nothing
}

// Each format the library decodes from memory gives the same picture either
// way, a JPEG also at a reduced scale.
TEST(MemorySource, GivesTheLibrarysOwnPictures) {
    const Bitmap original = testing::gradient_bitmap(97, 61, 24);
    struct Case {
        FREE_IMAGE_FORMAT library;
        int flags;  // for a JPEG, a wanted size in the high 16 bits
    };
    for (const Case test : {Case{FIF_JPEG, 0}, Case{FIF_JPEG, 24 << 16}, Case{FIF_PNG, 0}, Case{FIF_BMP, 0}}) {
        SCOPED_TRACE(test.library * 1000 + (test.flags >> 16));
        const MemoryStream written(FreeImage_OpenMemory());
        ASSERT_TRUE(FreeImage_SaveToMemory(test.library, original.get(), written.get(), 0));
        BYTE* data = nullptr;
        DWORD size = 0;
        ASSERT_TRUE(FreeImage_AcquireMemory(written.get(), &data, &size));
        const std::string content(reinterpret_cast<const char*>(data), size);

        const MemoryStream memory(FreeImage_OpenMemory(data, size));
        const Bitmap expected(FreeImage_LoadFromMemory(test.library, memory.get(), test.flags));
        MemorySource source(content);
        const Bitmap got = source.load(test.library, test.flags);
        ASSERT_TRUE(expected);
        ASSERT_TRUE(got);
        ASSERT_EQ(FreeImage_GetWidth(got.get()), FreeImage_GetWidth(expected.get()));
        ASSERT_EQ(FreeImage_GetHeight(got.get()), FreeImage_GetHeight(expected.get()));
        ASSERT_EQ(FreeImage_GetPitch(got.get()), FreeImage_GetPitch(expected.get()));
        EXPECT_EQ(std::memcmp(FreeImage_GetBits(got.get()), FreeImage_GetBits(expected.get()),
                              std::size_t{FreeImage_GetPitch(got.get())} * FreeImage_GetHeight(got.get())),
                  0);
        // Loaded again, from the start.
        EXPECT_TRUE(source.load(test.library, test.flags));
    }
}

}  // namespace
}  // namespace scalora
