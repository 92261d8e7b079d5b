// libFuzzer target: the save-file reader must refuse any input cleanly, and what it accepts
// must write back to a stream that reads the same.
#include "game/data/PlayerDataCodec.hpp"
#include "game/data/PlayerDataJson.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto decoded = DecodePlayerData(std::span(data, size));
    if (!decoded.ok()) {
        if (decoded.error().empty()) std::abort();
        return 0;
    }
    auto again = DecodePlayerData(EncodePlayerData(*decoded));
    if (!again.ok() || PlayerDataToJson(*again) != PlayerDataToJson(*decoded)) std::abort();
    return 0;
}
