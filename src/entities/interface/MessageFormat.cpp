#include "entities/interface/MessageFormat.h"

#include "text/Localization.h"

namespace Process {

namespace {
std::string ReplaceFirst(std::string_view format, std::string_view marker, std::string_view value) {
    std::string result(format);
    const size_t at = result.find(marker);
    if (at != std::string::npos) result.replace(at, marker.size(), value);
    return result;
}
} // namespace

std::string FormatWithNumber(std::string_view format, int number, std::size_t maxBytes) {
    const std::string numberText = std::to_string(number);
    std::string message = ReplaceFirst(format, "%d", numberText);
    const size_t at = format.find("%d");
    if (message.size() <= maxBytes || at == std::string_view::npos)
        return std::string(CutUtf8(message, maxBytes));
    // Too long: the words give way around the number, those after it first.
    constexpr std::string_view kEllipsis = "\u2026";
    if (numberText.size() + kEllipsis.size() > maxBytes) return numberText.substr(0, maxBytes);
    const size_t room = maxBytes - numberText.size() - kEllipsis.size();
    const std::string_view before = format.substr(0, at);
    if (before.size() <= room) {
        const std::string_view after = CutUtf8(format.substr(at + 2), room - before.size());
        return std::string(before).append(numberText).append(after).append(kEllipsis);
    }
    return std::string(CutUtf8(before, room)).append(kEllipsis).append(numberText);
}

std::string FormatWithText(std::string_view format, std::string_view text) {
    return ReplaceFirst(format, "%s", text);
}

} // namespace Process
