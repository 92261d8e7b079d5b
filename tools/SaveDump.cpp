/*
 * Turns the record that SaveFile reads into JSON; when reading fails, only err is written and out
 * stays empty.
 */
#include "tools/SaveDump.hpp"

#include "game/data/PlayerDataJson.hpp"
#include "game/data/SaveFile.hpp"

int RunSaveDump(const std::string& path, std::ostream& out, std::ostream& err) {
    auto data = SaveFile::ReadRecord(path);
    if (!data) {
        err << "cannot read the save file: " << data.error() << "\n";
        return 1;
    }
    out << PlayerDataToJson(*data, true) << "\n";
    return 0;
}
