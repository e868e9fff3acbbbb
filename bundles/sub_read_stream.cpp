#include "bundles/sub_read_stream.h"

#include "platform/base/errors.h"

namespace BundleSolution {

SubReadStream::SubReadStream(std::unique_ptr<base::Stream> baseStream, int64_t start, int64_t size)
    : baseStream_(std::move(baseStream)), start_(start), size_(size) {
    if (!baseStream_) throw base::ArgumentNullException("baseStream");
    Seek(0, base::SeekOrigin::Begin);
}

SubReadStream::~SubReadStream() { Dispose(false); }

namespace {
int64_t Add(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) throw base::ArgumentOutOfRangeException("offset");
    return r;
}
}  // namespace

base::Stream& SubReadStream::Base() const {
    if (!baseStream_) throw base::ObjectDisposedException("Cannot access a closed stream.");
    return *baseStream_;
}

bool SubReadStream::CanRead() const { return baseStream_ && baseStream_->CanRead(); }
bool SubReadStream::CanSeek() const { return baseStream_ && baseStream_->CanSeek(); }
int64_t SubReadStream::Length() const { return size_; }
int64_t SubReadStream::Position() const { return Base().Position() - start_; }
void SubReadStream::SetPosition(int64_t value) { Base().SetPosition(Add(value, start_)); }

void SubReadStream::Close() { Dispose(true); }

void SubReadStream::Dispose(bool) {
    if (baseStream_) {
        auto s = std::move(baseStream_);
        s->Close();
    }
}

void SubReadStream::Flush() { throw base::NotImplementedException(); }
void SubReadStream::SetLength(int64_t) { throw base::NotImplementedException(); }
void SubReadStream::Write(const uint8_t*, int64_t) { throw base::NotImplementedException(); }
void SubReadStream::WriteByte(uint8_t) { throw base::NotImplementedException(); }

int64_t SubReadStream::Seek(int64_t offset, base::SeekOrigin origin) {
    base::Stream& b = Base();
    switch (origin) {
        case base::SeekOrigin::Begin: b.Seek(Add(offset, start_), base::SeekOrigin::Begin); break;
        case base::SeekOrigin::End: b.Seek(Add(Add(offset, size_), start_), base::SeekOrigin::Begin); break;
        case base::SeekOrigin::Current: b.Seek(offset, base::SeekOrigin::Current); break;
    }
    return Position();
}

int64_t SubReadStream::Read(uint8_t* buffer, int64_t count) {
    base::Stream& b = Base();
    if (count <= 0) return 0;
    int64_t pos = b.Position() - start_;
    if (pos < 0 || pos >= size_) return 0;
    if (size_ - pos < count) count = size_ - pos;
    return b.Read(buffer, count);
}

}  // namespace BundleSolution
