/*
 * Cuts and counts text by its UTF-8 lead bytes, so that a cut falls between characters, and fills
 * a format's first marker by plain replacement; only the filling of a number also holds the result
 * to a length.
 */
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

std::string_view CutToCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t kept = 0; at < text.size() && kept < count; ++kept) {
        // Takes the first byte whatever it is, so even a stray continuation byte moves the cut on.
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return text.substr(0, at);
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string FormatWithNumber(std::string_view format, int number, std::size_t maxCharacters) {
    const std::string numberText = std::to_string(number);
    std::string message = ReplaceFirst(format, "%d", numberText);
    const size_t at = format.find("%d");
    if (CharacterCount(message) <= maxCharacters || at == std::string_view::npos)
        return std::string(CutToCharacters(message, maxCharacters));
    // Too long: the words give way around the number, those after it first.
    constexpr std::string_view kEllipsis = "\u2026";
    // Also keeps the unsigned subtraction below from wrapping.
    if (numberText.size() + 1 > maxCharacters) return numberText.substr(0, maxCharacters);
    // One character is kept for the ellipsis: "Gained %d points" with 25 and a limit of 10 leaves
    // 7, giving "Gained 25…".
    const size_t room = maxCharacters - numberText.size() - 1;
    const std::string_view before = format.substr(0, at);
    if (CharacterCount(before) <= room) {
        const std::string_view after = CutToCharacters(format.substr(at + 2), room - CharacterCount(before));
        return std::string(before).append(numberText).append(after).append(kEllipsis);
    }
    // The words before the number alone overflow, so those after it go entirely: with a limit of 8
    // the same text gives "Gaine…25".
    return std::string(CutToCharacters(before, room)).append(kEllipsis).append(numberText);
}

std::string FormatWithText(std::string_view format, std::string_view text) {
    return ReplaceFirst(format, "%s", text);
}

} // namespace Process
