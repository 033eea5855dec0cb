#include "input/transcoder.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>

struct Transcoder::State {
    iconv_t Cd = reinterpret_cast<iconv_t>(-1);
    std::size_t BadWidth = 1;
};

std::string DefaultEncoding() {
    return "CP1252";
}

Transcoder::Transcoder(const std::string& encoding) : S(std::make_unique<State>()) {
    S->Cd = iconv_open("UTF-8", encoding.c_str());
    S->BadWidth = encoding.rfind("UTF-16", 0) == 0 ? 2 : 1;
}

Transcoder::~Transcoder() {
    if (Ok()) iconv_close(S->Cd);
}

bool Transcoder::Ok() const {
    return S->Cd != reinterpret_cast<iconv_t>(-1);
}

void Transcoder::Convert(std::string* in, bool last, std::string* text, const BadBytes& bad) {
    char* src = in->data();
    std::size_t left = in->size();
    char buffer[4096];
    while (left > 0) {
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        std::size_t r = iconv(S->Cd, &src, &left, &dst, &room);
        text->append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        if (errno == EINVAL && !last) break;
        // A byte no character begins with, or a character cut off at the end of the file.
        std::size_t skip = std::min(errno == EINVAL ? left : S->BadWidth, left);
        bad(skip);
        src += skip;
        left -= skip;
        iconv(S->Cd, nullptr, nullptr, nullptr, nullptr);
    }
    if (last) {
        // Sets that join a letter with the marks after it (Windows-1255, -1258) hold the last
        // letter back until told that the text ends.
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        iconv(S->Cd, nullptr, nullptr, &dst, &room);
        text->append(buffer, static_cast<std::size_t>(dst - buffer));
    }
    in->erase(0, in->size() - left);
}
