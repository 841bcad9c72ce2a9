// JPEG decoding with libjpeg. libjpeg reports errors through a callback that must
// not return; it jumps back to the decoder, which then throws.
#include "engine/picture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "data/failure.h"

namespace bp::engine {

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr, int) {}  // warnings (such as a missing end marker) are not shown

constexpr unsigned long kMaxPixels = 64ul << 20;

// Decodes into `rows` (RGB, 3 bytes a pixel). Returns false with the message set
// when libjpeg gives up. No C++ object with a destructor lives in this frame: the
// error jump would skip it, so the buffers belong to the caller.
bool decode(const std::string& bytes, std::vector<unsigned char>& rows, std::vector<unsigned char>& line, int& width,
            int& height, bool& plainColour, ErrorManager& errors) {
  jpeg_decompress_struct info;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = onError;
  errors.base.emit_message = onMessage;
  errors.message[0] = '\0';
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  plainColour = info.num_components == 3 && (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB);
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  if (static_cast<unsigned long>(info.image_width) * info.image_height > kMaxPixels) {
    std::snprintf(errors.message, sizeof errors.message, "%u x %u pixels is too large", info.image_width,
                  info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  rows.resize(stride * static_cast<std::size_t>(height));
  line.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(info.output_components));
  while (info.output_scanline < info.output_height) {
    unsigned char* row = line.data();
    const std::size_t y = info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
    unsigned char* out = rows.data() + y * stride;
    if (cmyk) {
      // Adobe writes CMYK inverted: each component is already 255 - ink.
      for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
        const unsigned k = line[x * 4 + 3];
        for (std::size_t c = 0; c < 3; ++c) out[x * 3 + c] = static_cast<unsigned char>(line[x * 4 + c] * k / 255);
      }
    } else {
      std::copy(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(stride), out);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::shared_ptr<const Picture> Picture::fromJpeg(const std::string& bytes) {
  std::vector<unsigned char> rows, line;
  int width = 0, height = 0;
  bool plainColour = false;
  ErrorManager errors;
  if (!decode(bytes, rows, line, width, height, plainColour, errors))
    throw data::Failure(std::string("Invalid JPEG picture: ") + errors.message);
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) throw data::Failure("JPEG picture too large");
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x)
      out[x] = qRgb(in[x * 3], in[x * 3 + 1], in[x * 3 + 2]);
  }
  auto picture = std::make_shared<Picture>();
  picture->image_ = std::move(image);
  if (plainColour) picture->jpeg_ = bytes;
  return picture;
}

}  // namespace bp::engine
