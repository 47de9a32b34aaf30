// Writes the bad-input corpus into a folder, for trying the programs on it by
// hand: make_bad_corpus FOLDER. Lists each case with what is expected of it.
#include "reliability/bad_corpus.h"

#include <exception>
#include <iostream>

namespace {

const char* expectation(scalora::testing::Expect expect) {
    using scalora::testing::Expect;
    switch (expect) {
        case Expect::refused: return "refused";
        case Expect::too_large: return "too large";
        case Expect::refused_or_resized: return "refused or resized";
        case Expect::resized: return "resized";
        case Expect::no_such_file: return "no such file";
        case Expect::skipped: return "skipped";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_bad_corpus FOLDER\n";
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        for (const auto& item : scalora::testing::make_bad_corpus(argv[1])) {
            std::cout << item.name << '\t' << expectation(item.expect) << '\t' << item.what << '\n';
        }
        for (const auto& item : scalora::testing::make_new_format_corpus(argv[1])) {
            std::cout << item.name << '\t' << expectation(item.expect) << '\t' << item.what << '\n';
        }
    } catch (const std::exception& error) {
        std::cerr << "make_bad_corpus: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
