/*
 * Computes MD5 digests of byte spans, text, streams and files and renders them as hex. A digest
 * passes through one Md5Context: the constructor starts it, Update feeds it any number of blocks,
 * and Final ends it once. The text forms hand the 16 bytes to ToHex, and the file form goes
 * through the stream form.
 */
#include "platform/base/md5.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

#include "platform/base/errors.h"
#include "platform/base/stream.h"

namespace base {
namespace {

struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

class Md5Context {
public:
    Md5Context() : ctx_(EVP_MD_CTX_new()) {
        if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1)
            throw NotSupportedException("MD5 is not available.");
    }
    void Update(const void* data, size_t size) {
        // An empty span may carry a null pointer, so size 0 skips OpenSSL; the digest of empty
        // input still comes out of Final.
        if (size && EVP_DigestUpdate(ctx_.get(), data, size) != 1) throw InvalidOperationException("MD5 update failed.");
    }
    // Ends the context: OpenSSL allows no further Update or Final after this without a new init.
    std::array<uint8_t, 16> Final() {
        std::array<uint8_t, 16> out{};
        unsigned len = 0;
        if (EVP_DigestFinal_ex(ctx_.get(), out.data(), &len) != 1 || len != out.size())
            throw InvalidOperationException("MD5 final failed.");
        return out;
    }

private:
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx_;
};

}  // namespace

std::array<uint8_t, 16> Md5(std::span<const uint8_t> bytes) {
    Md5Context ctx;
    ctx.Update(bytes.data(), bytes.size());
    return ctx.Final();
}

std::string ToHex(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(bytes.size() * 2, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        // High nibble first: 0xAF gives 10 and 15, so "af".
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return out;
}

std::string Md5Hex(std::span<const uint8_t> bytes) { return ToHex(Md5(bytes)); }

std::string Md5Hex(std::string_view bytes) {
    return Md5Hex(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string Md5Hex(Stream& stream) {
    Md5Context ctx;
    // On the stack and left uninitialised: callers hash many small objects,
    // and a zeroed heap block per call cost more than the digest itself.
    std::array<uint8_t, 64 * 1024> buf;
    for (;;) {
        // 64 KiB equals FileStream's default buffer size, so such a stream reads straight into buf
        // without a second copy.
        const int64_t n = stream.Read(buf.data(), static_cast<int64_t>(buf.size()));
        if (n <= 0) break;
        ctx.Update(buf.data(), static_cast<size_t>(n));
    }
    return ToHex(ctx.Final());
}

std::string Md5File(const std::string& path) {
    FileStream file(path, FileMode::Open, FileAccess::Read);
    return Md5Hex(file);
}

}  // namespace base
