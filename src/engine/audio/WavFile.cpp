/*
 * Converts a clip to 16-bit samples, builds the whole RIFF file in memory and hands it to
 * ReplaceFile in one go. The Put helpers append the low byte first, as WAV requires, whatever the
 * machine's own byte order.
 */
#include "engine/audio/WavFile.hpp"

#include "engine/FileWrite.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}
} // namespace

Result<void> WriteWav(const std::string& path, const PcmClip& clip) {
    std::vector<int16_t> pcm = clip.ToInt16();
    const uint32_t dataBytes = uint32_t(pcm.size() * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // The RIFF size leaves out the eight bytes of the tag and the size itself: 100 samples give
    // 200 data bytes, 236 here and a 244-byte file.
    PutU32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutU32(bytes, 16);
    PutU16(bytes, 1); // integer PCM
    PutU16(bytes, 1); // mono
    PutU32(bytes, uint32_t(clip.sampleRate));
    PutU32(bytes, uint32_t(clip.sampleRate) * 2);
    PutU16(bytes, 2);
    PutU16(bytes, 16);
    PutTag(bytes, "data");
    PutU32(bytes, dataBytes);
    for (int16_t s : pcm)
        PutU16(bytes, uint16_t(s));

    if (auto r = ReplaceFile(path, bytes); !r)
        return MakeError("cannot write \"" + path + "\": " + r.error());
    return {};
}
