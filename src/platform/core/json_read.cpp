/*
 * Parses JSON text while counting nesting, items and text lengths, reads files after a size check,
 * and shortens values for messages. The parser calls LimitedSax for each token; it checks the
 * limits first and only then passes the token to the library's builder, and returning false ends
 * the parse. A stack of frames, one for each open array or object, supplies both the counts and
 * the path in a message.
 */
#include "platform/core/json_read.h"

#include <fmt/format.h>

#include <fstream>
#include <system_error>
#include <vector>

#include "platform/core/read_stream.h"

namespace nw {

namespace {

using json = nlohmann::json;

// Builds the document through the library's own DOM builder while keeping the path of the value
// being read, and stops at the first limit passed.
class LimitedSax {
public:
    // The false makes the builder report errors by return value instead of throwing. Both out and
    // limits are kept by reference and must outlive this object.
    LimitedSax(json& out, const JsonLimits& limits) : dom_(out, false), limits_(limits) {}

    bool null() { return value() && dom_.null(); }
    bool boolean(bool v) { return value() && dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return value() && dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return value() && dom_.number_float(v, s); }
    bool string(json::string_t& v) {
        if (!value()) return false;
        if (v.size() > limits_.max_string_bytes)
            return fail(fmt::format("a text of {} bytes is longer than {}", v.size(), limits_.max_string_bytes));
        return dom_.string(v);
    }
    bool binary(json::binary_t& v) { return value() && dom_.binary(v); }
    // The order matters: value() counts the new object as an item of its parent, and only then
    // does open() push the frame for its own contents.
    bool start_object(std::size_t n) { return value() && open(false) && dom_.start_object(n); }
    bool key(json::string_t& k) {
        if (k.size() > limits_.max_string_bytes)
            return fail(fmt::format("a key of {} bytes is longer than {}", k.size(), limits_.max_string_bytes));
        // Remembered for path(), which needs it if the value that follows fails. The key is not
        // counted here; value() does that when its value arrives.
        frames_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() { return close() && dom_.end_object(); }
    bool start_array(std::size_t n) { return value() && open(true) && dom_.start_array(n); }
    bool end_array() { return close() && dom_.end_array(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag.
        std::string_view what = e.what();
        if (const auto tag_end = what.find("] "); tag_end != std::string_view::npos) what.remove_prefix(tag_end + 2);
        problem_ = fmt::format("not JSON: {}", what);
        return false;
    }

    const std::string& problem() const { return problem_; }

private:
    struct Frame {
        bool array = false;
        std::size_t items = 0;
        std::string key;
    };

    // Called before every value: counts it as an item of the array or object it is in.
    bool value() {
        // The outermost value has no frame around it and is not counted.
        if (frames_.empty()) return true;
        Frame& top = frames_.back();
        if (++top.items > limits_.max_items)
            return fail(fmt::format("more than {} {}", limits_.max_items, top.array ? "items" : "keys"));
        return true;
    }
    bool open(bool array) {
        // Tested before the push: with a limit of 100, the hundredth nested container opens and
        // the next one fails. Plain values add no depth.
        if (frames_.size() >= limits_.max_depth)
            return fail(fmt::format("nesting deeper than {} levels", limits_.max_depth));
        frames_.push_back({array, 0, {}});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return true;
    }
    bool fail(const std::string& what) {
        problem_ = path() + ": " + what;
        return false;
    }
    std::string path() const {
        std::string out;
        for (const Frame& f : frames_) {
            // The failing item has already been counted, so its index is one less: in the list
            // under "objects", a fourth item has items at 4 and gives "/objects/3".
            if (f.array) out += fmt::format("/{}", f.items == 0 ? 0 : f.items - 1);
            else if (f.items > 0) out += "/" + json_pointer_token(f.key);
        }
        return out.empty() ? "/" : out;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    const JsonLimits& limits_;
    std::vector<Frame> frames_;
    std::string problem_;
};

// Stops adding once the budget is passed, so the result can be somewhat too long and brief_json
// trims it. Containers at depth 3 are not entered: [[[[1]]]] becomes [[[[...]]]].
void brief_into(const json& value, std::string& out, std::size_t budget, int depth) {
    if (out.size() > budget) return;
    if (value.is_array() || value.is_object()) {
        if (depth >= 3) {
            out += value.is_array() ? "[...]" : "{...}";
            return;
        }
        out += value.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (out.size() > budget) break;
            if (!first) out += ',';
            first = false;
            // Only an object's iterator has a key; asking for one while walking an array would
            // throw.
            if (value.is_object()) out += json(it.key()).dump() + ':';
            brief_into(*it, out, budget, depth + 1);
        }
        out += value.is_array() ? ']' : '}';
        return;
    }
    if (value.is_string()) {
        // A long text is cut before it is quoted, so a megabyte string costs nothing here.
        const auto& text = value.get_ref<const std::string&>();
        out += json(text.substr(0, budget + 1)).dump();
        return;
    }
    out += value.dump();
}

}  // namespace

bool parse_json_limited(std::string_view text, json& out, std::string& problem, bool allow_comments,
                        const JsonLimits& limits) {
    out = json();
    LimitedSax sax(out, limits);
    // The true asks for strict parsing: anything but whitespace, or allowed comments, after the
    // value is an error.
    const bool ok = json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true,
                                    allow_comments);
    if (ok) return true;
    problem = sax.problem().empty() ? std::string("not JSON") : sax.problem();
    // Drops the partly built document, so that a caller sees null after a failure and not half the
    // data.
    out = json();
    return false;
}

bool read_text_file(const std::filesystem::path& path, std::string& text, std::string& problem,
                    const JsonLimits& limits) {
    std::error_code error;
    // Asked before opening, so a file known to be too large is refused without reading it.
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > limits.max_file_bytes) {
        problem = fmt::format("{} bytes is larger than the {} a content file may have", size, limits.max_file_bytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot be read";
        return false;
    }
    text.clear();
    read_rest(in, text);
    // Tests bad() and not fail(), because reaching the end of the file may set the fail bit on a
    // successful read.
    if (in.bad()) {
        problem = "cannot be read";
        return false;
    }
    return true;
}

std::string brief_json(const json& value, std::size_t budget) {
    std::string out;
    brief_into(value, out, budget, 0);
    if (out.size() > budget) {
        out.resize(budget);
        out += "...";
    }
    return out;
}

// Works character by character, so the "~" it writes for a "/" is not escaped again: "~/" becomes
// "~0~1".
std::string json_pointer_token(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

}  // namespace nw
