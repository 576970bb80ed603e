// Decodes arbitrary text by copy, in place and into an earlier part of the same buffer; all
// three must agree, stay inside their buffers and never lengthen the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "text/html_entities.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    const std::size_t length = strnlen(bytes, size);

    auto source = std::make_unique<char[]>(length + 1);
    std::memcpy(source.get(), bytes, length);
    source[length] = '\0';

    auto copied = std::make_unique<char[]>(length + 1);
    const std::size_t copiedLength = decodeHtmlEntities(copied.get(), source.get());
    if (copiedLength > length || copied[copiedLength] != '\0') {
        std::abort();
    }
    if (std::memchr(source.get(), '&', length) == nullptr &&
        (copiedLength != length || std::memcmp(copied.get(), source.get(), length) != 0)) {
        std::abort();
    }

    auto inPlace = std::make_unique<char[]>(length + 1);
    std::memcpy(inPlace.get(), source.get(), length + 1);
    if (decodeHtmlEntities(inPlace.get()) != copiedLength ||
        std::memcmp(inPlace.get(), copied.get(), copiedLength + 1) != 0) {
        std::abort();
    }

    constexpr std::size_t kShift = 3;
    auto shifted = std::make_unique<char[]>(length + 1 + kShift);
    std::memcpy(shifted.get() + kShift, source.get(), length + 1);
    if (decodeHtmlEntities(shifted.get(), shifted.get() + kShift) != copiedLength ||
        std::memcmp(shifted.get(), copied.get(), copiedLength + 1) != 0) {
        std::abort();
    }
    return 0;
}
