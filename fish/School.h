// The school: ten fish of random kind, place, speed and size, in the slots of Fishes.
#pragma once

#include "Fish.h"
#include "FishKinds.h"

#include <memory>

inline constexpr int FishCount = 10;

extern std::unique_ptr<TFish> Fishes[FishCount];

// Fills every slot of Fishes, from 0 to 9, with a new fish.
void CreateSchool();

// The spawn step's draws from the one random source, in the order it makes them for
// each fish: its kind (an index into FishKinds), then X from -0.5 to 0.5, Y one of
// -0.30 ... 0.29, Speed between -0.05 and 0.05 and Size one of 0.40 ... 0.99, each as
// the 32-bit float the fish stores.
int SpawnKind();
float SpawnX();
float SpawnY();
float SpawnSpeed();
float SpawnSize();
