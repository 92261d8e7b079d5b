/*
 * Shows or hides the notice by DataMaster's saveProblem, once at Setup and again at each
 * saveProblemUpdate.
 */
#include "game/data/SaveNotice.hpp"

#include "engine/Node.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/DataMaster.hpp"

void SaveNotice::Setup(DataMaster& dataMaster, Text& text) {
    dataMaster_ = &dataMaster;
    text_ = &text;
    dataMaster.saveProblemUpdate += [this] { SaveProblemUpdated(); };
    SaveProblemUpdated(); // the load may have failed before the interface was there
}

void SaveNotice::SaveProblemUpdated() {
    const std::string& problem = dataMaster_->saveProblem;
    // An empty problem leaves the old text, as the node is then hidden.
    if (!problem.empty()) text_->SetText(kPrefix + problem);
    node().SetActive(!problem.empty());
}
