// A read-only stream buffer over bytes held in memory, without copying them,
// so that the walkers of a file's markers and blocks can also walk an encoded
// file in memory. It seeks, but never past the end.
#pragma once

#include <ios>
#include <streambuf>
#include <string_view>

namespace scalora {

class MemoryStreambuf : public std::streambuf {
public:
    explicit MemoryStreambuf(std::string_view bytes) {
        char* begin = const_cast<char*>(bytes.data());  // only ever read
        setg(begin, begin, begin + bytes.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode) override {
        const off_type size = egptr() - eback();
        const off_type base = from == std::ios_base::beg ? 0 : from == std::ios_base::cur ? gptr() - eback() : size;
        if (offset < -base || offset > size - base) return pos_type(off_type(-1));
        setg(eback(), eback() + base + offset, egptr());
        return pos_type(base + offset);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }
};

}  // namespace scalora
