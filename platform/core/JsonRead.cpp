// Bounded JSON reading: a document builder that checks depth as it goes, and regular-file reads.
#include "platform/core/JsonRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace bh {

namespace {

using nlohmann::json;

// Builds the document from the parser's events. The library's own depth callback rescans the
// parent container at every closing bracket, which makes wide files quadratic; counting open
// containers here costs nothing, and a refusal stops the parse at once.
class BoundedBuilder {
public:
    BoundedBuilder(json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(json::number_integer_t v) { return put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return put(v); }
    bool number_float(json::number_float_t v, const std::string&) {
        if (!std::isfinite(v)) return refuse(Refusal::Number);
        return put(v);
    }
    bool string(std::string& v) { return put(std::move(v)); }
    bool binary(json::binary_t& v) { return put(std::move(v)); }
    bool start_object(std::size_t) { return open(json::object()); }
    bool key(std::string& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        position_ = position;
        detail_ = e.what();
        // 406 is the library's "number overflow"; everything else is a syntax fault.
        if (refusal_ == Refusal::None) refusal_ = e.id == 406 ? Refusal::Number : Refusal::Syntax;
        return false;
    }

    enum class Refusal { None, Syntax, Number, Depth };
    Refusal refusal() const { return refusal_; }
    std::size_t position() const { return position_; }
    const std::string& detail() const { return detail_; }

private:
    bool refuse(Refusal r) {
        refusal_ = r;
        return false;
    }
    // Places a value in the open container (or as the root) and returns where it went.
    json* place(json&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        // The key moves into the object; a key written twice keeps its last value.
        auto& members = *parent.get_ptr<json::object_t*>();
        return &members.insert_or_assign(std::move(key_), std::move(v)).first->second;
    }
    bool put(json&& v) {
        place(std::move(v));
        return true;
    }
    // An open container's address stays valid: nothing is added to its parent until it closes.
    bool open(json&& empty) {
        if (static_cast<int>(open_.size()) >= maxDepth_) return refuse(Refusal::Depth);
        open_.push_back(place(std::move(empty)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    json& root_;
    int maxDepth_;
    std::vector<json*> open_;
    std::string key_;
    Refusal refusal_ = Refusal::None;
    std::size_t position_ = 0;
    std::string detail_;
};

std::string lineAndColumn(std::string_view text, std::size_t position) {
    position = std::min(position, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < position; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

bool parseJsonBounded(std::string_view text, int maxDepth, json& out, JsonFault& fault) {
    // The parser takes a NUL byte for the end of the text, so `{...}\0garbage` would pass as
    // whole; no JSON text holds one (not even inside a string), so it is damage wherever it is.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        fault = {"a NUL byte at " + lineAndColumn(text, nul), {}};
        return false;
    }
    json root;
    BoundedBuilder builder(root, maxDepth);
    bool ok = false;
    try {
        ok = json::sax_parse(text, &builder, json::input_format_t::json, true, false);
    } catch (const json::exception& e) {
        // The parser reports through the builder; this is only a guard for library changes.
        fault = {"cannot be read as JSON", e.what()};
        return false;
    }
    if (ok) {
        out = std::move(root);
        return true;
    }
    switch (builder.refusal()) {
        case BoundedBuilder::Refusal::Depth:
            fault = {"nested deeper than " + std::to_string(maxDepth) + " levels", {}};
            break;
        case BoundedBuilder::Refusal::Number:
            fault = {"a number too large at " + lineAndColumn(text, builder.position()), builder.detail()};
            break;
        default:
            fault = {"not valid JSON at " + lineAndColumn(text, builder.position()), builder.detail()};
            break;
    }
    return false;
}

namespace {

// Reads what `fd` gives, up to one byte past `maxBytes`: a file that grows while it is read, or a
// stream that never ends, is noticed without holding more than that.
FileRead readUpTo(int fd, size_t sizeSeen, size_t maxBytes, std::string& bytes, std::string& why) {
    const size_t limit = maxBytes + 1;
    bytes.resize(std::min(std::max<size_t>(sizeSeen + 1, 4096), limit));
    size_t got = 0;
    while (got < limit) {
        if (got == bytes.size()) bytes.resize(std::min(bytes.size() * 2, limit));
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            return FileRead::Failed;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    if (got > maxBytes) {
        why = "is larger than " + std::to_string(maxBytes) + " bytes";
        return FileRead::Failed;
    }
    return FileRead::Ok;
}

FileRead readBounded(const std::string& path, size_t maxBytes, bool streams, std::string& bytes,
                     std::string& why) {
    bytes.clear();
    // Non-blocking, so that a FIFO or a device under a data file's name cannot hang the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        struct stat st {};
        if (err == ENOENT && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            why = "is a link to a file that does not exist";
            return FileRead::Failed;
        }
        why = std::strerror(err);
        return err == ENOENT ? FileRead::Missing : FileRead::Failed;
    }
    struct stat st {};
    FileRead result = FileRead::Failed;
    const bool statted = ::fstat(fd, &st) == 0;
    const bool stream = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode);
    if (!statted) {
        why = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        why = "is a folder, not a regular file";
    } else if (stream && streams) {
        // A pipe is read as its writer sends, to its end; only the open had to be non-blocking.
        int flags = ::fcntl(fd, F_GETFL);
        if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
            why = std::strerror(errno);
        else
            result = readUpTo(fd, 0, maxBytes, bytes, why);
    } else if (!S_ISREG(st.st_mode)) {
        why = streams ? "is not a regular file, a pipe or a terminal" : "is not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        why = "is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        result = readUpTo(fd, static_cast<size_t>(st.st_size), maxBytes, bytes, why);
    }
    ::close(fd);
    if (result != FileRead::Ok) bytes.clear();
    return result;
}

}  // namespace

FileRead readRegularFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& why) {
    return readBounded(path, maxBytes, false, bytes, why);
}

FileRead readFileOrStream(const std::string& path, size_t maxBytes, std::string& bytes, std::string& why) {
    return readBounded(path, maxBytes, true, bytes, why);
}

bool jsonToDouble(const json& v, double& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d)) return false;
    out = d;
    return true;
}

bool jsonToFloat(const json& v, float& out) {
    double d = 0;
    if (!jsonToDouble(v, d)) return false;
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool jsonToInt32(const json& v, int32_t& out) {
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    } else if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
    } else {
        return false;
    }
    out = static_cast<int32_t>(v.get<int64_t>());
    return true;
}

bool jsonToUint32(const json& v, uint32_t& out) {
    if (!v.is_number_unsigned() || v.get<uint64_t>() > std::numeric_limits<uint32_t>::max()) return false;
    out = static_cast<uint32_t>(v.get<uint64_t>());
    return true;
}

bool isConfinedPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace bh
