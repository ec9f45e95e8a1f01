// Debug forms, reader descriptions, and what may reach the log.
#include "core/src/proto_diag.h"
#include "core/src/proto_forms.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace pool_core::proto {
namespace {

// A minimal game object, spliced into the frames below wherever a start message needs one.
const std::string GAME = R"({"balls":[],"turn":0,"in_hand":"no","breaking":false,"shots":0})";
// A recognisable marker used as the credential, so that searching the output for it shows whether
// masking worked.
const std::string TOKEN = "s3cr3t-T0KEN-value";

// A frame that cannot be read is recorded as a failure, and Queued is returned in its place. That
// avoids dereferencing an empty optional and lets the remaining cases run.
ToClient must(const std::string& text) {
    auto r = read_to_client(text);
    EXPECT_TRUE(r.msg) << text << " " << r.error;
    return r.msg ? *r.msg : ToClient{Queued{}};
}

TEST(ProtoDiag, DebugForms) {
    EXPECT_EQ(json::debug(shop::Gear{3, 0, 1, 0, 0, 2}),
              "Gear { cue: 3, cloth: 0, balls: 1, trail: 0, pot: 0, frame: 2 }");
    struct Case {
        std::string text;
        std::string want;
    };
    // Optional fields print as None or Some(...), pairs in round brackets and lists in square
    // ones. Fields left out of the frame still appear with their defaults, such as total: 0 for
    // the board and left_ms: 0 for the cup. Quotes inside text stay escaped.
    const Case cases[] = {
        {R"({"t":"queued"})", "Queued"},
        {R"({"t":"rematch_gone"})", "RematchGone"},
        {R"({"t":"chat_wait","text":true,"ms":5})", "ChatWait { text: true, ms: 5 }"},
        {R"({"t":"chat","seat":1,"text":"a\"b"})",
         R"(Chat { seat: 1, sticker: None, text: "a\"b" })"},
        {R"({"t":"friend_call_end","id":3,"why":"friend_busy"})",
         R"(FriendCallEnd { id: 3, why: "friend_busy" })"},
        {R"({"t":"rps_show","hands":[0,2],"breaker":1})",
         "RpsShow { hands: (0, 2), breaker: Some(1) }"},
        {R"({"t":"trend","seat":0,"moves":["break_pot"],"six":"score","aura":[1,-2]})",
         "Trend { seat: 0, moves: [BreakPot], six: Some(Score), aura: (1, -2) }"},
        {R"({"t":"run","table":31,"fee":5,"won":1,"phase":"burnt","coins":2})",
         "Run { table: 31, fee: 5, won: 1, phase: Burnt, coins: 2 }"},
        {R"({"t":"board","top":[],"place":null,"scope":{"k":"country","v":"de"}})",
         R"(Board { top: [], place: None, scope: Country("de"), total: 0 })"},
        {R"({"t":"cup","table":30,"fee":1,"phase":"won","round":3,"seats":[],"matches":[{"state":"live"}]})",
         "Cup(CupView { table: 30, fee: 1, phase: Won, round: 3, seats: [], matches: [CupMatch { "
         "a: "
         "None, b: None, state: Live, winner: None, watch: false }], left_ms: 0 })"},
        {R"({"t":"seen","m":1,"msg":{"t":"away","ms":9}})", "Seen { m: 1, msg: Away { ms: 9 } }"},
    };
    for (const auto& c : cases) EXPECT_EQ(debug(must(c.text)), c.want) << c.text;

    EXPECT_EQ(debug(ToServer::Logout{}), "Logout");
    EXPECT_EQ(debug(ToServer::FriendCallReply{7, true}), "FriendCallReply { id: 7, yes: true }");
    EXPECT_EQ(debug(ToServer::Claim{rewards::Claim{rewards::Claim::Quest{1}}}),
              "Claim { what: Quest(1) }");
    EXPECT_EQ(debug(ToServer::Board{Scope{Scope::League{3}}}), "Board { scope: League(3) }");
    // Whole doubles keep their decimal point, so 1.0 does not print as 1.
    EXPECT_EQ(debug(ToServer::Aim{1.0, 0.5, std::nullopt}),
              "Aim { angle: 1.0, power: 0.5, call: None }");
    EXPECT_EQ(debug(Scope{}), "World");
    EXPECT_EQ(debug(rewards::Claim{rewards::Claim::Sky{}}), "Sky");
    EXPECT_EQ(debug(rewards::Claim{rewards::Claim::Ach{4}}), "Ach(4)");
    EXPECT_EQ(debug(RunPhase::Ready), "Ready");
    EXPECT_EQ(debug(CupPhase::Gather), "Gather");
    EXPECT_EQ(debug(CupState::Done), "Done");
}

TEST(ProtoDiag, ReaderDescriptions) {
    struct Case {
        std::string text;
        const char* says;
    };
    // The expected text is only a part of the error, the part naming the type or field at which
    // reading failed. A bad msg inside seen names ToClient because the wrapped value is itself a
    // ToClient. Frames may also be arrays with the tag first, and then a missing value names the
    // variant.
    const Case cases[] = {
        {R"("queued")", "internally tagged enum ToClient"},
        {R"({"t":"seen","m":0,"msg":5})", "internally tagged enum ToClient"},
        {R"(["created"])", "struct variant ToClient::Created"},
        {R"(["friend_call_end"])", "struct variant ToClient::FriendCallEnd"},
        {R"({"t":"rewards","board":"x"})", "struct Board"},
        {R"({"t":"me","nick":"a","coins":0,"wins":0,"losses":0,"gear":1})", "struct Gear"},
        {R"({"t":"friends","list":[true]})", "struct Friend"},
        {R"({"t":"board","top":[null]})", "struct Leader"},
        {R"({"t":"board","top":[],"scope":"world"})", "adjacently tagged enum Scope"},
        {R"({"t":"cup","table":1,"fee":1,"phase":"go","round":0,"seats":[1],"matches":[]})",
         "struct CupSeat"},
        {R"({"t":"cup","table":1,"fee":1,"phase":"go","round":0,"seats":[],"matches":[""]})",
         "struct CupMatch"},
        {R"({"t":"start","seat":0,"names":["a","b"],"game":)" + GAME +
             R"(,"code":"c","token":"t","turn_ms":1,"names":["a","b"]})",
         "duplicate field `names`"},
        {R"({"t":"anon"})", "missing field `login`"},
    };
    for (const auto& c : cases) {
        auto r = read_to_client(c.text);
        EXPECT_FALSE(r.msg) << c.text;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.text << " -> " << r.error;
    }
}

TEST(ProtoDiag, CredentialsAndPhotosNeverPrinted) {
    const std::string photo(50000, 'A');
    // The token arrives by field name and, in the seen frame, by position within a nested array.
    // Later checks pick entries 2 and 4 by index, so the order here matters.
    const std::string texts[] = {
        R"({"t":"start","seat":0,"names":["a","b"],"game":)" + GAME + R"(,"code":"c","token":")" +
            TOKEN + R"(","turn_ms":1})",
        R"({"t":"rps","seat":0,"round":0,"ms":1,"names":["a","b"],"code":"c","token":")" + TOKEN +
            R"("})",
        R"({"t":"me","nick":"a","coins":0,"wins":0,"losses":0,"token":")" + TOKEN + R"("})",
        R"({"t":"seen","m":0,"msg":["me","a",0,0,0,")" + TOKEN + R"("]})",
        R"({"t":"avatar","key":"0123456789abcdef","data":")" + photo + R"("})",
    };
    for (const auto& t : texts) {
        std::string line = debug(must(t));
        EXPECT_EQ(line.find(TOKEN), std::string::npos) << line;
        // A run of eight is enough to reveal a photo that was merely shortened rather than
        // replaced by its length.
        EXPECT_EQ(line.find("AAAAAAAA"), std::string::npos) << line.substr(0, 200);
        EXPECT_LE(line.size(), LINE_CAP);
    }
    EXPECT_NE(debug(must(texts[4])).find("data: <50000 bytes>"), std::string::npos);
    // A declared credential prints as its length.
    EXPECT_NE(
        debug(must(texts[2])).find("token: Some(<" + std::to_string(TOKEN.size()) + " bytes>)"),
        std::string::npos);

    // Outgoing messages are built directly, with the marker in the credential fields and the long
    // photo in AvatarSet.
    const ToServer out[] = {ToServer::Hello{TOKEN, 3}, ToServer::Resume{"c", TOKEN},
                            ToServer::Login{TOKEN, TOKEN}, ToServer::Play{TOKEN, "n"},
                            ToServer::AvatarSet{photo, true}};
    for (const auto& m : out) {
        std::string line = debug(m);
        EXPECT_EQ(line.find(TOKEN), std::string::npos) << line;
        EXPECT_EQ(line.find("AAAAAAAA"), std::string::npos);
    }
    // Even four bytes are replaced by their length, so the masking does not depend on size.
    EXPECT_EQ(debug(ToServer::AvatarSet{"abcd", false}),
              "AvatarSet { data: <4 bytes>, consent: false }");
    // The text itself is sent in full; only the log is masked.
    EXPECT_NE(write(ToServer::Hello{TOKEN, 3}).find(TOKEN), std::string::npos);
}

TEST(ProtoDiag, UnreadableFramesAreMaskedAndCapped) {
    // Each frame has to be refused, since the log line under test is the one for unreadable input.
    // The escaped key decodes to token, so matching the raw spelling of a key would miss it. Two
    // frames break off or hold a raw control character inside the token, so masking cannot rely on
    // the JSON being valid.
    const std::string frames[] = {
        // Readable shape, refused for a missing field: the token is in the frame.
        R"({"t":"start","seat":0,"token":")" + TOKEN + R"(","names":["a","b"]})",
        // The array form carries the seat token by position.
        R"(["start",0,["a","b"],)" + GAME + R"(,"c",")" + TOKEN + R"(",-1])",
        R"(["rps",0,0,1,["a","b"],["",""],["",""],"c",")" + TOKEN + R"(",1])",
        // Broken JSON: the string never closes, the reader quotes what it read.
        R"({"t":"me","nick":"a","token":")" + TOKEN,
        R"({"t":"me","token":")" + TOKEN + "\x01" + R"("})",
        R"({"t":"me","tok\u0065n":")" + TOKEN + R"(",})",
        R"({"t":"avatar","data":")" + std::string(100000, 'B') + R"("})",
    };
    // The lines as a handler writes them.
    std::ostringstream lines_out;
    for (const auto& f : frames) {
        auto r = read_to_client(f);
        ASSERT_FALSE(r.msg) << f.substr(0, 300);
        lines_out << unreadable_frame_line(f, r.error) << '\n';
    }
    // A readable message logged by a handler.
    lines_out << "реванш: "
              << debug(must(R"({"t":"me","nick":"a","coins":0,"wins":0,"losses":0,"token":")" +
                            TOKEN + R"("})"))
              << '\n';
    lines_out << "друзья: " << debug(ToServer::Hello{TOKEN, 3}) << '\n';
    const std::string log = lines_out.str();

    // Searching for the first six characters also catches a token that was cut short instead of
    // masked.
    EXPECT_EQ(log.find(TOKEN.substr(0, 6)), std::string::npos) << log;
    EXPECT_EQ(log.find("BBBBBBBB"), std::string::npos);
    std::size_t lines = 0, start = 0;
    for (std::size_t nl = log.find('\n'); nl != std::string::npos; nl = log.find('\n', start)) {
        // The limit is in bytes and leaves out the newline.
        EXPECT_LE(nl - start, 420u) << log.substr(start, nl - start);
        ++lines;
        start = nl + 1;
    }
    // Seven frames and two readable messages must give nine lines; a raw newline let through from
    // a frame would raise the count.
    EXPECT_EQ(lines, std::size(frames) + 2);
    EXPECT_NE(log.find("связь: непонятное сообщение сервера "), std::string::npos);
    EXPECT_NE(log.find("<100000 bytes>"), std::string::npos);
}

// No frame can forge a second log line or send a terminal escape: every control
// character of the frame and of the reader's error (which may quote decoded text) is
// escaped.
TEST(ProtoDiag, UnreadableFrameLinesStayOneLine) {
    using namespace std::string_literals;
    // The frame with an embedded zero byte needs the s suffix, since a plain literal would end
    // there when turned into a string. Control characters come both raw and as JSON escapes,
    // because the escaped ones turn into real ones once the reader decodes them and may return
    // through its error text.
    const std::string frames[] = {
        "{\"t\":\"x\nсвязь закрыта: fake\x1b[31m\"}",
        " \t\r\n",
        "{\"t\":\"a\0b\"}"s,
        R"({"t":"\u001b[31m\n\u0085\u007f"})",
        "{\"t\":\"\xc2\x85\x7f\"}",
        R"({"t":"me","nick":"\r\nсвязь закрыта: fake","coins":"x"})",
    };
    for (const std::string& f : frames) {
        const std::string line = unreadable_frame_line(f, read_to_client(f).error);
        for (std::size_t i = 0; i < line.size(); ++i) {
            // Without the unsigned cast, bytes of the Cyrillic text could compare as negative and
            // fail the test below.
            const auto u = static_cast<unsigned char>(line[i]);
            EXPECT_TRUE(u >= 0x20 && u != 0x7F) << int(u) << " in " << line;
            // In UTF-8 the controls U+0080 to U+009F are the byte C2 followed by 80 to 9F. Neither
            // byte is caught by the check above, so the pair is tested together.
            EXPECT_FALSE(u == 0xC2 && i + 1 < line.size() &&
                         static_cast<unsigned char>(line[i + 1]) < 0xA0)
                << line;
        }
    }
}

// A credential key masks its whole value, whatever its type.
TEST(ProtoDiag, CredentialsOfAnyTypeAreMasked) {
    // The credential appears inside an array, an object, a nested array and as a bare number, and
    // also by position with no key next to it. Masking by position needs to know which field of
    // the variant sits there.
    const std::string frames[] = {
        R"({"t":"me","token":[")" + TOKEN + R"("],"nick":5})",
        R"({"t":"me","token":{"v":")" + TOKEN + R"("},"nick":5})",
        R"({"t":"me","session":[[")" + TOKEN + R"("]],"nick":5})",
        R"({"t":"me","token":718281828459045,"nick":5})",
        R"(["me","a",0,0,0,[")" + TOKEN + R"("],7])",
        R"(["start",0,["a","b"],)" + GAME + R"(,"c",{"x":")" + TOKEN + R"("},-1])",
    };
    for (const std::string& f : frames) {
        const auto r = read_to_client(f);
        ASSERT_FALSE(r.msg) << f;
        const std::string line = unreadable_frame_line(f, r.error);
        EXPECT_EQ(line.find(TOKEN.substr(0, 6)), std::string::npos) << line;
        EXPECT_EQ(line.find("718281828"), std::string::npos) << line;
        // The mask must be present as well: a line that merely dropped or cut off the value would
        // pass the searches above.
        EXPECT_NE(line.find("<hidden>"), std::string::npos) << line;
        // The redaction is also checked on its own, apart from the assembled log line.
        EXPECT_EQ(redact_json(f).find(TOKEN.substr(0, 6)), std::string::npos) << f;
    }
}

// The reader's error quotes the value it refused in its own form (a number
// printed anew), so a credential of any type is masked there too, however many
// credentials come before it. Without a credential in the frame, the quote stays.
TEST(ProtoDiag, QuotedCredentialsAreMaskedWhateverTheirTypeAndNumber) {
    // A hundred earlier credentials come before the numeric one that is refused, so a mask that
    // handles a limited number of them would fail. The empty object at the end takes up the last
    // comma and keeps the list valid.
    std::string decoys = R"({"t":"me","x":[)";
    for (int i = 0; i < 100; ++i) decoys += R"({"token":"decoy)" + std::to_string(i) + R"("},)";
    decoys += R"({}],"token":718281828459045})";
    const std::string frames[] = {
        R"({"t":"me","token":1.2345678901234567e+24})",
        R"({"t":"me","token":-718281828459045})",
        R"({"t":"me","token":7.18281828459045e-300})",
        R"({"t":"rps","seat":0,"round":0,"ms":1,"names":["a","b"],"code":"c","token":718281828459045})",
        R"({"t":"me","token":"718281828\"459045","nick":[]})",
        decoys,
    };
    for (const std::string& f : frames) {
        const auto r = read_to_client(f);
        ASSERT_FALSE(r.msg) << f;
        const std::string line = unreadable_frame_line(f, r.error);
        // The parts cover the start, middle and end of the values and several spellings of the
        // exponent, since a reprinted number need not match the digits or the sign form in the
        // frame.
        for (const char* part : {"718281828", "459045", "2345678", "e+24", "e24", "e-300"})
            EXPECT_EQ(line.find(part), std::string::npos) << part << " in " << line;
        EXPECT_NE(line.find("<hidden>"), std::string::npos) << line;
    }
    // The counterpart: with no credential in the frame, the refused number must stay readable, or
    // the line would lose its use for diagnosis.
    const std::string plain = R"({"t":"me","nick":718281828})";
    const std::string line = unreadable_frame_line(plain, read_to_client(plain).error);
    EXPECT_NE(line.find("integer `718281828`"), std::string::npos) << line;
}

// Frames as large as the link lets through: each is read or refused correctly and
// its log line stays capped. (Their time and memory are measured by benchmarks.)
TEST(ProtoDiag, CapSizedFramesOfAnyShape) {
    constexpr std::size_t CAP = 16 * 1024 * 1024;
    // Appends whole units while the total stays under CAP, so a filled frame ends at most one unit
    // short of it and never goes over. The head is taken by value because it grows into the
    // result.
    auto filled = [&](std::string head, std::string_view unit, std::string tail) {
        while (head.size() + unit.size() + tail.size() < CAP) head += unit;
        return head + tail;
    };
    struct Case {
        const char* what;
        std::string frame;
        bool reads;
    };
    // A known message with an unknown pad field must still read, whatever the size or content of
    // pad, including a number beyond the range of double and a lone surrogate. Endless nesting, a
    // missing end and a list in place of a token must be refused without breaking the reader.
    const Case cases[] = {
        {"brackets", std::string(CAP, '['), false},
        {"braces", filled("", "{\"a\":", ""), false},
        {"unknown list", filled(R"({"t":"queued","pad":[0)", ",0", "]}"), true},
        {"unknown text", filled(R"({"t":"queued","pad":")", "x", "\"}"), true},
        {"unknown objects", filled(R"({"t":"queued","pad":[{})", ",{}", "]}"), true},
        {"unknown extremes", filled(R"({"t":"queued","pad":[1e400)", ",\"\\ud800\"", "]}"), true},
        {"cut off", filled(R"({"t":"queued","pad":[0)", ",0", ""), false},
        {"credential list", filled(R"({"t":"me","token":[")" + TOKEN, "x", "\"]}"), false},
    };
    for (const Case& c : cases) {
        const auto r = read_to_client(c.frame);
        EXPECT_EQ(r.msg.has_value(), c.reads) << c.what << ": " << r.error;
        if (r.msg) {
            // The unknown field must not change the message, so the result is still Queued. There
            // is no error line to check for these cases.
            EXPECT_TRUE(std::holds_alternative<Queued>(r.msg->kind)) << c.what;
            continue;
        }
        const std::string line = unreadable_frame_line(c.frame, r.error);
        EXPECT_LE(line.size(), 420u) << c.what;
        EXPECT_EQ(line.find(TOKEN.substr(0, 6)), std::string::npos) << c.what;
    }
}

// The credential keys come from the declarations of both directions.
TEST(ProtoDiag, CredentialKeysComeFromTheDeclarations) {
    for (const char* key : {"token", "ticket", "verifier", "session"})
        EXPECT_TRUE(is_secret_key(key)) << key;
    // A photo's data is shortened to its length in the debug form, yet its key does not count as a
    // credential.
    for (const char* key : {"nick", "code", "data", "t"}) EXPECT_FALSE(is_secret_key(key)) << key;
}

TEST(ProtoDiag, CapKeepsWholeCharacters) {
    EXPECT_EQ(cap("short", 10), "short");
    std::string cyr;
    // Each letter takes two bytes, so the text is 600 bytes long.
    for (int i = 0; i < 300; ++i) cyr += "ж";
    // The ellipsis takes three of the 101 bytes, which leaves room for at most 98 bytes, or 49
    // whole letters.
    std::string c = cap(cyr, 101);
    EXPECT_LE(c.size(), 101u);
    EXPECT_TRUE(c.ends_with("…"));
    std::string body = c.substr(0, c.size() - std::string("…").size());
    EXPECT_EQ(body.size() % 2, 0u); // no half of a two-byte letter
}

} // namespace
} // namespace pool_core::proto
