#include "raster/picture/decoders/jpeg_decoder.h"

// jpeglib needs size_t and FILE first.
#include <cstddef>
#include <cstdio>
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>

#include "raster/picture/decoders/exif_orientation.h"

namespace vmq::raster {

namespace {

// libjpeg reports errors by longjmp. Everything between setjmp and the
// jump lives in plain C structures of this frame, so no C++ destructor is
// ever skipped: the callers own their vectors outside it.
struct JpegError {
  jpeg_error_mgr base;
  jmp_buf jump;
};

void on_error(j_common_ptr cinfo) {
  JpegError* error = reinterpret_cast<JpegError*>(cinfo->err);
  longjmp(error->jump, 1);
}
void on_message(j_common_ptr) {}
void on_emit(j_common_ptr, int) {}

struct JpegInfo {
  unsigned width = 0, height = 0;
  int components = 0;
  bool cmyk = false;
  bool adobe_inverted = false;
};

// Reads the header, and when `out` is given decodes into it (RGBA, or CMYK
// for CMYK files, 4 bytes a pixel). Returns false on any error.
bool run_jpeg(const uint8_t* data, size_t size, JpegInfo* info, uint8_t* out, size_t out_size) {
  jpeg_decompress_struct cinfo;
  JpegError error;
  cinfo.err = jpeg_std_error(&error.base);
  error.base.error_exit = on_error;
  error.base.output_message = on_message;
  error.base.emit_message = on_emit;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = 536870912L;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  info->width = cinfo.image_width;
  info->height = cinfo.image_height;
  info->components = cinfo.num_components;
  info->cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  info->adobe_inverted = cinfo.saw_Adobe_marker;
  if (out == nullptr) {
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  cinfo.out_color_space = info->cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 4 || size_t(cinfo.output_width) * cinfo.output_height * 4 != out_size) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out + size_t(cinfo.output_scanline) * cinfo.output_width * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

std::optional<BitmapHeader> jpeg_header(std::span<const uint8_t> bytes) {
  JpegInfo info;
  if (!run_jpeg(bytes.data(), bytes.size(), &info, nullptr, 0)) return std::nullopt;
  const uint64_t pixels = uint64_t(info.width) * info.height;
  return BitmapHeader{info.width, info.height, pixels * uint64_t(info.components > 0 ? info.components : 3)};
}

std::optional<DecodedBitmap> jpeg_decode(std::span<const uint8_t> bytes) {
  JpegInfo info;
  if (!run_jpeg(bytes.data(), bytes.size(), &info, nullptr, 0)) return std::nullopt;
  DecodedBitmap out;
  out.width = info.width;
  out.height = info.height;
  out.rgba.resize(size_t(info.width) * info.height * 4);
  if (!run_jpeg(bytes.data(), bytes.size(), &info, out.rgba.data(), out.rgba.size())) return std::nullopt;
  if (info.cmyk) {
    // Adobe writes CMYK inverted (as most CMYK JPEGs are); otherwise plain.
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
      unsigned c = out.rgba[i], m = out.rgba[i + 1], y = out.rgba[i + 2], k = out.rgba[i + 3];
      if (!info.adobe_inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
      }
      out.rgba[i] = uint8_t((c * k + 127) / 255);
      out.rgba[i + 1] = uint8_t((m * k + 127) / 255);
      out.rgba[i + 2] = uint8_t((y * k + 127) / 255);
      out.rgba[i + 3] = 255;
    }
  }
  return apply_orientation(std::move(out), jpeg_exif_orientation(bytes));
}

}  // namespace vmq::raster
