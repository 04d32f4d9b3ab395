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

// The value of a real (without its sign, as the reader checked it) of at most 15 significant digits
// whose decimal exponent lies within 22 of zero, or false for any other. Both the digits and the
// power of ten are exact doubles then, and a single multiplication or division rounds once, to the
// double nearest the text: what the exact reading gives, for the short reals that saves are made of.
bool ReadShortReal(std::string_view digits, double& value) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kLargestPower = 22;
    constexpr int kMostDigits = 15;
    uint64_t mantissa = 0;
    int significant = 0;
    long exponent = 0;
    std::size_t i = 0;
    const std::size_t n = digits.size();
    auto take = [&](char c) {
        if (mantissa == 0 && c == '0') return true; // a leading zero
        mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        return ++significant <= kMostDigits;
    };
    for (; i < n && IsDigit(digits[i]); ++i)
        if (!take(digits[i])) return false;
    if (i < n && digits[i] == '.') {
        for (++i; i < n && IsDigit(digits[i]); ++i) {
            if (!take(digits[i])) return false;
            --exponent;
        }
    }
    if (i < n && (digits[i] == 'e' || digits[i] == 'E')) {
        ++i;
        const bool minus = i < n && digits[i] == '-';
        if (i < n && (digits[i] == '-' || digits[i] == '+')) ++i;
        long written = 0;
        for (; i < n && IsDigit(digits[i]); ++i)
            written = std::min(written * 10 + (digits[i] - '0'), 100000L);
        exponent += minus ? -written : written;
    }
    if (i != n) return false;
    if (mantissa == 0) {
        value = 0.0;
        return true;
    }
    if (exponent < -kLargestPower || exponent > kLargestPower) return false;
    const double whole = static_cast<double>(mantissa);
    value = exponent < 0 ? whole / kPowersOfTen[-exponent] : whole * kPowersOfTen[exponent];
    return true;
}

// Passes a text's events on to a document, making each number's value from its text: reals through
// ReadShortReal or std::from_chars (both exact), whole numbers by the JSON library's own rules for its four
// integer kinds.
struct ExactNumberHandler : DocumentForwarder {
    // Deepest nesting accepted (0: any), and how deep the parse is now. The parse itself never
    // recurses, so the limit is kept here, as the text goes by, rather than by a pass of its own.
    int maxNesting = 0;
    int depth = 0;
    bool numberTooBig = false;
    bool nestsTooDeep = false;

    bool enter() {
        if (++depth > maxNesting && maxNesting > 0) {
            nestsTooDeep = true;
            return false;
        }
        return true;
    }
    bool StartObject() { return enter() && document.StartObject(); }
    bool StartArray() { return enter() && document.StartArray(); }
    bool EndObject(SizeType count) {
        --depth;
        return document.EndObject(count);
    }
    bool EndArray(SizeType count) {
        --depth;
        return document.EndArray(count);
    }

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
        if (ReadShortReal(digits, value)) return document.Double(minus ? -value : value);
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

// A UTF-8 byte order mark at the start of a text is passed over, as the library's encoded streams do.
std::size_t ByteOrderMarkLength(const char* text, std::size_t length) {
    return length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
                   static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF
               ? 3
               : 0;
}

// Parses through `read(reader, handler)`, which runs the library's reader over the text with the
// flags it chooses; the document's root is replaced only when the parse succeeds.
template <class Read>
JsonParseResult ParseThrough(rapidjson::Document& document, const JsonParseOptions& options,
                             std::size_t skipped, Read read) {
    JsonParseResult result;
    auto generator = [&](rapidjson::Document& target) {
        ExactNumberHandler handler{{target}};
        handler.maxNesting = options.maxNesting;
        rapidjson::Reader reader;
        const rapidjson::ParseResult parsed = read(reader, handler);
        result.code = parsed.Code();
        result.offset = parsed.Offset() + skipped;
        if (handler.numberTooBig) result.code = rapidjson::kParseErrorNumberTooBig;
        if (handler.nestsTooDeep) {
            result.code = rapidjson::kParseErrorTermination;
            result.nestsTooDeep = true;
        }
        return !parsed.IsError();
    };
    document.Populate(generator);
    return result;
}

constexpr unsigned kAlwaysFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

template <unsigned flags>
JsonParseResult ParseCopying(std::string_view text, rapidjson::Document& document,
                             const JsonParseOptions& options) {
    return ParseThrough(document, options, 0, [&](rapidjson::Reader& reader, ExactNumberHandler& handler) {
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        return reader.Parse<flags | kAlwaysFlags>(stream, handler);
    });
}

template <unsigned flags>
JsonParseResult ParseInPlace(char* text, std::size_t length, rapidjson::Document& document,
                             const JsonParseOptions& options) {
    // The reader stops at a zero byte, as it does at the end of a copied text.
    text[length] = '\0';
    const std::size_t skipped = ByteOrderMarkLength(text, length);
    return ParseThrough(
        document, options, skipped, [&](rapidjson::Reader& reader, ExactNumberHandler& handler) {
            rapidjson::InsituStringStream stream(text + skipped);
            return reader.Parse<flags | kAlwaysFlags | rapidjson::kParseInsituFlag>(stream, handler);
        });
}

} // namespace

JsonParseResult ParseJson(std::string_view text, rapidjson::Document& document,
                          const JsonParseOptions& options) {
    if (options.nanAndInfinity) return ParseCopying<rapidjson::kParseNanAndInfFlag>(text, document, options);
    return ParseCopying<rapidjson::kParseDefaultFlags>(text, document, options);
}

JsonParseResult ParseJsonInPlace(char* text, std::size_t length, rapidjson::Document& document,
                                 const JsonParseOptions& options) {
    if (options.nanAndInfinity)
        return ParseInPlace<rapidjson::kParseNanAndInfFlag>(text, length, document, options);
    return ParseInPlace<rapidjson::kParseDefaultFlags>(text, length, document, options);
}

} // namespace Process
