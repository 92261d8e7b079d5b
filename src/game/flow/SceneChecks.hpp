#pragma once
// Rules that span the scene's tables: values each fine on its own that together cannot give a
// round that ends.

#include "engine/Result.hpp"

class SceneData;
struct GameControllers;

// Once every table is applied: "file:line: Table.key: rule (got v)" for the first broken rule.
Result<void> CheckAcrossTables(const SceneData& data, const GameControllers& controllers);
