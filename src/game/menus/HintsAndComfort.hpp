#pragma once
// HintsAndComfort: what the small settings file beside the player record ("settings.txt") holds:
// which first-run hints the player has already seen, and the comfort settings (reduced motion,
// vibration), so each hint shows once and the settings outlive the run. The player record's
// format stays as it is.

#include "game/data/SettingsFile.hpp"

#include <array>
#include <string>

class HintsAndComfort {
  public:
    enum class Hint { Bit, Energy, Enemy, TurnBothWays, Count };
    static constexpr const char* kFileName = SettingsFile::kFileName;

    // folder empty: remembered for this run only.
    explicit HintsAndComfort(std::string folder = {});

    bool Seen(Hint hint) const { return seen_[size_t(hint)]; }
    // Marks the hint seen and writes the file (with the save's care: SettingsFile).
    void MarkSeen(Hint hint);
    // The line shown for a hint.
    static const char* Text(Hint hint);
    static const char* Key(Hint hint); // its name in the file

    // No camera shake, no death flash, a gentler hue drift between rounds.
    bool reducedMotion() const { return reducedMotion_; }
    // Writes the file when it changes.
    void SetReducedMotion(bool on);
    // Vibration on death and on eating Energy; on unless the player switched it off (files from
    // before the setting keep it on).
    bool vibration() const { return vibration_; }
    void SetVibration(bool on);

  private:
    void Load();
    void Save();
    SettingsFile file_;
    std::array<bool, size_t(Hint::Count)> seen_{};
    bool reducedMotion_ = false;
    bool vibration_ = true;
};
