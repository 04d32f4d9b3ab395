#include "serialization/JsonParse.h"

#include "serialization/DocumentForwarder.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace Process {

namespace {

// The index of the quote that closes the string whose opening quote is at `open` (an escaped quote
// does not close it), or the text's size when nothing does.
std::size_t ClosingQuote(std::string_view text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i;
    }
    return text.size();
}

// Whether arrays and objects nest deeper than `limit`; brackets inside strings do not count.
bool NestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            i = ClosingQuote(text, i);
        else if ((c == '{' || c == '[') && ++depth > limit)
            return true;
        else if (c == '}' || c == ']')
            --depth;
    }
    return false;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether a real that the standard library found out of range is too large (true) or too small
// (false): the decimal position of its first significant digit, with the exponent added, is above 0.
bool BeyondTheLargest(std::string_view number) {
    std::size_t i = number[0] == '-' ? 1 : 0;
    long long position = 0;
    bool significant = false;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        significant = significant || number[i] != '0';
        if (significant) ++position;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && IsDigit(number[i]); ++i) {
            if (significant) break;
            if (number[i] != '0')
                significant = true;
            else
                --position;
        }
        while (i < number.size() && IsDigit(number[i]))
            ++i;
    }
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool minus = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        for (; i < number.size() && IsDigit(number[i]); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000LL);
        if (minus) exponent = -exponent;
    }
    return position + exponent > 0;
}

// Passes a text's events on to a document, making each number's value from its text: reals through
// std::from_chars (exact), whole numbers by the JSON library's own rules for its four integer kinds.
struct ExactNumberHandler : DocumentForwarder {
    bool numberTooBig = false;

    bool String(const Ch* text, SizeType length, bool copy) { return document.String(text, length, copy); }
    bool Key(const Ch* text, SizeType length, bool copy) { return document.Key(text, length, copy); }

    bool RawNumber(const Ch* text, SizeType length, bool) {
        const std::string_view number(text, length);
        const bool minus = number[0] == '-';
        const std::string_view digits = number.substr(minus ? 1 : 0);
        // NaN and the infinities come only when the parse accepts them.
        if (!digits.empty() && (digits[0] == 'N' || digits[0] == 'I')) {
            if (digits[0] == 'N') return document.Double(std::numeric_limits<double>::quiet_NaN());
            const double infinity = std::numeric_limits<double>::infinity();
            return document.Double(minus ? -infinity : infinity);
        }
        const bool whole = digits.find_first_of(".eE") == std::string_view::npos;
        if (whole) {
            uint64_t magnitude = 0;
            const auto [stop, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
            if (error == std::errc() && stop == digits.data() + digits.size()) {
                if (!minus) {
                    if (magnitude <= UINT32_MAX) return document.Uint(static_cast<unsigned>(magnitude));
                    return document.Uint64(magnitude);
                }
                if (magnitude <= (uint64_t(1) << 31))
                    return document.Int(static_cast<int32_t>(~static_cast<uint32_t>(magnitude) + 1));
                if (magnitude <= (uint64_t(1) << 63))
                    return document.Int64(static_cast<int64_t>(~magnitude + 1));
            }
            // Beyond 64 bits: a real, as the library itself would make it.
        }
        double value = 0.0;
        const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (error == std::errc::result_out_of_range) {
            if (BeyondTheLargest(number)) {
                numberTooBig = true;
                return false;
            }
            return document.Double(minus ? -0.0 : 0.0);
        }
        if (error != std::errc() || stop != number.data() + number.size()) return false;
        return document.Double(value);
    }
};

template <unsigned flags> JsonParseResult ParseWith(std::string_view text, rapidjson::Document& document) {
    JsonParseResult result;
    auto generator = [&](rapidjson::Document& target) {
        ExactNumberHandler handler{{target}};
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        rapidjson::Reader reader;
        const rapidjson::ParseResult parsed =
            reader.Parse<flags | rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(
                stream, handler);
        result.code = parsed.Code();
        result.offset = parsed.Offset();
        if (handler.numberTooBig) result.code = rapidjson::kParseErrorNumberTooBig;
        return !parsed.IsError();
    };
    // The root is replaced only when the generator succeeds.
    document.Populate(generator);
    return result;
}

} // namespace

JsonParseResult ParseJson(std::string_view text, rapidjson::Document& document,
                          const JsonParseOptions& options) {
    if (options.maxNesting > 0 && NestsDeeperThan(text, options.maxNesting)) {
        JsonParseResult refused;
        refused.code = rapidjson::kParseErrorTermination;
        refused.nestsTooDeep = true;
        return refused;
    }
    if (options.nanAndInfinity) return ParseWith<rapidjson::kParseNanAndInfFlag>(text, document);
    return ParseWith<rapidjson::kParseDefaultFlags>(text, document);
}

} // namespace Process
