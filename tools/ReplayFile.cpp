/*
 * Turns a replay into text and back, and ties it to the scene files it was recorded with through a
 * hash. Save writes what Text builds; Load reads a file and hands it to Parse, which expects the
 * same lines in the same order, so the two must change together. The saved player files travel as
 * base64 on one line each, and the frames come last as raw text that Parse does not interpret.
 */
#include "tools/ReplayFile.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

namespace {
constexpr std::string_view kMagic = "bitcave replay 1";
// This is 5,184,000 frames; Parse refuses a header that claims more.
constexpr uint64_t kMaxFrames = 60ull * 60 * 60 * 24; // a day at 60 frames a second
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

Result<std::string> ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return Error{path + ": cannot open"};
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// This is 64-bit FNV-1a. The bytes are taken as unsigned, or those from 0x80 up could be
// sign-extended and change the upper bits; h carries over, so successive calls hash one joined
// stream.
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
    Fnv(h, std::string_view("\0", 1)); // the seam, so moving bytes between files changes the hash
    Fnv(h, interfaceText);
    char buf[24];
    // Padded to 16 digits, the length Parse demands of the scene line.
    std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)h);
    return buf;
}

// Hashes the raw bytes, so even a changed comment or line ending in either file gives another
// hash.
Result<std::string> HashSceneFiles(const std::string& sceneFile, const std::string& interfaceFile) {
    auto scene = ReadAll(sceneFile);
    if (!scene) return Error{scene.error()};
    auto ui = ReadAll(interfaceFile);
    if (!ui) return Error{ui.error()};
    return SceneFilesHash(*scene, *ui);
}

std::string Base64(std::string_view bytes) {
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    // One or two bytes are left: "A" becomes "QQ==" and "AB" becomes "QUI=".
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
            // Padding is accepted only as the third or fourth character of the last group, and
            // once it has begun nothing else may follow. "QQ==" gives pad 2 and so one byte.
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
        out += char(v >> 16);
        if (pad < 2) out += char(v >> 8 & 255);
        if (pad < 1) out += char(v & 255);
    }
    return out;
}

std::string ReplayFile::Text() const {
    std::ostringstream o;
    // A "-" stands for an empty value; it is not in the base64 alphabet, so Parse cannot confuse
    // the two.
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
    auto fail = [&](const std::string& why) { return Error{name + ": " + why}; };
    if (!std::getline(in, line) || line != kMagic) return fail("not a bitcave replay");
    ReplayFile r;
    std::string key;
    // Reads one line per call, so the calls must follow the order of Text. The value is all that
    // follows the first space, which keeps a path such as "my cave/scene.toml" whole.
    auto field = [&](const char* want) -> std::optional<std::string> {
        if (!std::getline(in, line)) return std::nullopt;
        auto space = line.find(' ');
        if (space == std::string::npos || line.substr(0, space) != want) return std::nullopt;
        return line.substr(space + 1);
    };
    auto number = [&](const char* want, auto& out) {
        auto v = field(want);
        if (!v) return false;
        std::istringstream s(*v);
        // Reaching the end is required too, so "12x" is refused rather than read as 12.
        return bool(s >> out) && s.eof();
    };
    if (!number("seed", r.seed)) return fail("bad or missing seed line");
    auto hash = field("scene");
    if (!hash || hash->size() != 16) return fail("bad or missing scene line");
    r.sceneHash = *hash;
    auto file = field("scene-file");
    if (!file) return fail("bad or missing scene-file line");
    r.sceneFile = *file;
    auto screen = field("screen");
    {
        std::istringstream s(screen ? *screen : "");
        if (!screen || !(s >> r.screenWidth >> r.screenHeight) || r.screenWidth < 16 ||
            r.screenHeight < 16 || r.screenWidth > 8192 || r.screenHeight > 8192)
            return fail("bad or missing screen line");
    }
    if (!number("round", r.round) || !number("round-start", r.roundStart) || !number("score", r.score))
        return fail("bad or missing round lines");
    for (auto [want, out] : {std::pair{"record", &r.record}, std::pair{"backup", &r.recordBackup},
                             std::pair{"settings", &r.settings}}) {
        auto v = field(want);
        if (!v) return fail(std::string("bad or missing ") + want + " line");
        if (*v == "-") continue;
        auto bytes = FromBase64(*v);
        if (!bytes) return fail(std::string("the ") + want + " line is not base64");
        *out = *bytes;
    }
    // Only the claimed number is read here; GameTools::Prepare compares it with the frames it
    // parses.
    if (!number("frames", r.frameCount)) return fail("bad or missing frames line");
    if (r.frameCount > kMaxFrames) return fail("more frames than a day of play");
    std::stringstream rest;
    // With no text left, the insertion sets the stream's fail bit, but str() still returns an
    // empty string.
    rest << in.rdbuf();
    r.frames = rest.str();
    return r;
}

Result<ReplayFile> ReplayFile::Load(const std::string& path) {
    auto text = ReadAll(path);
    if (!text) return Error{text.error()};
    return Parse(*text, path);
}

Result<void> ReplayFile::Save(const std::string& path) const {
    // A failed write leaves the old file as it was, since only a fully written temporary file is
    // renamed over it. The block closes the stream before the rename, which Windows needs.
    std::string temp = path + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!(f << Text()) || !f.flush()) return Error{temp + ": cannot write"};
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) return Error{path + ": cannot write (" + ec.message() + ")"};
    return {};
}
