#include "entities/interface/MessageFormat.h"

namespace Process {

namespace {
std::string ReplaceFirst(std::string_view format, std::string_view marker, std::string_view value) {
    std::string result(format);
    const size_t at = result.find(marker);
    if (at != std::string::npos) result.replace(at, marker.size(), value);
    return result;
}
} // namespace

std::string FormatWithNumber(std::string_view format, int number) {
    return ReplaceFirst(format, "%d", std::to_string(number));
}

std::string FormatWithText(std::string_view format, std::string_view text) {
    return ReplaceFirst(format, "%s", text);
}

} // namespace Process
