/*
 * Passes text between processes through a sealed memory file. SealedTextWriter creates an
 * anonymous sealable file, appends the text, then seals it against shrinking, growing, writing and
 * further sealing. The descriptor is handed out only after sealing. MappedText maps such a
 * descriptor read-only, and only if the write and shrink seals are present. That makes its size
 * and bytes fixed while they are mapped.
 */
#include "common/sealed_text.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace studara::common {

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

// The self-assignment check keeps the object from closing the descriptor it is about to keep.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

int UniqueFd::release() { return std::exchange(fd_, -1); }

std::optional<SealedTextWriter> SealedTextWriter::open() {
    // MFD_ALLOW_SEALING is required, or the F_ADD_SEALS in seal() fails.
    UniqueFd file(::memfd_create("studara-payload", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (file.get() < 0) return std::nullopt;
    return SealedTextWriter(std::move(file));
}

// Written rather than mapped: sealing against writes needs no writable mapping left.
bool SealedTextWriter::append(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(file_.get(), text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes also counts as failure, so the loop cannot spin forever.
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The writer is consumed: after sealing, its descriptor can no longer be written. F_SEAL_SEAL
// stops anyone from adding or changing seals later.
std::optional<UniqueFd> SealedTextWriter::seal() && {
    if (::fcntl(file_.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return std::nullopt;
    return std::move(file_);
}

std::optional<UniqueFd> sealed_text_file(std::string_view text) {
    auto writer = SealedTextWriter::open();
    if (!writer || !writer->append(text)) return std::nullopt;
    return std::move(*writer).seal();
}

std::optional<MappedText> MappedText::open(int fd) {
    const int seals = ::fcntl(fd, F_GET_SEALS);
    // Without the shrink seal, the file could be cut short while mapped and reads past the new end
    // would fault. Without the write seal, the mapped bytes could change under the reader.
    if (seals < 0 || (seals & F_SEAL_SHRINK) == 0 || (seals & F_SEAL_WRITE) == 0) return std::nullopt;
    struct stat attributes {};
    if (::fstat(fd, &attributes) != 0 || !S_ISREG(attributes.st_mode)) return std::nullopt;
    const auto size = static_cast<std::size_t>(attributes.st_size);
    // mmap rejects a length of zero, so empty text gets an empty mapping with no address.
    if (size == 0) return MappedText(nullptr, 0);
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) return std::nullopt;
    return MappedText(address, size);
}

MappedText::~MappedText() {
    if (address_ != nullptr) ::munmap(address_, size_);
}

// The moved-from object is left null, so its destructor skips munmap.
MappedText::MappedText(MappedText&& other) noexcept
    : address_(std::exchange(other.address_, nullptr)), size_(std::exchange(other.size_, 0)) {}

}  // namespace studara::common
