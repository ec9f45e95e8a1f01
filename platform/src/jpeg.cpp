/*
 * Turns an in-memory JPEG into packed 8-bit RGB rows through libjpeg's C interface. decode_rgb
 * checks the arguments and run drives the decompressor. A fatal libjpeg error reaches a callback
 * that may not return, so it jumps back into run, and its text travels in Failure until decode_rgb
 * makes it a Status. The progress callback takes the same way out when a picture has too many
 * scans.
 */
#include "platform/src/jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace pool_platform::jpeg {

namespace {

// A progressive file of a few hundred kilobytes can ask for thousands of
// scans, each a pass over the whole picture.
constexpr int MAX_SCANS = 256;

// mgr must stay the first member: the callbacks get only a jpeg_error_mgr pointer and cast it back
// to Failure.
struct Failure {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

struct Progress {
    jpeg_progress_mgr mgr;
    Failure* failure;
};

// Replaces libjpeg's default handler, which ends the process. The text is formatted before the
// jump because run then destroys the decompressor.
[[noreturn]] void on_error(j_common_ptr c) {
    auto* f = reinterpret_cast<Failure*>(c->err);
    c->err->format_message(c, f->text);
    std::longjmp(f->jump, 1);
}

void quiet(j_common_ptr) {}

void on_progress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    // Scans count from 1, so scan 256 still passes and 257 stops the decode.
    if (d->input_scan_number > MAX_SCANS) {
        auto* f = reinterpret_cast<Failure*>(c->err);
        std::snprintf(f->text, sizeof f->text, "more than %d scans", MAX_SCANS);
        std::longjmp(f->jump, 1);
    }
}

// Only plain C objects live in this frame: nothing is skipped by longjmp.
bool run(Bytes file, std::uint32_t width, std::uint32_t height, std::uint8_t* out,
         Failure& failure) {
    jpeg_decompress_struct d{};
    Progress progress{};
    d.err = jpeg_std_error(&failure.mgr);
    failure.mgr.error_exit = on_error;
    failure.mgr.output_message = quiet;
    failure.text[0] = '\0';
    // Armed before the first libjpeg call that can fail; a jump without it would have no valid
    // target.
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&d);
        return false;
    }
    jpeg_create_decompress(&d);
    // Set after jpeg_create_decompress, which clears the struct apart from a few fields such as
    // err.
    progress.mgr.progress_monitor = on_progress;
    progress.failure = &failure;
    d.progress = &progress.mgr;
    jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&d, TRUE);
    // Checked before any row is written, since `out` was sized for the caller's width and height.
    if (d.image_width != width || d.image_height != height) {
        std::snprintf(failure.text, sizeof failure.text, "size %u×%u, not %u×%u", d.image_width,
                      d.image_height, width, height);
        jpeg_destroy_decompress(&d);
        return false;
    }
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    if (d.output_width != width || d.output_height != height || d.output_components != 3) {
        std::snprintf(failure.text, sizeof failure.text, "unexpected output layout");
        jpeg_destroy_decompress(&d);
        return false;
    }
    while (d.output_scanline < d.output_height) {
        // Widened to size_t before multiplying, so a large picture does not wrap at 32 bits. With
        // width 100, row 2 starts at byte 600.
        JSAMPROW row = out + std::size_t(d.output_scanline) * width * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

} // namespace

pool_core::Status decode_rgb(Bytes file, std::uint32_t width, std::uint32_t height,
                             std::span<std::uint8_t> rgb) {
    if (file.empty()) return pool_core::err("empty input");
    if (width == 0 || height == 0 || rgb.size() != std::size_t(width) * height * 3) {
        return pool_core::err("pixel buffer does not match the size");
    }
    Failure failure;
    if (!run(file, width, height, rgb.data(), failure))
        return pool_core::err(std::string(failure.text));
    return {};
}

} // namespace pool_platform::jpeg
