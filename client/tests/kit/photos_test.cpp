/*
 * Covers a photo's way from a Base64 answer to a disc on the screen. In the registry, texture()
 * notes a wanted key and returns its picture once there is one, to_fetch() lists the keys to ask
 * the server for, on_avatar() hands an answer to the decoding thread, and settle() waits for that
 * work and takes the results in. Time is passed in as a number, so request intervals are tested
 * without waiting; settle() also has a real time limit. Decoding, preparing, drawing and cropping
 * are tested on their own as well.
 */
#include "client/src/kit/photos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/src/base64.h"
#include "platform/src/image.h"
#include "platform/src/log.h"

namespace pool_client::photos {
namespace {

namespace draw = pool_platform::draw;
using namespace std::chrono_literals;

// A missing file gives an empty vector and no error here; it shows up later as a picture that does
// not decode.
std::vector<std::uint8_t> fixture(const char* name) {
    std::ifstream f(std::string(POOL_TEST_DATA) + "/photos/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Makes a picture of one flat colour. JPEG loses a little, so the tests compare colours with a
// tolerance of 3.
std::vector<std::uint8_t> jpeg(std::uint32_t w, std::uint32_t h, std::uint8_t r = 90,
                               std::uint8_t g = 140, std::uint8_t b = 200) {
    pool_platform::image::Image img;
    img.width = w;
    img.height = h;
    img.channels = 3;
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
        img.pixels.insert(img.pixels.end(), {r, g, b});
    }
    return *pool_platform::image::encode_jpeg(img, 90);
}

// Rewrites the frame header's size, so the size check is met without pixels.
std::vector<std::uint8_t> resized(std::vector<std::uint8_t> j, std::uint16_t w, std::uint16_t h) {
    for (std::size_t i = 0; i + 8 < j.size(); ++i) {
        // FF C0 opens a baseline frame header. Two length bytes and one precision byte follow,
        // then the height and after it the width, high byte first: a height of 40000 is written as
        // 9C 40.
        if (j[i] == 0xFF && j[i + 1] == 0xC0) {
            j[i + 5] = std::uint8_t(h >> 8);
            j[i + 6] = std::uint8_t(h);
            j[i + 7] = std::uint8_t(w >> 8);
            j[i + 8] = std::uint8_t(w);
            break;
        }
    }
    return j;
}

// Claims more Huffman codes than a table can hold.
std::vector<std::uint8_t> huffman_overflow(std::vector<std::uint8_t> j) {
    for (std::size_t i = 0; i + 21 < j.size(); ++i) {
        // FF C4 opens a Huffman table. After two length bytes and one byte of class and number
        // come sixteen counts, one per code length; 200 in each claims 3200 codes, where a table
        // has room for 256.
        if (j[i] == 0xFF && j[i + 1] == 0xC4) {
            for (std::size_t k = 0; k < 16; ++k) j[i + 5 + k] = 200;
            break;
        }
    }
    return j;
}

std::string b64(const std::vector<std::uint8_t>& b) {
    return pool_platform::base64::encode(b);
}

TEST(PhotoDecode, AcceptsRgbAndGreyUpTo2048) {
    // 2048 is the largest side accepted; the wide.jpg case in the next test is one over it.
    auto big = decode(jpeg(2048, 2048));
    ASSERT_TRUE(big) << big.error();
    EXPECT_EQ(big->width, 2048u);
    EXPECT_EQ(big->pixels.size(), 2048u * 2048u * 3u);
    EXPECT_NEAR(big->pixels[0], 90, 3);

    auto grey = decode(fixture("grey.jpg"));
    ASSERT_TRUE(grey) << grey.error();
    // A grey picture comes out with three channels as well, holding equal values, so later steps
    // need no separate path for it.
    ASSERT_EQ(grey->pixels.size(), 8u * 8u * 3u);
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(grey->pixels[3 * i], grey->pixels[3 * i + 1]);
        EXPECT_EQ(grey->pixels[3 * i], grey->pixels[3 * i + 2]);
    }
    EXPECT_TRUE(decode(fixture("progressive.jpg")));
}

TEST(PhotoDecode, HostileInputsGiveErrorTexts) {
    const auto good = jpeg(32, 24);
    // Ten bytes are too few to hold a whole frame header.
    const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 10);
    const std::vector<std::uint8_t> cut_data(good.begin(), good.end() - 60);
    // The start and end markers of a JPEG with nothing between them.
    const std::vector<std::uint8_t> soi_eoi = {0xFF, 0xD8, 0xFF, 0xD9};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        // The start of the expected error text. When it is empty, either outcome of decode() is
        // accepted.
        std::string prefix;
    };
    // The size is judged from the header, so a file claiming 1×40000 is refused even though its
    // data is for 32×24.
    const std::vector<Case> cases = {
        {"empty", {}, "заголовок: "},
        {"truncated header", truncated, "заголовок: "},
        {"no frame header", soi_eoi, "нет заголовка"},
        {"2049 wide", fixture("wide.jpg"), "размер 2049×10"},
        {"1 x 40000", resized(good, 1, 40000), "размер 1×40000"},
        {"0 high", resized(good, 32, 0), "размер 32×0"},
        {"CMYK", fixture("cmyk.jpg"), "формат точек CMYK"},
        {"Huffman overflow", huffman_overflow(good), "заголовок: bad Huffman table"},
        {"PNG bytes", fixture("picture.png"), "заголовок: "},
        {"truncated scan", cut_data, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = decode(c.bytes);
        if (c.prefix.empty()) continue; // only: no crash
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().starts_with(c.prefix)) << r.error();
    }
}

TEST(PhotoRegistry, AsksInOrderThenAgainEvery8sThenGivesUp) {
    Reg reg;
    // Keys are sixteen lower-case hex digits. They are asked for below in the order c, a, b, while
    // to_fetch lists them sorted.
    const std::string a = "00000000000000aa", b = "00000000000000bb", c = "0123456789abcdef";
    EXPECT_FALSE(reg.texture(c, 0));
    EXPECT_FALSE(reg.texture(a, 0));
    EXPECT_FALSE(reg.texture(b, 0));
    EXPECT_FALSE(reg.texture("0123456789ABCDEF", 0)); // never registered
    EXPECT_FALSE(reg.texture("abc", 0));
    EXPECT_EQ(reg.map.size(), 3u);
    EXPECT_EQ(reg.to_fetch(0), (std::vector<std::string>{a, b, c}));
    // More than 8 must have passed: at 8.0 nothing is due, at 8.01 the second request goes out,
    // and 8.01 later, at 16.02, the third and last.
    EXPECT_TRUE(reg.to_fetch(8.0).empty());
    EXPECT_EQ(reg.to_fetch(8.01).size(), 3u);
    EXPECT_EQ(reg.to_fetch(16.02).size(), 3u);
    reg.on_avatar(a, b64(jpeg(4, 4)), 17);
    EXPECT_FALSE(reg.texture(a, 17)); // the initials until the photo thread is done
    ASSERT_TRUE(reg.settle(17, 10s));
    pool_platform::log::Sink sink;
    // 24.0 is just 7.98 after the third request. At 24.03 the wait is over, and instead of asking
    // a fourth time the call gives up on b and c and logs it.
    EXPECT_TRUE(reg.to_fetch(24.0).empty());
    EXPECT_TRUE(reg.to_fetch(24.03).empty());
    const std::string err = sink.take();
    EXPECT_NE(err.find("фото " + b + ": сервер не ответил за 3 запроса\n"), std::string::npos)
        << err;
    EXPECT_TRUE(std::holds_alternative<Slot::Gone>(reg.map[c].state));
    EXPECT_TRUE(reg.texture(a, 30));
    EXPECT_FALSE(reg.texture(b, 30));
    // A key that was given up is not asked for again, however much later.
    EXPECT_TRUE(reg.to_fetch(100).empty());
}

TEST(PhotoRegistry, AnswersEmptyBadOrForeign) {
    Reg reg;
    const std::string k = "0123456789abcdef";
    reg.texture(k, 0);
    // An empty answer means that there is no photo: the key is settled as Gone without any
    // decoding.
    reg.on_avatar(k, "", 1);
    EXPECT_TRUE(std::holds_alternative<Slot::Gone>(reg.map[k].state));
    EXPECT_FALSE(reg.texture(k, 2));

    reg.on_avatar("0123456789ABCDEF", b64(jpeg(4, 4)), 1);
    EXPECT_EQ(reg.map.size(), 1u);

    const std::string big(MAX_BASE64 + 4, 'A');
    // Covers a foreign character, wrong lengths, misplaced padding and data after the padding.
    // "Zh==" has the right shape, but its unused low bits are not zero; "Zg==" is the proper form
    // for that one byte. Two entries are sound Base64 around bytes that cannot be used as a photo.
    const std::vector<std::string> bad = {
        "Zm9v!",        "Zm9", "Zg=", "Zh==", "Z===", "Zm=v", "Zg==Zg==", b64(fixture("cmyk.jpg")),
        b64({1, 2, 3}), big};
    pool_platform::log::Sink sink;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        char key[17];
        // The index goes into the key, so a log line can be traced to its entry: 0x100 + 7 gives
        // …0107, the CMYK picture.
        std::snprintf(key, sizeof key, "%016zx", 0x100 + i);
        reg.on_avatar(key, bad[i], 1);
        ASSERT_TRUE(reg.settle(1, 10s));
        EXPECT_TRUE(std::holds_alternative<Slot::Gone>(reg.map[key].state)) << i;
    }
    const std::string err = sink.take();
    EXPECT_NE(err.find("фото 0000000000000100: не открылось: Base64"), std::string::npos) << err;
    EXPECT_NE(err.find("фото 0000000000000107: не открылось: формат точек CMYK"),
              std::string::npos);
}

// An answer under a key the registry never keeps is still decoded, and a
// photo that does not open says so; nothing of it is stored.
TEST(PhotoRegistry, ForeignKeyIsCheckedButNeverStored) {
    pool_platform::log::Sink sink;
    Reg reg;
    reg.on_avatar("0123456789ABCDEF", b64(jpeg(4, 4)), 1);
    reg.on_avatar("abc", "Zm9", 1);
    reg.on_avatar("0123456789abcdeg", b64(fixture("cmyk.jpg")), 1);
    reg.on_avatar("xyz", "", 1);
    const bool settled = reg.settle(1, 10s);
    const std::string err = sink.take();
    ASSERT_TRUE(settled);
    EXPECT_TRUE(reg.map.empty());
    EXPECT_NE(err.find("фото abc: не открылось: Base64"), std::string::npos) << err;
    EXPECT_NE(err.find("фото 0123456789abcdeg: не открылось: формат точек CMYK"), std::string::npos)
        << err;
    // The good photo and the empty answer leave no line in the log, although neither key was kept.
    EXPECT_EQ(err.find("0123456789ABCDEF"), std::string::npos) << err;
    EXPECT_EQ(err.find("xyz"), std::string::npos) << err;
}

TEST(PhotoRegistry, The49thPhotoEvictsTheLeastRecentlyDrawn) {
    Reg reg;
    const std::string pic = b64(jpeg(2, 2));
    auto key = [](int i) {
        char s[17];
        std::snprintf(s, sizeof s, "%016x", i);
        return std::string(s);
    };
    for (int i = 0; i < 48; ++i) {
        reg.on_avatar(key(i), pic, 10 + i);
        // Settling after each answer keeps the waiting queue short, so it is the limit on kept
        // photos that acts here and not the one on waiting answers.
        ASSERT_TRUE(reg.settle(10 + i, 10s));
    }
    EXPECT_TRUE(reg.texture(key(0), 100)); // drawn again: key 1 is now the oldest
    reg.on_avatar(key(48), pic, 101);
    ASSERT_TRUE(reg.settle(101, 10s));
    EXPECT_EQ(reg.have_count(), 48u);
    // Checked before the next line, because texture() puts a missing key back into the map.
    EXPECT_FALSE(reg.map.contains(key(1)));
    EXPECT_FALSE(reg.texture(key(1), 102)); // asked anew
    EXPECT_EQ(reg.to_fetch(102), std::vector<std::string>{key(1)});
}

// Photos decode on their own thread, one at a time; a frame only looks whether
// one is done. An answer overtaken by a newer one for the same key is dropped.
TEST(PhotoRegistry, DecodesOneAtATimeOffTheFrameAndDropsStaleOnes) {
    Reg reg;
    auto key = [](int i) {
        char s[17];
        std::snprintf(s, sizeof s, "%016x", i);
        return std::string(s);
    };
    reg.on_avatar(key(1), b64(jpeg(4, 4)), 1);
    reg.on_avatar(key(2), b64(jpeg(8, 8)), 1);
    reg.on_avatar(key(2), b64(jpeg(16, 8)), 1); // replaces the waiting one
    reg.on_avatar(key(3), b64(jpeg(8, 8)), 1);
    reg.on_avatar(key(3), "", 1); // no photo after all: the waiting one is stale
    // The checks up to settle() count on a finished result staying out of the registry until then,
    // however fast the thread is.
    EXPECT_TRUE(reg.busy);        // key 1 on the thread, the rest waiting
    // The newer answer for key 2 and the stale one for key 3, which still holds its place in the
    // queue.
    EXPECT_EQ(reg.waiting.size(), 2u);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_FALSE(reg.texture(key(i), 1));
        EXPECT_TRUE(std::holds_alternative<Slot::Coming>(reg.map[key(i)].state));
    }
    EXPECT_TRUE(reg.to_fetch(100).empty()); // arrived photos are not asked for again
    ASSERT_TRUE(reg.settle(2, 10s));
    EXPECT_FALSE(reg.busy);
    EXPECT_TRUE(reg.waiting.empty());
    ASSERT_TRUE(reg.texture(key(1), 3));
    // The width tells the answers apart: 16 is the second one for key 2, 8 would be the one it
    // replaced.
    EXPECT_EQ(reg.texture(key(2), 3)->width(), 16);
    EXPECT_TRUE(std::holds_alternative<Slot::Gone>(reg.map[key(3)].state));

    // A result that comes back after its key got a newer answer is dropped.
    reg.on_avatar(key(4), b64(jpeg(4, 4)), 5);
    reg.on_avatar(key(4), b64(jpeg(8, 4)), 5); // the first is on the thread already
    ASSERT_TRUE(reg.settle(6, 10s));
    EXPECT_EQ(reg.texture(key(4), 7)->width(), 8);

    // A flood waits in a bounded queue: the oldest answers give way.
    pool_platform::log::Sink sink;
    const std::string pic = b64(jpeg(2, 2));
    // One answer goes to the thread and MAX_WAITING + 4 compete for MAX_WAITING places, so some of
    // the older ones are dropped and the drop is logged.
    for (int i = 100; i < 100 + int(MAX_WAITING) + 5; ++i) reg.on_avatar(key(i), pic, 8);
    EXPECT_LE(reg.waiting.size(), MAX_WAITING);
    ASSERT_TRUE(reg.settle(9, 10s));
    const std::string err = sink.take();
    EXPECT_NE(err.find("слишком много фото сразу"), std::string::npos) << err;
    EXPECT_TRUE(reg.texture(key(100 + int(MAX_WAITING) + 4), 10)); // the newest made it

    // Dropped with a photo on the thread and another waiting: the registry's
    // end waits for the one under way.
    reg.on_avatar(key(200), b64(jpeg(600, 400)), 11);
    reg.on_avatar(key(201), pic, 11);
    EXPECT_TRUE(reg.busy);
    EXPECT_EQ(reg.waiting.size(), 1u);
}

// The thread's whole job keeps the size limits; its result is ready to upload.
TEST(PhotoRegistry, PrepareGivesRgbaWithinTheLimits) {
    auto ok = prepare(b64(jpeg(3, 2, 10, 20, 30)));
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->width, 3u);
    EXPECT_EQ(ok->height, 2u);
    // 3 * 2 pixels with four bytes each; the fourth byte is the alpha, which JPEG does not have
    // and prepare() sets to 255.
    ASSERT_EQ(ok->pixels.size(), 24u);
    EXPECT_EQ(ok->pixels[3], 255);
    EXPECT_NEAR(ok->pixels[0], 10, 3);
    // A large picture is taken whole but drawn from a smaller texture.
    auto big = prepare(b64(jpeg(2048, 1024, 200, 100, 50)));
    ASSERT_TRUE(big) << big.error();
    EXPECT_EQ(big->width, MAX_TEXTURE_SIDE);
    // Both sides shrink by the same factor, so the 2:1 shape is kept.
    EXPECT_EQ(big->height, MAX_TEXTURE_SIDE / 2);
    ASSERT_EQ(big->pixels.size(), std::size_t(big->width) * big->height * 4);
    EXPECT_NEAR(big->pixels[4 * 700], 200, 3);
    EXPECT_NEAR(big->pixels[4 * 700 + 1], 100, 3);
    EXPECT_EQ(big->pixels[4 * 700 + 3], 255);
    auto thin = prepare(b64(jpeg(2048, 3)));
    ASSERT_TRUE(thin) << thin.error();
    EXPECT_EQ(thin->width, MAX_TEXTURE_SIDE);
    // Scaling a very flat picture must leave at least one row, or there would be nothing to
    // upload.
    EXPECT_EQ(thin->height, 1u);
    EXPECT_FALSE(prepare(b64(resized(jpeg(8, 8), 2049, 10))));
    EXPECT_FALSE(prepare(std::string(MAX_BASE64 + 4, 'A')));
    EXPECT_FALSE(prepare("Zm9v!"));
}

TEST(PhotoDisc, FanOf48WithRimAndShadow) {
    draw::begin_recording(200, 200);
    const auto tex = texture_of(Picture{{255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}, 2, 2});
    ASSERT_TRUE(tex);
    disc(tex, 100, 100, 40, {0.25f, 0, 0.5f, 1}, {1, 0.8f, 0.2f, 1}, 0.5f);
    const auto rec = draw::take_recording();
    draw::end_recording();
    // In drawing order: the shadow, the photo, then the rim on top of its edge.
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0].shape, draw::Shape::Poly);
    EXPECT_EQ(rec[0].args[2], 36); // n = 0.9 r
    EXPECT_FLOAT_EQ(rec[0].color.a, 0.15f);
    const auto& fan = rec[1];
    EXPECT_EQ(fan.texture, tex.id());
    // The centre and 48 points around it. The 48 triangles need 144 indices, and the last one
    // returns to point 1 to close the circle.
    ASSERT_EQ(fan.vertices.size(), 49u);
    ASSERT_EQ(fan.indices.size(), 144u);
    EXPECT_EQ(fan.indices.back(), 1);
    // The region starts at u 0.25 and is 0.5 wide, so its middle is 0.5; the first point on the
    // circle lies to the right, at u 0.75 and x 100 + 40.
    EXPECT_FLOAT_EQ(fan.vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(fan.vertices[1].u, 0.75f);
    EXPECT_FLOAT_EQ(fan.vertices[1].x, 140);
    // An opacity of 0.5 is 127.5 of 255 and is cut down to 127.
    EXPECT_EQ(fan.vertices[0].a, 127);
    // The rim: a full ring from r outwards, 0.09 r thick.
    ASSERT_EQ(rec[2].shape, draw::Shape::Mesh);
    ASSERT_FALSE(rec[2].vertices.empty());
    const auto& v = rec[2].vertices;
    // The mesh starts with an outer point at 40 * 1.09 = 43.6, followed by an inner one at 40.
    EXPECT_NEAR(std::hypot(v[0].x - 100, v[0].y - 100), 43.6f, 1e-3);
    EXPECT_NEAR(std::hypot(v[1].x - 100, v[1].y - 100), 40.0f, 1e-3);
    EXPECT_EQ(v[0].a, 127);
}

TEST(PhotoCrop, FitKeepsTheSquareInside) {
    struct Case {
        Crop in;
        float cx, cy;
    };
    // The square's side is the shorter side divided by the zoom: 200 / 2 = 100. Its centre must
    // stay 50 from the edges, within 50..250 across and 50..150 down. At zoom 0.5 the side is 400,
    // more than the picture, and the lower bound of 200 wins on both axes.
    const Case cases[] = {
        {{300, 200, 2, 0, 0}, 50, 50},
        {{300, 200, 2, 400, 400}, 250, 150},
        {{300, 200, 2, 120, 90}, 120, 90},
        {{300, 200, 0.5f, 10, 290}, 200, 200},
    };
    // Taken by copy, because fit() changes the crop in place and the table is const.
    for (Case c : cases) {
        c.in.fit();
        EXPECT_FLOAT_EQ(c.in.cx, c.cx);
        EXPECT_FLOAT_EQ(c.in.cy, c.cy);
    }
}

} // namespace
} // namespace pool_client::photos
