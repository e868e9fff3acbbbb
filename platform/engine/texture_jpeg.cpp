/*
 * Turns JPEG bytes into RGBA pixels and back through libjpeg. Decode reads the header, checks the
 * claimed size against the caller's limit and the input length, and only then allocates and reads
 * the rows; Encode checks its input and hands it to WriteAll. Failures inside the library jump
 * back to the helper that armed the jump and come out as false. The public functions own the
 * libjpeg structs and destroy them on success and failure alike.
 */
#include "platform/engine/texture_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace engine::jpeg {

namespace {

// mgr must stay the first member: libjpeg hands back a pointer to it, and OnError casts that
// pointer to the whole struct to reach jump.
struct ErrorJump {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit not return, so control goes back to the latest setjmp on this
// buffer.
[[noreturn]] void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}
void Quiet(j_common_ptr) {}

// Reads the header; false on damage. Only C objects live in here.
bool ReadHeader(jpeg_decompress_struct* d, ErrorJump* err, const uint8_t* data, size_t size) {
    // jpeg_std_error fills the whole manager, so the two handlers must be replaced after it.
    d->err = jpeg_std_error(&err->mgr);
    err->mgr.error_exit = OnError;
    err->mgr.output_message = Quiet;
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(d);
    jpeg_mem_src(d, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(d, TRUE) != JPEG_HEADER_OK) return false;
    // The output format has to be set between reading the header and starting; output_width and
    // output_height are valid once decompression has started.
    d->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(d);
    return true;
}

// Fills `out` (width * height * 4 bytes), bottom row first.
bool ReadRows(jpeg_decompress_struct* d, ErrorJump* err, uint8_t* out) {
    // Armed again because the jump set in ReadHeader became invalid when that function returned.
    if (setjmp(err->jump)) return false;
    const size_t stride = static_cast<size_t>(d->output_width) * 4;
    while (d->output_scanline < d->output_height) {
        // With a height of 4, scanline 0 lands in row 3 and scanline 3 in row 0.
        // jpeg_read_scanlines advances output_scanline, which ends the loop.
        JSAMPROW row = out + (d->output_height - 1 - d->output_scanline) * stride;
        jpeg_read_scanlines(d, &row, 1);
    }
    jpeg_finish_decompress(d);
    return true;
}

bool WriteAll(jpeg_compress_struct* c, ErrorJump* err, const uint8_t* rgba, int width, int height, int quality,
              unsigned char** out, unsigned long* size) {
    c->err = jpeg_std_error(&err->mgr);
    err->mgr.error_exit = OnError;
    err->mgr.output_message = Quiet;
    if (setjmp(err->jump)) return false;
    jpeg_create_compress(c);
    jpeg_mem_dest(c, out, size);
    c->image_width = static_cast<JDIMENSION>(width);
    c->image_height = static_cast<JDIMENSION>(height);
    c->input_components = 4;
    c->in_color_space = JCS_EXT_RGBA;
    // The defaults depend on in_color_space and also set a quality, so this call belongs after the
    // first and before jpeg_set_quality.
    jpeg_set_defaults(c);
    jpeg_set_quality(c, quality, TRUE);
    jpeg_start_compress(c, TRUE);
    const size_t stride = static_cast<size_t>(width) * 4;
    while (c->next_scanline < c->image_height) {
        // The file stores the top row first; ours is the last.
        JSAMPROW row = const_cast<uint8_t*>(rgba) + (c->image_height - 1 - c->next_scanline) * stride;
        jpeg_write_scanlines(c, &row, 1);
    }
    jpeg_finish_compress(c);
    return true;
}

}  // namespace

bool LooksLikeJpeg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<Decoded> Decode(std::span<const uint8_t> bytes, uint64_t maxBytes) {
    jpeg_decompress_struct d;
    // Zeroed so that jpeg_destroy_decompress is harmless even when creation itself failed.
    std::memset(&d, 0, sizeof d);
    ErrorJump err;
    std::optional<Decoded> result;
    if (ReadHeader(&d, &err, bytes.data(), bytes.size())) {
        // Counted in 64 bits: 65,500 x 65,500 pixels need about 17 billion bytes, past what 32
        // bits hold.
        const uint64_t pixels = uint64_t{d.output_width} * d.output_height;
        const uint64_t need = pixels * 4;
        // The header alone can claim gigapixels. Progressive streams describe
        // flat areas in very few bits, so this bound is loose: past 2^24
        // pixels a file must bring a byte for every 65,536 of them.
        constexpr uint64_t kFreePixels = uint64_t{1} << 24, kPixelsPerByte = 65536;
        // For example, 8192 x 8192 is 2^26 pixels, so the input must have at least 1024 bytes;
        // 4096 x 4096 is exactly 2^24 and passes at any length.
        const bool plausible = pixels <= kFreePixels || pixels / kPixelsPerByte <= bytes.size();
        if (d.output_width > 0 && d.output_height > 0 && need <= maxBytes && plausible) {
            Decoded out;
            out.width = static_cast<int>(d.output_width);
            out.height = static_cast<int>(d.output_height);
            out.rgba.resize(static_cast<size_t>(need));
            if (ReadRows(&d, &err, out.rgba.data())) result = std::move(out);
        }
    }
    jpeg_destroy_decompress(&d);
    return result;
}

std::vector<uint8_t> Encode(const std::vector<uint8_t>& rgba, int width, int height, int quality) {
    // WriteAll trusts the dimensions when it computes row pointers, so the buffer must match
    // exactly: 2 x 3 pixels take 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return {};
    quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    jpeg_compress_struct c;
    std::memset(&c, 0, sizeof c);
    ErrorJump err;
    // Starting from null makes jpeg_mem_dest allocate the output with malloc, hence the std::free
    // below, which also accepts null.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = WriteAll(&c, &err, rgba.data(), width, height, quality, &buffer, &size);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out;
    if (ok && buffer) out.assign(buffer, buffer + size);
    std::free(buffer);
    return out;
}

}  // namespace engine::jpeg
