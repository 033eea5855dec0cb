/*
 * Cuts text at line ends and routes each piece by two flags kept between calls, so a line printed
 * in parts goes one way throughout.
 */
#include "console/error_stream.h"

void ErrorsApart::Split(std::string_view text, bool note) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::size_t size = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view piece = text.substr(0, size);
        if (AtLineStart) {
            if (piece.substr(0, 3) == "***") {
                InError = true;
            } else if (!(InError && piece.substr(0, 4) == "    ")) {
                // Indented lines land here too when the line before was no error.
                InError = false;
            }
        }
        if (InError) {
            Inner->PrintError(piece);
        } else if (note) {
            Inner->PrintNote(piece);
        } else {
            Inner->Print(piece);
        }
        AtLineStart = piece.back() == '\n';
        text.remove_prefix(size);
    }
}
