#include "serialization/SaveDocument.h"

#include "base/Log.h"
#include "serialization/DocumentForwarder.h"
#include "serialization/JsonParse.h"
#include "serialization/JsonTextWriter.h"
#include "serialization/PrefaultedMemory.h"
#include "serialization/SafeFileWriter.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace Process {

namespace {

// ---------------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------------

// The archive with its one entry, built in memory so it can be written through the safe writer:
// a local header, the raw deflate stream, the central directory and its end record, as every zip
// reader expects them. Built here with zlib rather than through the archive library, whose in-memory
// archive costs as much again as the deflate itself for a grown forest.
//
// Deflate's fastest level. A grown forest's text (34 MB) packs in about a quarter of a second at
// level 1, three times faster than at level 6, for a file a quarter larger (5.8 MB against 4.6 MB);
// the save runs on the worker while the game goes on, so the time counts more than the size.
constexpr int kSaveDeflateLevel = 1;

// The text is deflated in pieces of this size, each on its own (see DeflatePiece), so that on a machine
// with cores to spare the pieces pack side by side while the records go on being written.
constexpr std::size_t kDeflatePieceBytes = 2 * 1024 * 1024;
// Deflate looks back at most this far: a piece starts with the end of the one before as its dictionary,
// so cutting the text into pieces costs almost nothing of the file's size.
constexpr std::size_t kDeflateWindowBytes = 32 * 1024;

// How many pieces pack at once beside the thread that writes the records: none on a machine of one or
// two cores, where the game's own threads need them (the pieces then pack one after another on the
// writing thread, as a single stream would), at most three elsewhere.
int DeflateHelpers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 2 ? 0 : static_cast<int>(std::min(3u, cores - 2));
}

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

// The time and date of now in the archive's (MS-DOS) form.
std::pair<uint16_t, uint16_t> ArchiveTimeAndDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr || local.tm_year < 80) return {0, (1 << 5) | 1}; // 1980-01-01
    const auto time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    const auto date =
        static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    return {time, date};
}

// Without the 64-bit extension every size and offset must stay below 4 GiB.
constexpr std::size_t kLargestArchiveEntry = 0xffffffffu - (1u << 20);
// The most text a save writes: no more than the reader takes back, nor than an archive entry holds.
constexpr std::size_t kLargestSaveText = std::min(kLargestArchiveEntry, kMaxDocumentBytes);
constexpr std::size_t kLocalHeaderBytes = 30;

// One piece of the text as raw deflate data, with the piece's checksum and length.
struct DeflatedPiece {
    std::string packed;
    uLong crc = 0;
    std::size_t length = 0;
    std::string error;
};

// Deflates `text` on its own, `dictionary` (the text just before it) preset as what it may refer back
// to. Every piece but the last ends on a byte boundary without closing the stream (a sync flush), so
// the pieces laid end to end are one deflate stream that any reader inflates as a whole.
DeflatedPiece DeflatePiece(const std::string& text, const std::string& dictionary, bool last) {
    DeflatedPiece piece;
    piece.length = text.size();
    piece.crc = crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), text.size());
    z_stream stream{};
    if (deflateInit2(&stream, kSaveDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        piece.error = "Cannot start deflating the save";
        return piece;
    }
    if (!dictionary.empty() &&
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                             static_cast<uInt>(dictionary.size())) != Z_OK) {
        deflateEnd(&stream);
        piece.error = "Cannot deflate the save";
        return piece;
    }
    // Room for all of it at once, with the flush's few bytes.
    piece.packed.resize(deflateBound(&stream, text.size()) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(piece.packed.data());
    stream.avail_out = static_cast<uInt>(piece.packed.size());
    const int status = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done =
        last ? status == Z_STREAM_END : status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0;
    if (!done) piece.error = "Cannot deflate the save";
    piece.packed.resize(stream.total_out);
    deflateEnd(&stream);
    return piece;
}

} // namespace

struct SaveFileStream::Parts {
    std::string path;
    bool archived = false;
    std::string bytes; // the archive so far, or the plain text
    std::size_t textBytes = 0;
    std::string error;
    // Archives only: the piece being gathered, the end of the piece before it, the pieces packing in
    // text order, and the checksum and length of those already in the archive.
    std::string gathering;
    std::string window;
    std::deque<std::future<DeflatedPiece>> packing;
    int helpers = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    std::size_t packedBytes = 0;

    // The oldest piece still packing, added to the archive.
    void takeOldestPiece() {
        DeflatedPiece piece = packing.front().get();
        packing.pop_front();
        if (!piece.error.empty()) {
            if (error.empty()) error = piece.error;
            return;
        }
        crc = crc32_combine(crc, piece.crc, static_cast<z_off_t>(piece.length));
        bytes.append(piece.packed);
        packedBytes += piece.packed.size();
    }

    // Packs the piece gathered so far, beside this thread when helpers are allowed.
    void packGathered(bool last) {
        std::string dictionary = window;
        const std::size_t keep = std::min(gathering.size(), kDeflateWindowBytes);
        window.assign(gathering, gathering.size() - keep, keep);
        std::future<DeflatedPiece> packed;
        if (helpers > 0) {
            try {
                packed = std::async(std::launch::async, [text = gathering, dictionary, last] {
                    return DeflatePiece(text, dictionary, last);
                });
            } catch (const std::system_error&) {
                helpers = 0; // no thread to be had: the rest packs here
            }
        }
        if (!packed.valid()) {
            std::promise<DeflatedPiece> done;
            done.set_value(DeflatePiece(gathering, dictionary, last));
            packed = done.get_future();
        }
        packing.push_back(std::move(packed));
        gathering.clear();
        while (packing.size() > static_cast<std::size_t>(helpers) || (last && !packing.empty()))
            takeOldestPiece();
    }

    // The local header (at the start, where room was kept), the central directory and its end.
    void closeArchive(std::size_t packedSize) {
        const std::string_view name(kArchiveEntryName);
        // Not a structured binding: Clang 14 (the fuzz build) cannot capture one in the lambda below.
        const auto stamp = ArchiveTimeAndDate();
        const auto time = stamp.first;
        const auto date = stamp.second;
        constexpr uint32_t kVersionNeeded = 20; // deflate
        constexpr uint32_t kDeflated = 8;
        // The fields a local header and a central directory entry share, in that order.
        auto putEntryFacts = [&](std::string& out) {
            PutLittleEndian(out, kVersionNeeded, 2);
            PutLittleEndian(out, 0, 2); // no flags
            PutLittleEndian(out, kDeflated, 2);
            PutLittleEndian(out, time, 2);
            PutLittleEndian(out, date, 2);
            PutLittleEndian(out, static_cast<uint32_t>(crc), 4);
            PutLittleEndian(out, static_cast<uint32_t>(packedSize), 4);
            PutLittleEndian(out, static_cast<uint32_t>(textBytes), 4);
            PutLittleEndian(out, static_cast<uint32_t>(name.size()), 2);
            PutLittleEndian(out, 0, 2); // no extra field
        };

        std::string local;
        PutLittleEndian(local, 0x04034b50u, 4);
        putEntryFacts(local);
        local.append(name);
        std::copy(local.begin(), local.end(), bytes.begin());

        const std::size_t directoryStart = bytes.size();
        PutLittleEndian(bytes, 0x02014b50u, 4);
        PutLittleEndian(bytes, (3u << 8) | kVersionNeeded, 2); // made on Unix
        putEntryFacts(bytes);
        PutLittleEndian(bytes, 0, 2);              // no comment
        PutLittleEndian(bytes, 0, 2);              // first disk
        PutLittleEndian(bytes, 0, 2);              // internal attributes
        PutLittleEndian(bytes, 0100644u << 16, 4); // a plain file, rw-r--r--
        PutLittleEndian(bytes, 0, 4);              // the local header's offset
        bytes.append(name);
        const std::size_t directorySize = bytes.size() - directoryStart;

        PutLittleEndian(bytes, 0x06054b50u, 4);
        PutLittleEndian(bytes, 0, 2); // this disk
        PutLittleEndian(bytes, 0, 2); // the directory's disk
        PutLittleEndian(bytes, 1, 2); // entries on this disk
        PutLittleEndian(bytes, 1, 2); // entries in all
        PutLittleEndian(bytes, static_cast<uint32_t>(directorySize), 4);
        PutLittleEndian(bytes, static_cast<uint32_t>(directoryStart), 4);
        PutLittleEndian(bytes, 0, 2); // no comment
    }
};

SaveFileStream::SaveFileStream(std::string path) : _parts(std::make_unique<Parts>()) {
    Parts& p = *_parts;
    p.path = std::move(path);
    p.archived = IsZipPath(p.path);
    if (!p.archived) return;
    p.helpers = DeflateHelpers();
    p.gathering.reserve(kDeflatePieceBytes + kDeflatePieceBytes / 2);
    // Room for the local header, which needs the sizes and the checksum known only at the end.
    p.bytes.assign(kLocalHeaderBytes + std::string_view(kArchiveEntryName).size(), '\0');
}

SaveFileStream::~SaveFileStream() = default;

void SaveFileStream::add(std::string_view text) {
    Parts& p = *_parts;
    if (!p.error.empty() || text.empty()) return;
    p.textBytes += text.size();
    // A text the reader would refuse is not written: the save fails and the last good save stays.
    if (p.textBytes > kLargestSaveText) {
        p.error = fmt::format("The save text is too large (more than {} bytes)", kLargestSaveText);
        return;
    }
    if (!p.archived) {
        p.bytes.append(text);
        return;
    }
    p.gathering.append(text);
    if (p.gathering.size() >= kDeflatePieceBytes) p.packGathered(false);
}

std::string SaveFileStream::finish() {
    Parts& p = *_parts;
    if (p.archived && p.error.empty()) {
        p.packGathered(true);
        if (p.error.empty()) p.closeArchive(p.packedBytes);
    }
    if (!p.error.empty()) return p.error;
    return WriteFileSafely(p.path, p.bytes);
}

namespace {

// Passes a value's events on to a document, asking it to copy every text.
struct CopyingHandler : DocumentForwarder {
    bool RawNumber(const Ch* text, SizeType length, bool) { return document.RawNumber(text, length, true); }
    bool String(const Ch* text, SizeType length, bool) { return document.String(text, length, true); }
    bool Key(const Ch* text, SizeType length, bool) { return document.Key(text, length, true); }
};

// ---------------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------------

// What a parse's result says, as a load's error text (empty when the parse succeeded).
std::string ParseResultText(const JsonParseResult& result) {
    if (result.nestsTooDeep)
        return fmt::format("arrays and objects nest deeper than {} levels", kMaxDocumentNesting);
    if (result.ok()) return {};
    const char* name = ParseErrorName(result.code);
    LOG_INFO("Encountered error loading document: {:s}", name);
    return fmt::format("{} at offset {}", name, result.offset);
}

JsonParseOptions DocumentParseOptions(bool nanAndInfinity) {
    JsonParseOptions options;
    options.nanAndInfinity = nanAndInfinity;
    options.maxNesting = kMaxDocumentNesting;
    return options;
}

// Parses `length` bytes of `text` into `document` where they stand (ParseJsonInPlace): the document
// refers to the text, so `text` is kept for as long as the document.
std::string ParseTextInPlace(PrefaultedMemory& text, std::size_t length, rapidjson::Document& document,
                             bool nanAndInfinity) {
    return ParseResultText(
        ParseJsonInPlace(text.data(), length, document, DocumentParseOptions(nanAndInfinity)));
}

// Parses `text` into `document` through the one guarded parse, refusing deeper nesting than the
// limit so that every recursive reader of a document keeps a small stack.
std::string ParseText(std::string_view text, rapidjson::Document& document, bool nanAndInfinity) {
    return ParseResultText(ParseJson(text, document, DocumentParseOptions(nanAndInfinity)));
}

bool LooksGzipped(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

bool LooksZlibCompressed(std::string_view bytes) {
    if (bytes.size() < 2) return false;
    unsigned first = static_cast<unsigned char>(bytes[0]), second = static_cast<unsigned char>(bytes[1]);
    return (first & 0x0f) == 8 && (first >> 4) <= 7 && (first * 256 + second) % 31 == 0;
}

// Inflates gzip or zlib data into `out`, refusing more than kMaxDocumentBytes.
std::string Inflate(std::string_view compressed, std::string& out) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return "Cannot start inflating";
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), UINT32_MAX));
    out.clear();
    std::array<char, 64 * 1024> chunk;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            std::string text =
                fmt::format("damaged compressed data ({})", stream.msg ? stream.msg : zError(status));
            inflateEnd(&stream);
            return text;
        }
        out.append(chunk.data(), chunk.size() - stream.avail_out);
        if (out.size() > kMaxDocumentBytes) {
            inflateEnd(&stream);
            return fmt::format("inflates to more than {} bytes", kMaxDocumentBytes);
        }
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            return "compressed data ends early";
        }
    }
    inflateEnd(&stream);
    return {};
}

// The whole file at `path` (at most kMaxDocumentBytes) in `memory`, `length` of it.
std::string ReadFileIntoMemory(const std::string& path, PrefaultedMemory& memory, std::size_t& length) {
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    if (sizeError) return fmt::format("Cannot open '{}' for reading", path);
    if (size > kMaxDocumentBytes) return fmt::format("'{}' is larger than {} bytes", path, kMaxDocumentBytes);
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return fmt::format("Cannot open '{}' for reading", path);
    // One byte more than the file holds shows whether it grew since its size was taken.
    memory = PrefaultedMemory(static_cast<std::size_t>(size) + 1);
    stream.read(memory.data(), static_cast<std::streamsize>(memory.size()));
    if (stream.bad()) return fmt::format("Cannot read '{}'", path);
    length = static_cast<std::size_t>(stream.gcount());
    if (length > size) return fmt::format("'{}' changed while it was read", path);
    return {};
}

// Deflate packs at most a little over a thousand to one.
constexpr zip_uint64_t kLargestDeflateRatio = 1040;

// The most that `packed` bytes of deflated data can inflate to.
zip_uint64_t MostInflatedBytes(zip_uint64_t packed) {
    return packed * kLargestDeflateRatio + 64 * 1024;
}

// Bytes that are no archive: plain JSON text, or JSON compressed with gzip or zlib.
std::string ParseUncompressedOrCompressed(std::string_view bytes, rapidjson::Document& document) {
    if (LooksGzipped(bytes) || LooksZlibCompressed(bytes)) {
        std::string inflated;
        std::string error = Inflate(bytes, inflated);
        if (error.empty()) return ParseText(inflated, document, false);
        // A plain text can start with two bytes that happen to look like a zlib header.
        if (LooksGzipped(bytes)) return error;
    }
    return ParseText(bytes, document, false);
}

// Opens `bytes` as an archive. Returns null and the reason when they are no archive.
zip_t* OpenArchive(std::string_view bytes, std::string& reason) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!zip) {
        reason = zip_error_strerror(&error);
        if (source) zip_source_free(source);
    }
    zip_error_fini(&error);
    return zip;
}

// The data of the archive's first file entry (folders are passed over), in `memory`; `length` of it
// is the entry.
std::string ReadFirstEntry(zip_t* zip, PrefaultedMemory& memory, std::size_t& length) {
    zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(zip, index, 0);
        if (!name) return fmt::format("an entry name cannot be read ({})", zip_strerror(zip));
        std::string_view entryName(name);
        if (!entryName.empty() && entryName.back() == '/') continue;

        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return fmt::format("entry '{}' cannot be examined ({})", entryName, zip_strerror(zip));
        if (stat.size > kMaxDocumentBytes)
            return fmt::format("entry '{}' is larger than {} bytes", entryName, kMaxDocumentBytes);

        zip_file_t* file = zip_fopen_index(zip, index, 0);
        if (!file) return fmt::format("entry '{}' cannot be opened ({})", entryName, zip_strerror(zip));
        // The declared size is the archive's word only: room is taken for no more than the packed
        // data can inflate to, so a small damaged archive that claims a gigabyte costs no gigabyte
        // (its data then ends short of the claim, and it is refused as damaged).
        zip_uint64_t room = stat.size;
        if (stat.valid & ZIP_STAT_COMP_SIZE)
            room = std::min<zip_uint64_t>(room, MostInflatedBytes(stat.comp_size));
        memory = PrefaultedMemory(static_cast<std::size_t>(room) + 1);
        constexpr zip_uint64_t kReadBytes = 1 << 20;
        zip_uint64_t total = 0;
        zip_int64_t n = 0;
        while (total < room && (n = zip_fread(file, memory.data() + total,
                                              std::min<zip_uint64_t>(kReadBytes, room - total))) > 0)
            total += static_cast<zip_uint64_t>(n);
        length = static_cast<std::size_t>(total);
        // Reading one byte past the end lets the library check the entry's checksum.
        char extra;
        if (n >= 0 && total == stat.size) n = zip_fread(file, &extra, 1);
        std::string error = n < 0 || total != stat.size ? fmt::format("entry '{}' is damaged ({})", entryName,
                                                                      zip_file_strerror(file))
                                                        : std::string();
        zip_fclose(file);
        return error;
    }
    return "the archive holds no file";
}

uint32_t LittleEndianAt(std::string_view bytes, std::size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// How much of a save's text inflates before its checksum is handed to a helper.
constexpr std::size_t kInflateStretchBytes = 4 << 20;

// The archive's one entry inflated straight from its bytes with zlib, which is several times faster
// than through the archive library's layers. Only for the plain case (one deflated file, no
// encryption, no 64-bit sizes), and only when the data inflate to exactly the size and checksum the
// archive, already opened and checked by the library, gives for it; false otherwise, and the library
// reads the entry instead.
bool InflateOnlyEntryDirectly(std::string_view archive, zip_t* zip, PrefaultedMemory& memory,
                              std::size_t& length) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t kNeeded =
        ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if (zip_get_num_entries(zip, 0) != 1 || zip_stat_index(zip, 0, 0, &stat) != 0 ||
        (stat.valid & kNeeded) != kNeeded || stat.comp_method != ZIP_CM_DEFLATE ||
        ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) ||
        std::string_view(stat.name).ends_with('/') || stat.size > kMaxDocumentBytes)
        return false;
    // The declared size is the archive's word only: more than the packed data can inflate to is left
    // to the library's road, which takes no more room than that.
    if (stat.size > MostInflatedBytes(stat.comp_size)) return false;

    // The end record gives the directory, the directory's entry gives the local header, the local
    // header's length gives where the data start.
    constexpr std::size_t kEndRecordBytes = 22;
    if (archive.size() < kEndRecordBytes) return false;
    std::size_t end = archive.size() - kEndRecordBytes;
    const std::size_t lowest = end > 0xffff ? end - 0xffff : 0;
    while (LittleEndianAt(archive, end, 4) != 0x06054b50u) {
        if (end == lowest) return false;
        --end;
    }
    const std::size_t directory = LittleEndianAt(archive, end + 16, 4);
    if (directory + 46 > archive.size() || LittleEndianAt(archive, directory, 4) != 0x02014b50u) return false;
    const std::size_t local = LittleEndianAt(archive, directory + 42, 4);
    if (local + kLocalHeaderBytes > archive.size() || LittleEndianAt(archive, local, 4) != 0x04034b50u)
        return false;
    const std::size_t dataStart = local + kLocalHeaderBytes + LittleEndianAt(archive, local + 26, 2) +
                                  LittleEndianAt(archive, local + 28, 2);
    if (dataStart > archive.size() || stat.comp_size > archive.size() - dataStart) return false;

    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    memory = PrefaultedMemory(static_cast<std::size_t>(stat.size) + 1);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data() + dataStart));
    stream.avail_in = static_cast<uInt>(stat.comp_size);
    // The text inflates in stretches, and each stretch's checksum is taken on a helper thread while
    // the next one inflates (on a machine of one or two cores, here between them).
    const bool helped = std::thread::hardware_concurrency() > 2;
    std::vector<std::future<uLong>> sums;
    std::vector<std::size_t> sumLengths;
    int status = Z_OK;
    std::size_t done = 0;
    while (status == Z_OK && done < memory.size()) {
        const std::size_t room = std::min(kInflateStretchBytes, memory.size() - done);
        stream.next_out = reinterpret_cast<Bytef*>(memory.data() + done);
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t made = room - stream.avail_out;
        if (made == 0) break;
        const auto* stretch = reinterpret_cast<const Bytef*>(memory.data() + done);
        auto sum = [stretch, made] { return crc32_z(crc32(0L, Z_NULL, 0), stretch, made); };
        std::future<uLong> summed;
        if (helped) {
            try {
                summed = std::async(std::launch::async, sum);
            } catch (const std::system_error&) {
            }
        }
        if (!summed.valid()) {
            std::promise<uLong> here;
            here.set_value(sum());
            summed = here.get_future();
        }
        sums.push_back(std::move(summed));
        sumLengths.push_back(made);
        done += made;
    }
    length = stream.total_out;
    inflateEnd(&stream);
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t i = 0; i < sums.size(); ++i)
        crc = crc32_combine(crc, sums[i].get(), static_cast<z_off_t>(sumLengths[i]));
    return status == Z_STREAM_END && length == stat.size && crc == stat.crc;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

bool IsZipPath(std::string_view path) {
    return path.ends_with(".zip");
}

rapidjson::Document CopyDocumentOwningStrings(const rapidjson::Value& value) {
    rapidjson::Document copy;
    auto generator = [&value](rapidjson::Document& document) {
        CopyingHandler handler{{document}};
        return value.Accept(handler);
    };
    copy.Populate(generator);
    return copy;
}

bool WriteCompactJson(const rapidjson::Value& value, std::string& text, std::string& error) {
    JsonTextWriter writer;
    writer.value(value);
    if (!writer.ok()) {
        error = writer.error();
        return false;
    }
    text.assign(writer.text());
    return true;
}

std::string SaveDocumentToFile(const std::string& path, const rapidjson::Document& document) {
    JsonTextWriter writer;
    writer.value(document);
    if (!writer.ok()) return writer.error();
    return SaveTextToFile(path, writer.text());
}

std::string SaveTextToFile(const std::string& path, std::string_view json) {
    SaveFileStream file(path);
    file.add(json);
    return file.finish();
}

namespace {

// Reads the file at `path` into the document `documentFor` gives once the size of the text is known
// (see LoadDocumentFromFile).
// When `keptText` is given, the text is parsed where it stands and handed over to it, to be kept as
// long as the document (ParseTextInPlace).
std::string LoadDocumentInto(const std::string& path,
                             const std::function<rapidjson::Document&(std::size_t)>& documentFor,
                             PrefaultedMemory* keptText = nullptr) {
    std::error_code existsError;
    if (!std::filesystem::exists(path, existsError)) return {};

    PrefaultedMemory file;
    std::size_t fileLength = 0;
    if (std::string error = ReadFileIntoMemory(path, file, fileLength); !error.empty()) return error;
    const std::string_view bytes(file.data(), fileLength);

    if (IsZipPath(path)) {
        std::string notArchive;
        if (zip_t* zip = OpenArchive(bytes, notArchive)) {
            PrefaultedMemory entry;
            std::size_t length = 0;
            std::string error;
            if (!InflateOnlyEntryDirectly(bytes, zip, entry, length))
                error = ReadFirstEntry(zip, entry, length);
            zip_discard(zip);
            if (error.empty() && keptText != nullptr && length < entry.size()) {
                error = ParseTextInPlace(entry, length, documentFor(length), true);
                *keptText = std::move(entry);
            } else if (error.empty()) {
                error = ParseText(std::string_view(entry.data(), length), documentFor(length), true);
            }
            return error.empty() ? error : fmt::format("Cannot load archive '{}': {}", path, error);
        }
        if (std::string error = ParseUncompressedOrCompressed(bytes, documentFor(bytes.size()));
            !error.empty())
            return fmt::format("Cannot load '{}': it is no archive ({}) and no JSON text ({})", path,
                               notArchive, error);
        return {};
    }
    std::string error;
    if (keptText != nullptr && fileLength < file.size()) {
        error = ParseTextInPlace(file, fileLength, documentFor(fileLength), false);
        *keptText = std::move(file);
    } else {
        error = ParseText(bytes, documentFor(bytes.size()), false);
    }
    if (!error.empty()) return fmt::format("Cannot load '{}': {}", path, error);
    return {};
}

// What a parsed document takes beside its text: a value of 16 bytes for every few characters, about
// 2.2 bytes for each byte of a saved forest's text.
constexpr std::size_t kDocumentBytesPerTenTextBytes = 25;

} // namespace

std::string LoadDocumentFromFile(const std::string& path, rapidjson::Document& document) {
    return LoadDocumentInto(path, [&document](std::size_t) -> rapidjson::Document& { return document; });
}

LargeDocument::LargeDocument() = default;
LargeDocument::~LargeDocument() {
    // The document's values live in the allocator's memory and its strings in the text: the document
    // goes first.
    _document.reset();
    _allocator.reset();
    _text = PrefaultedMemory();
}

std::string LargeDocument::load(const std::string& path) {
    PrefaultedMemory text;
    std::string error = LoadDocumentInto(
        path,
        [this](std::size_t textBytes) -> rapidjson::Document& {
            _document.reset();
            _allocator.reset();
            _text = PrefaultedMemory();
            _memory = PrefaultedMemory(textBytes / 10 * kDocumentBytesPerTenTextBytes + 4096);
            _allocator = std::make_unique<JSONAllocator>(_memory.data(), _memory.size(), kChunkBytes);
            _document = std::make_unique<rapidjson::Document>(_allocator.get());
            return *_document;
        },
        &text);
    // The document's strings stand in the text it was parsed from.
    if (text.data() != nullptr) _text = std::move(text);
    return error;
}

const rapidjson::Document* LargeDocument::document() const {
    return _document.get();
}

std::string ReadFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return fmt::format("Cannot open '{}' for reading", path);
    bytes.clear();
    std::array<char, 64 * 1024> chunk;
    while (stream) {
        stream.read(chunk.data(), chunk.size());
        bytes.append(chunk.data(), static_cast<size_t>(stream.gcount()));
        if (bytes.size() > maxBytes) return fmt::format("'{}' is larger than {} bytes", path, maxBytes);
    }
    if (stream.bad()) return fmt::format("Cannot read '{}'", path);
    return {};
}

std::string ReadFileToString(const std::string& path, std::string& text) {
    text.clear();
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return "Failed to open file";
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    text = bytes.str();
    return {};
}

const char* ParseErrorName(rapidjson::ParseErrorCode code) {
    static constexpr const char* names[] = {
        "kParseErrorNone",
        "kParseErrorDocumentEmpty",
        "kParseErrorDocumentRootNotSingular",
        "kParseErrorValueInvalid",
        "kParseErrorObjectMissName",
        "kParseErrorObjectMissColon",
        "kParseErrorObjectMissCommaOrCurlyBracket",
        "kParseErrorArrayMissCommaOrSquareBracket",
        "kParseErrorStringUnicodeEscapeInvalidHex",
        "kParseErrorStringUnicodeSurrogateInvalid",
        "kParseErrorStringEscapeInvalid",
        "kParseErrorStringMissQuotationMark",
        "kParseErrorStringInvalidEncoding",
        "kParseErrorNumberTooBig",
        "kParseErrorNumberMissFraction",
        "kParseErrorNumberMissExponent",
        "kParseErrorTermination",
        "kParseErrorUnspecificSyntaxError",
    };
    const int index = static_cast<int>(code);
    if (index < 0 || index >= static_cast<int>(std::size(names))) return "unknown";
    return names[index];
}

} // namespace Process
