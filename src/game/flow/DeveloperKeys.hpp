#pragma once
// DeveloperKeys: the keys of developer test mode (reload, reset the record, recolour, shake,
// add score and Bits, start a capture).

#include "engine/Component.hpp"

class CameraMaster;
class ColorMaster;
class DataMaster;
struct RoundStatus;

struct DeveloperKeysContext {
    const RoundStatus& status; // its pcTestMode turns the keys on
    DataMaster& data;
    ColorMaster& colors;
    CameraMaster& camera;
};

class DeveloperKeys : public Component {
  public:
    void Setup(const DeveloperKeysContext& context);
    void Update() override;

  private:
    const RoundStatus* status_ = nullptr;
    DataMaster* dataMaster_ = nullptr;
    ColorMaster* colorMaster_ = nullptr;
    CameraMaster* cameraMaster_ = nullptr;
};
