// Prints the mean and largest CIEDE2000 colour difference between two images
// of the same size, both read as sRGB: "mean max" on one line.
// Built by bench/photos: g++ -O2 colour_difference.cpp -lfreeimage -llcms2
#include <FreeImage.h>
#include <lcms2.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// `unique_ptr` does not call its deleter on null, so a failed load needs no test here.
struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unload>;

// Little CMS handles are plain `void*`, so profiles and transforms need separate deleters to be
// closed by the right call.
struct ProfileClose {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDelete {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};

// The format comes from the file's content where FreeImage can tell it. Converting to 24 bits
// gives grey, palette and 32-bit images one pixel layout, so that the transform can read them all;
// transparency plays no part in the comparison. Null when loading or converting fails.
Bitmap load_24(const char* path) {
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
    const Bitmap loaded(FreeImage_Load(format, path, 0));
    return loaded ? Bitmap(FreeImage_ConvertTo24Bits(loaded.get())) : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: colour_difference IMAGE REFERENCE\n");
        return 2;
    }
    const Bitmap image = load_24(argv[1]), reference = load_24(argv[2]);
    // The null tests come first because the size calls need a bitmap. Equal sizes matter because
    // the loop below walks both images with one width and height.
    if (!image || !reference || FreeImage_GetWidth(image.get()) != FreeImage_GetWidth(reference.get()) ||
        FreeImage_GetHeight(image.get()) != FreeImage_GetHeight(reference.get())) {
        std::fprintf(stderr, "colour_difference: cannot read both, or their sizes differ\n");
        return 1;
    }
    const std::unique_ptr<void, ProfileClose> srgb(cmsCreate_sRGBProfile()), lab(cmsCreateLab4Profile(nullptr));
    // FreeImage keeps 24-bit pixels as blue, green, red on little-endian machines, hence BGR. The
    // Lab output is in doubles, which is the layout of `cmsCIELab`, so rows can be written
    // straight into `a` and `b`.
    const std::unique_ptr<void, TransformDelete> to_lab(
        cmsCreateTransform(srgb.get(), TYPE_BGR_8, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0));
    const unsigned width = FreeImage_GetWidth(image.get()), height = FreeImage_GetHeight(image.get());
    std::vector<cmsCIELab> a(width), b(width);
    double sum = 0, largest = 0;
    // Converted row by row because FreeImage pads rows to four bytes: 5 pixels take 15 bytes but
    // the row takes 16. Rows are stored bottom up in both images, so equal `y` still pairs the
    // same pixels.
    for (unsigned y = 0; y < height; ++y) {
        cmsDoTransform(to_lab.get(), FreeImage_GetScanLine(image.get(), static_cast<int>(y)), a.data(), width);
        cmsDoTransform(to_lab.get(), FreeImage_GetScanLine(reference.get(), static_cast<int>(y)), b.data(), width);
        for (unsigned x = 0; x < width; ++x) {
            const double difference = cmsCIE2000DeltaE(&a[x], &b[x], 1, 1, 1);
            sum += difference;
            if (difference > largest) largest = difference;
        }
    }
    // The width becomes a double before multiplying, since 70000 x 70000 would not fit 32 bits.
    std::printf("%.3f %.3f\n", sum / (double(width) * height), largest);
    return 0;
}
