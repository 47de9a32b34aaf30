// A corpus of bad inputs, made afresh from pictures that FreeImage (and for
// HEIC and AVIF libheif) writes: for each of the formats, files cut short, files with flipped bytes,
// an empty file, content of another format, headers that declare huge
// sides; and the awkward names: a folder named like a picture, names with
// blanks, non-ASCII letters or a leading "-", a link to a missing file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace scalora::testing {

// What the program must do with a case.
enum class Expect {
    refused,             // a message names it; nothing is written from it
    too_large,           // refused as too large, before its pixels are decoded
    refused_or_resized,  // still a well-formed file after the damage: refused as above, or resized
    resized,             // a good picture with an awkward name
    no_such_file,        // a link to a missing file
    skipped,             // a folder named like a picture: not an image file, not a folder run
};

struct CorpusCase {
    std::string name;  // file name inside the corpus folder
    std::string what;  // what was done to it, for messages
    Expect expect = Expect::refused;
};

// Writes the corpus into `folder` (which must exist) and lists its cases.
std::vector<CorpusCase> make_bad_corpus(const std::filesystem::path& folder);

// The image endings, one per format: the six, then WebP, HEIC and AVIF.
const std::vector<std::string>& corpus_endings();

// The damaged files of WebP, HEIC and AVIF alone, for running them straight
// through the worker.
std::vector<CorpusCase> make_new_format_corpus(const std::filesystem::path& folder);

// Their endings.
const std::vector<std::string>& new_format_endings();

}  // namespace scalora::testing
