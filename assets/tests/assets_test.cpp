/*
 * Checks the files compiled into the program against the source tree and against facts that other
 * code can rely on. Six of them are compared byte for byte with files read at run time below
 * QM_SOURCE_DIR, so the tree and its node_modules must be present when the test runs. The other
 * tests look inside the embedded bytes for version banners, path counts, PNG header fields and
 * icon colours. The tests share no state.
 */
#include "assets/assets.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Binary mode keeps line endings as they are on disk. A file that cannot be opened yields an empty
// string.
std::string read_source_file(const std::string& relative) {
    std::ifstream in(std::string(QM_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Assets, embedded_files_match_their_sources_byte_for_byte) {
    struct Case {
        std::string_view embedded;
        const char* source;
    };
    const Case cases[] = {
        {assets::app_stylesheet(), "assets/app.css"},
        {assets::grid_stylesheet(), "assets/grid.css"},
        {assets::app_icon_svg(), "assets/app_icon.svg"},
        {assets::default_picture_png(), "assets/default_picture.png"},
        {assets::bootstrap_stylesheet(), "node_modules/bootstrap/dist/css/bootstrap.min.css"},
        {assets::bootstrap_bundle(), "node_modules/bootstrap/dist/js/bootstrap.bundle.min.js"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto expected = read_source_file(c.source);
        // Stops at a missing source, which reads as empty and could otherwise equal an empty
        // embedded file.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(c.embedded, expected);
    }
}

TEST(Assets, bootstrap_is_version_5_3_8) {
    EXPECT_NE(assets::bootstrap_stylesheet().find("Bootstrap  v5.3.8"), std::string_view::npos);
    EXPECT_NE(assets::bootstrap_bundle().find("Bootstrap v5.3.8"), std::string_view::npos);
}

TEST(Assets, glyph_outlines_have_their_path_counts) {
    EXPECT_EQ(assets::house_outline().size(), 1u);
    EXPECT_EQ(assets::journal_text_outline().size(), 3u);
    EXPECT_EQ(assets::gear_outline().size(), 2u);
    EXPECT_TRUE(assets::house_outline()[0].starts_with("M8.707 1.5"));
}

TEST(Assets, default_picture_is_an_800_pixel_rgba_png) {
    const auto png = assets::default_picture_png();
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Reads a big-endian number: bytes 00 00 03 20 give 3 * 256 + 32 = 800. The unsigned cast
    // keeps bytes from 0x80 up from being sign-extended.
    const auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    EXPECT_EQ(be32(16), 800u);                // width
    EXPECT_EQ(be32(20), 800u);                // height
    EXPECT_EQ(static_cast<int>(png[24]), 8);  // bit depth
    EXPECT_EQ(static_cast<int>(png[25]), 6);  // colour type RGBA
}

TEST(Assets, app_icon_root_carries_only_the_svg_namespace) {
    EXPECT_TRUE(assets::app_icon_svg().starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\">"));
    // The quote after #fff keeps a longer colour that starts the same from matching.
    for (const char* colour : {"#fff\"", "#f39a2b", "#56ace0", "#194f82", "#4a5699"}) {
        SCOPED_TRACE(colour);
        EXPECT_NE(assets::app_icon_svg().find(colour), std::string_view::npos);
    }
}

}  // namespace
