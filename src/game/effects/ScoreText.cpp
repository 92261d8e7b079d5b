/*
 * Runs one pooled text through its cycle: Spawn fills it in and starts the digitizing, whose end
 * calls Digitized; that starts the deconstruction, whose end hides the node again. Merge restarts
 * the digitizing with the new sum.
 */
#include "game/effects/ScoreText.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/render/TextRenderer.hpp"
#include "game/effects/Digital.hpp"

#include <string>

void ScoreText::Awake() {
    digital = node().GetComponent<Digital>();
    scoreText = node().GetComponentInChildren<TextRenderer>(true);
    if (digital) {
        digital->digitized += [this] { Digitized(); };
        digital->deconstructed += [this] { Deconstructed(); };
    } else {
        Log::Error("score text " + node().name + " has no Digital");
    }
    node().SetActive(false);
}

void ScoreText::Spawn(Vec2 pos, int32_t shown, float size, bool isMultiplier) {
    value = shown;
    multiplier = isMultiplier;
    node().SetWorldPosition(pos);
    node().position.z = 0;
    node().rotation = 0;
    if (scoreText) {
        scoreText->text = (multiplier ? "x" : "+") + std::to_string(value);
        scoreText->style =
            multiplier ? FontStyle::SmallCaps | FontStyle::Italic : FontStyle::SmallCaps;
        scoreText->size = size;
    }
    node().SetActive(true);
    // Both clocks start equal; a later Merge moves only shownAt on, so bornAt still gives the
    // text's true age.
    shownAt = bornAt = time().time;
    if (digital) digital->StartDigitizing();
}

void ScoreText::Merge(int32_t more, float size) {
    // Adds to the running value, so "+3" given 2 more reads "+5".
    value += more;
    if (scoreText) {
        scoreText->text = "+" + std::to_string(value);
        scoreText->size = size;
    }
    shownAt = time().time;
    if (digital) digital->StartDigitizing();
}

void ScoreText::Digitized() {
    // Awake subscribes this handler only once digital is found, hence no null check.
    digital->StartDeconstructing(kShowTime);
}

void ScoreText::Deconstructed() {
    node().SetActive(false);
}
