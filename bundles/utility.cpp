#include "bundles/utility.h"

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
        auto s = std::move(s_);
        s->Close();
    }

private:
    std::unique_ptr<base::Stream> s_;
};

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
    if (hex.size() != 32) throw base::IOException("Bad digest");
    for (size_t i = 0; i < 16; ++i) {
        int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) throw base::IOException("Bad digest");
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return out;
}

void Utility::SignFile(FileSystem& fs, const FileLocator& fl, const FileLocator& fl2) {
    std::array<uint8_t, 16> digest = SignFile(fs, fl);
    Closing s(Create(fs, fl2));
    s->Write(digest.data(), 16);
    s.Close();
}

bool Utility::VerifyFile(FileSystem& fs, const FileLocator& fl, std::span<const uint8_t> hash) {
    try {
        std::array<uint8_t, 16> digest = SignFile(fs, fl);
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
        if (n < 16) return false;
        return VerifyFile(fs, fl, sig);
    } catch (...) {
        return false;
    }
}

void Utility::SaveObjectToFile(FileSystem& fs, const FileLocator& fl, const base::Json& obj) {
    std::vector<uint8_t> bytes = base::Json::to_cbor(obj);
    {
        Closing s(Create(fs, fl));
        s->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        s.Close();
    }
    SignFile(fs, fl, SignLocator(fl));
}

std::optional<base::Json> Utility::LoadObjectFromFile(FileSystem& fs, const FileLocator& fl) {
    if (!VerifyFile(fs, fl, SignLocator(fl))) return std::nullopt;
    std::vector<uint8_t> bytes;
    {
        Closing s(OpenRead(fs, fl));
        bytes = s->ReadToEnd();
        s.Close();
    }
    try {
        return base::Json::from_cbor(bytes);
    } catch (const base::Json::exception& e) {
        throw base::FormatException(std::string("Bad object file: ") + e.what());
    }
}

void Utility::DeleteObject(FileSystem& fs, const FileLocator& fl) {
    fs.Delete(fl.location, fl.filename);
    fs.Delete(fl.location, fl.filename + ".sign");
}

}  // namespace BundleSolutionSDK
