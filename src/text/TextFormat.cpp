/*
 * Copies the text character by character and puts the caller's next value in place of each
 * conversion it recognises; a percent sign that starts none stays as plain text.
 */
#include "text/TextFormat.h"

#include <cctype>
#include <cstring>

namespace Process {

std::string FillPlaceholders(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(format.size() + 16);
    auto next = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Flags, width and precision, then the conversion letter.
        std::size_t j = i + 1;
        while (j < format.size() &&
               (std::strchr("-+ #0.", format[j]) || std::isdigit(static_cast<unsigned char>(format[j]))))
            ++j;
        // Only the percent sign is written here and i stays put, so what follows is scanned as
        // text: "50% off" comes out unchanged.
        if (j >= format.size() || !std::strchr("dislufgeExXc", format[j])) {
            out += c;
            continue;
        }
        if (format[j] == 'l') { // %ld, %lu
            if (j + 1 < format.size() && std::strchr("diu", format[j + 1])) ++j;
        }
        if (next != values.end()) out += *next++;
        // Continues after the conversion's last letter, which j marks.
        i = j;
    }
    return out;
}

} // namespace Process
