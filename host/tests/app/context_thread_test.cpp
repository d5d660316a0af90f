/*
 * Checks that build_app_context_on_context_thread builds the same context on its own thread and
 * hands it back in a variant. It also checks that the thread's stack size is fixed at 8 MiB.
 */
#include "app/context_thread.hpp"

#include "assets/brotli_codec.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ContextThread, BuildsTheContextFromTheTableItIsHanded) {
    const std::string stream = studara::assets::brotli_compress("ok");
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
    // The table holds only spans into stream, so stream must outlive the context that is read
    // below.
    auto outcome = studara::app::build_app_context_on_context_thread(studara::assets::AssetTable({{"/a", bytes}}));
    ASSERT_TRUE(std::holds_alternative<studara::app::AppContext>(outcome));
    const auto& context = std::get<studara::app::AppContext>(outcome);
    EXPECT_EQ(context.product_name, "Studara");
    // Lookup decompresses the entry, so "ok" comes back after a round trip through Brotli.
    EXPECT_EQ(context.assets.lookup("/a"), "ok");
}

TEST(ContextThread, HasAnEightMebibyteStack) { EXPECT_EQ(studara::app::context_thread_stack_bytes, 8u * 1024 * 1024); }

}  // namespace
