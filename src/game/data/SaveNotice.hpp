#pragma once
// SaveNotice: the small line over the screens that tells the player progress can't be saved,
// until the next save goes through. It never blocks a touch.

#include "engine/Component.hpp"

#include <string>

class DataMaster;
class Text;

class SaveNotice : public Component {
  public:
    static constexpr const char* kPrefix = "Progress can't be saved: ";

    // `text` sits on this component's node (the notice's background).
    void Setup(DataMaster& dataMaster, Text& text);
    void SaveProblemUpdated();

  private:
    DataMaster* dataMaster_ = nullptr;
    Text* text_ = nullptr;
};
