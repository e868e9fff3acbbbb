#pragma once
// Read-only window onto a byte range of another stream (a stored zip entry
// read in place). The window owns the base stream: closing it closes that.
#include <cstdint>
#include <memory>

#include "platform/base/stream.h"

namespace BundleSolution {

class SubReadStream : public base::Stream {
public:
    SubReadStream(std::unique_ptr<base::Stream> baseStream, int64_t start, int64_t size);
    ~SubReadStream() override;

    bool CanRead() const override;
    bool CanSeek() const override;
    bool CanWrite() const override { return false; }
    int64_t Length() const override;
    int64_t Position() const override;
    void SetPosition(int64_t value) override;
    void Close() override;
    void Flush() override;
    int64_t Seek(int64_t offset, base::SeekOrigin origin) override;
    void SetLength(int64_t length) override;
    // Reads nothing outside [0, size): a window never shows its neighbours.
    int64_t Read(uint8_t* buffer, int64_t count) override;
    void Write(const uint8_t* buffer, int64_t count) override;
    void WriteByte(uint8_t value);

protected:
    void Dispose(bool disposing);

private:
    base::Stream& Base() const;

    std::unique_ptr<base::Stream> baseStream_;
    int64_t start_ = 0;
    int64_t size_ = 0;
};

}  // namespace BundleSolution
