#pragma once
// How sound recipes are written in the scene data.

class Schema;
struct SynthRecipe;
struct MusicRecipe;

void DescribeRecipe(Schema& s, SynthRecipe& recipe);
void DescribeMusic(Schema& s, MusicRecipe& music);
