/*
 * Loads and saves a small text file of "key = value" lines. The constructor builds the path and
 * reads the file once; from then on the members hold the current state, and a setter that really
 * changes something rewrites the whole file through Save. With an empty path Load and Save return
 * at once, so the state lasts only as long as the object.
 */
#include "game/menus/OnboardingHints.hpp"

#include "engine/Log.hpp"

#include <filesystem>
#include <fstream>

namespace {
// Indexed by the value of Hint, as are kTexts and seen_, so the order must follow the enum.
// Renaming a key makes the old line in an existing file unknown: Load warns and that hint counts
// as new.
constexpr const char* kKeys[] = {"hint.bit", "hint.energy", "hint.enemy", "hint.turnBothWays"};
constexpr const char* kReducedMotionKey = "motion.reduced";
constexpr const char* kVibrationKey = "vibration";
constexpr const char* kTexts[] = {
    "EAT BITS: POINTS AND CURRENCY",
    "ENERGY: FASTER, AND MORE POINTS PER BIT",
    "ENEMIES EAT YOU - SWIM AROUND THEM",
    "NOW TURN THE OTHER WAY",
};

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    // A blank string has no first character to keep, so it returns before b is used. Trimming "\r"
    // lets files with Windows line ends load.
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
} // namespace

OnboardingHints::OnboardingHints(std::string folder) {
    if (!folder.empty()) path_ = (std::filesystem::path(folder) / kFileName).string();
    Load();
}

const char* OnboardingHints::Text(Hint hint) {
    return hint < Hint::Count ? kTexts[size_t(hint)] : "";
}

const char* OnboardingHints::Key(Hint hint) {
    return hint < Hint::Count ? kKeys[size_t(hint)] : "";
}

void OnboardingHints::Load() {
    if (path_.empty()) return;
    std::ifstream in(path_);
    if (!in) return; // first run
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Without an '=' the whole line becomes the key and the value stays empty, which ends in
        // one of the warnings below.
        size_t eq = line.find('=');
        std::string key = Trim(line.substr(0, eq)),
                    value = eq == std::string::npos ? "" : Trim(line.substr(eq + 1));
        if (key == kReducedMotionKey || key == kVibrationKey) {
            if (value != "on" && value != "off")
                Log::Warning(path_ + ":" + std::to_string(number) + ": ignored \"" + line +
                             "\" (expected " + key + " = on|off)");
            else
                (key == kVibrationKey ? vibration_ : reducedMotion_) = value == "on";
            continue;
        }
        bool known = false;
        for (size_t i = 0; i < seen_.size(); ++i)
            if (key == kKeys[i]) {
                known = true;
                // For a repeated key the last line wins, and a value other than "seen" leaves the
                // hint new.
                seen_[i] = value == "seen";
            }
        if (!known || (value != "seen" && value != "new"))
            Log::Warning(path_ + ":" + std::to_string(number) + ": ignored \"" + line +
                         "\" (expected <hint> = seen|new)");
    }
}

void OnboardingHints::MarkSeen(Hint hint) {
    // The range check comes first so that Count never indexes seen_. A hint already seen returns
    // without touching the disk.
    if (hint >= Hint::Count || seen_[size_t(hint)]) return;
    seen_[size_t(hint)] = true;
    Save();
}

void OnboardingHints::SetReducedMotion(bool on) {
    if (reducedMotion_ == on) return;
    reducedMotion_ = on;
    Save();
}

void OnboardingHints::SetVibration(bool on) {
    if (vibration_ == on) return;
    vibration_ = on;
    Save();
}

void OnboardingHints::Save() const {
    if (path_.empty()) return;
    const std::string temp = path_ + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "# Bitcave settings: the first-run hints already shown, and comfort\n";
        for (size_t i = 0; i < seen_.size(); ++i)
            out << kKeys[i] << " = " << (seen_[i] ? "seen" : "new") << "\n";
        out << kReducedMotionKey << " = " << (reducedMotion_ ? "on" : "off") << "\n";
        out << kVibrationKey << " = " << (vibration_ ? "on" : "off") << "\n";
        // Returning here skips the rename, so the previous settings file stays in place. The
        // enclosing block closes the stream before the rename runs.
        if (!out) {
            Log::Warning("cannot write " + temp + "; the hints may show again");
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path_, ec);
    if (ec) Log::Warning("cannot replace " + path_ + ": " + ec.message());
}
