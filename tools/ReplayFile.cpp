/*
 * Turns a recorded run into text and back, and fingerprints the scene files it was played with.
 * Text writes one header line per field and then the frames; Parse reads those lines in the same
 * fixed order and gives up at the first one that is missing or out of bounds. The player record,
 * its backup and the settings are raw bytes, so they travel as base64 to fit on one line each.
 * Load and Save wrap Parse and Text with file reading and writing, and failures come back as an
 * Error that names the file.
 */
#include "tools/ReplayFile.hpp"

#include "engine/FileRead.hpp"
#include "engine/FileWrite.hpp"
#include "engine/TextExcerpt.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/data/PlayerDataCodec.hpp"
#include "game/data/SettingsFile.hpp"

#include <cstdio>
#include <optional>
#include <sstream>
#include <utility>

namespace {
constexpr std::string_view kMagic = "bitcave replay 1";
constexpr uint64_t kMaxFrames = 60ull * 60 * 60 * 24; // a day at 60 frames a second
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr size_t kMaxSceneFileName = 4096;

// The longest base64 text of `bytes` bytes.
size_t Base64Length(size_t bytes) {
    // Rounds up to whole groups of three bytes, four characters each: 4 bytes give 6 / 3 * 4 = 8.
    return (bytes + 2) / 3 * 4;
}

// Carries on from the h it is given, so several texts can be hashed as one stream. Bytes are taken
// as unsigned, since a negative char would be sign-extended and flip the high bits of h too.
void Fnv(uint64_t& h, std::string_view bytes) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
}
} // namespace

std::string SceneFilesHash(std::string_view sceneText, std::string_view interfaceText) {
    uint64_t h = 0xcbf29ce484222325ULL;
    Fnv(h, sceneText);
    // The length is passed because a bare "\0" would be measured as an empty view. With the seam,
    // "ab" then "c" feeds other bytes than "a" then "bc".
    Fnv(h, std::string_view("\0", 1)); // the seam, so moving bytes between files changes the hash
    Fnv(h, interfaceText);
    char buf[24];
    // Zero-padded to 16 digits, the exact length Parse demands of the scene line.
    std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)h);
    return buf;
}

Result<std::string> HashSceneFiles(const std::string& sceneFile, const std::string& interfaceFile) {
    auto scene = ReadFileText(sceneFile, kMaxSceneFileSize, "a scene file");
    if (!scene) return Error{scene.error()};
    auto ui = ReadFileText(interfaceFile, kMaxSceneFileSize, "a scene file");
    if (!ui) return Error{ui.error()};
    return SceneFilesHash(*scene, *ui);
}

std::string Base64(std::string_view bytes) {
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Without the uint8_t casts a byte of 0x80 or more could be sign-extended over its
        // neighbours in v.
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    // One or two bytes are left over. One gives two characters and "==", two give three characters
    // and "=": "A" (0x41) becomes "QQ==".
    if (i < bytes.size()) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

Result<std::string> FromBase64(std::string_view text) {
    if (text.size() % 4) return Error{"not base64"};
    std::string out;
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + size_t(k)];
            int d;
            // '=' is padding only in the last two places of the last group; once one is seen,
            // nothing but '=' may follow.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                d = 0;
                ++pad;
            } else if (pad) {
                return Error{"not base64"};
            } else {
                const char* at = std::char_traits<char>::find(kAlphabet, 64, c);
                if (!at) return Error{"not base64"};
                d = int(at - kAlphabet);
            }
            v = v << 6 | uint32_t(d);
        }
        // A full group is 24 bits, and each '=' takes one byte off its end. "QQ==" gives v =
        // 0x410000 with pad 2, so just 0x41 is put out.
        out += char(v >> 16);
        if (pad < 2) out += char(v >> 8 & 255);
        if (pad < 1) out += char(v & 255);
    }
    return out;
}

std::string ReplayFile::Text() const {
    std::ostringstream o;
    // Parse expects exactly these names in exactly this order, so a line added, moved or renamed
    // here must change there too.
    o << kMagic << "\n"
      << "seed " << seed << "\n"
      << "scene " << sceneHash << "\n"
      << "scene-file " << sceneFile << "\n"
      << "screen " << screenWidth << " " << screenHeight << "\n"
      << "round " << round << "\n"
      << "round-start " << roundStart << "\n"
      << "score " << score << "\n"
      << "record " << (record.empty() ? "-" : Base64(record)) << "\n"
      << "backup " << (recordBackup.empty() ? "-" : Base64(recordBackup)) << "\n"
      << "settings " << (settings.empty() ? "-" : Base64(settings)) << "\n"
      << "frames " << frameCount << "\n"
      << frames;
    if (!frames.empty() && frames.back() != '\n') o << "\n";
    return o.str();
}

Result<ReplayFile> ReplayFile::Parse(std::string_view text, const std::string& name) {
    std::istringstream in{std::string(text)};
    std::string line;
    uint32_t lineNo = 0;
    auto fail = [&](const std::string& why) {
        return Error{name + ":" + std::to_string(lineNo) + ": " + why};
    };
    auto next = [&] {
        ++lineNo;
        return bool(std::getline(in, line));
    };
    if (!next() || line != kMagic) return fail("not a bitcave replay");
    ReplayFile r;
    auto field = [&](const char* want) -> std::optional<std::string> {
        if (!next()) return std::nullopt;
        auto space = line.find(' ');
        // Cuts at the first space only, so a scene-file name with spaces comes through whole and
        // an empty one is still a valid field.
        if (space == std::string::npos || line.substr(0, space) != want) return std::nullopt;
        return line.substr(space + 1);
    };
    auto number = [&](const char* want, auto& out) {
        auto v = field(want);
        if (!v) return false;
        std::istringstream s(*v);
        // eof() demands that the number reaches the end of the line: "12" passes, "12x" and "12 "
        // do not.
        return bool(s >> out) && s.eof();
    };
    if (!number("seed", r.seed)) return fail("bad or missing seed line");
    auto hash = field("scene");
    if (!hash || hash->size() != 16) return fail("bad or missing scene line");
    r.sceneHash = *hash;
    auto file = field("scene-file");
    if (!file) return fail("bad or missing scene-file line");
    if (file->size() > kMaxSceneFileName)
        return fail("a scene-file name of " + std::to_string(file->size()) + " characters");
    r.sceneFile = *file;
    auto screen = field("screen");
    {
        std::istringstream s(screen ? *screen : "");
        if (!screen || !(s >> r.screenWidth >> r.screenHeight) || r.screenWidth < 16 ||
            r.screenHeight < 16 || r.screenWidth > 8192 || r.screenHeight > 8192)
            return fail("bad or missing screen line (16 to 8192 pixels each way)");
    }
    if (!number("round", r.round) || r.round < 0) return fail("bad or missing round line");
    if (!number("round-start", r.roundStart)) return fail("bad or missing round-start line");
    // round-start can be checked only once the frame count is known, five lines further on. Its
    // line number is kept so that the error still points at it.
    const uint32_t roundStartLine = lineNo;
    if (!number("score", r.score)) return fail("bad or missing score line");
    const std::pair<const char*, std::string*> blobs[] = {
        {"record", &r.record}, {"backup", &r.recordBackup}, {"settings", &r.settings}};
    for (auto [want, out] : blobs) {
        auto v = field(want);
        if (!v) return fail(std::string("bad or missing ") + want + " line");
        // "-" stands for no bytes. It is not in the base64 alphabet, so it can't be mistaken for
        // data.
        if (*v == "-") continue;
        const size_t most =
            want == std::string("settings") ? SettingsFile::kMaxSize : kMaxSaveFileSize;
        // Compares the encoded length, so an oversized blob is refused before it is decoded.
        if (v->size() > Base64Length(most))
            return fail(std::string("the ") + want + " line holds more than " + SizeText(most));
        auto bytes = FromBase64(*v);
        if (!bytes) return fail(std::string("the ") + want + " line is not base64");
        *out = *bytes;
    }
    if (!number("frames", r.frameCount)) return fail("bad or missing frames line");
    if (r.frameCount > kMaxFrames) return fail("more frames than a day of play");
    if (r.roundStart > r.frameCount)
        return Error{name + ":" + std::to_string(roundStartLine) + ": " + "round-start " +
                     std::to_string(r.roundStart) + " is past the last frame (" +
                     std::to_string(r.frameCount) + ")"};
    r.framesLine = lineNo + 1;
    std::stringstream rest;
    // Takes the remaining text as it is, line breaks included. When nothing remains, the insertion
    // fails on rest alone and frames is empty.
    rest << in.rdbuf();
    r.frames = rest.str();
    return r;
}

Result<ReplayFile> ReplayFile::Load(const std::string& path) {
    auto text = ReadFileText(path, kMaxReplaySize, "a replay");
    if (!text) return Error{text.error()};
    return Parse(*text, path);
}

Result<void> ReplayFile::Save(const std::string& path) const {
    if (auto r = ReplaceFile(path, Text()); !r) return Error{path + ": " + r.error()};
    return {};
}
