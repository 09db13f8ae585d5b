// The school: ten fish of random kind, place, speed and size, in the slots of Fishes.
#pragma once

#include "Fish.h"
#include "FishKinds.h"

#include <memory>

inline constexpr int FishCount = 10;

extern std::unique_ptr<TFish> Fishes[FishCount];

// Fills every slot of Fishes, from 0 to 9, with a new fish.
void CreateSchool();
