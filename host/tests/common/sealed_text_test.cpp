/*
 * Checks that a text, given whole to sealed_text_file or in pieces to SealedTextWriter, reads back
 * unchanged through MappedText::open. It also checks that the sealed file then refuses writes and
 * resizing, and that MappedText::open refuses a file without both seals.
 */
#include "common/sealed_text.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace studara::common {
namespace {

TEST(SealedText, ATextComesBackWholeFromItsSealedFile) {
    // The cases are an empty text, an embedded NUL, a two-byte UTF-8 character, and 3 MiB (3 << 20
    // bytes) of one letter.
    for (const std::string& text :
         std::vector<std::string>{"", std::string("a\0b", 3), "Quest\xC3\xA3o", std::string(3 << 20, 'x')}) {
        const auto file = sealed_text_file(text);
        ASSERT_TRUE(file);
        const auto mapped = MappedText::open(file->get());
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->text(), text);
        // Nobody can change it afterwards, its maker included.
        EXPECT_EQ(::write(file->get(), "y", 1), -1);
        EXPECT_NE(::ftruncate(file->get(), static_cast<off_t>(text.size() + 1)), 0);
        // Only a non-empty file can shrink, so truncating the empty text to zero is not expected
        // to fail.
        if (!text.empty()) {
            EXPECT_NE(::ftruncate(file->get(), 0), 0);
        }
    }
}

TEST(SealedText, PiecesWrittenInTurnComeBackAsOneText) {
    auto writer = SealedTextWriter::open();
    ASSERT_TRUE(writer);
    // The first two pieces split one UTF-8 character between them, and an empty piece sits among
    // the others.
    for (const std::string_view piece : {"Quest\xC3", "\xA3o ", "", "final"}) ASSERT_TRUE(writer->append(piece));
    const auto file = std::move(*writer).seal();
    ASSERT_TRUE(file);
    const auto mapped = MappedText::open(file->get());
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->text(), "Quest\xC3\xA3o final");
}

TEST(SealedText, AFileThatCanStillChangeOrShrinkIsRefused) {
    // The cases are no seals, only the write seal, or only the shrink seal, and each of them is
    // refused.
    for (const int seals : {0, F_SEAL_WRITE, F_SEAL_SHRINK}) {
        const UniqueFd file(::memfd_create("test", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        ASSERT_EQ(::write(file.get(), "text", 4), 4);
        if (seals != 0) {
            ASSERT_EQ(::fcntl(file.get(), F_ADD_SEALS, seals), 0);
        }
        EXPECT_FALSE(MappedText::open(file.get())) << seals;
    }
    EXPECT_FALSE(MappedText::open(-1));
}

}  // namespace
}  // namespace studara::common
