// The window's file and text handling that needs no display: WAV and Ogg Vorbis decoding, UTF-8
// decoding and the glyph atlas's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/openal/OpenAlPlayer.h"
#include "engine/render/gl/GlyphAtlas.h"

namespace {

using eng::gl::GlyphAtlas;
using eng::gl::GlyphQuad;

// Writes the lowest `bytes` bytes of `v`, low byte first, whatever the host's byte order:
// le(0x1234, 2) gives 34 12.
std::string le(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
    return s;
}

// A WAV file: a format chunk (`fmtExtra` appended to its 16 bytes) and a data chunk.
std::string wav(int format, int channels, int rate, int bits, const std::string& data, const std::string& fmtExtra = "") {
    // The two derived fields are bytes per second and bytes per frame: 44100 Hz, 2 channels and 16
    // bits give 176400 and 4.
    std::string fmt = le(std::uint32_t(format), 2) + le(std::uint32_t(channels), 2) + le(std::uint32_t(rate), 4) +
                      le(std::uint32_t(rate * channels * bits / 8), 4) + le(std::uint32_t(channels * bits / 8), 2) +
                      le(std::uint32_t(bits), 2) + fmtExtra;
    std::string body = "WAVE";
    body += "fmt " + le(std::uint32_t(fmt.size()), 4) + fmt;
    body += "data" + le(std::uint32_t(data.size()), 4) + data;
    // The RIFF length counts "WAVE" and both chunks, but not the 8 bytes of "RIFF" and the length
    // itself.
    return "RIFF" + le(std::uint32_t(body.size()), 4) + body;
}

// A font file that can't be opened gives an empty vector, with no error raised here.
std::vector<std::uint8_t> fontBytes() {
    std::ifstream in(FONT_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(Wav, DecodesEveryWrittenFormat) {
    const std::string s16 = le(0x1234, 2) + le(0xFFFF, 2);  // 4660, -1
    // The explicit length keeps the final zero byte, which would otherwise end the string. 8-bit
    // samples are unsigned around 128, so each expected value is (byte - 128) * 256.
    const std::string u8 = std::string("\x80\xFF\x00", 3);   // 0, 127 * 256, -128 * 256
    float one = 1.0f, half = -0.5f;
    std::string f32(8, '\0');
    std::memcpy(&f32[0], &one, 4);
    std::memcpy(&f32[4], &half, 4);
    // The extensible form: extra size, valid bits, channel mask, then the sub-format's GUID.
    auto ext = [](int sub, int bits) { return le(22, 2) + le(std::uint32_t(bits), 2) + le(3, 4) + le(std::uint32_t(sub), 2) + std::string(14, '\x01'); };
    struct Case {
        const char* what;
        std::string file;
        int channels, rate;
        std::vector<std::int16_t> samples;
    };
    // In the extensible cases the format tag is 0xFFFE and the real format sits in the sub-format;
    // the 22 is the size of what follows it, 2 + 4 + 2 + 14 bytes. The float results fit a scale
    // of 32767 with the fraction dropped: -0.5 gives -16383.5, then -16383. In the last case three
    // samples can't fill two stereo frames, so the third is left out.
    const Case cases[] = {
        {"16-bit mono", wav(1, 1, 22050, 16, s16), 1, 22050, {4660, -1}},
        {"16-bit stereo", wav(1, 2, 44100, 16, s16), 2, 44100, {4660, -1}},
        {"8-bit", wav(1, 1, 8000, 8, u8), 1, 8000, {0, 127 * 256, -128 * 256}},
        {"extensible float", wav(0xFFFE, 2, 48000, 32, f32, ext(3, 32)), 2, 48000, {32767, -16383}},
        {"extensible 16-bit", wav(0xFFFE, 1, 48000, 16, s16, ext(1, 16)), 1, 48000, {4660, -1}},
        {"odd sample dropped from stereo", wav(1, 2, 8000, 16, s16 + le(7, 2)), 2, 8000, {4660, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::openal::Pcm pcm;
        std::string error;
        // Stops the test on failure, since the fields compared below mean something only after a
        // successful read.
        ASSERT_TRUE(eng::openal::readWav(c.file, pcm, error)) << error;
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.rate, c.rate);
        EXPECT_EQ(pcm.samples, c.samples);
    }
}

TEST(Wav, RejectsBrokenFilesWithAReason) {
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
    // chunk's name and length. So byte 40 is the low byte of the data length, which goes from 8 to
    // 127 below, and the first 36 bytes end just before the data chunk.
    const std::string good = wav(1, 1, 22050, 16, std::string(8, '\0'));
    std::string longChunk = good;
    longChunk[40] = '\x7F';  // the data chunk's length far past the end
    struct Case {
        const char* what;
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "not a WAV file"},
        {"not RIFF", "RIFX" + good.substr(4), "not a WAV file"},
        {"chunk past the end", longChunk, "runs past the end"},
        {"no data chunk", good.substr(0, 36), "no data chunk"},
        {"24-bit samples", wav(1, 1, 22050, 24, std::string(6, '\0')), "expected 8- or 16-bit PCM"},
        {"compressed", wav(2, 1, 22050, 16, std::string(6, '\0')), "expected 8- or 16-bit PCM"},
        {"no channels", wav(1, 0, 22050, 16, std::string(6, '\0')), "expected 8- or 16-bit PCM"},
        {"absurd rate", wav(1, 1, 5, 16, std::string(6, '\0')), "expected 8- or 16-bit PCM"},
        {"short format chunk", "RIFF" + le(16, 4) + "WAVEfmt " + le(4, 4) + "abcd", "format chunk too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::openal::Pcm pcm;
        std::string error;
        EXPECT_FALSE(eng::openal::readWav(c.file, pcm, error));
        // The reason is matched as a part of the message, so the rest of the wording is free to
        // change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The built sounds are Ogg Vorbis: one decodes to the length the content gives it (shift-win,
// 2 s at the synthesiser's 22050 Hz); a damaged one is refused with a reason, never played.
TEST(Ogg, DecodesABuiltClipAndRefusesADamagedOne) {
    std::string path = BUILD_DIR;
    path += "/data/sfx/shift-win.ogg";
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Besides catching a missing file, this makes sure that the 60-byte cut below really shortens
    // the clip and that the scrambling has bytes to change.
    ASSERT_GT(file.size(), 100u) << "the built data has no shift-win.ogg";
    eng::openal::Pcm pcm;
    std::string error;
    ASSERT_TRUE(eng::openal::readSound(file, pcm, error)) << error;
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.rate, 22050);
    // Samples divided by rate is the length in seconds because the clip has one channel. The
    // tolerance of a sixtieth of a second is about 367 samples.
    EXPECT_NEAR(double(pcm.samples.size()) / pcm.rate, 2.0, 1.0 / 60);

    struct Case {
        const char* what;
        std::string file;
        const char* reason;
    };
    std::string scrambled = file;
    // Starting at byte 40 leaves the "OggS" magic whole, so the file still reaches the Ogg
    // decoder. XOR with a non-zero value changes each byte it touches.
    for (std::size_t i = 40; i < scrambled.size(); i += 3) scrambled[i] = char(scrambled[i] ^ 0x5A);
    std::string other = file;
    // Without the Ogg magic the data is judged as WAV, which is why the expected reason is the WAV
    // reader's.
    other.replace(0, 4, "MThd");
    const Case cases[] = {
        {"only the magic", "OggS", "not a readable Ogg Vorbis stream"},
        {"cut after the headers' start", file.substr(0, 60), "not a readable Ogg Vorbis stream"},
        {"scrambled", scrambled, "not a readable Ogg Vorbis stream"},
        {"neither WAV nor Ogg", other, "not a WAV file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::openal::Pcm bad;
        std::string why;
        EXPECT_FALSE(eng::openal::readSound(c.file, bad, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(Utf8, DecodesCharactersAndReplacesWhatIsNotOne) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::uint32_t> cps;
    };
    // Each byte that belongs to no valid character gives one U+FFFD, and decoding resumes at the
    // next byte, so "z" survives after a stray 0x80. The rejected sequences are well formed in
    // their bits but not allowed: C0 AF would be a two-byte U+002F, ED A0 80 would be U+D800, and
    // F4 90 80 80 would be U+110000.
    const Case cases[] = {
        {"ascii", "$30", {'$', '3', '0'}},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\x94", {0xE9, 0x20AC, 0x1F354}},
        {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"cut short", "a\xE2\x82", {'a', 0xFFFD, 0xFFFD}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"stray continuation", "\x80z", {0xFFFD, 'z'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(eng::gl::decodeUtf8(c.text), c.cps);
    }
}

TEST(GlyphAtlas, LaysOutCentredLinesInCharacterHeights) {
    // One atlas serves the whole test and keeps its glyphs between steps, so the order matters:
    // the later checks for no change rely on characters laid out earlier.
    GlyphAtlas atlas;
    EXPECT_TRUE(atlas.layout("no font yet").empty());
    // A refused font must not spoil the atlas, as the same object loads the real one next.
    EXPECT_FALSE(atlas.load({1, 2, 3}));
    ASSERT_TRUE(atlas.load(fontBytes())) << FONT_FILE;

    auto bounds = [](const std::vector<GlyphQuad>& q) {
        // The limits start inside out so that the first quad replaces all four. An empty list
        // would leave them so, hence the size checks before each call.
        float b[4] = {1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& g : q) {
            b[0] = std::min(b[0], g.x0), b[1] = std::min(b[1], g.y0);
            b[2] = std::max(b[2], g.x1), b[3] = std::max(b[3], g.y1);
        }
        return std::vector<float>(b, b + 4);
    };
    // One line: centred on the origin horizontally, inside one character height vertically.
    auto one = atlas.layout("$3000");
    ASSERT_EQ(one.size(), 5u);
    auto b = bounds(one);
    // Centred means that left and right edges mirror each other around zero; the slack allows for
    // the blank space beside the outer glyphs.
    EXPECT_NEAR(b[0], -b[2], 0.15f);
    EXPECT_GT(b[1], -0.5f - 0.2f);
    EXPECT_LT(b[3], 0.5f + 0.2f);
    for (const auto& g : one) {
        EXPECT_LT(g.x0, g.x1);
        EXPECT_LT(g.y0, g.y1);
        EXPECT_GE(g.u0, 0.0f);
        EXPECT_LE(g.u1, 1.0f);
    }
    // Glyphs run left to right.
    for (size_t i = 1; i < one.size(); ++i) EXPECT_GT(one[i].x0, one[i - 1].x0);
    // Two lines: the first above the second, the block centred vertically.
    auto two = atlas.layout("AB\nAB");
    ASSERT_EQ(two.size(), 4u);
    // y grows upward: the bottom of the first line's A is compared with the top of the second
    // line's A, quad 2 after A and B.
    EXPECT_GT(two[0].y0, two[2].y1 - 0.2f);
    auto b2 = bounds(two);
    EXPECT_NEAR(b2[1], -b2[3], 0.2f);
    // Spaces take room but draw nothing; a character the font lacks draws as its question mark.
    EXPECT_EQ(atlas.layout("a b").size(), 2u);
    auto missing = atlas.layout("\xE2\x98\x83");
    auto question = atlas.layout("?");
    ASSERT_EQ(missing.size(), 1u);
    ASSERT_EQ(question.size(), 1u);
    // An equal left texture edge shows that both quads draw from the same column of the atlas.
    EXPECT_EQ(missing[0].u0, question[0].u0);
    // Reused glyphs come from the same atlas place; the atlas reports a change once.
    EXPECT_TRUE(atlas.takeChanged());
    EXPECT_FALSE(atlas.takeChanged());
    // Quad 1 of "$3000" is its first 3, so a lone 3 must reuse that glyph's place.
    EXPECT_EQ(atlas.layout("3")[0].u0, one[1].u0);
    EXPECT_FALSE(atlas.takeChanged());

    // The rows to upload: after new glyphs, only the band they were written to, and it holds
    // every pixel that changed; nothing when no glyph is new.
    int first = -1, count = -1;
    // No rows are pending although glyphs were added before, because takeChanged above already
    // took that change.
    EXPECT_FALSE(atlas.takeChangedRows(first, count));
    // This has to be a copy: the next layout writes new glyphs into the atlas, and a reference
    // would show the new pixels on both sides of the comparison.
    const std::vector<std::uint8_t> before = atlas.pixels();
    const auto fresh = atlas.layout("xyzXYZ");
    ASSERT_TRUE(atlas.takeChangedRows(first, count));
    EXPECT_GT(count, 0);
    EXPECT_LT(count, GlyphAtlas::kPixelHeight * 2) << "more than the glyphs' shelf";
    const std::vector<std::uint8_t>& after = atlas.pixels();
    // The atlas is square with one byte per pixel, so row y starts at y * kSide. Rows from first
    // up to, but not including, first + count may differ.
    for (int y = 0; y < GlyphAtlas::kSide; ++y) {
        if (y >= first && y < first + count) continue;
        ASSERT_TRUE(std::equal(before.begin() + y * GlyphAtlas::kSide, before.begin() + (y + 1) * GlyphAtlas::kSide,
                               after.begin() + y * GlyphAtlas::kSide))
            << "row " << y << " changed outside the band " << first << "+" << count;
    }
    for (const GlyphQuad& q : fresh) {
        // Texture coordinates run from 0 to 1, so multiplying by kSide turns them into rows. Half
        // a row of slack absorbs rounding.
        EXPECT_GE(q.v1 * GlyphAtlas::kSide, first - 0.5f);
        EXPECT_LE(q.v0 * GlyphAtlas::kSide, first + count + 0.5f);
    }
    // These letters were placed by "xyzXYZ", so laying them out again must leave nothing to
    // upload.
    atlas.layout("xyz");
    EXPECT_FALSE(atlas.takeChangedRows(first, count));
}
