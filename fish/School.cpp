/*
 * Fills the slots in order; every fish takes its random draws in one sequence, so moving a call
 * changes which draw sets which value.
 */
#include "School.h"

std::unique_ptr<TFish> Fishes[FishCount];

void CreateSchool()
{
    for (auto& Slot : Fishes) {
        const TFishKind& Kind = FishKinds[SpawnKind()];
        Slot = std::make_unique<TFish>(Kind.FileName, Kind.KeyRed, Kind.KeyGreen, Kind.KeyBlue);
        TFish& Fish = *Slot;

        Fish.X = SpawnX();
        Fish.Y = SpawnY();
        Fish.Speed = SpawnSpeed();
        if (Fish.Speed < 0.0f)
            Fish.Mirror();
        Fish.Size = SpawnSize();
    }
}
