/*
 * Wraps the Brotli one-shot encoder and streaming decoder. The decoder state is owned by a
 * unique_ptr with DecoderDeleter, so every return path destroys it.
 */
#include "assets/brotli_codec.hpp"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <memory>
#include <stdexcept>

namespace studara::assets {

namespace {

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::string brotli_compress(std::string_view bytes) {
    // The output starts at the encoder's worst-case size and is cut down to the written size
    // afterwards.
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
    size_t out_size = out.size();
    const bool ok = BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, bytes.size(),
                                          reinterpret_cast<const std::uint8_t*>(bytes.data()), &out_size,
                                          reinterpret_cast<std::uint8_t*>(out.data()));
    if (!ok) throw std::runtime_error("brotli compression failed");
    out.resize(out_size);
    return out;
}

std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> stream) {
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return std::nullopt;

    std::string out;
    const std::uint8_t* next_in = stream.data();
    size_t available_in = stream.size();
    std::uint8_t buffer[16384];
    // Each pass fills at most the 16 KiB buffer. Whatever was written is appended before the
    // result is judged, and NEEDS_MORE_OUTPUT simply goes round again.
    for (;;) {
        std::uint8_t* next_out = buffer;
        size_t available_out = sizeof buffer;
        const BrotliDecoderResult result =
            BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - available_out);
        switch (result) {
        case BROTLI_DECODER_RESULT_SUCCESS:
            // A stream followed by extra bytes is rejected rather than decoded with the tail
            // ignored.
            if (available_in != 0) return std::nullopt;  // bytes after the stream's end
            return out;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT: continue;
        // All input was supplied at once, so asking for more means the stream was cut short; an
        // empty span ends here too.
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated stream
        case BROTLI_DECODER_RESULT_ERROR: return std::nullopt;
        }
    }
}

}  // namespace studara::assets
