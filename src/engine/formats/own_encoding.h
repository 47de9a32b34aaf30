// What a format's own encoder made of a bitmap: the file, or why there is none.
#pragma once

#include <optional>
#include <string>

namespace scalora {

struct OwnEncoding {
    std::optional<std::string> file;
    std::string cause;  // the encoder's words when there is no file
};

}  // namespace scalora
