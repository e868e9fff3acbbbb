/*
 * Opens, reads, writes and deletes files through a FileSystem, and pairs object files with an MD5
 * signature file. Saving checks the nesting depth, serialises to CBOR, writes the body and signs
 * it last; loading goes the other way, verifying the signature before it parses anything. Each
 * stream opened for work inside a function sits in a Closing guard. Depth is limited on both
 * sides, by DeeperThan when saving and by DepthCappedBuilder when loading, and the two must count
 * levels alike.
 */
#include "bundles/utility.h"

#include <cstddef>
#include <string>
#include <vector>

#include "bundles/util.h"
#include "platform/base/errors.h"
#include "platform/base/md5.h"

namespace BundleSolutionSDK {

namespace {

// Closes on every path, including unwinding; a close error while unwinding is dropped.
class Closing {
public:
    explicit Closing(std::unique_ptr<base::Stream> s) : s_(std::move(s)) {}
    // Only a fallback for early exits. Normal paths call Close() themselves, because an error
    // swallowed here would hide a failed write from the caller.
    ~Closing() {
        if (s_) {
            try {
                s_->Close();
            } catch (...) {
            }
        }
    }
    base::Stream& operator*() { return *s_; }
    base::Stream* operator->() { return s_.get(); }
    void Close() {
        // Ownership leaves s_ before the close, so if Close throws, the destructor finds null and
        // doesn't close again. After this call the guard is empty and must not be dereferenced or
        // closed a second time.
        auto s = std::move(s_);
        s->Close();
    }

private:
    std::unique_ptr<base::Stream> s_;
};

// The binary reader recurses once per level of nesting, so a crafted file of
// nested arrays would exhaust the stack; levels beyond the cap stop the read.
class DepthCappedBuilder {
public:
    // Holds on to root through dom_, so root must outlive the builder.
    explicit DepthCappedBuilder(base::Json& root) : dom_(root) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(base::Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(base::Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(base::Json::number_float_t v, const base::Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(base::Json::string_t& v) { return dom_.string(v); }
    bool binary(base::Json::binary_t& v) { return dom_.binary(v); }
    bool key(base::Json::string_t& v) { return dom_.key(v); }
    // Enter() comes first, so a container past the cap never reaches the DOM. Returning false
    // makes sax_parse stop and return false without an exception.
    bool start_object(std::size_t n) { return Enter() && dom_.start_object(n); }
    bool end_object() { return Leave() && dom_.end_object(); }
    bool start_array(std::size_t n) { return Enter() && dom_.start_array(n); }
    bool end_array() { return Leave() && dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
        return dom_.parse_error(at, token, e);  // throws e
    }

private:
    // The outermost container is level 1. With a cap of 2, [[1]] passes and [[[1]]] stops at the
    // third bracket.
    bool Enter() { return ++depth_ <= base::kMaxJsonDepth; }
    bool Leave() {
        --depth_;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<base::Json> dom_;
    int depth_ = 0;
};

// Whether `v` nests deeper than `left` more levels; recurses at most that far.
bool DeeperThan(const base::Json& v, int left) {
    if (!v.is_structured()) return false;
    // Reaching a container with no levels left means it is too deep, even when it is empty, just
    // as Enter() counts it. For [[[1]]] and a left of 2, the calls see 2, 1 and 0, and the last
    // returns true.
    if (left <= 0) return true;
    for (const auto& e : v)
        if (DeeperThan(e, left - 1)) return true;
    return false;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::unique_ptr<base::Stream> Utility::Create(FileSystem& fs, const FileLocator& fl) {
    return fs.Open(fl.location, fl.filename, base::FileMode::Create, base::FileAccess::Write);
}

std::unique_ptr<base::Stream> Utility::OpenWrite(FileSystem& fs, const FileLocator& fl) {
    return fs.Open(fl.location, fl.filename, base::FileMode::OpenOrCreate, base::FileAccess::Write);
}

std::unique_ptr<base::Stream> Utility::OpenRead(FileSystem& fs, const FileLocator& fl) {
    return fs.Open(fl.location, fl.filename, base::FileMode::Open, base::FileAccess::Read);
}

std::unique_ptr<base::TextReader> Utility::OpenText(FileSystem& fs, const FileLocator& fl) {
    Closing s(OpenRead(fs, fl));
    // Everything is read before the stream closes, so the returned reader works on decoded text
    // and needs no open file.
    std::vector<uint8_t> bytes = s->ReadToEnd();
    s.Close();
    return std::make_unique<base::TextReader>(base::DecodeText(bytes));
}

bool Utility::Exists(FileSystem& fs, const FileLocator& fl) { return fs.Exists(fl.location, fl.filename); }

void Utility::WriteAllText(FileSystem& fs, const FileLocator& fl, const std::string& text) {
    Closing s(Create(fs, fl));
    s->Write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int64_t>(text.size()));
    s.Close();
}

std::array<uint8_t, 16> Utility::SignFile(FileSystem& fs, const FileLocator& fl) {
    Closing s(OpenRead(fs, fl));
    std::string hex = base::Md5Hex(*s);
    s.Close();
    std::array<uint8_t, 16> out{};
    // The hex text must be exactly 32 digits, since the loop below indexes up to hex[31]. Each
    // pair becomes one byte: "af" is 10 * 16 + 15 = 175.
    if (hex.size() != 32) throw base::IOException("Bad digest");
    for (size_t i = 0; i < 16; ++i) {
        int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) throw base::IOException("Bad digest");
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return out;
}

void Utility::SignFile(FileSystem& fs, const FileLocator& fl, const FileLocator& fl2) {
    // The digest is complete before Create touches fl2, so a failure to read fl leaves an existing
    // signature as it was.
    std::array<uint8_t, 16> digest = SignFile(fs, fl);
    Closing s(Create(fs, fl2));
    s->Write(digest.data(), 16);
    s.Close();
}

bool Utility::VerifyFile(FileSystem& fs, const FileLocator& fl, std::span<const uint8_t> hash) {
    try {
        std::array<uint8_t, 16> digest = SignFile(fs, fl);
        // The size test has to come first: std::equal reads 16 bytes from hash whatever its
        // length. A hash of another length simply doesn't match.
        return hash.size() == digest.size() && std::equal(digest.begin(), digest.end(), hash.begin());
    } catch (...) {
        return false;
    }
}

bool Utility::VerifyFile(FileSystem& fs, const FileLocator& fl, const FileLocator& fl2) {
    try {
        std::vector<uint8_t> sig(16);
        int n;
        {
            Closing s(OpenRead(fs, fl2));
            n = BundleSolution::Util::ReadFile(*s, sig, 16);
            s.Close();
        }
        // A signature shorter than 16 bytes can't match and is rejected before the signed file is
        // opened. Bytes after the sixteenth are not read.
        if (n < 16) return false;
        return VerifyFile(fs, fl, sig);
    } catch (...) {
        return false;
    }
}

void Utility::SaveObjectToFile(FileSystem& fs, const FileLocator& fl, const base::Json& obj) {
    // What the reader refuses is never written: the old file stays.
    if (DeeperThan(obj, base::kMaxJsonDepth))
        throw base::ArgumentException("The object nests deeper than " + std::to_string(base::kMaxJsonDepth) +
                                      " levels and could not be read back.");
    // Serialised in memory before Create, so a failure here leaves the file on disk untouched.
    std::vector<uint8_t> bytes = base::Json::to_cbor(obj);
    {
        Closing s(Create(fs, fl));
        s->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        s.Close();
    }
    // Must follow the close above, because signing reopens the file and hashes what is stored. If
    // this step fails, a changed body no longer matches its old signature and LoadObjectFromFile
    // returns nothing.
    SignFile(fs, fl, SignLocator(fl));
}

std::optional<base::Json> Utility::LoadObjectFromFile(FileSystem& fs, const FileLocator& fl) {
    // A missing, unreadable or mismatched signature all end here as "no object"; exceptions from
    // this function concern a body that did verify, or reading it again.
    if (!VerifyFile(fs, fl, SignLocator(fl))) return std::nullopt;
    std::vector<uint8_t> bytes;
    {
        Closing s(OpenRead(fs, fl));
        bytes = s->ReadToEnd();
        s.Close();
    }
    base::Json obj;
    DepthCappedBuilder builder(obj);
    try {
        // Three outcomes: true means obj is complete, a JSON exception means malformed CBOR, and
        // false falls through to the depth error below.
        if (base::Json::sax_parse(bytes, &builder, base::Json::input_format_t::cbor)) return obj;
    } catch (const base::Json::exception& e) {
        throw base::FormatException(std::string("Bad object file: ") + e.what());
    }
    // Every other fault throws above: the builder stops the read only at the cap.
    throw base::FormatException("Bad object file: nested deeper than " + std::to_string(base::kMaxJsonDepth) +
                                " levels");
}

void Utility::DeleteObject(FileSystem& fs, const FileLocator& fl) {
    fs.Delete(fl.location, fl.filename);
    // The suffix must stay the same as in SignLocator, or signatures would be left behind.
    fs.Delete(fl.location, fl.filename + ".sign");
}

}  // namespace BundleSolutionSDK
