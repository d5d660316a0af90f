#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace studara::common {

// A file descriptor, closed when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    int release();

private:
    int fd_ = -1;
};

// An anonymous memory file written piece by piece, then sealed against any change,
// so that another process can map it without copying and without it changing or
// shrinking under it.
class SealedTextWriter {
public:
    // Nothing when the system gives no such file.
    static std::optional<SealedTextWriter> open();

    bool append(std::string_view text);
    // The file, sealed; nothing when it cannot be sealed.
    std::optional<UniqueFd> seal() &&;

private:
    explicit SealedTextWriter(UniqueFd file) : file_(std::move(file)) {}
    UniqueFd file_;
};

// `text` in a sealed memory file; nothing when the system gives none.
std::optional<UniqueFd> sealed_text_file(std::string_view text);

// The text of a sealed memory file, mapped read-only; it stays as long as this
// does. Refuses a file that is not sealed against writing and shrinking: its
// sender could change it, or make every read past a new end fail.
class MappedText {
public:
    static std::optional<MappedText> open(int fd);
    ~MappedText();
    MappedText(MappedText&& other) noexcept;
    MappedText& operator=(MappedText&&) = delete;
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;

    std::string_view text() const { return {static_cast<const char*>(address_), size_}; }

private:
    MappedText(void* address, std::size_t size) : address_(address), size_(size) {}
    void* address_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace studara::common
