// The short texts about a size: the one line on its button in the main
// window and in the Custom Sizes list, and the JPEG quality the resize
// panel names.

#include "ui/common/size_summary.h"

#include <QtTest>

using namespace scalora;

namespace {

// Builds a size from plain ints. The numbers are narrowed to 16 bits, so they must stay within
// 32767. A quality of 0 stands for none chosen, and an empty sub-folder and location for the
// input's own folder.
SizeProfile profile_of(int width, int height, int max_size, int percentage, const std::string& extension,
                       const std::string& sub_folder = {}, const std::string& location = {}, int quality = 0) {
    SizeProfile profile;
    profile.Width = static_cast<std::int16_t>(width);
    profile.Height = static_cast<std::int16_t>(height);
    profile.MaxSize = static_cast<std::int16_t>(max_size);
    profile.percentage = static_cast<std::int16_t>(percentage);
    profile.extension = extension;
    profile.SubFolder = sub_folder;
    profile.Location = location;
    profile.choices.quality = quality;
    return profile;
}

}  // namespace

class SizeSummaryTest : public QObject {
    Q_OBJECT
private slots:
    void summary_line();
    void jpeg_quality();
};

void SizeSummaryTest::summary_line() {
    // Each case gives a size in one way and leaves the other numbers at 0, which counts as not
    // given: 640 with a height of 0 reads "width 640". A location ends in one slash, whether or
    // not it was entered with one.
    const struct {
        SizeProfile profile;
        const char* line;
    } cases[] = {
        {profile_of(0, 0, 450, 0, "jpg", "web_small"), "longest side 450 → web_small/, JPEG"},
        {profile_of(640, 480, 0, 0, "png", "", "/srv/out"), "640 × 480 → /srv/out/, PNG"},
        {profile_of(640, 0, 0, 0, "gif", "", "/srv/out/"), "width 640 → /srv/out/, GIF"},
        {profile_of(0, 300, 0, 0, "webp"), "height 300 → same folder, WebP"},
        {profile_of(0, 0, 0, 50, "Same Format", "resized"), "50% → resized/, same format"},
        // A word that names no written format, or none at all, keeps each
        // input's format, as the run does.
        {profile_of(0, 0, 0, 0, "xyz"), "no size set → same folder, same format"},
        {profile_of(0, 0, 100, 0, ""), "longest side 100 → same folder, same format"},
        {profile_of(0, 0, 100, 0, "heic"), "longest side 100 → same folder, same format"},
    };
    // The expected lines hold × and →, which QString reads from the source as UTF-8.
    for (const auto& c : cases) QCOMPARE(QString::fromStdString(size_summary_line(c.profile)), QString(c.line));
}

void SizeSummaryTest::jpeg_quality() {
    // Without a quality of its own a size names both defaults. "Same Format" and an unknown word
    // do so too, since a JPEG input then stays a JPEG.
    const QString both = "JPEG quality 75 for chosen images, 100 for a folder";
    QCOMPARE(QString::fromStdString(jpeg_quality_text(profile_of(0, 0, 450, 0, "jpg"))), both);
    QCOMPARE(QString::fromStdString(jpeg_quality_text(profile_of(0, 0, 450, 0, "Same Format"))), both);
    QCOMPARE(QString::fromStdString(jpeg_quality_text(profile_of(0, 0, 450, 0, "xyz"))), both);
    QCOMPARE(QString::fromStdString(jpeg_quality_text(profile_of(0, 0, 450, 0, "jpg", "", "", 85))),
             QString("JPEG quality 85"));
    // Formats other than JPEG give an empty text, and the message of a failure names the format.
    for (const char* other : {"png", "gif", "bmp", "tiff", "ico", "webp"}) {
        QVERIFY2(jpeg_quality_text(profile_of(0, 0, 450, 0, other)).empty(), other);
    }
}

QTEST_MAIN(SizeSummaryTest)
#include "size_summary_test.moc"
