#include "jpeg_image.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace {

// libjpeg's default error handler exits the process; this one jumps back instead.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr) {}  // warnings stay quiet

struct Decoder {
    jpeg_decompress_struct info{};
    ErrorManager err{};
    QImage image;
};

// No object with a destructor may be created between setjmp and a longjmp here.
bool Run(Decoder* d, const QByteArray* data) {
    d->info.err = jpeg_std_error(&d->err.pub);
    d->err.pub.error_exit = OnError;
    d->err.pub.output_message = OnMessage;
    if (setjmp(d->err.jump)) {
        jpeg_destroy_decompress(&d->info);
        return false;
    }
    jpeg_create_decompress(&d->info);
    jpeg_mem_src(&d->info, reinterpret_cast<const unsigned char*>(data->constData()),
                 static_cast<unsigned long>(data->size()));
    if (jpeg_read_header(&d->info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&d->info);
        return false;
    }
    d->info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d->info);
    if (d->info.output_components != 3 || d->info.output_width == 0 || d->info.output_height == 0 ||
        d->info.output_width > 8192 || d->info.output_height > 8192) {
        jpeg_destroy_decompress(&d->info);
        return false;
    }
    d->image = QImage(static_cast<int>(d->info.output_width), static_cast<int>(d->info.output_height),
                      QImage::Format_RGB888);
    if (d->image.isNull()) {
        jpeg_destroy_decompress(&d->info);
        return false;
    }
    while (d->info.output_scanline < d->info.output_height) {
        JSAMPROW row = d->image.scanLine(static_cast<int>(d->info.output_scanline));
        jpeg_read_scanlines(&d->info, &row, 1);
    }
    jpeg_finish_decompress(&d->info);
    // libjpeg only warns about truncated or damaged data and fills in grey: no picture then.
    const bool clean = d->err.pub.num_warnings == 0;
    jpeg_destroy_decompress(&d->info);
    return clean;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data) {
    if (data.isEmpty()) return {};
    auto decoder = std::make_unique<Decoder>();
    if (!Run(decoder.get(), &data)) return {};
    return decoder->image;
}
